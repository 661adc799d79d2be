// The list editor of comments (and lyrics): selecting, Add, Edit, Delete, and the text
// files it loads and saves in four encodings through the choosers of the dialog seam.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "scripteddialogs.h"
#include "testutil.h"
#include "textfiles.h"
#include "textlisteditor.h"

namespace {

using app::TID3Comments;
using testutil::Bytes;

// Converts a std::string to a QString.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Fixture holding one comments editor with scripted dialogs and a temporary folder. Dialogs is
// declared before Editor, so the script is in place when the editor is built and is destroyed
// after it.
class TextListEditor : public testing::Test {
 protected:
  TextListEditor() : Editor(app::TTextListNames::Comments()) {}

  // Rows as content, description and language. "qqq" is a code the language table lacks.
  std::vector<TID3Comments> Three() {
    return {{QStringLiteral("first"), QStringLiteral("one"), "eng"},
            {QStringLiteral("second"), QStringLiteral("two"), "deu"},
            {QStringLiteral("third"), QStringLiteral("three"), "qqq"}};
  }
  // Clears the selection first, so only the given rows end up selected.
  void SelectOnly(std::initializer_list<int> rows) {
    Editor.lvList->clearSelection();
    for (int row : rows) Editor.lvList->topLevelItem(row)->setSelected(true);
  }
  QStringList Row(int row) const {
    QTreeWidgetItem* item = Editor.lvList->topLevelItem(row);
    return {item->text(0), item->text(1), item->text(2)};
  }
  // The language code of the combo box's current entry.
  QString Code() const {
    return Q(Editor.Languages().IndexToCode(Editor.edLanguage->currentIndex()));
  }

  testutil::TDialogScript Dialogs;
  testutil::TTempFolder Folder;
  app::TTextListEditor Editor;
};

TEST_F(TextListEditor, ControlsAreNamedAfterTheirRole) {
  EXPECT_EQ(Editor.edLanguage->objectName(), "edCommentLanguage");
  EXPECT_EQ(Editor.edDescription->objectName(), "edCommentDescription");
  EXPECT_EQ(Editor.edText->objectName(), "edComment");
  EXPECT_EQ(Editor.lvList->objectName(), "lvCommentsList");
  EXPECT_EQ(Editor.btAdd->toolTip(), "Add a new comment to the list of the comments");
  EXPECT_FALSE(Editor.btLoad->icon().isNull());
  // The description label's buddy is the description field.
  EXPECT_EQ(Editor.lbDescription->buddy(), Editor.edDescription);
  EXPECT_EQ(Editor.lvList->selectionMode(), QAbstractItemView::ExtendedSelection);
  // The lyrics list is the same widget under its own names.
  app::TTextListEditor lyrics(app::TTextListNames::Lyrics());
  EXPECT_EQ(lyrics.lvList->objectName(), "lvLyricsList");
  EXPECT_EQ(lyrics.btDelete->toolTip(), "Delete lyrics from the list of the lyrics");
}

TEST_F(TextListEditor, SelectingOneRowShowsItAndSeveralEmptyTheFields) {
  Editor.SetItems(Three());
  // Row 0 is selected when the list is filled.
  EXPECT_EQ(Code(), "eng");
  EXPECT_EQ(Editor.edDescription->text(), "one");
  EXPECT_EQ(Editor.edText->toPlainText(), "first");
  SelectOnly({1});
  EXPECT_EQ(Code(), "deu");
  EXPECT_EQ(Editor.edText->toPlainText(), "second");
  // A code the table lacks leaves no language chosen.
  SelectOnly({2});
  EXPECT_EQ(Editor.edLanguage->currentIndex(), -1);
  EXPECT_EQ(Editor.edText->toPlainText(), "third");
  // Selecting row 0 as well makes two rows selected, and the fields are emptied.
  Editor.lvList->topLevelItem(0)->setSelected(true);
  EXPECT_EQ(Editor.edDescription->text(), "");
  EXPECT_EQ(Editor.edText->toPlainText(), "");
}

TEST_F(TextListEditor, AddAppendsWithEnglishWhenNoLanguageIsChosenAndIgnoresAnEmptyText) {
  Editor.SetItems(Three());
  // With the text empty, Add does nothing: the list stays at three.
  Editor.edText->clear();
  Editor.AddClick();
  EXPECT_EQ(Editor.Items().size(), 3u);
  // No language chosen, so Add stores "eng".
  Editor.edLanguage->setCurrentIndex(-1);
  Editor.edDescription->setText(QStringLiteral("new"));
  Editor.edText->setPlainText(QStringLiteral("fourth"));
  Editor.AddClick();
  ASSERT_EQ(Editor.Items().size(), 4u);
  EXPECT_EQ(Editor.Items()[3].Language, "eng");
  EXPECT_EQ(Editor.Items()[3].Description, "new");
  EXPECT_EQ(Row(3), (QStringList{"eng", "new", "fourth"}));
  // After adding, the text and description fields are cleared for the next entry.
  EXPECT_EQ(Editor.edText->toPlainText(), "");
  EXPECT_EQ(Editor.edDescription->text(), "");
}

TEST_F(TextListEditor, EditChangesTheSelectedRowWarnsOnAnEmptyTextAndStoresXXXWithoutLanguage) {
  Editor.SetItems(Three());
  SelectOnly({1});
  Editor.edText->clear();
  Editor.EditClick();
  // Edit with an empty text shows a warning and leaves the row unchanged.
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "You have not entered a value for the comment field.");
  EXPECT_EQ(Editor.Items()[1].Content, "second");

  SelectOnly({2});  // "qqq": no language chosen
  Editor.edDescription->setText(QStringLiteral("changed"));
  Editor.edText->setPlainText(QStringLiteral("edited"));
  Editor.EditClick();
  // Edit with no language chosen stores "XXX", unlike Add, which stores "eng".
  EXPECT_EQ(Editor.Items()[2].Language, "XXX");
  EXPECT_EQ(Row(2), (QStringList{"XXX", "changed", "edited"}));

  // Several rows selected: nothing changes.
  SelectOnly({0, 1});
  Editor.edText->setPlainText(QStringLiteral("ignored"));
  Editor.EditClick();
  EXPECT_EQ(Editor.Items()[0].Content, "first");
  EXPECT_EQ(Editor.Items()[1].Content, "second");
}

TEST_F(TextListEditor, DeleteRemovesEverySelectedRowWithItsEntry) {
  std::vector<TID3Comments> five = Three();
  five.push_back({QStringLiteral("fourth"), QStringLiteral("four"), "fra"});
  five.push_back({QStringLiteral("fifth"), QStringLiteral("five"), "ita"});
  Editor.SetItems(five);
  // SetItems selects row 0, so this deletes "first".
  Editor.DeleteClick();  // row 0 selected
  ASSERT_EQ(Editor.Items().size(), 4u);
  // Of second, third, fourth and fifth, rows 0, 2 and 3 remove second, fourth and fifth, leaving
  // "third".
  SelectOnly({0, 2, 3});
  Editor.edLanguage->setCurrentIndex(-1);
  Editor.DeleteClick();
  ASSERT_EQ(Editor.Items().size(), 1u);
  EXPECT_EQ(Editor.Items()[0].Content, "third");
  EXPECT_EQ(Editor.lvList->topLevelItemCount(), 1);
  EXPECT_EQ(Row(0), (QStringList{"qqq", "three", "third"}));
  // After the delete the language box shows English, even though the one row left has code "qqq".
  EXPECT_EQ(Code(), "eng");
  // Nothing selected: nothing goes.
  Editor.lvList->clearSelection();
  Editor.DeleteClick();
  EXPECT_EQ(Editor.Items().size(), 1u);
}

TEST_F(TextListEditor, TheBoxEnablesTheEntryFieldsButSaveStaysUsable) {
  // Disabling the entry controls leaves Save usable, so a read-only list can still be saved to a
  // file.
  Editor.SetEditable(false);
  for (QWidget* w : std::initializer_list<QWidget*>{Editor.edLanguage, Editor.edDescription, Editor.edText,
                                                   Editor.btLoad, Editor.btAdd, Editor.btEdit, Editor.btDelete})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(Editor.btSave->isEnabled());
  Editor.SetEditable(true);
  EXPECT_TRUE(Editor.edText->isEnabled());
}

// Each encoding: the bytes written, and the text loaded back from them.
struct TEncodingCase {
  // Index into the chooser's list of encodings, as returned by the scripted save and open
  // choosers.
  int Choice;
  const char* Name;
  Bytes Start;  // the first bytes of the file: the byte-order mark and "G"
};

TEST_F(TextListEditor, SaveAndLoadInTheFourEncodings) {
  // "Grüße" starts each file. ANSI writes ü as the single byte 0xFC. The two UTF-16 forms write
  // the byte-order mark FF FE or FE FF, then 'G' as two bytes in that byte order. UTF-8 writes the
  // mark EF BB BF, then 'G'.
  const std::vector<TEncodingCase> cases = {
      {app::teAnsi, "ANSI", {'G', 'r', 0xFC}},
      {app::teUnicode, "Unicode", {0xFF, 0xFE, 'G', 0}},
      {app::teBigEndianUnicode, "Big Endian Unicode", {0xFE, 0xFF, 0, 'G'}},
      {app::teUTF8, "UTF-8", {0xEF, 0xBB, 0xBF, 'G'}},
  };
  const QString text = QStringLiteral("Grüße\nzweite Zeile");
  for (const TEncodingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Q(Folder.File(std::string(c.Name) + ".txt"));
    // The proposed file name drops '/' and ':' from the description: "a/b:c" gives "abc".
    Editor.edDescription->setText(QStringLiteral("a/b:c"));
    Editor.edText->setPlainText(text);
    // The scripted chooser answers this save with the path and the encoding of this case.
    Dialogs->SaveChoiceAnswers.push_back({path, c.Choice});
    Editor.SaveClick();
    ASSERT_FALSE(Dialogs->SaveRequests.empty());
    const app::TFileRequest& request = Dialogs->SaveRequests.back();
    EXPECT_EQ(request.Folder, "abc");
    EXPECT_EQ(request.Choices, (QStringList{"ANSI", "Unicode", "Big Endian Unicode", "UTF-8"}));
    // The chooser offers ANSI first, whatever is chosen afterwards.
    EXPECT_EQ(request.Choice, 0);
    const Bytes bytes = testutil::ReadFile(path.toStdString());
    ASSERT_GE(bytes.size(), c.Start.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(c.Start.size())), c.Start);

    // The box is cleared so that what appears after Load comes from the file.
    Editor.edText->clear();
    Dialogs->OpenChoiceAnswers.push_back({path, c.Choice});
    Editor.LoadClick();
    EXPECT_EQ(Dialogs->OpenRequests.back().Choice, 0);  // "ANSI" preselected
    // Lines end with CR LF in the file; the box holds the lines.
    EXPECT_EQ(Editor.edText->toPlainText(), text);
  }
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(TextListEditor, SaveAsksBeforeReplacingAndRefusesATextTheEncodingCannotHold) {
  // An existing file, to test the question before replacing it.
  const std::string file = Folder.Put("old.txt", testutil::Bytes{'o', 'l', 'd'});
  Editor.edDescription->clear();
  Editor.edText->setPlainText(QStringLiteral("new"));
  Dialogs->SaveChoiceAnswers.push_back({Q(file), app::teUTF8});
  // Answers No to replacing, so the file keeps its three bytes.
  Dialogs->BoxAnswers.push_back(false);  // No
  Editor.SaveClick();
  // The proposed name is the text label's caption when there is no description.
  EXPECT_EQ(Dialogs->SaveRequests.back().Folder, "Comment");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "File " + Q(file) + " already exists. Do you really want to replace it?");
  EXPECT_EQ(testutil::ReadFile(file), (Bytes{'o', 'l', 'd'}));

  // A text "ANSI" cannot hold is refused, the file left as it was, and the box names
  // the encoding.
  Editor.edText->setPlainText(QStringLiteral("Жизнь"));
  // No box answer is queued, so the replace question is taken as Yes. The boxes are then the
  // earlier question, this question and the error.
  Dialogs->SaveChoiceAnswers.push_back({Q(file), app::teAnsi});
  Editor.SaveClick();  // Yes to replacing
  ASSERT_EQ(Dialogs->Boxes.size(), 3u);
  EXPECT_EQ(Dialogs->Boxes[2].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[2].Text.contains(QStringLiteral("ANSI"))) << Dialogs->Boxes[2].Text.toStdString();
  // The refused text leaves the old bytes in place.
  EXPECT_EQ(testutil::ReadFile(file), (Bytes{'o', 'l', 'd'}));

  // An empty text offers no chooser at all.
  Editor.edText->clear();
  // Counts the choosers offered so far; an empty text must not add one.
  const size_t asked = Dialogs->SaveRequests.size();
  Editor.SaveClick();
  EXPECT_EQ(Dialogs->SaveRequests.size(), asked);
}

// The program's own chooser: Qt's, with the choice under the file types; the answer
// carries the file and the entry chosen.
TEST_F(TextListEditor, TheRealChooserOffersTheChoiceAndHandsItBack) {
  const std::string file = Folder.Put("lyrics.txt", testutil::Bytes{'x'});
  // Takes out the scripted seam so the program's real chooser runs; the scripted one is put back
  // after the call.
  std::unique_ptr<app::TDialogSeam> scripted = app::SetDialogs(nullptr);
  QStringList offered;
  // Runs once the modal chooser's event loop starts. It finds the visible file dialog, records its
  // choices and accepts a file with entry 3.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* chooser = qobject_cast<QFileDialog*>(top);
      if (!chooser || !chooser->isVisible()) continue;
      auto* choice = chooser->findChild<QComboBox*>(QStringLiteral("cbChoice"));
      ASSERT_NE(choice, nullptr);
      for (int i = 0; i < choice->count(); ++i) offered << choice->itemText(i);
      // The request's Choice of 1 is preselected.
      EXPECT_EQ(choice->currentIndex(), 1);
      choice->setCurrentIndex(3);
      chooser->selectFile(Q(file));
      static_cast<QDialog*>(chooser)->accept();  // as the Open button does
      return;
    }
    // Reached only when no visible file dialog was found.
    ADD_FAILURE() << "no chooser";
  });
  app::TFileRequest request;
  request.Folder = Q(Folder.Path());
  request.Filter = QStringLiteral("Text file (*.txt);;All files (*)");
  request.Choices = app::TextFileEncodingNames();
  request.Choice = 1;
  const app::TFileAnswer answer = app::Dialogs().OpenFileChoice(nullptr, request);
  // The scripted seam is put back before the checks, so the fixture's own dialogs are in place
  // again.
  app::SetDialogs(std::move(scripted));
  EXPECT_EQ(offered, (QStringList{"ANSI", "Unicode", "Big Endian Unicode", "UTF-8"}));
  EXPECT_EQ(answer.Path, Q(file));
  EXPECT_EQ(answer.Choice, 3);
}

}  // namespace
