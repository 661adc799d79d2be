// The window's shortcuts against the keys a focused text field uses itself: a user
// selecting the text of a field with Ctrl+A must not select every file instead (which
// empties the panel), nor copy, cut or paste whole tags.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QGuiApplication>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include "editorpanelframe.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

class ShortcutsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      testutil::WriteFile(Root.Path() + "/" + name, mp3::Frames(3));
    Form = std::make_unique<app::TMainForm>(QString::fromStdString(Root.File("Sonivex.ini")));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->LoadFolder(QString::fromStdString(Root.Path()));
    ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 3);
    testutil::FileList(*Form)->SetSelected(1, true);
    ASSERT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
    // The load's progress window took the activation; the window's shortcuts work in
    // the active window only.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  void TearDown() override { Form.reset(); }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
};

// Select-all in each kind of text field of the panel selects the field's text, the
// read-only memos included (their text is copied from there); the file list keeps its
// one selected row, so the panel keeps the file.
TEST_F(ShortcutsTest, SelectAllInATextFieldSelectsItsText) {
  app::TEditorPanelFrame* editor = testutil::EditorPanel(*Form);
  editor->edComment->setPlainText(QStringLiteral("12"));
  editor->edLyrics->setPlainText(QStringLiteral("12"));
  struct TField {
    const char* name;
    QWidget* widget;
    bool typed;  // a field the user types into; the memos are filled by their dialogs
    std::function<QString()> selected;
  };
  const TField fields[] = {
      {"edTitle", editor->edTitle, true, [editor] { return editor->edTitle->selectedText(); }},
      {"edTrack", editor->edTrack, true, [editor] { return editor->edTrack->lineEdit()->selectedText(); }},
      {"edGenre", editor->edGenre, true, [editor] { return editor->edGenre->lineEdit()->selectedText(); }},
      {"edComment", editor->edComment, false, [editor] { return editor->edComment->textCursor().selectedText(); }},
      {"edLyrics", editor->edLyrics, false, [editor] { return editor->edLyrics->textCursor().selectedText(); }},
  };
  for (const TField& field : fields) {
    SCOPED_TRACE(field.name);
    field.widget->setFocus();
    if (field.typed) QTest::keyClicks(field.widget, QStringLiteral("12"));
    QTest::keyClick(field.widget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field.selected(), QStringLiteral("12"));
    EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
  }
}

// The editing keys a line edit uses stay its own: Home, End, Del, and copy, cut and paste
// of text (the window's tag clipboard takes Ctrl+Shift+C, X and V instead).
TEST_F(ShortcutsTest, EditingKeysInAFieldEditTheField) {
  QLineEdit* title = testutil::EditorPanel(*Form)->edTitle;
  title->setFocus();
  QTest::keyClicks(title, QStringLiteral("abc"));
  QTest::keyClick(title, Qt::Key_Home);
  QTest::keyClick(title, Qt::Key_Delete);
  EXPECT_EQ(title->text(), QStringLiteral("bc"));
  QTest::keyClick(title, Qt::Key_End);
  QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(title, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(title->text(), QString());
  QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(title->text(), QStringLiteral("bcbc"));
  // Nothing of the window ran: no file deleted, no tag cut, the one row still selected.
  EXPECT_EQ(testutil::FileList(*Form)->Model()->Count(), 3);
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Any kind of text box a window may hold keeps its keys, read-only or not: the window
// asks no box to claim them, one filter answers for all.
TEST_F(ShortcutsTest, EveryKindOfTextBoxKeepsSelectAll) {
  auto* host = new QWidget(testutil::EditorPanel(*Form));
  auto* layout = new QVBoxLayout(host);
  auto* readOnlyRich = new QTextEdit(host);
  readOnlyRich->setPlainText(QStringLiteral("12"));
  readOnlyRich->setReadOnly(true);
  auto* rich = new QTextEdit(host);
  rich->setPlainText(QStringLiteral("12"));
  auto* readOnlyLine = new QLineEdit(QStringLiteral("12"), host);
  readOnlyLine->setReadOnly(true);
  auto* spin = new QSpinBox(host);
  spin->setRange(0, 99);
  spin->setValue(12);
  for (QWidget* w : std::initializer_list<QWidget*>{readOnlyRich, rich, readOnlyLine, spin}) layout->addWidget(w);
  host->show();
  const struct {
    const char* name;
    QWidget* widget;
    std::function<QString()> selected;
  } boxes[] = {
      {"read-only QTextEdit", readOnlyRich, [=] { return readOnlyRich->textCursor().selectedText(); }},
      {"QTextEdit", rich, [=] { return rich->textCursor().selectedText(); }},
      {"read-only QLineEdit", readOnlyLine, [=] { return readOnlyLine->selectedText(); }},
      {"QSpinBox", spin, [=] { return spin->findChild<QLineEdit*>()->selectedText(); }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.name);
    testutil::FileList(*Form)->UnselectAll();
    testutil::FileList(*Form)->SetSelected(1, true);
    box.widget->setFocus();
    ASSERT_EQ(Form->focusWidget(), box.widget);
    QTest::keyClick(box.widget, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box.selected(), QStringLiteral("12"));
    EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
  }
}

// A read-only memo's text is copied from there with Ctrl+A, Ctrl+C.
TEST_F(ShortcutsTest, SelectAllAndCopyInAReadOnlyMemoCopyItsText) {
  QPlainTextEdit* comment = testutil::EditorPanel(*Form)->edComment;
  comment->setPlainText(QStringLiteral("a comment"));
  QGuiApplication::clipboard()->clear();
  comment->setFocus();
  QTest::keyClick(comment, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(comment, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a comment"));
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 1);
}

// In the file list the same key is the window's: every file.
TEST_F(ShortcutsTest, SelectAllInTheFileListSelectsEveryFile) {
  testutil::FileList(*Form)->setFocus();
  QTest::keyClick(testutil::FileList(*Form), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 3);
}

// Away from a text box the window's keys are the window's: Ctrl+A on a button of the
// panel selects every file (so the keys the tests above keep in the boxes were live).
TEST_F(ShortcutsTest, OutsideATextBoxTheWindowsKeysWork) {
  QWidget* button = testutil::EditorPanel(*Form)->findChild<QWidget*>(QStringLiteral("aEditCommentButton"));
  ASSERT_NE(button, nullptr);
  button->setFocus();
  ASSERT_EQ(Form->focusWidget(), button);
  QTest::keyClick(button, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(testutil::FileList(*Form)->SelectedCount(), 3);
}

}  // namespace
