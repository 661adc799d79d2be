#pragma once
// The journal of renames: every rename run, as one JSON line per renamed file (run id,
// time, old path, new path), in the user's data folder, so that a run can be undone
// after the dialog and the program are gone (`sonivex-cli undo-rename`, the dialog's
// Undo).
//
// The file is JSON Lines, only ever appended to, each line flushed as it is written:
//   {"run":"<id>","time":"2026-03-04T05:06:07.089Z","old":"<path>","new":"<path>"}
// for a renamed file, and for a file renamed back by Undo the same step again with
//   "undone":true
// (a line {"run":"<id>","undone":true} without paths marks every step of the run). A
// step marked undone is no longer offered; a run is undone when all its steps are, so
// a step Undo refused (its old name taken, its file gone) stays to be tried again. A
// line that does not read as either (cut short by a crash, edited by hand) is passed
// over. Run ids are the UTC time to the millisecond and a random number.

#include <vector>

#include <QDateTime>
#include <QString>

#include "batchrunner.h"

namespace app {

struct TJournalStep {
  QString RunId;
  QDateTime Time;
  QString OldPath;
  QString NewPath;
};

class TRenameJournal {
 public:
  // $XDG_DATA_HOME/Sonivex/rename-journal.jsonl (~/.local/share when unset).
  static QString DefaultFileName();
  explicit TRenameJournal(QString fileName = DefaultFileName());
  const QString& FileName() const { return FileName_; }

  // A new run id, unique across runs of this journal.
  QString NewRunId() const;
  // Appends one step (flushed at once: a crash loses no renamed file's way back).
  // Throws std::runtime_error naming the journal when it cannot be written.
  void Append(const TJournalStep& step);
  // Moves `step` of its run into the run `runId` (a file the dialog renamed in an
  // earlier run and that kept its name in this one, so that one Undo takes all back):
  // the earlier run no longer offers it. Throws as Append.
  void Carry(const TJournalStep& step, const QString& runId);

  // The steps of a run in the order they were made; runs already undone have none.
  std::vector<TJournalStep> Steps(const QString& runId) const;
  // The newest run that has not been undone; empty when none.
  QString LastRunId() const;

  // Reverses the run's steps in reverse order (new path back to old path), refusing a
  // step whose old path exists now; every step is one result. With `dryRun` nothing
  // moves and each result says what would happen. A run undone is marked so in the
  // journal and is not offered again.
  TBatchResult Undo(const QString& runId, TBatchRunner& runner, bool dryRun = false);

 private:
  QString FileName_;
};

}  // namespace app
