// The folder tree of the main window lists folders only and never reads a file: a file
// that never answers a read (/proc/kmsg as root) would otherwise hold the window up for
// good. A folder the user cannot open is marked as such.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QSignalSpy>
#include <QTreeView>

#include "foldertreemodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The names of the files (not folders) opened in `folder` while it lives, as inotify
// reports them: a listing opens the folder itself, and nothing else may be opened.
class TOpenWatch {
 public:
  explicit TOpenWatch(const std::string& folder) : Fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (Fd_ >= 0) inotify_add_watch(Fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~TOpenWatch() {
    if (Fd_ >= 0) close(Fd_);
  }
  bool Ok() const { return Fd_ >= 0; }
  std::vector<std::string> FilesOpened() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(Fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && !(event->mask & IN_ISDIR)) names.emplace_back(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int Fd_;
};

// Watches a FIFO for a reader: whoever opens it to read waits for a writer forever, so
// the guard plays the writer the moment one does, and the blocked reader gets an end of
// file instead of hanging the test. Afterwards it tells whether anybody tried.
class TFifoGuard {
 public:
  explicit TFifoGuard(std::string path) : Path_(std::move(path)), Thread_([this] { Run(); }) {}
  ~TFifoGuard() { Stop(); }
  bool ReaderSeen() {
    Stop();
    return ReaderSeen_;
  }

 private:
  void Run() {
    while (!Stop_) {
      // Opening to write without blocking succeeds only while somebody has it open to read.
      const int fd = open(Path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ReaderSeen_ = true;
        close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  void Stop() {
    Stop_ = true;
    if (Thread_.joinable()) Thread_.join();
  }

  std::string Path_;
  std::atomic<bool> Stop_{false};
  std::atomic<bool> ReaderSeen_{false};
  std::thread Thread_;
};

class FolderTree : public testing::Test {
 protected:
  std::string Music() const { return Root.Path() + "/music"; }

  // The window's tree with `Music()` expanded, once its rows are all in.
  app::TFolderTreeModel& Expand(app::TMainForm& form, int rows) {
    auto* model = dynamic_cast<app::TFolderTreeModel*>(testutil::Part<QTreeView>(form, "tvFolders")->model());
    EXPECT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QModelIndex music = model->index(Q(Music()));
    EXPECT_TRUE(music.isValid());
    for (QModelIndex up = music.parent(); up.isValid(); up = up.parent()) testutil::Part<QTreeView>(form, "tvFolders")->expand(up);
    testutil::Part<QTreeView>(form, "tvFolders")->expand(music);
    if (model->canFetchMore(music)) model->fetchMore(music);
    // As long as the machine takes: a generous bound, never a measure of speed.
    const QDeadlineTimer deadline(60000);
    const auto done = [&] {
      bool musicLoaded = false;
      for (const QList<QVariant>& signal : loaded) musicLoaded |= signal.value(0).toString() == Q(Music());
      return musicLoaded && model->rowCount(music) == rows;
    };
    while (!done() && !deadline.hasExpired()) loaded.wait(50);
    EXPECT_TRUE(done()) << "rows: " << model->rowCount(music);
    return *model;
  }
  QStringList Names(const app::TFolderTreeModel& model) const {
    const QModelIndex music = model.index(Q(Music()));
    QStringList names;
    for (int row = 0; row < model.rowCount(music); ++row) names << model.fileName(model.index(row, 0, music));
    names.sort();
    return names;
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

TEST_F(FolderTree, ExpandingAFolderListsItsFoldersAndOpensNoFile) {
  fs::create_directories(Music() + "/sub");
  fs::create_directories(Music() + "/more");
  // A FIFO blocks its reader until a writer comes; a file without an extension is one
  // whose kind only its content would tell.
  ASSERT_EQ(mkfifo((Music() + "/kmsg").c_str(), 0600), 0);
  testutil::WriteFile(Music() + "/noext", testutil::ToBytes("just some text"));
  testutil::WriteFile(Music() + "/notes.txt", testutil::ToBytes("more text"));
  TOpenWatch opens(Music());
  ASSERT_TRUE(opens.Ok());
  TFifoGuard fifo(Music() + "/kmsg");

  app::TMainForm form(Q(Root.File("Sonivex.ini")));
  form.show();
  app::TFolderTreeModel& model = Expand(form, 2);
  const QModelIndex music = model.index(Q(Music()));
  for (int row = 0; row < model.rowCount(music); ++row) {
    const QModelIndex index = model.index(row, 0, music);
    SCOPED_TRACE(model.fileName(index).toStdString());
    EXPECT_FALSE(model.data(index, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(model.isDir(index));
    EXPECT_FALSE(model.IsUnreadable(index));
    EXPECT_FALSE(model.data(index, Qt::ToolTipRole).isValid());
  }
  EXPECT_EQ(Names(model), (QStringList{"more", "sub"}));
  QCoreApplication::processEvents();
  // What an unreadable folder says follows the language.
  EXPECT_EQ(model.UnreadableText(), "This folder cannot be read.");
  form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  form.Language().SetLanguage(QStringLiteral("German"));
  form.ApplyMainLanguage();
  EXPECT_EQ(model.UnreadableText(), "Dieser Ordner kann nicht gelesen werden.");

  EXPECT_FALSE(fifo.ReaderSeen()) << "the FIFO was opened to be read";
  EXPECT_EQ(opens.FilesOpened(), std::vector<std::string>{});
}

TEST_F(FolderTree, AFolderThatCannotBeReadIsMarked) {
  fs::create_directories(Music() + "/locked");
  fs::create_directories(Music() + "/open");
  ASSERT_EQ(chmod((Music() + "/locked").c_str(), 0), 0);
  struct TUnlock {
    std::string Path;
    ~TUnlock() { chmod(Path.c_str(), 0755); }
  } unlock{Music() + "/locked"};
  // Mode 000 keeps every user but the superuser out; to it the folder is as readable as
  // any other, and nothing can be shown.
  if (access((Music() + "/locked").c_str(), R_OK | X_OK) == 0)
    GTEST_SKIP() << "running with the rights of the superuser: a folder of mode 000 can still be read";

  app::TMainForm form(Q(Root.File("Sonivex.ini")));
  form.show();
  app::TFolderTreeModel& model = Expand(form, 2);
  EXPECT_EQ(Names(model), (QStringList{"locked", "open"}));
  const QModelIndex locked = model.index(Q(Music() + "/locked"));
  const QModelIndex open = model.index(Q(Music() + "/open"));
  EXPECT_TRUE(model.IsUnreadable(locked));
  EXPECT_FALSE(model.IsUnreadable(open));
  for (const int role : {int(Qt::ToolTipRole), int(Qt::AccessibleDescriptionRole)}) {
    EXPECT_EQ(model.data(locked, role).toString(), "This folder cannot be read.") << role;
    EXPECT_FALSE(model.data(open, role).isValid()) << role;
  }
  // Its icon and its name are greyed.
  const QIcon lockedIcon = model.data(locked, Qt::DecorationRole).value<QIcon>();
  const QIcon openIcon = model.data(open, Qt::DecorationRole).value<QIcon>();
  EXPECT_FALSE(lockedIcon.isNull());
  EXPECT_NE(lockedIcon.pixmap(16).toImage(), openIcon.pixmap(16).toImage());
  EXPECT_TRUE(model.data(locked, Qt::ForegroundRole).isValid());
  EXPECT_FALSE(model.data(open, Qt::ForegroundRole).isValid());
}

}  // namespace
