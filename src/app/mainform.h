#pragma once
// TMainForm: the program's one main window. A ribbon of tabs across the top, the folder
// panel on the left, the file list above the editor panel on the right, the status bar
// at the bottom. What the window does to files lives in QtCore code beside it
// (filerow, folderscan, mainsettings); the window wires that code to its controls.

#include <array>
#include <memory>

#include <QMainWindow>
#include <QString>

#include "filerow.h"
#include "folderscan.h"
#include "iso639.h"
#include "langresource.h"
#include "mainsettings.h"

class QAction;
class QActionGroup;
class QFileSystemModel;
class QItemSelection;
class QLabel;
class QMenu;
class QSlider;
class QSplitter;
class QTabWidget;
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
  // user's store. Reads every setting and applies it (FormCreate).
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

  // The tag components and the language table the window uses one file at a time.
  tags::TID3v2Tag& ID3v2Tag() { return Reader_.ID3v2Tag; }
  tags::TID3v1Tag& ID3v1Tag() { return Reader_.ID3v1Tag; }
  tags::TMPEGAudio& MPEGAudio() { return Reader_.MPEGAudio; }
  tags::TISO_639_2 ISOLang;

  // Settings the other windows read and set.
  TMainSettings Settings;
  int PlayingTrackNumber = -1;

  TListViewExt* lvFileList;
  QTreeView* tvFolders;
  QTabWidget* pcRibbon;
  QTabWidget* pcTagEditor;
  QSlider* tbrVolume;
  QToolButton* sbHistoryList;
  QMenu* pmMainMenu;
  QMenu* pmFileList;
  QMenu* pmFrames;
  QMenu* pmVisualization;
  QMenu* pmCommunity;
  QMenu* pmHistoryList;
  QAction* pmiThinBands;
  QAction* pmiThickBands;
  QAction* pmiLines;

  // The interface language: chosen at start, applied to the window and its messages.
  TLangResource LangResource;
  // Applies the current language to every text of the window and reloads the messages;
  // at start and after a language change.
  void ApplyMainLanguage();

  // Every action of the window by its name ("aOpenFolder"); nullptr for another name.
  QAction* Action(const char* name) const;

 signals:
  // After every folder load, cancelled or not.
  void FolderLoaded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateRibbon();
  void CreateFolderPanel();
  void CreateFileList();
  void CreateEditorPanel();
  void CreateStatusBar();
  void ConnectActions();
  void ApplySkin();
  void ApplyPlacement();
  void Centre();
  void FillHistoryMenu();
  void SetDrawMode(int mode);
  void OpenFolder();
  void FolderChanged(const QString& path);
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void UpdatePanels();
  void ShowScanMessages(const std::vector<TScanMessage>& messages);
  void SetFolderPanelVisible(bool visible);
  void SetBusy(bool busy);
  TColorValue OddColorInUse() const;
  TColorValue EvenColorInUse() const;

  std::unique_ptr<TRegistryExt> Store_;
  TFileReader Reader_;
  TFileTotals Totals_;
  TDateSeparators Separators_;
  QChar DecimalSeparator_;
  bool Loading_ = false;
  bool CancelRequested_ = false;
  bool CentreOnShow_ = false;
  bool ScrollToSelection_ = false;
  int RibbonPage_ = 1;  // the page the menu tab gives back
  // Often enough that Cancel answers at once and the bar moves smoothly, rarely enough
  // that 10,000 files are not slowed by it.
  int EventIntervalMs_ = 25;

  QSplitter* Splitter_ = nullptr;
  QWidget* FolderPanel_ = nullptr;
  QFileSystemModel* Folders_ = nullptr;
  QActionGroup* DrawModes_ = nullptr;
  std::array<QLabel*, 6> Panels_{};
};

}  // namespace app
