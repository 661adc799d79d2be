// The tag cache's benchmark (scripts/bench-cache): the core's folder load of a library,
// recursive, without the cache, filling a new one, and from a filled one, beside the
// floor of a cached load: a walk that only lists the names and looks at each file.
// Usage: cache_load floor ROOT             prints "seconds S files N"
//        cache_load load ROOT [CACHEFILE]  prints "seconds S rows N rss_kb K opens O"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <QElapsedTimer>

#include "folderscan.h"
#include "tagcache.h"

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
  if (argc < 3 || (std::strcmp(argv[1], "floor") != 0 && std::strcmp(argv[1], "load") != 0)) {
    std::fprintf(stderr, "usage: cache_load floor|load ROOT [CACHEFILE]\n");
    return 2;
  }
  QElapsedTimer clock;
  if (std::strcmp(argv[1], "floor") == 0) {
    clock.start();
    long files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2])) {
      if (entry.path().extension() != ".mp3") continue;
      struct stat st;
      if (::stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++files;
    }
    std::printf("seconds %.3f files %ld\n", double(clock.nsecsElapsed()) / 1e9, files);
    return 0;
  }
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  clock.start();
  std::unique_ptr<app::TTagCache> cache;
  if (argc > 3) {
    cache = std::make_unique<app::TTagCache>(QString::fromLocal8Bit(argv[3]));
    options.Cache = cache.get();
  }
  const app::TFolderLoadResult load = app::LoadFolder(QString::fromLocal8Bit(argv[2]), options, reader);
  const double loaded = double(clock.nsecsElapsed()) / 1e9;
  cache.reset();  // what is left to write belongs to the load
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  std::printf("seconds %.3f rows %zu rss_kb %ld loaded %.3f\n", seconds, load.Rows.size(), ResidentKb(), loaded);
  return 0;
}
