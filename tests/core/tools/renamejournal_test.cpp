// The rename journal: where it lives, what a line holds, and undoing a run later, from
// a fresh journal object as after a restart of the program.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include "fileoperations.h"
#include "qtprinters.h"
#include "renamejournal.h"

namespace {

using app::TJournalStep;
using app::TRenameJournal;

// Sets an environment variable for the life of the object and puts the old value back.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const std::optional<QByteArray>& value) : Name_(name) {
    if (qEnvironmentVariableIsSet(name)) Old_ = qgetenv(name);
    if (value) qputenv(name, *value);
    else qunsetenv(name);
  }
  ~TScopedEnv() {
    if (Old_) qputenv(Name_, *Old_);
    else qunsetenv(Name_);
  }

 private:
  const char* Name_;
  std::optional<QByteArray> Old_;
};

void Put(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QList<QByteArray> Lines(const QString& path) {
  QList<QByteArray> lines = Read(path).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// A private data folder per test: no test reads or writes the user's own journal.
class RenameJournal : public ::testing::Test {
 protected:
  QTemporaryDir Dir;
  TScopedEnv Data{"XDG_DATA_HOME", Dir.path().toUtf8() + "/data"};
  QString File(const QString& name) const { return Dir.filePath(name); }

  // Renames as a run would and records the step.
  void Renamed(TRenameJournal& journal, const QString& run, const QString& from, const QString& to) {
    ASSERT_TRUE(app::RenameNoReplace(File(from), File(to)));
    journal.Append({run, QDateTime::currentDateTimeUtc(), File(from), File(to)});
  }
};

TEST_F(RenameJournal, LivesInTheDataFolderOfTheUser) {
  const QString home = Dir.filePath("home");
  const TScopedEnv homeEnv("HOME", home.toUtf8());
  const QString inHome = home + "/.local/share/Sonivex/rename-journal.jsonl";
  struct TCase {
    std::optional<QByteArray> XdgDataHome;
    QString Expected;
  };
  const TCase cases[] = {
      {QByteArray("/srv/data"), "/srv/data/Sonivex/rename-journal.jsonl"},
      {std::nullopt, inHome},
      {QByteArray(""), inHome},
      // A relative path is to be ignored.
      {QByteArray("relative/data"), inHome},
  };
  for (const TCase& c : cases) {
    const TScopedEnv data("XDG_DATA_HOME", c.XdgDataHome);
    EXPECT_EQ(TRenameJournal::DefaultFileName(), c.Expected) << c.XdgDataHome.value_or("<unset>").constData();
  }
  // A journal made without a name takes that one.
  const TScopedEnv data("XDG_DATA_HOME", QByteArray("/srv/data"));
  EXPECT_EQ(TRenameJournal().FileName(), "/srv/data/Sonivex/rename-journal.jsonl");
}

TEST_F(RenameJournal, WritesOneLinePerStepAndReadsThemBackAfterARestart) {
  const QString fileName = TRenameJournal::DefaultFileName();
  ASSERT_TRUE(fileName.startsWith(Dir.path()));
  ASSERT_FALSE(QDir(Dir.filePath("data")).exists());
  const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
  QString first, second;
  {
    TRenameJournal journal;
    first = journal.NewRunId();
    journal.Append({first, time, "/m/a.mp3", "/m/1 - A.mp3"});
    journal.Append({first, time, "/m/b.mp3", "/m/2 - B.mp3"});
    second = journal.NewRunId();
    EXPECT_NE(first, second);
    journal.Append({second, time, "/m/c \"quoted\"\n.mp3", "/m/C.mp3"});
  }
  // Each line stands alone, as JSON with the run, the time in UTC and both paths.
  const QList<QByteArray> lines = Lines(fileName);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("{\"run\":\"" + first.toUtf8() + "\",\"time\":")) << lines[0].constData();
  const QJsonObject line = QJsonDocument::fromJson(lines[0]).object();
  EXPECT_EQ(line.value("run").toString(), first);
  EXPECT_EQ(line.value("time").toString(), "2026-03-04T05:06:07.089Z");
  EXPECT_EQ(line.value("old").toString(), "/m/a.mp3");
  EXPECT_EQ(line.value("new").toString(), "/m/1 - A.mp3");

  const TRenameJournal later(fileName);
  EXPECT_EQ(later.LastRunId(), second);
  const std::vector<TJournalStep> steps = later.Steps(first);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].OldPath, "/m/a.mp3");
  EXPECT_EQ(steps[1].NewPath, "/m/2 - B.mp3");
  EXPECT_EQ(steps[1].Time, time);
  EXPECT_EQ(later.Steps(second).at(0).OldPath, "/m/c \"quoted\"\n.mp3");
  EXPECT_TRUE(later.Steps("no such run").empty());
  EXPECT_TRUE(later.Steps({}).empty());
}

TEST_F(RenameJournal, RunIdsAreUnique) {
  TRenameJournal journal;
  QSet<QString> ids;
  for (int i = 0; i < 200; ++i) ids.insert(journal.NewRunId());
  EXPECT_EQ(ids.size(), 200);
  EXPECT_TRUE(TRenameJournal().LastRunId().isEmpty());
}

TEST_F(RenameJournal, UndoesAChainInReverseOrderAfterARestart) {
  Put(File("p"), "P");
  Put(File("q"), "Q");
  QString run;
  {
    TRenameJournal journal;
    run = journal.NewRunId();
    Renamed(journal, run, "q", "r");
    Renamed(journal, run, "p", "q");
  }
  TRenameJournal journal;
  ASSERT_EQ(journal.LastRunId(), run);
  app::TBatchRunner runner;
  const app::TBatchResult result = journal.Undo(run, runner);
  ASSERT_EQ(result.Files.size(), 2u);
  EXPECT_TRUE(result.Ok()) << result.FailureLines().join("\n").toStdString();
  // q goes back to p first, which frees q for r.
  EXPECT_EQ(result.Files[0].Path, File("q"));
  EXPECT_EQ(result.Files[1].Path, File("r"));
  EXPECT_TRUE(result.Files[0].Message.contains(File("p"))) << result.Files[0].Message.toStdString();
  EXPECT_EQ(Read(File("p")), "P");
  EXPECT_EQ(Read(File("q")), "Q");
  EXPECT_FALSE(QFile::exists(File("r")));
  // Marked undone: not offered again, now or after the next restart.
  EXPECT_TRUE(journal.LastRunId().isEmpty());
  EXPECT_TRUE(TRenameJournal().Steps(run).empty());
  EXPECT_TRUE(journal.Undo(run, runner).Files.empty());
  EXPECT_EQ(Read(File("p")), "P");
}

TEST_F(RenameJournal, RefusesStepsWhoseOldNameIsTakenOrWhoseFileIsGone) {
  for (const char* name : {"a", "c", "e"}) Put(File(name), name);
  TRenameJournal journal;
  const QString earlier = journal.NewRunId();
  journal.Append({earlier, QDateTime::currentDateTimeUtc(), "/m/x", "/m/y"});
  const QString run = journal.NewRunId();
  Renamed(journal, run, "a", "b");
  Renamed(journal, run, "c", "d");
  Renamed(journal, run, "e", "f");
  Put(File("a"), "new a");  // a new file took the old name
  QFile::remove(File("d"));  // the renamed file was deleted

  app::TBatchRunner runner;
  const app::TBatchResult result = TRenameJournal().Undo(run, runner);
  ASSERT_EQ(result.Files.size(), 3u);
  EXPECT_EQ(result.Done, 1);
  EXPECT_EQ(result.Failed, 2);
  EXPECT_TRUE(result.Files[0].Ok);
  EXPECT_EQ(result.Files[1].Path, File("d"));
  EXPECT_TRUE(result.Files[1].Message.contains("gone")) << result.Files[1].Message.toStdString();
  EXPECT_EQ(result.Files[2].Path, File("b"));
  EXPECT_TRUE(result.Files[2].Message.contains("exists")) << result.Files[2].Message.toStdString();
  EXPECT_EQ(Read(File("e")), "e");
  EXPECT_EQ(Read(File("a")), "new a");
  EXPECT_EQ(Read(File("b")), "a");
  // The refused steps stay in the journal, to be tried again once the way is free.
  const std::vector<TJournalStep> left = TRenameJournal().Steps(run);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].NewPath, File("b"));
  EXPECT_EQ(left[1].NewPath, File("d"));
  EXPECT_EQ(TRenameJournal().LastRunId(), run);
  QFile::remove(File("a"));
  EXPECT_EQ(TRenameJournal().Undo(run, runner).Done, 1);
  EXPECT_EQ(Read(File("a")), "a");
  // The step whose file is gone is left, so the run is still the last one, not the
  // earlier run.
  EXPECT_EQ(TRenameJournal().Steps(run).size(), 1u);
  EXPECT_EQ(TRenameJournal().LastRunId(), run);
}

TEST_F(RenameJournal, ADryRunMovesNothingAndSaysWhatWouldHappen) {
  Put(File("a"), "a");
  Put(File("c"), "c");
  TRenameJournal journal;
  const QString run = journal.NewRunId();
  Renamed(journal, run, "a", "b");
  Renamed(journal, run, "c", "d");
  Put(File("c"), "new c");
  const QByteArray before = Read(journal.FileName());

  app::TBatchRunner runner;
  const app::TBatchResult result = journal.Undo(run, runner, true);
  ASSERT_EQ(result.Files.size(), 2u);
  EXPECT_FALSE(result.Files[0].Ok);
  EXPECT_TRUE(result.Files[1].Ok);
  EXPECT_TRUE(result.Files[1].Message.contains("would")) << result.Files[1].Message.toStdString();
  EXPECT_TRUE(result.Files[1].Message.contains(File("a"))) << result.Files[1].Message.toStdString();
  EXPECT_EQ(Read(File("b")), "a");
  EXPECT_FALSE(QFile::exists(File("a")));
  EXPECT_EQ(Read(journal.FileName()), before);
  EXPECT_EQ(journal.Steps(run).size(), 2u);
  EXPECT_EQ(journal.LastRunId(), run);
}

TEST_F(RenameJournal, PassesOverDamagedLines) {
  const QString fileName = TRenameJournal::DefaultFileName();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(fileName).path()));
  Put(fileName,
      "{\"run\":\"one\",\"time\":\"2026-01-01T00:00:00.000Z\",\"old\":\"/m/a\",\"new\":\"/m/b\"}\n"
      "not json at all\n"
      "{\"run\":\"two\",\"old\":\"/m/c\"}\n"
      "[1,2]\n"
      "\n"
      "{\"run\":\"two\",\"time\":\"2026-01-01T00:00:01.000Z\",\"old\":\"/m/c\",\"new\":\"/m/d\"}\n"
      "{\"run\":\"one\",\"time\":\"2026-01-01T00:00:02.000Z\",\"old\":\"/m/e\",\"new\":\"/m/f\"}\n"
      // cut short by a crash, without its line end
      "{\"run\":\"three\",\"time\":\"2026-01-");
  TRenameJournal journal(fileName);
  EXPECT_EQ(journal.Steps("one").size(), 2u);
  EXPECT_EQ(journal.Steps("two").size(), 1u);
  EXPECT_EQ(journal.LastRunId(), "one");
  // The next step is not swallowed by the cut line.
  journal.Append({"four", QDateTime::currentDateTimeUtc(), "/m/g", "/m/h"});
  EXPECT_EQ(TRenameJournal(fileName).LastRunId(), "four");
  EXPECT_EQ(TRenameJournal(fileName).Steps("four").size(), 1u);
}

TEST_F(RenameJournal, AJournalThatCannotBeWrittenIsAnError) {
  Put(File("blocker"), "a file where the folder should be");
  TRenameJournal journal(File("blocker") + "/Sonivex/rename-journal.jsonl");
  try {
    journal.Append({"run", QDateTime::currentDateTimeUtc(), "/m/a", "/m/b"});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("rename-journal.jsonl"), std::string::npos) << e.what();
  }
}

}  // namespace
