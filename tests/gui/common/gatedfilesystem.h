#pragma once
// A file system for window tests that must look while a load is still running: every
// open waits first while the gate is shut, so the load goes on no faster than the test
// lets it, however busy the machine.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "fileio.h"

namespace testutil {

// The system's file system; every open waits first while the gate is shut.
class TGatedFileSystem final : public tags::TFileSystem {
 public:
  explicit TGatedFileSystem(std::chrono::milliseconds wait) : Wait_(wait) {}
  void Unblock() { Shut_ = false; }

  std::unique_ptr<tags::TFile> Open(const std::string& path, tags::TOpenMode mode) override {
    if (Shut_) std::this_thread::sleep_for(Wait_);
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
  std::chrono::milliseconds Wait_;
  std::atomic<bool> Shut_{true};
};

}  // namespace testutil
