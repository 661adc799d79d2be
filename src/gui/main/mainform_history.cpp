// The main window's recent folders: every folder it opens goes to the top of the
// history, the history menu opens them again, and the recent folders dialog edits them.

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "langcatalogue.h"
#include "mainform.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "recentfolders.h"
#include "recentfoldersform.h"
#include "registryext.h"

namespace app {

void TMainForm::FillHistoryMenu() {
  // The menu may be rebuilt from the click of one of its own items (the folder it opens
  // is recorded again): the old items go once that click is through.
  for (QAction* old : pmHistoryList->actions()) {
    pmHistoryList->removeAction(old);
    old->deleteLater();
  }
  for (const QString& folder : Settings_.HistoryList) {
    // A menu takes "&" for the mark of an access key; the caption doubles it so the
    // folder's name shows as it is. The item keeps the exact path as its data and hint.
    QString caption = folder;
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* item = pmHistoryList->addAction(caption);
    item->setData(folder);
    item->setToolTip(folder);
    item->setStatusTip(folder);
    connect(item, &QAction::triggered, this, [this, folder] { HistoryListItemExecute(folder); });
  }
}

void TMainForm::RecordRecentFolder(const QString& folder) {
  TRecentFolders history = TRecentFolders::FromSettings(Settings_);
  if (!history.Record(folder)) return;
  history.ToSettings(Settings_);
  FillHistoryMenu();
}

void TMainForm::HistoryListItemExecute(const QString& folder) {
  if (QFileInfo(folder).isDir()) {
    // Selecting it in the tree brings it into view and loads it, which records it again.
    SelectFolder(folder);
    return;
  }
  // Gone (deleted, renamed, a drive not mounted): the user says whether it stays listed,
  // as a drive that is only away for now will bring it back.
  const QString question = FormatMessage(LangResource_.Message(kMessageRecentFolderGone), {folder});
  if (!ConfirmBox(this, question)) return;
  TRecentFolders history = TRecentFolders::FromSettings(Settings_);
  if (!history.Remove(folder)) return;
  history.ToSettings(Settings_);
  FillHistoryMenu();
}

void TMainForm::ShowHistoryList() {
  std::optional<TRecentFolders> result;
  {
    TRecentFoldersForm dialog(this, TRecentFolders::FromSettings(Settings_), LangResource_.LoadLanguageFile(),
                              LangResource_.Message(90002));
    RunDialog(dialog);
    result = dialog.Result();
  }
  // Cancel, or the dialog closed otherwise, changes nothing.
  if (!result) return;
  result->ToSettings(Settings_);
  FillHistoryMenu();
  // The number is written now; the list, like the rest of the window's state, at close.
  WriteStore([this] {
    Store_->OpenKey(QStringLiteral("General"));
    Store_->WriteInteger(QStringLiteral("NumberRecentFolders"), Settings_.NumberRecentFolders);
  });
}

}  // namespace app
