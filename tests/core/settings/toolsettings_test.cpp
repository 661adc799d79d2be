// The tool dialogs' settings groups: each reads back what it writes, writes exactly the
// keys the dialogs have always kept, and reads a store those dialogs wrote (keys put by
// hand here, as they put them) into the same values, defaults included.

#include <gtest/gtest.h>

#include <QSettings>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "registryext.h"
#include "testutil.h"
#include "toolsettingsamples.h"
#include "toolsettings.h"

namespace {

using app::TGetTagsSettings;
using app::TNumberingSettings;
using app::TPlaylistSettings;
using app::TRenameFilesSettings;

QString Ini(const testutil::TTempFolder& root) { return QString::fromStdString(root.File("Sonivex.ini")); }

std::vector<std::string> IniKeys(const QString& file) {
  std::vector<std::string> keys;
  for (const QString& key : QSettings(file, QSettings::IniFormat).allKeys()) keys.push_back(key.toStdString());
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Reads a new group of type TGroup from `store` and compares it with `expected`.
template <class TGroup>
std::function<bool(TRegistryExt&)> ReadsAs(TGroup expected) {
  return [expected](TRegistryExt& store) {
    TGroup read;
    read.Read(store);
    return read == expected;
  };
}

// Writes a group on its own.
template <class TGroup>
std::function<void(TRegistryExt&)> Writes(TGroup group) {
  return [group](TRegistryExt& store) { group.Write(store); };
}

// Every value of the file-name dialogs' groups away from its default, the window
// maximized too.
TGetTagsSettings SomeGetTags() {
  TGetTagsSettings g = testutil::SomeGetTagsSettings();
  g.Window.Maximized = true;
  return g;
}

TRenameFilesSettings SomeRenameFiles() {
  TRenameFilesSettings r = testutil::SomeRenameFilesSettings();
  r.Window.Maximized = true;
  return r;
}

// A new store on `ini`, written by `write` and flushed.
void WriteStore(const QString& ini, const std::function<void(TRegistryExt&)>& write) {
  TRegistryExt store(ini);
  write(store);
  store.Flush();
}

struct TRoundTripCase {
  const char* Name;
  std::function<void(TRegistryExt&)> Write;
  std::function<bool(TRegistryExt&)> ReadsBack;
  std::vector<std::string> Keys;  // as QSettings names them, sorted
};

// A group written alone into an empty store puts exactly its old keys and reads back
// equal from a new store on the file.
TEST(ToolSettings, EachGroupWritesItsOwnKeysAndReadsThemBack) {
  const TNumberingSettings numbering{7, false, false};
  const TPlaylistSettings playlist{false, false, true, QStringLiteral("%3, %1 live")};
  const std::vector<TRoundTripCase> cases = {
      {"Numbering", Writes(numbering), ReadsAs(numbering), {"AddLeadingZero", "AddTracksCount", "TrackNumberStart"}},
      {"Playlist",
       Writes(playlist),
       ReadsAs(playlist),
       {"PlaylistName", "WriteExtendedM3U", "WriteRelativePath", "WriteSelectedFiles"}},
      {"GetTags",
       Writes(SomeGetTags()),
       ReadsAs(SomeGetTags()),
       {"GetTagsForm/ColumnAlbumWidth", "GetTagsForm/ColumnArtistWidth", "GetTagsForm/ColumnCommentWidth",
        "GetTagsForm/ColumnComposerWidth", "GetTagsForm/ColumnDiskWidth", "GetTagsForm/ColumnFileNameWidth",
        "GetTagsForm/ColumnGenreWidth", "GetTagsForm/ColumnTitleWidth", "GetTagsForm/ColumnTrackWidth",
        "GetTagsForm/ColumnYearWidth", "GetTagsForm/FileNameMask", "GetTagsForm/WindowHeight",
        "GetTagsForm/WindowMaximized", "GetTagsForm/WindowPosX", "GetTagsForm/WindowPosY",
        "GetTagsForm/WindowWidth"}},
      {"RenameFiles",
       Writes(SomeRenameFiles()),
       ReadsAs(SomeRenameFiles()),
       {"RenameFilesForm/CaseLetters", "RenameFilesForm/ColumnAfterWidth", "RenameFilesForm/ColumnBeforeWidth",
        "RenameFilesForm/Digits", "RenameFilesForm/EnumStart", "RenameFilesForm/FileRenameMask",
        "RenameFilesForm/SpacesAndUnderscores", "RenameFilesForm/WindowHeight", "RenameFilesForm/WindowMaximized",
        "RenameFilesForm/WindowPosX", "RenameFilesForm/WindowPosY", "RenameFilesForm/WindowWidth"}},
  };
  for (const TRoundTripCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    WriteStore(Ini(root), c.Write);
    EXPECT_EQ(IniKeys(Ini(root)), c.Keys);
    TRegistryExt store(Ini(root));
    EXPECT_TRUE(c.ReadsBack(store));
  }
  // Each row's group is away from every default, so a value Write forgets fails above.
  EXPECT_FALSE(numbering == TNumberingSettings{});
  EXPECT_FALSE(playlist == TPlaylistSettings{});
}

struct TOldStoreCase {
  const char* Name;
  std::function<void(TRegistryExt&)> WriteOld;  // what the dialogs wrote, by hand
  std::function<bool(TRegistryExt&)> ReadsAs;
};

// A store the dialogs wrote before they had groups: the keys as they wrote them, and
// the values they took when a key was missing.
TEST(ToolSettings, AStoreTheDialogsWroteReadsIntoTheSameValues) {
  const auto windowKeys = [](TRegistryExt& s, bool maximized, int x, int y, int height, int width) {
    s.WriteBool("WindowMaximized", maximized);
    s.WriteInteger("WindowPosX", x);
    s.WriteInteger("WindowPosY", y);
    s.WriteInteger("WindowHeight", height);
    s.WriteInteger("WindowWidth", width);
  };
  const std::vector<TOldStoreCase> cases = {
      {"Numbering",
       [](TRegistryExt& s) {
         s.OpenKey("General");
         s.WriteInteger("TrackNumberStart", 12);
         s.WriteBool("AddTracksCount", false);
         s.WriteBool("AddLeadingZero", true);
       },
       ReadsAs(TNumberingSettings{12, false, true})},
      {"Numbering, nothing stored", [](TRegistryExt&) {}, ReadsAs(TNumberingSettings{1, true, true})},
      // A value there but no number has always read as 0: off for the boxes.
      {"Numbering, no numbers",
       [](TRegistryExt& s) {
         s.OpenKey("General");
         s.WriteString("TrackNumberStart", "x");
         s.WriteString("AddTracksCount", "yes");
         s.WriteString("AddLeadingZero", "");
       },
       ReadsAs(TNumberingSettings{0, false, false})},
      {"Playlist",
       [](TRegistryExt& s) {
         s.OpenKey("General");
         s.WriteBool("WriteExtendedM3U", false);
         s.WriteBool("WriteRelativePath", true);
         s.WriteBool("WriteSelectedFiles", true);
         s.WriteString("PlaylistName", "%2 (%3), best of");
       },
       ReadsAs(TPlaylistSettings{false, true, true, QStringLiteral("%2 (%3), best of")})},
      {"Playlist, nothing stored", [](TRegistryExt&) {},
       ReadsAs(TPlaylistSettings{true, true, false, QStringLiteral("%1 - %2")})},
      {"GetTags",
       [&](TRegistryExt& s) {
         s.OpenKey("GetTagsForm");
         s.WriteStringList("FileNameMask", {"%6. %1 - %2", "%1 - %2"});
         const char* columns[] = {"FileName", "Artist", "Title", "Album", "Year",
                                  "Genre", "Track", "Comment", "Composer", "Disk"};
         for (int i = 0; i < 10; ++i) s.WriteInteger(QStringLiteral("Column%1Width").arg(QString::fromLatin1(columns[i])), 100 + i);
         windowKeys(s, true, 40, 30, 420, 640);
       },
       ReadsAs(TGetTagsSettings{
           {QStringList{"%6. %1 - %2", "%1 - %2"}, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}, {true, 40, 30, 640, 420}}})},
      {"GetTags, nothing stored", [](TRegistryExt&) {}, ReadsAs(TGetTagsSettings{{std::nullopt, {}, {false, {}, {}, {}, {}}}})},
      // An empty list is a list: the dialog computes its preview from the empty mask.
      {"GetTags, an empty list of masks",
       [](TRegistryExt& s) {
         s.OpenKey("GetTagsForm");
         s.WriteStringList("FileNameMask", {});
       },
       ReadsAs(TGetTagsSettings{{QStringList{}, {}, {false, {}, {}, {}, {}}}})},
      {"RenameFiles",
       [&](TRegistryExt& s) {
         s.OpenKey("RenameFilesForm");
         s.WriteStringList("FileRenameMask", {"%0 %2"});
         s.WriteInteger("ColumnBeforeWidth", 288);
         s.WriteInteger("ColumnAfterWidth", 150);
         windowKeys(s, false, 5, 6, 380, 600);
         s.WriteInteger("CaseLetters", 4);
         s.WriteInteger("SpacesAndUnderscores", 2);
         s.WriteInteger("EnumStart", 40);
         s.WriteInteger("Digits", 3);
       },
       ReadsAs(TRenameFilesSettings{{QStringList{"%0 %2"}, {288, 150}, {false, 5, 6, 600, 380}}, 4, 2, 40, 3})},
      // The section's own CaseLetters, never General's.
      {"RenameFiles, nothing stored",
       [](TRegistryExt& s) {
         s.OpenKey("General");
         s.WriteInteger("CaseLetters", 2);
       },
       ReadsAs(TRenameFilesSettings{{std::nullopt, {}, {false, {}, {}, {}, {}}}, 0, 0, 1, 0})},
      {"RenameFiles, some parts",
       [](TRegistryExt& s) {
         s.OpenKey("RenameFilesForm");
         s.WriteInteger("ColumnAfterWidth", 90);
         s.WriteInteger("WindowPosX", 70);
         s.WriteInteger("EnumStart", 0);
       },
       ReadsAs(TRenameFilesSettings{{std::nullopt, {std::nullopt, 90}, {false, 70, {}, {}, {}}}, 0, 0, 0, 0})},
  };
  for (const TOldStoreCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder root;
    WriteStore(Ini(root), c.WriteOld);
    TRegistryExt store(Ini(root));
    EXPECT_TRUE(c.ReadsAs(store));
  }
}

// The two file-name dialogs keep the same kinds of value in sections of their own: one
// written leaves the other's alone.
TEST(ToolSettings, TheFileNameDialogsKeepTheirValuesApart) {
  testutil::TTempFolder root;
  WriteStore(Ini(root), [](TRegistryExt& store) {
    SomeGetTags().Write(store);
    SomeRenameFiles().Write(store);
    TNumberingSettings{3, false, false}.Write(store);
  });
  TRegistryExt store(Ini(root));
  EXPECT_TRUE(ReadsAs(SomeGetTags())(store));
  EXPECT_TRUE(ReadsAs(SomeRenameFiles())(store));
  EXPECT_TRUE(ReadsAs(TNumberingSettings{3, false, false})(store));
}

}  // namespace
