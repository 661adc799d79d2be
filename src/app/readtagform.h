#pragma once
// The progress window of a folder load: modeless, on top, centred on its owner, shown
// without taking the focus. Cancel ends the load after the file being read.

#include <QDialog>

#include "langfile.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

class TReadTagForm : public QDialog {
  Q_OBJECT
 public:
  // `language` gives the window's texts each time it is shown.
  explicit TReadTagForm(QWidget* owner, TLanguageFile language = {});

  // Shows the window centred on its owner without activating it.
  void ShowCentred();
  // Bar = done / total x 100 rounded; label "Reading metadata of file %d of %d".
  void SetProgress(int done, int total);
  // True once Cancel was pressed (the window's modal result is Cancel).
  bool Cancelled() const { return Cancelled_; }

  QLabel* lbReadingTag;
  QProgressBar* pbReadTag;
  QPushButton* btCancel;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Cancelled_ = false;
  TLanguageFile Language_;
};

}  // namespace app
