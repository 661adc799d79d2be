#include "historyrecorder.h"

#include <QDir>
#include <QFile>

#include "fileends.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "messageformat.h"

namespace app {

THistoryRecorder::THistoryRecorder(THistoryStore& store, tags::TFileSystem& fs, THistoryRunInfo run,
                                   int64_t limitBytes)
    : Store_(store), Fs_(fs), Info_(std::move(run)), LimitBytes_(limitBytes) {}

THistoryRecorder::~THistoryRecorder() { Finish(); }

std::vector<QString> THistoryRecorder::Prepare(const std::vector<TBatchItem>& items) {
  std::vector<QString> refusals(items.size());
  std::vector<THistoryFile> records;
  std::vector<size_t> recorded;
  records.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    try {
      records.push_back(TakeEndsBefore(Fs_, items[i].Path));
      // Kept by its whole path: an undo may run from another folder than the write.
      records.back().Path = QDir::cleanPath(QDir::current().absoluteFilePath(items[i].Path));
      recorded.push_back(i);
    } catch (const std::exception& e) {
      // A file that is gone, or no regular file, is not written by its step either,
      // which tells the user why in its own words. Any other file that could not be
      // looked at is not written: its write would have no way back.
      const tags::TFileStatus status = Fs_.Status(QFile::encodeName(items[i].Path).toStdString());
      if (status.Exists && status.IsRegular) refusals[i] = FailureMessage(e);
    }
  }
  try {
    if (RunId_ == 0) RunId_ = Store_.BeginRun(Info_.Action, Info_.Command, Info_.Settings, Info_.UndoOf);
    // The results of the group before go in the same breath, then this group's records,
    // on the disk before any of its files is written.
    StoreSettled();
    Store_.Record(RunId_, records);
  } catch (const std::exception& e) {
    throw EBatchStepFailed(FormatMessage(LanguageText(kMessageHistoryUnwritable), {FailureMessage(e)}));
  }
  size_t next = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    TPending pending{items[i].Path, 0, {}};
    if (next < recorded.size() && recorded[next] == i) {
      pending.FileId = records[next].Id;
      pending.Before = EndsOf(records[next]);
      ++next;
    }
    Pending_.push_back(std::move(pending));
  }
  return refusals;
}

void THistoryRecorder::Settled(const TBatchFileResult& file) {
  // Results come in the order the files were prepared; a file the run never reached
  // has none, and is found out at Finish.
  while (!Pending_.empty() && Pending_.front().Path != file.Path) {
    if (Pending_.front().FileId != 0) Settled_.push_back({Pending_.front().FileId, std::nullopt});
    Pending_.pop_front();
  }
  if (Pending_.empty()) return;
  const TPending pending = std::move(Pending_.front());
  Pending_.pop_front();
  if (pending.FileId == 0) return;
  // Whatever the step said, the file is looked at: a step that failed after its write
  // went in place still changed it, and a save that had nothing to change did not.
  std::optional<TEndsAfter> after;
  try {
    after = MeasureEndsAfter(Fs_, pending.Path);
  } catch (const std::exception&) {
    // Gone or unreadable after its write: the record stays without its ends after, and
    // an undo refuses it rather than guess.
    return;
  }
  Settled_.push_back({pending.FileId, *after == pending.Before ? std::nullopt : after});
}

std::optional<TEndsAfter> THistoryRecorder::EndsAtHand(const QString& path) const {
  if (Pending_.empty() || Pending_.front().Path != path || Pending_.front().FileId == 0) return std::nullopt;
  return Pending_.front().Before;
}

void THistoryRecorder::StoreSettled() {
  if (Settled_.empty()) return;
  Store_.Settle(Settled_);
  Settled_.clear();
}

void THistoryRecorder::Finish() noexcept {
  if (Finished_) return;
  Finished_ = true;
  try {
    // Files the run never reached were not written.
    for (const TPending& pending : Pending_)
      if (pending.FileId != 0) Settled_.push_back({pending.FileId, std::nullopt});
    Pending_.clear();
    if (RunId_ == 0) return;
    StoreSettled();
    if (Store_.DropRunIfEmpty(RunId_)) RunId_ = 0;
    else if (LimitBytes_ > 0) Store_.Trim(LimitBytes_);
  } catch (const std::exception& e) {
    Error_ = QString::fromLocal8Bit(e.what());
  } catch (...) {
    Error_ = QStringLiteral("Unknown error.");
  }
}

}  // namespace app
