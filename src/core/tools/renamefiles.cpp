#include "renamefiles.h"

#include "renamejournal.h"

namespace app {

TRenamingData RenamingDataFromRow(const QString& path, const std::array<QString, kFileColumnCount>&) {
  TRenamingData data;
  data.Name = path;
  return data;
}

std::vector<TRenamePlanRow> TRenameTool::Plan(const std::vector<TRenamingData>& rows, const TRenameOptions&) {
  std::vector<TRenamePlanRow> plan;
  for (const TRenamingData& row : rows) plan.push_back({row.Name, {}, row.Name, {}, true});
  return plan;
}

TBatchResult TRenameTool::Perform(std::vector<TRenamingData>&, const std::vector<TRenamePlanRow>&, TBatchRunner&,
                                  TRenameJournal*) {
  return {};
}

TBatchResult TRenameTool::Undo(std::vector<TRenamingData>&, TBatchRunner&) { return {}; }

}  // namespace app
