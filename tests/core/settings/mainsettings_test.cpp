// The main window's settings: defaults of an empty store, what replaces what, what is
// written at close.

#include <gtest/gtest.h>

#include <QSettings>

#include "mainsettings.h"
#include "registryext.h"
#include "testutil.h"

namespace {

QString Ini(const testutil::TTempFolder& root) { return QString::fromStdString(root.File("Sonivex.ini")); }

TEST(MainSettings, AnEmptyStoreGivesTheDefaultsAndCreatesTheSpecificFolder) {
  testutil::TTempFolder root;
  TRegistryExt store(Ini(root));
  app::TMainSettings s;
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
  store.Flush();
  QSettings ini(Ini(root), QSettings::IniFormat);
  EXPECT_EQ(ini.value("SpecificFolder").toString(), "/home/u/Music");
  EXPECT_EQ(ini.value("UseSpecificFolder").toInt(), 0);
}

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

TEST(MainSettings, SortOrderTwoIsDescendingAnythingElseAscending) {
  for (const TOrderCase& c : {TOrderCase{1, app::soAscending}, {2, app::soDescending}, {0, app::soAscending},
                              {7, app::soAscending}, {-1, app::soAscending}}) {
    testutil::TTempFolder root;
    TRegistryExt store(Ini(root));
    store.OpenKey("General");
    store.WriteInteger("SortOrder", c.Stored);
    app::TMainSettings s;
    s.Read(store, "/music", "/skins");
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
    written.Write(store, 0x00FFFFFF, 0x00EEEEEE);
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

TEST(MainSettings, AStoredSortColumnOutsideTheListFallsBackToTheName) {
  testutil::TTempFolder root;
  TRegistryExt store(Ini(root));
  store.OpenKey("General");
  store.WriteInteger("SortColumn", 21);
  app::TMainSettings s;
  s.Read(store, "/music", "/skins");
  EXPECT_EQ(s.SortColumn, 0);
}

}  // namespace
