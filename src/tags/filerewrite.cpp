#include "filerewrite.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "memorystream.h"
#include "tagerror.h"

namespace tags {
namespace {

constexpr uint64_t kCopyBlock = 1 << 20;

thread_local TRewriteBatch* ActiveBatch = nullptr;

}  // namespace

struct TRewriteBatch::TState {
  struct TVolumeEntry {
    TFileSystem* Fs;
    std::unique_ptr<TVolume> Volume;
  };
  struct TFolderEntry {
    TFileSystem* Fs;
    std::string Folder;
    TVolume* Volume;  // null: its files are flushed one by one
  };
  struct TWaitingFile {
    TFileSystem* Fs;
    std::string Target;
    std::string Folder;
    std::string TempPath;
    std::unique_ptr<TFile> Temp;  // kept open to be flushed, where no volume is
    // Held until the copy is renamed or removed (after Temp is closed): a copy whose lock
    // is free is one a later run removes as left by a writer that died.
    std::unique_ptr<TCopyLock> Lock;
    TVolume* Volume;
    uint64_t Bytes;
  };

  const TFolderEntry* FindFolder(TFileSystem* fs, const std::string& folder) const {
    for (const TFolderEntry& entry : Folders)
      if (entry.Fs == fs && entry.Folder == folder) return &entry;
    return nullptr;
  }

  std::vector<TVolumeEntry> Volumes;
  std::vector<TFolderEntry> Folders;
  std::vector<TWaitingFile> Files;
  uint64_t Bytes = 0;
};

TRewriteBatch::TRewriteBatch() : State_(std::make_unique<TState>()) {}

TRewriteBatch::~TRewriteBatch() {
  try {
    Discard();
  } catch (...) {
    // Only the temporary files are at stake here; the originals were never touched.
  }
}

size_t TRewriteBatch::Waiting() const { return State_->Files.size(); }

uint64_t TRewriteBatch::WaitingBytes() const { return State_->Bytes; }

bool TRewriteBatch::IsWaiting(const std::string& resolvedPath) const {
  for (const TState::TWaitingFile& file : State_->Files)
    if (file.Target == resolvedPath) return true;
  return false;
}

bool TRewriteBatch::MayHoldFileAt(TFileSystem& fs, const std::string& path) const {
  if (State_->Files.empty()) return false;
  // The resolved path of a name that is no link ends in that name: a name no waiting
  // file has cannot be one of them. A run of a whole album asks this for every file
  // while the files before it wait, and resolving each part of each path showed.
  const std::string name = NameOf(path);
  if (name.empty() || name == "." || name == ".." || !fs.NameIsNoLink(path)) return true;
  return std::any_of(State_->Files.begin(), State_->Files.end(),
                     [&](const TState::TWaitingFile& file) { return NameOf(file.Target) == name; });
}

bool TRewriteBatch::HoldsFileAt(TFileSystem& fs, const std::string& path) const {
  return MayHoldFileAt(fs, path) && IsWaiting(fs.ResolveLinks(path));
}

std::string TRewriteBatch::WaitingCopy(const std::string& resolvedPath) const {
  for (const TState::TWaitingFile& file : State_->Files)
    if (file.Target == resolvedPath) return file.TempPath;
  return {};
}

void TRewriteBatch::Prepare(TFileSystem& given, const std::string& folder) {
  // Kept until the commit, past the call that wrote the copy.
  TFileSystem& fs = given.Lasting();
  if (State_->FindFolder(&fs, folder)) return;
  // Opened before the first copy in the folder is written: the volume's flush reports
  // only failures met after its handle was opened.
  std::unique_ptr<TVolume> volume;
  try {
    volume = fs.OpenVolume(folder);
  } catch (const EFileError&) {
    // A folder that may be written but not read (no read bit) cannot be opened; its
    // files are then flushed one by one, as safe and only slower.
  }
  TVolume* use = nullptr;
  if (volume) {
    for (const TState::TVolumeEntry& known : State_->Volumes)
      if (known.Fs == &fs && known.Volume->Id() == volume->Id()) use = known.Volume.get();
    if (!use) {
      use = volume.get();
      State_->Volumes.push_back({&fs, std::move(volume)});
    }
  }
  State_->Folders.push_back({&fs, folder, use});
}

void TRewriteBatch::Add(TFileSystem& given, const std::string& target, const std::string& tempPath,
                        std::unique_ptr<TFile> temp, std::unique_ptr<TCopyLock> lock, uint64_t bytes) {
  TFileSystem& fs = given.Lasting();
  const std::string folder = FolderOf(target);
  const TState::TFolderEntry* entry = State_->FindFolder(&fs, folder);
  if (!entry) throw ETagError("\"" + target + "\" was written without its folder being prepared");
  // Closing can report a delayed write error: the copy is only complete when it is not.
  // Where the volume cannot be flushed whole, the handle stays open for its own flush,
  // which must see the failures of the writes made through it.
  temp->StartWriteback();
  if (entry->Volume) {
    temp->Close();
    temp.reset();
  }
  State_->Files.push_back({&fs, target, folder, tempPath, std::move(temp), std::move(lock), entry->Volume, bytes});
  State_->Bytes += bytes;
}

std::vector<TRewriteOutcome> TRewriteBatch::Commit() {
  std::vector<TState::TWaitingFile> files = std::move(State_->Files);
  std::vector<TState::TVolumeEntry> volumes = std::move(State_->Volumes);
  std::vector<TState::TFolderEntry> folders = std::move(State_->Folders);
  State_ = std::make_unique<TState>();

  std::vector<TRewriteOutcome> outcomes(files.size());
  std::vector<bool> failed(files.size(), false);
  const auto fail = [&](size_t i, const std::string& error) {
    failed[i] = true;
    outcomes[i].Error = error;
  };
  for (size_t i = 0; i < files.size(); ++i) outcomes[i].Path = files[i].Target;

  // 1. Every copy durable before any rename: once per volume, else file by file.
  for (const TState::TVolumeEntry& volume : volumes) {
    try {
      volume.Volume->Sync();
    } catch (const ETagError& e) {
      for (size_t i = 0; i < files.size(); ++i)
        if (files[i].Volume == volume.Volume.get()) fail(i, e.what());
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (files[i].Volume || failed[i]) continue;
    try {
      files[i].Temp->Sync();
      auto closing = std::move(files[i].Temp);
      closing->Close();
    } catch (const ETagError& e) {
      fail(i, e.what());
    }
  }
  // 2. Each durable copy over its original; one that cannot be renamed fails alone.
  for (size_t i = 0; i < files.size(); ++i) {
    if (failed[i]) continue;
    try {
      files[i].Fs->Rename(files[i].TempPath, files[i].Target);
      outcomes[i].Done = true;
    } catch (const ETagError& e) {
      fail(i, e.what());
    }
  }
  // 3. No temporary file left by a failure: its original is still in place.
  for (size_t i = 0; i < files.size(); ++i) {
    if (!failed[i]) continue;
    files[i].Temp.reset();
    try {
      files[i].Fs->Remove(files[i].TempPath);
    } catch (const EFileError&) {
      // The original is intact; a stray temporary file is the lesser harm.
    }
  }
  // 4. Each folder's renames durable, once per folder.
  for (const TState::TFolderEntry& folder : folders) {
    bool renamed = false;
    for (size_t i = 0; i < files.size() && !renamed; ++i)
      renamed = outcomes[i].Done && files[i].Fs == folder.Fs && files[i].Folder == folder.Folder;
    if (!renamed) continue;
    try {
      folder.Fs->SyncFolder(folder.Folder);
    } catch (const EFileError&) {
      // As for a single file: the new files are complete and in place; only the
      // durability of the renames across a power cut is left to the file system.
    }
  }
  return outcomes;
}

std::vector<std::string> TRewriteBatch::Discard() {
  std::vector<TState::TWaitingFile> files = std::move(State_->Files);
  State_ = std::make_unique<TState>();
  std::vector<std::string> paths;
  for (TState::TWaitingFile& file : files) {
    paths.push_back(file.Target);
    file.Temp.reset();
    try {
      file.Fs->Remove(file.TempPath);
    } catch (const EFileError&) {
      // The original is intact; a stray temporary file is the lesser harm.
    }
  }
  return paths;
}

TRewriteBatchScope::TRewriteBatchScope(TRewriteBatch& batch) : Previous_(ActiveBatch) { ActiveBatch = &batch; }

TRewriteBatchScope::~TRewriteBatchScope() { ActiveBatch = Previous_; }

TRewriteBatch* ActiveRewriteBatch() { return ActiveBatch; }

namespace {

[[noreturn]] void ThrowWaiting(const std::string& target) {
  throw ETagError("\"" + target + "\" cannot be written again before its previous change is on the disk");
}

}  // namespace

void RefuseIfWaiting(TFileSystem& fs, const std::string& path) {
  TRewriteBatch* batch = ActiveBatch;
  if (!batch || !batch->MayHoldFileAt(fs, path)) return;
  const std::string target = fs.ResolveLinks(path);
  if (batch->IsWaiting(target)) ThrowWaiting(target);
}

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
  TRewriteBatch* batch = ActiveBatch;
  if (batch) {
    if (batch->IsWaiting(target)) ThrowWaiting(target);
    batch->Prepare(fs, folder);
  }
  std::string tempPath;
  // Beside the original, so that the final rename cannot cross a device.
  auto temp = fs.CreateUnique(folder, TempNamePrefix(NameOf(target)), tempPath);
  // Held past the copy's Close, until it is renamed or removed (the batch takes it
  // along): until then no other run may take the copy for a leftover.
  std::unique_ptr<TCopyLock> lock;
  try {
    lock = temp->KeepLock();
    temp->Write(head.data(), head.size());
    auto source = fs.Open(target, TOpenMode::Read);
    const uint64_t end = std::min(keepTo, source->Size());
    if (keepFrom < end) {
      source->Seek(keepFrom);
      // Not zero-filled first: every byte is read into it before it is written out.
      const size_t blockSize = size_t(std::min(end - keepFrom, kCopyBlock));
      const auto block = std::make_unique_for_overwrite<uint8_t[]>(blockSize);
      for (uint64_t position = keepFrom; position < end;) {
        const size_t want = size_t(std::min<uint64_t>(blockSize, end - position));
        const size_t n = source->Read(block.get(), want);
        // Short of the measured end: another program cut the file meanwhile, and the
        // copy would lose audio if it went on.
        if (n < want) throw EReadError("\"" + target + "\" changed while it was being read");
        temp->Write(block.get(), n);
        position += n;
      }
    }
    source->Close();
    temp->Write(tail.data(), tail.size());
    // Owner before mode: a change of owner clears the set-id bits.
    temp->TrySetOwner(status.Uid, status.Gid);
    temp->SetMode(status.Mode);
    if (batch) {
      // Flushed and renamed by the batch's Commit, together with the others. Nothing
      // may fail after the batch has taken the copy: it is the batch's to remove now.
      const uint64_t kept = keepFrom < end ? end - keepFrom : 0;
      batch->Add(fs, target, tempPath, std::move(temp), std::move(lock), head.size() + kept + tail.size());
      return;
    }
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
  RefuseIfWaiting(fs, path);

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
