// The first main window: the folder tree loads folders into the file list, the status
// bar counts, the progress window cancels, the settings of the list persist, and an
// exception that escapes an operation becomes the error box.

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

#include <unistd.h>

#include "listviewext.h"
#include "mainform.h"
#include "mp3builder.h"
#include "readtagform.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

// Converts test strings to the form the main window's API expects.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// 2,302 frames of 417 bytes at 128 kbit/s: 59.996 s, shown as 01:00.
const mp3::Bytes& OneMinute() {
  // Built on first use and kept for the whole test run, so every test that puts a one-minute file
  // shares the same bytes instead of rebuilding 2,302 frames.
  static const mp3::Bytes bytes = mp3::Frames(2302);
  return bytes;
}

// Each test gets its own temporary root holding a music folder and the settings file;
// Dialogs->Boxes collects the message boxes the form raises, so tests can count and inspect them.
class MainFormTest : public testing::Test {
 protected:
  // The path is relative to the music folder, and missing parent folders are created first, so
  // hidden or nested folders can be set up in one call.
  void Put(const std::string& relative, const mp3::Bytes& content = mp3::Frames(3)) {
    const fs::path path = fs::path(Music()) / relative;
    fs::create_directories(path.parent_path());
    testutil::WriteFile(path.string(), content);
  }
  std::string Music() const { return Root.Path() + "/music"; }
  // The settings file lives in the temporary root, so the persistence test reads exactly what the
  // form wrote and no two tests share settings.
  QString Ini() const { return Q(Root.File("Sonivex.ini")); }

  // Reads the file-name column row by row in display order, so comparing the list checks the sort
  // order as well as the contents.
  QStringList Names(const app::TMainForm& form) const {
    QStringList names;
    for (int row = 0; row < form.lvFileList->Model()->Count(); ++row)
      names << form.lvFileList->Model()->Item(row).Texts[app::fcFileName];
    return names;
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

// The files are created out of name order and with three extensions, so the expected list shows
// both the name sort and that .mp1 and .mp2 files are loaded too.
TEST_F(MainFormTest, SelectingAFolderInTheTreeLoadsItSortedByName) {
  Put("b.mp3");
  Put("a.mp1");
  Put("c.mp2");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(form.SelectedFolder(), Q(Music()));
  EXPECT_EQ(Names(form), (QStringList{"a.mp1", "b.mp3", "c.mp2"}));
  for (int row = 0; row < 3; ++row) {
    const app::TFileData* data = form.FileData(row);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ItemIndex, row);
    // Each row's data records its row index and the folder path joined to the file name with '/'.
    EXPECT_EQ(data->Path, Q(Music()) + u'/' + Names(form)[row]);
  }
  EXPECT_EQ(form.lvFileList->Model()->Item(0).ImageIndex, 0);
  // Right after a load nothing is selected, so the selection panel reads zero while the total
  // panel counts every file.
  EXPECT_EQ(form.PanelText(0), "Total files: 3");
  EXPECT_EQ(form.PanelText(1), "Selected files: 0");
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(MainFormTest, TheListHasTheTwentyOneColumnsOfTheFileList) {
  app::TMainForm form(Ini());
  ASSERT_EQ(form.lvFileList->ColumnCount(), app::kFileColumnCount);
  const auto columns = app::FileListColumns();
  for (int c = 0; c < app::kFileColumnCount; ++c) {
    EXPECT_EQ(form.lvFileList->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromLatin1(columns[size_t(c)].Caption));
    EXPECT_EQ(form.lvFileList->header()->sectionSize(c), columns[size_t(c)].Width) << c;
    EXPECT_EQ(form.lvFileList->ExtendedColumns()[size_t(c)].SortMethod, columns[size_t(c)].SortMethod) << c;
  }
  EXPECT_EQ(form.lvFileList->SortOrder(), app::soAscending);
  EXPECT_EQ(form.lvFileList->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(MainFormTest, SelectionTotalsFollowTheSelection) {
  Put("one.mp3", OneMinute());
  Put("two.mp3", OneMinute());
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(form.lvFileList->Model()->Count(), 2);
  // Each file lasts 59.996 s, so the total of 119.992 s is shown as 02:00.
  EXPECT_EQ(form.PanelText(2), "Total time: 02:00");
  form.lvFileList->SelectAll();
  EXPECT_EQ(form.PanelText(1), "Selected files: 2");
  EXPECT_EQ(form.PanelText(3), "Selected time: 02:00");
  // The selected-size panel is computed from the byte count of both files.
  EXPECT_EQ(form.PanelText(5), app::FormatMegabytes(2 * int64_t(OneMinute().size())));
  form.lvFileList->SetSelected(0, false);
  EXPECT_EQ(form.PanelText(1), "Selected files: 1");
  EXPECT_EQ(form.PanelText(3), "Selected time: 01:00");
  form.lvFileList->UnselectAll();
  // With nothing selected, the time and size panels show zero rather than keeping the last totals.
  EXPECT_EQ(form.PanelText(3), "Selected time: 00:00");
  EXPECT_EQ(form.PanelText(5), "0.00 MB");
}

TEST_F(MainFormTest, AFileOfFiveMillionBytesShowsItsSizeAndMegabytes) {
  Put("big.mp3", mp3::Frames(3));
  // The file is padded to 5,000,000 bytes: 5,000,000 / 1,048,576 = 4.768, shown as 4.77 MB, so
  // megabytes here are counted in units of 1,048,576 bytes.
  fs::resize_file(fs::path(Music()) / "big.mp3", 5000000);
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(form.lvFileList->Model()->Count(), 1);
  EXPECT_EQ(form.lvFileList->Model()->Item(0).Texts[app::fcFileSize], "5000000");
  EXPECT_EQ(form.PanelText(4), "4.77 MB");
}

TEST_F(MainFormTest, CancelAfterTheFirstOfTenFilesLeavesOneRow) {
  for (int i = 0; i < 10; ++i) Put("f" + std::to_string(i) + ".mp3");
  app::TMainForm form(Ini());
  form.SetEventInterval(0);
  // The progress window is up once the first events run: press its Cancel then.
  QTimer::singleShot(0, &form, [&] {
    auto* progress = form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), "Reading tags from the files");
    progress->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
  });
  // The single-shot timer fires while this load is still running, so the Cancel click lands after
  // the first file has been read.
  form.LoadFolder(Q(Music()));
  EXPECT_EQ(form.lvFileList->Model()->Count(), 1);
  EXPECT_EQ(form.PanelText(0), "Total files: 1");
  // The progress window must be gone from the form's children, not just hidden.
  EXPECT_EQ(form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm")), nullptr);  // closed and gone
  EXPECT_FALSE(form.Loading());
}

TEST_F(MainFormTest, RefreshAndSearchSubfoldersReloadTheSelectedFolder) {
  Put("top.mp3");
  // This file sits in a hidden subfolder and is listed only once subfolders are searched.
  Put(".hidden/deep.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(Names(form), QStringList{"top.mp3"});

  Put("new.mp3");
  // new.mp3 was written after the first load, so it appears only if refresh reads the folder
  // again.
  form.aRefreshFiles->trigger();
  EXPECT_EQ(Names(form), (QStringList{"new.mp3", "top.mp3"}));
  EXPECT_EQ(form.aRefreshFiles->shortcut(), QKeySequence(Qt::Key_F5));

  form.aSearchSubfolders->trigger();
  EXPECT_TRUE(form.Settings.SearchSubDir);
  EXPECT_EQ(Names(form), (QStringList{"deep.mp3", "new.mp3", "top.mp3"}));  // hidden folders are searched
  // The action toggles, so a second trigger turns the search off and the deep file leaves the
  // list.
  form.aSearchSubfolders->trigger();
  EXPECT_EQ(Names(form), (QStringList{"new.mp3", "top.mp3"}));
}

TEST_F(MainFormTest, UnreadableEntriesAreReportedOnceAfterTheLoad) {
  Put("good.mp3");
  // The link points at nothing, so it cannot be read; the good file must still load and the
  // failure must come as a single error box after the load.
  fs::create_symlink(fs::path(Music()) / "nowhere", fs::path(Music()) / "dangling.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(Names(form), QStringList{"good.mp3"});
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains("dangling.mp3")) << Dialogs->Boxes[0].Text.toStdString();
}

TEST_F(MainFormTest, AFileRemovedFromTheTreeSelectionEmptiesTheList) {
  Put("a.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(form.lvFileList->Model()->Count(), 1);
  // Selecting a folder that does not exist clears the rows instead of keeping the previous
  // folder's list.
  form.SelectFolder(Q(Root.File("no such folder")));
  EXPECT_EQ(form.lvFileList->Model()->Count(), 0);
  EXPECT_EQ(form.PanelText(0), "Total files: 0");
}

TEST_F(MainFormTest, RefreshInformationRereadsTheTagsOfOneRow) {
  Put("song.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), mp3::Frames(3)}));
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(form.lvFileList->Model()->Count(), 1);
  EXPECT_EQ(form.lvFileList->Model()->Item(0).Texts[app::fcTitle], "Old");
  const mp3::Bytes rewritten = mp3::Cat({mp3::V2Tag({{"TIT2", "New title"}}), mp3::Frames(3)});
  testutil::WriteFile(Music() + "/song.mp3", rewritten);
  // Only the given row is reread, by its path and row index, and its stored size follows the
  // rewritten file.
  form.ID3RefreshInformation(form.FileData(0)->Path, 0);
  EXPECT_EQ(form.lvFileList->Model()->Item(0).Texts[app::fcTitle], "New title");
  EXPECT_EQ(form.FileData(0)->Size, int64_t(rewritten.size()));
}

TEST_F(MainFormTest, SortColumnOrderFolderAndPanelPersistAcrossStarts) {
  // Thirty frames against three make the sizes differ, so a size sort has a defined order.
  Put("a.mp3", mp3::Frames(30));
  Put("b.mp3", mp3::Frames(3));
  {
    app::TMainForm form(Ini());
    form.show();
    form.SelectFolder(Q(Music()));
    // The first click on the size column sorts ascending (smaller b first); the second click
    // reverses it.
    emit form.lvFileList->header()->sectionClicked(app::fcFileSize);
    EXPECT_EQ(Names(form), (QStringList{"b.mp3", "a.mp3"}));
    emit form.lvFileList->header()->sectionClicked(app::fcFileSize);
    EXPECT_EQ(Names(form), (QStringList{"a.mp3", "b.mp3"}));
    form.aShowFolderTree->trigger();  // hide the folder panel
    EXPECT_FALSE(form.aShowFolderTree->isChecked());
    // The form lives in this block, so it is closed and destroyed before the settings file is read
    // below.
    form.close();
  }
  QSettings ini(Ini(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("SortColumn").toInt(), app::fcFileSize);
  // The order is stored as 2, which the second form reads back as descending.
  EXPECT_EQ(ini.value("SortOrder").toInt(), 2);
  EXPECT_EQ(ini.value("LastFolder").toString(), Q(Music()));
  EXPECT_EQ(ini.value("MainForm/ViewFolders").toInt(), 0);

  app::TMainForm second(Ini());
  EXPECT_EQ(second.lvFileList->SortColumn(), app::fcFileSize);
  EXPECT_EQ(second.lvFileList->SortOrder(), app::soDescending);
  EXPECT_FALSE(second.aShowFolderTree->isChecked());
  // Start reopens the stored folder and lists it in the stored sort order.
  second.Start();
  EXPECT_EQ(second.SelectedFolder(), Q(Music()));
  EXPECT_EQ(Names(second), (QStringList{"a.mp3", "b.mp3"}));
}

TEST_F(MainFormTest, AnExceptionEscapingAnOperationShowsTheErrorBoxAndTheProgramGoesOn) {
  app::TMainForm form(Ini());
  QAction failing(QStringLiteral("Fail"), &form);
  QObject::connect(&failing, &QAction::triggered, [] { throw std::runtime_error("The disk is full."); });
  // Through the event loop, as a click would arrive.
  QTimer::singleShot(0, &failing, &QAction::trigger);
  QCoreApplication::processEvents();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Sonivex");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "The disk is full.");
  // The test passes only if this runs without throwing, which shows the form still works after the
  // error.
  form.aRefreshFiles->trigger();  // still working
}

}  // namespace
