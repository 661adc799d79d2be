// The skin manager: the skins it finds (built in, in the skins folder, in the user's own
// folder) and which wins, the sheet it gives, the set-up at start from the settings and
// what goes back into the store at exit.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "mainsettings.h"
#include "qtprinters.h"
#include "registryext.h"
#include "skinmanager.h"

namespace {

// The built-in skin names in the order the manager lists them; the expected list whenever no
// folder adds names.
const QStringList kShipped = {QStringLiteral("Black Box"), QStringLiteral("Daylight"),
                              QStringLiteral("High Contrast")};

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open records a failure
// while the caller carries on.
void Write(const QString& file, const QByteArray& bytes) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
  out.write(bytes);
}

// Returns an empty string when the file cannot be opened.
QString ReadFile(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(in.readAll());
}

// A manager that sees only an empty skins folder, an empty user's folder of its own and
// the shipped built-in skins.
struct TPlaces {
  QTemporaryDir Root;
  // Folder and User are initialised from Root, which is declared before them and so already exists
  // when they are built.
  QString Folder = Root.filePath(QStringLiteral("Skins"));
  QString User = Root.filePath(QStringLiteral("user/Sonivex/Skins"));
  app::TSkinManager Manager;

  // Both folders are created empty and handed to the manager, so each case starts with the
  // built-in skins alone.
  TPlaces() {
    EXPECT_TRUE(Root.isValid());
    EXPECT_TRUE(QDir().mkpath(Folder));
    EXPECT_TRUE(QDir().mkpath(User));
    Manager.SetSkinDirectory(Folder);
    Manager.SetUserSkinsFolder(User);
  }
};

TEST(SkinManagerBuiltIn, TheShippedSkinsAreBuiltInAsShipped) {
  const app::TSkinSheets builtIn = app::TSkinManager::ProgramBuiltInSkins();
  QStringList names;
  // The names in the container's own order must equal kShipped in that same order.
  for (const auto& [name, sheet] : builtIn) names << name;
  EXPECT_EQ(names, kShipped);
  for (const QString& name : kShipped) {
    SCOPED_TRACE(name.toStdString());
    // Each built-in sheet must equal, character for character, the same-named .qss file in the
    // source skins folder.
    const QString file = QDir(QStringLiteral(SONIVEX_SKINS_DIR)).filePath(name + ".qss");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(builtIn.at(name), ReadFile(file));
  }
  // A new manager starts with them, off, on the default skin.
  app::TSkinManager manager;
  EXPECT_EQ(manager.BuiltInSkins(), builtIn);
  EXPECT_FALSE(manager.Active());
  EXPECT_EQ(manager.SkinName(), "Black Box");
  EXPECT_EQ(manager.StyleSheet(), std::nullopt);
}

TEST(SkinManagerBuiltIn, TheUsersFolderFollowsXdgDataHome) {
  // qgetenv gives a null array when the variable is unset, which lets the end of the test tell
  // unset from empty and restore exactly what was there.
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/tmp/sonivex-data-home");
  // The user's folder is Sonivex/Skins under XDG_DATA_HOME.
  EXPECT_EQ(app::TSkinManager::DefaultUserSkinsFolder(), "/tmp/sonivex-data-home/Sonivex/Skins");
  if (saved.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", saved);
}

struct TNamesCase {
  const char* Name;
  std::function<void(TPlaces&)> Arrange;
  QStringList Expected;
};

TEST(SkinManager, ListsEachSkinOnceFromEveryPlace) {
  const std::vector<TNamesCase> cases = {
      {"built-in skins only", [](TPlaces&) {}, kShipped},
      {"files of the skins folder, sorted in",
       [](TPlaces& f) {
         Write(f.Folder + "/Autumn.qss", "QWidget {}");
         Write(f.Folder + "/Zebra.qss", "QWidget {}");
         // A file without the .qss suffix and a folder whose name ends in .qss are both left out
         // of the list.
         Write(f.Folder + "/readme.txt", "not a skin");
         ASSERT_TRUE(QDir(f.Folder).mkdir("Folder.qss"));
       },
       {"Autumn", "Black Box", "Daylight", "High Contrast", "Zebra"}},
      {"the user's own skins",
       [](TPlaces& f) { Write(f.User + "/Mine.qss", "QWidget {}"); },
       {"Black Box", "Daylight", "High Contrast", "Mine"}},
      {"a name in all three places is listed once",
       [](TPlaces& f) {
         // Daylight is now in the skins folder, in the user's folder and built in, yet appears
         // once.
         Write(f.Folder + "/Daylight.qss", "QWidget {}");
         Write(f.User + "/Daylight.qss", "QWidget {}");
       },
       kShipped},
      {"a skins folder that does not exist",
       [](TPlaces& f) { f.Manager.SetSkinDirectory(f.Root.filePath("gone")); }, kShipped},
      {"no folder at all",
       [](TPlaces& f) {
         f.Manager.SetSkinDirectory({});
         f.Manager.SetUserSkinsFolder({});
       },
       kShipped},
      {"built-in skins replaced (the preview's copies)",
       [](TPlaces& f) { f.Manager.SetBuiltInSkins({{"Copy", "QWidget {}"}}); }, {"Copy"}},
  };
  for (const TNamesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new TPlaces per case, so files written by one case never show in another.
    TPlaces f;
    c.Arrange(f);
    EXPECT_EQ(f.Manager.SkinNames(), c.Expected);
  }
}

struct TSheetCase {
  const char* Name;
  std::function<void(TPlaces&)> Arrange;
  std::optional<QString> Expected;
};

TEST(SkinManager, TheSkinsFolderWinsOverTheUsersFolderWhichWinsOverTheBuiltInSkin) {
  const std::vector<TSheetCase> cases = {
      {"built in", [](TPlaces&) {}, QStringLiteral("built-in")},
      {"the user's copy", [](TPlaces& f) { Write(f.User + "/Daylight.qss", "user"); }, QStringLiteral("user")},
      {"the skins folder's copy",
       [](TPlaces& f) {
         Write(f.User + "/Daylight.qss", "user");
         Write(f.Folder + "/Daylight.qss", "folder");
       },
       QStringLiteral("folder")},
      {"inactive", [](TPlaces& f) { f.Manager.SetActive(false); }, std::nullopt},
      {"a name found nowhere", [](TPlaces& f) { f.Manager.SetSkinName("Nowhere"); }, std::nullopt},
  };
  for (const TSheetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlaces f;
    // Each case starts from a built-in Daylight whose sheet is the text built-in, switched on, so
    // the sheet returned tells which place it came from.
    f.Manager.SetBuiltInSkins({{"Daylight", "built-in"}});
    f.Manager.SetSkinName("Daylight");
    f.Manager.SetActive(true);
    c.Arrange(f);
    EXPECT_EQ(f.Manager.StyleSheet(), c.Expected);
  }
}

TEST(SkinManager, TellsItsOwnerWhenTheSheetMayChange) {
  TPlaces f;
  app::TSkinManager& Manager = f.Manager;
  int changes = 0;
  Manager.OnChange = [&] { ++changes; };
  // Changes made while skins are off do not count.
  Manager.SetSkinName("Daylight");  // off: the sheet stays none
  EXPECT_EQ(changes, 0);
  Manager.SetActive(true);
  EXPECT_EQ(changes, 1);
  // While on, a new name, a new directory and even built-in skins set to the same set each count
  // once, giving four.
  Manager.SetSkinName("High Contrast");
  Manager.SetSkinDirectory(f.Root.filePath("other"));
  Manager.SetBuiltInSkins(Manager.BuiltInSkins());
  EXPECT_EQ(changes, 4);
  // Setting the same on state or the same name again counts nothing.
  Manager.SetActive(true);  // no change
  Manager.SetSkinName("High Contrast");
  EXPECT_EQ(changes, 4);
  Manager.SetActive(false);
  EXPECT_EQ(changes, 5);
}

// The set-up at start from the settings the store gave.
struct TSetUpCase {
  const char* Name;
  std::function<void(TPlaces&, app::TGeneralSettings&)> Arrange;
  bool Active;
  // Only the start is compared, since built-in sheets are long.
  QString Sheet;  // the start of the sheet when active
};

TEST(SkinManager, SetUpAtStartSwitchesOnOnlyAFoundSkinInAnExistingFolder) {
  const std::vector<TSetUpCase> cases = {
      {"a skin file in the folder", [](TPlaces& f, app::TGeneralSettings&) { Write(f.Folder + "/Black Box.qss", "file"); },
       true, "file"},
      // Only a file on disk was accepted before: a chosen built-in skin was dropped.
      {"a built-in skin, no file of it", [](TPlaces&, app::TGeneralSettings& s) { s.SkinName = "High Contrast"; },
       true, "/* High Contrast"},
      {"the user's own skin", [](TPlaces& f, app::TGeneralSettings& s) {
         Write(f.User + "/Mine.qss", "mine");
         s.SkinName = "Mine";
       }, true, "mine"},
      {"a folder without the named skin", [](TPlaces&, app::TGeneralSettings& s) { s.SkinName = "Gone"; }, false, {}},
      {"skins off", [](TPlaces&, app::TGeneralSettings& s) { s.UseSkins = false; }, false, {}},
      {"no skins folder", [](TPlaces& f, app::TGeneralSettings& s) { s.SkinsFolder = f.Root.filePath("gone"); },
       false, {}},
      {"the skins folder is a file", [](TPlaces& f, app::TGeneralSettings& s) {
         Write(f.Root.filePath("file"), "x");
         s.SkinsFolder = f.Root.filePath("file");
       }, false, {}},
  };
  for (const TSetUpCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPlaces f;
    app::TGeneralSettings settings;  // "Black Box", skins on
    settings.SkinsFolder = f.Folder;
    c.Arrange(f, settings);
    // The directory is moved elsewhere first, so the check after SetUpSkin proves it always takes
    // the settings' folder, even in cases where skins end up off.
    f.Manager.SetSkinDirectory("/elsewhere");
    app::SetUpSkin(f.Manager, settings);
    EXPECT_EQ(f.Manager.Active(), c.Active);
    EXPECT_EQ(f.Manager.SkinDirectory(), settings.SkinsFolder);
    // The name from the settings is kept even when no skin of that name is found.
    EXPECT_EQ(f.Manager.SkinName(), settings.SkinName);
    if (c.Active) {
      // ASSERT first, so the dereference below is never reached on an empty optional.
      ASSERT_TRUE(f.Manager.StyleSheet());
      EXPECT_TRUE(f.Manager.StyleSheet()->startsWith(c.Sheet)) << f.Manager.StyleSheet()->left(40).toStdString();
    } else {
      EXPECT_EQ(f.Manager.StyleSheet(), std::nullopt);
    }
  }
}

TEST(SkinManagerStart, AFirstStartWithoutConfigurationOrSkinsFolderIsUnskinnedAndListsTheBuiltInSkins) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  TRegistryExt store(root.filePath("Sonivex.ini"));
  app::TMainSettings settings;
  // The skins folder passed here does not exist, as on a first start.
  settings.Read(store, root.filePath("Music"), root.filePath("Skins"));  // no such folder
  app::TSkinManager manager;
  manager.SetUserSkinsFolder(root.filePath("user"));
  app::SetUpSkin(manager, settings);
  EXPECT_FALSE(manager.Active());
  EXPECT_EQ(manager.StyleSheet(), std::nullopt);
  EXPECT_EQ(manager.SkinName(), "Black Box");
  EXPECT_EQ(manager.SkinNames(), kShipped);
}

// The skin values the window writes at exit, read back by the next start.
struct TExitCase {
  const char* Name;
  bool FolderExists;
  const char* SkinName;
};

TEST(SkinManagerStart, TheStoredSkinSurvivesARunThatCouldNotShowIt) {
  // A run without the skins folder (an unmounted disk) or without the skin's file must
  // not replace the user's choice with the default at exit.
  const std::vector<TExitCase> cases = {
      {"the folder is missing for this run", false, "Autumn"},
      {"the folder is missing, a built-in skin", false, "Daylight"},
      {"the folder lacks the skin", true, "Autumn"},
      {"the skin shows", true, "High Contrast"},
  };
  for (const TExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The Unmounted path is never created, standing for a disk that is not there during this run.
    const QString folder = root.filePath(c.FolderExists ? "Skins" : "Unmounted/Skins");
    if (c.FolderExists) {
      ASSERT_TRUE(QDir().mkpath(folder));
    }
    const QString ini = root.filePath("Sonivex.ini");
    {
      // QSettings sits in its own scope so its destructor writes the file before TRegistryExt
      // reads it; the keys go in the top-level General section.
      QSettings stored(ini, QSettings::IniFormat);
      stored.setValue("SkinsFolder", folder);
      stored.setValue("SkinName", QString::fromLatin1(c.SkinName));
    }
    {
      TRegistryExt store(ini);
      app::TMainSettings settings;
      settings.Read(store, root.filePath("Music"), root.filePath("Default/Skins"));
      app::TSkinManager manager;
      manager.SetUserSkinsFolder(root.filePath("user"));
      app::SetUpSkin(manager, settings);
      app::StoreSkinValues(manager, settings);
      settings.WriteAtClose(store, 0, 0);
      store.Flush();
    }
    QSettings written(ini, QSettings::IniFormat);
    // In every case, including Autumn, which is found nowhere, the name and folder written at exit
    // equal what was stored before.
    EXPECT_EQ(written.value("SkinName").toString(), QString::fromLatin1(c.SkinName));
    EXPECT_EQ(written.value("SkinsFolder").toString(), folder);
  }
}

TEST(SkinManagerStart, SwitchingSkinsOnUsesTheKeptNameWhenItCanBeFound) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  app::TGeneralSettings settings;
  settings.SkinsFolder = root.path();
  settings.SkinName = "Daylight";
  settings.UseSkins = false;
  app::TSkinManager manager;
  manager.SetUserSkinsFolder(root.filePath("user"));
  app::SetUpSkin(manager, settings);
  EXPECT_FALSE(manager.Active());
  // Switching on finds Daylight among the built-in skins although the folder holds no file for it.
  app::ApplyUseSkins(manager, true);
  EXPECT_TRUE(manager.Active());
  EXPECT_EQ(manager.StyleSheet(), manager.BuiltInSkins().at("Daylight"));
  // With a name found in no place, switching on leaves the manager off.
  manager.SetSkinName("Gone");
  app::ApplyUseSkins(manager, true);
  EXPECT_FALSE(manager.Active());
}

}  // namespace
