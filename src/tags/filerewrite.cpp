#include "filerewrite.h"

#include <sys/stat.h>

#include <algorithm>

#include "memorystream.h"
#include "tagerror.h"

namespace tags {
namespace {

constexpr uint64_t kCopyBlock = 1 << 20;

}  // namespace

TFileStatus MakeOwnerWritable(TFileSystem& fs, const std::string& path) {
  TFileStatus status = fs.Status(path);
  if (status.Exists && !(status.Mode & S_IWUSR)) {
    fs.SetMode(path, status.Mode | S_IWUSR);
    status.Mode |= S_IWUSR;
  }
  return status;
}

void RewriteFile(TFileSystem& fs, const std::string& path, std::span<const uint8_t> head, uint64_t keepFrom,
                 uint64_t keepTo, std::span<const uint8_t> tail, const TFileStatus& status) {
  const std::string target = fs.ResolveLinks(path);
  const std::string folder = FolderOf(target);
  std::string tempPath;
  // Beside the original, so that the final rename cannot cross a device.
  auto temp = fs.CreateUnique(folder, TempNamePrefix(NameOf(target)), tempPath);
  try {
    temp->Write(head.data(), head.size());
    auto source = fs.Open(target, TOpenMode::Read);
    const uint64_t end = std::min(keepTo, source->Size());
    if (keepFrom < end) {
      source->Seek(keepFrom);
      TBytes block(size_t(std::min(end - keepFrom, kCopyBlock)));
      for (uint64_t position = keepFrom; position < end;) {
        const size_t want = size_t(std::min<uint64_t>(block.size(), end - position));
        const size_t n = source->Read(block.data(), want);
        // Short of the measured end: another program cut the file meanwhile, and the
        // copy would lose audio if it went on.
        if (n < want) throw EReadError("\"" + target + "\" changed while it was being read");
        temp->Write(block.data(), n);
        position += n;
      }
    }
    source->Close();
    temp->Write(tail.data(), tail.size());
    // Owner before mode: a change of owner clears the set-id bits.
    temp->TrySetOwner(status.Uid, status.Gid);
    temp->SetMode(status.Mode);
    temp->Sync();
    temp->Close();
    fs.Rename(tempPath, target);
  } catch (...) {
    temp.reset();
    try {
      fs.Remove(tempPath);
    } catch (const EFileError&) {
      // The original is intact; a stray temporary file is the lesser harm.
    }
    throw;
  }
  try {
    fs.SyncFolder(folder);
  } catch (const EFileError&) {
    // The new file is complete and in place; only the durability of the rename across
    // a power cut is left to the file system.
  }
}

void WriteFileEnds(TFileSystem& fs, const std::string& path, const TFileEnds& ends, const TFileStatus& status) {
  // Only the part of the end that changes is written; what stays the same is audio or
  // blocks kept as they are.
  const size_t same = size_t(
      std::mismatch(ends.OldTail.begin(), ends.OldTail.end(), ends.Tail.begin(), ends.Tail.end()).first -
      ends.OldTail.begin());
  uint64_t tailAt = ends.TailBase + same;
  std::span<const uint8_t> oldTail = ends.OldTail.subspan(same), newTail = ends.Tail.subspan(same);
  // An end that reaches into the old start region (a file of tags only) goes with that
  // region: its bytes there are replaced by the new start.
  if (tailAt < ends.OldHead) {
    const uint64_t inside = ends.OldHead - tailAt;
    oldTail = oldTail.subspan(size_t(std::min<uint64_t>(inside, oldTail.size())));
    newTail = newTail.subspan(size_t(std::min<uint64_t>(inside, newTail.size())));
    tailAt = ends.OldHead;
  }
  if (ends.Head.size() != ends.OldHead || newTail.size() != oldTail.size()) {
    RewriteFile(fs, path, ends.Head, ends.OldHead, tailAt, newTail, status);
    return;
  }

  auto file = fs.Open(path, TOpenMode::ReadWrite);
  const uint64_t oldSize = file->Size();
  TBytes oldHead(ends.Head.size());
  ReadExactly(*file, 0, oldHead.data(), oldHead.size(), path);
  try {
    if (!ends.Head.empty()) {
      file->Seek(0);
      file->Write(ends.Head.data(), ends.Head.size());
    }
    if (!newTail.empty()) {
      file->Seek(tailAt);
      file->Write(newTail.data(), newTail.size());
    }
    // Closing can report a delayed write error: the change is only done when it is not.
    auto closing = std::move(file);
    closing->Close();
  } catch (...) {
    // Both ends back as they were, through a new handle when the failure took the old
    // one away; a write that went out in part is overwritten whole.
    try {
      if (!file) file = fs.Open(path, TOpenMode::ReadWrite);
      if (!oldHead.empty()) {
        file->Seek(0);
        file->Write(oldHead.data(), oldHead.size());
      }
      if (!oldTail.empty()) {
        file->Seek(tailAt);
        file->Write(oldTail.data(), oldTail.size());
      }
      file->Truncate(oldSize);
      file->Close();
    } catch (const ETagError&) {
      // A device that fails every write cannot be undone; the caller still learns of
      // the first failure, which is what went wrong.
    }
    throw;
  }
}

}  // namespace tags
