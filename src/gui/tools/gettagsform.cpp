/*
 * Builds the Get Tags dialog on the shared mask-tool base: a mask row, a grid of nine placeholder
 * buttons, a preview list with one row per file, and Help, Save and Close. Rows_ holds what
 * TGetTagsTool::Plan makes of the paths under the current mask. Recompute replans the rows and
 * copies each row's nine values into its preview line. Save recomputes, then hands the rows to
 * OnSave. Persist writes the masks, widths and geometry back into Settings_.
 */
#include "gettagsform.h"

#include <array>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace app {

namespace {

// The preview's columns after the file name, in placeholder order (%1 ... %9).
const char* const kValueColumns[kMaskFieldCount] = {"Artist", "Title",   "Album",    "Year", "Genre",
                                                    "Track",  "Comment", "Composer", "Disk"};
// The first widths of the value columns, in the order of kValueColumns; the list is built with
// these before the widths kept in the settings are applied.
const int kValueWidths[kMaskFieldCount] = {120, 120, 120, 50, 100, 50, 120, 120, 50};
// The settings keep a width for the file name's column and for each value's.
static_assert(std::tuple_size_v<decltype(TGetTagsSettings::ColumnWidths)> == kMaskFieldCount + 1);

}  // namespace

TGetTagsForm::TGetTagsForm(QWidget* owner, QStringList paths, QStringList captions, TGetTagsSettings settings,
                           TLanguageFile language)
    : TMaskToolForm(owner, "cbFileNameMask", QStringLiteral("File name mask"), QStringLiteral("get_tags.html"),
                    std::move(language)),
      Paths_(std::move(paths)),
      Settings_(std::move(settings)) {
  setObjectName(QStringLiteral("GetTagsForm"));
  setWindowTitle(QStringLiteral("Get tags from file names"));
  setSizeGripEnabled(true);

  // Buttons for %1 to %9, one for each field in kValueColumns.
  PlaceholderButtons = MakePlaceholderButtons({1, 2, 3, 4, 5, 6, 7, 8, 9});
  QStringList columns{QStringLiteral("File name")};
  // 150 is the file name's column, so the list gets 1 + 9 = 10 columns, the count the
  // static_assert above demands of the stored widths.
  std::vector<int> widths{150};
  for (int i = 0; i < kMaskFieldCount; ++i) {
    columns << QString::fromLatin1(kValueColumns[i]);
    widths.push_back(kValueWidths[i]);
  }
  MakeFileList(columns, widths);
  btSave = new QPushButton(QStringLiteral("Save"), this);
  btSave->setObjectName(QStringLiteral("btSave"));
  btSave->setDefault(true);
  connect(btSave, &QPushButton::clicked, this, &TGetTagsForm::Save);

  QHBoxLayout* mask = MaskRow();
  QGridLayout* placeholders = PlaceholderGrid(PlaceholderButtons);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btHelp);
  buttons->addStretch(1);
  buttons->addWidget(btSave);
  buttons->addWidget(btClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(mask);
  layout->addLayout(placeholders);
  layout->addWidget(lvFileList, 1);
  layout->addLayout(buttons);

  // One row per file, fixed for the dialog's life; the cells are empty until a mask
  // gives them values.
  Rows_ = TGetTagsTool::Plan(Paths_, {});
  // captions.value(i) gives an empty caption when there are fewer captions than paths, so each
  // path still gets its row.
  for (int i = 0; i < Paths_.size(); ++i) {
    auto* item = new QTreeWidgetItem(lvFileList);
    item->setText(0, captions.value(i));
  }
  ApplyGeometry(Settings_.Window, 600, 380);
  ApplyColumnWidths(Settings_.ColumnWidths);
  ApplyMasks(Settings_.Masks);
  ApplyDialogLanguage(QStringLiteral("TGetTagsForm"));
}

void TGetTagsForm::Recompute() {
  Rows_ = TGetTagsTool::Plan(Paths_, Mask());
  // Both counts bound the loop, so a plan shorter than the list never indexes past Rows_; column
  // field + 1 skips the file name, e.g. field 0 (Artist) fills column 1.
  for (int i = 0; i < lvFileList->topLevelItemCount() && size_t(i) < Rows_.size(); ++i) {
    QTreeWidgetItem* item = lvFileList->topLevelItem(i);
    for (int field = 0; field < kMaskFieldCount; ++field) item->setText(field + 1, Rows_[size_t(i)].Values[size_t(field)]);
  }
}

void TGetTagsForm::Save() {
  // Every press writes every row again, as the preview shows it now.
  Recompute();
  if (OnSave) OnSave(Rows_);
  // The dialog stays open after a save, and this brings it back to the front once OnSave has run.
  activateWindow();
}

// Until this runs, Settings() returns the settings the dialog was given.
void TGetTagsForm::Persist() { TakeMaskState(Settings_.Masks, Settings_.ColumnWidths, Settings_.Window); }

}  // namespace app
