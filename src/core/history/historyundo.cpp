#include "historyundo.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>

#include "fileends.h"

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

  // The undo's own run, begun with its first file so that an undo that finds nothing to
  // do leaves no empty run behind.
  int64_t undoRun = 0;
  return runner.Run(items, [&](const TBatchItem& item) {
    const THistoryFile& file = files[size_t(item.Id)];
    const auto refuse = [&file](const QString& why) {
      throw EBatchStepFailed(QStringLiteral("\"%1\": %2").arg(file.Path, why));
    };
    if (!fs.Status(QFile::encodeName(file.Path).toStdString()).Exists) refuse(QStringLiteral("The file is gone."));
    // One look at the file: what it holds decides the refusal and is what the undo's own
    // record keeps.
    std::vector<THistoryFile> record{TakeEndsBefore(fs, file.Path)};
    if (const QString refusal = UndoRefusal(file, record.front()); !refusal.isEmpty()) refuse(refusal);
    if (request.DryRun) return;
    // What the undo leaves is known before it writes: the ends the run found.
    record.front().After = EndsOf(file);
    if (undoRun == 0)
      undoRun = store.BeginRun(QStringLiteral("Undo"), request.Command,
                               QStringLiteral("{\"run\":%1}").arg(request.RunId), request.RunId);
    // On the disk before the file is written.
    store.Record(undoRun, record);
    RestoreEnds(fs, file);
    store.MarkUndone({file.Id}, undoRun);
    // The file is back; a date that cannot be given back fails the file's line but not
    // the undo, which the history already holds.
    RestoreTimeBefore(file);
  });
}

}  // namespace app
