// File names from tags: the rows taken from the list, the plan (proposed names and why
// a file would not be renamed), the run that never replaces a file, and its undo with
// and without the journal.

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "qtprinters.h"
#include "renamefiles.h"
#include "renamejournal.h"

namespace {

using app::TRenamingData;
using app::TRenameTool;

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class RenameFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsSet("XDG_DATA_HOME")) OldData_ = qgetenv("XDG_DATA_HOME");
    // Every journal of these tests lives in the test's own folder.
    qputenv("XDG_DATA_HOME", Dir.filePath("data").toUtf8());
  }
  void TearDown() override {
    if (OldData_) qputenv("XDG_DATA_HOME", *OldData_);
    else qunsetenv("XDG_DATA_HOME");
  }

  QString File(const QString& name) const { return Dir.filePath(name); }
  // A file whose content is its own first name, so that where it went can be told.
  void Put(const QString& name) { Put(name, name.toUtf8()); }
  void Put(const QString& name, const QByteArray& content) {
    QFile file(File(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A dialog row for the file `name` whose title is `title`.
  TRenamingData Row(const QString& name, const QString& title) const {
    TRenamingData row;
    row.Name = File(name);
    app::MaskValue(row.Values, app::mfTitle) = title;
    return row;
  }
  std::vector<app::TRenamePlanRow> Plan(const std::vector<TRenamingData>& rows, const QString& mask = "%2") const {
    app::TRenameOptions options;
    options.Mask = mask;
    return TRenameTool::Plan(rows, options);
  }

  QTemporaryDir Dir;

 private:
  std::optional<QByteArray> OldData_;
};

TEST_F(RenameFiles, RowsTakeTheListsCellsTrimmedAndNumbersBeforeTheSlash) {
  std::array<QString, app::kFileColumnCount> cells;
  cells[app::fcFileName] = "song.mp3";
  cells[app::fcArtist] = "  The Band ";
  cells[app::fcTitle] = "\tSong\n";
  cells[app::fcAlbum] = "Album";
  cells[app::fcYear] = " 1999";
  cells[app::fcGenre] = "Rock ";
  cells[app::fcTrack] = " 3/12";
  cells[app::fcComment] = " a/b ";
  cells[app::fcComposer] = "Bach";
  cells[app::fcDisk] = "1 / 2";
  cells[app::fcPublisher] = "not a placeholder";
  const TRenamingData row = app::RenamingDataFromRow("/m/song.mp3", cells);
  EXPECT_EQ(row.Name, "/m/song.mp3");
  EXPECT_TRUE(row.OldName.isEmpty());
  const QStringList values(row.Values.begin(), row.Values.end());
  EXPECT_EQ(values, QStringList({"The Band", "Song", "Album", "1999", "Rock", "3", "a/b", "Bach", "1"}));
  app::TRenameOptions options;
  options.Mask = "%6 - %2";
  EXPECT_EQ(TRenameTool::Plan({row}, options).at(0).NewPath, "/m/3 - Song.mp3");
}

TEST_F(RenameFiles, PlansNamesAndTellsWhyAFileWouldNotBeRenamed) {
  const QString longTitle(300, u'a');
  // 126 two-byte letters: 130 characters, but 256 bytes with the extension.
  const QString wideTitle(126, QChar(0xE9));
  const QString wideButFits(125, QChar(0xE9));
  const std::vector<TRenamingData> rows = {
      Row("a.mp3", "AC/DC: Live?"),  // 0: cleaned
      Row("b.mp3", "/:*?"),          // 1: nothing left but the extension
      Row("c.mp3", longTitle),       // 2: too long
      Row("d.mp3", wideTitle),       // 3: too long in bytes
      Row("e.mp3", wideButFits),     // 4
      Row("f.mp3", "Same"),          // 5
      Row("g.mp3", "Same"),          // 6: the name of row 5
      Row("h.mp3", "h"),             // 7: keeps its name
      Row("i.mp3", "h"),             // 8: the name row 7 keeps
      Row("j.mp3", ""),              // 9: empty expansion: its own name
      Row("k.MP3", "k"),             // 10: the extension is the file's own
  };
  const std::vector<app::TRenamePlanRow> plan = Plan(rows);
  ASSERT_EQ(plan.size(), rows.size());
  struct TExpected {
    const char* Proposed;
    const char* NewName;  // empty: not checked
    bool Problem;
    bool Skip;
  };
  const QString longName = longTitle + ".mp3";
  const TExpected expected[] = {
      {"AC/DC: Live?.mp3", "ACDC Live.mp3", false, false},
      {"/:*?.mp3", "", true, false},
      {nullptr, "", true, false},
      {nullptr, "", true, false},
      {nullptr, "", false, false},
      {"Same.mp3", "Same.mp3", false, false},
      {"Same.mp3", "Same.mp3", true, false},
      {"h.mp3", "h.mp3", false, true},
      {"h.mp3", "h.mp3", true, false},
      {"j.mp3", "j.mp3", false, true},
      {"k.MP3", "k.MP3", false, true},
  };
  for (size_t r = 0; r < plan.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(plan[r].OldPath, rows[r].Name);
    if (expected[r].Proposed) {
      EXPECT_EQ(plan[r].Proposed, expected[r].Proposed);
    }
    if (*expected[r].NewName) {
      EXPECT_EQ(plan[r].NewPath, File(expected[r].NewName));
    }
    EXPECT_EQ(!plan[r].Problem.isEmpty(), expected[r].Problem) << plan[r].Problem.toStdString();
    EXPECT_EQ(plan[r].Skip, expected[r].Skip);
  }
  // Never a hidden ".mp3" in the folder.
  EXPECT_TRUE(plan[1].NewPath.isEmpty()) << plan[1].NewPath.toStdString();
  EXPECT_EQ(plan[4].NewPath, File(wideButFits + ".mp3"));
}

TEST_F(RenameFiles, RenamesNeverReplacingAFileAndGoesOnAfterAFailure) {
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3"}) Put(name);
  Put("Taken.mp3", "precious");
  std::vector<TRenamingData> rows = {
      Row("1.mp3", "One"),    // renamed
      Row("2.mp3", "Taken"),  // a file outside the list has the name
      Row("3.mp3", "Two"),    // renamed
      Row("4.mp3", "6"),      // swapped with the next: its target is taken
      Row("5.mp3", ""),       // keeps its name
      Row("6.mp3", "4"),      // and so is this one's
  };
  rows[4].OldName = File("earlier.mp3");
  rows[1].OldName = File("earlier too.mp3");
  app::TRenameJournal journal;
  ASSERT_TRUE(journal.FileName().startsWith(Dir.path()));
  app::TBatchRunner runner;
  TRenameTool tool;
  const app::TBatchResult result = tool.Perform(rows, Plan(rows), runner, &journal);
  EXPECT_EQ(result.Done, 2);
  EXPECT_EQ(result.Failed, 3);
  ASSERT_EQ(result.Files.size(), 5u);  // the row that keeps its name is no step
  for (int r : {1, 3, 4}) {
    const app::TBatchFileResult& file = result.Files[size_t(r)];
    EXPECT_FALSE(file.Ok) << r;
    EXPECT_FALSE(file.Line().isEmpty());
  }
  EXPECT_TRUE(result.Files[1].Line().contains(File("2.mp3"))) << result.Files[1].Line().toStdString();
  EXPECT_EQ(Read(File("Taken.mp3")), "precious");
  EXPECT_EQ(Read(File("2.mp3")), "2.mp3");
  EXPECT_EQ(Read(File("4.mp3")), "4.mp3");
  EXPECT_EQ(Read(File("6.mp3")), "6.mp3");
  EXPECT_EQ(Read(File("One.mp3")), "1.mp3");
  EXPECT_EQ(Read(File("Two.mp3")), "3.mp3");

  EXPECT_EQ(rows[0].Name, File("One.mp3"));
  EXPECT_EQ(rows[0].OldName, File("1.mp3"));
  EXPECT_EQ(rows[1].Name, File("2.mp3"));
  EXPECT_TRUE(rows[1].OldName.isEmpty());  // failed now: not undone to an older name
  EXPECT_EQ(rows[4].OldName, File("earlier.mp3"));  // kept its name: keeps its undo

  // One run in the journal, one step per renamed file, the kept row's way back first.
  EXPECT_FALSE(tool.LastRunId().isEmpty());
  EXPECT_EQ(app::TRenameJournal().LastRunId(), tool.LastRunId());
  const std::vector<app::TJournalStep> steps = journal.Steps(tool.LastRunId());
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].OldPath, File("earlier.mp3"));
  EXPECT_EQ(steps[1].NewPath, File("One.mp3"));
  EXPECT_EQ(steps[2].NewPath, File("Two.mp3"));
}

// With and without the journal: the undo goes back the way the renames came.
class RenameUndo : public RenameFiles, public ::testing::WithParamInterface<bool> {
 protected:
  // Made after SetUp has pointed the data folder into the test's own.
  app::TRenameJournal* Journal() {
    if (!GetParam()) return nullptr;
    if (!Journal_) Journal_.emplace();
    EXPECT_TRUE(Journal_->FileName().startsWith(Dir.path()));
    return &*Journal_;
  }
  std::optional<app::TRenameJournal> Journal_;
};

TEST_P(RenameUndo, UndoesAChainInReverseOrder) {
  Put("p");
  Put("q");
  // q goes to r first, which frees q for p.
  std::vector<TRenamingData> rows = {Row("q", "r"), Row("p", "q")};
  app::TBatchRunner runner;
  TRenameTool tool;
  ASSERT_TRUE(tool.Perform(rows, Plan(rows), runner, Journal()).Ok());
  EXPECT_EQ(Read(File("r")), "q");
  EXPECT_EQ(Read(File("q")), "p");

  const app::TBatchResult undo = tool.Undo(rows, runner);
  EXPECT_TRUE(undo.Ok()) << undo.FailureLines().join("\n").toStdString();
  EXPECT_EQ(undo.Done, 2);
  EXPECT_EQ(Read(File("p")), "p");
  EXPECT_EQ(Read(File("q")), "q");
  EXPECT_FALSE(QFile::exists(File("r")));
  EXPECT_EQ(rows[0].Name, File("q"));
  EXPECT_EQ(rows[1].Name, File("p"));
  // Done once: the journal has nothing left to offer, a second press moves nothing.
  EXPECT_TRUE(app::TRenameJournal().LastRunId().isEmpty());
  EXPECT_EQ(tool.Undo(rows, runner).Done, 0);
  EXPECT_EQ(Read(File("p")), "p");
}

TEST_P(RenameUndo, ASecondPressThatKeepsTheNamesKeepsTheFirstUndo) {
  Put("a.mp3");
  std::vector<TRenamingData> rows = {Row("a.mp3", "Song")};
  app::TBatchRunner runner;
  TRenameTool tool;
  ASSERT_TRUE(tool.Perform(rows, Plan(rows), runner, Journal()).Ok());
  const QString firstRun = tool.LastRunId();
  // Pressed again: the file already has the name the mask gives.
  const std::vector<app::TRenamePlanRow> again = Plan(rows);
  ASSERT_TRUE(again[0].Skip);
  EXPECT_TRUE(tool.Perform(rows, again, runner, Journal()).Ok());
  EXPECT_EQ(rows[0].OldName, File("a.mp3"));
  if (GetParam()) {
    // The way back moved into the new run: the journal offers it once, not twice.
    EXPECT_NE(tool.LastRunId(), firstRun);
    EXPECT_TRUE(Journal_->Steps(firstRun).empty());
    ASSERT_EQ(Journal_->Steps(tool.LastRunId()).size(), 1u);
    EXPECT_EQ(Journal_->Steps(tool.LastRunId())[0].OldPath, File("a.mp3"));
  }

  const app::TBatchResult undo = tool.Undo(rows, runner);
  EXPECT_EQ(undo.Done, 1) << undo.FailureLines().join("\n").toStdString();
  EXPECT_EQ(Read(File("a.mp3")), "a.mp3");
  EXPECT_EQ(rows[0].Name, File("a.mp3"));
  if (GetParam()) {
    EXPECT_TRUE(app::TRenameJournal().LastRunId().isEmpty());
  }
}

TEST_P(RenameUndo, ReportsWhatCannotGoBackAndUndoesTheRest) {
  Put("a.mp3");
  Put("b.mp3");
  std::vector<TRenamingData> rows = {Row("a.mp3", "A2"), Row("b.mp3", "B2")};
  app::TBatchRunner runner;
  TRenameTool tool;
  ASSERT_TRUE(tool.Perform(rows, Plan(rows), runner, Journal()).Ok());
  Put("a.mp3", "a newcomer");

  const app::TBatchResult undo = tool.Undo(rows, runner);
  ASSERT_EQ(undo.Files.size(), 2u);
  EXPECT_EQ(undo.Done, 1);
  EXPECT_EQ(undo.Failed, 1);
  EXPECT_EQ(undo.Files[1].Path, File("A2.mp3"));
  EXPECT_FALSE(undo.Files[1].Ok);
  EXPECT_EQ(Read(File("a.mp3")), "a newcomer");
  EXPECT_EQ(Read(File("A2.mp3")), "a.mp3");
  EXPECT_EQ(Read(File("b.mp3")), "b.mp3");
  EXPECT_EQ(rows[0].Name, File("A2.mp3"));
  EXPECT_EQ(rows[1].Name, File("b.mp3"));
}

INSTANTIATE_TEST_SUITE_P(JournalOrRows, RenameUndo, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithJournal" : "WithoutJournal";
                         });

}  // namespace
