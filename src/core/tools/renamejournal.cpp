#include "renamejournal.h"

#include <utility>

namespace app {

QString TRenameJournal::DefaultFileName() { return {}; }

TRenameJournal::TRenameJournal(QString fileName) : FileName_(std::move(fileName)) {}

QString TRenameJournal::NewRunId() const { return {}; }

void TRenameJournal::Append(const TJournalStep&) {}

std::vector<TJournalStep> TRenameJournal::Steps(const QString&) const { return {}; }

QString TRenameJournal::LastRunId() const { return {}; }

TBatchResult TRenameJournal::Undo(const QString&, TBatchRunner&, bool) { return {}; }

}  // namespace app
