// The file list's column table: every column has a settings key of its own and a
// caption key, and the tag cache keeps exactly what a row reads from its file.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <sys/stat.h>

#include "filecolumns.h"
#include "filerow.h"
#include "frametable.h"
#include "mp3builder.h"
#include "tagcache.h"
#include "testutil.h"

namespace {

using app::TFileRow;
using app::TScanMessage;
using mp3::Bytes;

constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::max() / 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

app::TFileRecord RecordFor(const testutil::TTempFolder& folder, const std::string& name) {
  struct stat st;
  stat(folder.File(name).c_str(), &st);
  app::TFileRecord r;
  r.Name = Q(name);
  r.Path = Q(folder.Path()) + u'/';
  r.Size = st.st_size;
  r.Time = QDateTime(QDate(2024, 3, 7), QTime(9, 5));
  r.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  r.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  r.Inode = st.st_ino;
  r.Device = st.st_dev;
  r.ImageIndex = 2;
  return r;
}

// A file with every text frame the engine knows (each "7"), a comment, a link, an
// ID3v1 tag and a stream: whatever column a reader fills from a file, this file fills.
Bytes FileWithEverything() {
  std::vector<std::pair<std::string, std::string>> frames{{"COMM", "7"}, {"WXXX", "7"}};
  for (int kind = 0; kind < tags::kFrameIDCount; ++kind) {
    const char* name = tags::FrameTableRow(tags::TID3v2FrameID(kind)).Name2324;
    if (name && name[0] == 'T' && std::string(name) != "TXXX") frames.emplace_back(name, "7");
  }
  return mp3::Cat({mp3::V2Tag(frames), mp3::Frames(100), mp3::V1Tag({"7", "7", "7", "1999", "7", 7, 17})});
}

TEST(FileColumns, EachColumnHasItsOwnSettingsKeyAndCaptionKey) {
  std::set<std::string> keys;
  std::set<int> captionKeys;
  for (const app::TFileColumnInfo& column : app::FileListColumns()) {
    SCOPED_TRACE(column.Key);
    EXPECT_FALSE(std::string(column.Key).empty());
    EXPECT_TRUE(keys.insert(column.Key).second) << "a key names one column";
    EXPECT_TRUE(captionKeys.insert(column.CaptionKey).second);
    EXPECT_EQ(app::FileColumnByKey(QString::fromLatin1(column.Key)), column.Column);
    EXPECT_TRUE(column.Cell != nullptr);
  }
  EXPECT_EQ(app::FileColumnByKey(u"NoSuchColumn"), -1);
}

// A column whose cell comes from the file and is not kept by the cache would come up
// empty on every load from the cache: the file is then never opened.
TEST(FileColumns, EveryColumnReadFromTheFileIsMarkedCached) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), FileWithEverything());
  const app::TFileRecord record = RecordFor(folder, "a.mp3");
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow read = app::ReadFileRow(reader, record, app::rtBoth, messages);
  const TFileRow found = app::RecordRow(record);
  for (const app::TFileColumnInfo& column : app::FileListColumns()) {
    const bool fromFile = !read.Cells[size_t(column.Column)].isEmpty() && found.Cells[size_t(column.Column)].isEmpty();
    if (fromFile) {
      EXPECT_TRUE(column.Cached) << column.Key << " is read from the file but not kept by the cache";
    }
    // And nothing the search gives is kept: it comes with every load anyway.
    if (!found.Cells[size_t(column.Column)].isEmpty()) {
      EXPECT_FALSE(column.Cached) << column.Key;
    }
  }
}

// What the cache keeps comes back, cell for cell: a row read from a file, and a row with
// a text of its own in every column.
TEST(FileColumns, EveryCachedColumnRoundTripsThroughTheCache) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), FileWithEverything());
  const app::TFileRecord record = RecordFor(folder, "a.mp3");
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow read = app::ReadFileRow(reader, record, app::rtBoth, messages);
  TFileRow own = app::RecordRow(record);
  for (const app::TFileColumnInfo& column : app::FileListColumns())
    if (column.Cached) own.Cells[size_t(column.Column)] = QStringLiteral("cell of ") + QLatin1String(column.Key);

  for (const TFileRow* stored : std::initializer_list<const TFileRow*>{&read, &own}) {
    testutil::TTempFolder cacheFolder;
    app::TTagCache cache(Q(cacheFolder.File("tagcache.sqlite")));
    const app::TTagProfile profile{app::rtBoth, 0};
    cache.Store(record, profile, *stored, {}, kLongAgo);
    cache.Flush();
    TFileRow back = app::RecordRow(record);
    std::vector<TScanMessage> found;
    ASSERT_TRUE(cache.Find(record, profile, back, found));
    for (const app::TFileColumnInfo& column : app::FileListColumns()) {
      if (column.Cached) {
        EXPECT_EQ(back.Cells[size_t(column.Column)].toStdString(), stored->Cells[size_t(column.Column)].toStdString())
            << column.Key;
      }
    }
  }
}

}  // namespace
