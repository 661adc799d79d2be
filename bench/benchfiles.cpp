/*
 * Builds the bytes of tagged MP3 files in memory and provides the POSIX file calls that the
 * benchmarks time or prepare with. BuildTaggedFile chains AppendFrame and TextPayload into an
 * ID3v2.3 tag, pads it, then fills the audio with sync-word frames and bytes from a fixed-seed
 * TXorShift, so every run writes identical files. The I/O helpers throw std::system_error carrying
 * errno on failure and loop until short reads and writes complete. TBenchFolder gives each run a
 * fresh temporary folder that its destructor deletes with everything in it.
 */
#include "benchfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <system_error>

namespace bench {
namespace {

// Must be called right after the failing call, before anything else can overwrite errno.
[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// Deterministic filler, so every run measures the same bytes.
class TXorShift {
 public:
  // A zero seed would stay zero through every shift and yield only zero bytes.
  explicit TXorShift(uint64_t seed) : State_(seed) {}
  uint8_t Next() {
    State_ ^= State_ << 13;
    State_ ^= State_ >> 7;
    State_ ^= State_ << 17;
    return uint8_t(State_ >> 24);
  }

 private:
  uint64_t State_;
};

// Plain resize and copy: GCC 12 reports false out-of-bounds writes for vector::insert
// into a freshly built small vector.
void Append(TBytes& out, const void* data, size_t count) {
  // The copy goes to the old end; with a count of 0 the memcpy is skipped entirely.
  const size_t at = out.size();
  out.resize(at + count);
  if (count > 0) std::memcpy(out.data() + at, data, count);
}

void Append(TBytes& out, std::initializer_list<uint8_t> bytes) { Append(out, bytes.begin(), bytes.size()); }

void AppendBigEndian(TBytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The frame header is the 4-character id, the payload size as a plain big-endian count that
// excludes these 10 header bytes, and two zero flag bytes.
void AppendFrame(TBytes& out, const char* id, const TBytes& payload) {
  Append(out, id, 4);
  AppendBigEndian(out, uint32_t(payload.size()));
  Append(out, {0, 0});
  Append(out, payload.data(), payload.size());
}

}  // namespace

TBenchFolder::TBenchFolder() {
  const char* base = std::getenv("SONIVEX_BENCH_DIR");
  // An unset or empty variable falls back to /tmp; mkdtemp replaces the trailing six X characters
  // in place, which the writable data() of std::string allows.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/sonivex-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) ThrowErrno("create a folder from " + pattern);
  Path_ = pattern;
}

TBenchFolder::~TBenchFolder() {
  std::error_code ignored;
  // Errors are swallowed because a destructor must not throw; a folder that cannot be removed is
  // left behind.
  std::filesystem::remove_all(Path_, ignored);
}

TBytes TextPayload(const std::string& text) {
  // Byte 0 stays zero as the encoding marker and the text follows with no terminator, so "abc"
  // gives 4 bytes.
  TBytes payload(1 + text.size(), 0);
  std::memcpy(payload.data() + 1, text.data(), text.size());
  return payload;
}

TTaggedFile BuildTaggedFile(const TTaggedFileLayout& layout) {
  static const std::array<std::pair<const char*, const char*>, 12> kTexts = {{
      {"TIT2", "A Benchmark Title of Moderate Length"},
      {"TPE1", "The Measured Ensemble"},
      {"TALB", "Numbers Without Noise"},
      {"TYER", "2024"},
      {"TCON", "(17)Rock"},
      {"TRCK", "7/12"},
      {"TCOM", "A. Composer"},
      {"TPE2", "Various Artists"},
      {"TCOP", "2024 Nobody in Particular"},
      {"TENC", "An Encoder Person"},
      {"TPUB", "Quiet Label"},
      {"TPOS", "1/2"},
  }};
  TXorShift random(0x5eed1234abcdULL);

  TBytes frames;
  // Stops at the 12 built-in texts even when TextFrames is larger; zero or a negative count gives
  // no text frames.
  for (int i = 0; i < layout.TextFrames && i < int(kTexts.size()); ++i)
    AppendFrame(frames, kTexts[size_t(i)].first, TextPayload(kTexts[size_t(i)].second));

  // APIC: encoding, MIME type, picture type 3 (front cover), empty description, image.
  TBytes picture;
  const std::string mime = "image/jpeg";
  Append(picture, {0});
  Append(picture, mime.data(), mime.size());
  // Terminates the MIME string, sets picture type 3, and ends the empty description.
  Append(picture, {0, 3, 0});
  // PictureSize counts from here, so the 4 marker bytes are part of it; a PictureSize below 4
  // still yields those 4 bytes.
  const size_t imageStart = picture.size();
  Append(picture, {0xFF, 0xD8, 0xFF, 0xE0});
  while (picture.size() - imageStart < layout.PictureSize) picture.push_back(random.Next());
  AppendFrame(frames, "APIC", picture);

  // The tag size excludes the 10-byte header but includes the padding.
  const uint32_t size = uint32_t(frames.size() + layout.Padding);
  TTaggedFile file;
  // The size is sync-safe at 7 bits per byte, so 300 becomes 0, 0, 2, 44 and only 28 bits fit;
  // before it come the magic, version 3, revision 0 and no flags.
  file.Bytes = {'I', 'D', '3', 3, 0, 0, uint8_t((size >> 21) & 0x7F), uint8_t((size >> 14) & 0x7F),
                uint8_t((size >> 7) & 0x7F), uint8_t(size & 0x7F)};
  Append(file.Bytes, frames.data(), frames.size());
  file.Bytes.resize(file.Bytes.size() + layout.Padding, 0);
  // TagRegion ends after the padding, so it is the offset of the first audio byte.
  file.TagRegion = file.Bytes.size();

  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz frames: 417 bytes each behind a sync word.
  constexpr size_t kFrameLength = 417;
  const size_t end = file.TagRegion + layout.AudioSize;
  file.Bytes.reserve(end);
  while (file.Bytes.size() < end) {
    // A sync word starts every 417 bytes from TagRegion; with AudioSize 1,048,576 that gives 2,515
    // words, the last frame starting at 1,048,338 and only 238 bytes long.
    if ((file.Bytes.size() - file.TagRegion) % kFrameLength == 0)
      Append(file.Bytes, {0xFF, 0xFB, 0x90, 0x64});
    else
      file.Bytes.push_back(random.Next());
  }
  // The 4-byte sync word can run past the end when fewer than 4 bytes remain; this trims it so the
  // file is exactly TagRegion + AudioSize.
  file.Bytes.resize(end);
  return file;
}

int OpenOrThrow(const std::string& path, int flags, unsigned mode) {
  // O_CLOEXEC is added to every open so that no descriptor survives into a program started by
  // exec.
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) ThrowErrno("open " + path);
  return fd;
}

void ReadFully(int fd, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, count - done);
    // A read interrupted by a signal is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno("read");
    // End of file before count bytes is an error, because callers only ask for sizes the file
    // should hold.
    if (n == 0) throw std::runtime_error("unexpected end of file");
    done += size_t(n);
  }
}

void WriteFully(int fd, const void* data, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno("write");
    done += size_t(n);
  }
}

void PWriteFully(int fd, const void* data, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    // Each retry writes at offset + done; pwrite leaves the descriptor's file position untouched.
    const ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, count - done, off_t(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowErrno("write");
    done += size_t(n);
  }
}

void SyncOrThrow(int fd) {
  if (::fsync(fd) != 0) ThrowErrno("fsync");
}

void CloseOrThrow(int fd) {
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno("close");
}

void RenameOrThrow(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno("rename " + from + " to " + to);
}

void WriteFile(const std::string& path, const TBytes& bytes, bool durable) {
  const int fd = OpenOrThrow(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  WriteFully(fd, bytes.data(), bytes.size());
  if (durable) SyncOrThrow(fd);
  CloseOrThrow(fd);
}

void RestoreFile(const std::string& path, const TBytes& bytes) {
  // A new inode rather than a truncated one: ext4 treats truncate-and-rewrite specially
  // (it starts writeback at close), which would leak into the measurement.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) ThrowErrno("delete " + path);
  WriteFile(path, bytes, true);
}

TBytes ReadFile(const std::string& path) {
  const int fd = OpenOrThrow(path, O_RDONLY);
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno("examine " + path);
  // The buffer is sized from fstat when the file is opened; if the file is shorter by the time it
  // is read, ReadFully throws.
  TBytes bytes(size_t(st.st_size));
  ReadFully(fd, bytes.data(), bytes.size());
  CloseOrThrow(fd);
  return bytes;
}

uint64_t FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) ThrowErrno("examine " + path);
  return uint64_t(st.st_size);
}

uint32_t DecodeSyncSafe(const uint8_t* bytes) {
  // Reverses the header encoding: bytes 0, 0, 2, 44 give 300 and the top bit of each byte is
  // ignored; the caller must supply 4 readable bytes.
  return (uint32_t(bytes[0] & 0x7F) << 21) | (uint32_t(bytes[1] & 0x7F) << 14) |
         (uint32_t(bytes[2] & 0x7F) << 7) | uint32_t(bytes[3] & 0x7F);
}

void SyncVolume(const std::string& folder) {
  const int fd = OpenOrThrow(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // syncfs flushes the whole file system that holds the folder, not only that folder's files.
  if (::syncfs(fd) != 0) ThrowErrno("syncfs " + folder);
  CloseOrThrow(fd);
}

void CopyRenameFloor(const std::vector<std::string>& files, const std::string& root) {
  std::vector<char> block(1 << 20);
  for (const std::string& file : files) {
    const std::string temp = file + ".floor";
    const int in = OpenOrThrow(file, O_RDONLY | O_CLOEXEC);
    // O_EXCL makes the open fail if a .floor file is already present, for instance one left by an
    // interrupted run.
    const int out = OpenOrThrow(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ssize_t n;
    while ((n = ::read(in, block.data(), block.size())) > 0) WriteFully(out, block.data(), size_t(n));
    if (n < 0) ThrowErrno("read " + file);
    ::fchmod(out, 0644);
    CloseOrThrow(in);
    CloseOrThrow(out);
    // The rename replaces the original with a new inode; no file is fsynced on its own, so
    // durability rests on the single syncfs below.
    RenameOrThrow(temp, file);
  }
  SyncVolume(root);
}

}  // namespace bench
