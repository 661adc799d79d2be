// The saves of the window and the command line in a batch walk with deferred durability,
// on the disk: a growing save's copy waits for its chunk's commit, so what a save does to
// the file after writing it must reach the copy, not the original the path still names.
// A save that keeps the file's date keeps it; a file listed twice is written twice.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "batchrunner.h"
#include "fileio.h"
#include "filerewrite.h"
#include "mainsettings.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "tagsave.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using app::TBatchItem;
using app::TBatchResult;
using app::TBatchRunner;
using mp3::Bytes;

constexpr int kFiles = 3;
constexpr int64_t kKeptSeconds = 1234567890;
constexpr int64_t kKeptNanoseconds = 123456789;

const Bytes kAudio = mp3::Frames(6);

struct TFileTimes {
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
};

TFileTimes ModifiedAt(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return {int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

void SetModified(const std::string& path) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time_t(kKeptSeconds), long(kKeptNanoseconds)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The file's title as the ID3v2 tag holds it.
std::string TitleOf(const std::string& path) {
  tags::TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  return tags::Utf16ToUtf8(tag.TextFrames().Title());
}

// Each operation of the window's batches that writes a file through a copy: the tag
// grows past its padding, or the file gets a tag at its start, or loses one.
struct TOperation {
  const char* Name;
  Bytes Before;  // the file before the batch
  std::function<void(app::TTagWriter&, const QString&)> Write;
  std::function<void(const std::string&)> CheckWritten;
};

std::vector<TOperation> Operations() {
  static const std::string kLong(3000, 'x');
  static const Bytes kSmallTag = mp3::V2Tag({{"TIT2", "Old"}});
  return {
      {"SaveGrowsTheTag", mp3::Cat({kSmallTag, kAudio}),
       [](app::TTagWriter& writer, const QString& path) {
         app::TEditorValues values;
         values.Title = QString::fromStdString(kLong);
         app::TEditorChecks checks{};
         checks[app::efTitle] = true;
         writer.Settings.WriteTag = app::rtID3v2;
         writer.SaveCheckedTags(path, values, checks);
       },
       [](const std::string& path) { EXPECT_EQ(TitleOf(path), kLong); }},
      {"PasteAddsATag", kAudio,
       [](app::TTagWriter& writer, const QString& path) {
         app::TTagClipboard clipboard;
         const Bytes tag = mp3::V2Tag({{"TIT2", "Pasted"}});
         clipboard.ID3v2TagStream = QByteArray(reinterpret_cast<const char*>(tag.data()), qsizetype(tag.size()));
         writer.Settings.WriteTag = app::rtID3v2;
         app::TTagOperations(writer).PasteFileTags(path, clipboard);
       },
       [](const std::string& path) { EXPECT_EQ(TitleOf(path), "Pasted"); }},
      {"RemoveTakesTheTagAway", mp3::Cat({kSmallTag, kAudio}),
       [](app::TTagWriter& writer, const QString& path) { app::TTagOperations(writer).RemoveFileTags(path, 1); },
       [](const std::string& path) { EXPECT_EQ(testutil::ReadFile(path), kAudio); }},
      {"SynchronizeAddsTheID3v2Tag", mp3::Cat({kAudio, mp3::V1Tag({"Synced", "Band", "Album", "2001", "", 3, 17})}),
       [](app::TTagWriter& writer, const QString& path) {
         writer.Settings.WriteTag = app::rtBoth;
         app::TTagOperations(writer).SynchronizeFileTags(path, app::sdV1ToV2, true);
       },
       [](const std::string& path) { EXPECT_EQ(TitleOf(path), "Synced"); }},
  };
}

TEST(DeferredSave, AKeptDateIsTheDateOfTheCommittedFile) {
  for (const TOperation& operation : Operations()) {
    for (const bool deferred : {true, false}) {
      SCOPED_TRACE(std::string(operation.Name) + (deferred ? " deferred" : " one by one"));
      testutil::TTempFolder folder;
      std::vector<TBatchItem> items;
      for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder.Put("song" + std::to_string(i) + ".mp3", operation.Before);
        SetModified(path);
        items.push_back({QString::fromStdString(path), i});
      }
      app::TTagWriter writer;
      writer.Settings.ModifyFileDate = true;
      TBatchRunner runner;
      runner.SetDeferredDurability(deferred);
      int waited = 0;
      const TBatchResult result = runner.Run(items, [&](const TBatchItem& item) {
        operation.Write(writer, item.Path);
        if (const tags::TRewriteBatch* batch = tags::ActiveRewriteBatch())
          waited += batch->IsWaiting(tags::SystemFileSystem().ResolveLinks(item.Path.toStdString()));
      });
      ASSERT_TRUE(result.Ok()) << result.FailureLines().join(u'\n').toStdString();
      // The operation is one that writes through a copy, or the test tests nothing.
      EXPECT_EQ(waited, deferred ? kFiles : 0);
      for (const TBatchItem& item : items) {
        const std::string path = item.Path.toStdString();
        operation.CheckWritten(path);
        const TFileTimes now = ModifiedAt(path);
        EXPECT_EQ(now.Seconds, kKeptSeconds) << path;
        EXPECT_EQ(now.Nanoseconds, kKeptNanoseconds) << path;
      }
      EXPECT_EQ(folder.List().size(), size_t(kFiles)) << "a temporary file was left";
    }
  }
}

// Without the date kept the new file has the time of its writing, whatever the batch.
TEST(DeferredSave, WithoutKeepingTheDateTheCommittedFileIsNew) {
  testutil::TTempFolder folder;
  const std::string path = folder.Put("song.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), kAudio}));
  const std::string other = folder.Put("other.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), kAudio}));
  SetModified(path);
  app::TTagWriter writer;
  TBatchRunner runner;
  runner.SetDeferredDurability(true);
  const TBatchResult result = runner.Run({{QString::fromStdString(path), 0}, {QString::fromStdString(other), 1}},
                                         [&](const TBatchItem& item) { Operations()[0].Write(writer, item.Path); });
  ASSERT_TRUE(result.Ok());
  EXPECT_NE(ModifiedAt(path).Seconds, kKeptSeconds);
}

// A list that names a file twice (a playlist, a command line) writes it twice: the second
// save starts from the first one's content once that is in place, instead of being
// refused for a copy still waiting.
TEST(DeferredSave, AFileListedTwiceIsWrittenTwice) {
  testutil::TTempFolder folder;
  const std::string a = folder.Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), kAudio}));
  const std::string b = folder.Put("b.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), kAudio}));
  app::TTagWriter writer;
  writer.Settings.WriteTag = app::rtID3v2;
  TBatchRunner runner;
  runner.SetDeferredDurability(true);
  const std::vector<TBatchItem> items = {
      {QString::fromStdString(a), 0}, {QString::fromStdString(b), 1}, {QString::fromStdString(a), 2}};
  const TBatchResult result = runner.Run(items, [&](const TBatchItem& item) {
    app::TEditorValues values;
    // Each save adds to the title the file has: the second one must see the first.
    values.Title = QString::fromStdString(TitleOf(item.Path.toStdString()) + std::string(2000, char('a' + item.Id)));
    app::TEditorChecks checks{};
    checks[app::efTitle] = true;
    writer.SaveCheckedTags(item.Path, values, checks);
  });
  ASSERT_TRUE(result.Ok()) << result.FailureLines().join(u'\n').toStdString();
  EXPECT_EQ(TitleOf(a), "Old" + std::string(2000, 'a') + std::string(2000, 'c'));
  EXPECT_EQ(TitleOf(b), "Old" + std::string(2000, 'b'));
  EXPECT_EQ(folder.List().size(), 2u);
}

}  // namespace
