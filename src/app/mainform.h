#pragma once
// TMainForm: the program's one main window. The folder panel on the left chooses the
// folder, the file list on the right shows one row per audio file, the status bar the
// totals. What the window does to files lives in QtCore code beside it (filerow,
// folderscan, mainsettings); the window wires that code to its controls.

#include <array>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "filerow.h"
#include "folderscan.h"
#include "mainsettings.h"

class QAction;
class QFileSystemModel;
class QItemSelection;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeView;
class TRegistryExt;

namespace app {

class TListViewExt;
class TReadTagForm;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // `iniFile` points the settings store at a file of its own (tests); empty means the
  // user's store.
  explicit TMainForm(const QString& iniFile = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Selects the start folder in the folder tree, which loads it.
  void Start();

  // Rebuilds the list for `folder`: searches it (and its subfolders with SearchSubDir),
  // reads every file with the progress window up, sorts and counts.
  void LoadFolder(const QString& folder);
  // Re-reads one file after it was rewritten and updates row `index`.
  void ID3RefreshInformation(const QString& fileName, int index);

  // The folder tree: select a path (which loads it), the selected path, re-read.
  void SelectFolder(const QString& path);
  QString SelectedFolder() const;
  void RefreshFolderTree();

  const TFileData* FileData(int row) const;
  const TFileTotals& Totals() const { return Totals_; }
  QString PanelText(int panel) const;
  bool Loading() const { return Loading_; }
  // The load in progress gives up after the current file, as if Cancel was pressed.
  void CancelLoad() { CancelRequested_ = true; }
  // How often a load lets pending events run, in milliseconds (0: before every file).
  void SetEventInterval(int ms) { EventIntervalMs_ = ms; }

  // Settings the other windows read and set.
  TMainSettings Settings;

  TListViewExt* lvFileList;
  QTreeView* tvFolders;
  QAction* aRefreshFiles;
  QAction* aSearchSubfolders;
  QAction* aRefreshFolderTree;
  QAction* aShowFolderTree;
  QAction* aSelectAll;
  QAction* aUnselectAll;
  QAction* aInvertSelection;

 signals:
  // After every folder load, cancelled or not.
  void FolderLoaded();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  void CreateFolderPanel();
  void CreateFileList();
  void CreateStatusBar();
  void FolderChanged(const QString& path);
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void UpdatePanels();
  void ShowScanMessages(const std::vector<TScanMessage>& messages);
  void SetFolderPanelVisible(bool visible);

  std::unique_ptr<TRegistryExt> Store_;
  TFileReader Reader_;
  TFileTotals Totals_;
  TDateSeparators Separators_;
  QChar DecimalSeparator_;
  bool Loading_ = false;
  bool CancelRequested_ = false;
  // Often enough that Cancel answers at once and the bar moves smoothly, rarely enough
  // that 10,000 files are not slowed by it.
  int EventIntervalMs_ = 25;

  QSplitter* Splitter_ = nullptr;
  QWidget* FolderPanel_ = nullptr;
  QFileSystemModel* Folders_ = nullptr;
  std::array<QLabel*, 6> Panels_{};
};

}  // namespace app
