/*
 * Looks up the column table: a settings key gives its column number, or -1 when no row has it, and
 * a column's cell comes from its cell function.
 */
#include "filecolumns.h"

#include "filerow.h"

namespace app {

QString StoredCell(const TFileRow& row, TFileColumn column) { return row.Cells[size_t(column)]; }

int FileColumnByKey(QStringView key) {
  for (const TFileColumnInfo& column : kFileColumns)
    if (key == QLatin1String(column.Key)) return column.Column;
  return -1;
}

QString FileCell(const TFileRow& row, int column) {
  const TFileColumnInfo& info = kFileColumns[size_t(column)];
  return info.Cell(row, info.Column);
}

}  // namespace app
