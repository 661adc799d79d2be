// The main window's settings: defaults of an empty store, what replaces what, what is
// written at close; each group on its own, as a settings dialog reads, edits and writes it.

#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "mainsettings.h"
#include "qtprinters.h"
#include "registryext.h"
#include "testutil.h"

namespace {

// Builds the path of the INI file inside a test's temporary folder. Each store and each QSettings
// in one test opens the same file through it, so what one writes the next one reads.
QString Ini(const testutil::TTempFolder& root) { return QString::fromStdString(root.File("Sonivex.ini")); }

TEST(MainSettings, AnEmptyStoreGivesTheDefaultsAndCreatesTheSpecificFolder) {
  testutil::TTempFolder root;
  TRegistryExt store(Ini(root));
  app::TMainSettings s;
  // The first folder passed becomes the default of both LastFolder and SpecificFolder when the
  // store holds neither of them.
  s.Read(store, QStringLiteral("/home/u/Music"), QStringLiteral("/opt/skins"));
  EXPECT_EQ(s.LastFolder, "/home/u/Music");
  EXPECT_EQ(s.SpecificFolder, "/home/u/Music");
  EXPECT_FALSE(s.UseSpecificFolder);
  EXPECT_FALSE(s.SearchSubDir);
  EXPECT_EQ(s.SortColumn, 0);
  EXPECT_EQ(s.SortOrder, app::soAscending);
  EXPECT_EQ(s.ReadTag, 2);
  EXPECT_TRUE(s.ViewFolders);
  EXPECT_EQ(s.FoldersWidth, 240);
  // Flush puts on disk the values that Read wrote into the empty store. Without it, the QSettings
  // opened next could not see them. The keys are looked up with no section, because the General
  // group's keys sit at the top of the file.
  store.Flush();
  QSettings ini(Ini(root), QSettings::IniFormat);
  EXPECT_EQ(ini.value("SpecificFolder").toString(), "/home/u/Music");
  EXPECT_EQ(ini.value("UseSpecificFolder").toInt(), 0);
}

// The tag cache is on by default; a hand-edited limit outside what the dialog offers
// is brought within it, so the cache is never told to hold nothing or everything.
TEST(MainSettings, TheTagCacheLimitStaysWithinItsBounds) {
  // 0 and -5 are raised to the minimum, 100 is kept as it is, and 1 << 30 (1073741824) is lowered
  // to the maximum.
  const struct {
    int Stored;
    int Read;
  } cases[] = {{0, app::kMinimumTagCacheLimit}, {-5, app::kMinimumTagCacheLimit}, {100, 100},
               {1 << 30, app::kMaximumTagCacheLimit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    // A fresh folder for each case, so no value stored by one case reaches the next.
    testutil::TTempFolder root;
    TRegistryExt store(Ini(root));
    // Values written after OpenKey("General") land where Read looks for the General group.
    store.OpenKey("General");
    store.WriteInteger("TagCacheLimit", c.Stored);
    app::TMainSettings s;
    s.Read(store, QStringLiteral("/m"), QStringLiteral("/s"));
    // Only the limit is stored, so UseTagCache comes from the default, which is on.
    EXPECT_TRUE(s.UseTagCache);
    EXPECT_EQ(s.TagCacheLimit, c.Read);
  }
}

// With UseSpecificFolder stored as true, Read takes LastFolder from SpecificFolder. "/specific"
// wins over the stored "/last", and "/music" is not used because a value is stored.
TEST(MainSettings, SpecificFolderReplacesTheLastFolder) {
  testutil::TTempFolder root;
  TRegistryExt store(Ini(root));
  store.OpenKey("General");
  store.WriteString("LastFolder", "/last");
  store.WriteString("SpecificFolder", "/specific");
  store.WriteBool("UseSpecificFolder", true);
  app::TMainSettings s;
  s.Read(store, "/music", "/skins");
  EXPECT_EQ(s.LastFolder, "/specific");
}

struct TOrderCase {
  int Stored;
  app::TSortOrder Expected;
};

// Only a stored 2 gives descending. 1, 0, 7 and -1 all read as ascending.
TEST(MainSettings, SortOrderTwoIsDescendingAnythingElseAscending) {
  for (const TOrderCase& c : {TOrderCase{1, app::soAscending}, {2, app::soDescending}, {0, app::soAscending},
                              {7, app::soAscending}, {-1, app::soAscending}}) {
    testutil::TTempFolder root;
    TRegistryExt store(Ini(root));
    store.OpenKey("General");
    store.WriteInteger("SortOrder", c.Stored);
    app::TMainSettings s;
    s.Read(store, "/music", "/skins");
    // Streaming the stored number names the failing case, since this loop has no SCOPED_TRACE.
    EXPECT_EQ(s.SortOrder, c.Expected) << c.Stored;
  }
}

TEST(MainSettings, WrittenValuesReadBack) {
  testutil::TTempFolder root;
  app::TMainSettings written;
  written.LastFolder = "/a/b";
  written.SearchSubDir = true;
  written.SortColumn = 9;
  written.SortOrder = app::soDescending;
  written.ViewFolders = false;
  written.FoldersWidth = 310;
  {
    TRegistryExt store(Ini(root));
    // Only the settings fields are checked below. The two numbers passed for the colours are not
    // read back in this test.
    written.WriteAtClose(store, 0x00FFFFFF, 0x00EEEEEE);
    store.Flush();
  }
  TRegistryExt store(Ini(root));
  app::TMainSettings read;
  read.Read(store, "/music", "/skins");
  EXPECT_EQ(read.LastFolder, "/a/b");
  EXPECT_TRUE(read.SearchSubDir);
  EXPECT_EQ(read.SortColumn, 9);
  EXPECT_EQ(read.SortOrder, app::soDescending);
  EXPECT_FALSE(read.ViewFolders);
  EXPECT_EQ(read.FoldersWidth, 310);
}

// Both kFileColumnCount, one past the last column, and -1 fall back to fcFileName. fcFolder, which
// the write test below stores as 21, is kept.
TEST(MainSettings, AStoredSortColumnOutsideTheListFallsBackToTheName) {
  const struct {
    int Stored;
    int Read;
  } cases[] = {
      {app::kFileColumnCount, app::fcFileName},
      {-1, app::fcFileName},
      {app::fcDate, app::fcDate},
      {app::fcFolder, app::fcFolder},  // the last column, added after the first 21
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    testutil::TTempFolder root;
    TRegistryExt store(Ini(root));
    store.OpenKey("General");
    store.WriteInteger("SortColumn", c.Stored);
    app::TMainSettings s;
    s.Read(store, "/music", "/skins");
    EXPECT_EQ(s.SortColumn, c.Read);
  }
}

// The file list's layout is stored by the columns' keys; a store of the versions that
// numbered the columns is read through those numbers until the keys are written.
TEST(MainSettings, TheListLayoutIsReadByKeyAndFromTheNumberedKeysOfOlderStores) {
  // Each case fills General keys and MainForm keys, then checks the sort column and the listed
  // widths. Columns not listed are not checked.
  const struct {
    const char* Name;
    std::vector<std::pair<const char*, QVariant>> General, MainForm;
    int SortColumn;
    std::vector<std::pair<int, int>> Widths;  // column, width read
  } cases[] = {
      {"NumberedOnly", {{"SortColumn", 2}}, {{"ColumnWidth2", 321}, {"ColumnWidth21", 99}}, app::fcArtist,
       {{app::fcArtist, 321}, {app::fcFolder, 99}, {app::fcTitle, 0}}},
      {"KeysOnly", {{"SortColumnKey", "Duration"}}, {{"ColumnWidthDuration", 77}}, app::fcDuration,
       {{app::fcDuration, 77}, {app::fcArtist, 0}}},
      // Written by this version: the keys win over the numbers beside them.
      {"KeysWin", {{"SortColumnKey", "Year"}, {"SortColumn", 2}}, {{"ColumnWidthYear", 55}, {"ColumnWidth5", 66}},
       app::fcYear, {{app::fcYear, 55}}},
      // A key of a column this version lacks: the name, as for a number out of range.
      {"UnknownKey", {{"SortColumnKey", "Mood"}}, {}, app::fcFileName, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    {
      // The QSettings lives in its own block so that its destructor writes the file before
      // TRegistryExt opens it.
      QSettings ini(Ini(root), QSettings::IniFormat);
      // General's keys are the file's own, outside any section.
      for (const auto& [key, value] : c.General) ini.setValue(QString::fromLatin1(key), value);
      // MainForm values go under the MainForm section, where TMainFormSettings::Read looks for
      // them.
      for (const auto& [key, value] : c.MainForm) ini.setValue(QStringLiteral("MainForm/") + key, value);
    }
    TRegistryExt store(Ini(root));
    app::TMainSettings s;
    s.Read(store, "/music", "/skins");
    EXPECT_EQ(s.SortColumn, c.SortColumn);
    app::TMainFormSettings form;
    form.Read(store);
    for (const auto& [column, width] : c.Widths) EXPECT_EQ(form.ColumnWidths[size_t(column)], width) << column;
  }
}

TEST(MainSettings, TheListLayoutIsWrittenByKeyAndForOlderVersionsByNumber) {
  testutil::TTempFolder root;
  {
    TRegistryExt store(Ini(root));
    app::TGeneralSettings general;
    general.SortColumn = app::fcFolder;
    general.Write(store);
    app::TMainFormSettings form;
    form.ColumnWidths[app::fcArtist] = 210;
    form.Write(store);
  }
  QSettings ini(Ini(root), QSettings::IniFormat);
  // fcFolder is written both by name ("Folder") and by its number 21. The width of fcArtist is
  // written both as ColumnWidthArtist and as ColumnWidth2.
  EXPECT_EQ(ini.value("SortColumnKey").toString(), "Folder");
  EXPECT_EQ(ini.value("SortColumn").toInt(), 21);
  EXPECT_EQ(ini.value("MainForm/ColumnWidthArtist").toInt(), 210);
  EXPECT_EQ(ini.value("MainForm/ColumnWidth2").toInt(), 210);
}

// ---------------------------------------------------------------- the groups

// Every value of every group away from its default.
app::TGeneralSettings SomeGeneral() {
  app::TGeneralSettings g;
  // The empty entry and the one containing a comma test how the list is encoded when written.
  g.HistoryList = {"/a", "", "/b, c"};
  g.NumberRecentFolders = 7;
  g.SpecificFolder = "/specific";
  g.UseSpecificFolder = false;  // true would make the start folder SpecificFolder
  g.LastFolder = "/last";
  g.SearchSubDir = true;
  g.SkinsFolder = "/my/skins";
  g.SkinName = "Light";
  g.UseSkins = false;
  g.SortColumn = 3;
  g.SortOrder = app::soDescending;
  g.DeleteToRecBin = false;
  g.ModifyFileDate = true;
  g.ShowHiddenFiles = true;
  g.GridLines = true;
  g.UseRowColor = true;
  // One colour has its top byte clear and one has it set, so both reach the store unchanged.
  g.RowColorOdd = 0x00112233;
  g.RowColorEven = 0xFF00000F;
  g.Language = "Deutsch";
  g.LanguageStored = true;  // a Language written is one stored
  g.UserDefinedGenres = {"Polka Punk", "Dub, Step"};
  return g;
}

app::TTagSettings SomeTags() {
  app::TTagSettings t;
  // Tag choices differ from the ones read by default. An empty store gives ReadTag 2 in the first
  // test.
  t.ReadTag = app::rtID3v1;
  t.WriteTag = app::rtID3v2;
  t.RemoveTag = app::rtID3v1;
  t.VersionToSave = 3;
  t.TextEncodingV3 = 1;
  t.TextEncodingV4 = 3;
  t.UnsynchroniseID3 = true;
  t.WriteLyrics3v2 = false;
  t.DefaultFrameLanguage = 42;
  t.CaseLetters = 2;
  t.InitialCapsMask = " -";
  t.V1Text = int(app::TV1Text::Keep);
  t.TagsOverwrite = false;
  t.TagsTypeSynch = 0;
  return t;
}

app::TConfirmationSettings SomeConfirmations() {
  app::TConfirmationSettings c;
  // Negates each of the eight confirmation flags, so every one differs from its default, whatever
  // that default is.
  for (bool* value : {&c.ConfirmSavingTags, &c.ConfirmRemovingTags, &c.ConfirmPastingTags, &c.ConfirmCuttingTags,
                      &c.ConfirmRemovingFrames, &c.ConfirmCopyingFiles, &c.ConfirmMovingFiles, &c.ConfirmDeletingFiles})
    *value = !*value;
  return c;
}

app::TPlayerSettings SomePlayer() {
  app::TPlayerSettings p;
  p.Volume = 80;
  p.ShowVisualization = false;
  p.ShowPeaks = false;
  p.BackgroundColor = 0x00102030;
  p.BandsColor = 0xFF000005;
  p.PeaksColor = 0x00FFFFFF;
  p.DrawMode = 2;
  p.BandWidth = 9;
  p.PeakFall = 4;
  p.BandFall = 6;
  return p;
}

app::TMainFormSettings SomeMainForm() {
  app::TMainFormSettings m;
  m.ViewFolders = false;
  m.FoldersWidth = 310;
  // A negative x position is included, so a signed value has to survive the round trip.
  m.Window = {true, -20, 40, 1024, 700};
  // Sets every third editor box (indexes 0, 3, 6, …) to true.
  for (size_t i = 0; i < m.EditorBoxes.size(); i += 3) m.EditorBoxes[i] = true;
  m.ColumnWidths[app::fcFileName] = 333;
  m.ColumnWidths[app::fcDate] = 45;
  return m;
}

// Overloads let ExpectRoundTrip call one name for every group. Only the General group's Read needs
// the two default folders.
void ReadGroup(app::TGeneralSettings& g, TRegistryExt& store) { g.Read(store, "/music", "/skins"); }
void ReadGroup(app::TTagSettings& g, TRegistryExt& store) { g.Read(store); }
void ReadGroup(app::TConfirmationSettings& g, TRegistryExt& store) { g.Read(store); }
void ReadGroup(app::TPlayerSettings& g, TRegistryExt& store) { g.Read(store); }
void ReadGroup(app::TMainFormSettings& g, TRegistryExt& store) { g.Read(store); }

// A group written alone reads back the same from a new store on the file.
template <class TGroup>
void ExpectRoundTrip(const TGroup& written, const char* name) {
  SCOPED_TRACE(name);
  // The written group must differ from a default one. Otherwise a round trip that read nothing
  // back would still pass.
  EXPECT_FALSE(written == TGroup{});
  testutil::TTempFolder root;
  {
    TRegistryExt store(Ini(root));
    written.Write(store);
    store.Flush();
  }
  // A new store on the same file, so only what reached the disk comes back.
  TRegistryExt store(Ini(root));
  TGroup read;
  ReadGroup(read, store);
  EXPECT_TRUE(read == written);
}

TEST(SettingsGroups, EachGroupRoundTripsOnItsOwn) {
  ExpectRoundTrip(SomeGeneral(), "General");
  ExpectRoundTrip(SomeTags(), "Tags");
  ExpectRoundTrip(SomeConfirmations(), "Confirmations");
  ExpectRoundTrip(SomePlayer(), "Player");
  ExpectRoundTrip(SomeMainForm(), "MainForm");
}

TEST(SettingsGroups, AllGroupsRoundTripTogether) {
  app::TMainSettings written;
  // Group<T>() returns the group held inside TMainSettings, and assigning through it replaces that
  // group's values.
  written.Group<app::TGeneralSettings>() = SomeGeneral();
  written.Group<app::TTagSettings>() = SomeTags();
  written.Group<app::TConfirmationSettings>() = SomeConfirmations();
  written.Group<app::TPlayerSettings>() = SomePlayer();
  written.Group<app::TMainFormSettings>() = SomeMainForm();
  testutil::TTempFolder root;
  {
    TRegistryExt store(Ini(root));
    written.Write(store);
    store.Flush();
  }
  TRegistryExt store(Ini(root));
  app::TMainSettings read;
  read.Read(store, "/music", "/skins");
  EXPECT_TRUE(read == written);
}

// Takes the vector by value, sorts it and returns it, so key lists compare without regard to
// order.
std::vector<std::string> Sorted(std::vector<std::string> keys) {
  std::sort(keys.begin(), keys.end());
  return keys;
}

// allKeys names sectioned keys as "Section/Key" and General's keys bare, which matches the form of
// the expected lists.
std::vector<std::string> IniKeys(const QString& file) {
  std::vector<std::string> keys;
  for (const QString& key : QSettings(file, QSettings::IniFormat).allKeys()) keys.push_back(key.toStdString());
  return Sorted(keys);
}

std::vector<std::string> EditorBoxKeys() {
  std::vector<std::string> keys;
  // Prefixes each name in kEditorBoxSettings with "MainForm/", giving the keys that MainForm
  // writes for the editor boxes.
  for (const char* box : app::kEditorBoxSettings) keys.push_back(std::string("MainForm/") + box);
  return keys;
}

struct TWriteCase {
  const char* Name;
  std::function<void(TRegistryExt&)> Write;
  // When WithBoxes is true, the editor box keys are added to Keys before the comparison.
  std::vector<std::string> Keys;  // besides the editor boxes, when WithBoxes
  bool WithBoxes = false;
};

// Each write of a group puts exactly its own keys, in its own sections, and leaves the
// values of every other group where they were.
TEST(SettingsGroups, AGroupsWriteTouchesOnlyItsOwnKeys) {
  const std::vector<std::string> generalKeys = {
      "HistoryList", "NumberRecentFolders", "SpecificFolder", "UseSpecificFolder", "LastFolder", "SearchSubDir",
      "SkinsFolder", "SkinName", "UseSkins", "SortColumn", "SortColumnKey", "SortOrder", "DeleteToRecBin", "ModifyFileDate",
      "ShowHiddenFiles", "GridLines", "UseRowColor", "RowColorOdd", "RowColorEven", "Language", "UserDefinedGenres",
      "UseTagCache", "TagCacheLimit", "UseWriteHistory", "WriteHistoryLimit"};
  const std::vector<std::string> tagKeys = {
      "CodePage", "ReadTag", "WriteTag", "RemoveTag", "VersionToSave", "TextEncodingV3", "TextEncodingV4", "UnsynchroniseID3",
      "WriteLyrics3v2", "DefaultFrameLanguage", "CaseLetters", "InitialCapsMask", "V1Text", "TagsOverwrite", "TagsTypeSynch"};
  const std::vector<std::string> confirmationKeys = {
      "ConfirmSavingTags", "ConfirmRemovingTags", "ConfirmPastingTags", "ConfirmCuttingTags",
      "ConfirmRemovingFrames", "ConfirmCopyingFiles", "ConfirmMovingFiles", "ConfirmDeletingFiles"};
  const std::vector<std::string> playerKeys = {
      "Player/Volume", "Player/ShowVisualization", "Player/ShowPeaks", "Player/BackgroundColor", "Player/BandsColor",
      "Player/PeaksColor", "Player/DrawMode", "Player/BandWidth", "Player/PeakFall", "Player/BandFall"};
  const std::vector<std::string> mainFormValueKeys = {"MainForm/ViewFolders",  "MainForm/FoldersWidth",
                                                 "MainForm/WindowMaximized", "MainForm/WindowPosX",
                                                 "MainForm/WindowPosY",  "MainForm/WindowWidth",
                                                 "MainForm/WindowHeight"};
  // MainForm's keys are its plain values, plus one width per column by key, plus the 22 numbered
  // widths (0 to 21).
  std::vector<std::string> mainFormKeys = mainFormValueKeys;
  for (int column = 0; column < app::kFileColumnCount; ++column)
    mainFormKeys.push_back("MainForm/" + app::TMainFormSettings::ColumnWidthKey(column).toStdString());
  // The numbered keys of the versions before the keys, written for them beside.
  for (int number = 0; number < 22; ++number)
    mainFormKeys.push_back("MainForm/" + app::TMainFormSettings::OldColumnWidthKey(number).toStdString());
  const app::TGeneralSettings general = SomeGeneral();
  const app::TTagSettings tags = SomeTags();
  const app::TConfirmationSettings confirmations = SomeConfirmations();
  const app::TPlayerSettings player = SomePlayer();
  const app::TMainFormSettings mainForm = SomeMainForm();
  // Each lambda captures the groups above by reference. They stay alive for the whole loop because
  // they share this scope.
  const std::vector<TWriteCase> cases = {
      {"General", [&](TRegistryExt& s) { general.Write(s); }, generalKeys},
      {"Tags", [&](TRegistryExt& s) { tags.Write(s); }, tagKeys},
      {"Confirmations", [&](TRegistryExt& s) { confirmations.Write(s); }, confirmationKeys},
      {"Player", [&](TRegistryExt& s) { player.Write(s); }, playerKeys},
      {"MainForm", [&](TRegistryExt& s) { mainForm.Write(s); }, mainFormKeys, true},
      // At close: General's own values and the colours in use, the last synchronisation,
      // no confirmation, the whole Player and MainForm.
      {"General at close",
       [&](TRegistryExt& s) { app::TGeneralSettings{}.WriteAtClose(s, 1, 2); },
       {"HistoryList", "LastFolder", "SearchSubDir", "SkinsFolder", "SkinName", "SortColumn", "SortColumnKey", "SortOrder",
        "RowColorOdd", "RowColorEven", "Language"}},
      {"Tags at close", [&](TRegistryExt& s) { tags.WriteAtClose(s); }, {"TagsOverwrite", "TagsTypeSynch"}},
      {"Confirmations at close", [&](TRegistryExt& s) { confirmations.WriteAtClose(s); }, {}},
      {"Player at close", [&](TRegistryExt& s) { player.WriteAtClose(s); }, playerKeys},
      {"MainForm at close", [&](TRegistryExt& s) { mainForm.WriteAtClose(s); }, mainFormKeys, true},
  };
  // One marker in General and one in each of three sections, including Tools, which no group here
  // writes. A write that deleted or rewrote other keys would change these.
  const std::vector<std::string> others = {"Marker", "MainForm/Marker", "Player/Marker", "Tools/Marker"};
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    {
      TRegistryExt store(Ini(root));
      for (const std::string& other : others) {
        const auto slash = other.find('/');
        // The text before the slash names the section. With no slash, the marker goes to General
        // and so appears as the bare key "Marker".
        store.OpenKey(slash == std::string::npos ? "General" : QString::fromStdString(other.substr(0, slash)));
        store.WriteString("Marker", "untouched");
      }
      c.Write(store);
      store.Flush();
    }
    std::vector<std::string> expected = c.Keys;
    if (c.WithBoxes)
      for (const std::string& box : EditorBoxKeys()) expected.push_back(box);
    expected.insert(expected.end(), others.begin(), others.end());
    // The two key sets are compared in full, so a missing key and an extra key both fail.
    EXPECT_EQ(IniKeys(Ini(root)), Sorted(expected));
    QSettings ini(Ini(root), QSettings::IniFormat);
    for (const std::string& other : others) EXPECT_EQ(ini.value(QString::fromStdString(other)).toString(), "untouched");
  }
}

// A settings dialog takes a copy of the groups it shows and hands them back: the other
// groups keep every value.
template <class TGroup>
void ExpectCopyEditedAlone(const std::function<void(TGroup&)>& edit, const char* name) {
  SCOPED_TRACE(name);
  app::TMainSettings settings;
  settings.Group<app::TGeneralSettings>() = SomeGeneral();
  settings.Group<app::TPlayerSettings>() = SomePlayer();
  settings.Group<app::TMainFormSettings>() = SomeMainForm();
  const app::TMainSettings before = settings;
  // Initialised from the whole settings, the copy takes that group's values. Later checks show it
  // stays separate from the settings.
  TGroup copy = settings;
  edit(copy);
  // The edit must change the group. Otherwise the checks below prove nothing, so ASSERT ends this
  // helper at once.
  ASSERT_FALSE(copy == before.Group<TGroup>());
  EXPECT_TRUE(settings == before);  // the copy is no view of the settings
  // Only the edited group is put back. The full comparison on the next lines checks that nothing
  // else moved.
  settings.Group<TGroup>() = copy;
  EXPECT_TRUE(settings.Group<TGroup>() == copy);
  app::TMainSettings expected = before;
  expected.Group<TGroup>() = copy;
  EXPECT_TRUE(settings == expected);
  // Each other group, one by one, so that a failure names it.
  const auto expectKept = [&]<class TOther>(const TOther&) {
    if constexpr (!std::is_same_v<TOther, TGroup>) {
      EXPECT_TRUE(settings.Group<TOther>() == before.Group<TOther>());
    }
  };
  // The default objects only carry the type to the lambda, whose parameter is unnamed.
  expectKept(app::TGeneralSettings{});
  expectKept(app::TTagSettings{});
  expectKept(app::TConfirmationSettings{});
  expectKept(app::TPlayerSettings{});
  expectKept(app::TMainFormSettings{});
}

TEST(SettingsGroups, EditingACopyOfOneGroupLeavesTheOthersAlone) {
  ExpectCopyEditedAlone<app::TGeneralSettings>([](auto& g) { g.SkinName = "Other"; g.UseSkins = true; }, "General");
  // Tags and Confirmations start at their defaults in these settings, so assigning the Some…
  // values is the change.
  ExpectCopyEditedAlone<app::TTagSettings>([](auto& g) { g = SomeTags(); }, "Tags");
  ExpectCopyEditedAlone<app::TConfirmationSettings>([](auto& g) { g = SomeConfirmations(); }, "Confirmations");
  ExpectCopyEditedAlone<app::TPlayerSettings>([](auto& g) { g.Volume = 3; }, "Player");
  ExpectCopyEditedAlone<app::TMainFormSettings>([](auto& g) { g.FoldersWidth = 99; }, "MainForm");
}

// The group handed back is written alone: the store then holds it beside the others as
// What ID3v1 gets of a text its code page cannot hold: approximate unless another
// choice is stored, and a number that is no choice reads as approximate.
TEST(SettingsGroups, TheV1TextChoiceDefaultsToApproximateAndReadsBackWhatWasStored) {
  // Stored 0, 1 and 2 read as Approximate, Refuse and Keep. 7 and -1 read as Approximate.
  EXPECT_EQ(app::TTagSettings().V1TextChoice(), app::TV1Text::Approximate);
  const struct {
    int Stored;
    app::TV1Text Read;
  } cases[] = {{0, app::TV1Text::Approximate}, {1, app::TV1Text::Refuse}, {2, app::TV1Text::Keep},
               {7, app::TV1Text::Approximate}, {-1, app::TV1Text::Approximate}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    testutil::TTempFolder root;
    {
      TRegistryExt store(Ini(root));
      store.OpenKey("General");
      store.WriteInteger("V1Text", c.Stored);
      store.Flush();
    }
    TRegistryExt store(Ini(root));
    app::TTagSettings read;
    read.Read(store);
    EXPECT_EQ(read.V1TextChoice(), c.Read);
    // Read replaces the raw number too: a stored 7 leaves V1Text equal to Approximate's number,
    // not 7.
    EXPECT_EQ(read.V1Text, int(c.Read));
  }
}

// they were.
TEST(SettingsGroups, AGroupHandedBackIsWrittenBesideTheOthers) {
  testutil::TTempFolder root;
  app::TMainSettings settings;
  settings.Group<app::TGeneralSettings>() = SomeGeneral();
  settings.Group<app::TPlayerSettings>() = SomePlayer();
  {
    TRegistryExt store(Ini(root));
    settings.Write(store);
    store.Flush();
  }
  // The tags group starts at its defaults. ReadTag and InitialCapsMask are changed before the copy
  // is handed back.
  app::TTagSettings copy = settings;
  copy.ReadTag = app::rtID3v2;
  copy.InitialCapsMask = "_";
  settings.Group<app::TTagSettings>() = copy;
  {
    TRegistryExt store(Ini(root));
    // Only the tags group is written over the file. Reading the whole settings then shows the
    // General and Player values from the first write are still there.
    settings.Group<app::TTagSettings>().Write(store);
    store.Flush();
  }
  TRegistryExt store(Ini(root));
  app::TMainSettings read;
  read.Read(store, "/music", "/skins");
  EXPECT_TRUE(read == settings);
}

// StoredBack is the number that SetSyncDirection writes for the direction read from Stored.
struct TDirectionCase {
  int Stored;
  app::TSyncDirection Direction;
  int StoredBack;
};

// The stored choice of Synchronize Tags: 0 copies ID3v1 to ID3v2, anything else the
// other way.
// A column width read back as written; one that no column can have (none stored, 0, a
// negative or a huge one, text) leaves the window's own width.
TEST(SettingsGroups, AStoredColumnWidthOutsideWhatAColumnCanTakeLeavesTheDefault) {
  struct TCase {
    const char* Name;
    const char* Stored;  // null: no value
    int Read;
  };
  // A missing value, 0, -120, 2000000 or text reads as 0, the default. 8, 215 and 10000 are kept
  // as they are.
  const TCase cases[] = {
      {"Missing", nullptr, 0}, {"Zero", "0", 0},       {"Negative", "-120", 0}, {"Huge", "2000000", 0},
      {"Text", "wide", 0},     {"Narrowest", "8", 8}, {"Usual", "215", 215},  {"Widest", "10000", 10000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    {
      QSettings ini(Ini(root), QSettings::IniFormat);
      // ColumnWidth1 is the numbered key of fcFileSize and ColumnWidth0 that of fcFileName. The
      // neighbour shows that a rejected width touches no other column.
      ini.setValue("MainForm/ColumnWidth1", 140);  // a sound neighbour stays as it is
      if (c.Stored) ini.setValue("MainForm/ColumnWidth0", c.Stored);
    }
    TRegistryExt store(Ini(root));
    app::TMainFormSettings read;
    read.Read(store);
    EXPECT_EQ(read.ColumnWidths[app::fcFileName], c.Read);
    EXPECT_EQ(read.ColumnWidths[app::fcFileSize], 140);
  }
}

TEST(SettingsGroups, TheStoredSynchronisationDirection) {
  // 0 gives sdV1ToV2 and writes back 0. 1, 2 and -1 give sdV2ToV1 and all write back 1, so
  // SetSyncDirection stores only 0 or 1.
  for (const TDirectionCase& c : {TDirectionCase{0, app::sdV1ToV2, 0}, {1, app::sdV2ToV1, 1},
                                  {2, app::sdV2ToV1, 1}, {-1, app::sdV2ToV1, 1}}) {
    app::TTagSettings t;
    t.TagsTypeSynch = c.Stored;
    EXPECT_EQ(t.SyncDirection(), c.Direction) << c.Stored;
    t.SetSyncDirection(t.SyncDirection());
    EXPECT_EQ(t.TagsTypeSynch, c.StoredBack) << c.Stored;
  }
}

}  // namespace
