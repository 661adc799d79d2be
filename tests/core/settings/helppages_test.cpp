// The help pages: every topic a dialog opens resolves to a page that ships, inside the
// help data folder, and the contents page stands in for an empty topic.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "apppaths.h"
#include "helppages.h"

namespace {

// The data folders are found relative to the program, which needs the application
// object; these tests run under gtest's own main.
class HelpPages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) App_ = new QCoreApplication(Argc_, Argv_);
  }
  static void TearDownTestSuite() {
    delete App_;
    App_ = nullptr;
  }
  static QString HelpFolder() { return app::FindDataFolder(QStringLiteral("Help")); }

 private:
  static inline int Argc_ = 1;
  static inline char Arg0_[] = "settings_tests";
  static inline char* Argv_[] = {Arg0_, nullptr};
  static inline QCoreApplication* App_ = nullptr;
};

// The topic names the dialogs' Help buttons open, written out here on their own so that
// a typo in the list of the program shows up as a mismatch.
const char* const kTopicsOpened[] = {
    "index.html",           "get_tags.html",        "renaming_files.html",   "create_playlist.html",
    "setting_general.html", "setting_tags.html",    "setting_advanced.html", "setting_genres.html",
    "setting_player.html",  "setting_language.html", "about.html"};

TEST_F(HelpPages, EveryTopicIsAShippedPageInTheHelpFolder) {
  const QStringList names = app::HelpTopicNames();
  ASSERT_EQ(names.size(), static_cast<qsizetype>(std::size(kTopicsOpened)));
  for (const char* topic : kTopicsOpened) {
    const QString name = QString::fromLatin1(topic);
    EXPECT_TRUE(names.contains(name)) << topic;
    const QString path = app::HelpTopicPath(name);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(HelpFolder()).absoluteFilePath()) << topic;
    EXPECT_EQ(QFileInfo(path).fileName(), name);
    EXPECT_TRUE(QFileInfo(path).isFile()) << "missing help page " << path.toStdString();
  }
}

TEST_F(HelpPages, AnEmptyTopicIsTheContents) {
  EXPECT_EQ(app::HelpTopicNames().first(), QStringLiteral("index.html"));
  EXPECT_EQ(app::HelpTopicPath(QString()), app::HelpTopicPath(QStringLiteral("index.html")));
  EXPECT_EQ(app::HelpTopicUrl(QString()), app::HelpTopicUrl(QStringLiteral("index.html")));
}

TEST_F(HelpPages, UrlsAreLocalFilesOfThePages) {
  for (const char* topic : kTopicsOpened) {
    const QUrl url = app::HelpTopicUrl(QString::fromLatin1(topic));
    EXPECT_TRUE(url.isLocalFile()) << topic;
    EXPECT_EQ(url.toLocalFile(), app::HelpTopicPath(QString::fromLatin1(topic)));
    EXPECT_TRUE(QDir::isAbsolutePath(url.toLocalFile())) << url.toString().toStdString();
  }
}

}  // namespace
