/*
 * Builds the Rename Files dialog on the mask-tool base, fills its two-column list with the names
 * as given, restores the stored options, and refreshes the "After rename" column from
 * TRenameTool::Plan whenever the mask or an option changes. Rename plans again with the current
 * options and runs the tool's Perform with the journal. Undo runs the tool's Undo. Both run under
 * a progress window while the dialog's buttons are disabled, then report every row whose path
 * changed through OnFileMoved. Persist copies the controls back into Settings_.
 */
#include "renamefilesform.h"

#include <climits>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "messageformat.h"
#include "modaldialog.h"
#include "progressforms.h"
#include "widgetnames.h"

namespace app {

namespace {


// Joins the failure lines of a batch, each with the platform's separators, one per line, so the
// box lists one failed file per line.
QString FailureList(const TBatchResult& result) {
  QStringList lines;
  for (const QString& line : result.FailureLines()) lines << QDir::toNativeSeparators(line);
  return lines.join(u'\n');
}

}  // namespace

// An empty `journalFile` falls back to TRenameJournal::DefaultFileName(), so Journal_ always has a
// file to write to.
TRenameFilesForm::TRenameFilesForm(QWidget* owner, std::vector<TRenamingData> rows, QStringList captions,
                                   TRenameFilesSettings settings, QString initialCapsMask, TLanguageFile language,
                                   QString journalFile)
    : TMaskToolForm(owner, "cbRenameMask", QStringLiteral("Mask for rename"), QStringLiteral("renaming_files.html"),
                    std::move(language)),
      Rows_(std::move(rows)),
      Settings_(std::move(settings)),
      InitialCapsMask_(std::move(initialCapsMask)),
      Journal_(journalFile.isEmpty() ? TRenameJournal::DefaultFileName() : std::move(journalFile)) {
  setObjectName(QStringLiteral("RenameFilesForm"));
  setWindowTitle(QStringLiteral("Rename files"));
  setSizeGripEnabled(true);

  PlaceholderButtons = MakePlaceholderButtons({1, 2, 3, 4, 5, 6, 7, 8, 9, 0});
  MakeFileList({QStringLiteral("Before rename"), QStringLiteral("After rename")}, {288, 288});

  cbCaseLetters = Named(new QComboBox(this), "cbCaseLetters");
  cbCaseLetters->addItems({QStringLiteral("Unchanged"), QStringLiteral("all lowercase"), QStringLiteral("ALL UPPERCASE"),
                           QStringLiteral("First letter uppercase"),
                           QStringLiteral("First Letter Of Each Word Uppercase")});
  auto* lbCaseLetters = Named(new QLabel(QStringLiteral("Change case letters of files"), this), "lbCaseLetters");
  lbCaseLetters->setBuddy(cbCaseLetters);
  cbSpaces = Named(new QComboBox(this), "cbSpaces");
  cbSpaces->addItems({QStringLiteral("Unchanged"), QStringLiteral("Replace spaces by underscores"),
                      QStringLiteral("Replace underscores by spaces"), QStringLiteral("Delete spaces"),
                      QStringLiteral("Delete underscores")});
  auto* lbSpaces = Named(new QLabel(QStringLiteral("Spaces and underscores"), this), "lbSpaces");
  lbSpaces->setBuddy(cbSpaces);
  edEnumStart = Named(new QSpinBox(this), "edEnumStart");
  // Digits only and never empty once the field is left: the spin box keeps its last
  // whole number while the text is being typed.
  edEnumStart->setRange(1, INT_MAX);
  edEnumStart->setValue(1);
  edEnumStart->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  auto* lbEnumStart = Named(new QLabel(QStringLiteral("Start at:"), this), "lbEnumStart");
  lbEnumStart->setBuddy(edEnumStart);
  cbDigits = Named(new QComboBox(this), "cbDigits");
  // Items "1" to "10": index i stands for i + 1 digits, which Options adds back.
  for (int digits = 1; digits <= 10; ++digits) cbDigits->addItem(QString::number(digits));
  auto* lbDigits = Named(new QLabel(QStringLiteral("Digits:"), this), "lbDigits");
  lbDigits->setBuddy(cbDigits);

  btRename = Named(new QPushButton(QStringLiteral("Rename"), this), "btRename");
  btRename->setDefault(true);
  btUndo = Named(new QPushButton(QStringLiteral("Undo"), this), "btUndo");
  btUndo->setAutoDefault(false);
  btUndo->setEnabled(false);
  connect(btRename, &QPushButton::clicked, this, &TRenameFilesForm::Rename);
  connect(btUndo, &QPushButton::clicked, this, &TRenameFilesForm::Undo);

  QHBoxLayout* mask = MaskRow();
  QGridLayout* placeholders = PlaceholderGrid(PlaceholderButtons);
  auto* options = new QGridLayout;
  options->addWidget(lbCaseLetters, 0, 0);
  options->addWidget(cbCaseLetters, 0, 1);
  options->addWidget(lbEnumStart, 0, 2);
  options->addWidget(edEnumStart, 0, 3);
  options->addWidget(lbSpaces, 1, 0);
  options->addWidget(cbSpaces, 1, 1);
  options->addWidget(lbDigits, 1, 2);
  options->addWidget(cbDigits, 1, 3);
  options->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btHelp);
  buttons->addStretch(1);
  buttons->addWidget(btRename);
  buttons->addWidget(btUndo);
  buttons->addWidget(btClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(mask);
  layout->addLayout(placeholders);
  layout->addLayout(options);
  layout->addWidget(lvFileList, 1);
  layout->addLayout(buttons);

  // "Before rename" keeps the names shown at opening; "After rename" starts as the same.
  for (size_t i = 0; i < Rows_.size(); ++i) {
    auto* item = new QTreeWidgetItem(lvFileList);
    // When `captions` is shorter than `rows`, the row's own file name is shown instead, e.g.
    // "a.mp3" for "/music/a.mp3".
    const QString name = captions.value(qsizetype(i), QFileInfo(Rows_[i].Name).fileName());
    item->setText(0, name);
    item->setText(1, name);
  }
  ApplyColumnWidths(Settings_.ColumnWidths);
  ApplyGeometry(Settings_.Window, 600, 380);
  ApplyDialogLanguage(QStringLiteral("TRenameFilesForm"));

  // Stored indices are clamped into each combo's range: a stored CaseLetters of 7 selects index 4
  // and a negative one selects index 0.
  cbCaseLetters->setCurrentIndex(std::clamp(Settings_.CaseLetters, 0, cbCaseLetters->count() - 1));
  cbSpaces->setCurrentIndex(std::clamp(Settings_.SpacesAndUnderscores, 0, cbSpaces->count() - 1));
  // A stored start below 1 becomes 1, matching the spin box's range.
  edEnumStart->setValue(std::max(1, Settings_.EnumStart));
  // Digits is stored as the combo's index, not as a count, so it is clamped to 0..9 like the other
  // indices.
  cbDigits->setCurrentIndex(std::clamp(Settings_.Digits, 0, cbDigits->count() - 1));
  // Connected once the stored values are in: the mask's list below computes the preview.
  connect(cbCaseLetters, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
  connect(cbSpaces, &QComboBox::currentIndexChanged, this, [this] { Recompute(); });
  connect(edEnumStart, &QSpinBox::valueChanged, this, [this] { RecomputeIfNumbered(); });
  connect(cbDigits, &QComboBox::currentIndexChanged, this, [this] { RecomputeIfNumbered(); });
  ApplyMasks(Settings_.Masks);
}

// Collects the current mask and controls into one value for the planner. The digit count is the
// combo index plus one, e.g. index 2 gives 3 digits.
TRenameOptions TRenameFilesForm::Options() const {
  TRenameOptions options;
  options.Mask = Mask();
  options.Start = edEnumStart->value();
  options.Digits = cbDigits->currentIndex() + 1;
  options.CaseLetters = cbCaseLetters->currentIndex();
  options.Spaces = cbSpaces->currentIndex();
  options.InitialCapsMask = InitialCapsMask_;
  return options;
}

// Plans every row again and writes each proposed name into column 1. The loop stops at the shorter
// of list and plan, so rows past a short plan keep their old preview.
void TRenameFilesForm::Recompute() {
  const std::vector<TRenamePlanRow> plan = TRenameTool::Plan(Rows_, Options());
  for (int i = 0; i < lvFileList->topLevelItemCount() && size_t(i) < plan.size(); ++i)
    lvFileList->topLevelItem(i)->setText(1, plan[size_t(i)].Proposed);
}

void TRenameFilesForm::RecomputeIfNumbered() {
  // Only the running number depends on the start and the digits.
  if (Mask().contains(QStringLiteral("%0"))) Recompute();
}

// Compares each row's current Name with the path it had in `before`, by index. It calls
// OnFileMoved only for rows that differ and only when a callback is set.
void TRenameFilesForm::ReportMoves(const QStringList& before) {
  for (size_t i = 0; i < Rows_.size() && i < size_t(before.size()); ++i)
    if (Rows_[i].Name != before[qsizetype(i)] && OnFileMoved) OnFileMoved(int(i), Rows_[i].Name);
}

// Plans from the controls as they are at the click, so the files get exactly the names the preview
// showed.
void TRenameFilesForm::Rename() {
  const std::vector<TRenamePlanRow> plan = TRenameTool::Plan(Rows_, Options());
  QStringList before;
  for (const TRenamingData& row : Rows_) before << row.Name;
  TBatchResult result;
  // Every renamed file is a line of the journal at once, so the renaming can be taken
  // back even after the program is gone.
  const bool ran = CatchToErrorBox(
      this, [&] { RunWithProgress([&](TBatchRunner& runner) { result = Tool_.Perform(Rows_, plan, runner, &Journal_); }); });
  // Runs even when CatchToErrorBox caught a failure, so rows the tool had already moved before it
  // stopped still reach the main window.
  ReportMoves(before);
  // Counted from the rows' names and not from `result`, which is only filled when Perform
  // returned, so the count holds after a thrown error too.
  int renamed = 0;
  for (size_t i = 0; i < Rows_.size(); ++i)
    if (Rows_[i].Name != before[qsizetype(i)]) ++renamed;
  // The failure list needs the result's lines, which exist only when the run finished without
  // throwing.
  if (ran && result.Failed > 0)
    ErrorBox(this, FormatMessage(CannotRenamePattern, {QStringLiteral("\n"), FailureList(result)}));
  // Shown after every attempt, e.g. "3 of 5 files renamed." when two files kept their names.
  InformationBox(this, FormatMessage(RenamedPattern, {QString::number(renamed), QString::number(Rows_.size())}));
  // Only the last renaming can be taken back; a row the tool skipped keeps its way back.
  bool undoable = false;
  // Undo is possible while any row still has an OldName.
  for (const TRenamingData& row : Rows_) undoable = undoable || !row.OldName.isEmpty();
  // A Rename that renamed nothing while an earlier run is still undoable leaves the button as it
  // was. Otherwise the button follows `undoable`.
  if (renamed > 0 || !undoable) btUndo->setEnabled(undoable);
}

void TRenameFilesForm::Undo() {
  // The paths before the undo, so ReportMoves can tell which rows got their old names back.
  QStringList before;
  for (const TRenamingData& row : Rows_) before << row.Name;
  TBatchResult result;
  const bool ran = CatchToErrorBox(
      this, [&] { RunWithProgress([&](TBatchRunner& runner) { result = Tool_.Undo(Rows_, runner); }); });
  ReportMoves(before);
  // Disabled after every attempt, including one that threw.
  btUndo->setEnabled(false);
  // The count is passed only when Undo returned normally, since `result` is empty otherwise.
  if (ran && OnUndone) OnUndone(result.Done);
  // A file whose old name was taken meanwhile keeps its new name; the user learns which.
  if (ran && result.Failed > 0)
    ErrorBox(this, FormatMessage(CannotUndoPattern, {QStringLiteral("\n"), FailureList(result)}));
}

void TRenameFilesForm::RunWithProgress(const std::function<void(TBatchRunner&)>& walk) {
  // Thousands of files take a while: the progress window shows how far it is and takes
  // Cancel, and the buttons wait so that no second run starts inside this one.
  TProgressForm progress(this, "TRenameProgressForm", "Renaming files", "lbRenaming", "pbRenaming", RenamingPattern,
                         {});
  progress.setWindowTitle(RenamingCaption);
  progress.btCancel->setText(CancelText);
  // The enabled state of each button is recorded before it is disabled, so a button that was off
  // (Undo before any renaming) stays off afterwards.
  const std::vector<QWidget*> buttons{btRename, btUndo, btClose, btHelp};
  std::vector<bool> enabled;
  for (QWidget* button : buttons) {
    enabled.push_back(button->isEnabled());
    button->setEnabled(false);
  }
  // The guard closes the progress window and restores the buttons on return and also when `walk`
  // throws, which CatchToErrorBox then reports.
  const auto restore = qScopeGuard([&] {
    progress.close();
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(enabled[i]);
  });
  progress.ShowCentred();
  TBatchRunner runner;
  // The runner reports through the progress window and lets events run every EventInterval
  // milliseconds, which is how Cancel gets through.
  runner.SetProgress(&progress);
  runner.SetEventInterval(EventInterval);
  walk(runner);
}

// Stores Digits as the combo index, the form the constructor clamps and reads back.
void TRenameFilesForm::Persist() {
  TakeMaskState(Settings_.Masks, Settings_.ColumnWidths, Settings_.Window);
  Settings_.CaseLetters = cbCaseLetters->currentIndex();
  Settings_.SpacesAndUnderscores = cbSpaces->currentIndex();
  Settings_.EnumStart = edEnumStart->value();
  Settings_.Digits = cbDigits->currentIndex();
}

}  // namespace app
