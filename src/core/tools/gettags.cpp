#include "gettags.h"

namespace app {

std::vector<TGetTagsRow> TGetTagsTool::Plan(const QStringList& paths, const QString&) {
  std::vector<TGetTagsRow> rows;
  for (const QString& path : paths) rows.push_back({path, {}});
  return rows;
}

void TGetTagsTool::WriteRow(const TGetTagsRow&) {}

TBatchResult TGetTagsTool::Perform(const std::vector<TGetTagsRow>& rows, TBatchRunner& runner) {
  std::vector<TBatchItem> items;
  for (const TGetTagsRow& row : rows) items.push_back({row.Path, int(items.size())});
  return runner.Run(items, [&](const TBatchItem& item) { WriteRow(rows[size_t(item.Id)]); });
}

}  // namespace app
