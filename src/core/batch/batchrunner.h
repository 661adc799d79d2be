#pragma once
// One walk over a list of files for every batch of the windows (save, paste, remove,
// synchronise, frame deletion, copy, move, delete): a step per file, progress and
// Cancel between files, and every failure of a step caught at the file's own boundary,
// so that one bad file neither ends the walk on its way out of a slot nor hides what
// happened to the others. QtCore only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace tags {
class TRewriteBatch;
struct TRewriteOutcome;
}  // namespace tags

namespace app {

// One file of a batch: its path and whatever the caller finds it by again (a row).
struct TBatchItem {
  QString Path;
  int Id = -1;
};

// What a run reports to the window that shows it.
class TBatchProgress {
 public:
  virtual ~TBatchProgress() = default;
  // `done` of `total` files are through; told just before the events run.
  virtual void SetProgress(int done, int total) = 0;
  // Lets pending events run: a press on Cancel arrives this way.
  virtual void RunEvents() = 0;
  // Asked after every file: true ends the run there.
  virtual bool Cancelled() const = 0;
};

// What a step throws to fail its file with a message of its own (a refusal that the
// step found without an exception of the system, such as a name already taken).
class EBatchStepFailed : public std::runtime_error {
 public:
  explicit EBatchStepFailed(const QString& message);
  const QString& Message() const { return Message_; }

 private:
  QString Message_;
};

// What a step throws, before it wrote anything, to leave its file out at the user's
// word: the file is reported as skipped, neither written nor failed, and the run goes on.
class EBatchStepSkipped : public std::runtime_error {
 public:
  EBatchStepSkipped() : std::runtime_error("skipped") {}
};

// What a step throws, before it wrote anything, to end the run at the user's word: the
// file and the ones after it count as never reached (the run as cancelled); the files
// written before stay written.
class EBatchStopped : public std::runtime_error {
 public:
  EBatchStopped() : std::runtime_error("stopped") {}
};

// The message of the exception being handled (call it only inside a catch block): the
// text of an EBatchStepFailed, the engine's failed system call in the published
// language (a translated lead, the system's own reason), what() of any other
// std::exception, "Unknown error." for anything else.
QString CurrentFailureMessage();
// The message of one exception, as CurrentFailureMessage gives it.
QString FailureMessage(const std::exception& e);
// The lead of a failed system call in the published language: "Cannot open \"<path>\":
// <reason>", `operation` as FileOperationNames() names it; an operation not named there
// keeps the English lead.
QString FileFailureMessage(const QString& operation, const QString& path, const QString& reason);

struct TBatchFileResult {
  QString Path;
  int Id = -1;
  bool Ok = true;
  // Left out at the user's word (EBatchStepSkipped): Ok, but not written.
  bool Skipped = false;
  QString Message;  // why it failed; empty when it did not
  // The message, preceded by the path when the message does not name the file itself,
  // so that a list of failures tells which file each one is.
  QString Line() const;
};

struct TBatchResult {
  std::vector<TBatchFileResult> Files;  // one per file the run reached, in list order
  int Done = 0;                         // files whose step went through
  int Failed = 0;                       // files whose step threw
  int LeftOut = 0;                      // files whose step skipped them (EBatchStepSkipped)
  int Skipped = 0;                      // files never reached: the run ended before them
  bool Cancelled = false;               // Cancel ended the run with files left
  bool Ok() const { return Failed == 0 && !Cancelled; }
  std::vector<const TBatchFileResult*> Failures() const;
  // One line per failed file (TBatchFileResult::Line), in list order.
  QStringList FailureLines() const;
  // The paths of the files left out (EBatchStepSkipped), in list order.
  QStringList LeftOutPaths() const;
  // How the run went, in one sentence above the list of failures, in the published
  // language: "3 of 91 files could not be written; 88 files were written." Files never
  // reached count in the total but among neither.
  QString CountLine() const;
};

// Whether the new content of the file at `path` on the disk (links followed) waits in
// `batch` for its commit; false for no batch, and for a file that is gone.
bool WaitsInBatch(const tags::TRewriteBatch* batch, const QString& path);

// What a run keeps of the files it writes, so that it can be undone later (the history
// of writes): told of the files ahead of their steps, a group at a time, and of each
// file once its result is final.
class TBatchRecorder {
 public:
  virtual ~TBatchRecorder() = default;
  // Before the step of any of `items` runs. One text per item: empty where the file's
  // record is kept, else why it could not be (that file fails unwritten). Throws when
  // nothing could be kept: each of them fails unwritten with the message.
  virtual std::vector<QString> Prepare(const std::vector<TBatchItem>& items) = 0;
  // The file's result is final: its writes are in place, or it failed.
  virtual void Settled(const TBatchFileResult& file) = 0;
};

class TBatchRunner {
 public:
  using TStep = std::function<void(const TBatchItem&)>;

  // Where progress goes and Cancel comes from; none: the run cannot be cancelled.
  void SetProgress(TBatchProgress* progress) { Progress_ = progress; }
  TBatchProgress* Progress() const { return Progress_; }
  // How often the events run, in milliseconds: at most once in each interval, so a
  // batch of thousands of files is not slowed by repainting after each one; 0 (or less)
  // before every file. A run that ends within the interval never stops for them.
  void SetEventInterval(int ms) { EventIntervalMs_ = ms; }
  int EventInterval() const { return EventIntervalMs_; }
  // Ends the run after the first failed file instead of going on with the rest.
  void SetStopAtFirstFailure(bool stop) { StopAtFirstFailure_ = stop; }
  bool StopAtFirstFailure() const { return StopAtFirstFailure_; }

  // With true, the steps' growing saves (files the engine rewrites through a copy) are
  // made durable together, in chunks (tags::TRewriteBatch): one flush of the volume and
  // one of each folder per chunk instead of two per file. A chunk is committed when it
  // holds kChunkFiles files or kChunkBytes bytes, before Cancel or a stop takes effect,
  // and at the end. A file whose step left a copy waiting counts as written only once
  // its chunk put the copy in place; a chunk that fails for it fails the file (its
  // original untouched). Only for steps that write each file once: a second write of a
  // waiting file in the same step is refused. A file on the disk listed again while its
  // copy waits has the chunk committed before its step.
  void SetDeferredDurability(bool deferred) { Deferred_ = deferred; }
  bool DeferredDurability() const { return Deferred_; }
  // Fewer commits of small files cost less (1,000 growing saves of 256 KB files took
  // about 1.5x a plain copy in chunks of 32 files, 1.35x in chunks of 128); the bytes
  // bound what a slow disk has to take in one commit, before a Cancel.
  static constexpr size_t kChunkFiles = 128;
  static constexpr uint64_t kChunkBytes = 64ull << 20;
  // Called inside a step: `action` (reading the file back into its row, say) runs when
  // the file's writes are in place: at once when none of them waits, else after the
  // chunk's commit, whether it succeeded or not, so that it sees the file as it is. An
  // action that throws fails its file.
  void AfterCommit(std::function<void()> action);
  // Told of each file once its result is final, in list order: at once when nothing of
  // an earlier file still waits for its chunk, else right after that chunk's commit. For
  // a caller that streams results (the command line prints a file's line only when the
  // file is in place, and keeps the lines in the order of the files). Not told of files
  // never reached.
  void SetOnSettled(std::function<void(const TBatchFileResult&)> settled) { OnSettled_ = std::move(settled); }

  // What the run keeps of the files before they are written; none: nothing is kept.
  // The files are told to it in groups of at most kChunkFiles, a group ending before a
  // file it already holds, so that a file written twice is looked at again after its
  // first write is in place.
  void SetRecorder(TBatchRecorder* recorder) { Recorder_ = recorder; }
  TBatchRecorder* Recorder() const { return Recorder_; }

  // Runs `step` on every item in order. The step of one file is the unit: Cancel is
  // looked at after each, and a failure ends only that file's step. A step may leave its
  // file out (EBatchStepSkipped) or end the run (EBatchStopped).
  TBatchResult Run(const std::vector<TBatchItem>& items, const TStep& step);

 private:
  bool EventsDue(QElapsedTimer& sinceEvents) const;
  TBatchResult RunDeferred(const std::vector<TBatchItem>& items, const TStep& step, size_t& at);
  // Commits the chunk, running the events meanwhile when there is a progress to show.
  std::vector<tags::TRewriteOutcome> CommitChunk(tags::TRewriteBatch& batch) const;
  // Asks the recorder about the group of files that starts at `index` when that group is
  // not prepared yet; its answers go to Refusals_.
  void PrepareRecords(const std::vector<TBatchItem>& items, size_t index);

  TBatchProgress* Progress_ = nullptr;
  int EventIntervalMs_ = 25;
  bool StopAtFirstFailure_ = false;
  bool Deferred_ = false;
  // The actions AfterCommit collected in the step at hand; null outside a run.
  std::vector<std::function<void()>>* Actions_ = nullptr;
  std::function<void(const TBatchFileResult&)> OnSettled_;
  TBatchRecorder* Recorder_ = nullptr;
  // The recorder's answers for the items of the run at hand, up to PreparedEnd_.
  std::vector<QString> Refusals_;
  size_t PreparedEnd_ = 0;
};

}  // namespace app
