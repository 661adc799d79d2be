// The folder search, the subfolder walk and the folder load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileio.h"
#include "folderscan.h"
#include "mp3builder.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using app::TScanMessage;

// Writes the content at a path below the root and makes any missing folders first, so tests can
// name files such as "sub/deeper/deep.mp3". The default of three frames makes each file 3 *
// mp3::kFrameLength bytes, which the totals checks count on.
void Touch(const testutil::TTempFolder& root, const std::string& relative,
           const mp3::Bytes& content = mp3::Frames(3)) {
  const fs::path path = fs::path(root.Path()) / relative;
  fs::create_directories(path.parent_path());
  testutil::WriteFile(path.string(), content);
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Each name is followed by one space, so expected strings end in a space and an empty list gives
// "".
std::string Names(const std::vector<app::TFileRecord>& list) {
  std::string s;
  for (const auto& r : list) s += r.Name.toStdString() + " ";
  return s;
}

std::string Names(const std::vector<app::TFileRow>& rows) {
  std::string s;
  for (const auto& r : rows) s += r.Cells[app::fcFileName].toStdString() + " ";
  return s;
}

TEST(LoadFolder, GroupsByExtensionThenSortsByName) {
  testutil::TTempFolder root;
  Touch(root, "b.mp3");
  Touch(root, "a.mp1");
  Touch(root, "c.mp2");
  Touch(root, "D.MP3");          // the match ignores case
  Touch(root, "notes.txt");      // not audio
  Touch(root, "e.mp3.bak");      // not audio
  fs::create_directory(root.File("folder.mp3"));  // a folder is never a file
  app::TFileReader reader;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader);
  // Within a folder all .mp1 come first, then .mp2, then .mp3.
  std::string search = Names(load.FileList);
  // Only the first 12 characters are compared, the two names that must lead the search list; the
  // .mp3 files after them are not checked here.
  EXPECT_EQ(search.substr(0, 12), "a.mp1 c.mp2 ");
  // The rows are sorted by name alone, not by extension. "D.MP3" coming after "c.mp2" shows the
  // name sort ignores case, since a byte order would put 'D' before 'a'.
  EXPECT_EQ(Names(load.Rows), "a.mp1 b.mp3 c.mp2 D.MP3 ");
  for (size_t i = 0; i < load.Rows.size(); ++i) EXPECT_EQ(load.Rows[i].Data.ItemIndex, int(i));
  // The image index follows the extension: a.mp1 gives 0, c.mp2 (row 2) gives 1, and b.mp3 (row 1)
  // gives 2.
  EXPECT_EQ(load.Rows[0].ImageIndex, 0);
  EXPECT_EQ(load.Rows[2].ImageIndex, 1);
  EXPECT_EQ(load.Rows[1].ImageIndex, 2);
  EXPECT_TRUE(load.Messages.empty());
  EXPECT_FALSE(load.Cancelled);
  // Four audio files of three frames each; the .txt, the .bak and the folder add nothing.
  EXPECT_EQ(load.Totals.TotalSize, int64_t(4 * 3 * mp3::kFrameLength));
}

TEST(LoadFolder, TotalsAddUpEveryRow) {
  testutil::TTempFolder root;
  Touch(root, "a.mp3", mp3::Frames(100));
  Touch(root, "b.mp3", mp3::Frames(100));
  Touch(root, "junk.mp3", testutil::ToBytes("junk"));  // no stream: counts with 0 s
  app::TFileReader reader;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader);
  ASSERT_EQ(load.Rows.size(), 3u);
  // Two files of 100 frames come to about 5.2 s, so each frame counts about 26 ms; the junk file
  // adds no time.
  EXPECT_NEAR(load.Totals.TotalTime, 5.2, 0.1);
  // 200 frames plus the 4 bytes of "junk": a file without a stream still counts its size.
  EXPECT_EQ(load.Totals.TotalSize, int64_t(2 * 100 * mp3::kFrameLength + 4));
}

// Name also names each test instance through the lambda given to INSTANTIATE_TEST_SUITE_P.
// Expected is the Names() text of the rows, trailing space included.
struct THiddenCase {
  const char* Name;
  bool SearchSubDir;
  bool ShowHiddenFiles;
  const char* Expected;
};

class HiddenAndRecursion : public testing::TestWithParam<THiddenCase> {};

TEST_P(HiddenAndRecursion, ListsWhatTheSettingsAsk) {
  const THiddenCase& c = GetParam();
  testutil::TTempFolder root;
  Touch(root, "top.mp3");
  Touch(root, ".hidden.mp3");
  Touch(root, "sub/inner.mp3");
  Touch(root, "sub/deeper/deep.mp3");
  Touch(root, ".secret/insecret.mp3");  // a hidden folder is searched with the subfolders
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = c.SearchSubDir;
  options.ShowHiddenFiles = c.ShowHiddenFiles;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), options, reader);
  EXPECT_EQ(Names(load.Rows), c.Expected);
}

// Rows sort by name across folders, so "deep.mp3" precedes "top.mp3", and ".hidden.mp3" comes
// first because '.' sorts before letters. The "Subfolders" case still lists insecret.mp3 with
// hidden files off.
INSTANTIATE_TEST_SUITE_P(
    Settings, HiddenAndRecursion,
    testing::Values(THiddenCase{"FolderOnly", false, false, "top.mp3 "},
                    THiddenCase{"FolderWithHidden", false, true, ".hidden.mp3 top.mp3 "},
                    THiddenCase{"Subfolders", true, false, "deep.mp3 inner.mp3 insecret.mp3 top.mp3 "},
                    THiddenCase{"SubfoldersWithHidden", true, true,
                                ".hidden.mp3 deep.mp3 inner.mp3 insecret.mp3 top.mp3 "}),
    [](const auto& info) { return std::string(info.param.Name); });

// A save that never ended leaves full hidden copies of songs beside them; the load
// removes those whose writer is gone, in every folder it searches, hidden files shown or
// not, and says how many went where. A copy a writer still holds, and names that merely
// look alike, stay.
TEST(LoadFolder, RemovesCopiesLeftByAnInterruptedSaveInTheFoldersItSearches) {
  // Without subfolders only the root's two copies go. With them, sub and sub/deeper lose one each,
  // whatever the hidden setting.
  const struct {
    bool SearchSubDir;
    bool ShowHiddenFiles;
    std::map<std::string, int> Removed;  // by folder below the root ("" for the root)
  } cases[] = {
      {false, false, {{"", 2}}},
      {false, true, {{"", 2}}},
      {true, false, {{"", 2}, {"/sub", 1}, {"/sub/deeper", 1}}},
      {true, true, {{"", 2}, {"/sub", 1}, {"/sub/deeper", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "subfolders " << c.SearchSubDir << ", hidden " << c.ShowHiddenFiles);
    testutil::TTempFolder root;
    Touch(root, "top.mp3");
    Touch(root, ".top.mp3.sonivex-Ab12Cd");
    Touch(root, ".top.mp3.sonivex-x9Y8z7");
    // Stays because its name differs from the ones the writer makes, even though it starts with
    // the same prefix.
    Touch(root, ".top.mp3.sonivex-12345");  // not a name the writer makes
    Touch(root, "sub/inner.mp3");
    Touch(root, "sub/.inner.mp3.sonivex-QQQQQQ");
    Touch(root, "sub/deeper/.deep.mp3.sonivex-abcdef");
    std::string held;
    // The object returned here lives to the end of the iteration, across the load. The copy it
    // made, named in held, is among the names that must remain.
    auto writing = tags::SystemFileSystem().CreateUnique(root.Path(), tags::TempNamePrefix("top.mp3"), held);
    app::TFileReader reader;
    app::TLoadOptions options;
    options.SearchSubDir = c.SearchSubDir;
    options.ShowHiddenFiles = c.ShowHiddenFiles;
    const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), options, reader);
    std::map<std::string, int> removed;
    for (const app::TRemovedCopies& r : load.RemovedCopies)
      removed[r.Folder.toStdString().substr(root.Path().size())] += r.Count;
    EXPECT_EQ(removed, c.Removed);
    // The summed map alone would hide a folder reported in two entries; this size check rules that
    // out.
    EXPECT_EQ(load.RemovedCopies.size(), c.Removed.size());  // one entry per folder
    // The copies never become rows. sub/deeper holds only a copy, so no row comes from it.
    EXPECT_EQ(Names(load.Rows), c.SearchSubDir ? "inner.mp3 top.mp3 " : "top.mp3 ");
    EXPECT_TRUE(load.Messages.empty());
    // What stays in the root: the look-alike name, the held copy, the sub folder and top.mp3. It
    // is sorted to compare with root.List().
    std::vector<std::string> kept{".top.mp3.sonivex-12345", tags::NameOf(held), "sub", "top.mp3"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(root.List(), kept);
    // sub keeps inner.mp3 and deeper, plus its copy when the load did not search it.
    EXPECT_EQ(root.List("sub").size(), c.SearchSubDir ? 2u : 3u);
  }
}

TEST(LoadFolder, TheLineOnRemovedCopiesTakesTheCountAndTheFolder) {
  EXPECT_EQ(app::RemovedCopiesText(3, QStringLiteral("/music/a")),
            QStringLiteral("Removed 3 hidden copy(ies) left by an interrupted save in /music/a"));
  // With a format of its own, %d takes the count and %s the folder.
  EXPECT_EQ(app::RemovedCopiesText(1, QStringLiteral("/m"), QStringLiteral("%d in %s")), QStringLiteral("1 in /m"));
}

TEST(CollectSubfolders, DepthFirstEachFolderFollowedByItsOwn) {
  testutil::TTempFolder root;
  for (const char* d : {"a/a1/a11", "a/a2", "b"}) fs::create_directories(fs::path(root.Path()) / d);
  std::vector<QString> list;
  std::vector<TScanMessage> messages;
  app::TVisitedFolders visited;
  // Five folders: a, a/a1, a/a1/a11, a/a2 and b; the root itself is not in the list.
  ASSERT_TRUE(app::CollectSubfolders(Q(root.Path()), list, messages, visited));
  ASSERT_EQ(list.size(), 5u);
  const QString base = Q(root.Path()) + u'/';
  // Siblings come in listing order, so only the nesting is fixed.
  for (size_t i = 0; i < list.size(); ++i) {
    // The path below the root, used to find the entries whose next entry is checked.
    const QString rel = list[i].mid(base.size());
    if (rel == "a/a1") {
      EXPECT_EQ(list[i + 1], base + "a/a1/a11");
    }
    if (rel == "a") {
      // Whichever of a1 or a2 the listing gives first, an entry inside "a" must follow "a"
      // directly.
      EXPECT_TRUE(list[i + 1].startsWith(base + "a/"));
    }
  }
}

TEST(LoadFolder, SymlinkLoopEndsAndEachFolderIsSearchedOnce) {
  testutil::TTempFolder root;
  Touch(root, "music/x.mp3");
  Touch(root, "music/sub/y.mp3");
  // "up" and "self" both lead back to music, and subagain is a second way into sub. Each folder
  // must still be searched once, so y.mp3 appears once.
  fs::create_directory_symlink("..", fs::path(root.Path()) / "music/sub/up");      // back to music
  fs::create_directory_symlink(".", fs::path(root.Path()) / "music/self");         // to itself
  fs::create_directory_symlink(root.File("music/sub"), root.File("music/subagain"));  // a second way in
  // A link to a file gives a row of its own, under the link's name.
  fs::create_symlink(root.File("music/x.mp3"), root.File("music/link.mp3"));      // a link to a file is that file
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.File("music")), options, reader);
  const std::string names = Names(load.Rows);
  // No rows come through the looping links, and reaching a folder again is not reported.
  EXPECT_EQ(names, "link.mp3 x.mp3 y.mp3 ");
  EXPECT_TRUE(load.Messages.empty());
}

TEST(LoadFolder, DanglingLinkIsAnErrorOfThatFileOnly) {
  testutil::TTempFolder root;
  Touch(root, "ok.mp3");
  // The link points to a file that does not exist, so reading it fails.
  fs::create_symlink(root.File("nowhere.mp3"), root.File("dangling.mp3"));
  app::TFileReader reader;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader);
  EXPECT_EQ(Names(load.Rows), "ok.mp3 ");
  ASSERT_EQ(load.Messages.size(), 1u);
  EXPECT_EQ(load.Messages[0].Kind, TScanMessage::mkError);
  EXPECT_TRUE(load.Messages[0].Path.endsWith("dangling.mp3"));
}

TEST(LoadFolder, UnreadableFolderIsOneMessageAndTheRestIsRead) {
  // The effective user id 0 ignores the permission bits this test depends on.
  if (geteuid() == 0) GTEST_SKIP() << "root reads any folder whatever its permissions";
  testutil::TTempFolder root;
  Touch(root, "open/a.mp3");
  Touch(root, "locked/b.mp3");
  // Mode 0 makes the folder impossible to list.
  ASSERT_EQ(chmod(root.File("locked").c_str(), 0), 0);
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), options, reader);
  // Permissions are restored before any ASSERT can return early, so the temporary folder can still
  // be removed.
  chmod(root.File("locked").c_str(), 0755);
  EXPECT_EQ(Names(load.Rows), "a.mp3 ");
  ASSERT_EQ(load.Messages.size(), 1u);
  EXPECT_TRUE(load.Messages[0].Path.contains("locked"));
  // The message carries the system's text for the refused access; it is printed when the check
  // fails.
  EXPECT_TRUE(load.Messages[0].Text.contains("Permission denied")) << load.Messages[0].Text.toStdString();
}

TEST(LoadFolder, UnreadableFileKeepsItsRowWithAnError) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file whatever its permissions";
  testutil::TTempFolder root;
  // The file has a title in its V2 tag, so the empty title cell shows that nothing was read,
  // rather than that there was nothing to read.
  Touch(root, "locked.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "x"}}), mp3::Frames(5)}));
  ASSERT_EQ(chmod(root.File("locked.mp3").c_str(), 0), 0);
  app::TFileReader reader;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader);
  ASSERT_EQ(load.Rows.size(), 1u);
  EXPECT_TRUE(load.Rows[0].Cells[app::fcTitle].isEmpty());
  ASSERT_EQ(load.Messages.size(), 1u);
  EXPECT_EQ(load.Messages[0].Kind, TScanMessage::mkError);
}

TEST(LoadFolder, MissingFolderGivesNothing) {
  testutil::TTempFolder root;
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  // A folder that does not exist gives no rows and is not taken for a cancelled load.
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.File("absent")), options, reader);
  EXPECT_TRUE(load.Rows.empty());
  EXPECT_FALSE(load.Cancelled);
}

TEST(LoadFolder, CancelAfterTheFirstOfTenKeepsOneRow) {
  testutil::TTempFolder root;
  for (char i = '0'; i <= '9'; ++i) Touch(root, std::string{'f', i} + ".mp3");
  app::TFileReader reader;
  std::vector<app::TScanProgress> seen;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader, [&](const app::TScanProgress& p) {
    seen.push_back(p);
    // Returning false at the first reading step cancels the load. The search steps return true so
    // the search finishes first.
    return p.Phase != app::TScanProgress::spReading;
  });
  EXPECT_TRUE(load.Cancelled);
  ASSERT_EQ(load.Rows.size(), 1u);
  EXPECT_EQ(load.Rows[0].Data.ItemIndex, 0);
  // One row of three frames: only the first file was read before the load stopped.
  EXPECT_EQ(load.Totals.TotalSize, int64_t(3 * mp3::kFrameLength));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().Done, 1);
  // The last progress seen was the cancelling one: one of ten files done.
  EXPECT_EQ(seen.back().Total, 10);
}

TEST(LoadFolder, ProgressCountsEveryFile) {
  testutil::TTempFolder root;
  for (int i = 0; i < 4; ++i) Touch(root, "f" + std::to_string(i) + ".mp3");
  app::TFileReader reader;
  std::vector<int> done;
  app::LoadFolder(Q(root.Path()), {}, reader, [&](const app::TScanProgress& p) {
    if (p.Phase == app::TScanProgress::spReading) done.push_back(p.Done);
    return true;
  });
  // One reading step per file, with Done counting 1 to 4 in order.
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3, 4}));
}

TEST(LoadFolder, CancelWhileSearchingALargeFolderStopsTheSearch) {
  testutil::TTempFolder root;
  // Enough entries for the search to ask between entries, not only between folders.
  for (int i = 0; i < 300; ++i) Touch(root, "big/n" + std::to_string(i) + ".txt", {});
  Touch(root, "big/a.mp3");
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  int searchingCalls = 0;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), options, reader, [&](const app::TScanProgress& p) {
    if (p.Phase == app::TScanProgress::spSearching) ++searchingCalls;
    // The first search step cancels.
    return p.Phase != app::TScanProgress::spSearching;
  });
  EXPECT_TRUE(load.Cancelled);
  EXPECT_TRUE(load.Rows.empty());
  // Exactly one search step was reported, so the search stopped at once rather than going on to
  // the next folder.
  EXPECT_EQ(searchingCalls, 1);
}

TEST(LoadFolder, WithSubfoldersEachFolderComesWholeBeforeItsSubfolders) {
  testutil::TTempFolder root;
  for (const char* name : {"b.mp3", "a.mp1", "z.mp2", "sub/d.mp3", "sub/c.mp1", "sub/deeper/e.mp3"})
    Touch(root, name);
  // A dangling link in each folder gives one error for the root and one for sub.
  fs::create_symlink(root.File("nowhere.mp3"), root.File("sub/dangling.mp3"));
  fs::create_symlink(root.File("nowhere.mp3"), root.File("dangling.mp3"));
  app::TFileReader reader;
  app::TLoadOptions options;
  options.SearchSubDir = true;
  // soNone keeps the rows in search order, so the grouping of the search itself shows.
  options.SortOrder = app::soNone;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), options, reader);
  // The root's files come by extension (a.mp1, z.mp2, b.mp3), then sub's (c.mp1, d.mp3), then
  // deeper's e.mp3.
  EXPECT_EQ(Names(load.FileList), "a.mp1 z.mp2 b.mp3 c.mp1 d.mp3 e.mp3 ");
  EXPECT_EQ(Names(load.Rows), "a.mp1 z.mp2 b.mp3 c.mp1 d.mp3 e.mp3 ");
  // The messages too come folder by folder.
  ASSERT_EQ(load.Messages.size(), 2u);
  EXPECT_EQ(load.Messages[0].Path, Q(root.File("dangling.mp3")));
  EXPECT_EQ(load.Messages[1].Path, Q(root.File("sub/dangling.mp3")));
}

// Each row's Folder cell is its file's folder below the folder loaded, however that
// folder was written; sorted by it, each folder's files come together by name.
TEST(LoadFolder, TheFolderCellIsTheFilesFolderBelowTheOneLoaded) {
  testutil::TTempFolder root;
  for (const char* name : {"top.mp3", "CD2/01.mp3", "CD1/02.mp3", "CD1/01.mp3", "CD1/Bonus/01.mp3"}) Touch(root, name);
  // The same root is loaded with and without a trailing slash; both must give the same cells and
  // paths.
  for (const std::string& folder : {root.Path(), root.Path() + "/"}) {
    SCOPED_TRACE(folder);
    app::TFileReader reader;
    app::TLoadOptions options;
    options.SearchSubDir = true;
    options.SortColumn = app::fcFolder;
    const app::TFolderLoadResult load = app::LoadFolder(Q(folder), options, reader);
    std::string listed;
    for (const app::TFileRow& row : load.Rows) {
      listed += row.Cells[app::fcFolder].toStdString() + ":" + row.Cells[app::fcFileName].toStdString() + " ";
      // The path is rebuilt as root, slash, the Folder cell and slash when that cell is not empty,
      // then the name. A doubled slash from the "root/" form would fail this check.
      const QString expectedPath = Q(root.Path()) + u'/' +
                                   (row.Cells[app::fcFolder].isEmpty() ? QString() : row.Cells[app::fcFolder] + u'/') +
                                   row.Cells[app::fcFileName];
      EXPECT_EQ(row.Data.Path, expectedPath);
    }
    // Root files have an empty Folder cell and come first. "CD1" sorts before "CD1/Bonus" and that
    // before "CD2", and within CD1 the files go by name.
    EXPECT_EQ(listed, ":top.mp3 CD1:01.mp3 CD1:02.mp3 CD1/Bonus:01.mp3 CD2:01.mp3 ");
  }
}

// Sets the time zone for as long as it lives; the C library and Qt read TZ again at
// each conversion (Qt) or at each search (the scan).
class TTimeZone {
 public:
  // Keeps the old TZ, or notes there was none, so the destructor can put things back exactly.
  // tzset makes the C library read the new value.
  explicit TTimeZone(const char* zone) {
    if (const char* old = getenv("TZ")) Old_ = old;
    else HadNone_ = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TTimeZone() {
    // With no TZ before, unsetting it rather than setting it empty leaves later tests with the
    // system's own zone.
    if (HadNone_) unsetenv("TZ");
    else setenv("TZ", Old_.c_str(), 1);
    tzset();
  }
  // Copying is off so that only one object restores the old zone.
  TTimeZone(const TTimeZone&) = delete;
  TTimeZone& operator=(const TTimeZone&) = delete;

 private:
  std::string Old_;
  bool HadNone_ = false;
};

void SetModificationTime(const std::string& path, const QDateTime& utc) {
  const qint64 msecs = utc.toMSecsSinceEpoch();
  // Seconds are rounded toward minus infinity so the nanosecond part stays between 0 and
  // 999999999. For example, -1500 ms gives -2 s and +500000000 ns, and 1500 ms gives 1 s and
  // 500000000 ns.
  const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
  // Access and modification times get the same moment.
  const timespec times[2] = {{time_t(seconds), long(msecs - seconds * 1000) * 1000000},
                             {time_t(seconds), long(msecs - seconds * 1000) * 1000000}};
  // The ASSERT returns only from this helper; the calling test goes on.
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

QDateTime Utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The file dates are local time on both sides of the changes to and from summer time
// (02:00 to 03:00 on the last Sunday of March, 03:00 back to 02:00 on the last Sunday of
// October, in this zone), the same moment and the same day and time as Qt's own local time.
TEST(LoadFolder, FileDatesAreLocalTimeAcrossSummerTimeChanges) {
  // In this POSIX TZ form, "-1" puts standard time one hour ahead of UTC, and "/3" makes summer
  // time end at 03:00.
  const TTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    const char* Name;
    QDateTime Utc;
    const char* Shown;
  } cases[] = {
      {"a_before_spring.mp3", Utc(2021, 3, 28, 0, 59, 59), "28/03/2021 01:59"},
      {"b_after_spring.mp3", Utc(2021, 3, 28, 1, 0, 0), "28/03/2021 03:00"},
      {"c_summer.mp3", Utc(2021, 7, 1, 12, 0, 0, 750), "01/07/2021 14:00"},
      {"d_autumn_first.mp3", Utc(2021, 10, 31, 0, 30), "31/10/2021 02:30"},
      {"e_autumn_again.mp3", Utc(2021, 10, 31, 1, 30), "31/10/2021 02:30"},
      {"f_after_autumn.mp3", Utc(2021, 10, 31, 2, 0), "31/10/2021 03:00"},
      {"g_before_1970.mp3", Utc(1960, 1, 1, 12, 0, 0, 500), "01/01/1960 13:00"},
      {"h_new_year.mp3", Utc(2020, 12, 31, 23, 30), "01/01/2021 00:30"},
  };
  testutil::TTempFolder root;
  for (const auto& c : cases) {
    Touch(root, c.Name);
    // The time is set after the file is written, since writing would move it again.
    SetModificationTime(root.File(c.Name), c.Utc);
  }
  app::TFileReader reader;
  const app::TFolderLoadResult load = app::LoadFolder(Q(root.Path()), {}, reader);
  // The letter prefixes make the name sort match the case order.
  ASSERT_EQ(load.Rows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(load.Rows[i].Cells[app::fcFileName], c.Name);
    // d and e are an hour apart in UTC but both show 02:30, because the autumn hour happens twice.
    // The 750 ms of c do not show in the minutes.
    EXPECT_EQ(load.Rows[i].Cells[app::fcDate].toStdString(), c.Shown) << c.Name;
    const auto record = std::find_if(load.FileList.begin(), load.FileList.end(),
                                     [&](const app::TFileRecord& r) { return r.Name == c.Name; });
    ASSERT_NE(record, load.FileList.end());
    // The record keeps the exact moment, milliseconds included, even before 1970.
    EXPECT_EQ(record->Time.toMSecsSinceEpoch(), c.Utc.toMSecsSinceEpoch()) << c.Name;
    const QDateTime qtLocal = QDateTime::fromMSecsSinceEpoch(c.Utc.toMSecsSinceEpoch());
    EXPECT_EQ(record->Time.date(), qtLocal.date()) << c.Name;
    EXPECT_EQ(record->Time.time(), qtLocal.time()) << c.Name;
    // Formatting the record's time and formatting Qt's local time of the same moment must agree.
    EXPECT_EQ(app::FormatFileDate(record->Time), app::FormatFileDate(qtLocal)) << c.Name;
  }
}

// The zone is looked up when a search starts: a change between two loads shows.
TEST(LoadFolder, AChangeOfTimeZoneShowsInTheNextLoad) {
  testutil::TTempFolder root;
  Touch(root, "a.mp3");
  SetModificationTime(root.File("a.mp3"), Utc(2021, 7, 1, 12, 0));
  app::TFileReader reader;
  {
    const TTimeZone zone("UTC0");
    EXPECT_EQ(app::LoadFolder(Q(root.Path()), {}, reader).Rows.at(0).Cells[app::fcDate], "01/07/2021 12:00");
  }
  {
    const TTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    // In July the zone is on summer time, four hours behind UTC, so 12:00 UTC shows as 08:00.
    EXPECT_EQ(app::LoadFolder(Q(root.Path()), {}, reader).Rows.at(0).Cells[app::fcDate], "01/07/2021 08:00");
    std::vector<app::TFileRecord> list;
    std::vector<TScanMessage> messages;
    ASSERT_TRUE(app::FindFiles(Q(root.Path()), u"*.mp3", false, 2, list, messages));
    // FindFiles alone also looks up the zone again, apart from a full load.
    EXPECT_EQ(app::FormatFileDate(list.at(0).Time), "01/07/2021 08:00");
  }
}

TEST(FindFiles, OnePatternAndTheRecordFields) {
  testutil::TTempFolder root;
  Touch(root, "one.mp2", mp3::Frames(2));
  Touch(root, "two.mp3");
  std::vector<app::TFileRecord> list;
  std::vector<TScanMessage> messages;
  // The upper-case pattern still matches "one.mp2"; "two.mp3" does not match it.
  ASSERT_TRUE(app::FindFiles(Q(root.Path()), u"*.MP2", false, 1, list, messages));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "one.mp2");
  // Path is the folder with a trailing slash; the name is kept apart.
  EXPECT_EQ(list[0].Path, Q(root.Path()) + u'/');
  EXPECT_EQ(list[0].Size, int64_t(2 * mp3::kFrameLength));
  EXPECT_EQ(list[0].ImageIndex, 1);
  // Attr holds the file's mode bits, here those of a regular file.
  EXPECT_TRUE(S_ISREG(list[0].Attr));
  // The file was just written, so its time lies within ten minutes of now.
  EXPECT_LT(std::abs(list[0].Time.secsTo(QDateTime::currentDateTime())), 600);
}

}  // namespace
