#pragma once
// Reading one file through several components (ID3v2, ID3v1, MPEG analysis) opens it
// once: every read-only Open of the same path shares one handle, and reads that fall in
// the first 64 KB or the last 8 KB, where the tags and the first frame header lie, are
// served from those two blocks, each read once. A folder scan thereby does about the
// system calls of a bare read of the file instead of three complete opens.

#include <memory>
#include <string>

#include "fileio.h"
#include "memorystream.h"

namespace tags {

class TReadCache final : public TFileSystem {
 public:
  explicit TReadCache(TFileSystem& inner) : Inner_(inner) {}
  // For one save of one file (`shareWrites`): an open for writing shares the handle
  // too, and the handle is opened for writing from the first open where the file
  // allows it, so that reading the tags, looking at the content and writing open the
  // file once and read its two ends once. Writes go straight to the file and drop the
  // blocks; a writer's Close closes the handle for real, so that a write the system
  // reports only at the close fails as it would without the sharing.
  TReadCache(TFileSystem& inner, bool shareWrites) : Inner_(inner), ShareWrites_(shareWrites) {}
  ~TReadCache() override;

  // Closes the shared handle and forgets the blocks: call when done with a file, so
  // that nothing stale is served for it later and no handle stays open.
  void Release();

  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override;
  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  TFileStatus Status(const std::string& path) override;
  void SetMode(const std::string& path, uint32_t mode) override;
  std::string ResolveLinks(const std::string& path) override;
  bool NameIsNoLink(const std::string& path) override;
  void SyncFolder(const std::string& folder) override;
  // Every write goes to the wrapped file system untouched, so its volume vouches for them.
  std::unique_ptr<TVolume> OpenVolume(const std::string& folder) override;
  // A cache lives for one file's reading or saving; a batch's commit comes later.
  TFileSystem& Lasting() override { return Inner_.Lasting(); }

 private:
  friend class TCachedFile;
  static constexpr uint64_t kHeadSize = 64 * 1024;
  static constexpr uint64_t kTailSize = 8 * 1024;

  // Copies [position, position + count) into `buffer` from the blocks or the file.
  size_t ReadAt(uint64_t position, void* buffer, size_t count);
  // The bytes [position, position + count) in the first block, else nullptr.
  const uint8_t* ViewAt(uint64_t position, size_t count);
  // Reads from the file itself, seeking only when it is not already there.
  size_t ReadFile(uint64_t position, void* buffer, size_t count);
  // Writes through the shared handle (shareWrites), or cuts the file, dropping what
  // was read of it.
  void WriteAt(uint64_t position, const void* data, size_t count);
  void TruncateTo(uint64_t size);
  // The shared handle; a user that outlived a Release is told so rather than served.
  TFile& Handle();
  // Forgets what was read and looked up, after the file changed.
  void Changed();
  // The block's bytes and how many there are.
  const uint8_t* Block(bool head, size_t& size);

  TFileSystem& Inner_;
  bool ShareWrites_ = false;
  // The shared handle may write (it was opened for reading and writing).
  bool Writable_ = false;
  std::string Path_;
  std::unique_ptr<TFile> File_;
  uint64_t Size_ = 0;
  // Where the handle stands: a handle just opened is at the start, where the first
  // block is read from, and a seek there would be one more system call per file.
  static constexpr uint64_t kUnknownPosition = UINT64_MAX;
  uint64_t FilePosition_ = kUnknownPosition;
  // Not zero-filled first: filling 64 KB for every file of a scan cost more than reading it.
  std::unique_ptr<uint8_t[]> Head_, Tail_;
  size_t HeadSize_ = 0, TailSize_ = 0;
  bool HeadLoaded_ = false, TailLoaded_ = false;
  // The components ask whether the file exists when they close. While the file is
  // open the handle answers (from the look taken for its size at the open); otherwise
  // the answer for a path is asked once and kept while one file is read.
  bool HandleStatusKnown_ = false;
  TFileStatus HandleStatus_;
  std::string StatusPath_;
  TFileStatus Status_;
};

}  // namespace tags
