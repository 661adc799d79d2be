// The window's loads through the tag cache: a folder opened again shows from it without
// opening its files, a save keeps its entry current without a second open, the setting
// turns it off, a damaged database says so in the status bar, and rows show while a
// long load is still running.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>

#include "../tools/toolsfixture.h"
#include "editorpanelframe.h"
#include "gatedfilesystem.h"
#include "mainformparts.h"
#include "opencounter.h"
#include "tagcache.h"

namespace {

using namespace toolstest;
using testutil::TOpenCounter;

mp3::Bytes Tagged(const std::string& title) {
  return mp3::Cat({mp3::V2Tag({{"TIT2", title}, {"TPE1", "Band"}}), mp3::Frames(2)});
}

class TagCacheWindowTest : public TToolsTest {
 protected:
  TagCacheWindowTest() : CacheDir_("SONIVEX_CACHE_DIR", Root.Path() + "/cache") {}
  // Files changed a moment before a load are read but not kept (a second change within
  // the same tick of the file system's clock would go unseen): let that moment pass.
  static void LetTheClockTick() { std::this_thread::sleep_for(std::chrono::milliseconds(120)); }
  QString DatabasePath() const { return app::TTagCache::DefaultPath(); }
  QStringList Titles() const {
    QStringList titles;
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row) titles << Cell(row, app::fcTitle);
    return titles;
  }

  TEnvironment CacheDir_;
};

TEST_F(TagCacheWindowTest, ASecondLoadOpensNoFileAndASaveKeepsTheEntryCurrent) {
  for (const char* name : {"a", "b", "c"}) Put(std::string(name) + ".mp3", Tagged(std::string("Title ") + name));
  LetTheClockTick();
  Open();
  ASSERT_NE(Form->Work().Cache(), nullptr);
  const QStringList first = Titles();
  EXPECT_EQ(first, (QStringList{"Title a", "Title b", "Title c"}));

  TOpenCounter counter(Music());
  testutil::FindAction(*Form, "aRefreshFiles")->trigger();
  EXPECT_EQ(Titles(), first);
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) EXPECT_EQ(counter.Opens(name), 0) << name;

  // Save a new title through the panel: the row is read back once and the entry takes it.
  Select({1});
  auto* title = Form->findChild<QLineEdit*>(QStringLiteral("edTitle"));
  ASSERT_TRUE(title);
  title->setText(QStringLiteral("New"));
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  EXPECT_EQ(Cell(1, app::fcTitle), "New");
  counter.Opens("b.mp3");
  testutil::FindAction(*Form, "aRefreshFiles")->trigger();
  EXPECT_EQ(Titles(), (QStringList{"Title a", "New", "Title c"}));
  EXPECT_EQ(counter.Opens("b.mp3"), 0);

  // A change behind the program's back is seen: the file's key no longer matches.
  Put("c.mp3", Tagged("Changed elsewhere"));
  testutil::FindAction(*Form, "aRefreshFiles")->trigger();
  EXPECT_EQ(Cell(2, app::fcTitle), "Changed elsewhere");
  EXPECT_GE(counter.Opens("c.mp3"), 1);
}

// Files renamed, moved or deleted by the window take their entries along (or away): the
// folder they went to opens without reading them again, and no entry is left behind.
TEST_F(TagCacheWindowTest, RenamedMovedAndDeletedFilesTakeTheirEntriesAlong) {
  for (const char* name : {"a", "b", "c", "d"}) Put(std::string(name) + ".mp3", Tagged(std::string("Title ") + name));
  const std::string elsewhere = Root.Path() + "/elsewhere";
  std::filesystem::create_directories(elsewhere);
  LetTheClockTick();
  Open();
  app::TTagCache* cache = Form->Work().Cache();
  ASSERT_NE(cache, nullptr);
  cache->Flush();
  ASSERT_EQ(cache->Info().Entries, 4);
  Form->ChangeSettings([&](app::TMainSettings& s) {
    s.ConfirmMovingFiles = false;
    s.ConfirmDeletingFiles = false;
    s.DeleteToRecBin = false;
  });

  // a.mp3 renamed in place, b.mp3 moved away, c.mp3 deleted.
  app::TFileListModel* model = testutil::FileList(*Form)->Model();
  ASSERT_TRUE(model->setData(model->index(0, app::fcFileName), QStringLiteral("renamed.mp3"), Qt::EditRole));
  ASSERT_TRUE(QFile::exists(Q(MusicFile("renamed.mp3"))));
  Select({1});
  Dialogs->FolderAnswers = {Q(elsewhere)};
  testutil::FindAction(*Form, "aMoveFilesToFolder")->trigger();
  ASSERT_TRUE(QFile::exists(Q(elsewhere + "/b.mp3")));
  Select({1});
  ASSERT_EQ(Cell(1, app::fcFileName), "c.mp3");
  testutil::FindAction(*Form, "aDeleteFiles")->trigger();
  ASSERT_FALSE(QFile::exists(Q(MusicFile("c.mp3"))));
  EXPECT_EQ(cache->Info().Entries, 3);

  TOpenCounter counter(Music());
  testutil::FindAction(*Form, "aRefreshFiles")->trigger();
  EXPECT_EQ(Titles(), (QStringList{"Title d", "Title a"}));
  EXPECT_EQ(counter.Opens("renamed.mp3"), 0);
  TOpenCounter away(elsewhere);
  Form->SelectFolder(Q(elsewhere));
  EXPECT_EQ(Titles(), (QStringList{"Title b"}));
  EXPECT_EQ(away.Opens("b.mp3"), 0);
}

TEST_F(TagCacheWindowTest, TheSettingTurnsTheCacheOff) {
  {
    QSettings ini(Q(Root.File("Sonivex.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("UseTagCache"), 0);  // section General is the file's root
  }
  Put("a.mp3", Tagged("Title"));
  LetTheClockTick();
  Open();
  EXPECT_EQ(Form->Work().Cache(), nullptr);
  EXPECT_EQ(Cell(0, app::fcTitle), "Title");
  EXPECT_FALSE(QFile::exists(DatabasePath()));
}

TEST_F(TagCacheWindowTest, ADamagedDatabaseIsSetAsideWithALineInTheStatusBar) {
  std::filesystem::create_directories(Root.Path() + "/cache");
  {
    QFile damaged(DatabasePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, 'x'));
  }
  Put("a.mp3", Tagged("Title"));
  Open();
  EXPECT_EQ(Cell(0, app::fcTitle), "Title");
  auto* line = Form->findChild<QLabel*>(QStringLiteral("StatusCache"));
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->isHidden());
  const QString aside = DatabasePath() + ".damaged-";
  EXPECT_TRUE(line->text().startsWith("The tag cache was damaged; it was set aside as " + aside))
      << line->text().toStdString();
  EXPECT_EQ(line->accessibleName(), line->text());
  // The line speaks the window's language.
  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  Form->ApplyMainLanguage();
  EXPECT_TRUE(line->text().startsWith("Der Tag-Cache war beschädigt; er wurde als " + aside))
      << line->text().toStdString();
  EXPECT_TRUE(line->text().endsWith(" beiseitegelegt, ein neuer wird angelegt.")) << line->text().toStdString();
  EXPECT_EQ(line->accessibleName(), line->text());
}

// A load of many files hands rows to the list before it ends; the list then takes its
// final, sorted order. The files are read through a gate that slows every open until
// the list has taken rows twice, so the load is still running then on any machine.
TEST_F(TagCacheWindowTest, RowsShowWhileALongLoadRuns) {
  const int count = 1200;
  for (int i = 0; i < count; ++i) Put(QStringLiteral("%1.mp3").arg(i, 4, 10, QChar(u'0')).toStdString(), mp3::Frames(1));
  testutil::TGatedFileSystem disk(std::chrono::milliseconds(20));
  Form = std::make_unique<app::TMainForm>(Q(Root.File("Sonivex.ini")), nullptr, disk);
  const auto closeFirst = qScopeGuard([this] { Form.reset(); });  // it reads through `disk`
  Form->SetEventInterval(0);
  int inserted = 0;
  bool reset = false;
  QObject::connect(testutil::FileList(*Form)->Model(), &QAbstractItemModel::rowsInserted, [&] {
    if (!reset && ++inserted >= 2) disk.Unblock();
  });
  QObject::connect(testutil::FileList(*Form)->Model(), &QAbstractItemModel::modelReset, [&] {
    if (inserted > 0) reset = true;
  });
  Form->SelectFolder(Q(Music()));
  EXPECT_GE(inserted, 2);
  ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), count);
  EXPECT_EQ(Cell(0, app::fcFileName), "0000.mp3");
  EXPECT_EQ(Cell(count - 1, app::fcFileName), "1199.mp3");
}

}  // namespace
