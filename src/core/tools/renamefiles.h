#pragma once
// File names from tags: the plan (each file's proposed name, the dialog's preview and
// `rename --dry-run`), the run (never replacing another file, a journal line per
// renamed file) and its undo.

#include <array>
#include <vector>

#include <QString>
#include <QStringList>

#include "batchrunner.h"
#include "filerow.h"
#include "tagmask.h"

namespace app {

class TRenameJournal;

// One file of the dialog.
struct TRenamingData {
  TMaskValues Values;  // the row's cells, blanks trimmed; Track and Disk before any "/"
  QString Name;        // the file's current full path
  QString OldName;     // the full path before the last renaming of this row; empty: none
};
// From a row of the main list as it shows it.
TRenamingData RenamingDataFromRow(const QString& path, const std::array<QString, kFileColumnCount>& cells);

struct TRenamePlanRow {
  QString OldPath;
  QString Proposed;  // the "After rename" cell (forbidden characters still in it)
  QString NewPath;   // where the file would go: folder + the cleaned name (empty when that is empty)
  // Why the file would not be renamed; empty when it would. A row whose new path is
  // its old one is skipped (Skip true, no problem).
  QString Problem;
  bool Skip = false;
};

class TRenameTool {
 public:
  static std::vector<TRenamePlanRow> Plan(const std::vector<TRenamingData>& rows, const TRenameOptions& options);

  // Renames each planned row in order through `runner`, never replacing a file (two
  // rows given one name: the later fails; swapped names: the first to find its target
  // taken fails). A renamed row gets OldName = its old path and Name = the new one;
  // every row's OldName is cleared first, except a skipped row's, which keeps its undo.
  // With a journal, every renamed file is one line of one run, and a skipped row that
  // keeps an earlier run's undo is carried into this run first (TRenameJournal::Carry),
  // so that Undo takes back all the rows' OldName through the journal. A journal that
  // cannot take those carried lines throws before any file is renamed; one that fails
  // after a rename fails that file's step with a message that says it was renamed.
  // The journal must live as long as the tool may still Undo.
  TBatchResult Perform(std::vector<TRenamingData>& rows, const std::vector<TRenamePlanRow>& plan,
                       TBatchRunner& runner, TRenameJournal* journal = nullptr);
  // The run id of the last Perform that had a journal; empty when none.
  QString LastRunId() const { return LastRunId_; }

  // Moves every row with an OldName back, in reverse order; a row whose old name is
  // taken now fails and is reported. A row moved back has Name = OldName.
  // When the last Perform had a journal, the undo is that journal's Undo of its run
  // (marked undone there; one result per step, Path the new name); otherwise it walks
  // the rows whose Name is not their OldName already.
  TBatchResult Undo(std::vector<TRenamingData>& rows, TBatchRunner& runner);

 private:
  QString LastRunId_;
  TRenameJournal* Journal_ = nullptr;  // the last Perform's, which its Undo goes through
};

}  // namespace app
