// The main window's way back through the history of changes: the History window, which
// lists the changes and chooses what to undo, and Undo Last Change (Ctrl+Z), which asks
// and undoes the newest change not undone yet. The undo itself is the core's (UndoRun),
// walked by the batch runner with the progress window; the window reads the rows of the
// files put back again and tells the failures as every batch does.

#include <exception>

#include <QAction>
#include <QDate>
#include <QPushButton>

#include "batchfailures.h"
#include "batchrunner.h"
#include "filelistmodel.h"
#include "historyfields.h"
#include "historyform.h"
#include "historystore.h"
#include "historyundo.h"
#include "langcatalogue.h"
#include "listviewext.h"
#include "mainform.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "progressforms.h"

namespace app {

namespace {

// When a change was made, as a question names it: the time alone for today's, the date
// too for an older one, in the interface language's conventions.
QString WhenText(const QDateTime& time) {
  const QDateTime local = time.toLocalTime();
  const QLocale locale = LanguageLocale();
  return local.date() == QDate::currentDate() ? locale.toString(local.time(), QLocale::ShortFormat)
                                              : locale.toString(local, QLocale::ShortFormat);
}

}  // namespace

void TMainForm::ConnectHistoryWindowActions() {
  connect(Act(aHistory), &QAction::triggered, this, [this] { ShowHistoryWindow(); });
  connect(Act(aUndoLastRun), &QAction::triggered, this, [this] { UndoLastRun(); });
}

void TMainForm::ShowHistoryWindow() {
  THistoryStore* store = WriteHistory();
  if (!store) {
    InformationBox(this, LangResource_.Message(kMessageHistoryOff));
    return;
  }
  std::optional<THistoryUndoChoice> choice;
  const bool shown = CatchToErrorBox(this, [&] {
    THistoryFormSource source;
    source.Runs = store->Runs();
    // The fields as the list reads them, from the files as they are when a run is chosen.
    source.Files = [store, readTag = Settings_.ReadTag](int64_t runId) {
      return HistoryRunFields(*store, tags::SystemFileSystem(), runId, readTag);
    };
    THistoryForm dialog(this, std::move(source), LangResource_.LoadLanguageFile());
    RunDialog(dialog);
    choice = dialog.Result();
  });
  // Close, or the dialog closed otherwise, undoes nothing.
  if (!shown || !choice) return;
  UndoHistoryChoice(*store, choice->RunId, choice->FileIds);
}

void TMainForm::UndoLastRun() {
  THistoryStore* store = WriteHistory();
  if (!store) {
    InformationBox(this, LangResource_.Message(kMessageHistoryOff));
    return;
  }
  std::optional<THistoryRun> run;
  if (!CatchToErrorBox(this, [&] {
        if (const int64_t runId = store->LastUndoableRun(); runId != 0) run = store->Run(runId);
      }))
    return;
  if (!run) {
    InformationBox(this, LangResource_.Message(kMessageNothingToUndo));
    return;
  }
  // The user learns what goes back before it does: which change, when, how many files.
  // Enter keeps the files as they are.
  const int left = run->Files - run->UndoneFiles;
  const QString question = FormatMessage(
      PluralForm(LangResource_.Message(kMessageUndoLastRunAsk), left, PluralRuleFor(LangResource_.Language())),
      {run->Action, WhenText(run->Time), LanguageLocale().toString(left)});
  if (!ConfirmLossBox(this, question)) return;
  UndoHistoryChoice(*store, run->Id, {});
}

void TMainForm::UndoHistoryChoice(THistoryStore& store, int64_t runId, const std::vector<int64_t>& fileIds) {
  const TLanguageFile language = LangResource_.LoadLanguageFile();
  TBatchResult result;
  QString failure;
  {
    TProgressForm form(this, "THistoryUndoForm", "", "lbHistoryUndo", "pbHistoryUndo",
                       LangResource_.Message(kMessageUndoingProgress), language);
    form.setWindowTitle(LangResource_.Message(kMessageUndoingCaption));
    form.btCancel->setText(language.Value(LangSectionName(lsButtons), 80005, QStringLiteral("Cancel")));
    RunWithProgress(form, [&](TBatchRunner& runner) {
      // A history that cannot be written stops the undo before any file is touched; it
      // is told once the progress window is gone.
      try {
        result = UndoRun(store, tags::SystemFileSystem(), {runId, fileIds, QStringLiteral("Undo"), false}, runner);
      } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
      }
    });
  }
  // The rows of the files put back show what they hold again, the totals their sizes.
  int putBack = 0;
  for (const TBatchFileResult& file : result.Files) {
    if (!file.Ok) continue;
    ++putBack;
    for (int row = 0; row < lvFileList->Model()->Count(); ++row) {
      const TFileData* data = FileData(row);
      if (!data || data->Path != file.Path) continue;
      const int64_t before = data->Size;
      ID3RefreshInformation(file.Path, row);
      const int64_t grown = FileData(row)->Size - before;
      Totals_.TotalSize += grown;
      if (lvFileList->IsSelected(row)) Totals_.SelectedSize += grown;
    }
  }
  UpdatePanels();
  if (putBack > 0)
    ShowResultLine(FormatMessage(
        PluralForm(LangResource_.Message(kMessageHistoryPutBack), putBack, PluralRuleFor(LangResource_.Language())),
        {QString::number(putBack)}));
  if (!failure.isEmpty()) ErrorBox(this, failure);
  ShowBatchFailures(this, result);
}

}  // namespace app
