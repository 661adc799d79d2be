/*
 * Provides a flat multi-column list built on QTreeView. TRowModel answers Qt's model queries for
 * columns, alignment, tool tips, icons, alternate row colours and header captions. It gets row
 * contents through per-row hooks that a subclass supplies, and TListModel supplies them from a
 * vector of items holding texts and a note. TListViewExt owns the model and keeps per-column sort
 * method, visibility, width and a secondary sort column beside the header. It sorts the model
 * itself when a header is clicked, reports column drags through begin, resizing and end signals,
 * and can be put into a browse-only mode. Edits of the first column are not stored by the model;
 * they go out as CaptionEdited for the owner to act on.
 */
#include "listviewext.h"

#include <algorithm>

#include <QPainter>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include "listsort.h"

namespace app {

// ---------------------------------------------------------------------------- model

TRowModel::TRowModel(QObject* parent) : QAbstractTableModel(parent) {}

// The list is flat: only the invisible root has rows, and any valid parent has none.
int TRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Columns_.size()); }

QVariant TRowModel::data(const QModelIndex& index, int role) const {
  // Rows and columns are checked here, so the per-row hooks below only see indexes in range.
  if (!index.isValid() || index.row() >= Count() || index.column() >= int(Columns_.size())) return {};
  const int row = index.row();
  switch (role) {
    // Only the first column has a tool tip. A null CaptionTip means the note alone is shown. For
    // example, tip "Song", prefix "Note:" and note "live" give "Song\nNote:\nlive".
    case Qt::ToolTipRole: {
      if (index.column() != 0) return {};
      const QString note = RowNote(row);
      QString tip = CaptionTip(row);
      if (tip.isNull()) {
        if (note.isEmpty()) return {};
        return NotePrefix_.isEmpty() ? note : QString(NotePrefix_ + u'\n' + note);
      }
      if (!note.isEmpty()) {
        if (!NotePrefix_.isEmpty()) tip += u'\n' + NotePrefix_;
        tip += u'\n' + note;
      }
      return tip;
    }
    case Qt::DisplayRole:
    case Qt::EditRole:
      // EditRole is answered only for the first column, so the caption editor opens with the
      // caption text.
      if (role != Qt::DisplayRole && index.column() != 0) return {};
      return CellText(row, index.column());
    case Qt::TextAlignmentRole: return QVariant::fromValue(Columns_[size_t(index.column())].Alignment | Qt::AlignVCenter);
    // A row with a note shows the note icon, when one is set, in place of its own image. An image
    // index outside Icons_ shows no icon.
    case Qt::DecorationRole: {
      if (index.column() != 0) return {};
      if (!NoteIcon_.isNull() && !RowNote(row).isEmpty()) return NoteIcon_;
      const int image = RowImage(row);
      if (image >= 0 && image < Icons_.size()) return Icons_[image];
      return {};
    }
    case Qt::BackgroundRole:
      if (!RowColor_.Enabled) return {};
      // Colours alternate by row number, with row 0 taking RowEven.
      return index.row() % 2 == 0 ? RowColor_.RowEven : RowColor_.RowOdd;
    default: return {};
  }
}

QVariant TRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= int(Columns_.size())) return {};
  if (role == Qt::DisplayRole) return Columns_[size_t(section)].Caption;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Columns_[size_t(section)].Alignment | Qt::AlignVCenter);
  return {};
}

// Only horizontal display captions are stored. The headerDataChanged signal makes the header
// repaint and lets a caller widen the section afterwards.
bool TRowModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(Columns_.size()))
    return false;
  Columns_[size_t(section)].Caption = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

Qt::ItemFlags TRowModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  // Only the first column can be edited, and only while caption editing is enabled.
  if (CaptionEditable_ && index.isValid() && index.column() == 0) result |= Qt::ItemIsEditable;
  return result;
}

// Nothing is stored here. The edited text is handed on through CaptionEdited, and the owner
// decides whether the row changes.
bool TRowModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!CaptionEditable_ || role != Qt::EditRole || !index.isValid() || index.column() != 0 || index.row() >= Count())
    return false;
  emit CaptionEdited(index.row(), value.toString());
  return true;
}

void TRowModel::InsertColumn(int index, const QString& caption, Qt::Alignment alignment) {
  // The cells are shifted between the begin and end notifications, so each row's texts stay
  // aligned with the columns. The index is range-checked by the view's InsertColumn, not here.
  beginInsertColumns({}, index, index);
  Columns_.insert(Columns_.begin() + index, {caption, alignment});
  InsertCells(index);
  endInsertColumns();
}

void TRowModel::RemoveColumn(int index) {
  beginRemoveColumns({}, index, index);
  Columns_.erase(Columns_.begin() + index);
  // The cells are removed inside the notification, like the column itself.
  RemoveCells(index);
  endRemoveColumns();
}

void TRowModel::RemoveItem(int row) {
  beginRemoveRows({}, row, row);
  EraseRow(row);
  endRemoveRows();
}

void TRowModel::Clear() {
  beginResetModel();
  EraseAll();
  endResetModel();
}

void TRowModel::ItemChanged(int row) {
  // With no columns there is no valid index for the row, so nothing is signalled.
  if (Columns_.empty()) return;
  emit dataChanged(index(row, 0), index(row, int(Columns_.size()) - 1));
}

void TRowModel::MoveItem(int from, int to) {
  if (from == to) return;
  // The destination is the row the moved one will stand in front of.
  if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to)) return;
  // MoveRow takes the final position, unlike beginMoveRows. For example, moving row 2 to 5 passes
  // 6 to beginMoveRows, while MoveRow(2, 5) erases row 2 and inserts it at 5.
  MoveRow(from, to);
  endMoveRows();
}

void TRowModel::Sort(int column, TSortMethod method, TSortOrder order) {
  // With soNone, or fewer than two rows, the order is left unchanged. SortPermutation yields, for
  // each new position, the old row that goes there.
  if (order == soNone || Count() < 2) return;
  Reorder(SortPermutation(SortKeys(column), method, order));
}

void TRowModel::Sort(int column, TSortMethod method, TSortOrder order, int thenColumn, TSortMethod thenMethod) {
  // A negative secondary column means a single-key sort.
  if (thenColumn < 0) return Sort(column, method, order);
  if (order == soNone || Count() < 2) return;
  Reorder(SortPermutation(SortKeys(column), method, order, SortKeys(thenColumn), thenMethod));
}

void TRowModel::Reorder(const std::vector<int>& order) {
  // order[k] is the old row that moves to position k, so its size must equal the row count.
  if (order.size() != size_t(Count())) throw EListError("Invalid row order");
  if (Count() < 2) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRow(order.size());
  // newRow is the inverse of order, used to remap persistent indexes. For example, order {2,0,1}
  // gives newRow[2]=0, newRow[0]=1 and newRow[1]=2.
  for (size_t k = 0; k < order.size(); ++k) newRow[size_t(order[k])] = int(k);
  PermuteRows(order);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& i : from) to.append(index(newRow[size_t(i.row())], i.column()));
  // Persistent indexes, such as the selection and the current row, are remapped so they follow
  // their rows to their new positions.
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRowModel::SetRowColor(const TRowColor& rowColor) {
  RowColor_ = rowColor;
  // Every cell is told its background changed, since the row colours apply to all columns.
  if (Count() > 0 && !Columns_.empty())
    emit dataChanged(index(0, 0), index(Count() - 1, int(Columns_.size()) - 1), {Qt::BackgroundRole});
}

// ---------------------------------------------------------------------------- text rows

TListModel::TListModel(QObject* parent) : TRowModel(parent) {}

QString TListModel::CellText(int row, int column) const {
  const TListItemExt& item = Items_[size_t(row)];
  // A row with fewer texts than columns shows empty cells past its end.
  return column < item.Texts.size() ? item.Texts[column] : QString();
}

QString TListModel::CaptionTip(int row) const {
  const TListItemExt& item = Items_[size_t(row)];
  // A custom tip function, when set, decides the tip for every row.
  if (CaptionTip_) return CaptionTip_(item);
  // A note alone, without the caption above it.
  if (!item.Note.isEmpty()) return {};
  // The empty literal is a non-null string, so data() treats it as a caption tip rather than as no
  // tip.
  return item.Texts.isEmpty() ? QStringLiteral("") : item.Texts[0];
}

// A text is inserted only where the row already reaches that column. Shorter rows stay short and
// read as empty there.
void TListModel::InsertCells(int column) {
  for (TListItemExt& item : Items_)
    if (column <= item.Texts.size()) item.Texts.insert(column, QString());
}

void TListModel::RemoveCells(int column) {
  for (TListItemExt& item : Items_)
    if (column < item.Texts.size()) item.Texts.removeAt(column);
}

void TListModel::SetItems(std::vector<TListItemExt> items) {
  beginResetModel();
  Items_ = std::move(items);
  endResetModel();
}

int TListModel::AddItem(TListItemExt item) {
  // The new item is appended as the last row, and its index is returned.
  const int row = int(Items_.size());
  InsertItem(row, std::move(item));
  return row;
}

void TListModel::AddItems(std::vector<TListItemExt> items) {
  // An empty batch would give an invalid row range, so it returns early. Otherwise one insert
  // notification covers the whole batch.
  if (items.empty()) return;
  const int first = int(Items_.size());
  beginInsertRows({}, first, first + int(items.size()) - 1);
  Items_.insert(Items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  endInsertRows();
}

void TListModel::InsertItem(int row, TListItemExt item) {
  beginInsertRows({}, row, row);
  Items_.insert(Items_.begin() + row, std::move(item));
  endInsertRows();
}

std::vector<TListItemExt> TListModel::TakeItems() {
  // The model is reset around the move, so views drop their indexes before the items leave and the
  // model ends up empty.
  beginResetModel();
  std::vector<TListItemExt> items = std::move(Items_);
  Items_.clear();
  endResetModel();
  return items;
}

void TListModel::SetText(int row, int column, const QString& text) {
  TListItemExt& item = Items_[size_t(row)];
  while (item.Texts.size() <= column) item.Texts.append(QString());
  item.Texts[column] = text;
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void TListModel::MoveRow(int from, int to) {
  TListItemExt moved = std::move(Items_[size_t(from)]);
  Items_.erase(Items_.begin() + from);
  Items_.insert(Items_.begin() + to, std::move(moved));
}

// The keys are views into the items' texts and hold only while those texts are unchanged. Sort
// uses them at once, before PermuteRows moves anything. A missing column gives a null view.
std::vector<QStringView> TListModel::SortKeys(int column) const {
  std::vector<QStringView> keys;
  keys.reserve(Items_.size());
  for (const TListItemExt& item : Items_)
    keys.push_back(column < item.Texts.size() ? QStringView(item.Texts.at(column)) : QStringView());
  return keys;
}

void TListModel::PermuteRows(const std::vector<int>& order) {
  std::vector<TListItemExt> sorted;
  sorted.reserve(Items_.size());
  // Each item is moved from the old row order[k] to position k.
  for (const int from : order) sorted.push_back(std::move(Items_[size_t(from)]));
  Items_ = std::move(sorted);
}

void TListModel::SetNote(int row, QString note) {
  // A row out of range, or a note equal to the current one, changes nothing.
  if (row < 0 || row >= int(Items_.size()) || Items_[size_t(row)].Note == note) return;
  Items_[size_t(row)].Note = std::move(note);
  const QModelIndex at = index(row, 0);
  // Only the first column's icon and tip depend on the note, so only that cell is signalled.
  emit dataChanged(at, at, {Qt::DecorationRole, Qt::ToolTipRole});
}

void TRowModel::SetIcons(QList<QIcon> icons) {
  Icons_.clear();
  // Selected rows show their icons in their own colours, not tinted by the highlight.
  for (const QIcon& icon : icons) {
    // Each available size is copied into both Normal and Selected modes. An icon with no listed
    // sizes leaves own null, and the original icon is kept as it is.
    QIcon own;
    for (const QSize& size : icon.availableSizes()) {
      const QPixmap pixmap = icon.pixmap(size);
      own.addPixmap(pixmap, QIcon::Normal);
      own.addPixmap(pixmap, QIcon::Selected);
    }
    Icons_.append(own.isNull() ? icon : own);
  }
}

// ---------------------------------------------------------------------------- view

TListViewExt::TListViewExt(QWidget* parent, TRowModel* rows)
    : QTreeView(parent), Model_(rows ? rows : new TListModel(this)) {
  // The view becomes the model's parent, whether the model was passed in or created here.
  Model_->setParent(this);
  setModel(Model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(false);  // the header clicks sort through SetSortColumn
  QHeaderView* head = header();
  head->setSectionsClickable(true);
  head->setSectionsMovable(false);
  head->setStretchLastSection(false);
  head->setSortIndicatorShown(false);
  // The header's context menu is shown only when a HeaderPopupMenu_ has been set.
  head->setContextMenuPolicy(Qt::CustomContextMenu);
  // The header viewport's presses and releases mark where a column drag begins and ends.
  head->viewport()->installEventFilter(this);
  viewport()->installEventFilter(this);  // for SetBrowseOnly
  connect(head, &QHeaderView::sectionClicked, this, &TListViewExt::HeaderClicked);
  connect(Model_, &TRowModel::CaptionEdited, this, &TListViewExt::OnEdited);
  connect(head, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (HeaderPopupMenu_) HeaderPopupMenu_->popup(header()->mapToGlobal(pos));
  });
  // ResizingColumn_ is -1 when idle, -2 after a press on the header, and the column's index once a
  // drag is under way. Resizes made in code while idle send no resize signals.
  connect(head, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    if (ResizingColumn_ == -2) {  // the first move of a drag that began on a divider
      ResizingColumn_ = column;
      emit OnColumnBeginResize(column);
    }
    if (ResizingColumn_ == column) emit OnColumnResizing(column, width);
    // Widths are recorded only for visible columns with a width above 0, so hiding a column does
    // not overwrite the width it returns to.
    if (column >= 0 && column < ColumnCount() && ExtendedColumns_[size_t(column)].Visible && width > 0)
      ExtendedColumns_[size_t(column)].Width = width;
  });
}

bool TListViewExt::eventFilter(QObject* watched, QEvent* event) {
  // In browse-only mode, context menus are blocked on both viewports. Mouse and drag events are
  // blocked only on the list's own viewport.
  if (BrowseOnly_) {
    switch (event->type()) {
      case QEvent::ContextMenu:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        // The header keeps its presses: a column can still be made wider.
        if (watched == viewport()) return true;
        break;
      default:
        break;
    }
  }
  if (watched == header()->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      ResizingColumn_ = -2;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      // A press and release with no resize in between ends idle without emitting anything.
      if (ResizingColumn_ >= 0) emit OnColumnEndResize(ResizingColumn_);
      ResizingColumn_ = -1;
    }
  }
  return QTreeView::eventFilter(watched, event);
}

void TListViewExt::keyPressEvent(QKeyEvent* event) {
  if (!BrowseOnly_) {
    QTreeView::keyPressEvent(event);
    return;
  }
  // Only the keys that scroll: the current row and the selection stay as they are.
  QScrollBar* bar = verticalScrollBar();
  // The scroll bar is moved directly, so the selection and current row never change.
  switch (event->key()) {
    case Qt::Key_Up: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_PageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Home: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case Qt::Key_End: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    // Other keys are ignored, so they go on to the parent widget.
    default: event->ignore(); return;
  }
  event->accept();
}

void TListViewExt::AddColumn(const TListColumn& column) { InsertColumn(ColumnCount(), column); }

void TListViewExt::InsertColumn(int index, const TListColumn& column) {
  if (index < 0 || index > ColumnCount()) throw EListError("Invalid column index");
  Model_->InsertColumn(index, column.Caption, column.Alignment);
  // Secondary sort references shift with the inserted column. For example, inserting at 1 turns a
  // ThenBy of 1 into 2.
  for (TListExtendedColumn& ext : ExtendedColumns_)
    if (ext.ThenBy >= index) ++ext.ThenBy;
  // A new column starts visible, at its given width, with no secondary column.
  ExtendedColumns_.insert(ExtendedColumns_.begin() + index, {column.SortMethod, true, column.Width, -1});
  header()->resizeSection(index, column.Width);
  header()->setSectionResizeMode(index, QHeaderView::Interactive);
  // The sort column shifts when a column is inserted at or before it, except when this is the only
  // column.
  if (SortColumn_ >= index && ColumnCount() > 1) ++SortColumn_;
  UpdateSortIndicator();
}

void TListViewExt::DeleteColumn(int index) {
  if (index < 0 || index >= ColumnCount()) throw EListError("Invalid column index");
  Model_->RemoveColumn(index);
  ExtendedColumns_.erase(ExtendedColumns_.begin() + index);
  // A secondary reference to the deleted column is cleared, and later ones shift down.
  for (TListExtendedColumn& ext : ExtendedColumns_)
    if (ext.ThenBy == index) ext.ThenBy = -1;
    else if (ext.ThenBy > index) --ext.ThenBy;
  // The sort column moves down when it followed the deleted one or would now be out of range, but
  // not below 0. For example, sorting on 3 and deleting 1 gives 2.
  if (SortColumn_ > index || SortColumn_ >= ColumnCount()) SortColumn_ = std::max(0, SortColumn_ - 1);
  UpdateSortIndicator();
}

void TListViewExt::SetColumnSortMethod(int column, TSortMethod method) {
  if (column < 0 || column >= ColumnCount()) throw EListError("Invalid column index");
  ExtendedColumns_[size_t(column)].SortMethod = method;
}

void TListViewExt::SetColumnThenBy(int column, int thenColumn) {
  // A negative thenColumn is accepted and means no secondary sort.
  if (column < 0 || column >= ColumnCount() || thenColumn >= ColumnCount()) throw EListError("Invalid column index");
  ExtendedColumns_[size_t(column)].ThenBy = thenColumn;
}

void TListViewExt::SetColumnVisible(int column, bool visible) {
  if (column < 0 || column >= ColumnCount()) throw EListError("Invalid column index");
  TListExtendedColumn& ext = ExtendedColumns_[size_t(column)];
  if (ext.Visible == visible) return;
  // The width is saved before hiding and restored when the column is shown again. The Fixed mode
  // keeps FitSectionToCaption off the column while it is hidden.
  if (!visible) ext.Width = header()->sectionSize(column);
  ext.Visible = visible;
  header()->setSectionResizeMode(column, visible ? QHeaderView::Interactive : QHeaderView::Fixed);
  header()->setSectionHidden(column, !visible);
  if (visible) header()->resizeSection(column, ext.Width);
}

void TListViewExt::SetColumnCaption(int column, const QString& caption) {
  // Going through the model emits headerDataChanged, so the header repaints.
  Model_->setHeaderData(column, Qt::Horizontal, caption, Qt::DisplayRole);
}

void TListViewExt::SetSortColumn(int value) {
  // With no columns there is nothing to sort or mark, so it returns at once.
  if (ColumnCount() == 0) return;
  if (value < 0 || value >= ColumnCount()) throw EListError("Invalid column index");
  SortColumn_ = value;
  if (SortOrder_ != soNone) {
    const TListExtendedColumn& sorted = ExtendedColumns_[size_t(SortColumn_)];
    const int then = sorted.ThenBy;
    // The rows are sorted at once with the column's method, using its secondary column when one is
    // set. smAlphaNoCase is only a placeholder for when there is no secondary column.
    Model_->Sort(SortColumn_, sorted.SortMethod, SortOrder_, then,
                 then >= 0 ? ExtendedColumns_[size_t(then)].SortMethod : smAlphaNoCase);
  }
  UpdateSortIndicator();
}

void TListViewExt::SetSortOrder(TSortOrder value) {
  // Setting the order it already has does nothing. Any other order re-sorts on the current column.
  if (value == SortOrder_) return;
  SortOrder_ = value;
  SetSortColumn(SortColumn_);
}

// Sorts the rows again with the current settings, for example after rows were added.
void TListViewExt::MakeSort() { SetSortColumn(SortColumn_); }

void TListViewExt::MakeSortWith(const std::vector<int>& order) {
  if (ColumnCount() == 0) return;
  // The caller's order must list every row once, since Reorder throws on a size mismatch.
  Model_->Reorder(order);
  UpdateSortIndicator();
}

void TListViewExt::SetBrowseOnly(bool browseOnly) {
  if (browseOnly == BrowseOnly_) return;
  BrowseOnly_ = browseOnly;
  // A click on the header would sort the rows under the load's feet.
  header()->setSectionsClickable(!browseOnly);
}

void TListViewExt::HeaderClicked(int column) {
  if (column == SortColumn_) {
    // Clicking the sorted column flips its direction. Clicking another column keeps the direction.
    // With soNone, a click only changes the column and does not sort.
    if (SortOrder_ == soAscending) SortOrder_ = soDescending;
    else if (SortOrder_ == soDescending) SortOrder_ = soAscending;
  }
  SetSortColumn(column);
}

void TListViewExt::UpdateSortIndicator() {
  QHeaderView* head = header();
  // The indicator is hidden while there is no sort order.
  const bool shown = SortOrder_ != soNone && ColumnCount() > 0;
  head->setSortIndicatorShown(shown);
  if (shown)
    head->setSortIndicator(SortColumn_, SortOrder_ == soAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TListViewExt::SelectAll() {
  if (Model_->Count() == 0 || ColumnCount() == 0) return;
  setUpdatesEnabled(false);
  // Selecting the first column with the Rows flag selects whole rows. Updates are off so the view
  // repaints once.
  selectionModel()->select(QItemSelection(Model_->index(0, 0), Model_->index(Model_->Count() - 1, 0)),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  setUpdatesEnabled(true);
}

void TListViewExt::UnselectAll() {
  setUpdatesEnabled(false);
  selectionModel()->clearSelection();
  // The current index is cleared as well, so no row keeps the focus frame.
  selectionModel()->clearCurrentIndex();
  setUpdatesEnabled(true);
}

void TListViewExt::InvertSelection() {
  if (Model_->Count() == 0 || ColumnCount() == 0) return;
  setUpdatesEnabled(false);
  selectionModel()->select(QItemSelection(Model_->index(0, 0), Model_->index(Model_->Count() - 1, 0)),
                           QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
  setUpdatesEnabled(true);
}

void TListViewExt::Select(int row, bool focus) {
  const QModelIndex index = Model_->index(row, 0);
  // This adds to the selection without clearing other rows. With focus, the row becomes current
  // without a further selection change.
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  if (focus) selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  scrollTo(index);
}

int TListViewExt::Move(int index, int to, bool focus) {
  setUpdatesEnabled(false);
  // There is no range check here; MoveUp and MoveDown check before calling.
  Model_->MoveItem(index, to);
  if (focus) Select(to, true);
  else scrollTo(Model_->index(to, 0));
  setUpdatesEnabled(true);
  return to;
}

int TListViewExt::MoveUp(int index, bool focus) {
  // The first row, or a row out of range, returns its index unchanged.
  if (index <= 0 || index >= Model_->Count()) return index;
  return Move(index, index - 1, focus);
}

int TListViewExt::MoveDown(int index, bool focus) {
  // The last row, or a row out of range, returns its index unchanged.
  if (index < 0 || index >= Model_->Count() - 1) return index;
  return Move(index, index + 1, focus);
}

int TListViewExt::SelectNextItem(bool focus) {
  const int selected = FirstSelected();
  const int next = selected + 1;
  // Only the first selected row moves on, and other selected rows stay selected. With no selection
  // this returns -1, and at the last row it returns the row itself.
  if (selected < 0 || next >= Model_->Count()) return selected;
  SetSelected(selected, false);
  Select(next, focus);
  return next;
}

int TListViewExt::SelectPreviousItem(bool focus) {
  const int selected = FirstSelected();
  const int previous = selected - 1;
  // With no selection this returns -1, and at the first row it returns the row itself.
  if (selected < 0 || previous < 0) return selected;
  SetSelected(selected, false);
  Select(previous, focus);
  return previous;
}

std::vector<int> TListViewExt::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // The rows are sorted ascending, since selectedRows gives them in selection order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TListViewExt::SelectedCount() const { return int(selectionModel()->selectedRows().size()); }

int TListViewExt::FirstSelected() const {
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    if (first < 0 || range.top() < first) first = range.top();
  return first;
}

bool TListViewExt::IsSelected(int row) const { return selectionModel()->isRowSelected(row, {}); }

bool TListViewExt::EditCaption(int row, qsizetype selected) {
  if (row < 0 || row >= Model_->Count() || ColumnCount() == 0) return false;
  const QModelIndex index = Model_->index(row, 0);
  scrollTo(index);
  // AllEditTriggers makes the edit start whatever the view's triggers are. It still fails when the
  // caption column is not editable.
  if (!edit(index, QAbstractItemView::AllEditTriggers, nullptr)) return false;
  // The view selects the whole text of a new editor; a part of it is chosen here, after.
  if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index)); editor && selected >= 0)
    editor->setSelection(0, int(std::min<qsizetype>(selected, editor->text().size())));
  return true;
}

void TListViewExt::SetSelected(int row, bool selected) {
  selectionModel()->select(Model_->index(row, 0), (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                      QItemSelectionModel::Rows);
}

void TListViewExt::SetEmptyText(const QString& text) {
  // The viewport is repainted only when the text changes.
  if (text == EmptyText_) return;
  EmptyText_ = text;
  viewport()->update();
}

void TListViewExt::paintEvent(QPaintEvent* event) {
  QTreeView::paintEvent(event);
  // The text appears only when it is set and the list has no rows. It is drawn after the normal
  // paint, centred and wrapped, 12 px inside the viewport's edges.
  if (EmptyText_.isEmpty() || Model_->Count() > 0) return;
  // In the list's own text colour: a dimmer one would not read on every skin.
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, EmptyText_);
}

}  // namespace app
