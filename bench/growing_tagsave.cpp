// Growing saves through the real save path beside the floor of what they cannot do
// without. Each save is the window's Save Tags into many files with one field checked
// (app::TTagWriter::SaveCheckedTags, what app::TTagWork::SaveFile calls), in the batch
// walk (app::TBatchRunner) every batch of the window goes through; the new text is
// longer than the tag's padding, so every file is rewritten through a copy. Measured
// with deferred durability (the copies of a chunk flushed with one syncfs, the renames,
// then each folder once) and without it (each copy and its folder flushed on its own),
// beside the floor: each file copied to a temporary name beside it, renamed over it,
// then one syncfs.
//
// Usage: growing_tagsave DIR [FILES [KB_PER_FILE [ROUNDS]]]   defaults 1000 256 3
// The files are made in DIR (12 to a folder, as an album) and removed afterwards; each
// round runs every method once, in a rotating order, from the same original files, and
// checks that each save left the audio as it was. Prints the median seconds of each
// method and its ratio to the floor's median, and each round's ratios.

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
#include <string>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "benchfiles.h"
#include "mainsettings.h"
#include "tagerror.h"
#include "tagsave.h"

namespace {

constexpr size_t kFilesPerFolder = 12;

void Die(const std::string& what) {
  std::fprintf(stderr, "growing_tagsave: %s\n", what.c_str());
  std::exit(1);
}

// Save Tags into every file with only the comment checked, as the window walks them.
void Save(const std::vector<app::TBatchItem>& items, bool deferred, const QString& comment) {
  app::TTagWriter writer;
  writer.Settings.WriteTag = app::rtID3v2;
  app::TEditorValues values;
  values.CommentMemo = comment;
  values.Comments = {{comment, QString(), QByteArrayLiteral("eng")}};
  app::TEditorChecks checks{};
  checks[app::efComment] = true;
  app::TBatchRunner runner;
  runner.SetDeferredDurability(deferred);
  const app::TBatchResult result =
      runner.Run(items, [&](const app::TBatchItem& item) { writer.SaveCheckedTags(item.Path, values, checks); });
  if (!result.Ok()) Die(result.FailureLines().join(u'\n').toStdString());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Die("usage: growing_tagsave DIR [FILES [KB_PER_FILE [ROUNDS]]]");
  const std::string root = std::string(argv[1]) + "/growing-tagsave-bench";
  const size_t count = argc > 2 ? size_t(std::atol(argv[2])) : 1000;
  const size_t kb = argc > 3 ? size_t(std::atol(argv[3])) : 256;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  std::filesystem::remove_all(root);

  bench::TTaggedFileLayout layout;
  layout.PictureSize = 8 * 1024;
  layout.Padding = 256;
  layout.AudioSize = kb * 1024;
  const bench::TTaggedFile original = bench::BuildTaggedFile(layout);
  const bench::TBytes audio(original.Bytes.begin() + std::ptrdiff_t(original.TagRegion), original.Bytes.end());
  // Longer than the padding: the tag grows and the file is rewritten.
  const QString comment = QString(4 * layout.Padding, u'c');

  std::vector<std::string> files;
  std::vector<app::TBatchItem> items;
  for (size_t i = 0; i < count; ++i) {
    const std::string folder = root + "/album" + std::to_string(i / kFilesPerFolder);
    std::filesystem::create_directories(folder);
    files.push_back(folder + "/track" + std::to_string(i % kFilesPerFolder) + ".mp3");
    items.push_back({QString::fromStdString(files.back()), int(i)});
  }
  const auto reset = [&] {
    for (const std::string& file : files) bench::WriteFile(file, original.Bytes, false);
    bench::SyncVolume(root);
  };
  const auto audioKept = [&] {
    for (const std::string& file : files) {
      const bench::TBytes now = bench::ReadFile(file);
      if (now.size() < audio.size() || !std::equal(audio.begin(), audio.end(), now.end() - std::ptrdiff_t(audio.size())))
        Die("the audio of " + file + " changed");
    }
  };

  struct TMethod {
    const char* Name;
    std::function<void()> Run;
    bool Saves;
    std::vector<double> Seconds;
  };
  std::vector<TMethod> methods = {
      {"floor: copy, rename, one syncfs", [&] { bench::CopyRenameFloor(files, root); }, false, {}},
      {"Save Tags, deferred durability", [&] { Save(items, true, comment); }, true, {}},
      {"Save Tags, each file flushed", [&] { Save(items, false, comment); }, true, {}},
  };
  try {
    for (int round = 0; round < rounds; ++round) {
      for (size_t k = 0; k < methods.size(); ++k) {
        TMethod& method = methods[(k + size_t(round)) % methods.size()];
        reset();
        const auto start = std::chrono::steady_clock::now();
        method.Run();
        method.Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (method.Saves) audioKept();
      }
    }
  } catch (const tags::ETagError& e) {
    Die(e.what());
  }
  std::filesystem::remove_all(root);

  const double floor = Median(methods[0].Seconds);
  std::printf("%zu files of %zu KB, %zu to a folder, chunks of %zu files or %llu MB, median of %d rounds\n", count,
              kb, kFilesPerFolder, app::TBatchRunner::kChunkFiles,
              (unsigned long long)(app::TBatchRunner::kChunkBytes >> 20), rounds);
  for (const TMethod& method : methods) {
    std::printf("  %-36s %8.3f s  %5.2fx   rounds:", method.Name, Median(method.Seconds), Median(method.Seconds) / floor);
    for (size_t r = 0; r < method.Seconds.size(); ++r) std::printf(" %.2fx", method.Seconds[r] / methods[0].Seconds[r]);
    std::printf("\n");
  }
  return 0;
}
