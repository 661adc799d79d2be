#pragma once
// The skin dialog: a skins folder, the skins found there and built in, and a live preview
// of the one selected. The preview wears the skin on itself only; the application's
// sheet changes only when OK hands the folder and the skin to the main manager.

#include <QDialog>

#include "langfile.h"
#include "skinmanager.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace app {

class TSkinPreviewForm;

// The texts of the folder chooser (the language's messages; English when empty).
struct TSkinFolderTexts {
  QString Title;   // "Browse for folder"
  QString Status;  // "Select a folder"
};

class TSelectSkinForm : public QDialog {
  Q_OBJECT
 public:
  // `mainManager` is the application's manager: read when shown, set by OK.
  TSelectSkinForm(QWidget* owner, TSkinManager& mainManager, TLanguageFile language = {},
                  TSkinFolderTexts folderTexts = {});
  ~TSelectSkinForm() override;

  QLabel* lbDirectorySkins;
  QLineEdit* edDirectorySkin;
  QAction* aDirectorySkinBrowse;  // the folder button at the field's right end
  QListWidget* lbxSkinList;
  QGroupBox* pSkinPreview;
  QPushButton* btOK;
  QPushButton* btCancel;
  // The preview window in pSkinPreview; made when the dialog is first shown.
  TSkinPreviewForm* Preview() const { return Preview_; }

  // The name of the selected list entry; empty with none.
  QString SelectedSkin() const;

  // The handlers, public so tests can run them as the user would.
  void edDirectorySkinChange();
  void edDirectorySkinRightButtonClick();
  void lbxSkinListClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void FormShow();
  void SetPreviewVisible(bool visible);

  TSkinManager& Main_;
  TLanguageFile Language_;
  TSkinFolderTexts FolderTexts_;
  TSkinPreviewForm* Preview_ = nullptr;
  bool Centred_ = false;
};

}  // namespace app
