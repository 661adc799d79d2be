// What opening the extended editor on a selection costs now that every selected file is
// read (each field's values counted across the files), beside the floor of reading the
// same files' tag regions as raw bytes. Files of a 100 KB cover and twelve text frames,
// warm in the page cache for both.
// Usage: extended_open [FILES]   prints "files N floor_s F open_s O ratio R rss_kb K"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>

#include "benchfiles.h"
#include "extendedtags.h"
#include "filerow.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  bench::TBenchFolder folder;
  const bench::TTaggedFile file = bench::BuildTaggedFile({});
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(folder.File("f" + std::to_string(i) + ".mp3"));
    bench::WriteFile(paths.back(), file.Bytes, false);
  }
  // Once through, so both measurements find the files in the page cache.
  for (const std::string& path : paths) bench::ReadFile(path);

  QElapsedTimer clock;
  clock.start();
  std::vector<uint8_t> buffer(file.TagRegion);
  for (const std::string& path : paths) {
    const int fd = bench::OpenOrThrow(path, O_RDONLY);
    bench::ReadFully(fd, buffer.data(), buffer.size());
    bench::CloseOrThrow(fd);
  }
  const double floor = double(clock.nsecsElapsed()) / 1e9;

  clock.restart();
  app::TFileReader reader;
  app::TExtendedSelection selection;
  for (const std::string& path : paths)
    selection.Add(app::ReadExtendedTags(reader, QString::fromStdString(path), 2));
  const app::TExtendedRead shown = selection.Shown();
  const double open = double(clock.nsecsElapsed()) / 1e9;
  std::printf("files %d floor_s %.4f open_s %.4f ratio %.1f rss_kb %ld\n", selection.Files(), floor, open,
              floor > 0 ? open / floor : 0.0, ResidentKb());
  return shown.ID3v2Read ? 0 : 1;
}
