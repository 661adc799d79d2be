#pragma once
// TListViewExt: the report-style list of the file list and of the frame lists. Rows are
// values held by one model (no widget per row), so 100,000 rows scroll and sort
// smoothly: a sort computes the new order once and moves every row in one layout step.

#include <functional>
#include <stdexcept>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeView>

#include "filerow.h"

class QMenu;

namespace app {

class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a text list: Texts[0] is the caption, Texts[k] the sub-item k - 1.
struct TListItemExt {
  QStringList Texts;
  int ImageIndex = -1;
  // The row's own number, which moves with the row and is never shown: the frames list
  // keeps each frame's position in the tag here, whatever order the rows are in.
  int Value = 0;
  // A warning about the row (a tag read only in part): a mark beside its caption and
  // the text in its tooltip.
  QString Note;
};

struct TListColumn {
  QString Caption;
  int Width = 50;
  Qt::Alignment Alignment = Qt::AlignLeft;
  TSortMethod SortMethod = smAlphaNoCase;
};

// Per-column extras beside the list's own columns, at the same index.
struct TListExtendedColumn {
  TSortMethod SortMethod = smAlphaNoCase;
  bool Visible = true;
  int Width = 50;  // remembered while the column is hidden
  // The column that orders, ascending, the rows this one holds equal; -1 when none.
  int ThenBy = -1;
};

struct TRowColor {
  bool Enabled = false;
  QColor RowOdd;   // rows at odd 0-based positions
  QColor RowEven;  // rows at even positions: 0, 2, 4, ...
};

// What every list's model shares, whatever its rows are: the column heads, the row
// colours, the icons, the mark of a row with a note, the in-place edit of a caption,
// and the moves and sorts that keep selection and focus on their rows. A model over
// its own kind of rows gives the cells, icons and notes and moves its rows.
class TRowModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TRowModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An edited caption is not stored here: it is handed on by CaptionEdited, and the one
  // who listens decides what the caption becomes (a rename that fails keeps the old).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // Whether a row's caption (column 0) can be edited in place.
  void SetCaptionEditable(bool editable) { CaptionEditable_ = editable; }
  bool CaptionEditable() const { return CaptionEditable_; }

  void InsertColumn(int index, const QString& caption, Qt::Alignment alignment);
  void RemoveColumn(int index);

  virtual int Count() const = 0;
  void RemoveItem(int row);
  void Clear();
  // Tells the views that a row's texts or icon changed.
  void ItemChanged(int row);
  // Moves one row to another position; its selection and focus go with it.
  void MoveItem(int from, int to);
  // Puts the rows in order by `column`; selection and focus stay on the same rows.
  void Sort(int column, TSortMethod method, TSortOrder order);
  // The same, rows of equal keys then ascending by `thenColumn` (none when -1).
  void Sort(int column, TSortMethod method, TSortOrder order, int thenColumn, TSortMethod thenMethod);
  // The texts of `column` for every row, in row order (an empty view where a row has
  // no such cell): the keys of a sort. The views stay valid while no row changes and
  // until the next call for the same column, so a sort of many rows can work out its
  // order on another thread meanwhile.
  virtual std::vector<QStringView> SortKeys(int column) const = 0;
  // Moves every row at once: position k gets the row that stood at order[k] (a
  // permutation of all rows). Selection and focus stay on the same rows.
  void Reorder(const std::vector<int>& order);

  void SetRowColor(const TRowColor& rowColor);
  const TRowColor& RowColor() const { return RowColor_; }
  void SetIcons(QList<QIcon> icons);
  // The mark of a row with a note, and the line its tooltip starts with.
  void SetNoteMark(QIcon icon, QString prefix) {
    NoteIcon_ = std::move(icon);
    NotePrefix_ = std::move(prefix);
  }

 signals:
  void CaptionEdited(int row, const QString& text);

 protected:
  // The text of one cell; the caption is column 0.
  virtual QString CellText(int row, int column) const = 0;
  virtual int RowImage(int row) const = 0;
  virtual QString RowNote(int row) const = 0;
  // The caption's tooltip before the row's note; null for a note alone.
  virtual QString CaptionTip(int row) const = 0;
  // Make room for a new column's cells, or drop a column's, where rows keep them.
  virtual void InsertCells(int /*column*/) {}
  virtual void RemoveCells(int /*column*/) {}
  // The row storage's own moves, inside the model's begin and end calls.
  virtual void MoveRow(int from, int to) = 0;
  virtual void EraseRow(int row) = 0;
  virtual void EraseAll() = 0;
  // Position k gets the row that stood at order[k].
  virtual void PermuteRows(const std::vector<int>& order) = 0;

 private:
  struct TColumnHead {
    QString Caption;
    Qt::Alignment Alignment;
  };
  std::vector<TColumnHead> Columns_;
  TRowColor RowColor_;
  QList<QIcon> Icons_;
  QIcon NoteIcon_;
  QString NotePrefix_;
  bool CaptionEditable_ = false;
};

// A list of text rows (TListItemExt): the frames list and the lists of the dialogs.
class TListModel : public TRowModel {
  Q_OBJECT
 public:
  explicit TListModel(QObject* parent = nullptr);

  const TListItemExt& Item(int row) const { return Items_[size_t(row)]; }
  TListItemExt& MutableItem(int row) { return Items_[size_t(row)]; }
  int Count() const override { return int(Items_.size()); }
  // Replaces every row in one reset.
  void SetItems(std::vector<TListItemExt> items);
  int AddItem(TListItemExt item);
  // Appends rows in one insertion.
  void AddItems(std::vector<TListItemExt> items);
  void InsertItem(int row, TListItemExt item);
  // Empties the list in one reset and hands its rows over.
  std::vector<TListItemExt> TakeItems();
  void SetText(int row, int column, const QString& text);
  std::vector<QStringView> SortKeys(int column) const override;
  // What the caption's tooltip says of a row (the caption itself when not given); a
  // row's note follows it.
  void SetCaptionTip(std::function<QString(const TListItemExt&)> tip) { CaptionTip_ = std::move(tip); }
  // A row's note, as after its data was read again.
  void SetNote(int row, QString note);

 protected:
  QString CellText(int row, int column) const override;
  int RowImage(int row) const override { return Items_[size_t(row)].ImageIndex; }
  QString RowNote(int row) const override { return Items_[size_t(row)].Note; }
  QString CaptionTip(int row) const override;
  void InsertCells(int column) override;
  void RemoveCells(int column) override;
  void MoveRow(int from, int to) override;
  void EraseRow(int row) override { Items_.erase(Items_.begin() + row); }
  void EraseAll() override { Items_.clear(); }
  void PermuteRows(const std::vector<int>& order) override;

 private:
  std::vector<TListItemExt> Items_;
  std::function<QString(const TListItemExt&)> CaptionTip_;
};

class TListViewExt : public QTreeView {
  Q_OBJECT
 public:
  // Over `rows` when given (the view takes it as its child), else over a list of text
  // rows of its own.
  explicit TListViewExt(QWidget* parent = nullptr, TRowModel* rows = nullptr);

  // The rows, whatever their kind.
  TRowModel* Rows() const { return Model_; }
  // The text rows; null for a view over rows of another kind.
  TListModel* Model() const { return qobject_cast<TListModel*>(Model_); }

  void AddColumn(const TListColumn& column);
  void InsertColumn(int index, const TListColumn& column);
  void DeleteColumn(int index);
  int ColumnCount() const { return int(ExtendedColumns_.size()); }
  const std::vector<TListExtendedColumn>& ExtendedColumns() const { return ExtendedColumns_; }
  void SetColumnSortMethod(int column, TSortMethod method);
  // The column that orders, ascending, the rows `column` holds equal (-1: none).
  void SetColumnThenBy(int column, int thenColumn);
  // A hidden column keeps its width for when it is shown again; the user cannot resize it.
  void SetColumnVisible(int column, bool visible);
  void SetColumnCaption(int column, const QString& caption);

  int SortColumn() const { return SortColumn_; }
  // EListError "Invalid column index" outside the columns; nothing happens while the list
  // has no columns.
  void SetSortColumn(int value);
  TSortOrder SortOrder() const { return SortOrder_; }
  void SetSortOrder(TSortOrder value);
  // Sorts again by the current column and order, after the rows were filled.
  void MakeSort();
  // What MakeSort does with the order already worked out (SortPermutation of the sort
  // column's keys, or any order when the list is not sorted): the rows move in one step
  // and the header shows the sort.
  void MakeSortWith(const std::vector<int>& order);

  // While a long load fills the list: the rows can be seen and scrolled (wheel, scroll
  // bar, the page and arrow keys), but not selected, edited, dragged, sorted or dropped
  // on, and no context menu opens. Nothing the user does can then change the rows or
  // start reading a file.
  void SetBrowseOnly(bool browseOnly);
  bool BrowseOnly() const { return BrowseOnly_; }

  const TRowColor& RowColor() const { return Model_->RowColor(); }
  void SetRowColor(const TRowColor& rowColor) { Model_->SetRowColor(rowColor); }

  QMenu* HeaderPopupMenu() const { return HeaderPopupMenu_; }
  void SetHeaderPopupMenu(QMenu* menu) { HeaderPopupMenu_ = menu; }

  void SelectAll();
  void UnselectAll();
  void InvertSelection();
  // Move one row by one place; the new index, or `index` when the move is impossible.
  int MoveUp(int index, bool focus);
  int MoveDown(int index, bool focus);
  // Move a single selection one row down or up; the new index (-1 without a selection).
  int SelectNextItem(bool focus);
  int SelectPreviousItem(bool focus);

  // The selected rows in list order, and the first of them (-1 when none).
  std::vector<int> SelectedRows() const;
  int SelectedCount() const;
  int FirstSelected() const;
  bool IsSelected(int row) const;
  void SetSelected(int row, bool selected);

  // Starts editing the caption of `row` in place (the model must allow it); false when
  // no editor opened. The first `selected` characters are selected (all when -1). The
  // end of the edit comes as OnEdited.
  bool EditCaption(int row, qsizetype selected = -1);

  // The hint the list shows in its middle while it has no rows (none when empty): an
  // empty list otherwise looks the same as a list still to come.
  QString EmptyText() const { return EmptyText_; }
  void SetEmptyText(const QString& text);

 signals:
  // An in-place edit of a caption ended with `text` (unchanged texts included).
  void OnEdited(int row, const QString& text);
  void OnColumnBeginResize(int column);
  void OnColumnEndResize(int column);
  void OnColumnResizing(int column, int width);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void HeaderClicked(int column);
  void UpdateSortIndicator();
  int Move(int index, int to, bool focus);
  void Select(int row, bool focus);

  TRowModel* Model_;
  std::vector<TListExtendedColumn> ExtendedColumns_;
  int SortColumn_ = 0;
  TSortOrder SortOrder_ = soNone;
  QMenu* HeaderPopupMenu_ = nullptr;
  int ResizingColumn_ = -1;  // the column the user is dragging, -1 when none
  bool BrowseOnly_ = false;
  QString EmptyText_;
};

}  // namespace app
