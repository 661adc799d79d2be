#pragma once
// The skin preview: a sample window with one of each kind of control, wearing the skin of
// its own manager. The skin's sheet is set on this window alone, never on the
// application, so the rest of the program keeps its skin while the preview shows another
// (a widget's sheet is merged over the application's, which is why the shipped skins
// style the same widgets). Inside the skin dialog it lives in its panel and fills it.

#include <QWidget>

#include "langfile.h"
#include "skinmanager.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace app {

class TSkinPreviewForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSkinPreviewForm(QWidget* parent = nullptr, TLanguageFile language = {});

  // The preview's own manager, off at creation; its sheet goes onto this window.
  TSkinManager PreviewManager;

  QStatusBar* sbSample;
  QLabel* sbSamplePanels[3];
  QLineEdit* edSample;
  QGroupBox* gbSample;
  QCheckBox* cbxSample;
  QRadioButton* rbSample;
  QPushButton* btOK;
  QPushButton* btCancel;

  // Puts the manager's current sheet (none when off) on this window.
  void ApplyPreviewSkin();
  void SetLanguage(TLanguageFile language) { Language_ = std::move(language); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TLanguageFile Language_;
};

}  // namespace app
