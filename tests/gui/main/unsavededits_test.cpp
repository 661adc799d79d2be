// An edit typed into the panel and not saved yet is never dropped without a word:
// selecting another row, loading a folder or closing the window asks "Save changes to
// <file>?" with Yes (save it into its file), No (drop it) and Cancel (keep it, and the
// selection or window with it).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include "editorpanelframe.h"
#include "id3v2tag.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

class UnsavedEditsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3"}) {
      const std::string path = Root.Path() + "/music/" + name;
      std::filesystem::create_directories(Root.Path() + "/music");
      testutil::WriteFile(path, mp3::Cat({mp3::V2Tag({{"TIT2", std::string("Old ") + name}}), mp3::Frames(2)}));
    }
    Form = std::make_unique<app::TMainForm>(QString::fromStdString(Root.File("Sonivex.ini")));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->LoadFolder(Music());
    ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 2);
    testutil::FileList(*Form)->SetSelected(0, true);
    ASSERT_EQ(Title()->text(), "Old a.mp3");
  }
  QString Music() const { return QString::fromStdString(Root.Path() + "/music"); }
  QString Path(const char* name) const { return Music() + u'/' + QString::fromLatin1(name); }
  QLineEdit* Title() const { return testutil::EditorPanel(*Form)->edTitle; }
  // Types into the title as a user does.
  void TypeTitle(const QString& text) {
    Title()->setFocus();
    Title()->selectAll();
    QTest::keyClicks(Title(), text);
  }
  static QString StoredTitle(const QString& path) {
    tags::TID3v2Tag tag;
    tag.SetFileName(path.toStdString());
    tag.Open();
    return QString::fromStdU16String(tag.TextFrames().Title());
  }
  // One click on the second row: the selection changes in one step, as a user's does.
  void SelectSecond() {
    testutil::FileList(*Form)->selectionModel()->select(testutil::FileList(*Form)->model()->index(1, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QString Question() const { return QStringLiteral("Save changes to %1?").arg(QDir::toNativeSeparators(Path("a.mp3"))); }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
};

TEST_F(UnsavedEditsTest, AnotherRowAsksAndEachAnswerDoesWhatItSays) {
  // Yes: the edit goes into a.mp3 and the panel shows b.mp3.
  TypeTitle(QStringLiteral("Typed"));
  Dialogs->AskAnswers = {app::baYes};
  SelectSecond();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkYesNoCancel);
  EXPECT_EQ(Dialogs->Boxes[0].Text, Question());
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Typed");
  EXPECT_EQ(Title()->text(), "Old b.mp3");
  EXPECT_EQ(testutil::FileList(*Form)->Model()->Row(0).Cells[app::fcTitle], "Typed");
}

TEST_F(UnsavedEditsTest, NoDropsTheEdit) {
  TypeTitle(QStringLiteral("Typed"));
  Dialogs->AskAnswers = {app::baNo};
  SelectSecond();
  EXPECT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Old a.mp3");
  EXPECT_EQ(Title()->text(), "Old b.mp3");
}

// With several files selected the panel starts empty and what is typed goes into all of
// them: another selection asks for those files too, and each answer does what it says.
TEST_F(UnsavedEditsTest, AnEditOfSeveralFilesAsksBeforeItIsDropped) {
  const auto selectBoth = [&] {
    testutil::FileList(*Form)->selectionModel()->select(
        QItemSelection(testutil::FileList(*Form)->model()->index(0, 0), testutil::FileList(*Form)->model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(testutil::FileList(*Form)->SelectedCount(), 2);
  };
  const QString question = QStringLiteral("Save the changes to the 2 files that were selected?");
  // Cancel: both stay selected, and the edit with them.
  selectBoth();
  TypeTitle(QStringLiteral("Both"));
  Dialogs->AskAnswers = {app::baCancel};
  SelectSecond();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, question);
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 2);
  EXPECT_EQ(Title()->text(), "Both");
  // No: dropped, nothing written.
  Dialogs->AskAnswers = {app::baNo};
  SelectSecond();
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Old a.mp3");
  EXPECT_EQ(StoredTitle(Path("b.mp3")), "Old b.mp3");
  EXPECT_EQ(Title()->text(), "Old b.mp3");
  // Yes: written into both files, and the panel then shows the one selected.
  selectBoth();
  TypeTitle(QStringLiteral("Both"));
  Dialogs->AskAnswers = {app::baYes};
  SelectSecond();
  ASSERT_EQ(Dialogs->Boxes.size(), 3u);
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Both");
  EXPECT_EQ(StoredTitle(Path("b.mp3")), "Both");
  EXPECT_EQ(Title()->text(), "Both");
  EXPECT_EQ(testutil::FileList(*Form)->Model()->Row(0).Cells[app::fcTitle], "Both");
}

TEST_F(UnsavedEditsTest, CancelKeepsTheSelectionAndTheEdit) {
  TypeTitle(QStringLiteral("Typed"));
  Dialogs->AskAnswers = {app::baCancel};
  SelectSecond();
  EXPECT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Old a.mp3");
  EXPECT_EQ(Title()->text(), "Typed");
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
  EXPECT_EQ(testutil::FileList(*Form)->FirstSelected(), 0);
  // The edit is still one: saving now writes it.
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Typed");
}

TEST_F(UnsavedEditsTest, LoadingAFolderAndClosingAsk) {
  TypeTitle(QStringLiteral("Typed"));
  Dialogs->AskAnswers = {app::baCancel};
  Form->LoadFolder(Music());
  EXPECT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Title()->text(), "Typed");

  Dialogs->AskAnswers = {app::baCancel};
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Dialogs->Boxes.size(), 2u);

  Dialogs->AskAnswers = {app::baYes};
  EXPECT_TRUE(Form->close());
  EXPECT_EQ(StoredTitle(Path("a.mp3")), "Typed");
}

// Nothing typed, nothing asked; a save takes the edit, so nothing is asked after it.
TEST_F(UnsavedEditsTest, NothingToAskWithoutAnEditOrAfterASave) {
  SelectSecond();
  EXPECT_TRUE(Dialogs->Boxes.empty());
  TypeTitle(QStringLiteral("Saved"));
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  testutil::FileList(*Form)->SetSelected(1, false);
  testutil::FileList(*Form)->SetSelected(0, true);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(StoredTitle(Path("b.mp3")), "Saved");
}

}  // namespace
