/*
 * Builds the main window and runs folder loads. A change of the folder tree's current index
 * reaches FolderChanged, which calls LoadFolder. LoadFolder disables the window, scans with a
 * progress window up, then hands the rows to the list, sorts them and records each row's position
 * in its data. Selection changes adjust the running totals, and UpdatePanels writes the counts and
 * totals into six status labels. Loading_ blocks a second load while the scan lets events run, and
 * closeEvent cancels a running load and waits for it before writing the settings.
 */
#include "mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "listviewext.h"
#include "modaldialog.h"
#include "readtagform.h"
#include "registryext.h"

namespace app {

namespace {

// How many scan problems one box lists before it only counts the rest.
constexpr int kMessagesShown = 12;

// Pixel widths of the six status panels, in the same order as Panels_.
const int kPanelWidths[6] = {140, 140, 140, 140, 100, 100};

// The file-type icons of *.mp1, *.mp2 and *.mp3: a note sheet with the layer's digit.
QIcon FileTypeIcon(int layer) {
  // layer must be 0, 1 or 2 because it indexes these three colours directly; the digit drawn is
  // layer + 1, so layer 2 shows "3".
  static const QColor colours[3] = {QColor(120, 144, 156), QColor(76, 140, 74), QColor(52, 101, 164)};
  QPixmap pixmap(16, 16);
  // The pixmap starts transparent, so only the rounded sheet and its digit are drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours[layer]);
  painter.drawRoundedRect(QRectF(1.5, 0.5, 13, 15), 2.5, 2.5);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(1, 1, 14, 15), Qt::AlignCenter, QString::number(layer + 1));
  painter.end();
  return QIcon(pixmap);
}

// Moves a scanned row into a list item: the cell texts in column order, the image index and the
// row's data. LoadFolder calls it once per row and then clears Rows, whose contents are moved-from
// by then.
TListItemExt ToItem(TFileRow&& row) {
  TListItemExt item;
  item.Texts.reserve(kFileColumnCount);
  for (QString& cell : row.Cells) item.Texts.append(std::move(cell));
  item.ImageIndex = row.ImageIndex;
  item.Data = std::move(row.Data);
  return item;
}

// Strips trailing slashes but keeps a lone "/", so the root folder still names a path: "/music/"
// becomes "/music", and "/" stays "/".
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}

}  // namespace

// Construction order matters: Settings are read first because the actions, file list and splitter
// take values from them, and the actions, folder panel and status labels must exist before
// SetFolderPanelVisible and UpdatePanels use them. An empty iniFile gives the user's store; any
// other value gives a store on that file.
TMainForm::TMainForm(const QString& iniFile, QWidget* parent)
    : QMainWindow(parent),
      Store_(iniFile.isEmpty() ? std::make_unique<TRegistryExt>() : std::make_unique<TRegistryExt>(iniFile)),
      Separators_(SystemDateSeparators()),
      DecimalSeparator_(QLocale::system().decimalPoint().isEmpty() ? u'.' : QLocale::system().decimalPoint().at(0)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Sonivex"));
  setMinimumSize(876, 658);
  Settings.Read(*Store_, UserMusicFolder());

  // Runs before CreateFolderPanel and CreateFileList so the actions exist; CreateActions reads
  // Settings.SearchSubDir for its check mark.
  CreateActions();
  Splitter_ = new QSplitter(Qt::Horizontal, this);
  Splitter_->setObjectName(QStringLiteral("Splitter"));
  Splitter_->setChildrenCollapsible(false);
  CreateFolderPanel();
  CreateFileList();
  Splitter_->addWidget(FolderPanel_);
  Splitter_->addWidget(lvFileList);
  Splitter_->setStretchFactor(0, 0);
  Splitter_->setStretchFactor(1, 1);
  // Divides a nominal width of 860 pixels: the folder panel gets FoldersWidth and the list the
  // rest, so the default 240 gives 240 and 620. The stretch factors give any extra width to the
  // list alone.
  Splitter_->setSizes({Settings.FoldersWidth, 860 - Settings.FoldersWidth});
  setCentralWidget(Splitter_);
  CreateStatusBar();
  // Also sets the check mark of aShowFolderTree to match the stored setting.
  SetFolderPanelVisible(Settings.ViewFolders);

  resize(860, 620);
  // Centres the window on the primary screen's available area; without a screen it keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Shows zero counts and totals; nothing is loaded until Start.
  UpdatePanels();
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateActions() {
  auto* toolbar = addToolBar(QStringLiteral("File"));
  toolbar->setObjectName(QStringLiteral("tbsFile"));
  toolbar->setMovable(false);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Each action is added to the window as well as, when asked, to the toolbar, so its shortcut
  // works even when it has no toolbar button, as with aRefreshFolderTree on Ctrl+F5.
  const auto make = [this, toolbar](const char* name, const QString& caption, const QKeySequence& shortcut,
                                    const QString& hint, bool onToolbar) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // An empty key sequence sets no shortcut.
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    addAction(action);
    if (onToolbar) toolbar->addAction(action);
    return action;
  };
  aSelectAll = make("aSelectAll", QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
                    QStringLiteral("Select all files"), true);
  aUnselectAll = make("aUnselectAll", QStringLiteral("Unselect All"), QKeySequence(Qt::CTRL | Qt::Key_U),
                      QStringLiteral("Unselect all files"), true);
  aInvertSelection = make("aInvertSelection", QStringLiteral("Invert Selection"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), QStringLiteral("Invert files selection"), true);
  toolbar->addSeparator();
  aRefreshFiles = make("aRefreshFiles", QStringLiteral("Refresh File List"), QKeySequence(Qt::Key_F5),
                       QStringLiteral("Refresh file list"), true);
  aRefreshFolderTree = make("aRefreshFolderTree", QString(), QKeySequence(Qt::CTRL | Qt::Key_F5),
                            QStringLiteral("Refresh folder free"), false);
  toolbar->addSeparator();
  aShowFolderTree = make("aShowFolderTree", QStringLiteral("Folder Tree"), {}, QStringLiteral("Show/Hide folder tree"), true);
  aShowFolderTree->setCheckable(true);
  aSearchSubfolders = make("aSearchSubfolders", QStringLiteral("Search Subfolders"), {},
                           QStringLiteral("Search files into subfolders"), true);
  aSearchSubfolders->setCheckable(true);
  aSearchSubfolders->setChecked(Settings.SearchSubDir);

  connect(aSelectAll, &QAction::triggered, this, [this] { lvFileList->SelectAll(); });
  connect(aUnselectAll, &QAction::triggered, this, [this] { lvFileList->UnselectAll(); });
  connect(aInvertSelection, &QAction::triggered, this, [this] { lvFileList->InvertSelection(); });
  // Reloads the folder selected in the tree; with no folder selected nothing happens.
  connect(aRefreshFiles, &QAction::triggered, this, [this] {
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) LoadFolder(folder);
  });
  connect(aRefreshFolderTree, &QAction::triggered, this, &TMainForm::RefreshFolderTree);
  // The new state is taken from the panel's visibility, not from the action's check mark.
  connect(aShowFolderTree, &QAction::triggered, this, [this] { SetFolderPanelVisible(!FolderPanel_->isVisible()); });
  // The choice is stored and the current folder reloaded at once, so the list reflects it.
  connect(aSearchSubfolders, &QAction::triggered, this, [this](bool checked) {
    Settings.SearchSubDir = checked;
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) LoadFolder(folder);
  });
}

void TMainForm::CreateFolderPanel() {
  FolderPanel_ = new QWidget(this);
  FolderPanel_->setObjectName(QStringLiteral("pnlFolders"));
  auto* layout = new QVBoxLayout(FolderPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* title = new QWidget(FolderPanel_);
  auto* titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(4, 2, 2, 2);
  titleLayout->addWidget(new QLabel(QStringLiteral("Folders"), title), 1);
  const auto button = [title, titleLayout](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(title);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(title->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    titleLayout->addWidget(b);
    return b;
  };
  QToolButton* refresh = button("sbRefreshFolderTree", QStyle::SP_BrowserReload, QStringLiteral("Refresh folder free"));
  QToolButton* close = button("sbCloseExplorer", QStyle::SP_TitleBarCloseButton, QStringLiteral("Close folder tree"));
  connect(refresh, &QToolButton::clicked, this, &TMainForm::RefreshFolderTree);
  connect(close, &QToolButton::clicked, this, [this] { SetFolderPanelVisible(false); });
  layout->addWidget(title);

  Folders_ = new QFileSystemModel(this);
  Folders_->setObjectName(QStringLiteral("FolderModel"));
  // Folders only, hidden ones too: music often sits in a dot folder of the home folder.
  Folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
  Folders_->setReadOnly(true);
  // Setting the root path starts the model reading the file system from its root.
  Folders_->setRootPath(QDir::rootPath());
  tvFolders = new QTreeView(FolderPanel_);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setModel(Folders_);
  tvFolders->setHeaderHidden(true);
  // Shows only the name column; the model's other columns stay hidden.
  for (int c = 1; c < Folders_->columnCount(); ++c) tvFolders->hideColumn(c);
  tvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
  // Every change of the current index reaches FolderChanged; an invalid index passes an empty
  // path, which empties the list.
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { FolderChanged(current.isValid() ? Folders_->filePath(current) : QString()); });
  layout->addWidget(tvFolders, 1);
}

void TMainForm::CreateFileList() {
  lvFileList = new TListViewExt(this);
  lvFileList->setObjectName(QStringLiteral("lvFileList"));
  for (const TFileColumnInfo& column : FileListColumns())
    lvFileList->AddColumn({QString::fromLatin1(column.Caption), column.Width,
                           column.AlignRight ? Qt::AlignRight : Qt::AlignLeft, column.SortMethod});
  // The order of the icons fixes what ImageIndex means: 0, 1 and 2 draw the icons with the digits
  // 1, 2 and 3.
  lvFileList->Model()->SetIcons({FileTypeIcon(0), FileTypeIcon(1), FileTypeIcon(2)});
  // Sort order and column are set before any rows arrive, so MakeSort in LoadFolder uses the
  // stored choice.
  lvFileList->SetSortOrder(Settings.SortOrder);
  lvFileList->SetSortColumn(Settings.SortColumn);
  lvFileList->SetRowColor({Settings.UseRowColor, palette().color(QPalette::Base), palette().color(QPalette::AlternateBase)});
  // Every selection change updates the running selected size and time.
  connect(lvFileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::SelectionChanged);
}

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  // Creates one label per status panel, each with the fixed width kPanelWidths gives at its index.
  for (int i = 0; i < 6; ++i) {
    Panels_[size_t(i)] = new QLabel(bar);
    Panels_[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    Panels_[size_t(i)]->setFixedWidth(kPanelWidths[i]);
    bar->addWidget(Panels_[size_t(i)]);
  }
}

void TMainForm::SetFolderPanelVisible(bool visible) {
  // Keeps the panel, the action's check mark and the stored setting in step.
  FolderPanel_->setVisible(visible);
  aShowFolderTree->setChecked(visible);
  Settings.ViewFolders = visible;
}

// The first folder load happens here, after construction, by selecting the stored last folder.
void TMainForm::Start() { SelectFolder(Settings.LastFolder); }

void TMainForm::SelectFolder(const QString& path) {
  // cleanPath removes "." and ".." parts and doubled slashes; the trailing slashes then go so the
  // path has the form the model's index expects.
  const QString folder = WithoutTrailingSeparator(QDir::cleanPath(path));
  const QModelIndex index = Folders_->index(folder);
  if (!index.isValid()) {
    FolderChanged(folder);  // not in the tree (gone, or not a folder): the list empties
    return;
  }
  // Expands every ancestor so the selected item is visible in the tree.
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tvFolders->expand(up);
  // Setting the index that is already current emits no currentChanged, so that folder is loaded
  // directly; any other index loads through the signal and FolderChanged.
  if (tvFolders->currentIndex() == index) FolderChanged(folder);
  else tvFolders->setCurrentIndex(index);
  tvFolders->scrollTo(index);
}

QString TMainForm::SelectedFolder() const {
  const QModelIndex index = tvFolders->currentIndex();
  return index.isValid() ? Folders_->filePath(index) : QString();
}

void TMainForm::RefreshFolderTree() {
  // The model watches the folders it shows; a new root walk re-reads what changed
  // behind its back (network shares, folders made by other programs).
  const QString selected = SelectedFolder();
  // The root is cleared and set again, so the model gets a root change rather than being set to
  // the path it already has.
  Folders_->setRootPath(QString());
  Folders_->setRootPath(QDir::rootPath());
  if (!selected.isEmpty()) {
    const QModelIndex index = Folders_->index(selected);
    // A selected folder that no longer exists leaves no current item.
    if (index.isValid()) {
      // The blocker keeps the reselection from emitting currentChanged, so refreshing the tree
      // never reloads the file list.
      const QSignalBlocker block(tvFolders->selectionModel());
      tvFolders->setCurrentIndex(index);
    }
  }
}

void TMainForm::FolderChanged(const QString& path) {
  // Ignored while a load runs, because the scan lets pending events run and a tree signal could
  // arrive then.
  if (Loading_) return;
  // Only an existing folder is remembered as LastFolder and loaded.
  if (!path.isEmpty() && QFileInfo(path).isDir()) {
    Settings.LastFolder = path;
    LoadFolder(path);
    return;
  }
  // Not a folder of the file system: the rows go, nothing else changes.
  lvFileList->Model()->Clear();
  // Totals go back to zero along with the rows.
  Totals_ = {};
  UpdatePanels();
}

void TMainForm::LoadFolder(const QString& folder) {
  // Re-entry guard: a call reached through the events the scan lets run returns at once.
  if (Loading_) return;
  Loading_ = true;
  // A cancel left over from before does not stop this load.
  CancelRequested_ = false;
  Totals_ = {};
  lvFileList->Model()->Clear();
  // The old rows are cleared and the panels show zeros while the scan runs.
  UpdatePanels();

  // The rest of the window waits while the files are read; the progress window, a
  // window of its own, keeps its Cancel.
  centralWidget()->setEnabled(false);
  // The window's actions are disabled as well, since their shortcuts belong to the window rather
  // than to the disabled central widget.
  for (QAction* a : actions()) a->setEnabled(false);
  auto form = std::make_unique<TReadTagForm>(this);
  form->ShowCentred();
  // Lets the progress window paint before the scan holds the event loop.
  QApplication::processEvents();

  TLoadOptions options;
  options.SearchSubDir = Settings.SearchSubDir;
  options.ShowHiddenFiles = Settings.ShowHiddenFiles;
  options.ReadTag = Settings.ReadTag;
  options.SortOrder = soNone;  // the list sorts once the rows are in
  options.Separators = Separators_;
  QElapsedTimer sinceEvents;
  sinceEvents.start();
  TFolderLoad load;
  try {
    load = app::LoadFolder(folder, options, Reader_, [&](const TScanProgress& progress) {
      // Events run at most once every EventIntervalMs_: with 25 ms and a 2-second scan, about 80
      // times; with 0 they run at every callback.
      if (sinceEvents.elapsed() >= EventIntervalMs_) {
        // Only the reading phase moves the bar; the other phases still let events run.
        if (progress.Phase == TScanProgress::spReading) form->SetProgress(progress.Done, progress.Total);
        QApplication::processEvents();
        sinceEvents.restart();
      }
      // Returning false tells the scan to stop, either from the progress window's Cancel or close,
      // or from CancelLoad or closeEvent.
      return !form->Cancelled() && !CancelRequested_;
    });
  } catch (...) {
    // On an exception the progress window goes and the window is re-enabled, and Loading_ is
    // cleared before rethrowing; otherwise every later load would return at the guard.
    form.reset();
    centralWidget()->setEnabled(true);
    for (QAction* a : actions()) a->setEnabled(true);
    Loading_ = false;
    throw;  // the application's error box reports it
  }
  // The progress window closes before the rows are built.
  form.reset();
  centralWidget()->setEnabled(true);
  for (QAction* a : actions()) a->setEnabled(true);

  // The search results are not needed once the rows are built; they go before the rows
  // are handed to the list, so a large folder does not hold both at once.
  load.FileList = {};
  std::vector<TListItemExt> items;
  items.reserve(load.Rows.size());
  for (TFileRow& row : load.Rows) items.push_back(ToItem(std::move(row)));
  load.Rows.clear();
  // Painting is off while the items are set and sorted, so the view redraws once.
  lvFileList->setUpdatesEnabled(false);
  lvFileList->Model()->SetItems(std::move(items));
  lvFileList->MakeSort();
  // After sorting, each item's TFileData records its position in the sorted list, so ItemIndex
  // matches the order shown.
  for (int i = 0; i < lvFileList->Model()->Count(); ++i)
    std::any_cast<TFileData>(&lvFileList->Model()->MutableItem(i).Data)->ItemIndex = i;
  lvFileList->setUpdatesEnabled(true);
  // The load's totals replace the zeros shown during the scan.
  Totals_ = load.Totals;
  UpdatePanels();
  activateWindow();
  // Loading_ is cleared before the message box, so a close queued by closeEvent that runs while
  // the box is up finds no load in progress.
  Loading_ = false;
  ShowScanMessages(load.Messages);
  // Emitted after the message box, for cancelled loads as well.
  emit FolderLoaded();
}

void TMainForm::ShowScanMessages(const std::vector<TScanMessage>& messages) {
  // An empty list shows no box.
  if (messages.empty()) return;
  QStringList lines;
  // At most kMessagesShown lines: with 15 messages the box lists 12 and ends with "... and 3
  // more.".
  for (size_t i = 0; i < messages.size() && i < size_t(kMessagesShown); ++i)
    lines << QDir::toNativeSeparators(messages[i].Path) + QStringLiteral(": ") + messages[i].Text;
  if (messages.size() > size_t(kMessagesShown))
    lines << QStringLiteral("... and %1 more.").arg(messages.size() - size_t(kMessagesShown));
  ErrorBox(this, lines.join(u'\n'));
}

void TMainForm::ID3RefreshInformation(const QString& fileName, int index) {
  // An index outside the list does nothing.
  if (index < 0 || index >= lvFileList->Model()->Count()) return;
  TListItemExt& item = lvFileList->Model()->MutableItem(index);
  TFileRow row;
  // Copies the item's cells, data and image index into a TFileRow, the form
  // app::ID3RefreshInformation works on; a short Texts list leaves the remaining cells empty.
  for (int c = 0; c < kFileColumnCount && c < item.Texts.size(); ++c) row.Cells[size_t(c)] = item.Texts[c];
  row.Data = *std::any_cast<TFileData>(&item.Data);
  row.ImageIndex = item.ImageIndex;
  std::vector<TScanMessage> messages;
  // Re-reads the file into the row and collects any problems it finds in messages.
  app::ID3RefreshInformation(Reader_, fileName, row, Settings.ReadTag, messages, Separators_);
  // Writes the re-read cells and data back into the item; ItemChanged then makes the view redraw
  // that row.
  for (int c = 0; c < kFileColumnCount; ++c) item.Texts[c] = row.Cells[size_t(c)];
  *std::any_cast<TFileData>(&item.Data) = row.Data;
  lvFileList->Model()->ItemChanged(index);
  // Problems found while re-reading go to the same box a folder load uses.
  ShowScanMessages(messages);
}

const TFileData* TMainForm::FileData(int row) const {
  // nullptr for a row outside the list; std::any_cast in its pointer form also gives nullptr if
  // Data does not hold a TFileData.
  if (row < 0 || row >= lvFileList->Model()->Count()) return nullptr;
  return std::any_cast<TFileData>(&lvFileList->Model()->Item(row).Data);
}

void TMainForm::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  // The count after the change, passed to every UpdateSelectionTotals call below.
  const int selectedCount = lvFileList->SelectedCount();
  const auto apply = [&](const QItemSelection& ranges, bool isSelected) {
    for (const QItemSelectionRange& range : ranges) {
      if (range.left() != 0) continue;  // a row's change comes once, with its first column
      for (int row = range.top(); row <= range.bottom(); ++row)
        if (const TFileData* data = FileData(row))
          Totals_ = UpdateSelectionTotals(Totals_, *data, isSelected, selectedCount).Totals;
    }
  };
  apply(selected, true);
  apply(deselected, false);
  // With nothing selected, the selected size and time are set to zero whatever the per-row sums
  // left.
  if (selectedCount == 0) {
    Totals_.SelectedSize = 0;
    Totals_.SelectedTime = 0;
  }
  UpdatePanels();
}

void TMainForm::UpdatePanels() {
  // Row and selection counts come from the list itself; the times and sizes come from Totals_.
  const int rows = lvFileList ? lvFileList->Model()->Count() : 0;
  const int selected = lvFileList ? lvFileList->SelectedCount() : 0;
  Panels_[0]->setText(QStringLiteral("Total files: %1").arg(rows));
  Panels_[1]->setText(QStringLiteral("Selected files: %1").arg(selected));
  Panels_[2]->setText(QStringLiteral("Total time: %1").arg(FormatSeconds(Totals_.TotalTime)));
  Panels_[3]->setText(QStringLiteral("Selected time: %1").arg(FormatSeconds(Totals_.SelectedTime)));
  // Panels 4 and 5 show total and selected size in megabytes, using the locale's decimal
  // separator.
  Panels_[4]->setText(FormatMegabytes(Totals_.TotalSize, DecimalSeparator_));
  Panels_[5]->setText(FormatMegabytes(Totals_.SelectedSize, DecimalSeparator_));
}

QString TMainForm::PanelText(int panel) const {
  // Any panel number outside 0 to 5 gives an empty string.
  return panel >= 0 && panel < 6 ? Panels_[size_t(panel)]->text() : QString();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (Loading_) {
    // Closing while a folder loads cancels the load first; the window closes after it.
    CancelRequested_ = true;
    event->ignore();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  const QString selected = SelectedFolder();
  // LastFolder changes only when a folder is selected, so with no selection the folder last loaded
  // is kept.
  if (!selected.isEmpty()) Settings.LastFolder = selected;
  Settings.SortColumn = lvFileList->SortColumn();
  Settings.SortOrder = lvFileList->SortOrder();
  // The width is stored only while the panel is visible; a hidden panel keeps the width stored
  // before.
  if (FolderPanel_->isVisible()) Settings.FoldersWidth = FolderPanel_->width();
  // A failed write is reported, but the window still closes.
  try {
    Settings.Write(*Store_);
    Store_->Flush();
  } catch (const std::exception& e) {
    ErrorBox(this, QString::fromStdString(e.what()));
  }
  event->accept();
}

}  // namespace app
