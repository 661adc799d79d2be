// The main window's extended tag editor: the window shows what the core reads of the
// first selected file, and its Save hands back the values and ticked boxes that the
// window's batch writes into every selected file, one save step per file.

#include <QAction>
#include <QComboBox>
#include <QMap>
#include <QScopeGuard>

#include "application.h"
#include "editorpanelframe.h"
#include "extendedtageditorform.h"
#include "extendedtags.h"
#include "langcatalogue.h"
#include "listviewext.h"
#include "mainform.h"
#include "modaldialog.h"
#include "progressforms.h"

namespace app {

void TMainForm::EditExtendedTags() {
  const std::vector<int> rows = lvFileList->SelectedRows();
  if (rows.empty()) {
    WarningBox(this, LangResource.Message(90014));
    return;
  }
  // The files are read and written anew: an edit of the panel not saved yet goes first.
  if (!ResolveUnsavedEdits()) return;
  const TFileData* first = FileData(rows.front());
  if (!first) return;
  TExtendedEditorSetup setup;
  Work_.ApplyWriterSettings(Settings);
  if (!CatchToErrorBox(this, [&] { setup.Read = ReadExtendedTags(Work_.Reader(), first->Path, Settings.ReadTag); }))
    return;
  setup.SelectedCount = int(rows.size());
  QStringList genres = Work_.GenreList();
  genres << Settings.UserDefinedGenres;
  setup.Genres = genres;
  for (int i = 0; i < Editor_->edTrack->count(); ++i) setup.Tracks << Editor_->edTrack->itemText(i);
  for (int i = 0; i < Editor_->edTrackTotal->count(); ++i) setup.TrackTotals << Editor_->edTrackTotal->itemText(i);
  setup.DefaultLanguageIndex = Work_.Languages().DefaultIndex();
  setup.CodePage = tags::CodePageOf(Settings.CodePage.toStdString()).value_or(tags::kDefaultCodePage);
  setup.Language = LangResource.LoadLanguageFile();
  setup.ConfirmSavingTags = Settings.ConfirmSavingTags;
  setup.ConfirmPattern = LangResource.Message(90011);
  setup.EmptyCommentWarning = LangResource.Message(90025);
  setup.ReplacePattern = LangResource.Message(90015);
  setup.Cover = CoverTexts();

  TExtendedTagEditorForm form(this, std::move(setup));
  if (ExecDialog)
    ExecDialog(form);
  else
    form.exec();
  if (!form.Result()) return;
  const TExtendedValues values = form.Result()->Values;
  const TExtendedChecks checks = form.Result()->Checks;
  // The frames the version saved has no place for, by name, with the files that lost
  // them.
  QMap<QString, int> dropped;
  TSaveTagForm progress(this, LangResource.Message(90031), LangResource.LoadLanguageFile());
  const auto tell = qScopeGuard([&] { TellDroppedFrames(dropped); });
  // The text tells the files written: once a file is done it counts, so a Cancel
  // pressed meanwhile leaves "file k of n" with the k files written.
  const int total = int(rows.size());
  int written = 0;
  RunBatch(progress, [&](const QString& path) {
    for (const QString& name : Work_.SaveExtendedFile(path, values, checks)) ++dropped[name];
    progress.SetProgress(++written, total);
  });
}

}  // namespace app
