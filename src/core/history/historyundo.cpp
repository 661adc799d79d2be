#include "historyundo.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <QFile>

#include "fileends.h"
#include "historyrecorder.h"

namespace app {

TBatchResult UndoRun(THistoryStore& store, tags::TFileSystem& fs, const THistoryUndoRequest& request,
                     TBatchRunner& runner) {
  const std::optional<THistoryRun> run = store.Run(request.RunId);
  if (!run) throw std::runtime_error(QStringLiteral("There is no run %1 in the history.").arg(request.RunId).toStdString());
  std::vector<THistoryFile> files = store.Files(request.RunId);
  // The newest first: a file the run wrote twice goes back through its later record
  // before its earlier one.
  std::reverse(files.begin(), files.end());
  std::erase_if(files, [&](const THistoryFile& f) {
    if (f.UndoneBy != 0) return true;
    return !request.FileIds.empty() &&
           std::find(request.FileIds.begin(), request.FileIds.end(), f.Id) == request.FileIds.end();
  });
  std::vector<TBatchItem> items;
  items.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) items.push_back({files[i].Path, int(i)});

  // The undo is a run of its own, recorded as every run is: each group of files stored
  // before any of them is put back, so the undo can be undone. A run that puts nothing
  // back leaves no run behind.
  std::optional<THistoryRecorder> recorder;
  if (!request.DryRun) {
    recorder.emplace(store, fs,
                     THistoryRunInfo{QStringLiteral("Undo"), request.Command,
                                     QStringLiteral("{\"run\":%1}").arg(request.RunId), request.RunId});
    runner.SetRecorder(&*recorder);
  }
  std::vector<int64_t> undone;
  TBatchResult result = runner.Run(items, [&](const TBatchItem& item) {
    const THistoryFile& file = files[size_t(item.Id)];
    const auto refuse = [&file](const QString& why) {
      throw EBatchStepFailed(QStringLiteral("\"%1\": %2").arg(file.Path, why));
    };
    if (!fs.Status(QFile::encodeName(file.Path).toStdString()).Exists) refuse(QStringLiteral("The file is gone."));
    // What the file holds now decides the refusal: the look the undo's own record took
    // of it, or one of its own in a dry run.
    std::optional<TEndsAfter> now = recorder ? recorder->EndsAtHand(file.Path) : std::nullopt;
    if (!now) now = EndsOf(TakeEndsBefore(fs, file.Path));
    if (const QString refusal = UndoRefusal(file, *now); !refusal.isEmpty()) refuse(refusal);
    if (request.DryRun) return;
    RestoreEnds(fs, file);
    undone.push_back(file.Id);
    // The file is back; a date that cannot be given back fails the file's line but not
    // the undo, which the history already holds.
    RestoreTimeBefore(file);
  });
  runner.SetRecorder(nullptr);
  if (recorder) {
    recorder->Finish();
    // The run's records say which files went back, in one transaction.
    if (!undone.empty() && recorder->RunId() != 0) store.MarkUndone(undone, recorder->RunId());
  }
  return result;
}

}  // namespace app
