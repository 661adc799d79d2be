/*
 * Wraps another file system so tests can count, trace and break its calls. Each call on the file
 * system, on the files it opens and on Sync of a volume it opens first goes through Enter, which
 * numbers the call by its place in the trace, tells the observer and throws EIO when that number
 * is the armed index. Every arming call disarms first, so only one fault is armed at a time: a
 * failing operation at an index, a disk that fills after some bytes, or one read cut short.
 * FiredAt_ describes the first fault that went off, and Reset clears the trace, the counts, the
 * byte total and the fault.
 */
#include "faultyfilesystem.h"

#include <algorithm>
#include <cerrno>

#include "tagerror.h"

namespace tags::test {

// The names must follow the order of TFaultOperation, since the operation's value is the index; an
// operation past the listed names would get a null pointer.
const char* FaultOperationName(TFaultOperation operation) {
  static constexpr const char* kNames[kFaultOperationCount] = {
      "Open",  "CreateUnique", "Rename",   "Remove", "Status",        "SetMode",
      "ResolveLinks", "SyncFolder", "OpenVolume", "Read", "Write", "Seek", "Size", "Truncate", "Sync",
      "File SetMode", "TrySetOwner", "Close", "Volume Sync",
  };
  return kNames[size_t(operation)];
}

// Wraps one file of the wrapped file system. It keeps its own idea of the position so
// that a full disk can tell bytes that extend the file from bytes that overwrite it.
class TFaultyFile final : public TFile {
 public:
  TFaultyFile(TFaultyFileSystem& fs, std::unique_ptr<TFile> inner, std::string path)
      : Fs_(fs), Inner_(std::move(inner)), Path_(std::move(path)) {}

  // The index from Enter goes to ReadLimit, so only the read at the armed index is shortened;
  // Position_ moves by the bytes actually read, which may be fewer than asked for.
  size_t Read(void* buffer, size_t count) override {
    const uint64_t index = Fs_.Enter(TFaultOperation::Read, Path_);
    const size_t n = Inner_->Read(buffer, Fs_.ReadLimit(index, count));
    Position_ += n;
    return n;
  }

  void Write(const void* data, size_t count) override {
    Fs_.Enter(TFaultOperation::Write, Path_);
    // Under NewBytesOnly only bytes past the current end use up space: size 100, position 90 and
    // count 20 give end 110 and 110 - 100 = 10 new bytes; position 120 and count 5 give 125 - 120
    // = 5, so a gap left by seeking is not counted. Under EveryByte every byte counts.
    uint64_t newBytes = count;
    if (Fs_.Fault_ == TFaultyFileSystem::TFault::DiskFull &&
        Fs_.Accounting_ == TSpaceAccounting::NewBytesOnly) {
      const uint64_t size = Inner_->Size();
      const uint64_t end = Position_ + count;
      newBytes = end > std::max(size, Position_) ? end - std::max(size, Position_) : 0;
    }
    // The leading bytes that fit are written and counted before ENOSPC is thrown, so the file
    // keeps a partial write.
    const size_t allowed = Fs_.Allow(count, newBytes);
    Inner_->Write(data, allowed);
    Fs_.BytesWritten_ += allowed;
    Position_ += allowed;
    if (allowed < count) throw EFileError("write", Path_, ENOSPC);
  }

  void Seek(uint64_t position) override {
    Fs_.Enter(TFaultOperation::Seek, Path_);
    Inner_->Seek(position);
    // Set only after the inner seek succeeds, so a failed seek leaves the old position.
    Position_ = position;
  }

  uint64_t Size() override {
    Fs_.Enter(TFaultOperation::Size, Path_);
    return Inner_->Size();
  }

  void Truncate(uint64_t size) override {
    Fs_.Enter(TFaultOperation::Truncate, Path_);
    Inner_->Truncate(size);
  }

  void Sync() override {
    Fs_.Enter(TFaultOperation::Sync, Path_);
    Inner_->Sync();
  }

  void SetMode(uint32_t mode) override {
    Fs_.Enter(TFaultOperation::FileSetMode, Path_);
    Inner_->SetMode(mode);
  }

  void TrySetOwner(uint32_t uid, uint32_t gid) override {
    Fs_.Enter(TFaultOperation::TrySetOwner, Path_);
    Inner_->TrySetOwner(uid, gid);
  }

  // When Enter injects a fault, the inner file is still closed and any error from that close is
  // dropped, so the injected error is the one that propagates.
  void Close() override {
    try {
      Fs_.Enter(TFaultOperation::Close, Path_);
    } catch (const EFileError&) {
      // close(2) releases the descriptor even when it reports an error.
      try {
        Inner_->Close();
      } catch (const EFileError&) {
      }
      throw;
    }
    Inner_->Close();
  }

 private:
  TFaultyFileSystem& Fs_;
  std::unique_ptr<TFile> Inner_;
  std::string Path_;
  uint64_t Position_ = 0;
};

class TFaultyVolume final : public TVolume {
 public:
  TFaultyVolume(TFaultyFileSystem& fs, std::unique_ptr<TVolume> inner, std::string folder)
      : Fs_(fs), Inner_(std::move(inner)), Folder_(std::move(folder)) {}
  // Id goes straight through without Enter, so it is neither traced, counted nor failed.
  uint64_t Id() const override { return Inner_->Id(); }
  void Sync() override {
    Fs_.Enter(TFaultOperation::VolumeSync, Folder_);
    Inner_->Sync();
  }

 private:
  TFaultyFileSystem& Fs_;
  std::unique_ptr<TVolume> Inner_;
  std::string Folder_;
};

// The observer is left in place; everything else starts over, and the index of the next operation
// is 0 again.
void TFaultyFileSystem::Reset() {
  Trace_.clear();
  std::fill(std::begin(Counts_), std::end(Counts_), 0);
  BytesWritten_ = 0;
  Disarm();
}

// The index counts operations since the last Reset; arming does not clear the trace, so it must be
// counted from there.
void TFaultyFileSystem::FailOperation(uint64_t index) {
  Disarm();
  Fault_ = TFault::Operation;
  FaultIndex_ = index;
}

void TFaultyFileSystem::FailWritesAfter(uint64_t bytes, TSpaceAccounting accounting) {
  Disarm();
  Fault_ = TFault::DiskFull;
  SpaceLeft_ = bytes;
  Accounting_ = accounting;
}

void TFaultyFileSystem::ShortenRead(uint64_t index, size_t maxBytes) {
  Disarm();
  Fault_ = TFault::ShortRead;
  FaultIndex_ = index;
  ShortReadBytes_ = maxBytes;
}

void TFaultyFileSystem::Disarm() {
  Fault_ = TFault::None;
  FaultIndex_ = 0;
  SpaceLeft_ = 0;
  Accounting_ = TSpaceAccounting::EveryByte;
  ShortReadBytes_ = 0;
  FiredAt_.clear();
}

// The index is the trace size before this call is pushed, so the observer sees the number this
// call gets. A call that fails is still in the trace and in the counts.
uint64_t TFaultyFileSystem::Enter(TFaultOperation operation, const std::string& path) {
  const uint64_t index = Trace_.size();
  if (Observer_) Observer_(index, operation);
  Trace_.push_back(operation);
  ++Counts_[size_t(operation)];
  if (Fault_ == TFault::Operation && index == FaultIndex_) {
    NoteFired(operation, index);
    throw EFileError(std::string("perform the operation ") + FaultOperationName(operation) + " on", path, EIO);
  }
  return index;
}

// Only the first fault is kept. Count already includes this call, so the second Rename, made as
// operation 7, reads "Rename #2 (operation 7)".
void TFaultyFileSystem::NoteFired(TFaultOperation operation, uint64_t index) {
  if (!FiredAt_.empty()) return;
  FiredAt_ = std::string(FaultOperationName(operation)) + " #" + std::to_string(Count(operation)) +
             " (operation " + std::to_string(index) + ")";
}

size_t TFaultyFileSystem::Allow(size_t count, uint64_t newBytes) {
  if (Fault_ != TFault::DiskFull || newBytes <= SpaceLeft_) {
    if (Fault_ == TFault::DiskFull) SpaceLeft_ -= newBytes;
    return count;
  }
  // The bytes in front of the first one that needs room still fit.
  const size_t allowed = size_t(count - (newBytes - SpaceLeft_));
  SpaceLeft_ = 0;
  // The Write that called Allow was the last call Enter recorded, so it is at index Trace_.size()
  // - 1.
  NoteFired(TFaultOperation::Write, Trace_.size() - 1);
  return allowed;
}

size_t TFaultyFileSystem::ReadLimit(uint64_t index, size_t count) {
  // Only a read at the armed index that asks for more than ShortReadBytes_ is cut; a smaller read
  // passes whole and does not fire.
  if (Fault_ != TFault::ShortRead || index != FaultIndex_ || count <= ShortReadBytes_) return count;
  NoteFired(TFaultOperation::Read, index);
  return ShortReadBytes_;
}

// Enter comes before the inner open, so a fault at this index opens nothing.
std::unique_ptr<TFile> TFaultyFileSystem::Open(const std::string& path, TOpenMode mode) {
  Enter(TFaultOperation::Open, path);
  return std::make_unique<TFaultyFile>(*this, Inner_.Open(path, mode), path);
}

std::unique_ptr<TFile> TFaultyFileSystem::CreateUnique(const std::string& folder, const std::string& prefix,
                                                       std::string& path) {
  // Traced under the folder, because the file's path is known only after the inner call fills it
  // in.
  Enter(TFaultOperation::CreateUnique, folder);
  auto file = Inner_.CreateUnique(folder, prefix, path);
  return std::make_unique<TFaultyFile>(*this, std::move(file), path);
}

void TFaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  // Traced under the destination path, not the source.
  Enter(TFaultOperation::Rename, to);
  Inner_.Rename(from, to);
}

void TFaultyFileSystem::Remove(const std::string& path) {
  Enter(TFaultOperation::Remove, path);
  Inner_.Remove(path);
}

TFileStatus TFaultyFileSystem::Status(const std::string& path) {
  Enter(TFaultOperation::Status, path);
  return Inner_.Status(path);
}

void TFaultyFileSystem::SetMode(const std::string& path, uint32_t mode) {
  Enter(TFaultOperation::SetMode, path);
  Inner_.SetMode(path, mode);
}

std::string TFaultyFileSystem::ResolveLinks(const std::string& path) {
  Enter(TFaultOperation::ResolveLinks, path);
  return Inner_.ResolveLinks(path);
}

void TFaultyFileSystem::SyncFolder(const std::string& folder) {
  Enter(TFaultOperation::SyncFolder, folder);
  Inner_.SyncFolder(folder);
}

std::unique_ptr<TVolume> TFaultyFileSystem::OpenVolume(const std::string& folder) {
  Enter(TFaultOperation::OpenVolume, folder);
  auto volume = Inner_.OpenVolume(folder);
  // A null from the inner file system is passed on without a wrapper.
  if (!volume) return nullptr;
  return std::make_unique<TFaultyVolume>(*this, std::move(volume), folder);
}

}  // namespace tags::test
