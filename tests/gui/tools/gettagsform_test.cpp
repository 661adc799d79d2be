// Get Tags through the main window: the dialog's preview, its masks and what it keeps
// between openings, and the tags written through the window's batch, read back with the
// engine.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "gettagsform.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mainformparts.h"
#include "registryext.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using app::TGetTagsForm;

class GetTagsFormTest : public TToolsTest {
 protected:
  void SetUp() override {
    Put("01. Band A - Song One.mp3", mp3::Frames(3));
    Put("02. Band B - Song Two.mp3", mp3::Cat({mp3::V2Tag({{"TALB", "Kept album"}}), mp3::Frames(3)}));
    Put("03. Band C - Song Three.mp3", mp3::Frames(3));
  }
};

QString PreviewCell(const TGetTagsForm& dialog, int row, int column) {
  return dialog.lvFileList->topLevelItem(row)->text(column);
}

TEST_F(GetTagsFormTest, SavesTheValuesOfTheMaskIntoEveryFileAndMaySaveAgain) {
  app::TMainForm& form = Open();
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 3);
  form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtBoth; });
  Select({0, 1, 2});
  int saves = 0;
  EXPECT_EQ(Run<TGetTagsForm>("aGetTags",
                              [&](TGetTagsForm& dialog) {
                                EXPECT_EQ(dialog.windowTitle(), "Get tags from file names");
                                ASSERT_EQ(dialog.lvFileList->topLevelItemCount(), 3);
                                EXPECT_EQ(PreviewCell(dialog, 1, 0), "02. Band B - Song Two.mp3");
                                EXPECT_EQ(dialog.MaskBox->currentText(), "");  // nothing stored yet
                                dialog.MaskBox->setEditText(QStringLiteral("%6. %1 - %2"));
                                EXPECT_EQ(PreviewCell(dialog, 2, 1), "Band C");
                                EXPECT_EQ(PreviewCell(dialog, 2, 2), "Song Three");
                                EXPECT_EQ(PreviewCell(dialog, 2, 6), "03");
                                dialog.btSave->click();
                                ++saves;
                                // The dialog stays; a second press writes the same again.
                                EXPECT_FALSE(dialog.result());
                                dialog.btSave->click();
                                ++saves;
                              }),
            1);
  EXPECT_EQ(saves, 2);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
  const struct {
    const char* File;
    const char* Artist;
    const char* Title;
    int Track;
  } expected[] = {{"01. Band A - Song One.mp3", "Band A", "Song One", 1},
                  {"02. Band B - Song Two.mp3", "Band B", "Song Two", 2},
                  {"03. Band C - Song Three.mp3", "Band C", "Song Three", 3}};
  for (int row = 0; row < 3; ++row) {
    const auto& e = expected[row];
    SCOPED_TRACE(e.File);
    tags::TID3v2Tag v2;
    v2.SetFileName(MusicFile(e.File));
    v2.Open();
    EXPECT_EQ(Q(v2.TextFrames().Artist()), e.Artist);
    EXPECT_EQ(Q(v2.TextFrames().Title()), e.Title);
    EXPECT_EQ(Q(v2.TextFrames().Track()).toInt(), e.Track);
    tags::TID3v1Tag v1;
    v1.SetFileName(MusicFile(e.File));
    v1.Open();
    EXPECT_EQ(Q(v1.Title()), e.Title);
    EXPECT_EQ(int(v1.Track()), e.Track);
    // The row was read again after its file was written.
    EXPECT_EQ(Cell(row, app::fcTitle), e.Title);
  }
  // The totals followed each file's new size.
  int64_t size = 0;
  for (const auto& e : expected) size += int64_t(std::filesystem::file_size(MusicFile(e.File)));
  EXPECT_EQ(form.Totals().TotalSize, size);
  EXPECT_EQ(form.Totals().SelectedSize, size);
  // An empty cell writes nothing: the album the mask has no place for stays.
  tags::TID3v2Tag kept;
  kept.SetFileName(MusicFile("02. Band B - Song Two.mp3"));
  kept.Open();
  EXPECT_EQ(Q(kept.TextFrames().Album()), "Kept album");
}

// A file the save refuses (a track ID3v1 cannot hold) is named at the end; the walk
// goes on with the others.
TEST_F(GetTagsFormTest, AFileTheSaveRefusesIsReportedAndTheOthersAreWritten) {
  Put("300 Big.mp3", mp3::Frames(3));
  Put("7 Small.mp3", mp3::Frames(3));
  app::TMainForm& form = Open();
  form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtBoth; });
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 5);
  Select({3, 4});  // the list is sorted by name: "300 Big", "7 Small" come last
  ASSERT_EQ(Cell(3, app::fcFileName), "300 Big.mp3");
  const mp3::Bytes big = testutil::ReadFile(MusicFile("300 Big.mp3"));
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
    dialog.MaskBox->setEditText(QStringLiteral("%6 %2"));
    dialog.btSave->click();
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("1 of 2 files could not be written; 1 file was written.")))
      << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("300"))) << Dialogs->Boxes[0].Text.toStdString();
  // The reason alone ("'300' is not a valid integer value") would not say which file.
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(MusicFile("300 Big.mp3")))) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(testutil::ReadFile(MusicFile("300 Big.mp3")), big);
  tags::TID3v2Tag v2;
  v2.SetFileName(MusicFile("7 Small.mp3"));
  v2.Open();
  EXPECT_EQ(Q(v2.TextFrames().Title()), "Small");
}

TEST_F(GetTagsFormTest, WithoutSelectionWarnsAndOpensNothing) {
  Open();
  Select({});
  for (const char* action : {"aGetTags", "aRenameFiles"}) {
    SCOPED_TRACE(action);
    Dialogs->Boxes.clear();
    EXPECT_EQ(Run<QDialog>(action, [](QDialog&) {}), 0);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
    EXPECT_EQ(Dialogs->Boxes[0].Text, "No files selected!");
  }
}

TEST_F(GetTagsFormTest, ThePreviewFollowsTypingAndThePlaceholderButtons) {
  Open();
  Select({1});
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
    dialog.show();
    // Active, so that pressing a button takes the focus from the mask as a click does.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.MaskEdit();
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("%6. "));
    // Text after the last placeholder takes no part: the whole name is no track number.
    EXPECT_EQ(PreviewCell(dialog, 0, 6), "");
    // At the caret: the end.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btArtist")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "%6. %1");
    EXPECT_EQ(PreviewCell(dialog, 0, 6), "02");
    EXPECT_EQ(PreviewCell(dialog, 0, 1), "Band B - Song Two");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral(" - "));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btTitle")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "%6. %1 - %2");
    EXPECT_EQ(PreviewCell(dialog, 0, 1), "Band B");
    EXPECT_EQ(PreviewCell(dialog, 0, 2), "Song Two");
    // A selection is replaced, and the caret stands after the code put in its place.
    edit->setFocus();
    edit->setSelection(4, 2);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btComposer")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "%6. %8 - %2");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 6);
    EXPECT_EQ(PreviewCell(dialog, 0, 1), "");
    EXPECT_EQ(PreviewCell(dialog, 0, 8), "Band B");
    // In the middle, without a selection.
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btDisk")), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "%9%6. %8 - %2");
    EXPECT_EQ(edit->cursorPosition(), 2);
    // The digits name the buttons' fields.
    int digit = 1;
    for (QPushButton* button : dialog.PlaceholderButtons) EXPECT_EQ(button->property("tag").toInt(), digit++);
  });
  // Nothing was saved: the file keeps its name and tags.
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(GetTagsFormTest, KeepsMasksColumnWidthsAndGeometryAcrossAReopen) {
  Open();
  Select({0});
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
    for (const char* mask : {"%1 - %2", "%6. %1 - %2", "%1 - %2"}) {
      dialog.MaskBox->setEditText(QString::fromLatin1(mask));
      dialog.btSaveMask->click();  // the second "%1 - %2" is in the list already
    }
    dialog.MaskBox->setEditText(QStringLiteral("%9 unsaved"));
    dialog.btSaveMask->click();
    dialog.btDeleteMask->click();  // the mask shown leaves the list, not the field
    EXPECT_EQ(dialog.MaskBox->count(), 2);
    EXPECT_EQ(dialog.MaskBox->currentText(), "%9 unsaved");
    dialog.MaskBox->setCurrentIndex(1);  // "%6. %1 - %2" was used last
    dialog.lvFileList->header()->resizeSection(0, 210);
    dialog.lvFileList->header()->resizeSection(9, 33);
    dialog.resize(640, 420);
    dialog.move(40, 30);
    dialog.btClose->click();
  });
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
    ASSERT_EQ(dialog.MaskBox->count(), 2);
    EXPECT_EQ(dialog.MaskBox->itemText(0), "%6. %1 - %2");
    EXPECT_EQ(dialog.MaskBox->itemText(1), "%1 - %2");
    EXPECT_EQ(dialog.MaskBox->currentText(), "%6. %1 - %2");
    // The first mask's preview is there at once.
    EXPECT_EQ(PreviewCell(dialog, 0, 1), "Band A");
    EXPECT_EQ(dialog.lvFileList->header()->sectionSize(0), 210);
    EXPECT_EQ(dialog.lvFileList->header()->sectionSize(3), 120);
    EXPECT_EQ(dialog.lvFileList->header()->sectionSize(9), 33);
    EXPECT_EQ(dialog.size(), QSize(640, 420));
    EXPECT_EQ(dialog.pos(), QPoint(40, 30));
    EXPECT_FALSE(dialog.isMaximized());
    dialog.setWindowState(Qt::WindowMaximized);
  });
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) { EXPECT_TRUE(dialog.isMaximized()); });
  // In the store under the names other readers of group "GetTagsForm" know.
  Form.reset();
  TRegistryExt store(Q(Root.File("Sonivex.ini")));
  store.OpenKey(QStringLiteral("GetTagsForm"));
  EXPECT_EQ(store.ReadStringList(QStringLiteral("FileNameMask")), QStringList({"%6. %1 - %2", "%1 - %2"}));
  EXPECT_EQ(store.ReadInteger(QStringLiteral("ColumnFileNameWidth")), 210);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("ColumnDiskWidth")), 33);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("ColumnComposerWidth")), 120);
  EXPECT_TRUE(store.ReadBool(QStringLiteral("WindowMaximized")));
  EXPECT_EQ(store.ReadInteger(QStringLiteral("WindowPosX")), 40);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("WindowWidth")), 640);
  EXPECT_EQ(store.ReadInteger(QStringLiteral("WindowHeight")), 420);
}

TEST_F(GetTagsFormTest, EveryControlHasANameAndHelpOpensItsPage) {
  Open();
  Select({0});
  Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
    dialog.show();
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
    for (const char* name : {"cbFileNameMask", "btSaveMask", "btDeleteMask", "btArtist", "btTitle", "btAlbum", "btYear",
                             "btGenre", "btTrack", "btComment", "btComposer", "btDisk", "lvFileList", "btSave",
                             "btClose", "btHelp"})
      EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(dialog.btSaveMask->accessibleName(), "Save current mask");
    EXPECT_EQ(dialog.btDeleteMask->toolTip(), "Delete current mask");
    EXPECT_TRUE(dialog.btSave->isDefault());
    QStringList columns;
    for (int i = 0; i < dialog.lvFileList->columnCount(); ++i) columns << dialog.lvFileList->headerItem()->text(i);
    EXPECT_EQ(columns.join(u','), "File name,Artist,Title,Album,Year,Genre,Track,Comment,Composer,Disk");
    dialog.btHelp->click();
  });
  ASSERT_EQ(Dialogs->OpenedUrls.size(), 1u);
  EXPECT_TRUE(Dialogs->OpenedUrls[0].toLocalFile().endsWith(QStringLiteral("/get_tags.html")))
      << Dialogs->OpenedUrls[0].toString().toStdString();
}

}  // namespace
