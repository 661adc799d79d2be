#include "batchrunner.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <span>
#include <utility>

#include <QFile>
#include <QLocale>
#include <QSet>

#include "filerewrite.h"
#include "tagerror.h"

#include "langcatalogue.h"
#include "langresource.h"
#include "messageformat.h"

namespace app {

bool WaitsInBatch(const tags::TRewriteBatch* batch, const QString& path) {
  if (!batch || batch->Waiting() == 0) return false;
  try {
    return batch->HoldsFileAt(tags::SystemFileSystem(), QFile::encodeName(path).toStdString());
  } catch (const tags::ETagError&) {
    return false;  // gone, or not on the disk: nothing of it waits
  }
}

EBatchStepFailed::EBatchStepFailed(const QString& message)
    : std::runtime_error(message.toLocal8Bit().toStdString()), Message_(message) {}

QString FileFailureMessage(const QString& operation, const QString& path, const QString& reason) {
  const std::span<const char* const> names = FileOperationNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (operation == QLatin1String(names[i]))
      return LanguageFormat(kMessageFileOperationFailed + int(i), {path, reason});
  return QStringLiteral("Cannot %1 \"%2\": %3").arg(operation, path, reason);
}

QString FailureMessage(const std::exception& e) {
  if (const auto* step = dynamic_cast<const EBatchStepFailed*>(&e)) return step->Message();
  // The engine's messages hold paths as the file system gave them.
  const QString what = QString::fromLocal8Bit(e.what());
  if (const auto* file = dynamic_cast<const tags::EFileError*>(&e)) {
    // "Cannot <operation> "<path>": <reason>", the reason the system's own text.
    const QString path = QString::fromLocal8Bit(file->Path());
    const QString middle = QStringLiteral(" \"") + path + QStringLiteral("\": ");
    const qsizetype at = what.indexOf(middle);
    if (what.startsWith(QLatin1String("Cannot ")) && at > 7)
      return FileFailureMessage(what.mid(7, at - 7), path, what.mid(at + middle.size()));
  }
  return what;
}

QString CurrentFailureMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return FailureMessage(e);
  } catch (...) {
    return LanguageText(kMessageUnknownError);
  }
}

QString TBatchFileResult::Line() const {
  if (Ok || Message.contains(Path)) return Message;
  return Path + QStringLiteral(": ") + Message;
}

std::vector<const TBatchFileResult*> TBatchResult::Failures() const {
  std::vector<const TBatchFileResult*> failures;
  for (const TBatchFileResult& file : Files)
    if (!file.Ok) failures.push_back(&file);
  return failures;
}

QStringList TBatchResult::FailureLines() const {
  QStringList lines;
  for (const TBatchFileResult* file : Failures()) lines << file->Line();
  return lines;
}

QStringList TBatchResult::LeftOutPaths() const {
  QStringList paths;
  for (const TBatchFileResult& file : Files)
    if (file.Skipped) paths << file.Path;
  return paths;
}

QString TBatchResult::CountLine() const {
  const int total = int(Files.size()) + Skipped;
  const QLocale locale = LanguageLocale();
  return LanguagePlural(kMessageFilesNotWritten, total, {locale.toString(Failed), locale.toString(total)}) + u' ' +
         LanguagePlural(kMessageFilesWritten, Done, {locale.toString(Done)});
}

bool TBatchRunner::EventsDue(QElapsedTimer& sinceEvents) const {
  if (!sinceEvents.isValid()) {
    sinceEvents.start();
    return EventIntervalMs_ <= 0;
  }
  if (sinceEvents.elapsed() < EventIntervalMs_) return false;
  sinceEvents.restart();
  return true;
}

void TBatchRunner::AfterCommit(std::function<void()> action) {
  if (Actions_) Actions_->push_back(std::move(action));
  else action();
}

void TBatchRunner::PrepareRecords(const std::vector<TBatchItem>& items, size_t index) {
  if (!Recorder_) return;
  if (index >= PreparedEnd_) {
    // The group: from here, at most a chunk's files, ending before a file listed again.
    QSet<QString> paths;
    size_t end = index;
    while (end < items.size() && end - index < kChunkFiles && !paths.contains(items[end].Path))
      paths.insert(items[end++].Path);
    const std::vector<TBatchItem> group(items.begin() + ptrdiff_t(index), items.begin() + ptrdiff_t(end));
    Refusals_.resize(items.size());
    try {
      std::vector<QString> answers = Recorder_->Prepare(group);
      answers.resize(group.size());
      for (size_t k = 0; k < group.size(); ++k) Refusals_[index + k] = std::move(answers[k]);
    } catch (...) {
      const QString message = CurrentFailureMessage();
      for (size_t k = index; k < end; ++k) Refusals_[k] = message;
    }
    PreparedEnd_ = end;
  }
}

TBatchResult TBatchRunner::Run(const std::vector<TBatchItem>& items, const TStep& plainStep) {
  Refusals_.clear();
  PreparedEnd_ = 0;
  // A file the recorder could not keep is not written: it fails with the reason.
  size_t at = 0;
  const TStep recordedStep = [&](const TBatchItem& item) {
    if (at < Refusals_.size() && !Refusals_[at].isEmpty()) throw EBatchStepFailed(Refusals_[at]);
    plainStep(item);
  };
  const TStep& step = Recorder_ ? recordedStep : plainStep;
  if (Deferred_) return RunDeferred(items, step, at);
  TBatchResult result;
  result.Files.reserve(items.size());
  const int total = int(items.size());
  QElapsedTimer sinceEvents;
  for (int i = 0; i < total; ++i) {
    const TBatchItem& item = items[size_t(i)];
    if (Progress_ && EventsDue(sinceEvents)) {
      Progress_->SetProgress(i, total);
      Progress_->RunEvents();
    }
    at = size_t(i);
    PrepareRecords(items, at);
    TBatchFileResult file{item.Path, item.Id, true, false, {}};
    try {
      step(item);
      ++result.Done;
    } catch (const EBatchStopped&) {
      result.Cancelled = true;
      result.Skipped = total - i;
      break;
    } catch (const EBatchStepSkipped&) {
      file.Skipped = true;
      ++result.LeftOut;
    } catch (...) {
      // Caught here, at the file's own boundary: the file's step is over, the others
      // are not, and nothing is left to reach the event loop.
      file.Ok = false;
      file.Message = CurrentFailureMessage();
      ++result.Failed;
    }
    result.Files.push_back(std::move(file));
    if (Recorder_) Recorder_->Settled(result.Files.back());
    if (OnSettled_) OnSettled_(result.Files.back());
    const bool last = i + 1 == total;
    if (!result.Files.back().Ok && StopAtFirstFailure_) {
      result.Skipped = total - i - 1;
      break;
    }
    if (Progress_ && Progress_->Cancelled()) {
      result.Cancelled = !last;
      result.Skipped = total - i - 1;
      break;
    }
  }
  return result;
}

std::vector<tags::TRewriteOutcome> TBatchRunner::CommitChunk(tags::TRewriteBatch& batch) const {
  if (!Progress_ || batch.Waiting() == 0) return batch.Commit();
  // A chunk's flush can take seconds on a slow disk: it runs on a thread of its own
  // while the events run here, so the progress window repaints and takes a Cancel (which
  // ends the run once the chunk is in place). Nothing else touches the batch meanwhile.
  std::vector<tags::TRewriteOutcome> outcomes;
  std::exception_ptr failure;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread worker([&] {
    try {
      outcomes = batch.Commit();
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    finished.notify_one();
  });
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      const int interval = EventIntervalMs_ > 0 ? EventIntervalMs_ : 25;
      if (finished.wait_for(lock, std::chrono::milliseconds(interval), [&] { return done; })) break;
    }
    Progress_->RunEvents();
  }
  worker.join();
  if (failure) std::rethrow_exception(failure);
  return outcomes;
}

TBatchResult TBatchRunner::RunDeferred(const std::vector<TBatchItem>& items, const TStep& step, size_t& at) {
  TBatchResult result;
  result.Files.reserve(items.size());
  const int total = int(items.size());
  QElapsedTimer sinceEvents;
  tags::TRewriteBatch batch;
  // The files whose step left copies waiting: their results are settled by the commit.
  struct TWaitingFile {
    size_t Result;
    size_t FirstCopy, EndCopy;  // their copies among the batch's, in commit order
    std::vector<std::function<void()>> Actions;
  };
  std::vector<TWaitingFile> waiting;
  // The results told to OnSettled_ so far: a prefix of result.Files, as a file's result
  // is final only once every earlier file's is.
  size_t told = 0;
  const auto tellSettled = [&] {
    const size_t end = waiting.empty() ? result.Files.size() : waiting.front().Result;
    for (; told < end; ++told) {
      if (Recorder_) Recorder_->Settled(result.Files[told]);
      if (OnSettled_) OnSettled_(result.Files[told]);
    }
  };
  const auto runActions = [&](TBatchFileResult& file, std::vector<std::function<void()>>& actions) {
    for (auto& action : actions) {
      try {
        action();
      } catch (...) {
        if (file.Ok) {
          file.Ok = false;
          file.Message = CurrentFailureMessage();
        }
      }
    }
  };
  const auto settle = [&](TBatchFileResult& file, bool wasOk) {
    if (file.Ok) ++result.Done;
    else if (wasOk) ++result.Failed;
  };
  const auto commit = [&] {
    const std::vector<tags::TRewriteOutcome> outcomes = CommitChunk(batch);
    for (TWaitingFile& entry : waiting) {
      TBatchFileResult& file = result.Files[entry.Result];
      const bool wasOk = file.Ok;
      for (size_t k = entry.FirstCopy; k < entry.EndCopy && k < outcomes.size(); ++k)
        if (!outcomes[k].Done && file.Ok) {
          file.Ok = false;
          file.Message = QString::fromLocal8Bit(outcomes[k].Error.c_str());
        }
      runActions(file, entry.Actions);
      settle(file, wasOk);
    }
    waiting.clear();
    tellSettled();
  };
  const auto stoppedByFailure = [&] { return StopAtFirstFailure_ && result.Failed > 0; };

  for (int i = 0; i < total; ++i) {
    const TBatchItem& item = items[size_t(i)];
    if (Progress_ && EventsDue(sinceEvents)) {
      Progress_->SetProgress(i, total);
      Progress_->RunEvents();
    }
    // A file listed again while its copy still waits is written on its new content,
    // not refused: its chunk goes first.
    if (WaitsInBatch(&batch, item.Path)) commit();
    at = size_t(i);
    if (Recorder_ && at >= PreparedEnd_) {
      // A group's files are looked at as they are on the disk: what earlier files left
      // waiting goes in place first, so a file listed again is seen as last written.
      if (batch.Waiting() > 0) commit();
      PrepareRecords(items, at);
    }
    TBatchFileResult file{item.Path, item.Id, true, false, {}};
    std::vector<std::function<void()>> actions;
    const size_t before = batch.Waiting();
    bool stopped = false;
    try {
      tags::TRewriteBatchScope scope(batch);
      Actions_ = &actions;
      step(item);
    } catch (const EBatchStopped&) {
      stopped = true;
    } catch (const EBatchStepSkipped&) {
      file.Skipped = true;
    } catch (...) {
      file.Ok = false;
      file.Message = CurrentFailureMessage();
    }
    Actions_ = nullptr;
    if (stopped) {
      // Thrown before the step wrote anything: what waits is the earlier files'.
      result.Cancelled = true;
      result.Skipped = total - i;
      break;
    }
    result.Files.push_back(std::move(file));
    const bool skippedHere = result.Files.back().Skipped;
    const bool failedHere = !result.Files.back().Ok;
    if (failedHere) ++result.Failed;
    if (skippedHere) {
      // Left out before anything was written: nothing waits for it, nothing follows it.
      ++result.LeftOut;
    } else if (batch.Waiting() > before) {
      // A step that failed after its copy was taken still has that copy put in place:
      // the file is then as its step left it, as without a batch.
      waiting.push_back({result.Files.size() - 1, before, batch.Waiting(), std::move(actions)});
    } else {
      TBatchFileResult& done = result.Files.back();
      const bool wasOk = done.Ok;
      runActions(done, actions);
      if (!failedHere) settle(done, wasOk);
    }
    tellSettled();
    const bool last = i + 1 == total;
    if (batch.Waiting() >= kChunkFiles || batch.WaitingBytes() >= kChunkBytes) commit();
    if (failedHere && StopAtFirstFailure_) {
      commit();
      result.Skipped = total - i - 1;
      break;
    }
    if (Progress_ && Progress_->Cancelled()) {
      commit();
      result.Cancelled = !last;
      result.Skipped = total - i - 1;
      break;
    }
    if (stoppedByFailure()) {
      result.Skipped = total - i - 1;
      break;
    }
  }
  commit();
  return result;
}

}  // namespace app
