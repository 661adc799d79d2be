// The main window's file-name tools: Get Tags (tags from the selected files' names) and
// Rename Files (names from their tags). The dialogs compute the previews in the core;
// the window writes the tags through its batch, so each row and the totals follow their
// file, and keeps its rows' paths and names when files are renamed.

#include <QAction>
#include <QFileInfo>
#include <QHash>

#include "gettagsform.h"
#include "langcatalogue.h"
#include "listviewext.h"
#include "mainform.h"
#include "modaldialog.h"
#include "progressforms.h"
#include "registryext.h"
#include "renamefilesform.h"

namespace app {

void TMainForm::ConnectToolActions() {
  connect(Action("aGetTags"), &QAction::triggered, this, &TMainForm::GetTagsFromFileNames);
  connect(Action("aRenameFiles"), &QAction::triggered, this, &TMainForm::RenameFilesFromTags);
}

void TMainForm::GetTagsFromFileNames() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  if (rows.empty()) {
    WarningBox(this, LangResource.Message(90014));
    return;
  }
  // The tags written are read back into the panel: an edit not saved yet would be lost.
  if (!ResolveUnsavedEdits()) return;
  QStringList paths, captions;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) {
      paths << data->Path;
      captions << lvFileList->Model()->Item(row).Texts.value(fcFileName);
    }
  const TLanguageFile language = LangResource.LoadLanguageFile();
  TGetTagsForm dialog(this, paths, captions, *Store_, language);
  dialog.OnSave = [this](const std::vector<TGetTagsRow>& planned) {
    // The batch walks the selected rows, which are the dialog's rows: each file gets
    // its own row's values.
    QHash<QString, const TGetTagsRow*> byPath;
    for (const TGetTagsRow& row : planned) byPath.insert(row.Path, &row);
    TGetTagsTool tool(Work_.Writer());
    // A comment the tool writes anew takes the language the settings give new frames.
    const std::string language = Work_.Languages().IndexToCode(Work_.Languages().DefaultIndex());
    if (!language.empty()) tool.SetDefaultLanguage(QByteArray::fromStdString(language));
    TSaveTagForm form(this, LangResource.Message(90031), LangResource.LoadLanguageFile());
    RunBatch(form, [&](const QString& path) {
      if (const TGetTagsRow* row = byPath.value(path)) tool.WriteRow(*row);
    });
  };
  if (ExecDialog)
    ExecDialog(dialog);
  else
    dialog.exec();
}

void TMainForm::RenameFilesFromTags() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  if (rows.empty()) {
    WarningBox(this, LangResource.Message(90014));
    return;
  }
  // The panel's edit belongs to the file's old name.
  if (!ResolveUnsavedEdits()) return;
  std::vector<TRenamingData> data;
  std::vector<int> listRows;
  QStringList captions;
  for (const int row : rows) {
    const TFileData* file = FileData(row);
    if (!file) continue;
    const QStringList& texts = lvFileList->Model()->Item(row).Texts;
    std::array<QString, kFileColumnCount> cells;
    for (int column = 0; column < kFileColumnCount; ++column) cells[size_t(column)] = texts.value(column);
    data.push_back(RenamingDataFromRow(file->Path, cells));
    listRows.push_back(row);
    captions << texts.value(fcFileName);
  }
  TRenameFilesForm dialog(this, std::move(data), captions, *Store_, Settings.InitialCapsMask,
                          LangResource.LoadLanguageFile());
  dialog.CannotRenamePattern = LangResource.Message(90040);
  dialog.RenamedPattern = LangResource.Message(90012);
  dialog.CannotUndoPattern = LangResource.Message(kMessageCannotUndoRename);
  // The dialog's rows are the rows selected when it opened; the list cannot change
  // while it is up.
  dialog.OnFileMoved = [this, &listRows](int index, const QString& path) {
    if (index < 0 || size_t(index) >= listRows.size()) return;
    const int row = listRows[size_t(index)];
    if (row >= lvFileList->Model()->Count()) return;
    TFileData* file = std::any_cast<TFileData>(&lvFileList->Model()->MutableItem(row).Data);
    if (ShownPath_ == file->Path) ShownPath_ = path;
    file->Path = path;
    lvFileList->Model()->SetText(row, fcFileName, QFileInfo(path).fileName());
  };
  if (ExecDialog)
    ExecDialog(dialog);
  else
    dialog.exec();
}

}  // namespace app
