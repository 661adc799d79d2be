// The recent folders: what the history records, moves and drops, the range of its
// maximum, and how it is kept in the store from one start to the next.

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <vector>

#include "mainsettings.h"
#include "qtprinters.h"
#include "recentfolders.h"
#include "registryext.h"
#include "testutil.h"

namespace {

using app::TRecentFolders;

// The history after opening `opened` in turn with `maximum`.
QStringList Opened(int maximum, const QStringList& opened, QStringList start = {}) {
  TRecentFolders history(std::move(start), maximum);
  for (const QString& folder : opened) history.Record(folder);
  return history.Folders();
}

TEST(RecentFolders, RecordingKeepsTheNewestFirstUpToTheMaximum) {
  const struct {
    const char* Name;
    int Maximum;
    QStringList Start;
    QStringList Opened;
    QStringList Expected;
  } cases[] = {
      {"the oldest goes", 3, {}, {"/A", "/B", "/C", "/D"}, {"/D", "/C", "/B"}},
      {"a listed folder moves to the top", 3, {"/D", "/C", "/B"}, {"/B"}, {"/B", "/D", "/C"}},
      {"the newest again changes nothing", 3, {"/D", "/C", "/B"}, {"/D"}, {"/D", "/C", "/B"}},
      {"the last one moves up", 3, {"/D", "/C", "/B"}, {"/B", "/C"}, {"/C", "/B", "/D"}},
      {"below the maximum nothing goes", 10, {}, {"/A", "/B"}, {"/B", "/A"}},
      {"maximum 1", 1, {}, {"/A", "/B"}, {"/B"}},
      {"maximum 0 records nothing", 0, {}, {"/A", "/B"}, {}},
      {"maximum 0 leaves a stored list alone", 0, {"/A", "/B"}, {"/C", "/B"}, {"/A", "/B"}},
      {"an empty path is no folder", 3, {"/A"}, {""}, {"/A"}},
      // The file system tells letter case apart: two folders.
      {"letter case", 3, {}, {"/music/Rock", "/music/rock"}, {"/music/rock", "/music/Rock"}},
      {"letter case of a listed folder", 3, {"/music/Rock", "/B"}, {"/music/ROCK"},
       {"/music/ROCK", "/music/Rock", "/B"}},
      // The same folder under another spelling of its path is the same entry.
      {"a trailing slash", 3, {"/music/Rock", "/B"}, {"/music/Rock/"}, {"/music/Rock", "/B"}},
      {"a trailing slash first", 3, {}, {"/music/Rock/", "/music/Rock"}, {"/music/Rock"}},
      {"dots and doubled slashes", 3, {"/music/Rock", "/B"}, {"/music//Pop/../Rock/."}, {"/music/Rock", "/B"}},
      {"a stored spelling is matched too", 3, {"/music/Rock/", "/B"}, {"/B", "/music/Rock"},
       {"/music/Rock/", "/B"}},
      {"the root", 3, {"/A"}, {"/"}, {"/", "/A"}},
      {"an ampersand is a character", 3, {}, {"/music/Rock & Roll", "/music/Rock && Roll"},
       {"/music/Rock && Roll", "/music/Rock & Roll"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Opened(c.Maximum, c.Opened, c.Start), c.Expected);
  }
}

TEST(RecentFolders, RecordSaysWhetherTheListChanged) {
  TRecentFolders history({}, 3);
  EXPECT_TRUE(history.Record("/A"));
  EXPECT_FALSE(history.Record("/A"));
  EXPECT_FALSE(history.Record("/A/"));
  EXPECT_TRUE(history.Record("/B"));
  EXPECT_TRUE(history.Record("/A"));
  EXPECT_FALSE(history.Record(""));
  history.SetMaximum(0);
  EXPECT_FALSE(history.Record("/C"));
  EXPECT_EQ(history.Folders(), (QStringList{"/A", "/B"}));
}

TEST(RecentFolders, ALowerMaximumShortensTheListAtTheNextRecording) {
  TRecentFolders history({}, 10);
  for (const char* folder : {"/1", "/2", "/3", "/4", "/5"}) history.Record(folder);
  history.SetMaximum(2);
  // Only the next recording applies it: the list shown until then is the whole list.
  EXPECT_EQ(history.Folders(), (QStringList{"/5", "/4", "/3", "/2", "/1"}));
  EXPECT_TRUE(history.Record("/6"));
  EXPECT_EQ(history.Folders(), (QStringList{"/6", "/5"}));

  // A listed folder applies it as well: the folder opened is at the top and stays.
  TRecentFolders moved({"/5", "/4", "/3", "/2", "/1"}, 2);
  EXPECT_TRUE(moved.Record("/3"));
  EXPECT_EQ(moved.Folders(), (QStringList{"/3", "/5"}));

  // Raising it again brings nothing back, but leaves room.
  history.SetMaximum(3);
  history.Record("/7");
  EXPECT_EQ(history.Folders(), (QStringList{"/7", "/6", "/5"}));
}

TEST(RecentFolders, RemoveAndClear) {
  TRecentFolders history({"/music/Rock & Roll", "/B", "/C"}, 10);
  EXPECT_EQ(history.IndexOf("/B/"), 1);
  EXPECT_EQ(history.IndexOf("/b"), -1);
  EXPECT_FALSE(history.Remove("/b"));
  EXPECT_TRUE(history.Remove("/B"));
  EXPECT_FALSE(history.Remove("/B"));
  EXPECT_TRUE(history.Remove("/music/Rock & Roll/"));
  EXPECT_EQ(history.Folders(), QStringList{"/C"});
  history.Clear();
  EXPECT_TRUE(history.Folders().isEmpty());
  EXPECT_EQ(history.Maximum(), 10);
}

TEST(RecentFolders, TheMaximumStaysWithinZeroAndOneHundred) {
  const struct {
    int Given;
    int Kept;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {10, 10}, {100, 100}, {101, 100}, {255, 100}, {256, 100}, {65536, 100},
               {-256, 0}, {INT32_MAX, 100}, {INT32_MIN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Given);
    EXPECT_EQ(TRecentFolders::ClampMaximum(c.Given), c.Kept);
    TRecentFolders history({}, c.Given);
    EXPECT_EQ(history.Maximum(), c.Kept);
    history.SetMaximum(5);
    history.SetMaximum(c.Given);
    EXPECT_EQ(history.Maximum(), c.Kept);

    // Read from the store: a stored 256 keeps the most folders, not none.
    testutil::TTempFolder root;
    const QString ini = QString::fromStdString(root.File("Sonivex.ini"));
    QSettings(ini, QSettings::IniFormat).setValue("NumberRecentFolders", c.Given);
    TRegistryExt store(ini);
    app::TGeneralSettings settings;
    settings.Read(store, "/music", "/skins");
    EXPECT_EQ(settings.NumberRecentFolders, c.Kept);
    EXPECT_EQ(TRecentFolders::FromSettings(settings).Maximum(), c.Kept);
  }
}

TEST(RecentFolders, TheSettingsCarryTheListAndTheMaximum) {
  app::TGeneralSettings settings;
  EXPECT_EQ(settings.NumberRecentFolders, TRecentFolders::kDefaultFolders);
  settings.HistoryList = {"/B", "/A"};
  TRecentFolders history = TRecentFolders::FromSettings(settings);
  history.Record("/C");
  history.SetMaximum(2);
  history.Record("/A");
  history.ToSettings(settings);
  EXPECT_EQ(settings.HistoryList, (QStringList{"/A", "/C"}));
  EXPECT_EQ(settings.NumberRecentFolders, 2);
}

// The whole file as text.
QString FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The list is written at close as a list of the folders, one item per folder, and a new
// store on the same file (the next start) reads the same folders in the same order.
TEST(RecentFolders, TheHistoryIsStoredAsAListAndReadBackTheSame) {
  const struct {
    const char* Name;
    QStringList Opened;
    QString Line;  // the INI line
  } cases[] = {
      {"two folders", {"/music/A", "/music/B"}, "HistoryList=/music/B, /music/A\n"},
      {"one folder", {"/music/A"}, "HistoryList=/music/A\n"},
      {"a comma in a name", {"/music/Rock, Pop", "/music/A"}, "HistoryList=/music/A, \"/music/Rock, Pop\"\n"},
      {"an ampersand and a space at the end", {"/music/Rock & Roll ", "/music/Jazz"},
       "HistoryList=/music/Jazz, \"/music/Rock & Roll \"\n"},
      {"letters beyond ASCII", {"/music/Ünïcødé 🎵", "/x"}, {}},
      {"quotes, equals and semicolons", {"/music/\"Best\" = 1; 2", "/x"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    const QString ini = QString::fromStdString(root.File("Sonivex.ini"));
    app::TGeneralSettings settings;
    TRecentFolders history = TRecentFolders::FromSettings(settings);
    for (const QString& folder : c.Opened) history.Record(folder);
    history.ToSettings(settings);
    {
      TRegistryExt store(ini);
      settings.WriteAtClose(store, 0, 0);
      store.Flush();
    }
    const QString text = FileText(ini);
    if (!c.Line.isEmpty()) {
      EXPECT_TRUE(text.contains(c.Line)) << text.toStdString();
    }
    EXPECT_FALSE(text.contains("@Invalid()")) << text.toStdString();

    TRegistryExt store(ini);
    app::TGeneralSettings next;
    next.Read(store, "/music", "/skins");
    QStringList reversed(c.Opened.rbegin(), c.Opened.rend());
    EXPECT_EQ(next.HistoryList, reversed);
    store.OpenKey("General");
    EXPECT_EQ(store.ReadStringList("HistoryList"), reversed);
  }
}

}  // namespace
