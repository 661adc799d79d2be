// The editor panel's comment and lyrics dialogs through the main window: they edit a
// copy of the panel's list, OK puts it back and shows it, Cancel leaves the panel as it
// was, and none of them writes a file.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "editorpanelframe.h"
#include "edittextlistform.h"
#include "langfile.h"
#include "mainformparts.h"
#include "textlisteditor.h"

namespace {

using namespace toolstest;
using app::TEditCommentForm;
using app::TEditLyricsForm;
using Bytes = mp3::Bytes;

// Audio bytes that every test file carries after its tag. Only the tags differ from test to test.
const Bytes kAudio = mp3::Frames(3);

// Builds one ID3v2.3 frame: the four-character id, the payload length as a plain 32-bit big-endian
// number (2.3 frame sizes are not syncsafe), two zero flag bytes, then the payload. A 13-byte
// payload gives the size bytes 0, 0, 0, 13 and a 23-byte frame.
Bytes Frame(const std::string& id, std::string_view payload) {
  Bytes out(id.begin(), id.end());
  const uint32_t size = uint32_t(payload.size());
  out.insert(out.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0, 0});
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A 2.3 tag of ISO-8859-1 comment or lyrics frames: language, description, text.
Bytes Tag(const std::string& id, const std::vector<std::array<std::string, 3>>& items) {
  Bytes body;
  for (const auto& [language, description, text] : items) {
    // Each payload is encoding byte 0 (ISO-8859-1), the language, the description ended by a NUL,
    // then the text with no terminator. {"eng", "one", "first"} makes 1 + 3 + 3 + 1 + 5 = 13
    // bytes.
    const std::string payload = std::string(1, '\0') + language + description + std::string(1, '\0') + text;
    const Bytes frame = Frame(id, payload);
    body.insert(body.end(), frame.begin(), frame.end());
  }
  // Adds 64 zero bytes of padding after the frames. The size written in the header below counts
  // them.
  body.resize(body.size() + 64, 0);
  const uint32_t size = uint32_t(body.size());
  // The tag size is written syncsafe, seven bits per byte. The two comments of the first test make
  // 23 + 24 + 64 = 111 bytes, written 0, 0, 0, 111. A 200-byte body would be written 0, 0, 1, 72
  // (1 × 128 + 72).
  Bytes tag = {'I', 'D', '3', 3, 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127), uint8_t(size >> 7 & 127),
               uint8_t(size & 127)};
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

// Fixture whose helpers reach the editor panel of the main window that the tools fixture opens,
// and flatten its lists for comparison.
class EditTextListForms : public TToolsTest {
 protected:
  app::TEditorPanelFrame& Panel() { return *testutil::EditorPanel(*Form); }
  // Reduces a comment list to its texts in order, so a whole panel list can be compared with one
  // QStringList.
  static QStringList Contents(const std::vector<app::TID3Comments>& items) {
    QStringList out;
    for (const auto& item : items) out << item.Content;
    return out;
  }
  // Does the same for lyrics items, which also keep their text in Content.
  static QStringList Contents(const std::vector<app::TID3Lyrics>& items) {
    QStringList out;
    for (const auto& item : items) out << item.Content;
    return out;
  }
};

TEST_F(EditTextListForms, TheCommentDialogShowsACopyOfThePanelsListWithItsNamesAndTexts) {
  // The file holds two comment frames, so the panel's list starts with two items.
  Put("a.mp3", mp3::Cat({Tag("COMM", {{"eng", "one", "first"}, {"deu", "two", "second"}}), kAudio}));
  Open();
  Select({0});
  ASSERT_EQ(Panel().ListComments.size(), 2u);
  // Run opens the dialog through the named action and hands it to the lambda. Its result must be 1
  // here, while a case where nothing opens expects 0.
  EXPECT_EQ(Run<TEditCommentForm>("aEditComment",
                                  [](TEditCommentForm& form) {
                                    form.show();
                                    EXPECT_EQ(form.windowTitle(), "Edit Comment");
                                    // Equal minimum and maximum sizes mean the dialog cannot be
                                    // resized.
                                    EXPECT_EQ(form.minimumSize(), form.maximumSize());
                                    EXPECT_TRUE(form.btOK->isDefault());
                                    app::TTextListEditor* list = form.List;
                                    EXPECT_EQ(list->lbLanguage->text(), "Comment Language");
                                    EXPECT_EQ(list->lvList->objectName(), "lvCommentsList");
                                    ASSERT_EQ(list->lvList->topLevelItemCount(), 2);
                                    // Column 0 of a row holds the language and column 2 the text.
                                    EXPECT_EQ(list->lvList->topLevelItem(1)->text(0), "deu");
                                    EXPECT_EQ(list->lvList->topLevelItem(1)->text(2), "second");
                                    // Row 0 is selected and shown; every control is enabled.
                                    EXPECT_EQ(list->edText->toPlainText(), "first");
                                    // Each control's object name is streamed with its check, so a
                                    // failure names the control that was disabled.
                                    for (QWidget* w : std::initializer_list<QWidget*>{
                                             list->edLanguage, list->edDescription, list->edText, list->lvList,
                                             list->btLoad, list->btSave, list->btAdd, list->btEdit, list->btDelete})
                                      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
                                    // An empty join means Unnamed returned no entries for this
                                    // dialog.
                                    EXPECT_EQ(Unnamed(form).join(u' ').toStdString(), "");
                                  }),
            1);
  // The lyrics dialog uses the same list editor with its own label, list name and accessible
  // names. Its Run result is not checked.
  Run<TEditLyricsForm>("aEditLyrics", [](TEditLyricsForm& form) {
    form.show();
    EXPECT_EQ(form.windowTitle(), "Edit Lyrics");
    EXPECT_EQ(form.List->lbLanguage->text(), "Lyrics Language");
    EXPECT_EQ(form.List->lvList->objectName(), "lvLyricsList");
    EXPECT_EQ(form.List->btAdd->accessibleName(), "Add a new lyrics to the list of the lyrics");
    EXPECT_EQ(Unnamed(form).join(u' ').toStdString(), "");
  });
}

TEST_F(EditTextListForms, CancelAfterDeletingEveryCommentLeavesThePanelUnchanged) {
  const Bytes file = mp3::Cat({Tag("COMM", {{"eng", "one", "first"}, {"deu", "two", "second"}}), kAudio});
  Put("a.mp3", file);
  Open();
  Select({0});
  // Moves the panel to the second comment, so the test can see that the position survives the
  // dialog and not only the list.
  Panel().udComments->setValue(1);
  EXPECT_EQ(Panel().edComment->toPlainText(), "second");
  // Both ways of leaving without OK are tried in turn on the same panel: the Cancel button first,
  // then the window's close box.
  for (const bool closeBox : {false, true}) {
    Run<TEditCommentForm>("aEditComment", [closeBox](TEditCommentForm& form) {
      form.show();
      form.List->lvList->selectAll();
      form.List->btDelete->click();
      // Every row is gone inside the dialog. The checks after Run show that only the dialog's copy
      // was emptied.
      EXPECT_EQ(form.List->lvList->topLevelItemCount(), 0);
      if (closeBox) form.close();
      else form.btCancel->click();
    });
    // The panel keeps both items and still shows the second. Its up-down keeps value and maximum
    // 1, which is indexes 0 to 1 for two items.
    EXPECT_EQ(Contents(Panel().ListComments), (QStringList{"first", "second"}));
    EXPECT_EQ(Panel().edComment->toPlainText(), "second");
    EXPECT_EQ(Panel().udComments->value(), 1);
    EXPECT_EQ(Panel().udComments->maximum(), 1);
    // Modified stays false: leaving the dialog without OK counts as no edit.
    EXPECT_FALSE(Panel().Modified());
  }
  // The file's bytes are compared whole, so any write at all would fail this check.
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), file);
}

TEST_F(EditTextListForms, OKAfterDeletingEverythingEmptiesThePanelAndWritesNoFile) {
  const Bytes file = mp3::Cat({Tag("COMM", {{"eng", "one", "first"}, {"deu", "two", "second"}}), kAudio});
  // A second file with two lyrics frames serves the lyrics half of the test after the comment
  // half.
  const Bytes lyricsFile = mp3::Cat({Tag("USLT", {{"eng", "verse", "la la"}, {"eng", "chorus", "na na"}}), kAudio});
  Put("a.mp3", file);
  Put("b.mp3", lyricsFile);
  Open();
  Select({0});
  Panel().udComments->setValue(1);
  Run<TEditCommentForm>("aEditComment", [](TEditCommentForm& form) {
    form.show();
    form.List->lvList->selectAll();
    form.List->btDelete->click();
    // OK hands the dialog's empty copy back to the panel.
    form.btOK->click();
  });
  EXPECT_TRUE(Panel().ListComments.empty());
  EXPECT_EQ(Panel().edComment->toPlainText(), "");
  // With no items, the up-down's range collapses to 0..0 and its hint becomes empty.
  EXPECT_EQ(Panel().udComments->maximum(), 0);
  EXPECT_EQ(Panel().udComments->value(), 0);
  EXPECT_EQ(Panel().udComments->toolTip(), "");
  // An edit of the user's: the field's box is ticked and leaving the file would ask.
  EXPECT_TRUE(Panel().EditorBoxes[app::efComment]->isChecked());
  EXPECT_TRUE(Panel().Modified());
  // The edit lives only in the panel. The file on disk is still byte for byte what Put wrote.
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), file);

  // Clears the flag so that Select can move to b.mp3 without the question the comment edit would
  // raise.
  Panel().SetModified(false);
  Select({1});
  Run<TEditLyricsForm>("aEditLyrics", [](TEditLyricsForm& form) {
    form.show();
    form.List->lvList->selectAll();
    form.List->btDelete->click();
    form.btOK->click();
  });
  EXPECT_TRUE(Panel().ListLyrics.empty());
  EXPECT_EQ(Panel().edLyrics->toPlainText(), "");
  EXPECT_EQ(Panel().udLyrics->maximum(), 0);
  EXPECT_EQ(Panel().udLyrics->toolTip(), "");
  EXPECT_EQ(testutil::ReadFile(MusicFile("b.mp3")), lyricsFile);
  // Saved, the panel's empty list empties the file's.
  Form->ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
  // With confirmation off, triggering aSaveTag writes b.mp3 at once.
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  const Bytes saved = testutil::ReadFile(MusicFile("b.mp3"));
  // std::begin("USLT") + 4 leaves out the literal's terminating NUL, so only the four id bytes are
  // searched for. Reaching end means no lyrics frame id remains anywhere in the saved file.
  EXPECT_EQ(std::search(saved.begin(), saved.end(), std::begin("USLT"), std::begin("USLT") + 4), saved.end());
  // The file must also differ from before, which proves the save wrote it.
  EXPECT_NE(saved, lyricsFile);
}

TEST_F(EditTextListForms, OKWithThreeLyricsWhileTheUpDownStoodAtFourBringsItToTwo) {
  Put("a.mp3", mp3::Cat({Tag("USLT", {{"eng", "1", "one"},
                                      {"eng", "2", "two"},
                                      {"eng", "3", "three"},
                                      {"eng", "4", "four"},
                                      {"eng", "5", "five"}}),
                         kAudio}));
  Open();
  Select({0});
  // Index 4 is the fifth item, "five", as the next check confirms.
  Panel().udLyrics->setValue(4);
  EXPECT_EQ(Panel().edLyrics->toPlainText(), "five");
  Run<TEditLyricsForm>("aEditLyrics", [](TEditLyricsForm& form) {
    form.show();
    QTreeWidget* list = form.List->lvList;
    list->clearSelection();
    // Rows 0 and 3 ("one" and "four") are selected together, which leaves "two", "three" and
    // "five".
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(3)->setSelected(true);
    form.List->btDelete->click();
    form.btOK->click();
  });
  EXPECT_EQ(Contents(Panel().ListLyrics), (QStringList{"two", "three", "five"}));
  // Three items give indexes 0 to 2. The old value 4 no longer fits and ends at 2, which is now
  // "five".
  EXPECT_EQ(Panel().udLyrics->maximum(), 2);
  EXPECT_EQ(Panel().udLyrics->value(), 2);
  // The memo shows the item the up-down names, and its hint says which.
  EXPECT_EQ(Panel().edLyrics->toPlainText(), "five");
  // The hint counts from 1, so index 2 of three items reads "Frame 3 of 3".
  EXPECT_EQ(Panel().udLyrics->toolTip(), "Frame 3 of 3");
  EXPECT_TRUE(Panel().EditorBoxes[app::efLyrics]->isChecked());
}

TEST_F(EditTextListForms, AddingWithoutALanguageGivesEngAndDeletingChoosesTheDefaultFrameLanguage) {
  Put("a.mp3", mp3::Cat({Tag("COMM", {{"eng", "one", "first"}}), kAudio}));
  app::TMainForm& main = Open();
  // The ISO 639-2 table maps language codes to the indexes that the settings and the language box
  // use.
  const tags::TISO_639_2 languages;
  main.ChangeSettings([&](app::TMainSettings& s) { s.DefaultFrameLanguage = languages.CodeToIndex("fra"); });
  main.Work().ApplySettings(main.Settings());
  Select({0});
  Run<TEditCommentForm>("aEditComment", [&](TEditCommentForm& form) {
    form.show();
    app::TTextListEditor* list = form.List;
    // No row is selected and no language is chosen (index -1), so Add appends the typed item, and
    // its language comes out as eng.
    list->lvList->clearSelection();
    list->edLanguage->setCurrentIndex(-1);
    list->edDescription->setText(QStringLiteral("new"));
    list->edText->setPlainText(QStringLiteral("added"));
    list->btAdd->click();
    ASSERT_EQ(list->Items().size(), 2u);
    EXPECT_EQ(list->Items()[1].Language, "eng");
    // Delete without a selection changes nothing, not even the language.
    list->edLanguage->setCurrentIndex(languages.CodeToIndex("deu"));
    list->btDelete->click();
    EXPECT_EQ(list->edLanguage->currentIndex(), languages.CodeToIndex("deu"));
    // Row 0 is the file's own comment "first". Deleting it leaves only "added" and sets the
    // language box to the default, fra.
    list->lvList->topLevelItem(0)->setSelected(true);
    list->btDelete->click();
    EXPECT_EQ(list->edLanguage->currentIndex(), languages.CodeToIndex("fra"));
    // Edit with an empty comment warns.
    list->lvList->topLevelItem(0)->setSelected(true);
    list->edText->clear();
    list->btEdit->click();
    form.btOK->click();
  });
  // Dialogs records every message box. Exactly one was raised: the empty-comment warning.
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "You have not entered a value for the comment field.");
  ASSERT_EQ(Panel().ListComments.size(), 1u);
  EXPECT_EQ(Panel().ListComments[0].Content, "added");
  EXPECT_EQ(Panel().edComment->toPlainText(), "added");
}

TEST_F(EditTextListForms, OKWithoutAChangeLeavesThePanelAsItWas) {
  // The memo holds the ID3v1 comment of a file without comment frames: an OK that
  // changed nothing must not empty it.
  mp3::TV1 v1;
  v1.Title = "Song";
  v1.Comment = "old comment";
  // The file has no ID3v2 tag, only audio followed by an ID3v1 tag built from v1.
  const Bytes file = mp3::Cat({kAudio, mp3::V1Tag(v1)});
  Put("a.mp3", file);
  Open();
  Select({0});
  ASSERT_EQ(Panel().edComment->toPlainText(), "old comment");
  Run<TEditCommentForm>("aEditComment", [](TEditCommentForm& form) {
    form.show();
    // OK is pressed without any edit inside the dialog.
    form.btOK->click();
  });
  EXPECT_EQ(Panel().edComment->toPlainText(), "old comment");
  EXPECT_FALSE(Panel().Modified());
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), file);
}

TEST_F(EditTextListForms, TheDialogsSpeakGerman) {
  Put("a.mp3", mp3::Cat({Tag("COMM", {{"eng", "one", "first"}}), kAudio}));
  app::TMainForm& main = Open();
  // The language object is pointed at the translation folder before German is chosen.
  // ApplyMainLanguage then retranslates, and the dialogs opened afterwards come up in German.
  main.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  main.Language().SetLanguage(QStringLiteral("German"));
  main.ApplyMainLanguage();
  Select({0});
  Run<TEditCommentForm>("aEditComment", [](TEditCommentForm& form) {
    form.show();
    EXPECT_EQ(form.windowTitle(), "Kommentar bearbeiten");
    EXPECT_EQ(form.List->lbLanguage->text(), "Sprache des Kommentars");
    EXPECT_EQ(form.btCancel->text(), "Abbrechen");
    EXPECT_EQ(form.List->btAdd->accessibleName(), "Neuen Kommentar zur Liste der Kommentare hinzufügen");
    // Clearing the text and pressing Edit raises the empty-value warning, which must be translated
    // too.
    form.List->edText->clear();
    form.List->btEdit->click();
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Sie haben keinen Wert für das Feld Kommentar eingegeben.");
  // The lyrics dialog carries its own title and label translations.
  Run<TEditLyricsForm>("aEditLyrics", [](TEditLyricsForm& form) {
    form.show();
    EXPECT_EQ(form.windowTitle(), "Liedtext bearbeiten");
    EXPECT_EQ(form.List->lbLanguage->text(), "Sprache des Liedtexts");
  });
}

}  // namespace
