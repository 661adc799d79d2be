/*
 * Open hands out TCachedFile views, each with its own position, over one shared handle. Reads go
 * through ReadAt to the head and tail blocks or to the handle; writes go through WriteAt and
 * TruncateTo, which drop the blocks. Renaming, removing and setting the mode release the handle
 * first, and Release ends the work on a file.
 */
#include "readcache.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tagerror.h"

namespace tags {

// The view holds a reference to the cache, so the cache must outlive it. After a Release, any
// access that reaches the handle throws through Handle.
class TCachedFile final : public TFile {
 public:
  TCachedFile(TReadCache& cache, bool writer) : Cache_(cache), Writer_(writer) {}

  size_t Read(void* buffer, size_t count) override {
    const size_t n = Cache_.ReadAt(Position_, buffer, count);
    Position_ += n;
    return n;
  }
  // A view opened for reading refuses writes with EBADF, even when the shared handle could write.
  void Write(const void* data, size_t count) override {
    if (!Writer_) throw EFileError("write", Cache_.Path_, EBADF);
    Wrote_ = true;
    Cache_.WriteAt(Position_, data, count);
    Position_ += count;
  }
  // Only records the position; ReadFile seeks later, and only when needed.
  void Seek(uint64_t position) override { Position_ = position; }
  uint64_t Size() override { return Cache_.Size_; }
  bool Status(TFileStatus& status) override {
    if (!Cache_.File_ || !Cache_.HandleStatusKnown_) return false;
    status = Cache_.HandleStatus_;
    return true;
  }
  const uint8_t* View(uint64_t position, size_t count) override { return Cache_.ViewAt(position, count); }
  void Truncate(uint64_t size) override {
    if (!Writer_) throw EFileError("truncate", Cache_.Path_, EBADF);
    Wrote_ = true;
    Cache_.TruncateTo(size);
  }
  void Sync() override {
    if (Writer_) Cache_.Handle().Sync();
  }
  // The status held for the handle is stale after a mode change, so Changed looks it up again.
  void SetMode(uint32_t mode) override {
    if (!Writer_) throw EFileError("set the permissions of", Cache_.Path_, EBADF);
    Cache_.Handle().SetMode(mode);
    Cache_.Changed();
  }
  void TrySetOwner(uint32_t uid, uint32_t gid) override {
    if (!Writer_) return;
    Cache_.Handle().TrySetOwner(uid, gid);
    Cache_.Changed();
  }
  // A writer closes the handle for real: a delayed write error is told here, to it.
  void Close() override {
    // A reader's Close, or the Close of a writer that never wrote, leaves the shared handle open
    // for the next view.
    if (Wrote_) Cache_.Release();
  }

 private:
  TReadCache& Cache_;
  bool Writer_;
  bool Wrote_ = false;
  uint64_t Position_ = 0;
};

TReadCache::~TReadCache() {
  try {
    Release();
  } catch (...) {
    // A handle that was only read cannot lose data on close.
  }
}

void TReadCache::Release() {
  // State is cleared before the Close, so a Close that throws still leaves the cache empty. The
  // block buffers are kept for the next file.
  std::unique_ptr<TFile> file = std::move(File_);
  Path_.clear();
  HeadSize_ = TailSize_ = 0;
  HeadLoaded_ = TailLoaded_ = false;
  FilePosition_ = kUnknownPosition;
  HandleStatusKnown_ = false;
  StatusPath_.clear();
  if (file) file->Close();
}

std::unique_ptr<TFile> TReadCache::Open(const std::string& path, TOpenMode mode) {
  const bool writing = mode != TOpenMode::Read;
  if (writing && !ShareWrites_) {
    // Whoever writes gets the real file, and nothing read before is trusted after.
    Release();
    return Inner_.Open(path, mode);
  }
  // A view of another path, or a writer while the handle is read-only, needs a fresh handle; the
  // same path otherwise reuses the open one.
  if (File_ && (path != Path_ || (writing && !Writable_))) Release();
  if (!File_) {
    // A writer asks for writing and is told why it cannot; a reader of a save opens the
    // file for the save's write too where the file allows it.
    bool writable = writing;
    // Writers open for reading and writing. Under ShareWrites, a reader lets
    // OpenWritableOrReadOnly report whether it got write access; otherwise the handle is
    // read-only.
    std::unique_ptr<TFile> file = writing        ? Inner_.Open(path, TOpenMode::ReadWrite)
                                  : ShareWrites_ ? OpenWritableOrReadOnly(Inner_, path, writable)
                                                 : Inner_.Open(path, TOpenMode::Read);
    File_ = std::move(file);
    Writable_ = writable;
    Path_ = path;
    FilePosition_ = 0;
    HandleStatusKnown_ = File_->Status(HandleStatus_);
    // One status lookup at the open gives both the size and later Status answers for this path.
    Size_ = HandleStatusKnown_ ? HandleStatus_.Size : File_->Size();
  }
  return std::make_unique<TCachedFile>(*this, writing);
}

TFile& TReadCache::Handle() {
  if (!File_) throw EFileError("use", Path_, EBADF);
  return *File_;
}

void TReadCache::Changed() {
  HeadLoaded_ = TailLoaded_ = false;
  StatusPath_.clear();
  FilePosition_ = kUnknownPosition;
  HandleStatusKnown_ = File_ && File_->Status(HandleStatus_);
  if (File_) Size_ = HandleStatusKnown_ ? HandleStatus_.Size : File_->Size();
}

void TReadCache::WriteAt(uint64_t position, const void* data, size_t count) {
  TFile& file = Handle();
  // Dropped first: a write that fails half way has changed the file all the same.
  HeadLoaded_ = TailLoaded_ = false;
  StatusPath_.clear();
  FilePosition_ = kUnknownPosition;
  try {
    file.Seek(position);
    file.Write(data, count);
  } catch (...) {
    Changed();
    throw;
  }
  // The handle now stands after the written bytes, so a read there needs no seek. For example,
  // size 1000 with 50 bytes written at 990 gives size 1040.
  FilePosition_ = position + count;
  // The file grew by what went past its end; the rest of its status stands.
  Size_ = std::max(Size_, position + count);
  HandleStatus_.Size = Size_;
}

void TReadCache::TruncateTo(uint64_t size) {
  TFile& file = Handle();
  try {
    file.Truncate(size);
  } catch (...) {
    Changed();
    throw;
  }
  Changed();
}

const uint8_t* TReadCache::Block(bool head, size_t& size) {
  std::unique_ptr<uint8_t[]>& block = head ? Head_ : Tail_;
  size_t& blockSize = head ? HeadSize_ : TailSize_;
  bool& loaded = head ? HeadLoaded_ : TailLoaded_;
  if (!loaded) {
    // For a 100000-byte file the tail covers 91808 to 100000 and the head 0 to 65536; a 5000-byte
    // file fits whole in both blocks.
    const uint64_t start = head ? 0 : (Size_ > kTailSize ? Size_ - kTailSize : 0);
    const uint64_t length = head ? std::min(Size_, kHeadSize) : Size_ - start;
    if (!block) block = std::make_unique_for_overwrite<uint8_t[]>(head ? kHeadSize : kTailSize);
    // A short read leaves blockSize smaller. Loaded stays true until Changed or Release, and stays
    // false if the read throws.
    blockSize = ReadFile(start, block.get(), size_t(length));
    loaded = true;
  }
  size = blockSize;
  return block.get();
}

const uint8_t* TReadCache::ViewAt(uint64_t position, size_t count) {
  // Written so that position + count cannot overflow; for example, position 65530 with count 10
  // gives nullptr.
  if (position > kHeadSize || count > kHeadSize - position) return nullptr;
  size_t size = 0;
  const uint8_t* head = Block(true, size);
  return position + count <= size ? head + position : nullptr;
}

size_t TReadCache::ReadAt(uint64_t position, void* buffer, size_t count) {
  if (position >= Size_ || count == 0) return 0;
  count = size_t(std::min<uint64_t>(count, Size_ - position));
  const uint64_t tailStart = Size_ > kTailSize ? Size_ - kTailSize : 0;
  // The head serves only ranges wholly inside it, and the tail only ranges starting in it. A range
  // that crosses 64 KB below the tail goes to the file, such as 100 bytes at 65500 of a
  // 100000-byte file.
  if (position + count <= kHeadSize) {
    size_t size = 0;
    const uint8_t* head = Block(true, size);
    const size_t n = size_t(std::min<uint64_t>(count, size > position ? size - position : 0));
    if (n > 0) std::memcpy(buffer, head + position, n);
    return n;
  }
  if (position >= tailStart) {
    size_t size = 0;
    const uint8_t* tail = Block(false, size);
    const uint64_t offset = position - tailStart;
    const size_t n = size_t(std::min<uint64_t>(count, size > offset ? size - offset : 0));
    if (n > 0) std::memcpy(buffer, tail + offset, n);
    return n;
  }
  return ReadFile(position, buffer, count);
}

size_t TReadCache::ReadFile(uint64_t position, void* buffer, size_t count) {
  TFile& file = Handle();
  // A read that continues where the last one ended needs no seek. The position is marked unknown
  // first, so a failed seek is not trusted.
  if (position != FilePosition_) {
    FilePosition_ = kUnknownPosition;
    file.Seek(position);
  }
  // Unknown until the read has returned: a failed read may have moved the handle.
  FilePosition_ = kUnknownPosition;
  const size_t n = file.Read(buffer, count);
  FilePosition_ = position + n;
  return n;
}

std::unique_ptr<TFile> TReadCache::CreateUnique(const std::string& folder, const std::string& prefix,
                                                std::string& path) {
  // A save's copy is another file: the one being saved is still read from while the
  // copy is written.
  if (!ShareWrites_) Release();
  return Inner_.CreateUnique(folder, prefix, path);
}

void TReadCache::Rename(const std::string& from, const std::string& to) {
  // Released first, so that no handle stays open on the name being changed and nothing read under
  // it is served later.
  Release();
  Inner_.Rename(from, to);
}

void TReadCache::Remove(const std::string& path) {
  Release();
  Inner_.Remove(path);
}

TFileStatus TReadCache::Status(const std::string& path) {
  // An open handle for this path answers from its own status. Other paths get one lookup each,
  // kept until another path is asked; an empty path is never kept.
  if (File_ && HandleStatusKnown_ && path == Path_) return HandleStatus_;
  if (path != StatusPath_ || path.empty()) {
    Status_ = Inner_.Status(path);
    StatusPath_ = path;
  }
  return Status_;
}

void TReadCache::SetMode(const std::string& path, uint32_t mode) {
  Release();
  Inner_.SetMode(path, mode);
}

std::string TReadCache::ResolveLinks(const std::string& path) { return Inner_.ResolveLinks(path); }

bool TReadCache::NameIsNoLink(const std::string& path) { return Inner_.NameIsNoLink(path); }

void TReadCache::SyncFolder(const std::string& folder) { Inner_.SyncFolder(folder); }

std::unique_ptr<TVolume> TReadCache::OpenVolume(const std::string& folder) { return Inner_.OpenVolume(folder); }

}  // namespace tags
