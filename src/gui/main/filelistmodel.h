#pragma once
// The file list: a model over the rows of a folder load as the core makes them
// (TFileRow values, no copy into texts), its columns those of the column table
// (filecolumns.h), and the view that shows it.

#include <vector>

#include "filerow.h"
#include "listviewext.h"

namespace app {

class TFileListModel : public TRowModel {
  Q_OBJECT
 public:
  explicit TFileListModel(QObject* parent = nullptr);

  int Count() const override { return int(Order_.size()); }
  const TFileRow& Row(int row) const { return Rows_[Order_[size_t(row)]]; }
  // A row to change in place (a refresh reads into it); ItemChanged tells the views.
  TFileRow& MutableRow(int row) { return Rows_[Order_[size_t(row)]]; }
  // The text `column` shows for `row`, as the column's cell function makes it.
  QString Cell(int row, int column) const;
  // Appends rows in one insertion: the rows of a folder load as they come.
  void AddRows(std::vector<TFileRow> rows);
  // Empties the list in one reset and hands its rows over, so that whoever freeing
  // 100,000 of them would hold up can free them elsewhere.
  std::vector<TFileRow> TakeRows();
  // One stored cell changed (a file renamed in place).
  void SetCell(int row, TFileColumn column, const QString& text);
  std::vector<QStringView> SortKeys(int column) const override;

 protected:
  QString CellText(int row, int column) const override;
  int RowImage(int row) const override { return Row(row).ImageIndex; }
  QString RowNote(int row) const override;
  QString CaptionTip(int row) const override;
  void MoveRow(int from, int to) override;
  void EraseRow(int row) override;
  void EraseAll() override;
  void PermuteRows(const std::vector<int>& order) override;

 private:
  // The rows as they came, and the order the list shows them in: Order_[k] is the row
  // shown at position k. A sort or a move then moves numbers, not rows of 22 texts each.
  std::vector<TFileRow> Rows_;
  std::vector<uint32_t> Order_;
  // The texts of the last sort keys asked of each column a cell function makes.
  mutable std::vector<std::vector<QString>> MadeKeys_;
};

// The file list's view: its columns are the table's, each with its width, alignment,
// order and the column that orders its equal rows.
class TFileListView : public TListViewExt {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);
  TFileListModel* Model() const { return static_cast<TFileListModel*>(Rows()); }
};

}  // namespace app
