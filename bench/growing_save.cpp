// Growing saves of many files beside the floor of what they cannot do without: each
// file copied to a temporary name beside it and renamed over it, then the file system
// flushed once. Every save here makes the tag region larger, so the engine rewrites the
// whole file through RewriteFile, as every growing save of the window or the command
// line does; measured one file at a time (each flushed with its folder) and in batches
// (TRewriteBatch: one flush of the volume per chunk, or of each copy where the volume
// cannot be flushed whole, then the renames, then each folder once).
//
// Usage: growing_save DIR [FILES [KB_PER_FILE [ROUNDS]]]   defaults 1000 256 3
//        CHUNK_FILES=N CHUNK_MB=M growing_save ...         other chunk sizes
// The files are made in DIR (12 to a folder, as an album) and removed afterwards; each
// round runs every method once, in a rotating order, from the same original files.
// Prints the median seconds of each method and its ratio to the floor's median.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "benchfiles.h"
#include "fileio.h"
#include "filerewrite.h"
#include "tagerror.h"

namespace {

constexpr size_t kOldHead = 1024;
constexpr size_t kNewHead = 4096;
constexpr size_t kFilesPerFolder = 12;
// A chunk as the batch walk commits it (app::TBatchRunner::kChunkFiles, kChunkBytes):
// a hundred-odd files or some MB, whichever first.
size_t kChunkFiles = 128;
uint64_t kChunkBytes = 64u << 20;

// The system's file system without a volume flush: each copy is flushed on its own.
class TFileByFile final : public tags::TFileSystem {
 public:
  std::unique_ptr<tags::TFile> Open(const std::string& path, tags::TOpenMode mode) override {
    return Inner_.Open(path, mode);
  }
  std::unique_ptr<tags::TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                            std::string& path) override {
    return Inner_.CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override { Inner_.Rename(from, to); }
  void Remove(const std::string& path) override { Inner_.Remove(path); }
  tags::TFileStatus Status(const std::string& path) override { return Inner_.Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { Inner_.SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return Inner_.ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { Inner_.SyncFolder(folder); }

 private:
  tags::TFileSystem& Inner_ = tags::SystemFileSystem();
};

void Die(const std::string& what) {
  std::fprintf(stderr, "growing_save: %s\n", what.c_str());
  std::exit(1);
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || ::close(fd) != 0)
    Die("cannot write " + path);
}

void SaveOne(tags::TFileSystem& fs, const std::string& file, const std::vector<uint8_t>& head) {
  tags::RewriteFile(fs, file, head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(fs, file));
}

// Today's way: each save its own flush of the file and its folder.
void OneByOne(const std::vector<std::string>& files, const std::vector<uint8_t>& head) {
  for (const std::string& file : files) SaveOne(tags::SystemFileSystem(), file, head);
}

void Batched(tags::TFileSystem& fs, const std::vector<std::string>& files, const std::vector<uint8_t>& head) {
  tags::TRewriteBatch batch;
  const auto commit = [&] {
    for (const tags::TRewriteOutcome& outcome : batch.Commit())
      if (!outcome.Done) Die(outcome.Error);
  };
  for (const std::string& file : files) {
    {
      tags::TRewriteBatchScope scope(batch);
      SaveOne(fs, file, head);
    }
    if (batch.Waiting() >= kChunkFiles || batch.WaitingBytes() >= kChunkBytes) commit();
  }
  commit();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Die("usage: growing_save DIR [FILES [KB_PER_FILE [ROUNDS]]]");
  const std::string root = std::string(argv[1]) + "/growing-save-bench";
  const size_t count = argc > 2 ? size_t(std::atol(argv[2])) : 1000;
  const size_t kb = argc > 3 ? size_t(std::atol(argv[3])) : 256;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  if (const char* chunk = std::getenv("CHUNK_FILES")) kChunkFiles = size_t(std::atol(chunk));
  if (const char* chunk = std::getenv("CHUNK_MB")) kChunkBytes = uint64_t(std::atol(chunk)) << 20;
  std::filesystem::remove_all(root);

  std::vector<uint8_t> audio(kb * 1024);
  std::mt19937 random(7);
  for (uint8_t& byte : audio) byte = uint8_t(random());
  std::vector<uint8_t> original(kOldHead, 0);
  std::copy_n("ID3", 3, original.begin());
  original.insert(original.end(), audio.begin(), audio.end());
  std::vector<uint8_t> head(kNewHead, 0);
  std::copy_n("ID3", 3, head.begin());
  head[20] = 1;

  std::vector<std::string> files;
  for (size_t i = 0; i < count; ++i) {
    const std::string folder = root + "/album" + std::to_string(i / kFilesPerFolder);
    std::filesystem::create_directories(folder);
    files.push_back(folder + "/track" + std::to_string(i % kFilesPerFolder) + ".mp3");
  }
  const auto reset = [&] {
    for (const std::string& file : files) WriteAll(file, original);
    bench::SyncVolume(root);
  };

  TFileByFile fileByFile;
  struct TMethod {
    const char* Name;
    std::function<void()> Run;
    std::vector<double> Seconds;
  };
  std::vector<TMethod> methods = {
      {"floor: copy, rename, one syncfs", [&] { bench::CopyRenameFloor(files, root); }, {}},
      {"one save at a time (fsync + folder)", [&] { OneByOne(files, head); }, {}},
      {"batch, one syncfs per chunk", [&] { Batched(tags::SystemFileSystem(), files, head); }, {}},
      {"batch, fsync of each copy", [&] { Batched(fileByFile, files, head); }, {}},
  };
  try {
    for (int round = 0; round < rounds; ++round) {
      for (size_t k = 0; k < methods.size(); ++k) {
        TMethod& method = methods[(k + size_t(round)) % methods.size()];
        reset();
        const auto start = std::chrono::steady_clock::now();
        method.Run();
        method.Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
  } catch (const tags::ETagError& e) {
    Die(e.what());
  }
  std::filesystem::remove_all(root);

  const double floor = Median(methods[0].Seconds);
  std::printf("%zu files of %zu KB, %zu to a folder, chunks of %zu files or %llu MB, median of %d rounds\n", count,
              kb, kFilesPerFolder, kChunkFiles, (unsigned long long)(kChunkBytes >> 20), rounds);
  for (const TMethod& method : methods)
    std::printf("  %-40s %8.3f s  %5.2fx\n", method.Name, Median(method.Seconds), Median(method.Seconds) / floor);
  return 0;
}
