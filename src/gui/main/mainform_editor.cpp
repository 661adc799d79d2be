// The main window's editor panel: the frame of six tabs (TEditorPanelFrame) under the
// file list, the reading of one file into it (the core's editor model), and Save Tags,
// which writes the panel into every selected file.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QAction>
#include <QDir>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>

#include "application.h"
#include "batchrunner.h"
#include "editormodel.h"
#include "editorpanelframe.h"
#include "langcatalogue.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "progressforms.h"
#include "tagwork.h"

namespace app {

namespace {

// The columns of the frames list.
enum TFrameColumn : int { fcNumber, fcName, fcDescription, fcSize };

}  // namespace

void TMainForm::CreateEditorPanel() {
  Editor_ = new TEditorPanelFrame(LangResource_, [this](const char* name) { return ActionNamed(name); }, this);
  Editor_->DecimalSeparator = DecimalSeparator_;
  // The cover's type is named as the version to save names it (a 2.2 format or a MIME type).
  Editor_->ImageTypeName = [this](auto type) { return Work_.ImageTypeName(type); };
  FillGenreList();
}

void TMainForm::ConnectEditorActions() {
  connect(Act(aSaveTag), &QAction::triggered, this, [this] { SaveTags(); });
  connect(Act(aDeleteFrames), &QAction::triggered, this, [this] { DeleteFrames(); });
  connect(Act(aEditCoverArt), &QAction::triggered, this, [this] { EditCoverArt(); });
  // Reading the stream may fail: the action's own boundary says why.
  connect(Act(aGetTrackLength), &QAction::triggered, this,
          [this] { CatchToErrorBox(this, [this] { GetTrackLength(); }); });
  TListViewExt* frames = Editor_->lvAllFrames;
  connect(frames, &QWidget::customContextMenuRequested, this, [this, frames](const QPoint& pos) {
    pmFrames->popup(frames->viewport()->mapToGlobal(pos));
  });
}

void TMainForm::ClearEditorBoxes() {
  // A tick belongs to the edit it was made for: left over, on a tab out of sight, it
  // would write an empty field into the next files saved.
  Editor_->SetChecks({});
}

void TMainForm::FillGenreList() {
  QStringList genres = Work_.GenreList();
  genres << Settings_.UserDefinedGenres;
  Editor_->FillGenreList(std::move(genres));
}

void TMainForm::ClearAll() {
  Editor_->ClearAll();
  ShownPath_.clear();
}

void TMainForm::ShowFileInEditor(const QString& fileName) {
  // Emptied first: a file that cannot be read leaves nothing of the one shown before.
  ClearAll();
  Editor_->ShowData(Work_.LoadEditorPanel(fileName, Settings_.ReadTag));
  ShownPath_ = fileName;
}

bool TMainForm::ResolveUnsavedEdits() {
  if (!Editor_->Modified()) return true;
  if (ShownPath_.isEmpty()) return ResolveUnsavedEditsOfSeveral();
  switch (YesNoCancelBox(this, FormatMessage(LangResource_.Message(kMessageSaveChanges),
                                             {QDir::toNativeSeparators(ShownPath_)}))) {
    case baCancel: return false;
    case baNo: {
      // The edit is dropped: the panel shows the file as it is, with no box ticked.
      // A file that cannot be read now leaves the panel empty, without a box: the user
      // asked only to drop the edit.
      ClearEditorBoxes();
      const QString path = ShownPath_;
      try {
        ShowFileInEditor(path);
      } catch (...) {
        ClearAll();
      }
      Editor_->SetModified(false);
      return true;
    }
    case baYes: break;
  }
  // The edit goes into the file it was made for, and its row follows; a save that fails
  // keeps the edit in the panel, as Cancel does, so nothing typed is lost.
  int row = -1;
  for (int r = 0; r < lvFileList->Model()->Count() && row < 0; ++r)
    if (FileData(r)->Path == ShownPath_) row = r;
  const QString path = ShownPath_;
  const TEditorValues values = EditorValues();
  // A write-protected file is asked about as in a batch: Skip goes on without saving,
  // as No does; Cancel keeps the edit.
  WriteProtectedForAll_.reset();
  TTagWriter& writer = Work_.Writer();
  try {
    writer.WriteProtection = WriteProtectionFor(path);
  } catch (const EBatchStepSkipped&) {
    Editor_->SetModified(false);
    return true;
  } catch (const EBatchStopped&) {
    return false;
  }
  const auto refuse = qScopeGuard([&writer] { writer.WriteProtection = TWriteProtection::Refuse; });
  const bool saved = CatchToErrorBox(this, [&] {
    Work_.ApplyWriterSettings(Settings_);
    const QStringList dropped = Work_.SaveFile(path, values, nullptr);
    QMap<QString, int> counts;
    for (const QString& name : dropped) ++counts[name];
    QStringList approximated;
    NoteApproximated(approximated, path);
    TellDroppedFrames(counts);
    TellApproximated(approximated);
  });
  if (!saved) return false;
  Editor_->SetModified(false);
  ClearEditorBoxes();
  if (row >= 0) ID3RefreshInformation(path, row);
  return true;
}

bool TMainForm::ResolveUnsavedEditsOfSeveral() {
  if (EditedPaths_.isEmpty()) return true;
  switch (YesNoCancelBox(this, FormatMessage(LangResource_.Message(kMessageSaveChangesSeveral),
                                             {QString::number(EditedPaths_.size())}))) {
    case baCancel: return false;
    case baNo:
      // The edit is dropped, its ticks with it.
      ClearAll();
      ClearEditorBoxes();
      EditedPaths_.clear();
      return true;
    case baYes: break;
  }
  // What Save Tags would write into those files: the ticked fields, after the same
  // question when a ticked field left empty would empty it in them.
  const TEditorValues values = EditorValues();
  const TEditorChecks checks = EditorChecks();
  QStringList emptied;
  for (const TEditorField field : EmptiedFields(values, checks)) emptied << Editor_->FieldCaption(field);
  if (!emptied.isEmpty() && !ConfirmLossBox(this, FormatMessage(LangResource_.Message(kMessageFieldsEmptied),
                                                                {emptied.join(QStringLiteral(", ")),
                                                                 QString::number(EditedPaths_.size())})))
    return false;
  std::vector<TBatchItem> items;
  for (int row = 0; row < lvFileList->Model()->Count(); ++row)
    if (EditedPaths_.contains(FileData(row)->Path)) items.push_back({FileData(row)->Path, row});
  Work_.ApplyWriterSettings(Settings_);
  TBatchResult result;
  QMap<QString, int> dropped;
  QStringList approximated;
  {
    TSaveTagForm form(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
    RunWithProgress(form, [&](TBatchRunner& runner) {
      runner.SetDeferredDurability(items.size() > 1);
      result = runner.Run(items, [&](const TBatchItem& item) {
        WriteRowFile(runner, item.Id, [&](const QString& path) {
          for (const QString& name : Work_.SaveFile(path, values, &checks)) ++dropped[name];
          NoteApproximated(approximated, path);
        });
      });
    }, aSaveTag);
  }
  TellDroppedFrames(dropped);
  TellApproximated(approximated);
  TellLeftOut(result);
  if (!result.Ok()) {
    // The edit stays in the panel, as with Cancel: nothing typed is lost. A run the
    // user stopped at a write-protected file needs no box.
    QStringList failures;
    for (const auto* failure : result.Failures()) failures << failure->Line();
    if (!failures.isEmpty()) ErrorBox(this, failures.join(u'\n'));
    return false;
  }
  Editor_->SetModified(false);
  ClearEditorBoxes();
  EditedPaths_.clear();
  return true;
}

TEditorValues TMainForm::EditorValues() const { return Editor_->Values(); }

TEditorChecks TMainForm::EditorChecks() const { return Editor_->Checks(); }

void TMainForm::SaveTags() {
  const int selected = lvFileList->SelectedCount();
  if (selected == 0) return;
  // The panel as it is now goes into every file; with one file selected the refresh
  // after the save reloads the panel, so the values are taken once, before.
  const TEditorValues values = EditorValues();
  const TEditorChecks checks = EditorChecks();
  // A checked field left empty erases that field in every selected file: the user is
  // told which, whatever ConfirmSavingTags says, and Enter keeps the files as they are.
  QStringList emptied;
  if (selected > 1)
    for (const TEditorField field : EmptiedFields(values, checks)) emptied << Editor_->FieldCaption(field);
  if (!emptied.isEmpty()) {
    if (!ConfirmLossBox(this, FormatMessage(LangResource_.Message(kMessageFieldsEmptied),
                                        {emptied.join(QStringLiteral(", ")), QString::number(selected)})))
      return;
  } else if (Settings_.ConfirmSavingTags &&
             !ConfirmBox(this, FormatMessage(LangResource_.Message(90011), {QString::number(selected)}))) {
    return;
  }
  // The frames the version saved has no place for, by name, with the files that lost
  // them: a save in another version must not drop anything without a word.
  QMap<QString, int> dropped;
  // The files whose ID3v1 texts were written as a close spelling, told once after the run.
  QStringList approximated;
  TBatchResult result;
  {
    TSaveTagForm form(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
    const auto tell = qScopeGuard([&] {
      TellDroppedFrames(dropped);
      TellApproximated(approximated);
    });
    result = RunBatch(form, aSaveTag, [&](const QString& path) {
      for (const QString& name : Work_.SaveFile(path, values, selected < 2 ? nullptr : &checks)) ++dropped[name];
      NoteApproximated(approximated, path);
    });
  }
  // Saved, the edit is done: the next one starts with no box ticked. With several files
  // the panel stays as typed but ticks only what is typed anew. A file that refused the
  // save, or a Cancel, keeps the ticks, so that Save again writes the same fields.
  ShowResultLine(result.Done > 0 ? CountLine(result.Done, kMessageSavedOne, kMessageSavedMany) : QString());
  if (!result.Ok()) return;
  ClearEditorBoxes();
  if (OnlySelectedRow() < 0) {
    Editor_->SetModified(false);
    EditedPaths_.clear();
  }
}

void TMainForm::TellDroppedFrames(const QMap<QString, int>& dropped) {
  if (dropped.isEmpty()) return;
  QStringList names;
  for (auto it = dropped.cbegin(); it != dropped.cend(); ++it)
    names << FormatMessage(LangResource_.Message(kMessageFramesInFiles), {it.key(), QString::number(it.value())});
  InformationBox(this, FormatMessage(LangResource_.Message(kMessageFramesLeftOut),
                                     {Work_.VersionSaved(), names.join(QStringLiteral(", "))}));
}

void TMainForm::DeleteFrames() {
  TListViewExt* lvAllFrames = Editor_->lvAllFrames;
  const std::vector<int> rows = lvAllFrames->SelectedRows();
  if (rows.empty()) return;
  const int fileRow = lvFileList->FirstSelected();
  if (fileRow < 0) return;
  if (Settings_.ConfirmRemovingFrames &&
      !ConfirmLossBox(this, FormatMessage(LangResource_.Message(90009), {QString::number(rows.size())})))
    return;
  // The list may be sorted by any column: each row keeps its frame's position in the tag.
  std::vector<int> positions;
  for (int row : rows) positions.push_back(lvAllFrames->Model()->Item(row).Value);
  // The rows go at once. A write that fails leaves the file with every frame, so they
  // come back to their places (the other fields keep what the user typed); after a
  // write the refresh shows the file as it is now.
  std::vector<TListItemExt> removed;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    removed.push_back(lvAllFrames->Model()->Item(*row));
    lvAllFrames->Model()->RemoveItem(*row);
  }
  Work_.ApplyWriterSettings(Settings_);
  bool written = false;
  WriteSingleRowFile(fileRow, aDeleteFrames, [&](const QString& path) {
    Work_.DeleteFrames(path, positions);
    written = true;
  });
  if (!written) {
    auto item = removed.rbegin();
    for (const int row : rows) lvAllFrames->Model()->InsertItem(row, std::move(*item++));
  }
  UpdatePanels();
}

int TMainForm::OnlySelectedRow() const {
  // Every refresh of a batch asks this, so the selection is not counted out in full:
  // two distinct rows settle it.
  int row = -1;
  for (const QItemSelectionRange& range : lvFileList->selectionModel()->selection()) {
    if (range.top() != range.bottom()) return -1;
    if (row >= 0 && row != range.top()) return -1;
    row = range.top();
  }
  return row;
}

void TMainForm::GetTrackLength() {
  const int row = lvFileList->FirstSelected();
  if (row < 0) return;
  // Milliseconds; the tag is written only when the user saves.
  if (const std::optional<int64_t> ms = Work_.TrackLengthMs(FileData(row)->Path))
    Editor_->edTrackLength->setText(QString::number(*ms));
}

}  // namespace app
