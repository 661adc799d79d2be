// The main window's operations on the selected files as a whole: the tag clipboard,
// removing and synchronising tags, copying, moving, deleting and renaming files, and
// moving rows. The file work is the QtCore logic's (tagoperations, fileoperations) and
// the walk over the files the batch runner's; this file asks, keeps the rows and totals
// current and reports. No failure leaves a slot: each file's is caught by the runner and
// shown once the batch is over, a single action's around its work.

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>

#include "application.h"
#include "batchrunner.h"
#include "editorpanelframe.h"
#include "fileoperations.h"
#include "filerewrite.h"
#include "langcatalogue.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "batchfailures.h"
#include "historyrecorder.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "progressforms.h"
#include "readtagform.h"
#include "synchronizetagsform.h"
#include "tagwork.h"
#include "writeprotection.h"

namespace app {

namespace {

// The buttons of the question on a write-protected file, in their order.
enum TWriteProtectedButton : int { kSaveAnyway, kSkip, kCancelRun };

// The lines of a box that lists files, as the failures of a batch are listed.
QString ListOfFiles(const QStringList& lines) { return ListOfFailureLines(lines); }

}  // namespace

void TMainForm::ConnectOperationActions() {
  const auto on = [this](TActionId id, void (TMainForm::*slot)()) {
    connect(Act(id), &QAction::triggered, this, slot);
  };
  on(aCopyTag, &TMainForm::CopyTag);
  on(aCutTag, &TMainForm::CutTag);
  on(aPasteTag, &TMainForm::PasteTag);
  on(aRemoveTag, &TMainForm::RemoveTag);
  on(aSynchronizeTags, &TMainForm::SynchronizeTags);
  on(aRepairTag, &TMainForm::RepairTags);
  on(aDeleteFiles, &TMainForm::DeleteFiles);
  on(aMoveFileUp, &TMainForm::MoveFilesUp);
  on(aMoveFileDown, &TMainForm::MoveFilesDown);
  on(aRenameFile, &TMainForm::RenameFile);
  connect(Act(aCopyFilesToFolder), &QAction::triggered, this, [this] { CopyOrMoveFilesToFolder(false); });
  connect(Act(aMoveFilesToFolder), &QAction::triggered, this, [this] { CopyOrMoveFilesToFolder(true); });

  // Names are edited only through Rename File (F2): a double click plays the file.
  lvFileList->Model()->SetCaptionEditable(true);
  lvFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(lvFileList, &TListViewExt::OnEdited, this, &TMainForm::lvFileListEdited);
}

void TMainForm::RunWithProgress(TProgressForm& form, const std::function<void(TBatchRunner&)>& walk,
                                std::optional<TActionId> record) {
  // The rest of the window waits meanwhile, so the selection the walk follows stays put;
  // the progress window, a window of its own, keeps its Cancel.
  SetBusy(true);
  form.ShowCentred();
  // However the walk ends, the progress window goes and the window is usable again.
  const auto finish = qScopeGuard([&] {
    form.close();
    SetBusy(false);
    activateWindow();
  });
  TBatchRunner runner;
  runner.SetProgress(&form);
  runner.SetEventInterval(EventIntervalMs_);
  // An answer "for all" holds for the run it was given in.
  WriteProtectedForAll_.reset();
  const std::unique_ptr<THistoryRecorder> recorder = record ? RecordRun(runner, *record) : nullptr;
  walk(runner);
}

TBatchResult TMainForm::RunBatch(TProgressForm& form, TActionId action,
                                  const std::function<void(const QString&)>& step) {
  Work_.ApplyWriterSettings(Settings_);
  std::vector<TBatchItem> items;
  for (const int row : lvFileList->SelectedRows())
    if (const TFileData* data = FileData(row)) items.push_back({data->Path, row});
  TBatchResult result;
  RunWithProgress(form, [&](TBatchRunner& runner) {
    // Growing saves pay for durability once per chunk of files instead of once each.
    // Every step of the window's batches writes its file once; a file alone gains
    // nothing and is flushed on its own, as a single save is.
    runner.SetDeferredDurability(items.size() > 1);
    result = runner.Run(items, [&](const TBatchItem& item) { WriteRowFile(runner, item.Id, step); });
  }, action);
  UpdatePanels();
  ShowBatchFailures(this, result);
  TellLeftOut(result);
  return result;
}

bool TMainForm::WriteSingleRowFile(int row, TActionId action, const std::function<void(const QString&)>& write) {
  const TFileData* data = FileData(row);
  if (!data) return false;
  TBatchRunner runner;
  WriteProtectedForAll_.reset();
  std::unique_ptr<THistoryRecorder> recorder = RecordRun(runner, action);
  const TBatchResult result =
      runner.Run({{data->Path, row}}, [&](const TBatchItem& item) { WriteRowFile(runner, item.Id, write); });
  ShowBatchFailures(this, result);
  TellLeftOut(result);
  return result.Ok() && result.LeftOut == 0;
}

TWriteProtection TMainForm::WriteProtectionFor(const QString& path) {
  TTagWriter& writer = Work_.Writer();
  if (!IsWriteProtected(writer.ID3v2Tag.FileSystem(), NativePath(path))) return TWriteProtection::Refuse;
  int button = kCancelRun;
  if (WriteProtectedForAll_) {
    button = *WriteProtectedForAll_;
  } else {
    TChoiceRequest request;
    request.Caption = LangResource_.Message(90003);
    request.Text = FormatMessage(LangResource_.Message(kMessageWriteProtectedAsk), {QDir::toNativeSeparators(path)});
    const QString cancel =
        LangResource_.LoadLanguageFile().Value(LangSectionName(lsButtons), 80005, QStringLiteral("Cancel"));
    request.Buttons = {{QStringLiteral("btSaveAnyway"), LangResource_.Message(kMessageSaveAnyway)},
                       {QStringLiteral("btSkip"), LangResource_.Message(kMessageSkip)},
                       {QStringLiteral("btCancel"), cancel}};
    // Enter keeps the protection the user chose: writing anyway must be asked for.
    request.DefaultButton = kSkip;
    request.EscapeButton = kCancelRun;
    request.ForAllText = LangResource_.Message(kMessageForAllWriteProtected);
    const TChoiceAnswer answer = Dialogs().Choose(this, request);
    button = answer.Button;
    if (answer.ForAll && (button == kSaveAnyway || button == kSkip)) WriteProtectedForAll_ = button;
  }
  switch (button) {
    case kSaveAnyway: return TWriteProtection::Force;
    case kSkip: throw EBatchStepSkipped();
    default: throw EBatchStopped();
  }
}

void TMainForm::TellLeftOut(const TBatchResult& result) {
  if (result.LeftOut == 0) return;
  InformationBox(this, FormatMessage(LangResource_.Message(kMessageWriteProtectedSkipped),
                                     {QString::number(result.LeftOut)}) +
                           u'\n' + ListOfFiles(result.LeftOutPaths()));
}

void TMainForm::NoteApproximated(QStringList& lines, const QString& path) const {
  const std::vector<std::string>& fields = Work_.Writer().Approximated;
  if (fields.empty()) return;
  // By the captions the panel shows them with.
  const struct {
    const char* Name;
    TEditorField Field;
  } kCaptions[] = {{"Title", efTitle},     {"Artist", efArtist},   {"Album", efAlbum},
                   {"Year", efYear},       {"Comment", efComment}, {"Lyrics", efLyrics}};
  QStringList captions;
  for (const std::string& name : fields) {
    QString caption = QString::fromStdString(name);
    for (const auto& c : kCaptions)
      if (name == c.Name) caption = Editor_->FieldCaption(c.Field);
    captions << caption;
  }
  lines << FormatMessage(LangResource_.Message(kMessageApproximatedFile),
                         {QDir::toNativeSeparators(path), captions.join(QStringLiteral(", "))});
}

void TMainForm::TellApproximated(const QStringList& lines) {
  if (lines.isEmpty()) return;
  InformationBox(this, FormatMessage(LangResource_.Message(kMessageApproximatedHeading), {Settings_.CodePage}) +
                           u'\n' + ListOfFiles(lines));
}

void TMainForm::WriteRowFile(TBatchRunner& runner, int row, const std::function<void(const QString&)>& write) {
  const TFileData* data = FileData(row);
  if (!data) return;
  const QString path = data->Path;
  // The row and the totals follow the file once its new content is in place: at once
  // for a write made in place, after the chunk's commit for a copy waiting in a batch,
  // which then finds the file as the commit left it (as it was, when the commit failed
  // for it).
  const auto follow = [this, path, row, before = data->Size] {
    ID3RefreshInformation(path, row);
    const TFileData* now = FileData(row);
    if (!now) return;
    const int64_t grown = now->Size - before;
    Totals_.TotalSize += grown;
    Totals_.SelectedSize += grown;
  };
  // A failed write leaves the file as it was, so the row and the totals still tell the
  // truth: nothing to undo. A step's own refusal may come after it wrote part of the
  // file (Numbering Tracks writes the ID3v2 tag of a number ID3v1 cannot hold, then
  // says so), and a failure after the write (its date not set) after the copy went to
  // the batch: the row and the totals follow the file as it will be.
  // Asked once per file, before anything is written; the writer is told the answer for
  // this file alone.
  TTagWriter& writer = Work_.Writer();
  writer.WriteProtection = WriteProtectionFor(path);
  const auto refuse = qScopeGuard([&writer] { writer.WriteProtection = TWriteProtection::Refuse; });
  try {
    write(path);
  } catch (const EWriteProtected&) {
    // Protected since it was asked about: refused before anything was written, in the
    // words of the language.
    throw EBatchStepFailed(
        FormatMessage(LangResource_.Message(kMessageWriteProtected), {QDir::toNativeSeparators(path)}));
  } catch (const EBatchStepFailed&) {
    runner.AfterCommit(follow);
    throw;
  } catch (...) {
    if (WaitsInBatch(tags::ActiveRewriteBatch(), path)) runner.AfterCommit(follow);
    throw;
  }
  runner.AfterCommit(follow);
}

void TMainForm::EnablePasteTag() { Act(aPasteTag)->setEnabled(!Work_.Clipboard().Empty()); }

void TMainForm::CopyTag() {
  const TFileData* data = FileData(lvFileList->FirstSelected());
  if (!data) return;
  Work_.ApplyWriterSettings(Settings_);
  // A file that cannot be read leaves the clipboard as it was, and says why; a file
  // without tags (or gone) leaves it too.
  CatchToErrorBox(this, [&] {
    if (!Work_.CopyTag(data->Path)) return;
    EnablePasteTag();
    ShowResultLine(FormatMessage(LangResource_.Message(kMessageTagCopied), {QFileInfo(data->Path).fileName()}));
  });
}

void TMainForm::CutTag() {
  const int row = lvFileList->FirstSelected();
  if (row < 0) return;
  if (Settings_.ConfirmCuttingTags && !ConfirmLossBox(this, LangResource_.Message(90005))) return;
  QCoreApplication::processEvents();
  // Only the first selected file, however many are selected: there is one clipboard.
  Work_.ApplyWriterSettings(Settings_);
  {
    // The clipboard may be filled although the removal then fails: Paste Tag follows it
    // either way.
    const auto paste = qScopeGuard([this] { EnablePasteTag(); });
    // The tags go only once they are on the clipboard: a failed copy removes nothing.
    WriteSingleRowFile(row, aCutTag, [this](const QString& path) { Work_.CutTag(path, Settings_.RemoveTag); });
  }
  UpdatePanels();
}

void TMainForm::PasteTag() {
  const int count = lvFileList->SelectedCount();
  if (count == 0 || Work_.Clipboard().Empty()) return;
  if (Settings_.ConfirmPastingTags &&
      !ConfirmLossBox(this, FormatMessage(LangResource_.Message(90008), {QString::number(count)})))
    return;
  TPasteTagForm form(this, LangResource_.Message(90016), LangResource_.LoadLanguageFile());
  RunBatch(form, aPasteTag, [this](const QString& path) { Work_.PasteTag(path); });
}

void TMainForm::RemoveTag() {
  const int count = lvFileList->SelectedCount();
  if (count == 0) return;
  if (Settings_.ConfirmRemovingTags &&
      !ConfirmLossBox(this, FormatMessage(LangResource_.Message(90010), {QString::number(count)})))
    return;
  // A Lyrics3 block goes with the ID3v1 tag in front of which it stands, as nothing finds
  // it without the tag; when the settings do not ask for Lyrics3 the user learns of it.
  QStringList lyrics3Too;
  {
    TRemoveTagForm form(this, LangResource_.Message(90021), LangResource_.LoadLanguageFile());
    const auto tell = qScopeGuard([&] {
      if (!lyrics3Too.isEmpty())
        InformationBox(this, FormatMessage(LangResource_.Message(kMessageLyrics3Removed),
                                           {QString::number(lyrics3Too.size())}) +
                                 u'\n' + ListOfFiles(lyrics3Too));
    });
    // Like every batch, removal goes on past a file that fails: the rest of the
    // selection is written, and the failures are told once it is over.
    RunBatch(form, aRemoveTag, [&](const QString& path) {
      if (Work_.Lyrics3WentUnasked(Work_.RemoveTag(path, Settings_.RemoveTag))) lyrics3Too << path;
    });
  }
}

bool TMainForm::AnySelected() {
  if (lvFileList->SelectedCount() > 0) return true;
  WarningBox(this, LangResource_.Message(90014));
  return false;
}

void TMainForm::RepairTags() {
  if (!AnySelected()) return;
  // First what a repair would leave out, file by file, read without writing: the user
  // decides on what goes, not on a promise. Reading a large selection takes a while: it
  // has its progress and its Cancel, which repairs nothing.
  QStringList lines;
  int toRepair = 0;
  Work_.ApplyWriterSettings(Settings_);
  std::vector<TBatchItem> items;
  for (const int row : lvFileList->SelectedRows())
    if (const TFileData* data = FileData(row)) items.push_back({data->Path, row});
  TBatchResult checked;
  {
    TReadTagForm progress(this, LangResource_.LoadLanguageFile(), LangResource_.Message(90019));
    RunWithProgress(progress, [&](TBatchRunner& runner) {
      checked = runner.Run(items, [&](const TBatchItem& item) {
        const TRepairResult plan = Work_.RepairTag(item.Path, true);
        if (plan.Problems.empty()) return;
        ++toRepair;
        QStringList dropped;
        for (const std::string& text : plan.Dropped) dropped << QString::fromStdString(text);
        lines << QDir::toNativeSeparators(item.Path) + QStringLiteral(": ") +
                     (dropped.isEmpty() ? LangResource_.Message(kMessageRepairDropsNothing)
                                        : dropped.join(QStringLiteral("; ")));
      });
    });
  }
  if (checked.Cancelled) return;
  // A file that could not be read is named with why, beside the ones to repair.
  for (const TBatchFileResult* failure : checked.Failures())
    lines << QDir::toNativeSeparators(failure->Path) + QStringLiteral(": ") + failure->Message;
  if (toRepair == 0) {
    InformationBox(this, lines.isEmpty() ? LangResource_.Message(kMessageRepairNothing) : lines.join(u'\n'));
    return;
  }
  if (!ConfirmLossBox(this, FormatMessage(LangResource_.Message(kMessageRepairConfirm), {QString::number(toRepair)}) +
                                u'\n' + ListOfFiles(lines)))
    return;
  TSaveTagForm form(this, LangResource_.Message(kMessageRepairing), LangResource_.LoadLanguageFile());
  RunBatch(form, aRepairTag, [&](const QString& path) { Work_.RepairTag(path, false); });
}

void TMainForm::SynchronizeTags() {
  if (!AnySelected()) return;
  std::optional<TSynchronizeChoice> choice;
  {
    TSynchronizeTagsForm dialog(this, {Settings_.TagsOverwrite, Settings_.SyncDirection()},
                                LangResource_.LoadLanguageFile());
    RunDialog(dialog);
    choice = dialog.Choice();
  }
  // Cancel keeps the settings as they were.
  if (!choice) return;
  Settings_.TagsOverwrite = choice->Overwrite;
  Settings_.SetSyncDirection(choice->Direction);

  const TSyncDirection direction = Settings_.SyncDirection();
  QStringList skipped;
  QStringList approximated;
  {
    TSaveTagForm form(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
    RunBatch(form, aSynchronizeTags, [&](const QString& path) {
      if (Work_.SynchronizeTags(path, direction, Settings_.TagsOverwrite) == srNoSourceTag) skipped << path;
      NoteApproximated(approximated, path);
    });
  }
  TellApproximated(approximated);
  // A file without the tag to copy from is left alone; the user learns which, instead of
  // taking the walk's end for a copy into every file.
  if (!skipped.isEmpty()) {
    const QString tag = direction == sdV1ToV2 ? QStringLiteral("ID3v1") : QStringLiteral("ID3v2");
    InformationBox(
        this,
        FormatMessage(LangResource_.Message(kMessageNoTagToCopy), {QString::number(skipped.size()), tag}) + u'\n' +
            ListOfFiles(skipped));
  }
}

TFileOperationResult TMainForm::RunFileOperation(const QString& caption, const QStringList& sources,
                                                const QString& folder, TFileOperationKind kind) {
  // Copying or moving thousands of files takes a while: a progress window with Cancel,
  // which stops after the file at hand. Its caption is the action's, its count needs
  // no words, so every text it shows is in the interface language.
  const TLanguageFile language = LangResource_.LoadLanguageFile();
  TProgressForm form(this, "TFileOperationForm", "", "lbFileOperation", "pbFileOperation", QStringLiteral("%d / %d"),
                     language);
  form.setWindowTitle(QString(caption).remove(u'&'));
  form.btCancel->setText(language.Value(LangSectionName(lsButtons), 80005, QStringLiteral("Cancel")));
  TFileOperationResult result;
  RunWithProgress(form, [&](TBatchRunner& runner) { result = ShellFileOperation(sources, folder, kind, runner); });
  return result;
}

void TMainForm::CopyOrMoveFilesToFolder(bool move) {
  const std::vector<int> rows = lvFileList->SelectedRows();
  if (rows.empty()) return;
  const QString folder =
      Dialogs().ChooseFolder(this, {LangResource_.Message(30091), LangResource_.Message(30086), SelectedFolder()});
  if (folder.isEmpty()) return;
  if ((move ? Settings_.ConfirmMovingFiles : Settings_.ConfirmCopyingFiles) &&
      !ConfirmBox(this, FormatMessage(LangResource_.Message(move ? 90007 : 90004),
                                      {QString::number(rows.size()), QDir::toNativeSeparators(folder)})))
    return;
  QStringList sources;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) sources << data->Path;
  const TFileOperationResult result =
      RunFileOperation(Act(move ? aMoveFilesToFolder : aCopyFilesToFolder)->text(), sources, folder,
                       move ? foMove : foCopy);
  // A move that failed for some files still took the others away: their rows go. A file
  // moved into the folder it was in stays where it is, and so does its row.
  if (move) {
    // The tag cache's entries follow the files, so the folder they went to opens without
    // reading them again.
    for (qsizetype i = 0; i < result.Done.size() && i < result.Targets.size(); ++i)
      if (result.Done[i] != result.Targets[i]) Work_.FileMoved(result.Done[i], result.Targets[i]);
    QStringList gone;
    for (const QString& path : result.Done)
      if (!QFileInfo::exists(path)) gone << path;
    RemoveRowsOf(gone);
  }
  if (!result.Errors.isEmpty()) ErrorBox(this, ListOfFiles(result.Errors));
}

void TMainForm::DeleteFiles() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  if (rows.empty()) return;
  if (Settings_.ConfirmDeletingFiles) {
    QString question = FormatMessage(LangResource_.Message(90006), {QString::number(rows.size())});
    // The user decides knowing whether there is a way back.
    if (Settings_.DeleteToRecBin) question += u'\n' + LangResource_.Message(kMessageToTrash);
    if (!ConfirmLossBox(this, question)) return;
  }
  QStringList sources;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) sources << data->Path;
  const TFileOperationResult result = RunFileOperation(Act(aDeleteFiles)->text(), sources, {},
                                                       Settings_.DeleteToRecBin ? foDeleteToTrash : foDelete);
  for (const QString& path : result.Done) Work_.FileDeleted(path);
  RemoveRowsOf(result.Done);
  if (!result.Errors.isEmpty()) ErrorBox(this, ListOfFiles(result.Errors));
}

void TMainForm::RemoveRowsOf(const QStringList& gone) {
  if (gone.isEmpty()) return;
  const QSet<QString> paths(gone.begin(), gone.end());
  TFileListModel* model = lvFileList->Model();
  lvFileList->setUpdatesEnabled(false);
  for (int row = model->Count() - 1; row >= 0; --row)
    if (const TFileData* data = FileData(row); data && paths.contains(data->Path)) model->RemoveItem(row);
  lvFileList->setUpdatesEnabled(true);
  // Counted again rather than corrected: the sums then cannot drift from the rows.
  Totals_ = {};
  for (int row = 0; row < model->Count(); ++row) {
    const TFileData* data = FileData(row);
    Totals_.TotalSize += data->Size;
    Totals_.TotalTime += data->Duration;
  }
  for (const int row : lvFileList->SelectedRows()) {
    const TFileData* data = FileData(row);
    Totals_.SelectedSize += data->Size;
    Totals_.SelectedTime += data->Duration;
  }
  // The editor must not keep the values of files that are gone.
  ClearAll();
  UpdatePanels();
}

void TMainForm::MoveFilesUp() {
  // From the top down, so a selected row may trade places with a selected row above it.
  for (const int row : lvFileList->SelectedRows()) lvFileList->MoveUp(row, true);
}

void TMainForm::MoveFilesDown() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) lvFileList->MoveDown(*row, true);
}

void TMainForm::RenameFile() {
  const int row = lvFileList->FirstSelected();
  // Only the name is selected: what the user types replaces it and the extension stays.
  if (row >= 0) lvFileList->EditCaption(row, BaseNameLength(lvFileList->Model()->Row(row).Cells[fcFileName]));
}

void TMainForm::lvFileListEdited(int row, const QString& text) {
  if (row < 0 || row >= lvFileList->Model()->Count()) return;
  TFileData* data = &lvFileList->Model()->MutableRow(row).Data;
  const QString caption = lvFileList->Model()->Row(row).Cells[fcFileName];
  const QString oldPath = data->Path;
  const QFileInfo old(oldPath);
  // A name typed without its extension keeps the file's: without one the file would
  // drop out of the list at the next load.
  const QString name = NameKeepingExtension(old.fileName(), text);
  if (name == old.fileName()) return;
  // The new name stays in the file's folder: a separator would move the file elsewhere,
  // "." and ".." name folders, and an empty name none at all.
  const bool plainName = !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) &&
                         name != QStringLiteral(".") && name != QStringLiteral("..");
  const QString newPath = old.path() + u'/' + name;
  if (plainName && RenameNoReplace(oldPath, newPath)) {
    Work_.FileMoved(oldPath, newPath);
    data->Path = newPath;
    lvFileList->Model()->SetCell(row, fcFileName, name);
    return;
  }
  ErrorBox(this, FormatMessage(LangResource_.Message(90040), {QStringLiteral("\n"), QDir::toNativeSeparators(oldPath)}));
  lvFileList->Model()->SetCell(row, fcFileName, caption);
}

}  // namespace app
