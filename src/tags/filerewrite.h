#pragma once
// The one way the engine replaces a file's content: a new file beside the original,
// flushed, given the original's permissions, renamed over it in one step. The original
// stays byte for byte as it was whenever anything fails on the way.

#include <cstdint>
#include <span>
#include <string>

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
// temporary file left.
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

}  // namespace tags
