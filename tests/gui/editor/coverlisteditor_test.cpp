// The cover list editor of the Cover art page and the Edit Cover dialog, offscreen:
// what a tag's pictures show, Load (the kind by content, the bytes as loaded), Add,
// Edit, Delete, Save through the choosers of the dialog seam, and the records it hands
// back; then the page with its box, and the dialog on its own.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "coverlisteditor.h"
#include "editcoverform.h"
#include "extendedtageditorform.h"
#include "framescoverframe.h"
#include "langfile.h"
#include "picturebuilders.h"
#include "picturefiles.h"
#include "scripteddialogs.h"
#include "tabmenuframe.h"
#include "testutil.h"

namespace {

using app::TID3Pictures;
using picturetest::Jpeg;
using picturetest::Png;

QString Q(const std::string& s) { return QString::fromStdString(s); }

TID3Pictures Picture(const QString& description, tags::TID3v2PictureType type, const QByteArray& data,
                     tags::TImageMIMEType kind, const QByteArray& mime) {
  TID3Pictures p;
  p.Description = description;
  p.PictureType = type;
  p.PictureData = data;
  p.ImageType = kind;
  p.MIMEType = mime;
  return p;
}

// The pictures of a tag with a JPEG front cover and a PNG back cover, as read.
std::vector<TID3Pictures> FrontAndBack() {
  return {Picture(QStringLiteral("front"), tags::ptCoverFront, Jpeg(40, 30), tags::mtJpeg, "image/jpeg"),
          Picture(QStringLiteral("back"), tags::ptCoverBack, Png(20, 24), tags::mtPng, "image/png")};
}

void ExpectSame(const std::vector<TID3Pictures>& got, const std::vector<TID3Pictures>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Description, want[i].Description);
    EXPECT_EQ(int(got[i].PictureType), int(want[i].PictureType));
    EXPECT_EQ(got[i].ImageType, want[i].ImageType);
    EXPECT_EQ(got[i].MIMEType, want[i].MIMEType);
    EXPECT_TRUE(got[i].PictureData == want[i].PictureData);
  }
}

class CoverListEditor : public testing::Test {
 protected:
  void SelectOnly(std::initializer_list<int> rows) {
    Editor.lvCoverList->clearSelection();
    for (int row : rows) Editor.lvCoverList->topLevelItem(row)->setSelected(true);
  }
  QStringList Row(int row) const {
    QTreeWidgetItem* item = Editor.lvCoverList->topLevelItem(row);
    return {item->text(0), item->text(1), item->text(2), item->text(3)};
  }
  QStringList Properties() const {
    return {Editor.lbImageType->text(), Editor.lbImageDimensions->text(), Editor.lbImageSize->text()};
  }
  bool Shown() const { return !Editor.edCover->pixmap().isNull(); }
  std::string Put(const std::string& name, const QByteArray& bytes) {
    return Folder.Put(name, testutil::Bytes(bytes.begin(), bytes.end()));
  }
  // Loads `path` through the open chooser.
  void Load(const std::string& path) {
    Dialogs->OpenChoiceAnswers.push_back({Q(path), 0});
    Editor.LoadClick();
  }

  testutil::TDialogScript Dialogs;
  testutil::TTempFolder Folder;
  app::TCoverListEditor Editor;
};

TEST_F(CoverListEditor, ControlsAreNamedAndTheListIsReadOnlyWithSeveralRows) {
  for (const char* name : {"pCover", "edCover", "edCoverDescription", "edCoverType", "gbCoverProperties",
                           "lbImageType", "lbImageDimensions", "lbImageSize", "lvCoverList", "btLoadCover",
                           "btSaveCover", "btAddCover", "btEditCover", "btDeleteCover"})
    EXPECT_NE(Editor.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(Editor.edCoverType->count(), 21);
  EXPECT_EQ(Editor.edCoverType->itemText(0), "Other");
  EXPECT_EQ(Editor.edCoverType->itemText(20), "Publisher/Studio logotype");
  EXPECT_EQ(Editor.lvCoverList->headerItem()->text(3), "File Size");
  EXPECT_EQ(Editor.lvCoverList->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(Editor.lvCoverList->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(Editor.btLoadCover->toolTip(), "Load cover from a file");
  EXPECT_EQ(Editor.btSaveCover->toolTip(), "Save cover into a new file");
  EXPECT_EQ(Editor.btAddCover->toolTip(), "Add a new cover to the list of the covers");
  EXPECT_EQ(Editor.btEditCover->toolTip(), "Edit selected cover");
  EXPECT_EQ(Editor.btDeleteCover->toolTip(), "Delete cover from the list of the covers");
  EXPECT_EQ(Editor.btEditCover->accessibleName(), "Edit selected cover");
  EXPECT_EQ(Editor.lbCoverDescription->buddy(), Editor.edCoverDescription);
  EXPECT_EQ(Editor.lbImageSize->accessibleName(), "File Size");
}

TEST_F(CoverListEditor, AJpegFrontAndAPngBackAreListedAndTheFirstIsShown) {
  for (const bool format22 : {false, true}) {
    SCOPED_TRACE(format22);
    app::TCoverListTexts texts;
    texts.Format22 = format22;
    Editor.SetTexts(texts);
    Editor.SetItems(FrontAndBack());
    ASSERT_EQ(Editor.lvCoverList->topLevelItemCount(), 2);
    const QString jpeg = format22 ? "JPG" : "image/jpeg", png = format22 ? "PNG" : "image/png";
    const QString jpegSize = app::PictureSizeText(FrontAndBack()[0].PictureData.size(), QStringLiteral("%f KB"));
    EXPECT_EQ(Row(0), (QStringList{"front", "Cover (front)", jpeg, jpegSize}));
    EXPECT_EQ(Row(1)[1], "Cover (back)");
    EXPECT_EQ(Row(1)[2], png);
    EXPECT_TRUE(Editor.lvCoverList->topLevelItem(1)->textAlignment(3) & Qt::AlignRight);
    // Row 0 is selected and shown.
    EXPECT_TRUE(Editor.lvCoverList->topLevelItem(0)->isSelected());
    EXPECT_EQ(Editor.edCoverDescription->text(), "front");
    EXPECT_EQ(Editor.edCoverType->currentIndex(), int(tags::ptCoverFront));
    EXPECT_EQ(Properties(), (QStringList{jpeg, "40 x 30", jpegSize}));
    EXPECT_TRUE(Shown());
    SelectOnly({1});
    EXPECT_EQ(Editor.lbImageDimensions->text(), "20 x 24");
    EXPECT_EQ(Editor.edCoverType->currentIndex(), int(tags::ptCoverBack));
    // Two rows selected: nothing at hand, and Edit does nothing.
    SelectOnly({0, 1});
    EXPECT_FALSE(Editor.HasPicture());
    EXPECT_EQ(Editor.edCoverDescription->text(), "");
    Editor.EditClick();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    ExpectSame(Editor.Items(), FrontAndBack());
  }
}

// A picture of a type the table lacks (WebP) and a "-->" link show no preview and no
// image type, and go back exactly as they came, with their stored MIME types: written
// with an empty one they would be broken in the file. A description edited alone keeps
// type and bytes too.
TEST_F(CoverListEditor, PicturesOfAnUnknownTypeComeBackWithTheirMimeType) {
  const QByteArray webp("RIFF\x1A\0\0\0WEBPVP8 \x0E\0\0\0abcdefghijklmn", 34);
  const std::vector<TID3Pictures> read = {
      Picture(QStringLiteral("Front"), tags::ptCoverFront, webp, tags::mtUnknown, "image/webp"),
      Picture(QStringLiteral("Link"), tags::ptArtist, "http://c.example/a.jpg", tags::mtUnknown, "-->")};
  Editor.SetItems(read);
  ASSERT_EQ(Editor.lvCoverList->topLevelItemCount(), 2);
  EXPECT_EQ(Row(0)[2], "");
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Editor.lbImageType->text(), "");
  EXPECT_EQ(Editor.lbImageSize->text(), "0.03 KB");
  ExpectSame(Editor.Items(), read);

  SelectOnly({1});
  Editor.edCoverDescription->setText(QStringLiteral("Artist page"));
  Editor.EditClick();
  std::vector<TID3Pictures> edited = read;
  edited[1].Description = QStringLiteral("Artist page");
  ExpectSame(Editor.Items(), edited);
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// A picture frame without image bytes has nothing to show: it is not listed, but it is
// kept in its place, so a save of the list as shown does not drop its frame.
TEST_F(CoverListEditor, APictureWithoutDataIsNotListedButKeptInItsPlace) {
  std::vector<TID3Pictures> read = FrontAndBack();
  read.insert(read.begin() + 1, Picture(QStringLiteral("Empty"), tags::ptMedia, {}, tags::mtPng, "image/png"));
  read.push_back(Picture(QString(), tags::ptOther, {}, tags::mtUnknown, {}));
  Editor.SetItems(read);
  EXPECT_EQ(Editor.lvCoverList->topLevelItemCount(), 2);
  EXPECT_EQ(Editor.Listed().size(), 2u);
  ExpectSame(Editor.Items(), read);
  // The back cover deleted, the empty pictures stay after the front one.
  SelectOnly({1});
  Editor.DeleteClick();
  ExpectSame(Editor.Items(), {read[0], read[1], read[3]});
  SelectOnly({0});
  Editor.DeleteClick();
  ExpectSame(Editor.Items(), {read[1], read[3]});
}

// A type byte above the 21 names shows as "Other" and never indexes past them; it stays
// through an edit of the description, and goes only when the user chooses a type.
TEST_F(CoverListEditor, ATypeByteAboveTheNamesShowsAsOtherAndIsKept) {
  std::vector<TID3Pictures> read = FrontAndBack();
  read[1].PictureType = tags::TID3v2PictureType(21);
  read.push_back(Picture(QStringLiteral("odd"), tags::TID3v2PictureType(255), Png(4, 4), tags::mtPng, "image/png"));
  Editor.SetItems(read);
  EXPECT_EQ(Row(1)[1], "Other");
  EXPECT_EQ(Row(2)[1], "Other");
  SelectOnly({1});
  EXPECT_EQ(Editor.edCoverType->currentIndex(), 0);
  EXPECT_EQ(Editor.edCoverType->currentText(), "Other");
  ExpectSame(Editor.Items(), read);
  Editor.edCoverDescription->setText(QStringLiteral("back, renamed"));
  Editor.EditClick();
  EXPECT_EQ(int(Editor.Items()[1].PictureType), 21);
  EXPECT_EQ(Editor.Items()[1].Description, "back, renamed");
  EXPECT_TRUE(Editor.Items()[1].PictureData == read[1].PictureData);
  // Chosen by the user, the type is the one chosen.
  SelectOnly({2});
  Editor.edCoverType->setCurrentIndex(int(tags::ptBandLogotype));
  emit Editor.edCoverType->activated(int(tags::ptBandLogotype));
  Editor.EditClick();
  EXPECT_EQ(int(Editor.Items()[2].PictureType), int(tags::ptBandLogotype));
  EXPECT_EQ(Row(2)[1], "Band/artist logotype");
}

// A 2,048-byte PNG: 2.00 KB, its dimensions, "image/png"; added as a PNG record with
// exactly the file's bytes, which an encoder would not write again.
TEST_F(CoverListEditor, A2048BytePngIsLoadedAndAddedByteForByte) {
  const QByteArray png = picturetest::PngOfSize(16, 12, 2048);
  ASSERT_EQ(png.size(), 2048);
  Editor.SetItems(FrontAndBack());
  Editor.edCoverDescription->setText(QStringLiteral("label"));
  Editor.edCoverType->setCurrentIndex(int(tags::ptMedia));
  Load(Put("label.png", png));
  ASSERT_EQ(Dialogs->OpenRequests.size(), 1u);
  EXPECT_TRUE(Dialogs->OpenRequests[0].Filter.startsWith("All (*.bmp *.gif *.jpg *.jpeg *.png)"));
  EXPECT_EQ(Properties(), (QStringList{"image/png", "16 x 12", "2.00 KB"}));
  EXPECT_TRUE(Shown());
  // Loading changes neither the fields nor the list.
  EXPECT_EQ(Editor.edCoverDescription->text(), "label");
  EXPECT_EQ(Editor.edCoverType->currentIndex(), int(tags::ptMedia));
  EXPECT_EQ(Editor.lvCoverList->topLevelItemCount(), 2);
  Editor.AddClick();
  ASSERT_EQ(Editor.Listed().size(), 3u);
  const TID3Pictures& added = Editor.Listed()[2];
  EXPECT_EQ(added.ImageType, tags::mtPng);
  EXPECT_EQ(added.Description, "label");
  EXPECT_EQ(int(added.PictureType), int(tags::ptMedia));
  EXPECT_TRUE(added.PictureData == png);
  EXPECT_TRUE(added.MIMEType.isEmpty());
  EXPECT_EQ(Row(2), (QStringList{"label", "Media (e.g. lable side of CD)", "image/png", "2.00 KB"}));
  // The preview is cleared and the selection given up.
  EXPECT_FALSE(Editor.HasPicture());
  EXPECT_EQ(Editor.edCoverDescription->text(), "");
  EXPECT_TRUE(Editor.lvCoverList->selectedItems().isEmpty());
  // Add with nothing at hand does nothing.
  Editor.AddClick();
  EXPECT_EQ(Editor.Listed().size(), 3u);
}

// The kind of a loaded picture is its content's: a PNG named .jpg is a PNG, a JPEG
// named .png a JPEG, and a text named .png is no picture at all.
TEST_F(CoverListEditor, ALoadedPictureIsKnownByItsContentNotItsName) {
  const struct {
    const char* Name;
    QByteArray Bytes;
    tags::TImageMIMEType Kind;
    const char* Type;
  } cases[] = {
      {"cover.jpg", Png(10, 10), tags::mtPng, "image/png"},
      {"cover.png", Jpeg(10, 10), tags::mtJpeg, "image/jpeg"},
      {"cover.gif", picturetest::Encoded(10, 10, "BMP"), tags::mtBitmap, "image/bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Editor.SetItems({});
    Load(Put(c.Name, c.Bytes));
    EXPECT_EQ(Editor.lbImageType->text(), c.Type);
    EXPECT_EQ(Editor.lbImageDimensions->text(), "10 x 10");
    Editor.AddClick();
    ASSERT_EQ(Editor.Listed().size(), 1u);
    EXPECT_EQ(Editor.Listed()[0].ImageType, c.Kind);
    EXPECT_TRUE(Editor.Listed()[0].PictureData == c.Bytes);
  }
  EXPECT_TRUE(Dialogs->Boxes.empty());
  // No picture: the codec says so, and the picture at hand stays.
  Editor.SetItems(FrontAndBack());
  Load(Put("notes.png", QByteArray("just some text, no picture")));
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains("notes.png")) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(Editor.lbImageDimensions->text(), "40 x 30");
  EXPECT_TRUE(Editor.HasPicture());
  // Cancel in the chooser changes nothing.
  Dialogs->OpenChoiceAnswers.push_back({QString(), 0});
  Editor.LoadClick();
  EXPECT_EQ(Editor.lbImageDimensions->text(), "40 x 30");
}

// An edit of the description alone keeps the picture's bytes: decoded for the preview
// and encoded again they would change (and a JPEG lose quality).
TEST_F(CoverListEditor, EditingOnlyTheDescriptionKeepsTheBytes) {
  std::vector<TID3Pictures> read = FrontAndBack();
  read[1].PictureData = picturetest::PngOfSize(20, 24, 3000);
  Editor.SetItems(read);
  for (const int row : {0, 1}) {
    SelectOnly({row});
    Editor.edCoverDescription->setText(QStringLiteral("renamed %1").arg(row));
    Editor.EditClick();
    EXPECT_EQ(Row(row)[0], QStringLiteral("renamed %1").arg(row));
    // The preview stays.
    EXPECT_TRUE(Editor.HasPicture());
  }
  std::vector<TID3Pictures> edited = read;
  edited[0].Description = QStringLiteral("renamed 0");
  edited[1].Description = QStringLiteral("renamed 1");
  ExpectSame(Editor.Items(), edited);
  // A picture loaded over the selected one replaces its bytes, its kind and its stored
  // MIME type.
  const QByteArray png = Png(8, 8);
  SelectOnly({0});
  Load(Put("new.png", png));
  Editor.EditClick();
  EXPECT_EQ(Editor.Items()[0].ImageType, tags::mtPng);
  EXPECT_TRUE(Editor.Items()[0].PictureData == png);
  EXPECT_TRUE(Editor.Items()[0].MIMEType.isEmpty());
  EXPECT_EQ(Row(0)[2], "image/png");
}

TEST_F(CoverListEditor, EditWarnsWithoutAPictureAndDeleteTakesEverySelectedRow) {
  std::vector<TID3Pictures> read = FrontAndBack();
  read.push_back(Picture(QStringLiteral("third"), tags::ptMedia, Png(2, 2), tags::mtPng, "image/png"));
  Editor.SetItems(read);
  SelectOnly({0});
  Editor.ClearPreview();
  Editor.EditClick();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "You have not loaded a picture for the cover.");
  ExpectSame(Editor.Items(), read);
  // Delete with nothing selected does nothing.
  Editor.lvCoverList->clearSelection();
  Editor.DeleteClick();
  EXPECT_EQ(Editor.Listed().size(), 3u);
  SelectOnly({0, 2});
  Editor.DeleteClick();
  ExpectSame(Editor.Items(), {read[1]});
  EXPECT_FALSE(Editor.HasPicture());
  EXPECT_EQ(Properties(), (QStringList{"", "", ""}));
  EXPECT_EQ(Editor.edCoverType->currentIndex(), 0);
}

// Save writes the picture's own bytes through the seam's chooser, under a name made
// from the description that no "/" or "../" from a tag can steer, with the extension
// of the picture's kind; an existing file is replaced only after Yes.
TEST_F(CoverListEditor, SaveProposesASafeNameAndWritesThePicturesBytes) {
  std::vector<TID3Pictures> read = FrontAndBack();
  read[0].Description = QStringLiteral("../../etc/passwd");
  read[1].Description = QString();
  Editor.SetItems(read);
  const std::string first = Folder.File("first.jpg");
  Dialogs->SaveChoiceAnswers.push_back({Q(first), 0});
  Editor.SaveClick();
  ASSERT_EQ(Dialogs->SaveRequests.size(), 1u);
  EXPECT_EQ(Dialogs->SaveRequests[0].Folder, "etcpasswd.jpg");
  EXPECT_EQ(Dialogs->SaveRequests[0].DefaultSuffix, "jpg");
  EXPECT_EQ(Dialogs->SaveRequests[0].Filter, "JPEG Image File (*.jpg)");
  EXPECT_EQ(testutil::ReadFile(first), testutil::Bytes(read[0].PictureData.begin(), read[0].PictureData.end()));

  SelectOnly({1});
  const std::string second = Put("second.png", QByteArray("old"));
  Dialogs->SaveChoiceAnswers.push_back({Q(second), 0});
  Dialogs->BoxAnswers.push_back(false);
  Editor.SaveClick();
  EXPECT_EQ(Dialogs->SaveRequests[1].Folder, "Cover.png");
  EXPECT_EQ(Dialogs->SaveRequests[1].Filter, "Portable Network Graphics (*.png)");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith("File "));
  EXPECT_EQ(testutil::ReadFile(second), testutil::ToBytes("old"));
  Dialogs->SaveChoiceAnswers.push_back({Q(second), 0});
  Editor.SaveClick();
  EXPECT_EQ(testutil::ReadFile(second), testutil::Bytes(read[1].PictureData.begin(), read[1].PictureData.end()));
  EXPECT_EQ(Folder.List(), (std::vector<std::string>{"first.jpg", "second.png"}));
  // Nothing at hand: no chooser.
  Editor.ClearPreview();
  Editor.SaveClick();
  EXPECT_EQ(Dialogs->SaveRequests.size(), 3u);
}

// ---- The Cover art page of the extended editor.

app::TExtendedEditorSetup CoverSetup() {
  app::TExtendedEditorSetup setup;
  setup.Read.ID3v2Read = true;
  setup.Read.HasID3v2 = true;
  setup.Read.ID3v2Major = 3;
  setup.Read.Values.Pictures = FrontAndBack();
  return setup;
}

TEST(FramesCoverFrame, TheBoxEnablesTheEditingControlsAndSaveStaysUsable) {
  testutil::TDialogScript dialogs;
  app::TExtendedTagEditorForm form(nullptr, CoverSetup());
  form.show();
  app::TFramesCoverFrame* page = form.FramesCover;
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->cbxPicture->isChecked());
  EXPECT_EQ(page->Covers->lvCoverList->topLevelItemCount(), 2);
  ExpectSame(form.Values().Pictures, FrontAndBack());
  page->cbxPicture->click();
  EXPECT_FALSE(form.Checks()[app::xfCover]);
  app::TCoverListEditor* c = page->Covers;
  for (QWidget* w : std::initializer_list<QWidget*>{c->edCoverDescription, c->edCoverType, c->btLoadCover,
                                                    c->btAddCover, c->btEditCover, c->btDeleteCover})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(c->btSaveCover->isEnabled());
  EXPECT_TRUE(c->lvCoverList->isEnabled());
  page->cbxPicture->click();
  EXPECT_TRUE(c->btEditCover->isEnabled());
}

TEST(FramesCoverFrame, EveryControlIsNamedAndThePageSpeaksGerman) {
  testutil::TDialogScript dialogs;
  app::TExtendedTagEditorForm form(nullptr, CoverSetup());
  form.show();
  form.TabMenu->sbCoverArt->click();
  EXPECT_EQ(toolstest::Unnamed(form).join(u' ').toStdString(), "");

  app::TExtendedEditorSetup setup = CoverSetup();
  setup.Language = app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR) + QStringLiteral("/German.lng"));
  ASSERT_FALSE(setup.Language.IsEmpty());
  app::TExtendedTagEditorForm german(nullptr, std::move(setup));
  german.show();
  german.TabMenu->sbCoverArt->click();
  app::TCoverListEditor* c = german.FramesCover->Covers;
  EXPECT_EQ(c->lbCoverDescription->text(), "Cover-Beschreibung");
  EXPECT_EQ(c->gbCoverProperties->title(), "Cover-Eigenschaften");
  EXPECT_EQ(c->lbSize->text(), "Dateigröße");
  EXPECT_EQ(c->lvCoverList->headerItem()->text(1), "Cover-Art");
  EXPECT_EQ(c->btLoadCover->toolTip(), "Cover aus einer Datei laden");
  EXPECT_EQ(c->btLoadCover->accessibleName(), "Cover aus einer Datei laden");
  EXPECT_EQ(c->lbImageSize->accessibleName(), "Dateigröße");
  EXPECT_EQ(toolstest::Unnamed(german).join(u' ').toStdString(), "");
}

// ---- The Edit Cover dialog on its own: a copy, handed back on OK only.

TEST(EditCoverForm, OkHandsTheEditedCopyBackAndCancelNothing) {
  testutil::TDialogScript dialogs;
  const std::vector<TID3Pictures> panel = FrontAndBack();
  {
    app::TEditCoverForm dialog(nullptr, panel, {}, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Cover");
    EXPECT_TRUE(dialog.btOK->isDefault());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.Covers->lvCoverList->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog.Covers->lvCoverList->topLevelItem(0)->isSelected());
    // No check box: every control is usable.
    EXPECT_TRUE(dialog.Covers->btEditCover->isEnabled());
    dialog.Covers->DeleteClick();
    dialog.btCancel->click();
    EXPECT_FALSE(dialog.Result());
  }
  app::TEditCoverForm dialog(nullptr, panel, {}, {});
  dialog.show();
  dialog.Covers->lvCoverList->selectAll();
  dialog.Covers->DeleteClick();
  dialog.btOK->click();
  ASSERT_TRUE(dialog.Result());
  EXPECT_TRUE(dialog.Result()->empty());
}

TEST(EditCoverForm, EveryControlIsNamedAndTheDialogSpeaksGerman) {
  testutil::TDialogScript dialogs;
  app::TEditCoverForm dialog(nullptr, FrontAndBack(), {},
                             app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR) +
                                                      QStringLiteral("/German.lng")));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Cover bearbeiten");
  EXPECT_EQ(dialog.Covers->lbCoverType->text(), "Cover-Art");
  EXPECT_EQ(dialog.btCancel->text(), "Abbrechen");
  EXPECT_EQ(toolstest::Unnamed(dialog).join(u' ').toStdString(), "");
}

}  // namespace
