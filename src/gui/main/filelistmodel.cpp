/*
 * Keeps the file list's rows in load order in Rows_ and shows them through Order_, indices into
 * Rows_, so moving, erasing and permuting shift numbers rather than rows. Cells come from
 * FileCell; sort keys are views into stored cells, or into texts made per column and kept in
 * MadeKeys_. The view builds its columns and tie-break columns from the column table.
 */
#include "filelistmodel.h"

#include <QDir>

namespace app {

// One empty slot per column, so SortKeys can index any column below kFileColumnCount.
TFileListModel::TFileListModel(QObject* parent) : TRowModel(parent), MadeKeys_(size_t(kFileColumnCount)) {}

QString TFileListModel::Cell(int row, int column) const { return FileCell(Row(row), column); }

QString TFileListModel::CellText(int row, int column) const {
  // A column at or beyond kFileColumnCount shows an empty text.
  return column < kFileColumnCount ? FileCell(Row(row), column) : QString();
}

QString TFileListModel::RowNote(int row) const { return Row(row).Data.ReadWarnings.join(u'\n'); }

// The name's tooltip names the whole file, folder and all, as the system writes it.
QString TFileListModel::CaptionTip(int row) const { return QDir::toNativeSeparators(Row(row).Data.Path); }

void TFileListModel::AddRows(std::vector<TFileRow> rows) {
  if (rows.empty()) return;
  const int first = Count();
  beginInsertRows({}, first, first + int(rows.size()) - 1);
  Order_.reserve(Order_.size() + rows.size());
  // New rows go to the end of both vectors: with 5 rows listed, 3 new ones get the indices 5, 6
  // and 7.
  for (size_t i = 0; i < rows.size(); ++i) Order_.push_back(uint32_t(Rows_.size() + i));
  if (Rows_.empty()) Rows_ = std::move(rows);
  else Rows_.insert(Rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  endInsertRows();
}

std::vector<TFileRow> TFileListModel::TakeRows() {
  beginResetModel();
  std::vector<TFileRow> rows = std::move(Rows_);
  Rows_.clear();
  Order_.clear();
  // The kept key texts go with the rows they were made from.
  for (std::vector<QString>& made : MadeKeys_) made = {};
  endResetModel();
  return rows;
}

void TFileListModel::SetCell(int row, TFileColumn column, const QString& text) {
  MutableRow(row).Cells[size_t(column)] = text;
  const QModelIndex cell = index(row, column);
  emit dataChanged(cell, cell, {Qt::DisplayRole});
}

std::vector<QStringView> TFileListModel::SortKeys(int column) const {
  std::vector<QStringView> keys;
  keys.reserve(Order_.size());
  // An unknown column sorts as one empty key per shown row.
  if (column < 0 || column >= kFileColumnCount) {
    keys.resize(Order_.size());
    return keys;
  }
  if (IsStoredCell(column)) {
    for (const uint32_t at : Order_) keys.emplace_back(Rows_[at].Cells[size_t(column)]);
    return keys;
  }
  // The texts stay here so the returned views remain valid until this column's keys are asked for
  // again.
  std::vector<QString>& made = MadeKeys_[size_t(column)];
  made.clear();
  made.reserve(Order_.size());
  for (const uint32_t at : Order_) made.push_back(FileCell(Rows_[at], column));
  for (const QString& text : made) keys.emplace_back(text);
  return keys;
}

void TFileListModel::MoveRow(int from, int to) {
  const uint32_t moved = Order_[size_t(from)];
  Order_.erase(Order_.begin() + from);
  Order_.insert(Order_.begin() + to, moved);
}

void TFileListModel::EraseRow(int row) {
  const uint32_t at = Order_[size_t(row)];
  Order_.erase(Order_.begin() + row);
  Rows_.erase(Rows_.begin() + at);
  // Indices past the erased slot shift down: erasing shown row 1 of an Order_ of 3, 2, 0, 1 (slot
  // 2) leaves 2, 0, 1.
  for (uint32_t& other : Order_)
    if (other > at) --other;
}

void TFileListModel::EraseAll() {
  Rows_.clear();
  Order_.clear();
}

void TFileListModel::PermuteRows(const std::vector<int>& order) {
  std::vector<uint32_t> shown(order.size());
  // order[k] is the shown position whose row moves to position k.
  for (size_t k = 0; k < order.size(); ++k) shown[k] = Order_[size_t(order[k])];
  Order_ = std::move(shown);
}

TFileListView::TFileListView(QWidget* parent) : TListViewExt(parent, new TFileListModel) {
  for (const TFileColumnInfo& column : FileListColumns())
    AddColumn({QString::fromLatin1(column.Caption), column.Width, column.AlignRight ? Qt::AlignRight : Qt::AlignLeft,
               column.SortMethod});
  for (const TFileColumnInfo& column : FileListColumns())
    if (column.ThenBy >= 0) SetColumnThenBy(column.Column, column.ThenBy);
}

}  // namespace app
