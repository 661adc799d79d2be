#pragma once
// The operating system's file system with a fixed wait before every open: a cold disk,
// a USB drive or a network share, where each file costs a seek before its first byte.

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "fileio.h"

namespace bench {

class TSleepingFileSystem final : public tags::TFileSystem {
 public:
  explicit TSleepingFileSystem(std::chrono::microseconds perOpen) : PerOpen_(perOpen) {}

  std::unique_ptr<tags::TFile> Open(const std::string& path, tags::TOpenMode mode) override {
    std::this_thread::sleep_for(PerOpen_);
    return System().Open(path, mode);
  }
  std::unique_ptr<tags::TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                            std::string& path) override {
    return System().CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override { System().Rename(from, to); }
  void Remove(const std::string& path) override { System().Remove(path); }
  tags::TFileStatus Status(const std::string& path) override { return System().Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { System().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return System().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { System().SyncFolder(folder); }

 private:
  static tags::TFileSystem& System() { return tags::SystemFileSystem(); }
  std::chrono::microseconds PerOpen_;
};

}  // namespace bench
