#pragma once
// The one way the engine replaces a file's content: a new file beside the original,
// flushed, given the original's permissions, renamed over it in one step. The original
// stays byte for byte as it was whenever anything fails on the way.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fileio.h"

namespace tags {

// Gives the file owner write permission when it lacks it, as writing needs; returns its
// status afterwards (Exists false for a missing file). A refusal is an EFileError, not
// a silent skip: the caller would otherwise take an unsaved file for a saved one.
TFileStatus MakeOwnerWritable(TFileSystem& fs, const std::string& path);

// Replaces the file at `path` (a symbolic link is followed and its target replaced) by
// `head`, then the bytes [keepFrom, keepTo) of the file as it is now, then `tail`.
// `keepTo` is clamped to the file's size. `status` gives the mode, owner and group of
// the new file. Throws ETagError on failure, with the original untouched and no
// temporary file left. While a TRewriteBatch is active on this thread, the new file is
// written but left waiting in it: the original is replaced only by the batch's Commit.
void RewriteFile(TFileSystem& fs, const std::string& path, std::span<const uint8_t> head, uint64_t keepFrom,
                 uint64_t keepTo, std::span<const uint8_t> tail, const TFileStatus& status);

// The planned new start and end of a file: `Head` in place of its first `OldHead` bytes,
// and `Tail` in place of everything from `TailBase` on, which holds `OldTail` now.
struct TFileEnds {
  std::span<const uint8_t> Head;
  uint64_t OldHead = 0;
  uint64_t TailBase = 0;
  std::span<const uint8_t> OldTail;
  std::span<const uint8_t> Tail;
};

// Writes both ends of the file at `path` in one step that completes or leaves the file
// as it was, so that no failure leaves one end new and the other old. When each end
// keeps its size, two overwrites through one handle (the old bytes of both put back
// when anything fails); otherwise one RewriteFile. `status` is the file's status after
// MakeOwnerWritable. Throws ETagError on failure.
void WriteFileEnds(TFileSystem& fs, const std::string& path, const TFileEnds& ends, const TFileStatus& status);

// The outcome of one file of a committed batch.
struct TRewriteOutcome {
  std::string Path;   // the file replaced (links resolved)
  bool Done = false;  // replaced by its new content, durably
  std::string Error;  // why not, when not
};

// Many rewrites that pay for durability together. Flushing each new file and its folder
// costs about as much as copying the file; a batch instead writes its copies unflushed,
// then on Commit flushes each volume once (syncfs; each file on its own where the file
// system cannot), renames every copy over its original, and flushes each folder once. No
// rename comes before its copy is durable, so a crash or power cut at any point leaves
// every file whole, old or new (and at worst a hidden temporary file beside it).
//
// A file waiting in a batch still reads as the original: whoever saves through a batch
// must treat it as unsaved (not re-read it, not count it written) until Commit says it
// is, and commit before touching it again. Writing a waiting file again is refused with
// an ETagError, never done on top of its stale content. Commit in chunks: the copies
// hold disk space and an open handle each (their locks, and where each file is flushed
// on its own, the handle for that flush).
class TRewriteBatch {
 public:
  TRewriteBatch();
  // Drops what is still waiting: the copies are removed, the originals stay as they are.
  ~TRewriteBatch();
  TRewriteBatch(const TRewriteBatch&) = delete;
  TRewriteBatch& operator=(const TRewriteBatch&) = delete;

  // The files written and waiting for Commit, and the bytes they hold.
  size_t Waiting() const;
  uint64_t WaitingBytes() const;
  // Whether the file at `resolvedPath` (links resolved) is waiting.
  bool IsWaiting(const std::string& resolvedPath) const;
  // Whether the file at `path`, as `fs` resolves it, is waiting; false when nothing
  // waits. Throws what ResolveLinks throws for a file that is gone.
  bool HoldsFileAt(TFileSystem& fs, const std::string& path) const;
  // False when the file at `path` cannot be waiting, told without resolving the path:
  // nothing waits, or its name is no link (TFileSystem::NameIsNoLink) and no waiting
  // file has that name. True when it may be; ResolveLinks and IsWaiting then tell.
  bool MayHoldFileAt(TFileSystem& fs, const std::string& path) const;
  // The path of the new copy of the file at `resolvedPath` while it waits, empty when it
  // does not. What is set on the copy (its modification time, kept with the old one) is
  // what the file has once Commit renames the copy over it.
  std::string WaitingCopy(const std::string& resolvedPath) const;

  // Makes every waiting file durable and puts it in place of its original; one outcome
  // per waiting file, in the order they were written. A file that fails keeps its
  // original untouched and leaves no temporary file; the others go on. Never throws an
  // ETagError; afterwards nothing is waiting.
  std::vector<TRewriteOutcome> Commit();
  // Removes the waiting copies, leaving every original as it is; their paths.
  std::vector<std::string> Discard();

  // Called by RewriteFile; see there.
  void Prepare(TFileSystem& fs, const std::string& folder);
  // `lock` (TFile::KeepLock) is held until the copy is renamed into place or removed.
  void Add(TFileSystem& fs, const std::string& target, const std::string& tempPath, std::unique_ptr<TFile> temp,
           std::unique_ptr<TCopyLock> lock, uint64_t bytes);

 private:
  struct TState;
  std::unique_ptr<TState> State_;
};

// Makes `batch` the one RewriteFile leaves its files in, on this thread, for as long as
// it lives; the previous one (or none) is active again afterwards.
class TRewriteBatchScope {
 public:
  explicit TRewriteBatchScope(TRewriteBatch& batch);
  ~TRewriteBatchScope();
  TRewriteBatchScope(const TRewriteBatchScope&) = delete;
  TRewriteBatchScope& operator=(const TRewriteBatchScope&) = delete;

 private:
  TRewriteBatch* Previous_;
};

// The batch active on this thread, or null.
TRewriteBatch* ActiveRewriteBatch();

// Throws ETagError when `path` is waiting in the active batch: writing it in place now
// would be undone by the rename to come, and a new copy would start from stale content.
void RefuseIfWaiting(TFileSystem& fs, const std::string& path);

}  // namespace tags
