#pragma once
// TMainForm: the program's one main window. A ribbon of tabs across the top, the folder
// panel on the left, the file list above the editor panel on the right, the status bar
// at the bottom. What the window does to files lives in QtCore code beside it
// (filerow, folderscan, mainsettings, tagwork); the window wires that code to its controls.

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMap>
#include <QString>

#include "fileoperations.h"
#include "filerow.h"
#include "folderscan.h"
#include "langresource.h"
#include "mainsettings.h"
#include "mpris.h"
#include "player.h"
#include "skinmanager.h"
#include "tagoperations.h"
#include "tagsave.h"
#include "tagwork.h"
#include "modaldialog.h"
#include "widgetcolors.h"

class QAction;
class QActionGroup;
class QDialog;
class QFileSystemModel;
class QItemSelection;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSlider;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeView;
class TRegistryExt;

namespace app {

// A ribbon button's caption: the action's text without its accelerator marks, broken
// at the space that leaves the longer line shortest when it is wider than `width`.
QString RibbonCaption(const QString& caption, const QFontMetrics& metrics, int width);

class THistoryStore;
class THistoryRecorder;
class TBatchRunner;
struct TBatchResult;
class TFolderTreeModel;
struct TCoverListTexts;
class TEditorPanelFrame;
class TFileListView;
class TListViewExt;
class TBASSVisualization;
class TPositionBar;
class TProgressForm;  // batch operations
class TReadTagForm;
struct TEditTextListSetup;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // The window's actions, one per row of the table kActions (mainform.cpp), named as
  // their objects are: the window reaches them by these, never by a name's text, so a
  // misspelt one does not compile.
  enum TActionId : int {
    aOpenFolder, aSelectAll, aUnselectAll, aInvertSelection, aRefreshFiles, aMoveFileUp, aMoveFileDown,
    aRenameFiles, aDeleteFiles, aRefreshFolderTree, aRenameFile, aCopyFilesToFolder, aMoveFilesToFolder,
    aShowHistoryList, aExit, aSaveTag, aRemoveTag, aCutTag, aCopyTag, aPasteTag, aExtendedTagsEdit,
    aSynchronizeTags, aGetTags, aEditComment, aEditLyrics, aEditCoverArt, aGetTrackLength, aDeleteFrames,
    aRepairTag, aShowFolderTree, aSelectSkin, aSettings, aSearchSubfolders, aLanguage, aNumberingTracks,
    aCreatePlaylist, aPlay, aPause, aStopPlay, aPlayPrevious, aPlayNext, aShowVisualization, aContents,
    aWebsite, aFacebook, aTwitter, aAbout, aHistory, aUndoLastRun, kActionCount,
  };

  // `iniFile` points the settings store at a file of its own (tests); empty means the
  // user's store. Reads every setting and applies it (FormCreate). The list's reader
  // reads through `readFileSystem` (tests and benchmarks give a slow or a gated one).
  explicit TMainForm(const QString& iniFile = {}, QWidget* parent = nullptr,
                     tags::TFileSystem& readFileSystem = tags::SystemFileSystem());
  ~TMainForm() override;

  // Selects the start folder in the folder tree, which loads it.
  void Start();

  // Rebuilds the list for `folder`: searches it (and its subfolders with SearchSubDir),
  // reads every file with the progress window up, sorts and counts. The files are
  // read on a thread of the load's own while the window's events run: the rows show as
  // they come and can be scrolled, Cancel answers at once, and the call returns once
  // the list is complete, sorted and counted.
  void LoadFolder(const QString& folder);
  // The load in progress gives up after the current file, as if Cancel was pressed.
  void CancelLoad() { CancelRequested_ = true; }

  // The folder tree: select a path (which loads it), the selected path.
  void SelectFolder(const QString& path);
  QString SelectedFolder() const;

  // What the list and the status bar count, read only.
  const TFileData* FileData(int row) const;
  const TFileTotals& Totals() const { return Totals_; }
  bool Loading() const { return Loading_; }
  // How often a load or a batch lets pending events run, in milliseconds (0: before
  // every file).
  void SetEventInterval(int ms) { EventIntervalMs_ = ms; }

  // Sizes and places the window as the settings say, on a screen whose available area
  // is `available` (the primary screen's at start): maximised, or at the stored size
  // and place; without a stored size (the first start) at FirstStartGeometry, centred.
  void ApplyPlacement(const QRect& available);

  // The settings in force, read only; ChangeSettings changes them as OK of the Settings
  // dialog does: `change` edits a copy, which is then stored and applied to the window
  // (the list's look, the skin, the tag work, the genres, the player, the language).
  const TMainSettings& Settings() const { return Settings_; }
  void ChangeSettings(const std::function<void(TMainSettings&)>& change);

  // The core objects the window wires: the application's skin, the interface language,
  // the tag work (the list's reader, the writer every save goes through, the tag
  // clipboard), the player and its audio back end.
  TSkinManager& Skins() { return SkinManager_; }
  TLangResource& Language() { return LangResource_; }
  TTagWork& Work() { return Work_; }
  TPlayer& Player() { return *Player_; }
  TAudioEngine& Audio() { return *Audio_; }
  // Applies the current language to every text of the window and reloads the messages;
  // at start and after a language change.
  void ApplyMainLanguage();

  // Offers the player on `bus` (the session bus at start); false, quietly, when the bus
  // is not there or the name is taken.
  bool RegisterMpris(QDBusConnection bus);
  // No audio back end at all: the program cannot run (main ends with a failure code).
  bool FatalStartError() const { return FatalStartError_; }
  // One tick of tmPlayback.
  void PlaybackTick();

 signals:
  // After every folder load, cancelled or not.
  void FolderLoaded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The action of `id`; ActionNamed finds one by its name through the same table (the
  // editor panel names the actions its buttons show).
  QAction* Act(TActionId id) const { return Actions_[size_t(id)]; }
  QAction* ActionNamed(const char* name) const;
  // Stores and applies the settings as they now stand (ChangeSettings, the dialog's OK).
  void ApplySettings();
  // Runs a dialog of the window modally, through the dialog seam.
  int RunDialog(QDialog& dialog) { return app::RunDialog(dialog); }
  // Re-reads one file after it was rewritten and updates row `index`.
  void ID3RefreshInformation(const QString& fileName, int index);
  void RefreshFolderTree();
  // The status bar's cell `panel`, and its line on what the last save, Get Tags, Copy
  // Tag or undone renaming did ("3 files saved"); empty when there is none.
  QString PanelText(int panel) const;
  QString ResultLine() const;

  // ---- The editor panel and Save Tags (mainform_editor.cpp) ----
  // Empties every field, the item lists, the frames list and the property values; the
  // check boxes keep their state.
  void ClearAll();
  // Unticks every write-this-field box of the panel: when the selection changes, after
  // a save, and when an edit is dropped.
  void ClearEditorBoxes();
  // Loads one file into the panel: its tags as ReadTag says (ID3v2 first, ID3v1 then
  // fills what is still empty), its frames and its stream properties.
  void ShowFileInEditor(const QString& fileName);
  // The genre choices: the standard names and the user's own, sorted.
  void FillGenreList();
  // What the panel holds, as a save takes it, and which fields the check boxes mark for
  // a save into several files.
  TEditorValues EditorValues() const;
  TEditorChecks EditorChecks() const;
  // The end of an in-place edit of row `row`'s name: renames the file within its folder.
  void lvFileListEdited(int row, const QString& text);

  TMainSettings Settings_;
  // The application's skin: set up from the settings at start, switched by "Use skins"
  // in the settings dialog, changed by the skin dialog; its sheet is the application's.
  TSkinManager SkinManager_;
  // The interface language: chosen at start, applied to the window and its messages.
  TLangResource LangResource_;

  TFileListView* lvFileList = nullptr;
  QTreeView* tvFolders = nullptr;
  QTabWidget* pcRibbon = nullptr;
  QSlider* tbrVolume = nullptr;
  TBASSVisualization* Visualization = nullptr;
  TPositionBar* pTrackLength = nullptr;
  // Beside the spectrum while a file plays: "Artist – Title" (the file name without
  // both), and "1:23 / 4:05"; empty while nothing plays.
  QLabel* lblNowPlaying = nullptr;
  QLabel* lblPlayingTime = nullptr;
  QTimer* tmPlayback = nullptr;
  QToolButton* sbHistoryList = nullptr;
  QMenu* pmMainMenu = nullptr;
  QMenu* pmFileList = nullptr;
  QMenu* pmFrames = nullptr;
  QMenu* pmVisualization = nullptr;
  QMenu* pmCommunity = nullptr;
  QMenu* pmHistoryList = nullptr;
  QAction* pmiThinBands = nullptr;
  QAction* pmiThickBands = nullptr;
  QAction* pmiLines = nullptr;

  void CreateActions();
  void CreateMenus();
  void CreateRibbon();
  void CreatePlayer();
  void ConnectPlayer();
  void SyncPlayerControls();
  // Without a sound output: why, in the Player page for as long as it lasts and as the
  // status bar's message once (again after each Play that found none), with Play left
  // as the way to try again and what needs a stream disabled; all of it gone once the
  // output opens.
  void ShowSoundState();
  // The line without a sound output, empty while there is one; `hint`: with what the
  // user can do.
  QString NoSoundText(bool hint) const;
  TMprisTrack PlayingTrack() const;
  // The Player page's line of what plays and its time, from the stream at hand.
  void ShowNowPlaying();
  void FitRibbonCaptions();
  void CreateFolderPanel();
  void CreateFileList();
  void CreateEditorPanel();
  // The editor panel's own steps (mainform_editor.cpp).
  void ConnectEditorActions();
  void SaveTags();
  void DeleteFrames();
  void GetTrackLength();
  // The row when exactly one is selected, else -1; cheap for any selection.
  int OnlySelectedRow() const;
  // When the panel holds an edit a save has not taken, asks "Save changes to <file>?":
  // Yes saves it into its file, No drops it; false for Cancel (and for a save that
  // failed), when whatever was about to replace the panel must not.
  bool ResolveUnsavedEdits();
  // The same for an edit made with several files selected: "Save changes to the N
  // selected files?", Yes writing the ticked fields into those files.
  bool ResolveUnsavedEditsOfSeveral();
  // The file the panel shows, empty when it shows none.
  QString ShownPath_;
  // The files an edit of the panel goes into while several are selected.
  QStringList EditedPaths_;
  // Set while a cancelled change of selection is put back: the panel keeps its edit.
  bool RestoringSelection_ = false;
  void CreateStatusBar();
  void ConnectActions();
  void ApplySkin();
  void Centre();
  // ---- The recent folders (mainform_history.cpp)
  // One item per folder of the history, newest first.
  void FillHistoryMenu();
  // Puts a folder the window opened at the top of the history and of its menu.
  void RecordRecentFolder(const QString& folder);
  // A history item: opens its folder, or offers to drop it when it is gone.
  void HistoryListItemExecute(const QString& folder);
  // aShowHistoryList: the recent folders dialog; OK stores what it hands back.
  void ShowHistoryList();
  void SetDrawMode(int mode);
  void OpenFolder();
  void FolderChanged(const QString& path);
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void UpdatePanels();
  // Puts `line` into the status bar's result cell (empty hides it).
  void ShowResultLine(const QString& line);
  // `oneKey`'s text for one file, `manyKey`'s with the count for any other number.
  QString CountLine(int count, int oneKey, int manyKey) const;
  void ShowScanMessages(const std::vector<TScanMessage>& messages);
  void SetFolderPanelVisible(bool visible);
  void SetBusy(bool busy);
  // The window while a folder loads: the list shows its rows and scrolls but takes no
  // selection (TListViewExt::SetBrowseOnly), every other control and action waits.
  void SetLoadingState(bool loading);
  // Every action but Paste Tag turned off (held) or on again, the player's with them.
  void HoldActions(bool held);
  // After a load: the rows in search order, sorted by the list's column (what sorting
  // the rows of a load without batches gives), numbered by position. The order is
  // worked out on another thread while events run; the rows then move in one step.
  void PutLoadedRowsInOrder();
  TColorValue OddColorInUse() const;
  TColorValue EvenColorInUse() const;

  // ---- Batch operations (mainform_operations.cpp)
  void ConnectOperationActions();
  // True when any row is selected; else the warning "No files selected!" and false.
  bool AnySelected();
  void CopyTag();
  void CutTag();
  void PasteTag();
  void RemoveTag();
  // Repair Tag: the ID3v2 tags of the selected files written anew from what could be
  // read, once the user has seen what goes.
  void RepairTags();
  void SynchronizeTags();
  void CopyOrMoveFilesToFolder(bool move);
  void DeleteFiles();
  void MoveFilesUp();
  void MoveFilesDown();
  void RenameFile();
  // Paste Tag is enabled while the tag clipboard holds tags.
  void EnablePasteTag();
  // Walks the selected rows in list order through the batch runner with `form` up: per
  // file `step`, the row read again, the totals kept, the progress shown; stops after
  // the file at hand on Cancel. A file that fails is noted and the walk goes on; the
  // failures are shown in one error box at the end, with how many were written; the
  // run's result comes back. The run is kept in the history of writes as `action`.
  TBatchResult RunBatch(TProgressForm& form, TActionId action, const std::function<void(const QString&)>& step);
  // After a save: which frames the version saved could not carry, and in how many files.
  void TellDroppedFrames(const QMap<QString, int>& dropped);
  // The ID3v1 fields the writer's last save or sync approximated in `path`, as one line
  // of `lines`; after the batch, all of them in one box.
  void NoteApproximated(QStringList& lines, const QString& path) const;
  void TellApproximated(const QStringList& lines);
  // Writes the file of `row` through `write` in a step of `runner` and reads it back into
  // the row, the totals following its size, once the write is in place (AfterCommit:
  // after the chunk's commit in a run with deferred durability); a write that throws
  // leaves file, row and totals as they were.
  void WriteRowFile(TBatchRunner& runner, int row, const std::function<void(const QString&)>& write);
  // Runs `walk` with `form` up and the rest of the window waiting; the runner it gets
  // reports to `form` and lets events run every EventIntervalMs_. However the walk
  // ends, the form goes and the window is usable again. A walk that writes tags names
  // its `record` action: the files are kept in the history of writes before they are
  // written (RecordRun).
  void RunWithProgress(TProgressForm& form, const std::function<void(TBatchRunner&)>& walk,
                       std::optional<TActionId> record = std::nullopt);
  // WriteRowFile for one row without a progress window (Cut Tag, Delete Frames); a
  // failure is shown in the error box. True when the file was written. Kept in the
  // history as `action`.
  bool WriteSingleRowFile(int row, TActionId action, const std::function<void(const QString&)>& write);
  // The history's recorder of a run of `action` for `runner`, set on it; null while the
  // history is off. The run is stored once the recorder goes (or Finish).
  std::unique_ptr<THistoryRecorder> RecordRun(TBatchRunner& runner, TActionId action);
  // How the write of a batch's file treats its write protection (WriteRowFile): Refuse
  // for a file that is not write-protected; for one that is, the user is asked through
  // the dialog seam, unless an answer "for all" of this run stands. Save anyway gives
  // Force; Skip throws EBatchStepSkipped, Cancel EBatchStopped.
  TWriteProtection WriteProtectionFor(const QString& path);
  // After a batch: the write-protected files the user chose to skip, in one box.
  void TellLeftOut(const TBatchResult& result);
  // Copies, moves or deletes files with a progress window and Cancel.
  TFileOperationResult RunFileOperation(const QString& caption, const QStringList& sources, const QString& folder,
                                        TFileOperationKind kind);
  // Removes the rows of the files in `gone` and counts the totals over the rest.
  void RemoveRowsOf(const QStringList& gone);

  // The Settings dialog on page `page` (mainform_settings.cpp); OK stores and applies.
  void OpenSettings(int page);
  // Runs `write` on the store and flushes it; a store that cannot be written is told in
  // the window's language ("Write param failed on <file>"). False then.
  bool WriteStore(const std::function<void()>& write);

  // ---- Skins (mainform_skins.cpp): the skin dialog of aSelectSkin.
  void ConnectSkinActions();
  void SelectSkin();

  // ---- The file-name tools (mainform_tools.cpp): Get Tags and Rename Files.
  void ConnectToolActions();
  void GetTagsFromFileNames();
  void RenameFilesFromTags();
  // Numbering Tracks: the selected rows get consecutive numbers through the batch.
  void NumberTracks();
  // Create Playlist: the dialog writes the rows into a playlist file.
  void CreatePlaylist();
  // The extended tag editor (mainform_extended.cpp): reads the first selected file into
  // it and writes what its Save hands back into every selected file through the batch.
  void EditExtendedTags();
  // The panel's list dialogs (mainform_editdialogs.cpp): Edit beside the comment and the
  // lyrics edits a copy of the list; OK puts it back into the panel.
  void ConnectEditDialogs();
  // The about box (mainform_about.cpp), made afresh for every showing.
  void ShowAbout();
  // The tag cache (mainform_cache.cpp): opened, reopened with another limit or closed
  // as the settings say; its status line.
  void ApplyTagCache();
  void ShowTagCacheStatus();
  // The history of writes the window's runs record into and undo from; null while the
  // settings turn it off. Opened when first asked for.
  THistoryStore* WriteHistory();
  // ---- The History window and Undo Last Change (mainform_historywindow.cpp).
  void ConnectHistoryWindowActions();
  // aHistory: the changes newest first; what the window hands back is undone.
  void ShowHistoryWindow();
  // aUndoLastRun: the newest change not undone yet, once the user said Yes.
  void UndoLastRun();
  // Undoes `choice` with the progress window and Cancel, shows the failures as every
  // batch does, and reads the rows of the files put back again.
  void UndoHistoryChoice(THistoryStore& store, int64_t runId, const std::vector<int64_t>& fileIds);
  // The status line on hidden copies of an interrupted save that the last load removed
  // (RemovedCopies_); hidden when it removed none.
  void ShowRemovedCopies();
  void EditComments();
  void EditLyrics();
  TEditTextListSetup EditTextListSetup(int emptyTextWarning) const;
  void ShowEditedList(TEditorField field, QPlainTextEdit* memo, QSpinBox* upDown, int count);
  // The panel's Edit Cover dialog (mainform_coverdialog.cpp) on a copy of its pictures;
  // OK puts the list back into the panel. The cover editors' texts, in the language and
  // for the version the window saves.
  void EditCoverArt();
  TCoverListTexts CoverTexts() const;

  std::unique_ptr<TRegistryExt> Store_;
  // The lasting cache of what loads read (mainform_cache.cpp); none while the setting is
  // off. Declared before the work that uses it, so it outlives it.
  std::unique_ptr<TTagCache> TagCache_;
  int TagCacheLimit_ = 0;  // the limit the cache was opened with, in megabytes
  // The history of writes (mainform_writehistory.cpp); none while the setting is off or
  // before the first write.
  std::unique_ptr<THistoryStore> History_;
  TTagWork Work_;
  TFileTotals Totals_;
  TDateSeparators Separators_;
  QChar DecimalSeparator_;
  bool Loading_ = false;
  // Set on the window's thread, read by the load's thread.
  std::atomic<bool> CancelRequested_{false};
  // The controls SetLoadingState turned off, to be turned on again.
  std::vector<QPointer<QWidget>> WaitingControls_;
  bool CentreOnShow_ = false;
  bool ScrollToSelection_ = false;
  int RibbonPage_ = 1;  // the page the menu tab gives back
  // Often enough that Cancel answers at once and the bar moves smoothly, rarely enough
  // that 10,000 files are not slowed by it.
  int EventIntervalMs_ = 25;
  // The answer to the write-protection question given "for all" in the run at hand
  // (kSaveAnyway or kSkip of mainform_operations.cpp); each run starts without one.
  std::optional<int> WriteProtectedForAll_;

  TEditorPanelFrame* Editor_ = nullptr;
  QSplitter* Splitter_ = nullptr;
  QWidget* FolderPanel_ = nullptr;
  TFolderTreeModel* Folders_ = nullptr;
  QActionGroup* DrawModes_ = nullptr;
  std::unique_ptr<TAudioEngine> Audio_;
  std::unique_ptr<TPlayer> Player_;
  TMprisService* Mpris_ = nullptr;
  bool FatalStartError_ = false;
  std::array<QLabel*, 6> Panels_{};
  // The tag cache's line: why it is off or that its database was rebuilt; hidden when
  // there is nothing to say.
  QLabel* StatusCache_ = nullptr;
  QLabel* StatusResult_ = nullptr;
  QLabel* StatusRemovedCopies_ = nullptr;
  QLabel* NoSoundLabel_ = nullptr;  // in the Player page
  QWidget* PlayerDisplay_ = nullptr;  // the spectrum and the position bar
  // The failed openings the sound line last showed, and when the last of them was; the
  // line as the status bar was last given it.
  int SoundTriesShown_ = 0;
  QString SoundRetryTime_;
  QString SoundLineShown_;
  // SetBusy or SetLoadingState holds every action: the player's wait with them.
  bool ActionsHeld_ = false;
  std::array<QAction*, kActionCount> Actions_{};  // by TActionId, made by CreateActions
  TRemovedCopies RemovedCopies_;  // what the last load removed, all its folders summed
};

}  // namespace app
