#pragma once
// The recent folders dialog: the history's folders, newest first, to delete one by one
// or clear, and the number of folders it keeps. It edits a copy it is given and hands it
// back on OK; the main window stores it.

#include <optional>

#include <QDialog>

#include "langfile.h"
#include "recentfolders.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;

namespace app {

class TRecentFoldersForm : public QDialog {
  Q_OBJECT
 public:
  // `clearQuestion` is what Clear asks before it empties the list (the language's
  // message; English when empty).
  TRecentFoldersForm(QWidget* owner, TRecentFolders history, TLanguageFile language = {},
                     QString clearQuestion = {});

  // The list and the number as OK left them; empty before that and after Cancel.
  std::optional<TRecentFolders> Result() const { return Result_; }
  // The folders the list shows, in their order.
  QStringList Folders() const;

  QGroupBox* gbManageRecentFolders;
  QListWidget* lbxRecentFolders;
  QPushButton* btDelete;
  QPushButton* btClear;
  QLabel* lbNumberFolders;
  QSpinBox* edNumberFolders;
  QPushButton* btOK;
  QPushButton* btCancel;
  QAction* aDeleteItem;
  QAction* aClearItems;
  QMenu* pmRecentFolders;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void DeleteItems();
  void ClearItems();
  void UpdateButtons();
  void Confirm();

  TRecentFolders History_;
  TLanguageFile Language_;
  QString ClearQuestion_;
  std::optional<TRecentFolders> Result_;
  bool Centred_ = false;
};

}  // namespace app
