// The main window's file-name tools: Get Tags (tags from the selected files' names) and
// Rename Files (names from their tags); and Numbering Tracks and Create Playlist. The dialogs compute the previews in the core;
// the window writes the tags through its batch, so each row and the totals follow their
// file, and keeps its rows' paths and names when files are renamed. Each dialog is handed
// its settings group as the store holds it, and what it hands back is stored.

#include <QAction>
#include <QFileInfo>
#include <QHash>

#include <optional>

#include "application.h"
#include "batchrunner.h"
#include "gettagsform.h"
#include "langcatalogue.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "modaldialog.h"
#include "numberingtracksform.h"
#include "playlistform.h"
#include "progressforms.h"
#include "registryext.h"
#include "renamefilesform.h"
#include "toolsettings.h"

namespace app {

void TMainForm::ConnectToolActions() {
  connect(Act(aGetTags), &QAction::triggered, this, &TMainForm::GetTagsFromFileNames);
  connect(Act(aRenameFiles), &QAction::triggered, this, &TMainForm::RenameFilesFromTags);
  connect(Act(aNumberingTracks), &QAction::triggered, this, &TMainForm::NumberTracks);
  connect(Act(aCreatePlaylist), &QAction::triggered, this, &TMainForm::CreatePlaylist);
  connect(Act(aExtendedTagsEdit), &QAction::triggered, this, &TMainForm::EditExtendedTags);
}

void TMainForm::GetTagsFromFileNames() {
  if (!AnySelected()) return;
  const std::vector<int> rows = lvFileList->SelectedRows();
  // The tags written are read back into the panel: an edit not saved yet would be lost.
  if (!ResolveUnsavedEdits()) return;
  QStringList paths, captions;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) {
      paths << data->Path;
      captions << lvFileList->Model()->Cell(row, fcFileName);
    }
  const TLanguageFile language = LangResource_.LoadLanguageFile();
  TGetTagsSettings kept;
  kept.Read(*Store_);
  TGetTagsForm dialog(this, paths, captions, kept, language);
  dialog.OnSave = [this](const std::vector<TGetTagsRow>& planned) {
    // The batch walks the selected rows, which are the dialog's rows: each file gets
    // its own row's values.
    QHash<QString, const TGetTagsRow*> byPath;
    for (const TGetTagsRow& row : planned) byPath.insert(row.Path, &row);
    TGetTagsTool tool(Work_.Writer());
    // A comment the tool writes anew takes the language the settings give new frames.
    const std::string language = Work_.Languages().IndexToCode(Work_.Languages().DefaultIndex());
    if (!language.empty()) tool.SetDefaultLanguage(QByteArray::fromStdString(language));
    TSaveTagForm form(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
    const TBatchResult result = RunBatch(form, aGetTags, [&](const QString& path) {
      if (const TGetTagsRow* row = byPath.value(path)) tool.WriteRow(*row);
    });
    ShowResultLine(result.Done > 0 ? CountLine(result.Done, kMessageGotTagsOne, kMessageGotTagsMany) : QString());
  };
  RunDialog(dialog);
  dialog.Settings().Write(*Store_);
}

void TMainForm::RenameFilesFromTags() {
  if (!AnySelected()) return;
  const std::vector<int> rows = lvFileList->SelectedRows();
  // The panel's edit belongs to the file's old name.
  if (!ResolveUnsavedEdits()) return;
  std::vector<TRenamingData> data;
  std::vector<int> listRows;
  QStringList captions;
  for (const int row : rows) {
    const TFileData* file = FileData(row);
    if (!file) continue;
    std::array<QString, kFileColumnCount> cells;
    for (int column = 0; column < kFileColumnCount; ++column) cells[size_t(column)] = lvFileList->Model()->Cell(row, column);
    data.push_back(RenamingDataFromRow(file->Path, cells));
    listRows.push_back(row);
    captions << cells[fcFileName];
  }
  const TLanguageFile language = LangResource_.LoadLanguageFile();
  TRenameFilesSettings kept;
  kept.Read(*Store_);
  TRenameFilesForm dialog(this, std::move(data), captions, kept, Settings_.InitialCapsMask, language);
  dialog.CannotRenamePattern = LangResource_.Message(90040);
  dialog.RenamedPattern = LangResource_.Message(90012);
  dialog.CannotUndoPattern = LangResource_.Message(kMessageCannotUndoRename);
  dialog.RenamingCaption = LangResource_.Message(kMessageRenamingFiles);
  dialog.RenamingPattern = LangResource_.Message(kMessageRenamingProgress);
  // The Cancel of every progress window.
  dialog.CancelText = language.Value(LangSectionName(lsButtons), 80005, dialog.CancelText);
  // The dialog's rows are the rows selected when it opened; the list cannot change
  // while it is up.
  dialog.OnFileMoved = [this, &listRows](int index, const QString& path) {
    if (index < 0 || size_t(index) >= listRows.size()) return;
    const int row = listRows[size_t(index)];
    if (row >= lvFileList->Model()->Count()) return;
    TFileData* file = &lvFileList->Model()->MutableRow(row).Data;
    if (ShownPath_ == file->Path) ShownPath_ = path;
    Work_.FileMoved(file->Path, path);
    file->Path = path;
    lvFileList->Model()->SetCell(row, fcFileName, QFileInfo(path).fileName());
  };
  dialog.OnUndone = [this](int count) {
    ShowResultLine(count > 0 ? CountLine(count, kMessageUndoneOne, kMessageUndoneMany) : QString());
  };
  RunDialog(dialog);
  dialog.Settings().Write(*Store_);
}

void TMainForm::NumberTracks() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  // Nothing to number: the action does nothing.
  if (rows.empty()) return;
  // The numbers are read back into the panel: an edit not saved yet would be lost.
  if (!ResolveUnsavedEdits()) return;
  TNumberingSettings kept;
  kept.Read(*Store_);
  TNumberingTracksForm dialog(this, int(rows.size()), kept, LangResource_.LoadLanguageFile());
  RunDialog(dialog);
  dialog.Settings().Write(*Store_);
  const std::optional<TNumberingOptions> options = dialog.Choice();
  if (!options) return;
  QStringList paths;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) paths << data->Path;
  std::vector<TNumberingRow> planned;
  if (!CatchToErrorBox(this, [&] { planned = TNumberingTool::Plan(paths, *options, Settings_.WriteTag); })) return;
  // The batch walks the selected rows in list order, which is the plan's order; each
  // file gets its own row's number.
  QHash<QString, const TNumberingRow*> byPath;
  for (const TNumberingRow& row : planned) byPath.insert(row.Path, &row);
  TNumberingTool tool(Work_.Writer());
  TSaveTagForm form(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
  RunBatch(form, aNumberingTracks, [&](const QString& path) {
    if (const TNumberingRow* row = byPath.value(path)) tool.WriteRow(*row);
  });
}

void TMainForm::CreatePlaylist() {
  const int count = lvFileList->Model()->Count();
  // An empty list has nothing to write: the action does nothing.
  if (count == 0) return;
  TPlaylistSource source;
  for (int row = 0; row < count; ++row) {
    const TFileData* data = FileData(row);
    if (!data) continue;
    TFileRow cells;
    for (int column = 0; column < kFileColumnCount; ++column) cells.Cells[size_t(column)] = lvFileList->Model()->Cell(row, column);
    cells.Data = *data;
    source.Entries.push_back(PlaylistEntryFromRow(cells));
    source.Selected.push_back(lvFileList->IsSelected(row));
  }
  // The name's variables come from the first row, whatever is selected.
  source.Artist = lvFileList->Model()->Cell(0, fcArtist);
  source.Album = lvFileList->Model()->Cell(0, fcAlbum);
  source.Year = lvFileList->Model()->Cell(0, fcYear);
  source.Folder = SelectedFolder();
  TPlaylistSettings kept;
  kept.Read(*Store_);
  TPlaylistForm dialog(this, std::move(source), kept, LangResource_.LoadLanguageFile());
  dialog.NoFilesSelectedText = LangResource_.Message(90014);
  dialog.ReplacePattern = LangResource_.Message(90015);
  RunDialog(dialog);
  dialog.Settings().Write(*Store_);
}

}  // namespace app
