// The extended tag editor on its own, offscreen: its shape, the default ticks for one
// and several files, the page navigation, the initial key a table lacks, declining the
// save confirmation, the language and the names screen readers announce.

#include <functional>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../tools/toolsfixture.h"
#include "extendedtageditorform.h"
#include "framesextendedframe.h"
#include "framesoriginalframe.h"
#include "framesstandardframe.h"
#include "langfile.h"
#include "scripteddialogs.h"
#include "tabmenuframe.h"
#include "textlisteditor.h"

namespace {

using app::TExtendedEditorSetup;
using app::TExtendedTagEditorForm;

TExtendedEditorSetup OneFile() {
  TExtendedEditorSetup setup;
  setup.Read.ID3v2Read = true;
  setup.Read.HasID3v2 = true;
  setup.Read.ID3v2Major = 3;
  auto& t = setup.Read.Values.Texts;
  t[app::xfTitle] = QStringLiteral("Title");
  t[app::xfArtist] = QStringLiteral("Artist");
  t[app::xfTrack] = QStringLiteral("7");
  setup.Read.Values.TrackTotal = QStringLiteral("12");
  t[app::xfOriginalArtist] = QStringLiteral("Original");
  setup.Read.Values.Comments.push_back({QStringLiteral("A comment"), QStringLiteral("desc"), "eng"});
  return setup;
}

class ExtendedTagEditor : public testing::Test {
 protected:
  TExtendedTagEditorForm& Make(TExtendedEditorSetup setup) {
    Form = std::make_unique<TExtendedTagEditorForm>(nullptr, std::move(setup));
    Form->show();
    return *Form;
  }
  testutil::TDialogScript Dialogs;
  std::unique_ptr<TExtendedTagEditorForm> Form;
};

// Builds one window from the single-file setup, checks its fixed geometry, buttons and captions,
// then shows it a second time and cancels it.
TEST_F(ExtendedTagEditor, TheWindowHasItsShapeButtonsAndPages) {
  TExtendedTagEditorForm& form = Make(OneFile());
  EXPECT_EQ(form.windowTitle(), "Extended Tags Editor");
  EXPECT_EQ(form.size(), QSize(820, 503));
  // Equal minimum and maximum sizes mean the window cannot be resized, so the 820 by 503 size
  // checked above holds while the window is open.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_EQ(form.fbTabMenu->width(), 185);
  EXPECT_EQ(form.fbTabMenu->title(), "Frames");
  EXPECT_TRUE(form.btSave->isDefault());
  EXPECT_EQ(form.btSave->text(), "Save");
  EXPECT_EQ(form.btCancel->text(), "Cancel");
  EXPECT_TRUE(form.lbSection->font().bold());
  EXPECT_TRUE(form.lbSection->font().italic());
  // Every page index must already have a page before FormShow is called, since the later loops use
  // Page(page) without a null check.
  for (int page = 0; page < app::kExtendedPageCount; ++page) ASSERT_NE(form.Page(page), nullptr) << page;
  // Each page once, whatever happens to the window later.
  form.FormShow();
  // FormShow has now run on top of the show() in Make, and there must still be exactly one
  // standard frame: showing the window again must not build its pages a second time.
  EXPECT_EQ(form.findChildren<app::TFramesStandardFrame*>().size(), 1);
  // The object names and captions are listed in page-index order, so button i must belong to page
  // i.
  const QStringList buttons{"sbStandard", "sbExtended", "sbLyrics", "sbCoverArt", "sbOriginal", "sbUrlLinks",
                            "sbUserDefined"};
  const QStringList captions{"Standard", "Extended", "Lyrics", "Cover art", "Original", "URL links", "User defined"};
  for (int page = 0; page < app::kExtendedPageCount; ++page) {
    EXPECT_EQ(form.TabMenu->Button(page)->objectName(), buttons[page]);
    EXPECT_EQ(form.TabMenu->Button(page)->text(), captions[page]);
  }
  // Cancel hands nothing back.
  form.btCancel->click();
  // Result() converts to false after Cancel, so a caller reading it gets no values and no ticks
  // back.
  EXPECT_FALSE(form.Result());
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

// The fields whose boxes stay unticked when several files are selected: a value that
// belongs to one recording must not be copied from the first file into all.
const std::vector<app::TExtendedField> kPerRecording = {
    app::xfTitle,         app::xfTrack, app::xfRemixedBy,         app::xfLyricist, app::xfSubtitle,
    app::xfTrackLength,   app::xfInitialKey, app::xfLyrics,       app::xfISRC,     app::xfOriginalFileName,
    app::xfUserTexts};

// For 1 file every box starts ticked. For 2 or 5 files only the fields outside kPerRecording start
// ticked. For example, with count 2 xfTitle is expected unticked and xfArtist ticked.
TEST_F(ExtendedTagEditor, DefaultTicksForOneAndForSeveralFilesWithoutASelectionRead) {
  for (const int count : {1, 2, 5}) {
    SCOPED_TRACE(count);
    TExtendedEditorSetup setup = OneFile();
    setup.SelectedCount = count;
    TExtendedTagEditorForm& form = Make(std::move(setup));
    const app::TExtendedChecks checks = form.Checks();
    for (int field = 0; field < app::kExtendedFieldCount; ++field) {
      // A field is per recording if it appears anywhere in kPerRecording; the cast turns the loop
      // index back into the enum used in that list.
      const bool perRecording =
          std::find(kPerRecording.begin(), kPerRecording.end(), app::TExtendedField(field)) != kPerRecording.end();
      // The failure message is the field's box name from ExtendedFields(), which identifies the
      // failing field when the index alone would not.
      EXPECT_EQ(checks[size_t(field)], count == 1 || !perRecording) << app::ExtendedFields()[size_t(field)].Box;
    }
  }
}

// A single value's field stays usable with its box unticked, and typing into it, or
// choosing from its list, ticks the box, as in the main window's panel; a list's entry
// fields and buttons follow its box, as a click on it must be meant.
TEST_F(ExtendedTagEditor, TypingTicksItsBoxAndAListFollowsItsBox) {
  // With three files selected, the per-recording fields in the cases below start unticked, which
  // the ASSERT_FALSE in the loop relies on.
  TExtendedEditorSetup setup = OneFile();
  setup.SelectedCount = 3;
  TExtendedTagEditorForm& form = Make(std::move(setup));
  auto* standard = form.FramesStandard;
  auto* extended = form.FramesExtended;
  // Each case pairs a field with the control that shows it and a user action on that control. The
  // action is either typed keys or an emitted activated signal, so the form sees an edit made by
  // the user.
  const struct {
    const char* Name;
    app::TExtendedField Field;
    QWidget* Control;
    std::function<void()> Edit;
  } cases[] = {
      {"title typed", app::xfTitle, standard->edTitle, [&] { QTest::keyClicks(standard->edTitle, "x"); }},
      {"track total typed", app::xfTrack, standard->edTrackTotal,
       [&] { QTest::keyClicks(standard->edTrackTotal->lineEdit(), "9"); }},
      {"ISRC typed", app::xfISRC, extended->edISRC, [&] { QTest::keyClicks(extended->edISRC, "X"); }},
      {"initial key chosen", app::xfInitialKey, extended->edInitialKey,
       [&] { emit extended->edInitialKey->activated(3); }},
  };
  // The cases run against one form in order, so a box ticked by an earlier case must not be the
  // box of a later case. All four fields here are distinct.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(form.Checks()[size_t(c.Field)]);
    // The control stays enabled while its box is unticked, so the user can type before ticking.
    EXPECT_TRUE(c.Control->isEnabled());
    c.Edit();
    EXPECT_TRUE(form.Checks()[size_t(c.Field)]);
  }
  // A value set by the program is no edit of the user's.
  standard->cbxArtist->click();
  standard->edArtist->setText(QStringLiteral("Set"));
  EXPECT_FALSE(form.Checks()[app::xfArtist]);
  EXPECT_TRUE(standard->edArtist->isEnabled());
  // The comment list: unticked, its entry fields and Add are off; ticked, on.
  standard->cbxComment->click();
  EXPECT_FALSE(standard->Comments->edText->isEnabled());
  EXPECT_FALSE(standard->Comments->btAdd->isEnabled());
  standard->cbxComment->click();
  EXPECT_TRUE(standard->Comments->edText->isEnabled());
}

// Without the ID3v2 tag read (ReadTag ID3v1 only) the pages hold only ID3v1's values:
// no box starts ticked, so an unchanged save leaves the ID3v2 tag as it is.
TEST_F(ExtendedTagEditor, NothingStartsTickedWhenTheID3v2TagWasNotRead) {
  // The values stay filled in and the ID3v2 tag is still marked as present. Only the flag saying
  // it was read changes, and that flag alone must keep every box unticked.
  TExtendedEditorSetup setup = OneFile();
  setup.Read.ID3v2Read = false;
  TExtendedTagEditorForm& form = Make(std::move(setup));
  const app::TExtendedChecks checks = form.Checks();
  for (int field = 0; field < app::kExtendedFieldCount; ++field)
    EXPECT_FALSE(checks[size_t(field)]) << app::ExtendedFields()[size_t(field)].Box;
  // Because the comment box is unticked, the comment list's text field is disabled, as it was
  // after the click in the previous test.
  EXPECT_FALSE(form.FramesStandard->Comments->edText->isEnabled());
}

// A screen reader switches pages through the buttons' accessible actions, as it offers
// them (AT-SPI DoAction): each button is a page tab whose every action shows its page,
// never a check box whose Toggle only ticks it. The pages are visited from the last to
// the first, so each action shows a page that was hidden.
TEST_F(ExtendedTagEditor, AScreenReaderShowsEachPageThroughItsButtonsActions) {
  // The walk goes from the last page down to 0, so when a page's action runs, the page shown
  // before it is always a different one.
  TExtendedTagEditorForm& form = Make(OneFile());
  for (int page = app::kExtendedPageCount - 1; page >= 0; --page) {
    QToolButton* button = form.TabMenu->Button(page);
    SCOPED_TRACE(button->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::PageTab);
    // The spoken name is the button caption with its mnemonic ampersand removed. For example, a
    // caption of "&Standard" would be spoken as "Standard".
    EXPECT_EQ(accessible->text(QAccessible::Name), button->text().remove(u'&'));
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QStringList names = actions->actionNames();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::pressAction())) << names.join(u',').toStdString();
    // The first action (what a screen reader does by default), and then press and
    // toggle by name, each from another page.
    const QStringList tried{names.first(), QAccessibleActionInterface::pressAction(),
                            QAccessibleActionInterface::toggleAction()};
    for (const QString& action : tried) {
      SCOPED_TRACE(action.toStdString());
      // Page 0 uses page 1 as the other page, and every other page uses page 0. This guarantees
      // that the target page is hidden before the action runs.
      const int other = page == 0 ? 1 : 0;
      form.TabMenu->Button(other)->click();
      ASSERT_EQ(form.CurrentPage(), form.Page(other));
      // The action is sent through the accessibility interface, not through click(), so the
      // button's accessible actions themselves must switch the page.
      actions->doAction(action);
      EXPECT_EQ(form.CurrentPage(), form.Page(page));
      EXPECT_TRUE(form.Page(page)->isVisible());
      EXPECT_FALSE(form.Page(other)->isVisible());
      // After the action the button is checked and reported as selected, while the other button is
      // no longer selected. This keeps the one-button-down rule seen by a screen reader.
      EXPECT_TRUE(button->isChecked());
      EXPECT_TRUE(accessible->state().selected);
      EXPECT_FALSE(QAccessible::queryAccessibleInterface(form.TabMenu->Button(other))->state().selected);
      EXPECT_EQ(form.lbSection->text(), button->text().remove(u'&'));
    }
  }
}

TEST_F(ExtendedTagEditor, OneButtonIsDownTheCaptionFollowsAndPagesKeepTheirContent) {
  TExtendedTagEditorForm& form = Make(OneFile());
  // The lambda collects the object names of the checked tab buttons. One name in the result means
  // exactly one button is down.
  const auto down = [&form] {
    QStringList names;
    for (int page = 0; page < app::kExtendedPageCount; ++page)
      if (form.TabMenu->Button(page)->isChecked()) names << form.TabMenu->Button(page)->objectName();
    return names;
  };
  EXPECT_EQ(down(), QStringList{"sbStandard"});
  EXPECT_EQ(form.lbSection->text(), "Standard");
  EXPECT_EQ(form.CurrentPage(), form.FramesStandard);
  EXPECT_TRUE(form.FramesStandard->isVisible());
  // Text typed on one page must survive switching to other pages and back. The check comes at the
  // end of the test.
  form.FramesStandard->edTitle->setText(QStringLiteral("Typed"));
  form.TabMenu->sbOriginal->click();
  EXPECT_EQ(down(), QStringList{"sbOriginal"});
  EXPECT_EQ(form.lbSection->text(), "Original");
  // SButtonIndex follows the button that was clicked, here the index of the Original page.
  EXPECT_EQ(form.SButtonIndex, app::epOriginal);
  EXPECT_TRUE(form.FramesOriginal->isVisible());
  EXPECT_FALSE(form.FramesStandard->isVisible());
  form.FramesOriginal->edOriginalAlbum->setText(QStringLiteral("Typed too"));
  // Clicking each button in turn must leave exactly one button checked and exactly one page
  // visible, namely the clicked one.
  for (int page = 0; page < app::kExtendedPageCount; ++page) {
    form.TabMenu->Button(page)->click();
    EXPECT_EQ(down().size(), 1);
    int visible = 0;
    for (int other = 0; other < app::kExtendedPageCount; ++other) visible += form.Page(other)->isVisible();
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(form.Page(page)->isVisible());
  }
  form.TabMenu->sbStandard->click();
  EXPECT_EQ(form.FramesStandard->edTitle->text(), "Typed");
  EXPECT_EQ(form.FramesOriginal->edOriginalAlbum->text(), "Typed too");
  EXPECT_EQ(form.FramesStandard->Comments->edText->toPlainText(), "A comment");
  // The group folds away and back.
  form.fbTabMenu->setChecked(false);
  EXPECT_FALSE(form.TabMenu->isVisible());
  form.fbTabMenu->setChecked(true);
  EXPECT_TRUE(form.TabMenu->isVisible());
}

TEST_F(ExtendedTagEditor, TheInitialKeyListKeepsAKeyItLacks) {
  struct TCase {
    const char* Stored;
    const char* Shown;
    int Index;  // -1: the extra entry after the table's 44
  };
  // A key found in the 44-entry table selects its entry and shows the long name, for example "Am"
  // at index 2 shown as "A minor". An empty key selects index 0 with empty text. A key the table
  // lacks, such as "8A", is appended at index 44 as shown, which makes 45 entries.
  for (const TCase& c : {TCase{"Am", "A minor", 2}, TCase{"o", "Off key", 43}, TCase{"", "", 0},
                         TCase{"G#m", "G sharp minor", 42}, TCase{"8A", "8A", 44}, TCase{"Cmaj", "Cmaj", 44}}) {
    SCOPED_TRACE(c.Stored);
    TExtendedEditorSetup setup = OneFile();
    setup.Read.Values.Texts[app::xfInitialKey] = QString::fromLatin1(c.Stored);
    TExtendedTagEditorForm& form = Make(std::move(setup));
    QComboBox* keys = form.FramesExtended->edInitialKey;
    EXPECT_EQ(keys->currentIndex(), c.Index);
    EXPECT_EQ(keys->currentText(), c.Shown);
    EXPECT_EQ(keys->count(), c.Index == 44 ? 45 : 44);
    // Unchanged, the key goes back as it was read.
    EXPECT_EQ(form.Values().Texts[app::xfInitialKey], c.Stored);
  }
}

TEST_F(ExtendedTagEditor, DecliningTheConfirmationKeepsTheWindowAndTheEdits) {
  TExtendedEditorSetup setup = OneFile();
  setup.SelectedCount = 3;
  setup.ConfirmSavingTags = true;
  TExtendedTagEditorForm& form = Make(std::move(setup));
  // With three files, Title starts unticked, so this click ticks it before the edit.
  form.FramesStandard->cbxTitle->click();
  form.FramesStandard->edTitle->setText(QStringLiteral("Edited"));
  form.FramesOriginal->edOriginalAlbum->setText(QStringLiteral("Also edited"));
  // This queued false becomes the answer to the first dialog box the form raises, which here is
  // the save confirmation.
  Dialogs->BoxAnswers.push_back(false);
  form.btSave->click();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Confirm");
  // The confirmation text carries the selected count, here 3, taken from setup.SelectedCount.
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Do you really want to save the tags in the 3 selected file(s)?");
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.Result());
  EXPECT_EQ(form.FramesStandard->edTitle->text(), "Edited");
  EXPECT_TRUE(form.FramesStandard->cbxTitle->isChecked());
  EXPECT_EQ(form.FramesOriginal->edOriginalAlbum->text(), "Also edited");
  // Yes the second time: the edits go back with the ticks.
  form.btSave->click();
  ASSERT_TRUE(form.Result());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Result()->Values.Texts[app::xfTitle], "Edited");
  EXPECT_EQ(form.Result()->Values.Texts[app::xfOriginalAlbum], "Also edited");
  EXPECT_TRUE(form.Result()->Checks[app::xfTitle]);
}

TEST_F(ExtendedTagEditor, ValuesAsReadGoBackUnchangedFromEveryPage) {
  TExtendedEditorSetup setup = OneFile();
  app::TExtendedValues& v = setup.Read.Values;
  v.Texts[app::xfDisk] = QStringLiteral("1");
  v.DiskTotal = QStringLiteral("2");
  v.Texts[app::xfAudioFileURL] = QStringLiteral("http://example.com/a");
  v.Lyrics.push_back({QStringLiteral("la la"), QStringLiteral("d"), "eng"});
  v.UserTexts.push_back({QStringLiteral("KEY"), QStringLiteral("value")});
  v.OfficialArtists.push_back({"http://example.com/artist"});
  v.LyricsMemo = QStringLiteral("memo");
  // The read values are copied before setup is moved into the form, so the comparison below uses
  // what was read and not the form's copy.
  const app::TExtendedValues read = v;
  TExtendedTagEditorForm& form = Make(std::move(setup));
  const app::TExtendedValues shown = form.Values();
  // Every text field is compared, including the empty ones, so a page that fills in an unset field
  // would fail here too.
  for (int field = 0; field < app::kExtendedFieldCount; ++field)
    EXPECT_EQ(shown.Texts[size_t(field)], read.Texts[size_t(field)]) << field;
  EXPECT_EQ(shown.TrackTotal, "12");
  EXPECT_EQ(shown.DiskTotal, "2");
  EXPECT_EQ(shown.Lyrics.size(), 1u);
  EXPECT_EQ(shown.LyricsMemo, "memo");
  ASSERT_EQ(shown.UserTexts.size(), 1u);
  EXPECT_EQ(shown.UserTexts[0].Text, "value");
  EXPECT_EQ(shown.OfficialArtists.size(), 1u);
  ASSERT_EQ(shown.Comments.size(), 1u);
  EXPECT_EQ(shown.Comments[0].Content, "A comment");
  // With comment frames present, CommentMemo equals the first comment's content, "A comment".
  EXPECT_EQ(shown.CommentMemo, "A comment");
}

TEST_F(ExtendedTagEditor, DigitsOnlyFieldsRefuseLetters) {
  TExtendedTagEditorForm& form = Make(OneFile());
  for (QLineEdit* edit : {form.FramesStandard->edDisk, form.FramesStandard->edDiskTotal, form.FramesStandard->edBPM,
                          form.FramesExtended->edTrackLength}) {
    SCOPED_TRACE(edit->objectName().toStdString());
    // The field is cleared and focused first, so the existing text does not mix with the typed
    // keys. Of "1a2" only the digits are kept, giving "12".
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("1a2"));
    EXPECT_EQ(edit->text(), "12");
  }
}

// The walk of the tool dialogs, and the text boxes too.
QStringList Unnamed(QWidget& form) {
  // This adds plain-text boxes to the walk. A box counts as unnamed if it has no object name, no
  // accessible interface, or a blank accessible name. It is reported by its object name, or by its
  // class name when it has none.
  QStringList unnamed = toolstest::Unnamed(form);
  for (QPlainTextEdit* text : form.findChildren<QPlainTextEdit*>()) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text);
    if (text->objectName().isEmpty() || !accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (text->objectName().isEmpty() ? QStringLiteral("QPlainTextEdit") : text->objectName());
  }
  return unnamed;
}

TEST_F(ExtendedTagEditor, TheCommentLanguageStartsAtTheDefaultFrameLanguage) {
  TExtendedEditorSetup setup = OneFile();
  // Clearing the comments leaves the language combo at its starting choice instead of the language
  // of a comment that was read.
  setup.Read.Values.Comments.clear();
  const tags::TISO_639_2 languages;
  setup.DefaultLanguageIndex = languages.CodeToIndex("fra");
  TExtendedTagEditorForm& form = Make(std::move(setup));
  EXPECT_EQ(form.FramesStandard->Comments->edLanguage->currentIndex(), languages.CodeToIndex("fra"));
  // Without one, English.
  TExtendedEditorSetup plain = OneFile();
  plain.Read.Values.Comments.clear();
  // This second Make destroys the first form, so `form` must not be used after this line.
  TExtendedTagEditorForm& english = Make(std::move(plain));
  EXPECT_EQ(english.FramesStandard->Comments->edLanguage->currentIndex(), languages.CodeToIndex("eng"));
}

TEST_F(ExtendedTagEditor, EveryControlOfEveryPageHasANameAndTheWindowSpeaksGerman) {
  TExtendedTagEditorForm& form = Make(OneFile());
  for (int page = 0; page < app::kExtendedPageCount; ++page) {
    // Each page is shown before the walk, so every page's controls are checked in turn.
    form.TabMenu->Button(page)->click();
    EXPECT_EQ(Unnamed(form).join(u' ').toStdString(), "") << page;
  }
  // The title label's buddy is the title field, so the label's mnemonic moves focus to that field.
  EXPECT_EQ(form.FramesStandard->lbTitle->buddy(), form.FramesStandard->edTitle);
  EXPECT_EQ(form.FramesStandard->cbxTitle->accessibleName(), "Title");
  EXPECT_EQ(form.FramesExtended->cbxInitialKey->accessibleName(), "Initial Key");

  TExtendedEditorSetup setup = OneFile();
  // The German file is loaded from the languages directory given at build time. The assertion that
  // follows stops the test on a missing file, before every German text check fails separately.
  setup.Language = app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR) + QStringLiteral("/German.lng"));
  ASSERT_FALSE(setup.Language.IsEmpty());
  // This replaces the English form, so `form` is dead from here on and only `german` is used.
  TExtendedTagEditorForm& german = Make(std::move(setup));
  EXPECT_EQ(german.windowTitle(), "Erweiterter Tag-Editor");
  EXPECT_EQ(german.TabMenu->sbExtended->text(), "Erweitert");
  // "Standard" is expected here because the German caption of the Standard page is the same word
  // as in English.
  EXPECT_EQ(german.lbSection->text(), "Standard");
  EXPECT_EQ(german.btSave->text(), "Speichern");
  EXPECT_EQ(german.btCancel->text(), "Abbrechen");
  EXPECT_EQ(german.FramesStandard->lbTitle->text(), "Titel");
  EXPECT_EQ(german.FramesStandard->cbxArtist->accessibleName(), "Interpret");
  EXPECT_EQ(german.FramesStandard->Comments->lbText->text(), "Kommentar");
  // The icon buttons are spoken by their hints, in the window's language.
  EXPECT_EQ(german.FramesStandard->Comments->btAdd->accessibleName(), german.FramesStandard->Comments->btAdd->toolTip());
  // Comparing with the English hint shows that the tooltip, and so the accessible name equal to
  // it, was translated.
  EXPECT_NE(german.FramesStandard->Comments->btAdd->toolTip(), "Add a new comment to the list of the comments");
  EXPECT_EQ(german.FramesOriginal->lbOriginalArtist->text(), "Originalinterpret");
  german.TabMenu->sbExtended->click();
  EXPECT_EQ(german.lbSection->text(), "Erweitert");
  // The naming walk is repeated in German, so translated texts must not leave any control with an
  // empty name.
  for (int page = 0; page < app::kExtendedPageCount; ++page) {
    german.TabMenu->Button(page)->click();
    EXPECT_EQ(Unnamed(german).join(u' ').toStdString(), "") << page;
  }
}

}  // namespace
