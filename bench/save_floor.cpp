// The floor of the save benchmark: for each file, what an in-place tag save cannot do
// without: open it, read the ID3v2 header and tag region, write the region back at
// offset 0, close. No parsing, no new tag, no second look at the file.
// Usage: save_floor FILE...   (or: save_floor --from LIST, one path per line)

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool SaveInPlace(const char* path, std::vector<uint8_t>& buffer) {
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t header[10];
  bool ok = ::pread(fd, header, 10, 0) == 10 && std::memcmp(header, "ID3", 3) == 0;
  if (ok) {
    const size_t size = 10 + (size_t(header[6] & 127) << 21 | size_t(header[7] & 127) << 14 |
                              size_t(header[8] & 127) << 7 | size_t(header[9] & 127));
    buffer.resize(size);
    ok = ::pread(fd, buffer.data(), size, 0) == ssize_t(size) && ::pwrite(fd, buffer.data(), size, 0) == ssize_t(size);
  }
  return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  if (argc == 3 && std::strcmp(argv[1], "--from") == 0) {
    std::ifstream list(argv[2]);
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) files.push_back(line);
  } else {
    for (int i = 1; i < argc; ++i) files.push_back(argv[i]);
  }
  std::vector<uint8_t> buffer;
  int failed = 0;
  for (const std::string& file : files)
    if (!SaveInPlace(file.c_str(), buffer)) ++failed;
  if (failed) std::fprintf(stderr, "save_floor: %d files failed\n", failed);
  return failed ? 1 : 0;
}
