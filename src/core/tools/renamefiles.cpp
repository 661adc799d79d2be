#include "renamefiles.h"

#include <algorithm>
#include <stdexcept>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "fileoperations.h"
#include "renamejournal.h"
#include "langcatalogue.h"
#include "langresource.h"

namespace app {

namespace {

// The longest name a Linux file system takes, in bytes (NAME_MAX).
constexpr qsizetype kMaxNameBytes = 255;

// Track and Disk cells read "3/12": the number is the part before the slash.
QString BeforeSlash(const QString& text) { return text.section(u'/', 0, 0).trimmed(); }

QString InFolderOf(const QString& path, const QString& name) {
  return QDir(QFileInfo(path).path()).filePath(name);
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

TRenamingData RenamingDataFromRow(const QString& path, const std::array<QString, kFileColumnCount>& cells) {
  static constexpr std::pair<TMaskField, TFileColumn> kColumns[] = {
      {mfArtist, fcArtist}, {mfTitle, fcTitle},     {mfAlbum, fcAlbum},       {mfYear, fcYear}, {mfGenre, fcGenre},
      {mfTrack, fcTrack},   {mfComment, fcComment}, {mfComposer, fcComposer}, {mfDisk, fcDisk},
  };
  TRenamingData data;
  data.Name = path;
  for (const auto& [field, column] : kColumns) {
    const QString cell = cells[size_t(column)].trimmed();
    MaskValue(data.Values, field) = field == mfTrack || field == mfDisk ? BeforeSlash(cell) : cell;
  }
  return data;
}

std::vector<TRenamePlanRow> TRenameTool::Plan(const std::vector<TRenamingData>& rows, const TRenameOptions& options) {
  std::vector<TRenamePlanRow> plan;
  plan.reserve(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    TRenamePlanRow row;
    row.OldPath = rows[r].Name;
    row.Proposed = ProposedFileName(options, rows[r].Values, int64_t(r), FileNameOf(row.OldPath));
    const QString cleaned = CleanFileName(row.Proposed);
    if (cleaned.isEmpty()) {
      row.Problem = LanguageText(kMessageNewNameEmpty);
    } else if (cleaned.toUtf8().size() > kMaxNameBytes) {
      row.NewPath = InFolderOf(row.OldPath, cleaned);
      row.Problem = LanguageFormat(kMessageNewNameTooLong, {QString::number(kMaxNameBytes)});
    } else {
      row.NewPath = InFolderOf(row.OldPath, cleaned);
      row.Skip = row.NewPath == row.OldPath;
    }
    plan.push_back(std::move(row));
  }
  // A name another row of the plan goes to, or keeps, is the later row's problem: the
  // run would only find it taken. A file that keeps its name holds it from the start.
  QHash<QString, size_t> kept;
  for (size_t r = 0; r < plan.size(); ++r)
    if (plan[r].Skip) kept.insert(plan[r].NewPath, r);
  QHash<QString, size_t> targeted;
  for (size_t r = 0; r < plan.size(); ++r) {
    TRenamePlanRow& row = plan[r];
    if (!row.Problem.isEmpty()) continue;
    if (!row.Skip && (targeted.contains(row.NewPath) || kept.contains(row.NewPath))) {
      row.Problem = LanguageFormat(kMessageNameTakenTwice, {FileNameOf(row.NewPath)});
      continue;
    }
    targeted.insert(row.NewPath, r);
  }
  return plan;
}

TBatchResult TRenameTool::Perform(std::vector<TRenamingData>& rows, const std::vector<TRenamePlanRow>& plan,
                                  TBatchRunner& runner, TRenameJournal* journal) {
  const size_t count = std::min(rows.size(), plan.size());
  // Only this run can be undone now; a row that keeps its name was not part of it and
  // keeps the way back of the run before.
  for (size_t r = 0; r < count; ++r)
    if (!plan[r].Skip) rows[r].OldName.clear();
  const QString earlierRun = journal != nullptr && journal == Journal_ ? LastRunId_ : QString();
  Journal_ = journal;
  if (journal != nullptr) LastRunId_ = journal->NewRunId();
  // The run is the dialog's whole way back: a row that keeps the name an earlier press
  // gave it is carried into this run first, as it was made before the others, and the
  // earlier run no longer offers it.
  if (journal != nullptr)
    for (size_t r = 0; r < count; ++r) {
      if (!plan[r].Skip || rows[r].OldName.isEmpty() || rows[r].OldName == rows[r].Name) continue;
      const TJournalStep step{earlierRun, QDateTime::currentDateTimeUtc(), rows[r].OldName, rows[r].Name};
      if (earlierRun.isEmpty()) journal->Append({LastRunId_, step.Time, step.OldPath, step.NewPath});
      else journal->Carry(step, LastRunId_);
    }

  std::vector<TBatchItem> items;
  for (size_t r = 0; r < count; ++r)
    if (!plan[r].Skip) items.push_back({plan[r].OldPath, int(r)});
  return runner.Run(items, [&](const TBatchItem& item) {
    const TRenamePlanRow& step = plan[size_t(item.Id)];
    TRenamingData& row = rows[size_t(item.Id)];
    if (!step.Problem.isEmpty()) throw EBatchStepFailed(step.Problem);
    QString error;
    if (!RenameNoReplace(step.OldPath, step.NewPath, &error)) throw EBatchStepFailed(error);
    row.OldName = step.OldPath;
    row.Name = step.NewPath;
    if (journal == nullptr) return;
    try {
      journal->Append({LastRunId_, QDateTime::currentDateTimeUtc(), step.OldPath, step.NewPath});
    } catch (const std::runtime_error& e) {
      throw EBatchStepFailed(
          LanguageFormat(kMessageRenamedNoUndo, {step.OldPath, step.NewPath, QString::fromStdString(e.what())}));
    }
  });
}

TBatchResult TRenameTool::Undo(std::vector<TRenamingData>& rows, TBatchRunner& runner) {
  if (Journal_ != nullptr && !LastRunId_.isEmpty()) {
    // Through the journal, so that it knows the run is undone; the rows follow what
    // moved. Matched first, then changed: in a chain a row's new name is another's old.
    TBatchResult result = Journal_->Undo(LastRunId_, runner);
    std::vector<std::pair<size_t, QString>> moved;
    for (const TBatchFileResult& file : result.Files) {
      if (!file.Ok) continue;
      for (size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].OldName.isEmpty() && rows[r].Name == file.Path) {
          moved.emplace_back(r, rows[r].OldName);
          break;
        }
    }
    for (const auto& [r, name] : moved) rows[r].Name = name;
    return result;
  }
  std::vector<TBatchItem> items;
  for (size_t r = rows.size(); r-- > 0;)
    if (!rows[r].OldName.isEmpty() && rows[r].Name != rows[r].OldName) items.push_back({rows[r].Name, int(r)});
  std::vector<QString> messages(rows.size());
  TBatchResult result = runner.Run(items, [&](const TBatchItem& item) {
    TRenamingData& row = rows[size_t(item.Id)];
    QString error;
    if (!RenameNoReplace(row.Name, row.OldName, &error)) throw EBatchStepFailed(error);
    messages[size_t(item.Id)] = LanguageFormat(kMessageRenamedBack, {row.Name, row.OldName});
    row.Name = row.OldName;
  });
  for (TBatchFileResult& file : result.Files)
    if (file.Ok) file.Message = messages[size_t(file.Id)];
  return result;
}

}  // namespace app
