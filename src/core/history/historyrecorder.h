#pragma once
// Keeps each file a run writes in the history of writes before it is written: the
// files of a group (at most a chunk of the batch) are looked at and stored in one
// transaction that is on the disk before any of them is touched, and once a file's
// write is in place, what its ends look like after it. A file its run left as it was
// (failed, left out, nothing to change) leaves no record, and a run that wrote nothing
// leaves no run.

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "fileio.h"
#include "historystore.h"

namespace app {

// What the history says of a run: what the user did, how, and the settings that
// mattered (THistoryRun).
struct THistoryRunInfo {
  QString Action;
  QString Command;
  QString Settings;
  // The run an undo undoes; 0 for an ordinary run.
  int64_t UndoOf = 0;
};

class THistoryRecorder : public TBatchRecorder {
 public:
  // `limitBytes` bounds the history once the run is over (THistoryStore::Trim); 0 keeps
  // everything. The store is opened at the first group.
  THistoryRecorder(THistoryStore& store, tags::TFileSystem& fs, THistoryRunInfo run, int64_t limitBytes = 0);
  ~THistoryRecorder() override;
  THistoryRecorder(const THistoryRecorder&) = delete;
  THistoryRecorder& operator=(const THistoryRecorder&) = delete;

  std::vector<QString> Prepare(const std::vector<TBatchItem>& items) override;
  void Settled(const TBatchFileResult& file) override;

  // Stores what is still waiting, drops the run when it kept no file and trims the
  // history to its limit. Once the run is over; the destructor does it when no one did.
  // Never throws: the files are written and their records stored by then, and what
  // fails here only leaves more in the history (the error is kept, see Error).
  void Finish() noexcept;

  // What the file at hand (the next whose result is not final) looked like when its
  // group was stored, for a step that decides by it; none when it has no record.
  std::optional<TEndsAfter> EndsAtHand(const QString& path) const;

  // The run in the history; 0 before the first group.
  int64_t RunId() const { return RunId_; }
  // Why the last step that could not throw failed; empty when none did.
  const QString& Error() const { return Error_; }

 private:
  struct TPending {
    QString Path;
    int64_t FileId = 0;  // 0: the file has no record (refused)
    TEndsAfter Before;
  };
  void StoreSettled();

  THistoryStore& Store_;
  tags::TFileSystem& Fs_;
  THistoryRunInfo Info_;
  int64_t LimitBytes_ = 0;
  int64_t RunId_ = 0;
  bool Finished_ = false;
  QString Error_;
  // The files told to Prepare whose results are not final yet, in the run's order.
  std::deque<TPending> Pending_;
  // Final results still to be stored: the ends after, or none for a record to drop.
  std::vector<std::pair<int64_t, std::optional<TEndsAfter>>> Settled_;
};

}  // namespace app
