// The tool dialogs on their own, without a main window or a store: each opens on the
// settings group it is handed and, once closed, hands back what it showed, so the main
// window stores every choice under the keys the group knows.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include "gettagsform.h"
#include "numberingtracksform.h"
#include "playlistform.h"
#include "renamefilesform.h"
#include "testutil.h"
#include "toolsettingsamples.h"
#include "toolsettings.h"

namespace {

using app::TGetTagsSettings;
using app::TNumberingSettings;
using app::TPlaylistSettings;
using app::TRenameFilesSettings;

using testutil::SomeGetTagsSettings;
using testutil::SomeRenameFilesSettings;

// Both fields are dereferenced, so the placement handed in must carry a width and a height, as the
// shared tool-dialog bounds do.
QSize Size(const app::TWindowPlacement& window) { return QSize(*window.Width, *window.Height); }

// A named check, so that a failure inside it is reported with the case it came from.
struct TDialogCase {
  const char* Name;
  std::function<void()> Check;
};

// The temporary folder gives the rename dialog a journal file of its own for each run, so no test
// writes outside it.
class ToolDialogSettings : public testing::Test {
 protected:
  testutil::TTempFolder Root;
  QString Journal() const { return QString::fromStdString(Root.File("journal")); }
};

// Each dialog is built straight from its settings and never executed; rejecting it still refreshes
// what Settings hands back, so a cancelled dialog keeps the user's changes too.
TEST_F(ToolDialogSettings, EachDialogShowsItsGroupAndHandsBackWhatItShowedWhenItCloses) {
  const std::vector<TDialogCase> cases = {
      {"Numbering",
       [] {
         // The fields in order: the first track number, whether the total count is written, and
         // whether a leading zero is added.
         const TNumberingSettings given{7, false, false};
         app::TNumberingTracksForm dialog(nullptr, 4, given);
         EXPECT_EQ(dialog.edBeginTrackNumber->value(), 7);
         EXPECT_FALSE(dialog.cbxTotalCountTracks->isChecked());
         // The total-count field follows its box and stays disabled while the box is unchecked.
         EXPECT_FALSE(dialog.edTotalCountTracks->isEnabled());
         EXPECT_FALSE(dialog.cbxLeadingZero->isChecked());
         // Before any change, what is handed back equals what was given, so opening and closing a
         // dialog never alters the store.
         EXPECT_TRUE(dialog.Settings() == given);
         dialog.cbxLeadingZero->setChecked(true);
         dialog.edBeginTrackNumber->setValue(11);
         // Rejecting rather than accepting shows that the start of 11 and the leading zero are
         // kept even on cancel.
         dialog.reject();
         EXPECT_TRUE(dialog.Settings() == (TNumberingSettings{11, false, true}));
       }},
      // A start below 1 (a hand-edited store) opens as 1 and is kept as 1.
      {"Numbering, a start below 1",
       [] {
         // A start of 0 is raised to the spin box's floor of 1, and that raised value is what
         // comes back.
         app::TNumberingTracksForm dialog(nullptr, 4, TNumberingSettings{0, true, true});
         EXPECT_EQ(dialog.edBeginTrackNumber->value(), 1);
         dialog.reject();
         EXPECT_TRUE(dialog.Settings() == (TNumberingSettings{1, true, true}));
       }},
      {"Playlist",
       [] {
         // The fields in order: extended M3U, relative path names, selected files only, and the
         // name pattern.
         const TPlaylistSettings given{false, true, true, QStringLiteral("%3 mix")};
         app::TPlaylistForm dialog(nullptr, {}, given);
         EXPECT_FALSE(dialog.cbxExtendedM3U->isChecked());
         EXPECT_TRUE(dialog.cbxRelativePathname->isChecked());
         EXPECT_TRUE(dialog.cbxSelectedFiles->isChecked());
         EXPECT_EQ(dialog.edPlaylistName->text(), "%3 mix");
         EXPECT_TRUE(dialog.Settings() == given);
         dialog.cbxRelativePathname->setChecked(false);
         dialog.edPlaylistName->setText(QStringLiteral("%1"));
         dialog.reject();
         EXPECT_TRUE(dialog.Settings() == (TPlaylistSettings{false, false, true, QStringLiteral("%1")}));
       }},
      {"GetTags",
       [] {
         // The sample holds three masks, the current one first, ten column widths of 60 + 5·i, and
         // the shared bounds.
         app::TGetTagsForm dialog(nullptr, {}, {}, SomeGetTagsSettings());
         ASSERT_EQ(dialog.MaskBox->count(), 3);
         EXPECT_EQ(dialog.MaskBox->currentText(), "%6. %1 - %2");
         for (int i = 0; i < 10; ++i) EXPECT_EQ(dialog.lvFileList->header()->sectionSize(i), 60 + 5 * i) << i;
         EXPECT_EQ(dialog.size(), Size(testutil::kToolDialogBounds));
         EXPECT_EQ(dialog.pos(), QPoint(*testutil::kToolDialogBounds.Left, *testutil::kToolDialogBounds.Top));
         dialog.reject();
         EXPECT_TRUE(dialog.Settings() == SomeGetTagsSettings());
       }},
      // The mask used last goes to the top of the list handed back.
      {"GetTags, another mask used",
       [] {
         app::TGetTagsForm dialog(nullptr, {}, {}, SomeGetTagsSettings());
         // Choosing the third mask moves it to the front of the list handed back; the expected
         // list below traces that.
         dialog.MaskBox->setCurrentIndex(2);
         dialog.lvFileList->header()->resizeSection(9, 33);
         dialog.reject();
         TGetTagsSettings expected = SomeGetTagsSettings();
         expected.Masks = QStringList{"%1, %3", "%6. %1 - %2", ""};
         expected.ColumnWidths[9] = 33;
         EXPECT_TRUE(dialog.Settings() == expected);
       }},
      // Nothing kept yet: the dialog's own widths, and bounds of its own.
      {"GetTags, nothing kept",
       [] {
         // With empty settings the dialog falls back to its own column widths of 150 and 120 and
         // fills in a placement of its own when it closes.
         app::TGetTagsForm dialog(nullptr, {}, {}, TGetTagsSettings{});
         EXPECT_EQ(dialog.MaskBox->count(), 0);
         EXPECT_EQ(dialog.lvFileList->header()->sectionSize(0), 150);
         EXPECT_EQ(dialog.lvFileList->header()->sectionSize(1), 120);
         dialog.reject();
         const TGetTagsSettings& back = dialog.Settings();
         EXPECT_TRUE(back.Masks == QStringList());
         EXPECT_EQ(back.ColumnWidths[0], 150);
         EXPECT_TRUE(back.Window.Width && back.Window.Height && back.Window.Left && back.Window.Top);
       }},
      {"RenameFiles",
       [this] {
         // The single space and the journal path are passed along with the sample; the combo boxes
         // and the enumeration field open on the sample's indices and values.
         app::TRenameFilesForm dialog(nullptr, {}, {}, SomeRenameFilesSettings(), QStringLiteral(" "), {}, Journal());
         ASSERT_EQ(dialog.MaskBox->count(), 2);
         EXPECT_EQ(dialog.MaskBox->currentText(), "%0 %2");
         EXPECT_EQ(dialog.cbCaseLetters->currentIndex(), 3);
         EXPECT_EQ(dialog.cbSpaces->currentIndex(), 4);
         EXPECT_EQ(dialog.edEnumStart->value(), 99);
         EXPECT_EQ(dialog.cbDigits->currentIndex(), 6);
         EXPECT_EQ(dialog.lvFileList->header()->sectionSize(0), 301);
         EXPECT_EQ(dialog.lvFileList->header()->sectionSize(1), 222);
         EXPECT_EQ(dialog.size(), Size(testutil::kToolDialogBounds));
         EXPECT_TRUE(dialog.Settings() == SomeRenameFilesSettings());
         dialog.reject();
         EXPECT_TRUE(dialog.Settings() == SomeRenameFilesSettings());
       }},
      // Values the lists do not hold (a hand-edited store) open as the nearest they do.
      {"RenameFiles, values outside the lists",
       [this] {
         // Each value lies outside its list or range. On close, 9 becomes 4, the last case index;
         // −1 becomes 0; a start of −5 becomes 1; and 10 digits becomes 9.
         TRenameFilesSettings given;
         given.CaseLetters = 9;
         given.SpacesAndUnderscores = -1;
         given.EnumStart = -5;
         given.Digits = 10;
         app::TRenameFilesForm dialog(nullptr, {}, {}, given, QStringLiteral(" "), {}, Journal());
         dialog.reject();
         EXPECT_EQ(dialog.Settings().CaseLetters, 4);
         EXPECT_EQ(dialog.Settings().SpacesAndUnderscores, 0);
         EXPECT_EQ(dialog.Settings().EnumStart, 1);
         EXPECT_EQ(dialog.Settings().Digits, 9);
       }},
  };
  // The cases run one after another in the same fixture, so all the rename cases share one journal
  // path.
  for (const TDialogCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Check();
  }
}

}  // namespace
