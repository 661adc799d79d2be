/*
 * Gives tests helpers over the real disk: a temporary folder that removes itself with everything
 * in it, whole-file reads and writes, a capture of error messages, and byte utilities. Failures
 * are reported with ADD_FAILURE and an empty result, so the test goes on.
 */
#include "testutil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace testutil {

namespace fs = std::filesystem;

// mkdtemp fills in the X's in place; on failure Path_ stays empty, which the destructor takes as
// nothing to remove.
TTempFolder::TTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "sonivex-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    return;
  }
  Path_ = pattern;
}

TTempFolder::~TTempFolder() {
  if (Path_.empty()) return;
  std::error_code error;
  // A test may have left read-only files or folders behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(Path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Links are skipped because permissions follows them. A folder gets its bits before increment
    // descends into it, so one left without read or search permission can still be listed.
    if (!it->is_symlink())
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(Path_, error);
}

std::string TTempFolder::File(const std::string& name) const { return Path_ + "/" + name; }

std::string TTempFolder::Put(const std::string& name, const std::vector<uint8_t>& content) const {
  const std::string path = File(name);
  WriteFile(path, content);
  return path;
}

// A missing folder gives an empty list through the error code; names are sorted because directory
// order is unspecified.
std::vector<std::string> TTempFolder::List(const std::string& subfolder) const {
  std::vector<std::string> names;
  const fs::path folder = subfolder.empty() ? fs::path(Path_) : fs::path(Path_) / subfolder;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each caption and text handed to the callback is appended to Messages_ in the order they arrive.
TErrorCapture::TErrorCapture()
    : Scope_([this](const std::string& caption, const std::string& text) { Messages_.push_back({caption, text}); }) {}

std::vector<std::string> TErrorCapture::Texts() const {
  std::vector<std::string> texts;
  for (const TMessage& m : Messages_) texts.push_back(m.Text);
  return texts;
}

std::filesystem::file_time_type SetOldTime(const std::string& path) {
  const auto old = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, old);
  return old;
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()), std::streamsize(content.size()));
  out.close();
  // Checked after close so that a failure while flushing buffered data counts too.
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

uint32_t Crc32(const Bytes& bytes, size_t offset, size_t length) {
  // An offset past the end gives 0, and the length is cut to what remains: size 50, offset 10,
  // length 100 covers 40 bytes.
  if (offset > bytes.size()) return 0;
  length = std::min(length, bytes.size() - offset);
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes 32-bit lengths; feed large ranges in pieces.
  while (length > 0) {
    const uInt piece = uInt(std::min<size_t>(length, 1u << 30));
    crc = crc32(crc, bytes.data() + offset, piece);
    offset += piece;
    length -= piece;
  }
  return uint32_t(crc);
}

Bytes RandomBytes(size_t count, uint32_t seed) {
  // std::mt19937 gives the same sequence for a seed everywhere, so a seed reproduces the data;
  // each byte keeps the low 8 bits of one draw.
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace testutil
