#pragma once
// The History window: the changes the program made to files, newest first, and the files
// of the one selected with their main fields before the change and now. It only
// chooses what to undo (a whole change, or some of its files); the main window undoes
// it with its progress window and refreshes its rows.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "historyfields.h"
#include "historystore.h"
#include "langfile.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace app {

// What the window shows: the runs, newest first, and how to get the files of one (read
// when the run is selected, as a run may hold thousands).
struct THistoryFormSource {
  std::vector<THistoryRun> Runs;
  std::function<std::vector<THistoryFileView>(int64_t runId)> Files;
};

// What the window hands back: the run to undo and its files to undo, by their ids
// (empty: every file of the run not undone yet).
struct THistoryUndoChoice {
  int64_t RunId = 0;
  std::vector<int64_t> FileIds;
  bool operator==(const THistoryUndoChoice&) const = default;
};

class THistoryForm : public QDialog {
  Q_OBJECT
 public:
  // The columns of lvHistoryFiles: the file, its state, then one per field
  // (THistoryField).
  static constexpr int kPathColumn = 0;
  static constexpr int kStateColumn = 1;
  static constexpr int kFirstFieldColumn = 2;

  THistoryForm(QWidget* owner, THistoryFormSource source, TLanguageFile language = {});

  // The choice once Undo Run or Undo Selected Files was pressed; empty before that and
  // after Close.
  std::optional<THistoryUndoChoice> Result() const { return Result_; }

  // A run's summary: "12 files; 3 undone", "12 files; all undone", "undo of run 41".
  static QString Summary(const THistoryRun& run);
  // The text of a file's state, in the interface language.
  static QString StateText(THistoryFileState state);

  QLabel* lbHistoryRuns;
  QTreeWidget* lvHistoryRuns;
  QLabel* lbHistoryFiles;
  QTreeWidget* lvHistoryFiles;
  QLabel* lbHistoryLegend;
  QPushButton* btnUndoRun;
  QPushButton* btnUndoFiles;
  QPushButton* btClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void NameListsByLabels();
  void FillRuns();
  void ShowFilesOfSelectedRun();
  void UpdateButtons();
  int64_t SelectedRun() const;
  void UndoRun();
  void UndoFiles();

  THistoryFormSource Source_;
  TLanguageFile Language_;
  std::optional<THistoryUndoChoice> Result_;
  bool Shown_ = false;
};

}  // namespace app
