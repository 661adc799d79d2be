// The first main window: the folder tree loads folders into the file list, the status
// bar counts, the progress window cancels, the settings of the list persist, and an
// exception that escapes an operation becomes the error box.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QComboBox>
#include <QSlider>
#include <QTableWidget>
#include <QTabWidget>
#include <QCoreApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

#include "application.h"
#include "editorpanelframe.h"
#include "helppages.h"
#include "langcatalogue.h"
#include "mainformparts.h"
#include "positionbar.h"
#include "langtemplate.h"
#include "listviewext.h"
#include "languagewidget.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mp3builder.h"
#include "readtagform.h"
#include "scripteddialogs.h"
#include "testutil.h"
#include "windowplacement.h"

namespace {

namespace fs = std::filesystem;

// Converts a standard string to a QString. fromStdString reads it as UTF-8, so paths built with
// std::filesystem compare directly with the QString paths the form reports.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// 2,302 frames of 417 bytes at 128 kbit/s: 59.996 s, shown as 01:00.
const mp3::Bytes& OneMinute() {
  // Built once, on the first call, and kept for the rest of the run. Every caller gets the same
  // bytes, so the thousands of frames are not rebuilt for each file that uses them.
  static const mp3::Bytes bytes = mp3::Frames(2302);
  return bytes;
}

// Fixture for the main window tests. Google Test builds a new fixture for each test, so each test
// gets its own temporary folder and its own dialog script. Its Boxes, FolderRequests,
// FolderAnswers, OpenedUrls and OpenUrlAnswers are what the tests inspect and feed, in place of
// real dialogs.
class MainFormTest : public testing::Test {
 protected:
  // Writes a file below the music folder. Any missing parent folders are created first, so names
  // such as "CD1/01.mp3" work. The music folder itself exists only once some file has been put
  // into it.
  void Put(const std::string& relative, const mp3::Bytes& content = mp3::Frames(3)) {
    const fs::path path = fs::path(Music()) / relative;
    fs::create_directories(path.parent_path());
    testutil::WriteFile(path.string(), content);
  }
  std::string Music() const { return Root.Path() + "/music"; }
  // The settings file lives in the test's own folder. A test that writes nothing to it before
  // building a form gives that form an empty store.
  QString Ini() const { return Q(Root.File("Sonivex.ini")); }

  // Reads the file-name cell of every row in the list's current order. The result therefore shows
  // both which files loaded and how they are sorted.
  QStringList Names(const app::TMainForm& form) const {
    QStringList names;
    for (int row = 0; row < testutil::FileList(form)->Model()->Count(); ++row)
      names << testutil::FileList(form)->Model()->Row(row).Cells[app::fcFileName];
    return names;
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

// The three files are written out of name order and with three different extensions. All three
// must load, and they must come out sorted by name.
TEST_F(MainFormTest, SelectingAFolderInTheTreeLoadsItSortedByName) {
  Put("b.mp3");
  Put("a.mp1");
  Put("c.mp2");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(form.SelectedFolder(), Q(Music()));
  EXPECT_EQ(Names(form), (QStringList{"a.mp1", "b.mp3", "c.mp2"}));
  // For each row, the stored data must carry that row's index and the folder joined to the row's
  // name with '/'. This shows the data follows the sorted order, not the order the files were
  // written in.
  for (int row = 0; row < 3; ++row) {
    const app::TFileData* data = form.FileData(row);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ItemIndex, row);
    EXPECT_EQ(data->Path, Q(Music()) + u'/' + Names(form)[row]);
  }
  EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).ImageIndex, 0);
  // Panel 0 counts every file and panel 1 counts the selected ones. Nothing is selected right
  // after a load.
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 3");
  EXPECT_EQ(testutil::PanelText(form, 1), "Selected files: 0");
  // An empty box list shows the load raised no message at all.
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// The Folder column, the last by number, shows beside the file name, and only with
// Search Subfolders: it keeps its width meanwhile.
TEST_F(MainFormTest, TheListHasTheColumnsOfTheFileList) {
  // No folder is loaded. The columns checked below come from building the form alone.
  app::TMainForm form(Ini());
  ASSERT_EQ(testutil::FileList(form)->ColumnCount(), app::kFileColumnCount);
  const auto columns = app::FileListColumns();
  for (int c = 0; c < app::kFileColumnCount; ++c) {
    EXPECT_EQ(testutil::FileList(form)->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString::fromLatin1(columns[size_t(c)].Caption));
    // The Folder column starts hidden, but its entry in the extended columns keeps its design
    // width, and the header already places it at visual position 1.
    if (c == app::fcFolder) {
      EXPECT_TRUE(testutil::FileList(form)->header()->isSectionHidden(c));
      EXPECT_EQ(testutil::FileList(form)->ExtendedColumns()[size_t(c)].Width, columns[size_t(c)].Width);
      EXPECT_EQ(testutil::FileList(form)->header()->visualIndex(c), 1);
    } else {
      EXPECT_FALSE(testutil::FileList(form)->header()->isSectionHidden(c)) << c;
      // The design's width, or what the caption needs where the skin's padding asks more.
      EXPECT_EQ(testutil::FileList(form)->header()->sectionSize(c),
                std::max(columns[size_t(c)].Width, app::SectionCaptionWidth(testutil::FileList(form)->header(), c)))
          << c;
    }
    // Every column, hidden or not, carries the sort method of its design entry.
    EXPECT_EQ(testutil::FileList(form)->ExtendedColumns()[size_t(c)].SortMethod, columns[size_t(c)].SortMethod) << c;
  }
  // The list sorts ascending by default. Extended selection lets one action select many rows, as
  // SelectAll does in the next test.
  EXPECT_EQ(testutil::FileList(form)->SortOrder(), app::soAscending);
  EXPECT_EQ(testutil::FileList(form)->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// Each one-minute file lasts 59.996 s. Together they make 119.992 s, which panel 2 shows as 02:00.
TEST_F(MainFormTest, SelectionTotalsFollowTheSelection) {
  Put("one.mp3", OneMinute());
  Put("two.mp3", OneMinute());
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  EXPECT_EQ(testutil::PanelText(form, 2), "Total time: 02:00");
  // Panels 1, 3 and 5 follow the selection: its count, its time and its size.
  testutil::FileList(form)->SelectAll();
  EXPECT_EQ(testutil::PanelText(form, 1), "Selected files: 2");
  EXPECT_EQ(testutil::PanelText(form, 3), "Selected time: 02:00");
  // The expected text is built with FormatMegabytes itself. The check is that panel 5 formats the
  // summed bytes of both files, not any particular rounding.
  EXPECT_EQ(testutil::PanelText(form, 5), QStringLiteral("Selected: ") + app::FormatMegabytes(2 * int64_t(OneMinute().size())));
  // No event loop turn runs between the change and the checks. The panels must therefore be
  // updated as soon as the selection changes.
  testutil::FileList(form)->SetSelected(0, false);
  EXPECT_EQ(testutil::PanelText(form, 1), "Selected files: 1");
  EXPECT_EQ(testutil::PanelText(form, 3), "Selected time: 01:00");
  testutil::FileList(form)->UnselectAll();
  EXPECT_EQ(testutil::PanelText(form, 3), "Selected time: 00:00");
  // An empty selection still shows a formatted zero, not a blank panel.
  EXPECT_EQ(testutil::PanelText(form, 5), "Selected: 0.00 MB");
}

TEST_F(MainFormTest, AFileOfFiveMillionBytesShowsItsSizeAndMegabytes) {
  Put("big.mp3", mp3::Frames(3));
  // resize_file pads the three-frame file with zero bytes up to exactly 5,000,000 bytes.
  fs::resize_file(fs::path(Music()) / "big.mp3", 5000000);
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 1);
  EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).Cells[app::fcFileSize], "5000000");
  // 5,000,000 / 1,048,576 = 4.768…, shown as 4.77. "MB" here counts units of 2^20 bytes, while the
  // size column shows the raw byte count.
  EXPECT_EQ(testutil::PanelText(form, 4), "Total: 4.77 MB");
}

TEST_F(MainFormTest, CancelAfterTheFirstOfTenFilesLeavesOneRow) {
  // Ten files, f0.mp3 to f9.mp3, so a cancel after the first leaves nine unread.
  for (char i = '0'; i <= '9'; ++i) Put(std::string{'f', i} + ".mp3");
  app::TMainForm form(Ini());
  // A zero interval lets pending events run during the load as early as the form allows. The
  // queued click below can then land while the first files are read.
  form.SetEventInterval(0);
  // The progress window is up once the first events run: press its Cancel then.
  QTimer::singleShot(0, &form, [&] {
    auto* progress = form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), "Reading tags from the files");
    progress->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
  });
  // LoadFolder returns only once the load has ended, whether finished or cancelled, so the checks
  // below see its final state.
  form.LoadFolder(Q(Music()));
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 1);
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 1");
  // A null result shows the progress window was deleted, not just hidden.
  EXPECT_EQ(form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm")), nullptr);  // closed and gone
  EXPECT_FALSE(form.Loading());
}

TEST_F(MainFormTest, RefreshAndSearchSubfoldersReloadTheSelectedFolder) {
  Put("top.mp3");
  // A file inside a folder whose name starts with a dot. It shows only while subfolders are
  // searched.
  Put(".hidden/deep.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(Names(form), QStringList{"top.mp3"});

  // A file written after the load appears only once the list is refreshed.
  Put("new.mp3");
  testutil::FindAction(form, "aRefreshFiles")->trigger();
  EXPECT_EQ(Names(form), (QStringList{"new.mp3", "top.mp3"}));
  EXPECT_EQ(testutil::FindAction(form, "aRefreshFiles")->shortcut(), QKeySequence(Qt::Key_F5));

  // One trigger both stores the setting and reloads. deep.mp3 sorts first by name, even though it
  // lies in a subfolder.
  testutil::FindAction(form, "aSearchSubfolders")->trigger();
  EXPECT_TRUE(form.Settings().SearchSubDir);
  EXPECT_EQ(Names(form), (QStringList{"deep.mp3", "new.mp3", "top.mp3"}));  // hidden folders are searched
  // The second trigger turns searching off again, and the reload drops the subfolder's file.
  testutil::FindAction(form, "aSearchSubfolders")->trigger();
  EXPECT_EQ(Names(form), (QStringList{"new.mp3", "top.mp3"}));
}

TEST_F(MainFormTest, UnreadableEntriesAreReportedOnceAfterTheLoad) {
  Put("good.mp3");
  // "nowhere" is never created, so the link ending in .mp3 points at nothing and cannot be read.
  fs::create_symlink(fs::path(Music()) / "nowhere", fs::path(Music()) / "dangling.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  EXPECT_EQ(Names(form), QStringList{"good.mp3"});
  // The bad entry is left out of the list, and exactly one error box, naming it, follows the load.
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains("dangling.mp3")) << Dialogs->Boxes[0].Text.toStdString();
}

TEST_F(MainFormTest, AFileRemovedFromTheTreeSelectionEmptiesTheList) {
  Put("a.mp3");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 1);
  // A path that does not exist empties the list and resets the totals, instead of keeping the old
  // files.
  form.SelectFolder(Q(Root.File("no such folder")));
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 0);
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 0");
}

TEST_F(MainFormTest, RefreshInformationRereadsTheTagsOfOneRow) {
  // An ID3v2 tag with the title "Old", followed by three frames.
  Put("song.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), mp3::Frames(3)}));
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 1);
  EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).Cells[app::fcTitle], "Old");
  const mp3::Bytes rewritten = mp3::Cat({mp3::V2Tag({{"TIT2", "New title"}}), mp3::Frames(3)});
  // Overwrites the file with a longer title, so both the title and the size change.
  testutil::WriteFile(Music() + "/song.mp3", rewritten);
  testutil::FindAction(form, "aRefreshFiles")->trigger();  // F5: the row is read again
  EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).Cells[app::fcTitle], "New title");
  // The new size shows that the whole row's data was read again, not just its title cell.
  EXPECT_EQ(form.FileData(0)->Size, int64_t(rewritten.size()));
}

TEST_F(MainFormTest, SortColumnOrderFolderAndPanelPersistAcrossStarts) {
  // The two files differ in size: 30 frames against 3, so sorting by size gives a clear order.
  Put("a.mp3", mp3::Frames(30));
  Put("b.mp3", mp3::Frames(3));
  {
    app::TMainForm form(Ini());
    form.show();
    form.SelectFolder(Q(Music()));
    // Emitting the header's signal sorts without mouse handling. The first press sorts ascending,
    // smallest first; the second press reverses it.
    emit testutil::FileList(form)->header()->sectionClicked(app::fcFileSize);
    EXPECT_EQ(Names(form), (QStringList{"b.mp3", "a.mp3"}));
    emit testutil::FileList(form)->header()->sectionClicked(app::fcFileSize);
    EXPECT_EQ(Names(form), (QStringList{"a.mp3", "b.mp3"}));
    testutil::FindAction(form, "aShowFolderTree")->trigger();  // hide the folder panel
    EXPECT_FALSE(testutil::FindAction(form, "aShowFolderTree")->isChecked());
    // Closing the shown window writes the settings. The block then destroys the form before the
    // file is read below.
    form.close();
  }
  // Keys without a group are read from the [General] section. The stored order 2 means descending
  // here, while a first start stores 1 for ascending.
  QSettings ini(Ini(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("SortColumn").toInt(), app::fcFileSize);
  EXPECT_EQ(ini.value("SortOrder").toInt(), 2);
  EXPECT_EQ(ini.value("LastFolder").toString(), Q(Music()));
  EXPECT_EQ(ini.value("MainForm/ViewFolders").toInt(), 0);

  // The constructor alone restores the sort column, the order and the folder panel's toggle. The
  // last folder is loaded only by Start.
  app::TMainForm second(Ini());
  EXPECT_EQ(testutil::FileList(second)->SortColumn(), app::fcFileSize);
  EXPECT_EQ(testutil::FileList(second)->SortOrder(), app::soDescending);
  EXPECT_FALSE(testutil::FindAction(second, "aShowFolderTree")->isChecked());
  // Start selects the stored last folder and lists it in the stored order, largest first.
  second.Start();
  EXPECT_EQ(second.SelectedFolder(), Q(Music()));
  EXPECT_EQ(Names(second), (QStringList{"a.mp3", "b.mp3"}));
}

// With Search Subfolders two albums' "01.mp3" cannot be told apart by name: the Folder
// column shows where each lies, sorting by it keeps each folder's files together in
// name order, and the name's tooltip is the whole path.
TEST_F(MainFormTest, WithSubfoldersTheFolderColumnGroupsEachFolderAndTheNameTipIsTheWholePath) {
  // A top-level file plus two per album folder, written out of order.
  for (const char* name : {"top.mp3", "CD2/01.mp3", "CD1/02.mp3", "CD2/02.mp3", "CD1/01.mp3"}) Put(name);
  app::TMainForm form(Ini());
  form.show();
  // The window must be exposed before the clicks below. The header needs real geometry for section
  // positions to mean anything.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.SelectFolder(Q(Music()));
  QHeaderView* header = testutil::FileList(form)->header();
  EXPECT_TRUE(header->isSectionHidden(app::fcFolder));
  form.findChild<QAction*>(QStringLiteral("aSearchSubfolders"))->trigger();
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 5);
  EXPECT_FALSE(header->isSectionHidden(app::fcFolder));
  // Shows each row as "folder:name". A file in the loaded folder itself has an empty folder cell,
  // hence ":top.mp3".
  const auto listed = [&form] {
    QStringList rows;
    for (int row = 0; row < testutil::FileList(form)->Model()->Count(); ++row) {
      const auto& texts = testutil::FileList(form)->Model()->Row(row).Cells;
      rows << texts[app::fcFolder] + u':' + texts[app::fcFileName];
    }
    return rows.join(u' ');
  };
  // Sorted by name (the stored order), the albums mix.
  EXPECT_EQ(listed(), "CD1:01.mp3 CD2:01.mp3 CD1:02.mp3 CD2:02.mp3 :top.mp3");
  // A click on the Folder header, then another.
  const auto clickHeader = [&](int column) {
    // Clicks at the middle of the section, in header viewport coordinates: the section's left edge
    // plus half its width. Unlike the emitted signal in the earlier test, this goes through real
    // mouse handling.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
  };
  clickHeader(app::fcFolder);
  EXPECT_EQ(testutil::FileList(form)->SortColumn(), app::fcFolder);
  // Ascending by folder, the empty folder sorts first, then CD1, then CD2. Within each folder the
  // names stay in ascending order.
  EXPECT_EQ(listed(), ":top.mp3 CD1:01.mp3 CD1:02.mp3 CD2:01.mp3 CD2:02.mp3");
  clickHeader(app::fcFolder);
  EXPECT_EQ(testutil::FileList(form)->SortOrder(), app::soDescending);
  // Descending reverses only the folder order. Names inside each folder stay ascending, so the tie
  // on the folder is always broken by the name in ascending order.
  EXPECT_EQ(listed(), "CD2:01.mp3 CD2:02.mp3 CD1:01.mp3 CD1:02.mp3 :top.mp3");
  // A new load keeps the order by folder.
  form.findChild<QAction*>(QStringLiteral("aRefreshFiles"))->trigger();
  // The reload applies the stored column and order again instead of going back to the name order.
  EXPECT_EQ(listed(), "CD2:01.mp3 CD2:02.mp3 CD1:01.mp3 CD1:02.mp3 :top.mp3");

  const app::TFileListModel& model = *testutil::FileList(form)->Model();
  for (int row = 0; row < model.Count(); ++row) {
    const QString& folder = model.Row(row).Cells[app::fcFolder];
    // Rebuilds each path from its cells. An empty folder cell adds no folder and no slash.
    // toNativeSeparators matches the tooltip, which shows the platform's separators.
    const QString path = Q(Music()) + u'/' + (folder.isEmpty() ? QString() : folder + u'/') +
                         model.Row(row).Cells[app::fcFileName];
    EXPECT_EQ(model.data(model.index(row, app::fcFileName), Qt::ToolTipRole).toString(), QDir::toNativeSeparators(path));
  }
  // Without subfolders the column goes again.
  form.findChild<QAction*>(QStringLiteral("aSearchSubfolders"))->trigger();
  // Only the top-level file remains, and the Folder column is hidden again.
  EXPECT_EQ(Names(form), QStringList{"top.mp3"});
  EXPECT_TRUE(header->isSectionHidden(app::fcFolder));
}

// A settings file from before the Folder column (widths for 21 columns) gives each of
// those columns its width, the Folder column its default; closing keeps them all.
TEST_F(MainFormTest, AnIniOfTheFormerColumnsKeepsItsWidths) {
  // The widths 40, 43, …, 100 for columns 0 to 20. Each column gets a different width, so any
  // column that read another column's width would show it.
  const auto stored = [](int column) { return 40 + 3 * column; };
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    // Only the numbered keys 0 to 20 are written. The Folder column is number 21, as the check
    // after closing shows, so it has no stored width.
    for (int column = 0; column < 21; ++column) ini.setValue(QStringLiteral("MainForm/ColumnWidth%1").arg(column), stored(column));
    // A setting with no group prefix lands in [General]. The stored sort column is checked after
    // the form is built.
    ini.setValue(QStringLiteral("SearchSubDir"), 1);  // keys of [General]
    ini.setValue(QStringLiteral("SortColumn"), int(app::fcDate));
  }
  const int folderDefault = app::FileListColumns()[app::fcFolder].Width;
  {
    app::TMainForm form(Ini());
    form.show();
    for (int column = 0; column < 21; ++column)
      EXPECT_EQ(testutil::FileList(form)->header()->sectionSize(column), stored(column)) << column;
    // Column 21 had no stored width, so it falls back to the Folder column's design width.
    EXPECT_EQ(testutil::FileList(form)->header()->sectionSize(app::fcFolder), folderDefault);
    EXPECT_EQ(testutil::FileList(form)->SortColumn(), app::fcDate);
    form.close();
  }
  QSettings ini(Ini(), QSettings::IniFormat);
  for (int column = 0; column < 21; ++column)
    EXPECT_EQ(ini.value(QStringLiteral("MainForm/ColumnWidth%1").arg(column)).toInt(), stored(column)) << column;
  // Closing writes all 22 widths, the Folder column's default included, under its number.
  EXPECT_EQ(ini.value(QStringLiteral("MainForm/ColumnWidth21")).toInt(), folderDefault);
}

// The file list's columns are as wide at the next start as the user left them; a stored
// width that no column can have leaves the column as wide as a first start makes it.
TEST_F(MainFormTest, ColumnWidthsPersistAcrossStartsAndANonsenseWidthLeavesTheDefault) {
  const auto width = [](const app::TMainForm& form, int column) {
    return testutil::FileList(form)->header()->sectionSize(column);
  };
  int defaultTitle = 0;
  int defaultArtist = 0;
  {
    // A form built on the empty store gives the reference widths. It is const and scoped, so it is
    // gone before the next form is built.
    const app::TMainForm fresh(Ini());
    defaultTitle = width(fresh, app::fcTitle);
    defaultArtist = width(fresh, app::fcArtist);
  }
  ASSERT_GT(defaultTitle, 0);
  {
    app::TMainForm form(Ini());
    form.show();
    // Widening the Title column by 57 pixels while the form is shown, then closing, stores the new
    // width.
    testutil::FileList(form)->header()->resizeSection(app::fcTitle, defaultTitle + 57);
    form.close();
  }
  {
    const app::TMainForm second(Ini());
    EXPECT_EQ(width(second, app::fcTitle), defaultTitle + 57);
    // Artist was never touched, so it still has its first-start width. Only the changed column
    // differs.
    EXPECT_EQ(width(second, app::fcArtist), defaultArtist);
  }
  // Under the column's key and under the number older versions stored it by.
  const QStringList keys = {QStringLiteral("MainForm/") + app::TMainFormSettings::ColumnWidthKey(app::fcTitle),
                            QStringLiteral("MainForm/ColumnWidth%1").arg(int(app::fcTitle))};
  // Each value is written under both keys. The null entry removes both keys instead. Zero, a
  // negative, a huge and a non-numeric width must all leave the first-start width. Each value also
  // replaces the widened width stored above.
  for (const char* stored : {"0", "-40", "900000", "wide", static_cast<const char*>(nullptr)}) {
    // The trace labels each failure with the stored value. The null entry, which can't be printed,
    // is labelled "missing".
    SCOPED_TRACE(stored ? stored : "missing");
    {
      QSettings ini(Ini(), QSettings::IniFormat);
      for (const QString& key : keys)
        if (stored)
          ini.setValue(key, QString::fromLatin1(stored));
        else
          ini.remove(key);
    }
    // The form is only built, never shown or closed, so it writes nothing back before the next
    // value is stored.
    const app::TMainForm form(Ini());
    EXPECT_EQ(width(form, app::fcTitle), defaultTitle);
  }
}

// A folder deep in a tall tree, opened at start or through Open Folder, is in view once
// the tree has read its way down to it: the tree reads in the background, and the rows
// that come in above the folder meanwhile must not leave it out of sight.
TEST_F(MainFormTest, AFolderDeepInTheTreeIsScrolledIntoViewOnceTheTreeHasReadIt) {
  // At each level many folders sort before the way down, so the opened one lies far
  // below the first screenful.
  std::string deep = Music();
  // Six levels, each with 30 folders a10 to a39 beside the folder z<level> that leads down. Since
  // "a" sorts before "z", the way down is the 31st entry at every level.
  for (int level = 0; level < 6; ++level) {
    for (int i = 0; i < 30; ++i) fs::create_directories(deep + "/a" + std::to_string(10 + i));
    deep += "/z" + std::to_string(level);
  }
  // The last z folder was never created by the loop, because the loop only creates a-folders below
  // each level.
  fs::create_directories(deep);
  // The same check runs twice. Once LastFolder names the deep folder, so Start opens it. Once
  // Start opens the music folder and SelectFolder then goes down.
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "Start" : "OpenFolder");
    {
      QSettings ini(Ini(), QSettings::IniFormat);
      ini.setValue("LastFolder", Q(atStart ? deep : Music()));
    }
    app::TMainForm form(Ini());
    form.show();
    form.Start();
    if (!atStart) form.SelectFolder(Q(deep));
    ASSERT_EQ(form.SelectedFolder(), Q(deep));
    // Until the tree has read every folder on the way down (and a moment for what it
    // does after), as long as that takes.
    auto* model = qobject_cast<QFileSystemModel*>(testutil::Part<QTreeView>(form, "tvFolders")->model());
    ASSERT_NE(model, nullptr);
    QElapsedTimer clock;
    clock.start();
    // Walks up from the parent of the current item to the tree's root. A level counts as read only
    // when nothing is left to fetch and it has rows. Below the music folder, a level must also
    // show all 31 entries.
    const auto everyLevelRead = [&] {
      for (QModelIndex up = testutil::Part<QTreeView>(form, "tvFolders")->currentIndex().parent(); up.isValid(); up = up.parent()) {
        if (model->canFetchMore(up) || model->rowCount(up) == 0) return false;
        // Each level of the music folder holds 30 folders and the way down.
        if (model->filePath(up).startsWith(Q(Music())) && model->rowCount(up) != 31) return false;
      }
      return true;
    };
    while (!everyLevelRead() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(everyLevelRead());
    clock.restart();
    while (clock.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // visualRect is in viewport coordinates. If it meets the viewport's rectangle, the folder is
    // at least partly in sight. The message gives its y and the viewport's height for a failure.
    const QRect shown = testutil::Part<QTreeView>(form, "tvFolders")->visualRect(testutil::Part<QTreeView>(form, "tvFolders")->currentIndex());
    EXPECT_TRUE(shown.intersects(testutil::Part<QTreeView>(form, "tvFolders")->viewport()->rect()))
        << shown.y() << " of " << testutil::Part<QTreeView>(form, "tvFolders")->viewport()->height();
  }
}

TEST_F(MainFormTest, AnExceptionEscapingAnOperationShowsTheErrorBoxAndTheProgramGoesOn) {
  app::TMainForm form(Ini());
  QAction failing(QStringLiteral("Fail"), &form);
  // The slot throws as an operation would on a failing disk.
  QObject::connect(&failing, &QAction::triggered, [] { throw std::runtime_error("The disk is full."); });
  // Through the event loop, as a click would arrive.
  QTimer::singleShot(0, &failing, &QAction::trigger);
  // One processEvents call runs the queued trigger.
  QCoreApplication::processEvents();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Sonivex");
  // The box text is the exception's message exactly, with nothing added.
  EXPECT_EQ(Dialogs->Boxes[0].Text, "The disk is full.");
  // Triggering another action after the error shows the form still runs. It must not throw or
  // crash.
  testutil::FindAction(form, "aRefreshFiles")->trigger();  // still working
}

}  // namespace

namespace {

// A home folder of the test's own, so the user's music folder is one the test knows.
class THome {
 public:
  // Saves the current HOME and points HOME at the test's folder. The destructor sets the saved
  // value back.
  explicit THome(const std::string& path) : Old_(qgetenv("HOME")) { qputenv("HOME", QByteArray::fromStdString(path)); }
  ~THome() { qputenv("HOME", Old_); }

 private:
  QByteArray Old_;
};

// A fixture whose HOME holds an empty Music folder, so the folder a first start opens is one the
// test made. SetUp runs after the base constructor, so Root already exists. Home is destroyed with
// the fixture, which puts HOME back.
class FirstStart : public MainFormTest {
 protected:
  void SetUp() override {
    fs::create_directories(Root.Path() + "/home/Music");
    Home = std::make_unique<THome>(Root.Path() + "/home");
  }
  // The folder a first start must select.
  QString MusicFolder() const { return Q(Root.Path() + "/home/Music"); }
  std::unique_ptr<THome> Home;
};

TEST_F(FirstStart, AnEmptyStoreGivesACentredWindowAndWritesEveryAtCloseValue) {
  // Most of the screen, never less than the least size.
  const QSize first =
      app::FirstStartGeometry(QGuiApplication::primaryScreen()->availableGeometry(), QSize(860, 620)).size();
  {
    app::TMainForm form(Ini());
    form.show();
    form.Start();
    EXPECT_EQ(form.SelectedFolder(), MusicFolder());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre may be off by up to 2 pixels in all, which allows for halves lost to integer
    // rounding.
    EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_TRUE(testutil::FindAction(form, "aShowFolderTree")->isChecked());
    // A first start gives the folder panel 240 pixels.
    EXPECT_EQ(form.findChild<QWidget*>("pnlFolders")->width(), 240);
    EXPECT_EQ(form.size(), first);
    // With no tag copied yet, pasting is disabled.
    EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());
    EXPECT_TRUE(testutil::FindAction(form, "aShowVisualization")->isChecked());
    EXPECT_TRUE(testutil::Part<QAction>(form, "pmiThickBands")->isChecked());
    EXPECT_EQ(testutil::Part<QSlider>(form, "tbrVolume")->value(), 50);
    form.close();
  }
  QSettings ini(Ini(), QSettings::IniFormat);
  // General, then MainForm, then Player: what the window writes at close, and the
  // values a first start creates.
  const std::vector<std::pair<const char*, QVariant>> expected = {
      {"SpecificFolder", MusicFolder()},
      {"UseSpecificFolder", 0},
      {"LastFolder", MusicFolder()},
      {"SearchSubDir", 0},
      {"SkinName", QStringLiteral("Black Box")},
      {"SortColumn", 0},
      {"SortOrder", 1},
      {"Language", QStringLiteral("English")},
      {"TagsOverwrite", 1},
      {"TagsTypeSynch", 1},
      {"MainForm/ViewFolders", 1},
      {"MainForm/FoldersWidth", 240},
      {"MainForm/WindowMaximized", 0},
      {"MainForm/WindowWidth", first.width()},
      {"MainForm/WindowHeight", first.height()},
      {"MainForm/cbTrack", 0},
      {"MainForm/cbPicture", 0},
      {"Player/Volume", 50},
      {"Player/ShowVisualization", 1},
      {"Player/ShowPeaks", 1},
      {"Player/BackgroundColor", 0},
      {"Player/BandsColor", 16744448},
      {"Player/PeaksColor", 4892159},
      {"Player/DrawMode", 1},
      {"Player/BandWidth", 5},
      {"Player/PeakFall", 1},
      {"Player/BandFall", 3},
  };
  // Values are compared as strings because values read back from an ini file are strings. A number
  // stored by the form and the expected int then compare alike.
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(ini.contains(key)) << key;
    EXPECT_EQ(ini.value(key).toString(), value.toString()) << key;
  }
  // These keys depend on the screen or the system, so only their presence is checked.
  for (const char* key : {"HistoryList", "SkinsFolder", "RowColorOdd", "RowColorEven", "MainForm/WindowPosX",
                          "MainForm/WindowPosY"})
    EXPECT_TRUE(ini.contains(key)) << key;
  // The odd-row colour is written with the constant for the system's window colour.
  EXPECT_EQ(ini.value("RowColorOdd").toLongLong(), qlonglong(app::kSystemWindowColor));
  // Every setting of the editor's boxes is written under MainForm.
  for (const char* key : app::kEditorBoxSettings) EXPECT_TRUE(ini.contains(QStringLiteral("MainForm/") + key)) << key;
  // Settings the settings dialog writes are not written at close.
  for (const char* key : {"ReadTag", "WriteTag", "VersionToSave", "ConfirmSavingTags", "UseSkins", "DeleteToRecBin"})
    EXPECT_FALSE(ini.contains(key)) << key;
}

TEST_F(FirstStart, ASecondStartRestoresWhatTheFirstWrote) {
  // The file goes into the test's music folder, not the home Music folder a first start would
  // open.
  Put("x.mp3");
  {
    app::TMainForm form(Ini());
    form.show();
    form.SelectFolder(Q(Music()));
    // Position, size, subfolder search, volume, band style and visualization are all changed, so
    // closing stores values that differ from a first start.
    form.move(33, 44);
    form.resize(1000, 700);
    testutil::FindAction(form, "aSearchSubfolders")->trigger();
    testutil::Part<QSlider>(form, "tbrVolume")->setValue(20);
    testutil::Part<QAction>(form, "pmiLines")->trigger();
    testutil::FindAction(form, "aShowVisualization")->trigger();
    form.close();
  }
  // The temporary QSettings is destroyed at the end of the statement, which writes the value
  // before the next form reads the file.
  QSettings(Ini(), QSettings::IniFormat).setValue("RowColorOdd", 0x123456);  // as the settings dialog would
  app::TMainForm form(Ini());
  // The stored bounds and toggles are applied in the constructor, before any show or Start.
  EXPECT_EQ(form.pos(), QPoint(33, 44));
  EXPECT_EQ(form.size(), QSize(1000, 700));
  EXPECT_TRUE(form.Settings().SearchSubDir);
  EXPECT_TRUE(testutil::FindAction(form, "aSearchSubfolders")->isChecked());
  EXPECT_EQ(testutil::Part<QSlider>(form, "tbrVolume")->value(), 20);
  // Choosing lines unchecks thick bands, so the two draw modes exclude each other.
  EXPECT_TRUE(testutil::Part<QAction>(form, "pmiLines")->isChecked());
  EXPECT_FALSE(testutil::Part<QAction>(form, "pmiThickBands")->isChecked());
  EXPECT_FALSE(testutil::FindAction(form, "aShowVisualization")->isChecked());
  // Start opens the last folder selected, the test's music folder, instead of the home Music
  // folder.
  form.Start();
  EXPECT_EQ(form.SelectedFolder(), Q(Music()));
  form.close();
  // A stored row colour is never overwritten at close.
  EXPECT_EQ(QSettings(Ini(), QSettings::IniFormat).value("RowColorOdd").toInt(), 0x123456);
}

// The first form is never shown. With a stored maximized flag it keeps the least size, so the
// stored width and height are not applied.
TEST_F(FirstStart, MaximizedWinsOverStoredBoundsAndAHalfPositionCentres) {
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    ini.setValue("MainForm/WindowMaximized", 1);
    ini.setValue("MainForm/WindowPosX", 5);
    ini.setValue("MainForm/WindowPosY", 6);
    ini.setValue("MainForm/WindowWidth", 900);
    ini.setValue("MainForm/WindowHeight", 650);
  }
  {
    app::TMainForm form(Ini());
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.size(), QSize(860, 620));  // the stored size is not applied
  }
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    // Clears every key, then stores only an x position. Half a position counts as none, so the
    // shown window is centred.
    ini.clear();
    ini.setValue("MainForm/WindowPosX", 5);  // no WindowPosY
  }
  app::TMainForm form(Ini());
  form.show();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

TEST_F(FirstStart, TheStoredTagSettingsReachTheComponentsVersionFirst) {
  {
    QSettings ini(Ini(), QSettings::IniFormat);
    // The version is 2.4, but V3 and V4 are given different encodings. The encoding the tag ends
    // up with shows which one was applied.
    ini.setValue("VersionToSave", int(tags::ive2_4));
    ini.setValue("TextEncodingV3", int(tags::ienUTF_16));
    ini.setValue("TextEncodingV4", int(tags::ienUTF_8));
    ini.setValue("WriteLyrics3v2", 1);
    ini.setValue("DefaultFrameLanguage", 3);
  }
  app::TMainForm form(Ini());
  // Encoding V4 can only win if the version is set before the encodings are chosen, as the test's
  // name says.
  EXPECT_EQ(form.Work().Reader().ID3v2Tag.VersionToSave(), tags::ive2_4);
  EXPECT_EQ(form.Work().Reader().ID3v2Tag.Encoding(), tags::ienUTF_8);  // V4's, since the version is 2.4
  // The Lyrics3v2 setting reaches the ID3v1 tag's lyrics option.
  EXPECT_TRUE(form.Work().Reader().ID3v1Tag.EditLyrics());
  EXPECT_EQ(form.Work().Languages().DefaultIndex(), 3);
}

TEST_F(FirstStart, OpenFolderSelectsTheChosenFolderAndCancelChangesNothing) {
  Put("a.mp3");
  fs::create_directories(Root.Path() + "/other");
  app::TMainForm form(Ini());
  form.SelectFolder(Q(Music()));
  // No answer is queued, so the folder request is treated as Cancel. It is still recorded with its
  // title, status and start folder.
  testutil::FindAction(form, "aOpenFolder")->trigger();  // no answer: Cancel
  ASSERT_EQ(Dialogs->FolderRequests.size(), 1u);
  EXPECT_EQ(Dialogs->FolderRequests[0].Title, "Browse for folder");
  EXPECT_EQ(Dialogs->FolderRequests[0].Status, "Select a folder");
  // The dialog starts at the folder now selected.
  EXPECT_EQ(Dialogs->FolderRequests[0].StartFolder, Q(Music()));
  EXPECT_EQ(form.SelectedFolder(), Q(Music()));
  // Queues an answer, so the next request returns the other folder.
  Dialogs->FolderAnswers.push_back(Q(Root.Path() + "/other"));
  testutil::FindAction(form, "aOpenFolder")->trigger();
  EXPECT_EQ(form.SelectedFolder(), Q(Root.Path() + "/other"));
  // The other folder holds no files, so the list ends up empty.
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 0);
}

TEST_F(FirstStart, EveryActionHasItsShortcutAndTheRibbonItsTabs) {
  app::TMainForm form(Ini());
  // Action names with their expected shortcuts. An empty key sequence means the action has none.
  const std::vector<std::pair<const char*, QKeySequence>> shortcuts = {
      {"aOpenFolder", QKeySequence("Ctrl+O")},       {"aSelectAll", QKeySequence("Ctrl+A")},
      {"aUnselectAll", QKeySequence("Ctrl+U")},      {"aInvertSelection", QKeySequence("Ctrl+Shift+A")},
      {"aRefreshFiles", QKeySequence("F5")},         {"aMoveFileUp", QKeySequence("Ctrl+Up")},
      {"aMoveFileDown", QKeySequence("Ctrl+Down")},  {"aRenameFiles", QKeySequence("Ctrl+F2")},
      {"aDeleteFiles", QKeySequence("F8")},          {"aRefreshFolderTree", QKeySequence("Ctrl+F5")},
      {"aRenameFile", QKeySequence("F2")},           {"aExit", QKeySequence("Alt+F4")},
      {"aSaveTag", QKeySequence("Ctrl+S")},          {"aRemoveTag", QKeySequence("Ctrl+R")},
      {"aCutTag", QKeySequence("Ctrl+Shift+X")},     {"aCopyTag", QKeySequence("Ctrl+Shift+C")},
      {"aPasteTag", QKeySequence("Ctrl+Shift+V")},   {"aExtendedTagsEdit", QKeySequence("Ctrl+E")},
      {"aSynchronizeTags", QKeySequence("Ctrl+T")},  {"aGetTags", QKeySequence("Ctrl+G")},
      {"aSettings", QKeySequence("F12")},            {"aLanguage", QKeySequence("Ctrl+L")},
      {"aNumberingTracks", QKeySequence("Ctrl+N")},  {"aCreatePlaylist", QKeySequence("Ctrl+P")},
      {"aContents", QKeySequence("F1")},             {"aPlay", QKeySequence()},
      {"aUndoLastRun", QKeySequence("Ctrl+Z")},      {"aHistory", QKeySequence()},
  };
  // The ASSERT stops the test at the first action missing from the form.
  for (const auto& [name, keys] : shortcuts) {
    QAction* action = testutil::FindAction(form, name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->shortcut(), keys) << name;
  }
  EXPECT_EQ(testutil::FindAction(form, "aOpenFolder")->toolTip(), "Open folder of music files");
  EXPECT_EQ(testutil::FindAction(form, "aPasteTag")->toolTip(), "Paste tag from the clipboard into the selected files");
  QStringList tabs;
  for (int i = 0; i < testutil::Part<QTabWidget>(form, "pcRibbon")->count(); ++i) tabs << testutil::Part<QTabWidget>(form, "pcRibbon")->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Sonivex", "File", "Edit Tags", "View", "Player", "Tools", "Options", "Help"}));
  // The first tab is the main menu's button: choosing it opens the menu, the page stays.
  testutil::Part<QTabWidget>(form, "pcRibbon")->setCurrentIndex(3);
  int opened = 0;
  // Counts each showing and queues a close. Whatever shows the menu then ends, and control returns
  // to the test.
  QObject::connect(testutil::Part<QMenu>(form, "pmMainMenu"), &QMenu::aboutToShow, [&] {
    ++opened;
    QMetaObject::invokeMethod(testutil::Part<QMenu>(form, "pmMainMenu"), &QMenu::close, Qt::QueuedConnection);
  });
  // Choosing tab 0 opens the main menu once, and the current page goes back to tab 3.
  testutil::Part<QTabWidget>(form, "pcRibbon")->setCurrentIndex(0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(testutil::Part<QTabWidget>(form, "pcRibbon")->currentIndex(), 3);
  QStringList main;
  // Separators are recorded as "-", so the expected list shows the menu's grouping.
  for (QAction* a : testutil::Part<QMenu>(form, "pmMainMenu")->actions()) main << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  EXPECT_EQ(main, (QStringList{"aSaveTag", "aRemoveTag", "aCutTag", "aCopyTag", "aPasteTag", "-", "aUndoLastRun", "-",
                               "aOpenFolder", "aExtendedTagsEdit", "aHistory", "aSettings", "-", "aExit"}));
  QStringList editor;
  for (int i = 0; i < testutil::EditorPanel(form)->pcTagEditor->count(); ++i) editor << testutil::EditorPanel(form)->pcTagEditor->tabText(i);
  EXPECT_EQ(editor, (QStringList{"General", "Extended", "Lyrics", "Cover Art", "Frames", "Properties"}));
}

TEST_F(FirstStart, HelpAndWebActionsGoThroughTheDesktop) {
  app::TMainForm form(Ini());
  // Three actions, each of which should hand one URL to the desktop. None should raise a box.
  testutil::FindAction(form, "aContents")->trigger();
  testutil::FindAction(form, "aWebsite")->trigger();
  testutil::FindAction(form, "aFacebook")->trigger();
  ASSERT_EQ(Dialogs->OpenedUrls.size(), 3u);
  EXPECT_TRUE(Dialogs->OpenedUrls[0].isLocalFile());
  EXPECT_TRUE(Dialogs->OpenedUrls[0].toLocalFile().endsWith("Help/index.html"));
  // Until Sonivex has a site, Visit Website opens the About page of its help, which ships.
  EXPECT_TRUE(Dialogs->OpenedUrls[1].isLocalFile());
  EXPECT_EQ(Dialogs->OpenedUrls[1].toLocalFile(), app::HelpTopicPath(QStringLiteral("about.html")));
  EXPECT_TRUE(QFileInfo(Dialogs->OpenedUrls[1].toLocalFile()).isFile());
  // The third action opens a web page over https, not a local file.
  EXPECT_EQ(Dialogs->OpenedUrls[2].scheme(), "https");
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Where no browser takes a page, Help and Visit Website say which file the page is.
TEST_F(FirstStart, HelpAndWebsiteWithoutABrowserNameTheHelpFile) {
  app::TMainForm form(Ini());
  const struct {
    const char* Action;
    const char* Page;
  } cases[] = {{"aContents", "index.html"}, {"aWebsite", "about.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    // Clearing the boxes for each case makes index 0 that case's box.
    Dialogs->Boxes.clear();
    // A single false answer makes the next open fail, as if no browser were installed.
    Dialogs->OpenUrlAnswers = {false};
    testutil::FindAction(form, c.Action)->trigger();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
    // The path in the message uses the platform's separators.
    const QString path = QDir::toNativeSeparators(app::HelpTopicPath(QString::fromLatin1(c.Page)));
    EXPECT_EQ(Dialogs->Boxes[0].Text, "No program to show the help was found. The help page is the file " + path +
                                          ": open it in a web browser.");
  }
}

// The network that closed has no menu item any more, and its text is gone from the
// languages.
TEST_F(FirstStart, TheCommunityMenuHoldsOnlyLiveNetworks) {
  app::TMainForm form(Ini());
  // No action with this name exists on the form.
  EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("aGooglePlus")), nullptr);
  QStringList community;
  for (QAction* a : testutil::Part<QMenu>(form, "pmCommunity")->actions()) community << a->objectName();
  // The menu holds exactly these two actions, in this order.
  EXPECT_EQ(community, (QStringList{"aFacebook", "aTwitter"}));
  // No language entry of the main window names the removed action.
  for (const app::TLangEntry* e : app::LangWindowEntries(QStringLiteral("TMainForm")))
    EXPECT_NE(e->ControlName(), QStringLiteral("aGooglePlus")) << e->Key;
}

TEST_F(FirstStart, TheHistoryMenuListsTheStoredFoldersAndOpensThem) {
  Put("a.mp3");
  // The stored history holds the music folder and a path that does not exist. Both are listed.
  QSettings(Ini(), QSettings::IniFormat).setValue("HistoryList", QStringList{Q(Music()), QStringLiteral("/nowhere")});
  app::TMainForm form(Ini());
  ASSERT_EQ(testutil::Part<QMenu>(form, "pmHistoryList")->actions().size(), 2);
  // Each item's text and tooltip are the whole folder path.
  EXPECT_EQ(testutil::Part<QMenu>(form, "pmHistoryList")->actions()[0]->text(), Q(Music()));
  EXPECT_EQ(testutil::Part<QMenu>(form, "pmHistoryList")->actions()[0]->toolTip(), Q(Music()));
  // Triggering an item loads its folder into the file list.
  testutil::Part<QMenu>(form, "pmHistoryList")->actions()[0]->trigger();
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 1);
}

}  // namespace

namespace {

// Every text a user reads on the main window, with where it is, for the walk below.
std::vector<std::pair<QString, QString>> VisibleTexts(app::TMainForm& form) {
  // Collects pairs of where a text sits and what it says. add skips empty texts, so blank labels
  // and hints are not checked.
  std::vector<std::pair<QString, QString>> texts;
  const auto add = [&](const QString& where, const QString& text) {
    if (!text.isEmpty()) texts.emplace_back(where, text);
  };
  for (QAction* a : form.actions()) {
    // Rename File (F2) sits on no button or menu, and a language file has no key for it.
    if (a->objectName() == QLatin1String("aRenameFile")) continue;
    add(a->objectName() + " caption", a->text());
    // An action without a hint of its own shows its caption as its tooltip.
    add(a->objectName() + " hint", a->toolTip());
  }
  for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
    // A ribbon button shows its action's texts, checked with the actions.
    if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction()) continue;
    add(b->objectName() + " text", b->text());
    add(b->objectName() + " hint", b->toolTip());
  }
  for (QLabel* l : form.findChildren<QLabel*>()) add(l->objectName() + " label", l->text());
  for (QMenu* m : form.findChildren<QMenu*>()) add(m->objectName() + " title", m->title());
  // Column captions are read through the model's header data, so hidden columns are included.
  for (int c = 0; c < testutil::FileList(form)->ColumnCount(); ++c)
    add(QStringLiteral("lvFileList column %1").arg(c), testutil::FileList(form)->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
  for (QTabWidget* tabs : {testutil::Part<QTabWidget>(form, "pcRibbon"), testutil::EditorPanel(form)->pcTagEditor})
    for (int i = 0; i < tabs->count(); ++i) add(tabs->widget(i)->objectName() + " tab", tabs->tabText(i));
  return texts;
}

TEST_F(MainFormTest, APseudoTranslationLeavesNoEnglishText) {
  // Each translated text is expected to start with this marker. An English text left untranslated
  // then shows up as a text without it.
  const QString marker = QStringLiteral("\u00A4");
  const QString folder = Q(Root.Path() + "/Languages");
  QDir().mkpath(folder);
  QFile pseudo(folder + "/Pseudo.lng");
  ASSERT_TRUE(pseudo.open(QIODevice::WriteOnly));
  pseudo.write(app::MakePseudoLanguageFile(marker, QStringLiteral("Pseudo")));
  pseudo.close();

  app::TMainForm form(Ini());
  // The folder must be set before the language is chosen. ApplyMainLanguage then pushes the texts
  // to the widgets.
  form.Language().SetLanguagesFolder(folder);
  form.Language().SetLanguage(QStringLiteral("Pseudo"));
  form.ApplyMainLanguage();
  // The program's own name is no text of the language: the menu tab and the main
  // menu's title show the application title.
  const QStringList untranslatable = {QStringLiteral("Sonivex")};
  for (const auto& [where, text] : VisibleTexts(form)) {
    if (!untranslatable.contains(text)) {
      EXPECT_TRUE(text.startsWith(marker)) << where.toStdString() << ": " << text.toStdString();
    }
  }
  // All six status panels are translated, even with no folder loaded.
  for (int panel = 0; panel < 6; ++panel) EXPECT_TRUE(testutil::PanelText(form, panel).startsWith(marker)) << panel;
  // Accessible names are checked too: the volume slider, the position bar and its thumb.
  EXPECT_TRUE(testutil::Part<QSlider>(form, "tbrVolume")->accessibleName().startsWith(marker));
  EXPECT_TRUE(testutil::Part<app::TPositionBar>(form, "pTrackLength")->accessibleName().startsWith(marker));
  EXPECT_TRUE(testutil::Part<app::TPositionBar>(form, "pTrackLength")->Thumb()->accessibleName().startsWith(marker));

  // What a file brings: its frames' kinds, the labels of its properties, its stream's
  // channel mode and emphasis.
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"ZZZZ", "odd"}}), mp3::Frames(3)}));
  form.LoadFolder(Q(Music()));
  testutil::FileList(form)->SetSelected(0, true);
  const app::TListModel* frames = testutil::EditorPanel(form)->lvAllFrames->Model();
  // Two rows: the title frame and the unknown one.
  ASSERT_EQ(frames->Count(), 2);
  for (int row = 0; row < frames->Count(); ++row)
    EXPECT_TRUE(frames->Item(row).Texts[2].startsWith(marker)) << frames->Item(row).Texts[2].toStdString();
  const QTableWidget* grid = testutil::EditorPanel(form)->sgFileInformation;
  // Columns 0 and 2 of the information grid hold labels. In rows 1 and 2, column 3 holds values
  // that also come from the language.
  for (int row = 0; row < grid->rowCount(); ++row)
    for (const int column : {0, 2}) EXPECT_TRUE(grid->item(row, column)->text().startsWith(marker)) << row;
  EXPECT_TRUE(grid->item(1, 3)->text().startsWith(marker));  // channel mode
  EXPECT_TRUE(grid->item(2, 3)->text().startsWith(marker));  // emphasis
  // Each cover type in the list is translated.
  for (int type = 0; type < testutil::EditorPanel(form)->edCoverType->count(); ++type)
    EXPECT_TRUE(testutil::EditorPanel(form)->edCoverType->itemText(type).startsWith(marker)) << type;

  // Back to English: every text is the built-in one again, none keeps the marker.
  form.Language().SetLanguage(QStringLiteral("English"));
  form.Language().SetLanguagesFolder(Q(Root.Path() + "/none"));
  form.ApplyMainLanguage();
  for (const auto& [where, text] : VisibleTexts(form)) EXPECT_FALSE(text.contains(marker)) << where.toStdString();
  EXPECT_EQ(testutil::FindAction(form, "aOpenFolder")->text(), "Open Folder");
  // The panel still counts the file loaded above, now in English.
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 1");
  // The file shown speaks English again too, without being read anew.
  EXPECT_EQ(frames->Item(0).Texts[2], "Title/songname/content description");
  EXPECT_EQ(grid->item(2, 3)->text(), "None");
  // Item 3 of the cover types reads "Cover (front)" in English.
  EXPECT_EQ(testutil::EditorPanel(form)->edCoverType->itemText(3), "Cover (front)");
}

}  // namespace

namespace {

TEST(TagErrorBox, TheEnginesReportsBecomeABoxTitledError) {
  // The script is local to this test, and the box is recorded in it.
  testutil::TDialogScript dialogs;
  // Routes the tag engine's error reports to the application's message box.
  app::InstallTagErrorBox();
  tags::TComponent component;
  component.SetName("ID3v2Tag");
  tags::ShowTagError("Invalid frame ID", &component);
  // The handler is reset before the ASSERT, which can end the test early, so a failure here does
  // not leave the box handler installed for later tests.
  tags::SetTagErrorHandler({});  // the default again for the tests that follow
  ASSERT_EQ(dialogs->Boxes.size(), 1u);
  EXPECT_EQ(dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(dialogs->Boxes[0].Caption, "Error");
  // The text joins the component's name and the message with ": ".
  EXPECT_EQ(dialogs->Boxes[0].Text, "ID3v2Tag: Invalid frame ID");
}

}  // namespace
