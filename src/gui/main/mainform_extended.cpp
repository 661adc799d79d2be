// The main window's extended tag editor: the window shows what the core reads of the
// selected files (a value where every file holds it), and its Save hands the values and
// ticked boxes to the window's batch, which writes them into every selected file, one
// save step per file.

#include <QAction>
#include <QComboBox>
#include <QMap>
#include <QScopeGuard>

#include "application.h"
#include "batchrunner.h"
#include "editorpanelframe.h"
#include "extendedtageditorform.h"
#include "extendedtags.h"
#include "langcatalogue.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "modaldialog.h"
#include "progressforms.h"
#include "readtagform.h"

namespace app {

void TMainForm::EditExtendedTags() {
  if (!AnySelected()) return;
  const std::vector<int> rows = lvFileList->SelectedRows();
  // The files are read and written anew: an edit of the panel not saved yet goes first.
  if (!ResolveUnsavedEdits()) return;
  TExtendedEditorSetup setup;
  Work_.ApplyWriterSettings(Settings_);
  // Every selected file is read, not only the first: a field shows a value, and starts
  // ticked, only where every file holds it, so nothing of one file is written into the
  // others unasked. A file that cannot be read keeps the window closed, as its values
  // are not known; so does Cancel.
  std::vector<TBatchItem> items;
  for (const int row : rows)
    if (const TFileData* data = FileData(row)) items.push_back({data->Path, row});
  if (items.empty()) return;
  if (items.size() == 1) {
    if (!CatchToErrorBox(this, [&] {
          setup.Selection.Add(ReadExtendedTags(Work_.Reader(), items.front().Path, Settings_.ReadTag));
        }))
      return;
  } else {
    TBatchResult result;
    TReadTagForm progress(this, LangResource_.LoadLanguageFile(), LangResource_.Message(90019));
    RunWithProgress(progress, [&](TBatchRunner& runner) {
      runner.SetStopAtFirstFailure(true);
      result = runner.Run(items, [&](const TBatchItem& item) {
        setup.Selection.Add(ReadExtendedTags(Work_.Reader(), item.Path, Settings_.ReadTag));
      });
    });
    if (!result.Ok()) {
      if (result.Failed > 0) ErrorBox(this, result.FailureLines().join(u'\n'));
      return;
    }
  }
  setup.Read = setup.Selection.Shown();
  setup.SelectedCount = int(items.size());
  QStringList genres = Work_.GenreList();
  genres << Settings_.UserDefinedGenres;
  setup.Genres = genres;
  for (int i = 0; i < Editor_->edTrack->count(); ++i) setup.Tracks << Editor_->edTrack->itemText(i);
  for (int i = 0; i < Editor_->edTrackTotal->count(); ++i) setup.TrackTotals << Editor_->edTrackTotal->itemText(i);
  setup.DefaultLanguageIndex = Work_.Languages().DefaultIndex();
  setup.CodePage = tags::CodePageOf(Settings_.CodePage.toStdString()).value_or(tags::kDefaultCodePage);
  setup.Language = LangResource_.LoadLanguageFile();
  setup.ConfirmSavingTags = Settings_.ConfirmSavingTags;
  setup.ConfirmPattern = LangResource_.Message(90011);
  setup.EmptyCommentWarning = LangResource_.Message(90025);
  setup.ReplacePattern = LangResource_.Message(90015);
  setup.DifferingText = LangResource_.Message(kMessageValuesDiffer);
  setup.LossPattern = LangResource_.Message(kMessageValuesLost);
  setup.FilesPattern = LangResource_.Message(kMessageFramesInFiles);
  setup.Cover = CoverTexts();
  // Save writes while the window is open: a file that refuses what was typed (a value
  // it cannot take) keeps the window with every value, and the box says why.
  setup.Save = [this](const TExtendedResult& result) {
    // The frames the version saved has no place for, by name, with the files that lost
    // them.
    QMap<QString, int> dropped;
    QStringList approximated;
    TSaveTagForm progress(this, LangResource_.Message(90031), LangResource_.LoadLanguageFile());
    const auto tell = qScopeGuard([&] {
      TellDroppedFrames(dropped);
      TellApproximated(approximated);
    });
    // The text tells the files written: once a file is done it counts, so a Cancel
    // pressed meanwhile leaves "file k of n" with the k files written.
    const int total = lvFileList->SelectedCount();
    int written = 0;
    const TBatchResult outcome = RunBatch(progress, aExtendedTagsEdit, [&](const QString& path) {
      for (const QString& name : Work_.SaveExtendedFile(path, result.Values, result.Checks)) ++dropped[name];
      NoteApproximated(approximated, path);
      progress.SetProgress(++written, total);
    });
    return outcome.Failed == 0;
  };

  TExtendedTagEditorForm form(this, std::move(setup));
  RunDialog(form);
}

}  // namespace app
