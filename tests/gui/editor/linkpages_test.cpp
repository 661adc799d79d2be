// The URL links, User defined and Lyrics pages of the extended tag editor, offscreen:
// what they show of the values read, the four URL and text lists (selection, Add, Edit
// with its warning, Delete), the boxes, the percent-encoding of a typed URL, the lyrics
// list, and their texts in German.

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "extendedtageditorform.h"
#include "frameslyricsframe.h"
#include "framesurllinkframe.h"
#include "framesuserdefinedframe.h"
#include "langfile.h"
#include "scripteddialogs.h"
#include "tabmenuframe.h"
#include "textlisteditor.h"

namespace {

using app::TExtendedEditorSetup;
using app::TExtendedTagEditorForm;
using app::TExtendedValues;

TExtendedEditorSetup WithLinks() {
  TExtendedEditorSetup setup;
  setup.Read.ID3v2Read = true;
  setup.Read.HasID3v2 = true;
  setup.Read.ID3v2Major = 3;
  TExtendedValues& v = setup.Read.Values;
  v.Texts[app::xfAudioFileURL] = QStringLiteral("http://example.com/file");
  v.Texts[app::xfPaymentURL] = QStringLiteral("http://example.com/pay");
  v.OfficialArtists = {{"http://example.com/a1"}, {"http://example.com/a2"}, {"http://example.com/a3"}};
  v.CommercialInfos = {{"http://shop.example.com/1"}, {"http://shop.example.com/2"}, {"http://shop.example.com/3"}};
  v.UserURLs = {{QStringLiteral("home"), "http://home.example.com"},
                {QString(), "http://nodescription.example.com"},
                {QStringLiteral("blog"), "http://blog.example.com"}};
  v.UserTexts = {{QStringLiteral("KEY"), QStringLiteral("value")},
                 {QStringLiteral("Ключ"), QStringLiteral("Значение 值")},
                 {QStringLiteral("third"), QStringLiteral("3")}};
  v.Lyrics = {{QStringLiteral("la la"), QStringLiteral("verse"), "eng"},
              {QStringLiteral("na na"), QStringLiteral("chorus"), "deu"}};
  v.LyricsMemo = QStringLiteral("la la");
  return setup;
}

// One of the four lists, as the tests drive it.
struct TListCase {
  const char* Name;
  QTreeWidget* List;
  QLineEdit* Description;  // null for the URL links page's lists
  QLineEdit* Value;
  QToolButton *Add, *Edit, *Delete;
  QCheckBox* Box;
  QString Warning;
  // The entries as the page hands them back: "description|value" or "value".
  std::function<QStringList(const TExtendedValues&)> Entries;
};

class LinkPages : public testing::Test {
 protected:
  TExtendedTagEditorForm& Make(TExtendedEditorSetup setup) {
    Form = std::make_unique<TExtendedTagEditorForm>(nullptr, std::move(setup));
    Form->show();
    return *Form;
  }
  std::vector<TListCase> Lists() {
    app::TFramesUrlLinkFrame* u = Form->FramesUrlLink;
    app::TFramesUserDefinedFrame* d = Form->FramesUserDefined;
    const auto urls = [](const auto& list) {
      QStringList out;
      for (const auto& item : list) out << QString::fromLatin1(item.Url);
      return out;
    };
    return {
        {"artist", u->lvOfficialArtist, nullptr, u->edOfficialArtist, u->btAddOfficialArtist, u->btEditOfficialArtist,
         u->btDeleteOfficialArtist, u->cbxOfficialArtist,
         QStringLiteral("You have not entered a value for the official artist webpage field."),
         [urls](const TExtendedValues& v) { return urls(v.OfficialArtists); }},
        {"commercial", u->lvCommercialInformation, nullptr, u->edCommercialInformation,
         u->btAddCommercialInformation, u->btEditCommercialInformation, u->btDeleteCommercialInformation,
         u->cbxCommercialInformation,
         QStringLiteral("You have not entered a value for the commercial information webpage field."),
         [urls](const TExtendedValues& v) { return urls(v.CommercialInfos); }},
        {"user URL", d->lvUserUrlList, d->edUserUrlDescription, d->edUserUrl, d->btAddUrl, d->btEditUrl,
         d->btDeleteUrl, d->cbxUserUrl, QStringLiteral("You have not entered a value for the URL field."),
         [](const TExtendedValues& v) {
           QStringList out;
           for (const auto& item : v.UserURLs) out << item.Description + u'|' + QString::fromLatin1(item.Url);
           return out;
         }},
        {"user text", d->lvUserTextList, d->edUserTextDescription, d->edUserText, d->btAddText, d->btEditText,
         d->btDeleteText, d->cbxUserText, QStringLiteral("You have not entered a value for the text field."),
         [](const TExtendedValues& v) {
           QStringList out;
           for (const auto& item : v.UserTexts) out << item.Description + u'|' + item.Text;
           return out;
         }},
    };
  }
  static void SelectOnly(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
  }
  static QString Shown(const TListCase& c) {
    return c.Description ? c.Description->text() + u'|' + c.Value->text() : c.Value->text();
  }
  static QStringList Rows(const TListCase& c) {
    QStringList rows;
    for (int row = 0; row < c.List->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = c.List->topLevelItem(row);
      rows << (c.Description ? item->text(0) + u'|' + item->text(1) : item->text(0));
    }
    return rows;
  }

  testutil::TDialogScript Dialogs;
  std::unique_ptr<TExtendedTagEditorForm> Form;
};

TEST_F(LinkPages, TheFieldsAndListsShowWhatWasReadInTagOrderAndGoBackUnchanged) {
  const TExtendedEditorSetup setup = WithLinks();
  Make(setup);
  EXPECT_EQ(Form->FramesUrlLink->edOfficialAudioFile->text(), "http://example.com/file");
  EXPECT_EQ(Form->FramesUrlLink->edPayment->text(), "http://example.com/pay");
  EXPECT_EQ(Form->FramesUrlLink->edOfficialRadioStation->text(), "");
  for (const TListCase& c : Lists()) {
    SCOPED_TRACE(c.Name);
    const QStringList read = c.Entries(setup.Read.Values);
    EXPECT_EQ(Rows(c), read);
    // Row 0 is selected and shown.
    ASSERT_EQ(c.List->selectedItems().size(), 1);
    EXPECT_EQ(c.List->indexOfTopLevelItem(c.List->selectedItems()[0]), 0);
    EXPECT_EQ(Shown(c), read[0]);
    EXPECT_EQ(c.Entries(Form->Values()), read);
    EXPECT_EQ(c.List->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(c.List->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(c.List->editTriggers(), QAbstractItemView::NoEditTriggers);
  }
  const TExtendedValues back = Form->Values();
  for (int field = app::xfAudioFileURL; field <= app::xfCopyrightURL; ++field)
    EXPECT_EQ(back.Texts[size_t(field)], setup.Read.Values.Texts[size_t(field)]) << field;
  EXPECT_EQ(Form->FramesUserDefined->lvUserUrlList->headerItem()->text(0), "Description");
  EXPECT_EQ(Form->FramesUserDefined->lvUserUrlList->headerItem()->text(1), "User URL");
  EXPECT_EQ(Form->FramesUrlLink->lvOfficialArtist->headerItem()->text(0), "Artist URL");
}

TEST_F(LinkPages, EachListSelectsAddsEditsAndDeletesAsTheOthers) {
  Make(WithLinks());
  for (const TListCase& c : Lists()) {
    SCOPED_TRACE(c.Name);
    const QStringList read = c.Entries(Form->Values());
    Dialogs->Boxes.clear();

    // Two rows selected: the entry fields are emptied, and Edit does nothing.
    SelectOnly(c.List, {0, 1});
    EXPECT_EQ(Shown(c), c.Description ? "|" : "");
    c.Value->setText(QStringLiteral("http://ignored"));
    c.Edit->click();
    EXPECT_EQ(c.Entries(Form->Values()), read);
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // One row: it is shown; Edit with an empty value warns and changes nothing.
    SelectOnly(c.List, {1});
    EXPECT_EQ(Shown(c), read[1]);
    c.Value->clear();
    c.Edit->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
    EXPECT_EQ(Dialogs->Boxes[0].Text, c.Warning);
    EXPECT_EQ(c.Entries(Form->Values()), read);
    // Edit with a value: the row and its entry take the fields.
    if (c.Description) c.Description->setText(QStringLiteral("changed"));
    c.Value->setText(QStringLiteral("http://edited"));
    c.Edit->click();
    QStringList expected = read;
    expected[1] = c.Description ? QStringLiteral("changed|http://edited") : QStringLiteral("http://edited");
    EXPECT_EQ(c.Entries(Form->Values()), expected);
    EXPECT_EQ(Rows(c), expected);

    // Add with an empty value is ignored without a word; with an empty description it
    // is accepted, the fields are emptied and the selected row let go.
    if (c.Description) c.Description->setText(QStringLiteral("no value"));
    c.Value->clear();
    c.Add->click();
    EXPECT_EQ(c.Entries(Form->Values()), expected);
    EXPECT_EQ(Dialogs->Boxes.size(), 1u);
    if (c.Description) c.Description->clear();
    c.Value->setText(QStringLiteral("http://added"));
    c.Add->click();
    expected << (c.Description ? QStringLiteral("|http://added") : QStringLiteral("http://added"));
    EXPECT_EQ(c.Entries(Form->Values()), expected);
    EXPECT_EQ(Rows(c), expected);
    EXPECT_EQ(Shown(c), c.Description ? "|" : "");
    EXPECT_TRUE(c.List->selectedItems().isEmpty());

    // Delete: nothing without a selection; else every selected row with its entry.
    c.Delete->click();
    EXPECT_EQ(c.Entries(Form->Values()).size(), 4);
    SelectOnly(c.List, {0, 2});
    c.Delete->click();
    EXPECT_EQ(c.Entries(Form->Values()), (QStringList{expected[1], expected[3]}));
    EXPECT_EQ(Rows(c), (QStringList{expected[1], expected[3]}));
    EXPECT_EQ(Shown(c), c.Description ? "|" : "");
  }
}

TEST_F(LinkPages, ABoxEnablesItsEntryFieldsAndButtonsWhileTheListStaysReadable) {
  Make(WithLinks());
  for (const TListCase& c : Lists()) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.Box->isChecked());
    c.Box->click();
    for (QWidget* w : std::initializer_list<QWidget*>{c.Value, c.Add, c.Edit, c.Delete})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    if (c.Description) {
      EXPECT_FALSE(c.Description->isEnabled());
    }
    EXPECT_TRUE(c.List->isEnabled());
    c.Box->click();
    EXPECT_TRUE(c.Value->isEnabled());
    EXPECT_TRUE(c.Add->isEnabled());
  }
  // A single link stays usable unticked; typing into it ticks it again.
  app::TFramesUrlLinkFrame* u = Form->FramesUrlLink;
  u->cbxPayment->click();
  EXPECT_TRUE(u->edPayment->isEnabled());
  EXPECT_FALSE(Form->Checks()[app::xfPaymentURL]);
  QTest::keyClicks(u->edPayment, "x");
  EXPECT_TRUE(Form->Checks()[app::xfPaymentURL]);
}

// A character a web frame (ISO-8859-1 bytes) cannot hold used to be dropped when the
// URL was stored: it is percent-encoded instead, as URLs write it, and what was read and
// left alone goes back byte for byte.
TEST_F(LinkPages, ATypedURLWithACharacterTheFrameCannotHoldIsPercentEncoded) {
  TExtendedEditorSetup setup = WithLinks();
  // As read: a byte the code page shows as the euro sign, and a list entry's byte 0x80.
  setup.Read.Values.Texts[app::xfCopyrightURL] = QStringLiteral("http://example.com/\u20ac");
  setup.Read.Values.OfficialArtists.push_back({QByteArray("http://example.com/\x80x")});
  Make(std::move(setup));
  app::TFramesUrlLinkFrame* u = Form->FramesUrlLink;
  u->edOfficialAudioSource->setText(QStringLiteral("http://пример.рф/ä b"));
  u->edOfficialAudioSource->setFocus();
  EXPECT_EQ(Form->Values().Texts[app::xfAudioSourceURL], "http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/ä b");
  // Left, the field shows what its frame will store.
  emit u->edOfficialAudioSource->editingFinished();
  EXPECT_EQ(u->edOfficialAudioSource->text(), "http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/ä b");
  EXPECT_EQ(Form->Values().Texts[app::xfCopyrightURL], QStringLiteral("http://example.com/\u20ac"));
  emit u->edCopyrightInformation->editingFinished();
  EXPECT_EQ(u->edCopyrightInformation->text(), QStringLiteral("http://example.com/\u20ac"));

  for (const TListCase& c : Lists()) {
    if (std::string_view(c.Name) == "user text") continue;
    SCOPED_TRACE(c.Name);
    c.List->clearSelection();
    c.Value->setText(QStringLiteral("http://example.com/Жx"));
    c.Add->click();
    EXPECT_TRUE(c.Entries(Form->Values()).last().endsWith(QStringLiteral("http://example.com/%D0%96x")));
    EXPECT_TRUE(Rows(c).last().endsWith(QStringLiteral("http://example.com/%D0%96x")));
    // Edit turns the selected row's new URL the same way, and the field shows it.
    SelectOnly(c.List, {0});
    c.Value->setText(QStringLiteral("http://例え.jp"));
    c.Edit->click();
    EXPECT_TRUE(c.Entries(Form->Values())[0].endsWith(QStringLiteral("http://%E4%BE%8B%E3%81%88.jp")));
    EXPECT_EQ(c.Value->text(), "http://%E4%BE%8B%E3%81%88.jp");
  }
  // A row edited without touching its URL keeps its bytes.
  SelectOnly(u->lvOfficialArtist, {3});
  u->btEditOfficialArtist->click();
  const TExtendedValues values = Form->Values();
  ASSERT_GE(values.OfficialArtists.size(), 4u);
  EXPECT_EQ(values.OfficialArtists[3].Url, QByteArray("http://example.com/\x80x"));
  // Text entries are Unicode: kept as typed.
  app::TFramesUserDefinedFrame* d = Form->FramesUserDefined;
  d->lvUserTextList->clearSelection();
  d->edUserTextDescription->setText(QStringLiteral("Описание"));
  d->edUserText->setText(QStringLiteral("Текст 文字"));
  d->btAddText->click();
  EXPECT_EQ(Form->Values().UserTexts.back().Text, "Текст 文字");
  EXPECT_EQ(Form->Values().UserTexts.back().Description, "Описание");
}

TEST_F(LinkPages, TheLyricsListAddsEditsAndDeletesWithItsOwnWarningAndMemo) {
  Make(WithLinks());
  app::TTextListEditor* l = Form->FramesLyrics->Lyrics;
  EXPECT_EQ(l->lvList->objectName(), "lvLyricsList");
  EXPECT_EQ(l->edLanguage->objectName(), "edLyricsLanguage");
  EXPECT_EQ(l->edDescription->objectName(), "edLyricsDescription");
  EXPECT_EQ(l->edText->objectName(), "edLyrics");
  EXPECT_EQ(l->btLoad->toolTip(), "Load lyrics from a text file");
  EXPECT_EQ(l->lvList->topLevelItemCount(), 2);
  EXPECT_EQ(l->edText->toPlainText(), "la la");
  EXPECT_EQ(l->edDescription->text(), "verse");
  // Add without a language gives eng.
  l->lvList->clearSelection();
  l->edLanguage->setCurrentIndex(-1);
  l->edDescription->setText(QStringLiteral("bridge"));
  l->edText->setPlainText(QStringLiteral("oh oh"));
  l->btAdd->click();
  ASSERT_EQ(Form->Values().Lyrics.size(), 3u);
  EXPECT_EQ(Form->Values().Lyrics[2].Language, "eng");
  EXPECT_EQ(Form->Values().Lyrics[2].Content, "oh oh");
  // Edit with empty lyrics: the lyrics warning.
  l->lvList->topLevelItem(1)->setSelected(true);
  l->edText->clear();
  l->btEdit->click();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "You have not entered a value for the lyrics field.");
  l->edText->setPlainText(QStringLiteral("na na na"));
  l->btEdit->click();
  EXPECT_EQ(Form->Values().Lyrics[1].Content, "na na na");
  EXPECT_EQ(Form->Values().Lyrics[1].Language, "deu");
  // The text box is the Lyrics3 lyrics.
  EXPECT_EQ(Form->Values().LyricsMemo, "na na na");
  l->lvList->clearSelection();
  l->lvList->topLevelItem(0)->setSelected(true);
  l->lvList->topLevelItem(2)->setSelected(true);
  l->btDelete->click();
  ASSERT_EQ(Form->Values().Lyrics.size(), 1u);
  EXPECT_EQ(Form->Values().Lyrics[0].Content, "na na na");
  // The box enables all but Save and the list.
  Form->FramesLyrics->cbxLyrics->click();
  EXPECT_FALSE(l->edText->isEnabled());
  EXPECT_FALSE(l->btAdd->isEnabled());
  EXPECT_TRUE(l->btSave->isEnabled());
  EXPECT_TRUE(l->lvList->isEnabled());
  EXPECT_FALSE(Form->Checks()[app::xfLyrics]);
  // Save proposes the lyrics label's caption when there is no description.
  l->edDescription->clear();
  l->edText->setPlainText(QStringLiteral("text"));
  Dialogs->SaveChoiceAnswers.push_back({QString(), 0});
  l->btSave->click();
  ASSERT_EQ(Dialogs->SaveRequests.size(), 1u);
  EXPECT_EQ(Dialogs->SaveRequests[0].Folder, "Lyrics");
  // A description from a tag does not steer where the file is proposed.
  l->edDescription->setText(QStringLiteral("../../etc/lyrics:1"));
  Dialogs->SaveChoiceAnswers.push_back({QString(), 0});
  l->btSave->click();
  ASSERT_EQ(Dialogs->SaveRequests.size(), 2u);
  EXPECT_EQ(Dialogs->SaveRequests[1].Folder, "etclyrics1");
}

TEST_F(LinkPages, WithoutLyricsFramesTheTextBoxHoldsTheLyrics3TextAndGivesItBack) {
  TExtendedEditorSetup setup = WithLinks();
  setup.Read.Values.Lyrics.clear();
  setup.Read.Values.LyricsMemo = QStringLiteral("from Lyrics3");
  Make(std::move(setup));
  EXPECT_EQ(Form->FramesLyrics->Lyrics->edText->toPlainText(), "from Lyrics3");
  EXPECT_EQ(Form->Values().LyricsMemo, "from Lyrics3");
  EXPECT_TRUE(Form->Values().Lyrics.empty());
}

TEST_F(LinkPages, ThePagesAreNamedForScreenReadersAndSpeakGerman) {
  Make(WithLinks());
  app::TFramesUrlLinkFrame* u = Form->FramesUrlLink;
  app::TFramesUserDefinedFrame* d = Form->FramesUserDefined;
  EXPECT_EQ(u->cbxOfficialArtist->accessibleName(), "Artist URL");
  EXPECT_EQ(u->lvOfficialArtist->accessibleName(), "Artist URL");
  EXPECT_EQ(u->btDeleteCommercialInformation->accessibleName(), "Delete URL from the list of the URLs");
  EXPECT_EQ(u->lbOfficialAudioFile->buddy(), u->edOfficialAudioFile);
  EXPECT_EQ(d->cbxUserText->accessibleName(), "User Defined Text");
  EXPECT_EQ(d->btAddUrl->toolTip(), "Add a new URL to the list of the user URLs");
  EXPECT_EQ(Form->FramesLyrics->cbxLyrics->accessibleName(), "Lyrics");

  TExtendedEditorSetup setup = WithLinks();
  setup.Language = app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR) + QStringLiteral("/German.lng"));
  ASSERT_FALSE(setup.Language.IsEmpty());
  Make(std::move(setup));
  u = Form->FramesUrlLink;
  d = Form->FramesUserDefined;
  EXPECT_EQ(u->lbOfficialAudioFile->text(), "URL der Audiodatei");
  EXPECT_EQ(u->cbxOfficialArtist->accessibleName(), "URL des Interpreten");
  EXPECT_EQ(u->btAddOfficialArtist->accessibleName(), "Neue URL zur Liste der URLs hinzufügen");
  EXPECT_EQ(d->lbUserUrl->text(), "Benutzer-URL");
  EXPECT_EQ(Form->FramesLyrics->Lyrics->lbText->text(), "Liedtext");
  // The warnings come from the language too.
  SelectOnly(u->lvOfficialArtist, {0});
  u->edOfficialArtist->clear();
  u->btEditOfficialArtist->click();
  SelectOnly(d->lvUserTextList, {0});
  d->edUserText->clear();
  d->btEditText->click();
  Form->FramesLyrics->Lyrics->edText->clear();
  Form->FramesLyrics->Lyrics->btEdit->click();
  ASSERT_EQ(Dialogs->Boxes.size(), 3u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Sie haben keinen Wert für das Feld Webseite des Interpreten eingegeben.");
  EXPECT_EQ(Dialogs->Boxes[1].Text, "Sie haben keinen Wert für das Feld Text eingegeben.");
  EXPECT_EQ(Dialogs->Boxes[2].Text, "Sie haben keinen Wert für das Feld Liedtext eingegeben.");
}

}  // namespace
