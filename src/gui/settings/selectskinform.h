#pragma once
// The skin dialog: a skins folder, the skins found there and built in, and a live preview
// of the one selected. The preview wears the skin on itself only; the application's
// sheet changes only when OK hands the folder and the skin to the main manager.

#include <optional>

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

// What OK chose: the folder of the field and the selected skin.
struct TSkinChoice {
  QString Folder;
  QString Name;
};

class TSelectSkinForm : public QDialog {
  Q_OBJECT
 public:
  // `mainManager` is the application's manager as it is now: its folder, skin and
  // built-in skins fill the dialog. The dialog changes nothing of it; OK hands back
  // Choice(), which the window gives its manager.
  TSelectSkinForm(QWidget* owner, const TSkinManager& mainManager, TLanguageFile language = {},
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
  // The folder and skin once OK was pressed; empty before that and after Cancel.
  const std::optional<TSkinChoice>& Choice() const { return Choice_; }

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

  TSkinManager Main_;  // a copy: what the window's manager was when the dialog opened
  std::optional<TSkinChoice> Choice_;
  TLanguageFile Language_;
  TSkinFolderTexts FolderTexts_;
  TSkinPreviewForm* Preview_ = nullptr;
  bool Centred_ = false;
};

}  // namespace app
