// The lasting tag cache: what makes an entry match, what a load takes from it, and how
// it behaves when its database is damaged, foreign, unwritable or gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "faultyfilesystem.h"
#include "folderscan.h"
#include "mp3builder.h"
#include "tagcache.h"
#include "tagwork.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using app::TFileRow;
using app::TScanMessage;
using tags::test::TFaultOperation;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

constexpr int64_t kLongAgo = std::numeric_limits<int64_t>::max() / 2;

// A folder of tagged files, old enough for the cache to keep them (see TTagCache::Store).
struct TLibrary {
  testutil::TTempFolder Root;
  testutil::TTempFolder CacheFolder;

  TLibrary() {
    Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "Artist A"}, {"TIT2", "Title A"}, {"COMM", "Note"}}), mp3::Frames(40),
                           mp3::V1Tag({"V1 Title", "V1 Artist", "V1 Album", "1999", ""})}));
    Put("b.mp3", mp3::Cat({mp3::Frames(20), mp3::V1Tag({"Only V1", "Caf\xe9", "Album B", "", ""})}));
    Put("sub/c.mp3", mp3::Cat({mp3::V2Tag({{"TALB", "Album C"}, {"TRCK", "3/12"}}), mp3::Frames(10)}));
    Put("junk.mp3", testutil::ToBytes("no stream"));
    Settle();
  }
  void Put(const std::string& relative, const mp3::Bytes& content) const {
    const fs::path path = fs::path(Root.Path()) / relative;
    fs::create_directories(path.parent_path());
    testutil::WriteFile(path.string(), content);
  }
  // Past the racy window of the file times.
  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(80)); }
  QString Folder() const { return Q(Root.Path()); }
  QString CachePath() const { return Q(CacheFolder.File("tagcache.sqlite")); }
};

app::TLoadOptions Recursive(app::TTagCache* cache, int readTag = app::rtBoth) {
  app::TLoadOptions options;
  options.SearchSubDir = true;
  options.ReadTag = readTag;
  options.Cache = cache;
  return options;
}

// Everything a load gives the list and the status bar.
std::string Describe(const app::TFolderLoadResult& load) {
  std::string s;
  for (const TFileRow& row : load.Rows) {
    for (const QString& cell : row.Cells) s += cell.toStdString() + "|";
    s += std::to_string(row.Data.Duration) + "|" + std::to_string(row.Data.Size) + "|" +
         std::to_string(row.Data.ItemIndex) + "|" + row.Data.Path.toStdString() + "\n";
  }
  for (const TScanMessage& m : load.Messages) s += m.Path.toStdString() + ": " + m.Text.toStdString() + "\n";
  s += std::to_string(load.Totals.TotalSize) + " " + std::to_string(load.Totals.TotalTime);
  return s;
}

// A load through a counting file system: how many files it opened.
struct TCountedLoad {
  app::TFolderLoadResult Load;
  uint64_t Opens = 0;
};

TCountedLoad LoadCounted(const TLibrary& library, app::TTagCache* cache, int readTag = app::rtBoth,
                         tags::TCodePage codePage = tags::kDefaultCodePage) {
  tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
  app::TFileReader reader(counting);
  reader.ID3v1Tag.SetCodePage(codePage);
  TCountedLoad result;
  result.Load = app::LoadFolder(library.Folder(), Recursive(cache, readTag), reader);
  result.Opens = counting.Count(TFaultOperation::Open);
  return result;
}

std::string Uncached(const TLibrary& library, int readTag = app::rtBoth,
                     tags::TCodePage codePage = tags::kDefaultCodePage) {
  return Describe(LoadCounted(library, nullptr, readTag, codePage).Load);
}

TEST(TagCache, ASecondLoadOpensNoFileAndGivesTheSameRows) {
  TLibrary library;
  const std::string expected = Uncached(library);
  {
    app::TTagCache cache(library.CachePath());
    ASSERT_TRUE(cache.Enabled()) << cache.Status().toStdString();
    const TCountedLoad first = LoadCounted(library, &cache);
    EXPECT_GT(first.Opens, 0u);
    EXPECT_EQ(Describe(first.Load), expected);
  }
  // Another run: a new cache object on the same database.
  app::TTagCache cache(library.CachePath());
  const TCountedLoad second = LoadCounted(library, &cache);
  EXPECT_EQ(second.Opens, 0u);
  EXPECT_EQ(Describe(second.Load), expected);
  EXPECT_TRUE(cache.Status().isEmpty());
  EXPECT_EQ(cache.Info().Entries, 4);
}

// The Folder cell says where a file lies below the folder loaded, which is no property of
// the file: a file cached by a load of the folder above its own shows its own folder as
// "" when that folder is loaded, and still opens no file.
TEST(TagCache, TheFolderCellFollowsTheFolderLoadedNotTheCache) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  const auto folderOf = [](const app::TFolderLoadResult& load, const QString& name) {
    for (const TFileRow& row : load.Rows)
      if (row.Cells[app::fcFileName] == name) return row.Cells[app::fcFolder].toStdString();
    return std::string("(no row)");
  };
  const TCountedLoad whole = LoadCounted(library, &cache);
  EXPECT_EQ(folderOf(whole.Load, "c.mp3"), "sub");
  EXPECT_EQ(folderOf(whole.Load, "a.mp3"), "");
  tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
  app::TFileReader reader(counting);
  const app::TFolderLoadResult sub = app::LoadFolder(library.Folder() + "/sub", Recursive(&cache), reader);
  EXPECT_EQ(counting.Count(TFaultOperation::Open), 0u);
  EXPECT_EQ(folderOf(sub, "c.mp3"), "");
  EXPECT_EQ(sub.Rows.at(0).Cells[app::fcAlbum], "Album C");
}

TEST(TagCache, AFileRewrittenWithItsOldDateIsReadAgain) {
  TLibrary library;
  const std::string path = library.Root.File("a.mp3");
  app::TTagCache cache(library.CachePath());
  LoadCounted(library, &cache);
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The same size, another artist, and the modification time put back, as a save that
  // keeps the file date does.
  testutil::Bytes bytes = testutil::ReadFile(path);
  const std::string from = "Artist A", to = "Artist Z";
  auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
  ASSERT_NE(at, bytes.end());
  std::copy(to.begin(), to.end(), at);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
  TLibrary::Settle();
  const TCountedLoad again = LoadCounted(library, &cache);
  EXPECT_NE(Describe(again.Load).find("Artist Z"), std::string::npos);
  EXPECT_EQ(Describe(again.Load), Uncached(library));
}

// An entry whose contents are not the ones written with its key (pages of two writes
// after a system crash) is read past: the file is opened and the row is right.
TEST(TagCache, AnEntryNotAsWrittenIsNotTaken) {
  TLibrary library;
  {
    app::TTagCache cache(library.CachePath());
    LoadCounted(library, &cache);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(library.CachePath().toStdString().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "UPDATE entries SET cells = (SELECT cells FROM entries WHERE name = CAST('b.mp3' AS BLOB))"
                         " WHERE name = CAST('a.mp3' AS BLOB)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_close(db);
  app::TTagCache cache(library.CachePath());
  const TCountedLoad load = LoadCounted(library, &cache);
  EXPECT_GT(load.Opens, 0u);
  EXPECT_EQ(Describe(load.Load), Uncached(library));
}

// Each part of the key on its own makes a miss.
struct TKeyCase {
  const char* Name;
  void (*Change)(app::TFileRecord&, app::TTagProfile&);
};

class TagCacheKey : public testing::TestWithParam<TKeyCase> {};

TEST_P(TagCacheKey, EachPartChangedIsAMiss) {
  testutil::TTempFolder folder;
  app::TTagCache cache(Q(folder.File("tagcache.sqlite")));
  app::TFileRecord record;
  record.Path = QStringLiteral("/music/");
  record.Name = QStringLiteral("song.mp3");
  record.Size = 1000;
  record.ModifiedNs = 1'700'000'000'000'000'001;
  record.ChangedNs = 1'700'000'000'000'000'002;
  record.Inode = 77;
  record.Device = 8;
  app::TTagProfile profile{app::rtBoth, 0};
  TFileRow row = app::RecordRow(record);
  row.Cells[app::fcArtist] = QStringLiteral("Somebody");
  row.Cells[app::fcTitle] = QStringLiteral("\u041f\u0435\u0441\u043d\u044f");  // not one byte a character
  row.Data.Duration = 12.5;
  const std::vector<TScanMessage> warnings{{TScanMessage::mkWarning, row.Data.Path, QStringLiteral("odd frame")}};
  cache.Store(record, profile, row, warnings, kLongAgo);
  cache.Flush();

  std::vector<TScanMessage> messages;
  TFileRow found = app::RecordRow(record);
  ASSERT_TRUE(cache.Find(record, profile, found, messages));
  EXPECT_EQ(found.Cells, row.Cells);
  EXPECT_EQ(found.Data.Duration, 12.5);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, TScanMessage::mkWarning);
  EXPECT_EQ(messages[0].Text, QStringLiteral("odd frame"));

  app::TFileRecord other = record;
  app::TTagProfile otherProfile = profile;
  GetParam().Change(other, otherProfile);
  messages.clear();
  TFileRow missed = app::RecordRow(other);
  const TFileRow untouched = missed;
  EXPECT_FALSE(cache.Find(other, otherProfile, missed, messages));
  EXPECT_EQ(missed.Cells, untouched.Cells);
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Parts, TagCacheKey,
    testing::Values(TKeyCase{"Folder", [](app::TFileRecord& r, app::TTagProfile&) { r.Path = "/other/"; }},
                    TKeyCase{"Name", [](app::TFileRecord& r, app::TTagProfile&) { r.Name = "Song.mp3"; }},
                    TKeyCase{"Size", [](app::TFileRecord& r, app::TTagProfile&) { r.Size += 1; }},
                    TKeyCase{"Modified", [](app::TFileRecord& r, app::TTagProfile&) { r.ModifiedNs += 1; }},
                    TKeyCase{"Changed", [](app::TFileRecord& r, app::TTagProfile&) { r.ChangedNs += 1; }},
                    TKeyCase{"Inode", [](app::TFileRecord& r, app::TTagProfile&) { r.Inode += 1; }},
                    TKeyCase{"Device", [](app::TFileRecord& r, app::TTagProfile&) { r.Device += 1; }},
                    TKeyCase{"ReadTag", [](app::TFileRecord&, app::TTagProfile& p) { p.ReadTag = app::rtID3v2; }},
                    TKeyCase{"CodePage", [](app::TFileRecord&, app::TTagProfile& p) { p.CodePage += 1; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TagCache, AChangedSettingReadsTheFilesAgain) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  LoadCounted(library, &cache);
  // Which tags are read, and the code page of the ID3v1 texts ("Caf\xe9").
  const TCountedLoad v2Only = LoadCounted(library, &cache, app::rtID3v2);
  EXPECT_GT(v2Only.Opens, 0u);
  EXPECT_EQ(Describe(v2Only.Load), Uncached(library, app::rtID3v2));
  const TCountedLoad greek = LoadCounted(library, &cache, app::rtBoth, tags::TCodePage::Windows1253);
  EXPECT_GT(greek.Opens, 0u);
  EXPECT_EQ(Describe(greek.Load), Uncached(library, app::rtBoth, tags::TCodePage::Windows1253));
  EXPECT_NE(Describe(greek.Load), Uncached(library));
}

TEST(TagCache, AFileJustWrittenIsReadAgainNextTime) {
  TLibrary library;
  library.Put("new.mp3", mp3::Frames(5));  // changed within the file system's clock tick
  // A window of a minute: the load must look at the file within it even on a machine
  // too busy to start it within the usual 50 ms.
  app::TTagCacheOptions options;
  options.RacyWindowMs = 60000;
  app::TTagCache cache(library.CachePath(), options);
  LoadCounted(library, &cache);
  tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
  app::TFileReader reader(counting);
  app::LoadFolder(library.Folder(), Recursive(&cache), reader);
  EXPECT_GT(counting.Count(TFaultOperation::Open), 0u);
}

TEST(TagCache, ADamagedOrForeignDatabaseIsSetAsideAndRebuilt) {
  struct TCase {
    const char* Name;
    void (*Make)(const std::string& path);
    const char* Status;
  };
  const TCase cases[] = {
      {"garbage", [](const std::string& p) { testutil::WriteFile(p, testutil::RandomBytes(8192, 7)); },
       "The tag cache was damaged; it was set aside as "},
      {"foreign",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE songs(x); INSERT INTO songs VALUES(1);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "The tag cache file was not one this version of Sonivex can use; it was set aside as "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLibrary library;
    const std::string path = library.CachePath().toStdString();
    c.Make(path);
    const testutil::Bytes original = testutil::ReadFile(path);
    app::TTagCache cache(library.CachePath());
    EXPECT_TRUE(cache.Enabled());
    EXPECT_TRUE(cache.Status().startsWith(QString::fromUtf8(c.Status))) << cache.Status().toStdString();
    // The old file is kept beside the new database, byte for byte.
    std::vector<std::string> names = library.CacheFolder.List();
    const auto aside = std::find_if(names.begin(), names.end(), [](const std::string& n) {
      return n.rfind("tagcache.sqlite.", 0) == 0 && n.find("-wal") == std::string::npos &&
             n.find("-shm") == std::string::npos;
    });
    ASSERT_NE(aside, names.end());
    EXPECT_NE(cache.Status().indexOf(Q(*aside)), -1);
    EXPECT_EQ(testutil::ReadFile(library.CacheFolder.File(*aside)), original);
    const TCountedLoad load = LoadCounted(library, &cache);
    EXPECT_EQ(Describe(load.Load), Uncached(library));
    EXPECT_EQ(cache.Info().Entries, 4);
  }
}

TEST(TagCache, ACacheThatCannotBeWrittenLeavesTheLoadUncached) {
  TLibrary library;
  // A row too long for the few pages the full disk leaves.
  library.Put("long.mp3", mp3::Cat({mp3::V2Tag({{"COMM", std::string(6000, 'x')}}), mp3::Frames(3)}));
  TLibrary::Settle();
  { app::TTagCache made(library.CachePath()); }
  const std::string expected = Uncached(library);
  // A folder that cannot be made (a file stands in the way, which stops root too), a
  // folder without write permission, and a disk that fills up at once.
  testutil::TTempFolder blocked;
  blocked.Put("file", testutil::ToBytes("x"));
  testutil::TTempFolder readOnly;
  ::chmod(readOnly.Path().c_str(), 0555);
  app::TTagCacheOptions full;
  full.MaxPageCount = 3;
  struct TCase {
    const char* Name;
    QString Path;
    app::TTagCacheOptions Options;
    bool OffAtOnce;
  };
  const TCase cases[] = {
      {"no folder", Q(blocked.File("file")) + "/cache/tagcache.sqlite", {}, true},
      {"read-only", Q(readOnly.File("tagcache.sqlite")), {}, geteuid() != 0},
      {"full", library.CachePath(), full, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    app::TTagCache cache(c.Path, c.Options);
    if (c.OffAtOnce) {
      EXPECT_FALSE(cache.Enabled());
      EXPECT_TRUE(cache.Status().startsWith(QStringLiteral("The tag cache is off for this run: ")));
    }
    const TCountedLoad load = LoadCounted(library, &cache);
    EXPECT_EQ(Describe(load.Load), expected);
    if (std::string(c.Name) == "full") {
      EXPECT_FALSE(cache.Enabled());
      EXPECT_TRUE(cache.Status().startsWith(QStringLiteral("The tag cache is off for this run: ")))
          << cache.Status().toStdString();
    }
    if (c.OffAtOnce || std::string(c.Name) == "full") {
      EXPECT_FALSE(cache.Clear());
    }
  }
  ::chmod(readOnly.Path().c_str(), 0755);
}

TEST(TagCache, DeletingTheDatabaseLosesNothing) {
  TLibrary library;
  {
    app::TTagCache cache(library.CachePath());
    LoadCounted(library, &cache);
  }
  for (const std::string& name : library.CacheFolder.List()) fs::remove(library.CacheFolder.File(name));
  app::TTagCache cache(library.CachePath());
  EXPECT_TRUE(cache.Status().isEmpty());
  const TCountedLoad load = LoadCounted(library, &cache);
  EXPECT_GT(load.Opens, 0u);
  EXPECT_EQ(Describe(load.Load), Uncached(library));
}

TEST(TagCache, TheSizeLimitEvictsTheLeastRecentlyUsed) {
  testutil::TTempFolder folder;
  const QString path = Q(folder.File("tagcache.sqlite"));
  const auto record = [](int i) {
    app::TFileRecord r;
    r.Path = QStringLiteral("/music/");
    r.Name = QStringLiteral("%1.mp3").arg(i);
    r.Size = i;
    return r;
  };
  const auto store = [&](app::TTagCache& cache, int from, int to) {
    for (int i = from; i < to; ++i) cache.Store(record(i), {}, app::RecordRow(record(i)), {}, kLongAgo);
    cache.Flush();
  };
  app::TTagCacheOptions options;
  // A tenth below the limit stays after an eviction: 20 here, so exactly the five of
  // the older day go.
  options.MaxEntries = 22;
  options.BatchSize = 5;
  options.Today = 100;
  {
    app::TTagCache cache(path, options);
    store(cache, 0, 10);
  }
  options.Today = 101;
  app::TTagCache cache(path, options);
  // Files 0-4 are used again on a later day; 5-9 are not.
  for (int i = 0; i < 5; ++i) {
    std::vector<TScanMessage> messages;
    TFileRow row = app::RecordRow(record(i));
    EXPECT_TRUE(cache.Find(record(i), {}, row, messages));
  }
  cache.Flush();
  // Five at a time, each written before the next: the writer would otherwise gather
  // what waits into batches of its own timing, and the eviction would come at another
  // count (as it did under the sanitizers).
  for (int from = 10; from < 25; from += 5) store(cache, from, from + 5);
  const int64_t entries = cache.Info().Entries;
  EXPECT_EQ(entries, 20);
  const auto has = [&](int i) {
    std::vector<TScanMessage> messages;
    TFileRow row = app::RecordRow(record(i));
    return cache.Find(record(i), {}, row, messages);
  };
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(has(i)) << i;
  EXPECT_FALSE(has(5));
  EXPECT_TRUE(has(24));
}

TEST(TagCache, TwoUsersAtOnceBothStore) {
  TLibrary library;
  app::TTagCache first(library.CachePath());
  app::TTagCache second(library.CachePath());
  app::TFileRecord a, b;
  ASSERT_TRUE(app::TTagCache::RecordOf(Q(library.Root.File("a.mp3")), a));
  ASSERT_TRUE(app::TTagCache::RecordOf(Q(library.Root.File("b.mp3")), b));
  // Two connections to one database, as the window and sonivex-cli have: each sees
  // what the other stored.
  std::vector<TScanMessage> messages;
  TFileRow row = app::RecordRow(a);
  EXPECT_FALSE(first.Find(a, {}, row, messages));
  second.Store(b, {}, app::RecordRow(b), {}, kLongAgo);
  second.Flush();
  first.Store(a, {}, app::RecordRow(a), {}, kLongAgo);
  first.Flush();
  EXPECT_TRUE(first.Enabled());
  EXPECT_TRUE(second.Enabled());
  EXPECT_EQ(second.Info().Entries, 2);
  row = app::RecordRow(b);
  EXPECT_TRUE(first.Find(b, {}, row, messages));
}

TEST(TagCache, OpeningWhileAnotherProgramMakesTheSameFileWaitsForIt) {
  TLibrary library;
  // Another program has the new, still empty file open and is about to write it (it is
  // making the same database). Making it a write-ahead database needs the file to
  // itself, and SQLite answers "locked" at once instead of waiting, to keep the two
  // from waiting for each other: the cache must try again, not turn off.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(library.CachePath().toUtf8().constData(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread reader([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  app::TTagCache cache(library.CachePath());
  reader.join();
  sqlite3_close(other);
  EXPECT_TRUE(cache.Enabled()) << cache.Status().toStdString();
  EXPECT_TRUE(cache.Status().isEmpty()) << cache.Status().toStdString();
}

// A first load asks the cache nothing per file once it knows the tree has no entries;
// the question must not take a sibling whose name starts the same for the folder.
TEST(TagCache, EntriesUnderAFolderAreFoundByItsWholeName) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  const QString root = library.Folder();
  EXPECT_FALSE(cache.HasEntriesUnder(root));
  LoadCounted(library, &cache);
  const struct {
    QString Folder;
    bool Has;
  } cases[] = {
      {root, true},
      {root + "/", true},
      {root + "/sub", true},
      {root + "/su", false},
      {root + "/sub/deeper", false},
      {root + "2", false},
      {root + "-other", false},
      {root.left(root.lastIndexOf(u'/')), true},
  };
  for (const auto& c : cases) EXPECT_EQ(cache.HasEntriesUnder(c.Folder), c.Has) << c.Folder.toStdString();
  // A second load finds its rows as before.
  EXPECT_EQ(LoadCounted(library, &cache).Opens, 0u);
}

TEST(TagCache, RowsAreHandedOverInBatchesCachedOnesFirst) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  {
    tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
    app::TFileReader reader(counting);
    app::TLoadOptions options = Recursive(&cache);
    options.SearchSubDir = false;  // a.mp3, b.mp3 and junk.mp3 are cached
    app::LoadFolder(library.Folder(), options, reader);
  }
  app::TFileReader reader;
  app::TLoadOptions options = Recursive(&cache);
  options.RowBatchSize = 1000;
  std::vector<std::vector<std::string>> batches;
  options.RowsReady = [&](std::span<const TFileRow> rows) {
    batches.emplace_back();
    for (const TFileRow& row : rows) batches.back().push_back(row.Cells[app::fcFileName].toStdString());
  };
  const app::TFolderLoadResult load = app::LoadFolder(library.Folder(), options, reader);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].size(), 3u);
  EXPECT_EQ(batches[1], std::vector<std::string>{"c.mp3"});
  EXPECT_EQ(Describe(load), Uncached(library));
}

TEST(TagCache, AMovedFileKeepsItsEntryAndAForgottenOneIsReadAgain) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  LoadCounted(library, &cache);
  const QString from = Q(library.Root.File("a.mp3"));
  const QString to = Q(library.Root.File("sub/moved.mp3"));
  ASSERT_EQ(std::rename(from.toStdString().c_str(), to.toStdString().c_str()), 0);
  cache.Moved(from, to);
  cache.Forget(Q(library.Root.File("b.mp3")));
  tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
  app::TFileReader reader(counting);
  const app::TFolderLoadResult load = app::LoadFolder(library.Folder(), Recursive(&cache), reader);
  // Only b.mp3 is opened (once per tag component at most).
  EXPECT_GT(counting.Count(TFaultOperation::Open), 0u);
  EXPECT_LE(counting.Count(TFaultOperation::Open), 3u);
  EXPECT_EQ(Describe(load), Uncached(library));
}

// The window writes through its TTagWork and refreshes the row: the file's entry is
// then the new one, so the next load opens nothing and shows the file as it is now.
TEST(TagCache, TheRefreshAfterAWriteReplacesTheEntry) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  const TCountedLoad loaded = LoadCounted(library, &cache);
  app::TTagWork work;
  work.SetCache(&cache);
  const QString path = Q(library.Root.File("a.mp3"));
  work.RemoveTag(path, app::rtID3v1);
  // The row as the list holds it: the refresh reads the tags again and keeps the stream
  // columns, which a tag write leaves as they were; the entry takes the row whole.
  const auto shown = std::find_if(loaded.Load.Rows.begin(), loaded.Load.Rows.end(),
                                  [&](const app::TFileRow& r) { return r.Data.Path == path; });
  ASSERT_NE(shown, loaded.Load.Rows.end());
  app::TFileRow row = *shown;
  std::vector<TScanMessage> messages;
  ASSERT_TRUE(work.RefreshRowAndPanel(path, row.Cells, row.Data, app::rtBoth, messages, {}, nullptr));
  TLibrary::Settle();
  const TCountedLoad load = LoadCounted(library, &cache);
  EXPECT_EQ(load.Opens, 0u);
  EXPECT_EQ(Describe(load.Load), Uncached(library));
  // A file deleted or moved by Sonivex takes its entry along.
  const QString moved = Q(library.Root.File("sub/b2.mp3"));
  ASSERT_EQ(std::rename(Q(library.Root.File("b.mp3")).toStdString().c_str(), moved.toStdString().c_str()), 0);
  work.FileMoved(Q(library.Root.File("b.mp3")), moved);
  ASSERT_TRUE(fs::remove(library.Root.File("junk.mp3")));
  work.FileDeleted(Q(library.Root.File("junk.mp3")));
  EXPECT_EQ(cache.Info().Entries, 3);
  EXPECT_EQ(LoadCounted(library, &cache).Opens, 0u);
}

TEST(TagCache, TheDefaultPathFollowsTheEnvironment) {
  const QByteArray own = qgetenv("SONIVEX_CACHE_DIR"), xdg = qgetenv("XDG_CACHE_HOME");
  qputenv("SONIVEX_CACHE_DIR", "/tmp/own");
  EXPECT_EQ(app::TTagCache::DefaultPath(), QStringLiteral("/tmp/own/tagcache.sqlite"));
  qunsetenv("SONIVEX_CACHE_DIR");
  qputenv("XDG_CACHE_HOME", "/tmp/xdg");
  EXPECT_EQ(app::TTagCache::DefaultPath(), QStringLiteral("/tmp/xdg/Sonivex/tagcache.sqlite"));
  qputenv("XDG_CACHE_HOME", "relative");
  EXPECT_EQ(app::TTagCache::DefaultPath(), QDir::homePath() + QStringLiteral("/.cache/Sonivex/tagcache.sqlite"));
  own.isNull() ? qunsetenv("SONIVEX_CACHE_DIR") : qputenv("SONIVEX_CACHE_DIR", own);
  xdg.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", xdg);
}

}  // namespace

namespace {

// Each cached cell of a file as Find gives it beside a row above, and whether each cell
// shares the text of that row.
struct TFoundBeside {
  TFileRow Row;
  std::vector<bool> Shared;
};

}  // namespace

// A cached cell equal to the same cell of the row above takes that row's text, shared;
// any other cell is its own, and the row is the one an uncached read gives whatever the
// row above holds: one-byte and two-byte texts, the same length, another length, none.
TEST(TagCache, ACachedCellEqualToTheRowAboveSharesItsTextAndNoOtherDoes) {
  TLibrary library;
  // "\x80" is the euro sign in the ID3v1 code page: a text the cache keeps two bytes a
  // character.
  library.Put("w.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Title W"}, {"TALB", "Album W"}}), mp3::Frames(10),
                                 mp3::V1Tag({"", "\x80uro", "", "2001", "Note"})}));
  TLibrary::Settle();
  const QString path = Q(library.Root.File("w.mp3"));
  TFileRow expected;
  for (const TFileRow& row : LoadCounted(library, nullptr).Load.Rows)
    if (row.Data.Path == path) expected = row;
  ASSERT_EQ(expected.Cells[app::fcArtist], QString::fromUtf8("\xe2\x82\xacuro"));
  app::TTagCache cache(library.CachePath());
  LoadCounted(library, &cache);
  app::TFileRecord record;
  ASSERT_TRUE(app::TTagCache::RecordOf(path, record));
  app::TFileReader reader;
  const app::TTagProfile profile = app::ReadingProfile(reader, app::rtBoth);

  // The row above as each case makes it from the expected one.
  const auto changeEach = [&](const std::function<QString(const QString&)>& change) {
    TFileRow above = expected;
    for (int c = app::fcArtist; c <= app::fcPublisher; ++c) above.Cells[size_t(c)] = change(expected.Cells[size_t(c)]);
    return above;
  };
  const auto lastCharRaised = [](const QString& cell) {
    QString other = cell;
    if (!other.isEmpty()) other[other.size() - 1] = QChar(other.back().unicode() + 1);
    return other;
  };
  struct TCase {
    const char* Name;
    std::optional<TFileRow> Above;
    bool SharesEqualCells;
  };
  const TCase cases[] = {
      {"no row above", std::nullopt, false},
      {"the same cells", expected, true},
      {"the same cells, copies of their own",
       changeEach([](const QString& cell) { return QString(cell.constData(), cell.size()); }), true},
      {"the same lengths, the last character another", changeEach(lastCharRaised), false},
      {"longer cells", changeEach([](const QString& cell) { return cell + u'x'; }), false},
      {"shorter cells", changeEach([](const QString& cell) { return cell.chopped(std::min<qsizetype>(1, cell.size())); }),
       false},
      {"empty cells", changeEach([](const QString&) { return QString(); }), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TFileRow row;
    std::vector<TScanMessage> messages;
    ASSERT_TRUE(cache.Find(record, profile, row, messages, c.Above ? &*c.Above : nullptr));
    for (int column = app::fcArtist; column <= app::fcPublisher; ++column) {
      const QString& cell = row.Cells[size_t(column)];
      EXPECT_EQ(cell, expected.Cells[size_t(column)]) << column;
      const bool shared =
          c.Above && !cell.isEmpty() && cell.constData() == c.Above->Cells[size_t(column)].constData();
      EXPECT_EQ(shared, c.SharesEqualCells && !cell.isEmpty()) << column;
    }
    EXPECT_EQ(row.Data.Duration, expected.Data.Duration);
    EXPECT_EQ(row.Data.Path, path);
  }
}

// A load that gives its rows away keeps none: every row comes once, at its place in the
// search, the same as the rows a load keeps; the totals are those of the kept rows, from
// the cache, partly from it and without it.
TEST(TagCache, RowsGivenAwayAreTheRowsALoadKeeps) {
  TLibrary library;
  app::TTagCache cache(library.CachePath());
  enum TCacheUse { cuNone, cuFilled, cuOneFileChanged };
  for (const TCacheUse use : {cuNone, cuFilled, cuOneFileChanged}) {
    SCOPED_TRACE(int(use));
    if (use == cuFilled) LoadCounted(library, &cache);
    if (use == cuOneFileChanged) {
      library.Put("b.mp3", mp3::Cat({mp3::Frames(25), mp3::V1Tag({"Changed", "", "", "", ""})}));
      TLibrary::Settle();
    }
    app::TTagCache* used = use == cuNone ? nullptr : &cache;
    app::TFileReader reader;
    app::TLoadOptions options = Recursive(used);
    options.SortOrder = app::soNone;
    const app::TFolderLoadResult kept = app::LoadFolder(library.Folder(), options, reader);
    if (used) cache.Flush();
    std::vector<TFileRow> given;
    int batches = 0;
    options.RowBatchSize = 2;
    options.RowsTaken = [&](std::vector<TFileRow>&& rows) {
      ++batches;
      for (TFileRow& row : rows) given.push_back(std::move(row));
    };
    app::TFolderLoadResult load = app::LoadFolder(library.Folder(), options, reader);
    EXPECT_TRUE(load.Rows.empty());
    EXPECT_GE(batches, 2);
    std::stable_sort(given.begin(), given.end(),
                     [](const TFileRow& a, const TFileRow& b) { return a.Data.ItemIndex < b.Data.ItemIndex; });
    load.Rows = std::move(given);
    EXPECT_EQ(Describe(load), Describe(kept));
  }
}
