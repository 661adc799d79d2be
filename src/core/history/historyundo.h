#pragma once
// Undoing a run of the history: the ends each file had before the run put back, newest
// file first, through the batch runner (progress, Cancel after the file at hand, one
// result per file). A file that is not as the run left it (changed since, by this
// program or another, or gone) is not touched: its result names it and says why, and
// the rest of the run is undone. The undo is itself a run of the history, recorded as
// any other, so that it can be undone in turn.

#include <cstdint>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "fileio.h"
#include "historystore.h"

namespace app {

struct THistoryUndoRequest {
  int64_t RunId = 0;
  // The files of the run to undo, by their ids; empty: every file not undone yet.
  std::vector<int64_t> FileIds;
  // How the undo was asked for, kept with its own run ("Undo", "sonivex-cli undo ...").
  QString Command;
  // Only tell, for each file, whether it would be undone.
  bool DryRun = false;
};

// Throws std::runtime_error when the run is unknown or the history cannot be written.
TBatchResult UndoRun(THistoryStore& store, tags::TFileSystem& fs, const THistoryUndoRequest& request,
                     TBatchRunner& runner);

}  // namespace app
