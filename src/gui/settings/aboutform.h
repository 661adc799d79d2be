#pragma once
// The about box: the logo, the name, the version of the program file and the legal
// lines. Made afresh for every showing; the version comes from the information built
// into the program file (TVersionInfo), so the box tells what is actually running.

#include <QDialog>

#include "langfile.h"
#include "versioninfo.h"

class QLabel;
class QPushButton;

namespace app {

class TAboutForm : public QDialog {
  Q_OBJECT
 public:
  // `programFile` is the file whose version is shown: the running program unless given.
  explicit TAboutForm(QWidget* owner, TLanguageFile language = {}, QString programFile = {});

  // Applies the language and reads the version (the design's FormShow). False when the
  // version information could not be read; Error() says why and the box is not shown.
  bool Prepare();
  const QString& Error() const { return VersionInfo.Error(); }

  TVersionInfo VersionInfo;
  QLabel* imgLogo;
  QLabel* lbName;
  QLabel* lbVersion;
  QLabel* lbLegalCopyright;
  QLabel* lbCopyright;
  QPushButton* btOK;

 private:
  TLanguageFile Language_;
  QString ProgramFile_;
};

}  // namespace app
