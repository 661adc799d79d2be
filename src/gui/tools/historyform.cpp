/*
 * Shows the history of tag changes: the upper list holds the runs from Source_.Runs, the lower one
 * the files of the selected run, fetched through Source_.Files each time the selection changes.
 * Each row keeps its run or file id, and a file row keeps whether it is undone, in item data roles
 * that SelectedRun, UpdateButtons and UndoFiles read back. The dialog undoes nothing itself: the
 * undo buttons store a THistoryUndoChoice in Result_ and accept, and a caller acts on it. The
 * interface language is applied on the first show, and the lists' accessible names are then taken
 * again from the translated labels.
 */
#include "historyform.h"

#include <exception>

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "langcatalogue.h"
#include "langresource.h"
#include "languagewidget.h"
#include "modaldialog.h"
#include "widgetnames.h"

namespace app {

namespace {

// Where a row keeps the id of its run or its file, and whether the file is undone.
constexpr int kIdRole = Qt::UserRole;
// True when the file's UndoneBy is non-zero.
constexpr int kUndoneRole = Qt::UserRole + 1;

// The seven field columns, in field index order, starting at kFirstFieldColumn after File and
// State.
const char* const kFieldCaptions[kHistoryFieldCount] = {"Title", "Artist", "Album",  "Year",
                                                        "Track", "Genre",  "Comment"};

// A flat list whose columns the user resizes; the last column does not stretch unless the caller
// turns it on, as the runs list does.
QTreeWidget* MakeList(QWidget* parent, const char* name, const QStringList& captions) {
  auto* list = Named(new QTreeWidget(parent), name);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setHeaderLabels(captions);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionResizeMode(QHeaderView::Interactive);
  return list;
}

}  // namespace

// For a run of 5 files with 5 undone, the parts are the file count and the all-undone text; with 2
// undone, the count of undone files instead. The Files > 0 test keeps a run of no files from
// reading as all undone, and a run that undoes another also names that run's id.
QString THistoryForm::Summary(const THistoryRun& run) {
  QStringList parts;
  parts << LanguagePlural(kMessageHistoryFiles, run.Files, {LanguageLocale().toString(run.Files)});
  if (run.Files > 0 && run.UndoneFiles >= run.Files)
    parts << LanguageText(kMessageHistoryAllUndone);
  else if (run.UndoneFiles > 0)
    parts << LanguagePlural(kMessageHistoryUndoneCount, run.UndoneFiles, {LanguageLocale().toString(run.UndoneFiles)});
  // Plain QString::number, like the "#%1" tooltip FillRuns puts on the time, so the id named here
  // matches the tooltip of the run it names.
  if (run.UndoOf != 0) parts << LanguageFormat(kMessageHistoryUndoOf, {QString::number(run.UndoOf)});
  return parts.join(QStringLiteral("; "));
}

// Unfinished, and any value the switch does not list, falls through to the unfinished text.
QString THistoryForm::StateText(THistoryFileState state) {
  switch (state) {
    case THistoryFileState::AsWritten:
      return LanguageText(kMessageHistoryAsWritten);
    case THistoryFileState::Undone:
      return LanguageText(kMessageHistoryUndone);
    case THistoryFileState::Changed:
      return LanguageText(kMessageHistoryChanged);
    case THistoryFileState::Gone:
      return LanguageText(kMessageHistoryGone);
    case THistoryFileState::Unreadable:
      return LanguageText(kMessageHistoryUnreadable);
    case THistoryFileState::Unfinished:
      break;
  }
  return LanguageText(kMessageHistoryUnfinished);
}

THistoryForm::THistoryForm(QWidget* owner, THistoryFormSource source, TLanguageFile language)
    : QDialog(owner), Source_(std::move(source)), Language_(std::move(language)) {
  setObjectName(QStringLiteral("HistoryForm"));
  setWindowTitle(QStringLiteral("History of changes"));
  lvHistoryRuns =
      MakeList(this, "lvHistoryRuns",
               {QStringLiteral("Time"), QStringLiteral("Action"), QStringLiteral("Files"), QStringLiteral("Summary")});
  // One run at a time, since the lower list shows the files of a single run.
  lvHistoryRuns->setSelectionMode(QAbstractItemView::SingleSelection);
  // The summary takes the width the other columns leave.
  lvHistoryRuns->header()->setStretchLastSection(true);
  lbHistoryRuns = Named(new QLabel(QStringLiteral("C&hanges:"), this), "lbHistoryRuns");
  lbHistoryRuns->setBuddy(lvHistoryRuns);

  QStringList fileCaptions{QStringLiteral("File"), QStringLiteral("State")};
  for (const char* caption : kFieldCaptions) fileCaptions << QString::fromLatin1(caption);
  lvHistoryFiles = MakeList(this, "lvHistoryFiles", fileCaptions);
  // Several files may be chosen for one undo.
  lvHistoryFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbHistoryFiles = Named(new QLabel(QStringLiteral("&Files of the selected change:"), this), "lbHistoryFiles");
  lbHistoryFiles->setBuddy(lvHistoryFiles);
  lbHistoryLegend = Named(
      new QLabel(QStringLiteral("A field the change wrote shows \"before \u2192 after\"; an undo puts back what was "
                                "before."),
                 this),
      "lbHistoryLegend");
  lbHistoryLegend->setWordWrap(true);

  btnUndoRun = Named(new QPushButton(QStringLiteral("Undo &Run"), this), "btnUndoRun");
  btnUndoFiles = Named(new QPushButton(QStringLiteral("Undo &Selected Files"), this), "btnUndoFiles");
  btClose = Named(new QPushButton(QStringLiteral("Close"), this), "btClose");
  // An undo is asked for by a click, never by Enter pressed in a list.
  for (QPushButton* button : {btnUndoRun, btnUndoFiles}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  btClose->setDefault(true);
  connect(btnUndoRun, &QPushButton::clicked, this, &THistoryForm::UndoRun);
  connect(btnUndoFiles, &QPushButton::clicked, this, &THistoryForm::UndoFiles);
  // Close leaves Result_ as it is.
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnUndoRun);
  buttons->addWidget(btnUndoFiles);
  buttons->addStretch(1);
  buttons->addWidget(btClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbHistoryRuns);
  layout->addWidget(lvHistoryRuns, 2);
  layout->addWidget(lbHistoryFiles);
  layout->addWidget(lvHistoryFiles, 3);
  layout->addWidget(lbHistoryLegend);
  layout->addLayout(buttons);
  resize(900, 560);

  connect(lvHistoryRuns, &QTreeWidget::itemSelectionChanged, this, &THistoryForm::ShowFilesOfSelectedRun);
  connect(lvHistoryFiles, &QTreeWidget::itemSelectionChanged, this, &THistoryForm::UpdateButtons);
  // Called here with the English labels and again in showEvent once they are translated.
  NameListsByLabels();
  FillRuns();
}

void THistoryForm::showEvent(QShowEvent* event) {
  // Shown_ keeps the language from being applied again when the dialog is shown a second time.
  if (!Shown_) {
    Shown_ = true;
    ApplyLanguage(this, QStringLiteral("THistoryForm"), Language_);
    NameListsByLabels();
  }
  QDialog::showEvent(event);
}

void THistoryForm::NameListsByLabels() {
  // A screen reader names a list by its accessible name alone: the label above it says
  // the same, without its access key's mark.
  for (const auto& [label, list] :
       {std::pair{lbHistoryRuns, lvHistoryRuns}, std::pair{lbHistoryFiles, lvHistoryFiles}}) {
    QString name = label->text();
    // Each single & is removed and each && then made one &, e.g. "C&hanges:" becomes "Changes:"
    // and then "Changes", while "a&&b" becomes "a&b".
    name.remove(QRegularExpression(QStringLiteral("&(?!&)"))).replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (name.endsWith(u':')) name.chop(1);
    list->setAccessibleName(name.trimmed());
  }
}

void THistoryForm::FillRuns() {
  const QLocale locale = LanguageLocale();
  for (const THistoryRun& run : Source_.Runs) {
    auto* item = new QTreeWidgetItem(lvHistoryRuns);
    // Run times are shown in local time.
    item->setText(0, locale.toString(run.Time.toLocalTime(), QLocale::ShortFormat));
    item->setText(1, run.Action);
    item->setText(2, locale.toString(run.Files));
    item->setText(3, Summary(run));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The number an undo's summary names its run by.
    item->setToolTip(0, QStringLiteral("#%1").arg(run.Id));
    if (!run.Command.isEmpty()) item->setToolTip(1, run.Command);
    // SelectedRun reads this id back from column 0.
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(run.Id));
  }
  for (int column = 0; column < lvHistoryRuns->columnCount(); ++column) lvHistoryRuns->resizeColumnToContents(column);
  // With the single selection, making the first run current selects it and fills the file list.
  // The explicit call after it still runs for an empty history, so the file list is cleared and
  // both undo buttons are disabled.
  if (lvHistoryRuns->topLevelItemCount() > 0) lvHistoryRuns->setCurrentItem(lvHistoryRuns->topLevelItem(0));
  ShowFilesOfSelectedRun();
}

// 0 when no run is selected; every caller treats 0 as none.
int64_t THistoryForm::SelectedRun() const {
  const QList<QTreeWidgetItem*> selected = lvHistoryRuns->selectedItems();
  return selected.isEmpty() ? 0 : selected.front()->data(0, kIdRole).toLongLong();
}

void THistoryForm::ShowFilesOfSelectedRun() {
  // Cleared first, so a failed read leaves the list empty rather than showing the previous run's
  // files.
  lvHistoryFiles->clear();
  const int64_t runId = SelectedRun();
  std::vector<THistoryFileView> files;
  // Source_.Files may be unset, and then no files are listed.
  if (runId != 0 && Source_.Files) {
    // A history that cannot be read says why; the window stays, with nothing listed.
    CatchToErrorBox(this, [&] { files = Source_.Files(runId); });
  }
  QFont marked = lvHistoryFiles->font();
  marked.setBold(true);
  for (const THistoryFileView& view : files) {
    auto* item = new QTreeWidgetItem(lvHistoryFiles);
    item->setText(kPathColumn, QDir::toNativeSeparators(view.File.Path));
    item->setToolTip(kPathColumn, item->text(kPathColumn));
    item->setText(kStateColumn, StateText(view.Fields.State));
    item->setData(kPathColumn, kIdRole, QVariant::fromValue<qlonglong>(view.File.Id));
    item->setData(kPathColumn, kUndoneRole, view.File.UndoneBy != 0);
    for (int field = 0; field < kHistoryFieldCount; ++field) {
      const int column = kFirstFieldColumn + field;
      const QString& before = view.Fields.Before[size_t(field)];
      // A changed field shows "before → after" in bold; an unchanged one shows the single value,
      // with no arrow.
      if (view.Fields.Differs(field)) {
        item->setText(column, before + QStringLiteral(" \u2192 ") + view.Fields.After[size_t(field)]);
        item->setFont(column, marked);
      } else {
        item->setText(column, before);
      }
      item->setToolTip(column, item->text(column));
    }
  }
  for (int column = 0; column < lvHistoryFiles->columnCount(); ++column) lvHistoryFiles->resizeColumnToContents(column);
  UpdateButtons();
}

// Undo Run is enabled while some file of the selected run is not undone, e.g. 4 files with 1
// undone. Undo Selected Files is enabled while some selected file is not undone.
void THistoryForm::UpdateButtons() {
  const int64_t runId = SelectedRun();
  bool runLeft = false;
  for (const THistoryRun& run : Source_.Runs)
    if (run.Id == runId) runLeft = run.UndoneFiles < run.Files;
  btnUndoRun->setEnabled(runLeft);
  bool fileLeft = false;
  for (const QTreeWidgetItem* item : lvHistoryFiles->selectedItems())
    fileLeft = fileLeft || !item->data(kPathColumn, kUndoneRole).toBool();
  btnUndoFiles->setEnabled(fileLeft);
}

void THistoryForm::UndoRun() {
  const int64_t runId = SelectedRun();
  if (runId == 0) return;
  // An empty file list asks for the whole run; UndoFiles never hands back an empty one.
  Result_ = THistoryUndoChoice{runId, {}};
  accept();
}

void THistoryForm::UndoFiles() {
  const int64_t runId = SelectedRun();
  THistoryUndoChoice choice{runId, {}};
  // In the order the run recorded them; the undo goes newest first whatever the order.
  for (int row = 0; row < lvHistoryFiles->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = lvHistoryFiles->topLevelItem(row);
    if (item->isSelected() && !item->data(kPathColumn, kUndoneRole).toBool())
      choice.FileIds.push_back(item->data(kPathColumn, kIdRole).toLongLong());
  }
  // With no run, or only undone files selected, nothing is stored and the dialog stays open.
  if (runId == 0 || choice.FileIds.empty()) return;
  Result_ = std::move(choice);
  accept();
}

}  // namespace app
