// The History window and Undo Last Change, through the window's actions, the dialog's
// named controls and the dialog seam: the changes listed newest first with their counts,
// a change's files with their fields before and after, an undo of a whole change or of
// chosen files that gives the files back byte for byte and refreshes their rows, a file
// changed since named and left alone, and Ctrl+Z asking first with No as its default.
//
// The changes are made here directly through the history (a record, a real save, what
// it left), as every recorded save makes them; each test keeps its history in a folder
// of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "batchrunner.h"
#include "editorpanelframe.h"
#include "fileends.h"
#include "historyform.h"
#include "historystore.h"
#include "historyundo.h"
#include "langresource.h"
#include "progressforms.h"
#include "tagedit.h"
#include "tagsave.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using Bytes = mp3::Bytes;

Bytes OldFile(const std::string& title) {
  return mp3::Cat({mp3::V2Tag({{"TIT2", title}, {"TPE1", "Band"}, {"TALB", "Record"}}), mp3::Frames(3),
                   mp3::V1Tag({title, "Band", "Record", "2001", "", 4, 17})});
}

class HistoryWindow : public TToolsTest {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Put(name, OldFile(std::string("Old ") + name[0]));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Before.push_back(testutil::ReadFile(MusicFile(name)));
  }
  void TearDown() override { Form.reset(); }

  // A change of `names` recorded as every recorded save records it: the files' ends
  // before, a real save of a new title, what the save left.
  int64_t Change(const QString& action, const std::vector<std::string>& names, const QString& title) {
    const int64_t run = Store.BeginRun(action, QStringLiteral("test"), QStringLiteral("{}"));
    std::vector<app::THistoryFile> files;
    for (const std::string& name : names)
      files.push_back(app::TakeEndsBefore(tags::SystemFileSystem(), Q(MusicFile(name))));
    Store.Record(run, files);
    for (size_t i = 0; i < names.size(); ++i) {
      app::TTagEdit edit;
      edit.Values.Texts[app::xfTitle] = title;
      edit.Checks[app::xfTitle] = true;
      app::TTagWriter writer;
      writer.SaveEdit(Q(MusicFile(names[i])), edit);
      Store.SetAfter(files[i].Id, app::EndsOf(app::TakeEndsBefore(tags::SystemFileSystem(), Q(MusicFile(names[i])))));
    }
    return run;
  }

  // The window's History dialog with `answer` as its whole life.
  int History(const std::function<void(app::THistoryForm&)>& answer) {
    return Run<app::THistoryForm>("aHistory", answer);
  }

  static QTreeWidget* Runs(QWidget& dialog) { return testutil::Part<QTreeWidget>(dialog, "lvHistoryRuns"); }
  static QTreeWidget* Files(QWidget& dialog) { return testutil::Part<QTreeWidget>(dialog, "lvHistoryFiles"); }
  static QPushButton* Button(QWidget& dialog, const char* name) { return testutil::Part<QPushButton>(dialog, name); }
  // Selects the run listed in row `row` (0: the newest).
  static void SelectRun(QWidget& dialog, int row) { Runs(dialog)->setCurrentItem(Runs(dialog)->topLevelItem(row)); }
  // The row of lvHistoryFiles that lists `path`.
  static QTreeWidgetItem* FileRow(QWidget& dialog, const std::string& path) {
    for (int row = 0; row < Files(dialog)->topLevelItemCount(); ++row)
      if (Files(dialog)->topLevelItem(row)->text(app::THistoryForm::kPathColumn) == Q(path))
        return Files(dialog)->topLevelItem(row);
    ADD_FAILURE() << "no row for " << path;
    return nullptr;
  }
  // The list's row of the file `name`.
  int ListRow(const std::string& name) const {
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row)
      if (RowPath(row) == Q(MusicFile(name))) return row;
    return -1;
  }
  std::vector<app::TBoxRequest> Errors() {
    std::vector<app::TBoxRequest> errors;
    for (const app::TBoxRequest& box : Dialogs->Boxes)
      if (box.Kind == app::bkError) errors.push_back(box);
    return errors;
  }

  // The history of this test alone: the window's store is the default one, which the
  // data folder decides.
  TEnvironment Data{"XDG_DATA_HOME", Root.Path() + "/data"};
  app::THistoryStore Store{app::THistoryStore::DefaultFileName()};
  std::vector<Bytes> Before;  // a.mp3, b.mp3, c.mp3 before any change
};

TEST_F(HistoryWindow, TheChangesAreListedNewestFirstWithTheirCounts) {
  const int64_t first = Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3"}, QStringLiteral("One"));
  const int64_t second = Change(QStringLiteral("Paste Tag"), {"a.mp3", "b.mp3", "c.mp3"}, QStringLiteral("Two"));
  // An undo of one file of the first change: a change of its own.
  app::TBatchRunner runner;
  const app::TBatchResult undone = app::UndoRun(Store, tags::SystemFileSystem(),
                                                {second, {Store.Files(second, false)[2].Id}, "test", false}, runner);
  ASSERT_TRUE(undone.Ok()) << undone.FailureLines().join(u'\n').toStdString();
  const std::vector<app::THistoryRun> stored = Store.Runs();
  ASSERT_EQ(stored.size(), 3u);
  Open();
  EXPECT_EQ(History([&](app::THistoryForm& dialog) {
              QTreeWidget* runs = Runs(dialog);
              ASSERT_EQ(runs->topLevelItemCount(), 3);
              const struct {
                const char* Action;
                const char* Files;
                QString Summary;
              } kRows[] = {
                  {"Undo", "1", QStringLiteral("1 file; undo of run %1").arg(second)},
                  {"Paste Tag", "3", QStringLiteral("3 files; 1 undone")},
                  {"Save Tags", "2", QStringLiteral("2 files")},
              };
              for (int row = 0; row < 3; ++row) {
                SCOPED_TRACE(row);
                const QTreeWidgetItem* item = runs->topLevelItem(row);
                EXPECT_EQ(item->text(0),
                          app::LanguageLocale().toString(stored[size_t(row)].Time.toLocalTime(), QLocale::ShortFormat));
                EXPECT_FALSE(item->text(0).isEmpty());
                EXPECT_EQ(item->text(1), QLatin1String(kRows[row].Action));
                EXPECT_EQ(item->text(2), QLatin1String(kRows[row].Files));
                EXPECT_EQ(item->text(3), kRows[row].Summary);
              }
              // The newest is selected at the opening, its files listed.
              EXPECT_EQ(runs->currentItem(), runs->topLevelItem(0));
              EXPECT_EQ(Files(dialog)->topLevelItemCount(), 1);
              SelectRun(dialog, 2);
              EXPECT_EQ(Files(dialog)->topLevelItemCount(), 2);
            }),
            1);
  (void)first;
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(HistoryWindow, AChangesFilesShowTheirFieldsBeforeAndAfterWithTheChangedOnesMarked) {
  Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3"}, QStringLiteral("New"));
  // b.mp3 is written again afterwards: what it holds now is not the change's doing.
  Change(QStringLiteral("Save Tags"), {"b.mp3"}, QStringLiteral("Later"));
  Open();
  History([&](app::THistoryForm& dialog) {
    SelectRun(dialog, 1);
    ASSERT_EQ(Files(dialog)->topLevelItemCount(), 2);
    const int title = app::THistoryForm::kFirstFieldColumn + app::hfTitle;
    const int artist = app::THistoryForm::kFirstFieldColumn + app::hfArtist;
    const int year = app::THistoryForm::kFirstFieldColumn + app::hfYear;
    const QTreeWidgetItem* a = FileRow(dialog, MusicFile("a.mp3"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(app::THistoryForm::kStateColumn), QStringLiteral("As the change left it"));
    EXPECT_EQ(a->text(title), QStringLiteral("Old a \u2192 New"));
    EXPECT_TRUE(a->font(title).bold());
    EXPECT_EQ(a->text(artist), QStringLiteral("Band"));
    EXPECT_FALSE(a->font(artist).bold());
    EXPECT_EQ(a->text(year), QStringLiteral("2001"));  // ID3v1 fills what ID3v2 lacks, as in the list
    const QTreeWidgetItem* b = FileRow(dialog, MusicFile("b.mp3"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(app::THistoryForm::kStateColumn), QStringLiteral("Changed since; an undo leaves it as it is"));
    EXPECT_EQ(b->text(title), QStringLiteral("Old b"));
    EXPECT_FALSE(b->font(title).bold());
    // Nothing chosen yet: only the whole change can be undone.
    EXPECT_TRUE(Button(dialog, "btnUndoRun")->isEnabled());
    EXPECT_FALSE(Button(dialog, "btnUndoFiles")->isEnabled());
  });
}

TEST_F(HistoryWindow, UndoRunGivesEveryFileBackByteForByteAndRefreshesItsRow) {
  Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3", "c.mp3"}, QStringLiteral("New"));
  Open();
  ASSERT_EQ(Cell(ListRow("b.mp3"), app::fcTitle), QStringLiteral("New"));
  History([&](app::THistoryForm& dialog) { Button(dialog, "btnUndoRun")->click(); });
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(testutil::ReadFile(MusicFile(name)), Before[size_t(name[0] - 'a')]);
    EXPECT_EQ(Cell(ListRow(name), app::fcTitle), QStringLiteral("Old ") + QChar(name[0]));
  }
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(testutil::ResultLine(*Form), QStringLiteral("3 files have their old tags again"));
  // The undo is a change of its own, listed first; nothing of the first is left to undo.
  History([&](app::THistoryForm& dialog) {
    ASSERT_EQ(Runs(dialog)->topLevelItemCount(), 2);
    EXPECT_EQ(Runs(dialog)->topLevelItem(0)->text(1), QStringLiteral("Undo"));
    EXPECT_EQ(Runs(dialog)->topLevelItem(1)->text(3), QStringLiteral("3 files; all undone"));
    SelectRun(dialog, 1);
    EXPECT_FALSE(Button(dialog, "btnUndoRun")->isEnabled());
    for (int row = 0; row < Files(dialog)->topLevelItemCount(); ++row)
      EXPECT_EQ(Files(dialog)->topLevelItem(row)->text(app::THistoryForm::kStateColumn), QStringLiteral("Undone"));
  });
}

TEST_F(HistoryWindow, UndoSelectedFilesUndoesOnlyThose) {
  Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3", "c.mp3"}, QStringLiteral("New"));
  const Bytes written = testutil::ReadFile(MusicFile("a.mp3"));
  Open();
  History([&](app::THistoryForm& dialog) {
    FileRow(dialog, MusicFile("b.mp3"))->setSelected(true);
    FileRow(dialog, MusicFile("c.mp3"))->setSelected(true);
    ASSERT_TRUE(Button(dialog, "btnUndoFiles")->isEnabled());
    Button(dialog, "btnUndoFiles")->click();
  });
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), written);
  EXPECT_EQ(testutil::ReadFile(MusicFile("b.mp3")), Before[1]);
  EXPECT_EQ(testutil::ReadFile(MusicFile("c.mp3")), Before[2]);
  EXPECT_EQ(Cell(ListRow("a.mp3"), app::fcTitle), QStringLiteral("New"));
  EXPECT_EQ(Cell(ListRow("c.mp3"), app::fcTitle), QStringLiteral("Old c"));
  EXPECT_TRUE(Dialogs->Boxes.empty());
  const std::vector<app::THistoryRun> runs = Store.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].UndoneFiles, 2);
  // An undone file chosen again gives nothing to undo.
  History([&](app::THistoryForm& dialog) {
    SelectRun(dialog, 1);
    FileRow(dialog, MusicFile("b.mp3"))->setSelected(true);
    EXPECT_FALSE(Button(dialog, "btnUndoFiles")->isEnabled());
  });
}

TEST_F(HistoryWindow, AFileChangedSinceIsNamedAndLeftAsItIs) {
  Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3"}, QStringLiteral("New"));
  Change(QStringLiteral("Save Tags"), {"b.mp3"}, QStringLiteral("Later"));
  const Bytes later = testutil::ReadFile(MusicFile("b.mp3"));
  Open();
  History([&](app::THistoryForm& dialog) {
    SelectRun(dialog, 1);
    Button(dialog, "btnUndoRun")->click();
  });
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), Before[0]);
  EXPECT_EQ(testutil::ReadFile(MusicFile("b.mp3")), later);
  const std::vector<app::TBoxRequest> errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].Text.contains(Q(MusicFile("b.mp3")))) << errors[0].Text.toStdString();
  EXPECT_FALSE(errors[0].Text.contains(Q(MusicFile("a.mp3")))) << errors[0].Text.toStdString();
  EXPECT_EQ(Cell(ListRow("a.mp3"), app::fcTitle), QStringLiteral("Old a"));
  EXPECT_EQ(Cell(ListRow("b.mp3"), app::fcTitle), QStringLiteral("Later"));
}

TEST_F(HistoryWindow, UndoLastChangeAsksWithNoAsDefaultAndYesUndoesTheNewest) {
  Change(QStringLiteral("Save Tags"), {"a.mp3"}, QStringLiteral("First"));
  const Bytes first = testutil::ReadFile(MusicFile("a.mp3"));
  const int64_t newest = Change(QStringLiteral("Paste Tag"), {"a.mp3", "b.mp3"}, QStringLiteral("Second"));
  const Bytes second = testutil::ReadFile(MusicFile("a.mp3"));
  Open();
  QAction* undo = testutil::FindAction(*Form, "aUndoLastRun");
  EXPECT_EQ(undo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));

  Dialogs->BoxAnswers = {false};
  undo->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  const app::TBoxRequest question = Dialogs->Boxes[0];
  EXPECT_EQ(question.Kind, app::bkConfirm);
  EXPECT_TRUE(question.DefaultNo);
  const QString when =
      app::LanguageLocale().toString(Store.Run(newest)->Time.toLocalTime().time(), QLocale::ShortFormat);
  EXPECT_EQ(question.Text, QStringLiteral("Undo \"Paste Tag\" of %1, 2 files? Their tags are put back as they were "
                                          "before.")
                               .arg(when));
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), second);
  EXPECT_EQ(Store.Runs().size(), 2u);

  // Yes: the newest change goes, the one before stays; the next Ctrl+Z offers that one.
  Dialogs->Boxes.clear();
  Dialogs->BoxAnswers = {true};
  undo->trigger();
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), first);
  EXPECT_EQ(testutil::ReadFile(MusicFile("b.mp3")), Before[1]);
  EXPECT_EQ(Cell(ListRow("a.mp3"), app::fcTitle), QStringLiteral("First"));
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  // The undo is itself a change, so the newest change not undone is now the undo.
  Dialogs->Boxes.clear();
  Dialogs->BoxAnswers = {false};
  undo->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("Undo \"Undo\"")))
      << Dialogs->Boxes[0].Text.toStdString();
}

// An undo has the progress window of every batch: its texts say what goes on, and
// Cancel stops after the file at hand (the newest first), the rest left as written.
TEST_F(HistoryWindow, CancelStopsAnUndoAfterTheFileAtHand) {
  Change(QStringLiteral("Save Tags"), {"a.mp3", "b.mp3", "c.mp3"}, QStringLiteral("New"));
  const Bytes written = testutil::ReadFile(MusicFile("a.mp3"));
  Open();
  Form->SetEventInterval(0);  // events run before every file
  QString caption;
  QString line;
  QTimer::singleShot(0, Form.get(), [&] {
    auto* progress = testutil::Part<app::TProgressForm>(*Form, "HistoryUndoForm");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    caption = progress->windowTitle();
    line = testutil::Part<QLabel>(*progress, "lbHistoryUndo")->text();
    progress->btCancel->click();
  });
  Dialogs->BoxAnswers = {true};
  testutil::FindAction(*Form, "aUndoLastRun")->trigger();
  EXPECT_EQ(caption, QStringLiteral("Undoing a change"));
  // The count as the runner gives it when the events first run, before the first file.
  EXPECT_EQ(line, QStringLiteral("Putting back the tags of file 0 of 3"));
  EXPECT_EQ(testutil::ReadFile(MusicFile("c.mp3")), Before[2]);
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), written);
  EXPECT_EQ(Cell(ListRow("c.mp3"), app::fcTitle), QStringLiteral("Old c"));
  EXPECT_EQ(Cell(ListRow("b.mp3"), app::fcTitle), QStringLiteral("New"));
  EXPECT_EQ(Form->findChild<app::TProgressForm*>(QStringLiteral("HistoryUndoForm")), nullptr);
  EXPECT_EQ(Store.Runs().back().UndoneFiles, 1);
  EXPECT_TRUE(Errors().empty());
}

// Ctrl+Z pressed in the window undoes through the action; in a text box it stays the
// box's own undo of typing.
TEST_F(HistoryWindow, CtrlZIsTheWindowsOutsideTextBoxesOnly) {
  Change(QStringLiteral("Save Tags"), {"a.mp3"}, QStringLiteral("New"));
  Open();
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Select({ListRow("a.mp3")});
  QLineEdit* title = testutil::EditorPanel(*Form)->edTitle;
  title->setFocus();
  QTest::keyClicks(title, QStringLiteral("xy"));
  QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_FALSE(title->text().endsWith(QStringLiteral("xy")));

  Dialogs->BoxAnswers = {false};
  testutil::FileList(*Form)->setFocus();
  QTest::keyClick(testutil::FileList(*Form), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].DefaultNo);
}

// With nothing to undo, or the history off, both ways in say so and undo nothing.
TEST_F(HistoryWindow, NothingToUndoIsSaid) {
  Open();
  testutil::FindAction(*Form, "aUndoLastRun")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
  EXPECT_EQ(Dialogs->Boxes[0].Text,
            QStringLiteral("There is nothing to undo: the history holds no change that is not undone yet."));

  Change(QStringLiteral("Save Tags"), {"a.mp3"}, QStringLiteral("New"));
  const Bytes written = testutil::ReadFile(MusicFile("a.mp3"));
  Form->ChangeSettings([](app::TMainSettings& s) { s.UseWriteHistory = false; });
  for (const char* action : {"aUndoLastRun", "aHistory"}) {
    SCOPED_TRACE(action);
    Dialogs->Boxes.clear();
    testutil::FindAction(*Form, action)->trigger();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
    EXPECT_EQ(Dialogs->Boxes[0].Text,
              QStringLiteral("There is nothing to undo: the history of changes is turned off (Settings, General)."));
  }
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), written);
}

// The window in the interface language, and every control it has named for a screen
// reader; Close undoes nothing.
TEST_F(HistoryWindow, TheDialogSpeaksTheLanguageAndNamesEveryControl) {
  Change(QStringLiteral("Save Tags"), {"a.mp3"}, QStringLiteral("New"));
  const Bytes written = testutil::ReadFile(MusicFile("a.mp3"));
  Open();
  Form->ChangeSettings([](app::TMainSettings& s) { s.Language = QStringLiteral("German"); });
  History([&](app::THistoryForm& dialog) {
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Änderungsverlauf"));
    EXPECT_EQ(Files(dialog)->headerItem()->text(app::THistoryForm::kFirstFieldColumn), QStringLiteral("Titel"));
    EXPECT_EQ(Button(dialog, "btClose")->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(Runs(dialog)->topLevelItem(0)->text(3), QStringLiteral("1 Datei"));
    EXPECT_EQ(Unnamed(dialog), QStringList());
    Button(dialog, "btClose")->click();
  });
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), written);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  for (const char* name : {"aHistory", "aUndoLastRun"}) {
    QAction* action = testutil::FindAction(*Form, name);
    EXPECT_FALSE(action->text().isEmpty()) << name;
  }
  EXPECT_EQ(testutil::FindAction(*Form, "aHistory")->text(), QStringLiteral("Verlauf…"));
  EXPECT_EQ(testutil::FindAction(*Form, "aUndoLastRun")->text(), QStringLiteral("Letzte Änderung rückgängig machen"));
}

}  // namespace

namespace {

// The window's own writes are recorded, each run before its files are written: Save Tags
// into two files, then Remove Tag of a third; Ctrl+Z takes the newest back, and the
// History window the one before; every file is as it was, byte for byte.
TEST_F(HistoryWindow, TheWindowsWritesAreRecordedAndGoBackNewestFirst) {
  Open();
  Select({ListRow("a.mp3"), ListRow("b.mp3")});
  testutil::Part<QCheckBox>(*Form, "cbxTitle")->setChecked(true);
  testutil::EditorPanel(*Form)->edTitle->setText(QStringLiteral("Saved in the window"));
  Dialogs->BoxAnswers = {true, true, true};
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  ASSERT_NE(testutil::ReadFile(MusicFile("a.mp3")), Before[0]);
  Select({ListRow("c.mp3")});
  testutil::FindAction(*Form, "aRemoveTag")->trigger();
  ASSERT_NE(testutil::ReadFile(MusicFile("c.mp3")), Before[2]);

  const std::vector<app::THistoryRun> runs = Store.Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Files, 1);
  EXPECT_EQ(runs[1].Files, 2);
  EXPECT_EQ(runs[0].Command, QStringLiteral("window: aRemoveTag"));
  EXPECT_EQ(runs[1].Command, QStringLiteral("window: aSaveTag"));

  Dialogs->Boxes.clear();
  Dialogs->BoxAnswers = {true};
  testutil::FindAction(*Form, "aUndoLastRun")->trigger();
  EXPECT_EQ(testutil::ReadFile(MusicFile("c.mp3")), Before[2]);
  EXPECT_NE(testutil::ReadFile(MusicFile("a.mp3")), Before[0]);
  // Ctrl+Z again would undo that undo; the Save Tags run goes back from the History
  // window, listed below the undo and the removal.
  History([&](app::THistoryForm& dialog) {
    SelectRun(dialog, 2);
    Button(dialog, "btnUndoRun")->click();
  });
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    EXPECT_EQ(testutil::ReadFile(MusicFile(name)), Before[size_t(name[0] - 'a')]) << name;
  EXPECT_EQ(Cell(ListRow("a.mp3"), app::fcTitle), QStringLiteral("Old a"));
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
