#include "langcatalogue.h"
#include "mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>
#include <utility>
#include <cstring>
#include <span>

#include "application.h"
#include "folderload.h"
#include "historystore.h"
#include "apppaths.h"
#include "editormodel.h"
#include "drawnicons.h"
#include "editorpanelframe.h"
#include "foldertreemodel.h"
#include "helppage.h"
#include "helppages.h"
#include "historystore.h"
#include "languagewidget.h"
#include "messageformat.h"
#include "listsort.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "modaldialog.h"
#include "positionbar.h"
#include "qttranslation.h"
#include "readtagform.h"
#include "visualization.h"
#include "windowplacement.h"
#include "registryext.h"
#include "skinmanager.h"
#include "textkeys.h"

namespace app {

namespace {

// How many scan problems one box lists before it only counts the rest.
constexpr int kMessagesShown = 12;

// The window whose language the core's messages speak (the last to apply one).
const TMainForm* LanguagePublisher = nullptr;

// The least width of each status bar cell. The counts and times take less than they
// used to get, so that the sizes, which now say which they are ("Total: 23.05 MB"), fit
// beside them at the window's least width in longer languages too.
const int kPanelWidths[6] = {110, 110, 110, 110, 100, 100};

// The file-type icons of *.mp1, *.mp2 and *.mp3: a note sheet with the layer's digit.
QIcon FileTypeIcon(int layer) {
  static const QColor colours[3] = {QColor(120, 144, 156), QColor(76, 140, 74), QColor(52, 101, 164)};
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours[layer]);
  painter.drawRoundedRect(QRectF(1.5, 0.5, 13, 15), 2.5, 2.5);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(1, 1, 14, 15), Qt::AlignCenter, QString::number(layer + 1));
  painter.end();
  return QIcon(pixmap);
}

// Runs `work` on a thread of its own while the window's events go on (the list paints
// and scrolls, Cancel is pressed) and returns once it is done; what it throws is thrown
// here. Should the event loop be told to end meanwhile (the application quits),
// `cancel` is set and the work is waited for.
void RunAside(const std::function<void()>& work, std::atomic<bool>& cancel) {
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread thread([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  if (!done) cancel = true;
  thread.join();
  if (error) std::rethrow_exception(error);
}

void RunAside(const std::function<void()>& work) {
  std::atomic<bool> unused{false};
  RunAside(work, unused);
}

QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path;
}


// One row per action of the window: its name, caption, shortcut, hint, whether it
// toggles, and the icon its ribbon button shows. Texts are the built-in English ones;
// the language step replaces them.
struct TActionInfo {
  TMainForm::TActionId Id;
  const char* Name;
  const char* Caption;  // nullptr: none
  int Key;              // a key with modifiers, 0: none
  const char* Hint;     // nullptr: none
  bool Checkable;
  QStyle::StandardPixmap Icon;
};

constexpr QStyle::StandardPixmap kNoIcon = QStyle::SP_CustomBase;
constexpr int Ctrl(int key) { return int(Qt::CTRL) | key; }
constexpr int CtrlShift(int key) { return int(Qt::CTRL) | int(Qt::SHIFT) | key; }

constexpr TActionInfo kActions[] = {
    // File
    {TMainForm::aOpenFolder, "aOpenFolder", "Open Folder", Ctrl(Qt::Key_O), "Open folder of music files", false, kNoIcon},
    {TMainForm::aSelectAll, "aSelectAll", "Select All", Ctrl(Qt::Key_A), "Select all files", false, QStyle::SP_DialogYesButton},
    {TMainForm::aUnselectAll, "aUnselectAll", "Unselect All", Ctrl(Qt::Key_U), "Unselect all files", false, QStyle::SP_DialogNoButton},
    {TMainForm::aInvertSelection, "aInvertSelection", "Invert Selection", CtrlShift(Qt::Key_A), "Invert files selection", false,
     QStyle::SP_BrowserReload},
    {TMainForm::aRefreshFiles, "aRefreshFiles", "Refresh File List", Qt::Key_F5, "Refresh file list", false, QStyle::SP_BrowserReload},
    {TMainForm::aMoveFileUp, "aMoveFileUp", "Move File Up", Ctrl(Qt::Key_Up), "Move selected files up", false, QStyle::SP_ArrowUp},
    {TMainForm::aMoveFileDown, "aMoveFileDown", "Move File Down", Ctrl(Qt::Key_Down), "Move selected files down", false,
     QStyle::SP_ArrowDown},
    {TMainForm::aRenameFiles, "aRenameFiles", "Rename Files", Ctrl(Qt::Key_F2), "Rename selected files", false,
     QStyle::SP_FileDialogDetailedView},
    {TMainForm::aDeleteFiles, "aDeleteFiles", "Delete Files", Qt::Key_F8, "Delete selected files", false, QStyle::SP_TrashIcon},
    {TMainForm::aRefreshFolderTree, "aRefreshFolderTree", nullptr, Ctrl(Qt::Key_F5), "Refresh folder free", false, QStyle::SP_BrowserReload},
    {TMainForm::aRenameFile, "aRenameFile", "Rename File", Qt::Key_F2, "Rename file", false, kNoIcon},
    {TMainForm::aCopyFilesToFolder, "aCopyFilesToFolder", "Copy Files to Folder", 0, nullptr, false, kNoIcon},
    {TMainForm::aMoveFilesToFolder, "aMoveFilesToFolder", "Move Files to Folder", 0, nullptr, false, kNoIcon},
    {TMainForm::aShowHistoryList, "aShowHistoryList", nullptr, 0, "List of the recent folders", false, QStyle::SP_FileDialogContentsView},
    {TMainForm::aExit, "aExit", "Exit", int(Qt::ALT) | Qt::Key_F4, "Exit", false, QStyle::SP_DialogCloseButton},
    // Edit Tags
    {TMainForm::aSaveTag, "aSaveTag", "Save Tags", Ctrl(Qt::Key_S), "Save tags into the selected files", false,
     QStyle::SP_DialogSaveButton},
    {TMainForm::aRemoveTag, "aRemoveTag", "Remove Tags", Ctrl(Qt::Key_R), "Remove tags from the selected files", false,
     QStyle::SP_DialogDiscardButton},
    {TMainForm::aCutTag, "aCutTag", "Cut Tag", CtrlShift(Qt::Key_X), "Cut tag from the selected files", false,
     QStyle::SP_DialogResetButton},
    {TMainForm::aCopyTag, "aCopyTag", "Copy Tag", CtrlShift(Qt::Key_C), "Copy tag into the clipboard", false,
     QStyle::SP_FileDialogNewFolder},
    {TMainForm::aPasteTag, "aPasteTag", "Paste Tag", CtrlShift(Qt::Key_V), "Paste tag from the clipboard into the selected files",
     false, kNoIcon},
    {TMainForm::aExtendedTagsEdit, "aExtendedTagsEdit", "Extended Tags Editor", Ctrl(Qt::Key_E), "Extended Tags Editor", false,
     QStyle::SP_FileDialogInfoView},
    {TMainForm::aSynchronizeTags, "aSynchronizeTags", "Synchronize Tags", Ctrl(Qt::Key_T), "Synchronize ID3 tags", false,
     QStyle::SP_BrowserReload},
    {TMainForm::aGetTags, "aGetTags", "Get Tags", Ctrl(Qt::Key_G), "Get tags from the file names", false, kNoIcon},
    {TMainForm::aEditComment, "aEditComment", "Edit", 0, "Edit existing or add a new comment", false, kNoIcon},
    {TMainForm::aEditLyrics, "aEditLyrics", "Edit", 0, "Edit existing or add a new lyrics", false, kNoIcon},
    {TMainForm::aEditCoverArt, "aEditCoverArt", "Edit", 0, "Edit existing or add a new cover", false, kNoIcon},
    {TMainForm::aGetTrackLength, "aGetTrackLength", "Get track length", 0, "Calculate track length from file", false, kNoIcon},
    {TMainForm::aDeleteFrames, "aDeleteFrames", "Delete Frames", 0, nullptr, false, kNoIcon},
    {TMainForm::aRepairTag, "aRepairTag", "Repair Tag", 0, "Write the ID3v2 tags of the selected files anew from what could be read", false,
     QStyle::SP_MessageBoxWarning},
    // View, Options, Tools
    {TMainForm::aShowFolderTree, "aShowFolderTree", "Folder Tree", 0, "Show/Hide folder tree", true, QStyle::SP_DirIcon},
    {TMainForm::aSelectSkin, "aSelectSkin", "Select Skin", 0, "Open skins dialog box", false, kNoIcon},
    {TMainForm::aSettings, "aSettings", "Settings", Qt::Key_F12, "Open settings dialog box", false, QStyle::SP_FileDialogDetailedView},
    {TMainForm::aSearchSubfolders, "aSearchSubfolders", "Search Subfolders", 0, "Search files into subfolders", true, kNoIcon},
    {TMainForm::aLanguage, "aLanguage", "Language", Ctrl(Qt::Key_L), "Change the language", false, QStyle::SP_MessageBoxQuestion},
    {TMainForm::aNumberingTracks, "aNumberingTracks", "Numbering Tracks", Ctrl(Qt::Key_N), "Auto numbering tracks", false, kNoIcon},
    {TMainForm::aCreatePlaylist, "aCreatePlaylist", "Create Playlist", Ctrl(Qt::Key_P), "Create playlist from the file list", false,
     QStyle::SP_FileIcon},
    // Player
    {TMainForm::aPlay, "aPlay", "Play", 0, "Play track", false, kNoIcon},
    {TMainForm::aPause, "aPause", "Pause", 0, "Pause playback", true, kNoIcon},
    {TMainForm::aStopPlay, "aStopPlay", "Stop", 0, "Stop playback", false, kNoIcon},
    {TMainForm::aPlayPrevious, "aPlayPrevious", "Previous", 0, "Playback previous track", false, kNoIcon},
    {TMainForm::aPlayNext, "aPlayNext", "Next", 0, "Playback next track", false, kNoIcon},
    {TMainForm::aShowVisualization, "aShowVisualization", "Show visualization", 0, nullptr, true, kNoIcon},
    // Help
    {TMainForm::aContents, "aContents", "Contents", Qt::Key_F1, "Help contents", false, QStyle::SP_DialogHelpButton},
    {TMainForm::aWebsite, "aWebsite", "Visit Website", 0, "Visit Sonivex website", false, kNoIcon},
    {TMainForm::aFacebook, "aFacebook", "Find us on Facebook", 0, nullptr, false, kNoIcon},
    {TMainForm::aTwitter, "aTwitter", "Follow us on Twitter", 0, nullptr, false, kNoIcon},
    {TMainForm::aAbout, "aAbout", "About", 0, "About Sonivex", false, QStyle::SP_MessageBoxInformation},
    // The history of changes (Tools)
    {TMainForm::aHistory, "aHistory", "History...", 0, "Show the changes made to files and undo them", false,
     QStyle::SP_FileDialogListView},
    {TMainForm::aUndoLastRun, "aUndoLastRun", "Undo Last Change", Ctrl(Qt::Key_Z), "Put back the tags the last change replaced",
     false, QStyle::SP_ArrowBack},
};

// The table is in the order of TActionId, so an action's row is its number.
constexpr bool InIdOrder() {
  for (int i = 0; i < int(std::size(kActions)); ++i)
    if (kActions[i].Id != i) return false;
  return std::size(kActions) == TMainForm::kActionCount;
}
static_assert(InIdOrder(), "kActions must list every action once, in the order of TActionId");

// A divider between the buttons of a ribbon tab or the items of a menu.
constexpr auto kDivider = TMainForm::TActionId(-1);

// The actions whose icons the program draws itself (drawnicons.h): the style has none
// that fits them at a ribbon button's size, and the media symbols must take the skin's
// text colour.
const std::pair<TMainForm::TActionId, TDrawnIcon> kDrawnActionIcons[] = {
    {TMainForm::aOpenFolder, TDrawnIcon::diOpenFolder},
    {TMainForm::aSelectSkin, TDrawnIcon::diSelectSkin},
    {TMainForm::aWebsite, TDrawnIcon::diWebsite},
    {TMainForm::aGetTags, TDrawnIcon::diGetTags},
    {TMainForm::aNumberingTracks, TDrawnIcon::diNumberingTracks},
    {TMainForm::aSearchSubfolders, TDrawnIcon::diSearchSubfolders},
    {TMainForm::aPasteTag, TDrawnIcon::diPasteTag},
    {TMainForm::aPlay, TDrawnIcon::diPlay},
    {TMainForm::aPause, TDrawnIcon::diPause},
    {TMainForm::aStopPlay, TDrawnIcon::diStop},
    {TMainForm::aPlayPrevious, TDrawnIcon::diPrevious},
    {TMainForm::aPlayNext, TDrawnIcon::diNext},
};

// What Visit Website opens. Sonivex has no site of its own yet: the help's About page,
// which ships with the program, stands in until it has one.
const char* const kWebsite = kHelpAbout;
// The community pages of the Website button's menu.
const char* const kCommunityPages[2] = {"https://sonivex.example/community/facebook",
                                        "https://sonivex.example/community/twitter"};

// The ribbon's tabs, each a row of buttons; nullptr is a divider.
struct TRibbonTab {
  const char* Name;
  const char* Caption;
  std::vector<TMainForm::TActionId> Actions;  // kDivider between groups
};

const std::vector<TRibbonTab>& RibbonTabs() {
  static const std::vector<TRibbonTab> tabs = {
      {"tbsFile", "File",
       {TMainForm::aOpenFolder, kDivider, TMainForm::aSelectAll, TMainForm::aUnselectAll, TMainForm::aInvertSelection, kDivider, TMainForm::aRefreshFiles,
        TMainForm::aMoveFileUp, TMainForm::aMoveFileDown, kDivider, TMainForm::aRenameFiles, TMainForm::aDeleteFiles}},
      {"tbsEditTags", "Edit Tags",
       {TMainForm::aSaveTag, TMainForm::aRemoveTag, TMainForm::aCutTag, TMainForm::aCopyTag, TMainForm::aPasteTag, TMainForm::aExtendedTagsEdit, TMainForm::aSynchronizeTags,
        TMainForm::aGetTags}},
      {"tbsView", "View", {TMainForm::aShowFolderTree, TMainForm::aSelectSkin}},
      {"tbsPlayer", "Player", {TMainForm::aPlay, TMainForm::aPause, TMainForm::aStopPlay, TMainForm::aPlayPrevious, TMainForm::aPlayNext}},
      {"tbsTools", "Tools", {TMainForm::aNumberingTracks, TMainForm::aCreatePlaylist, kDivider, TMainForm::aHistory}},
      {"tbsOptions", "Options", {TMainForm::aSettings, TMainForm::aSearchSubfolders, TMainForm::aLanguage}},
      {"tbsHelp", "Help", {TMainForm::aContents, TMainForm::aWebsite, TMainForm::aAbout}},
  };
  return tabs;
}

QFrame* Divider(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// A colour of the store (0x00BBGGRR) from a colour in use, and back.
TMainForm::TMainForm(const QString& iniFile, QWidget* parent, tags::TFileSystem& readFileSystem)
    : QMainWindow(parent),
      Store_(iniFile.isEmpty() ? std::make_unique<TRegistryExt>() : std::make_unique<TRegistryExt>(iniFile)),
      Work_(readFileSystem),
      Separators_(SystemDateSeparators()),
      DecimalSeparator_(QLocale::system().decimalPoint().isEmpty() ? u'.' : QLocale::system().decimalPoint().at(0)) {
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Sonivex"));
  // The font of the window: Tahoma 8 point where it exists, the desktop's sans else.
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  if (QFontInfo(font).family().compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0) setFont(font);

  Settings_.Read(*Store_, UserMusicFolder(), FindDataFolder(QStringLiteral("Skins")));
  Work_.ApplySettings(Settings_);
  // A configured language wins, even an empty one (which means English); without one
  // the desktop's interface language decides.
  LangResource_.SetLanguage(TLangResource::ChooseStartLanguage(Settings_.LanguageStored, Settings_.Language,
                                                              TLangResource::SystemUiLanguage()));
  Settings_.Language = LangResource_.Language();
  SetUpSkin(SkinManager_, Settings_);
  SkinManager_.OnChange = [this] { ApplySkin(); };
  ApplySkin();

  CreateActions();
  // The window's keys (Ctrl+A selects every file) stay out of the text boxes' own.
  KeepTextKeysInTextBoxes();
  CreateMenus();
  CreateRibbon();
  Splitter_ = new QSplitter(Qt::Horizontal, this);
  Splitter_->setObjectName(QStringLiteral("Splitter"));
  Splitter_->setChildrenCollapsible(false);
  CreateFolderPanel();
  auto* right = new QSplitter(Qt::Vertical, Splitter_);
  right->setObjectName(QStringLiteral("EditorSplitter"));
  right->setChildrenCollapsible(false);
  CreateFileList();
  CreateEditorPanel();
  right->addWidget(lvFileList);
  right->addWidget(Editor_);
  right->setStretchFactor(0, 1);
  right->setStretchFactor(1, 0);
  Splitter_->addWidget(FolderPanel_);
  Splitter_->addWidget(right);
  Splitter_->setStretchFactor(0, 0);
  Splitter_->setStretchFactor(1, 1);
  Splitter_->setSizes({Settings_.FoldersWidth, 860 - Settings_.FoldersWidth});
  right->setSizes({620 - 265, 265});

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("Client"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pcRibbon);
  layout->addWidget(Splitter_, 1);
  setCentralWidget(central);
  CreateStatusBar();
  ApplyTagCache();
  CreatePlayer();
  ConnectActions();
  ConnectOperationActions();
  ConnectToolActions();
  ConnectHistoryWindowActions();
  ConnectSkinActions();
  ConnectEditorActions();
  ConnectEditDialogs();
  ConnectPlayer();

  SetFolderPanelVisible(Settings_.ViewFolders);
  Act(aSearchSubfolders)->setChecked(Settings_.SearchSubDir);
  Act(aShowVisualization)->setChecked(Settings_.ShowVisualization);
  Act(aPasteTag)->setEnabled(false);
  tbrVolume->setValue(Settings_.Volume);
  // A stored volume equal to the bar's first value sends no change: the player is told.
  Player_->SetVolumePosition(tbrVolume->value());
  tbrVolume->setToolTip(Player_->VolumeHint());
  SetDrawMode(Settings_.DrawMode);
  FillHistoryMenu();

  setMinimumSize(860, 620);
  resize(860, 620);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ApplyPlacement(screen ? screen->availableGeometry() : QRect(QPoint(0, 0), minimumSize()));
  ApplyMainLanguage();
  lvFileList->header()->setProperty(kKeepColumnWidths, false);
}

void TMainForm::ApplyMainLanguage() {
  // Every text of the window from the current language, English where the file has
  // none (so nothing of an earlier language stays); then the message texts, and the
  // status bar in its new formats.
  const TLanguageFile file = LangResource_.LoadLanguageFile();
  // The language shown is the one the settings keep, whoever chose it.
  Settings_.Language = LangResource_.Language();
  // Qt's own texts (standard buttons, the folder chooser) follow the language too.
  InstallQtTranslation(LangResource_.Language(), file);
  ApplyLanguage(this, QStringLiteral("TMainForm"), file, ldBuiltInText);
  // Two actions have no text of their own in a language file: they are the folder
  // panel's buttons and say what the buttons say.
  for (const auto& [action, button] : {std::pair{aRefreshFolderTree, "sbRefreshFolderTree"},
                                       std::pair{aShowHistoryList, "sbHistoryList"}}) {
    const QString hint = findChild<QToolButton*>(QString::fromLatin1(button))->toolTip();
    Act(action)->setToolTip(hint);
    Act(action)->setStatusTip(hint);
  }
  // Controls that show only an icon are announced by what their hint says.
  for (const char* name : {"sbHistoryList", "sbRefreshFolderTree", "sbCloseExplorer"}) {
    auto* button = findChild<QToolButton*>(QString::fromLatin1(name));
    button->setAccessibleName(button->toolTip());
  }
  LangResource_.LoadMessages(file);
  // The core's own messages, and the dates and numbers of the window, in the language.
  PublishLanguage(LangResource_);
  LanguagePublisher = this;
  const QLocale locale = LangResource_.Locale();
  Separators_ = DateSeparatorsOf(locale);
  DecimalSeparator_ = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
  Editor_->DecimalSeparator = DecimalSeparator_;
  tbrVolume->setAccessibleName(LangResource_.Message(kMessageVolume));
  lblNowPlaying->setAccessibleName(LangResource_.Message(kMessageNowPlaying));
  lblPlayingTime->setAccessibleName(LangResource_.Message(kMessagePlayingTime));
  pTrackLength->setAccessibleName(LangResource_.Message(kMessagePlaybackPosition));
  pTrackLength->Thumb()->setAccessibleName(LangResource_.Message(kMessageThumb));
  Player_->ErrorLoadingText = LangResource_.Message(90036);
  Player_->ErrorPlayingText = LangResource_.Message(90037);
  lvFileList->Model()->SetNoteMark(style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                   LangResource_.Message(kMessageTagReadAround));
  Editor_->SetReadWarningCaption(LangResource_.Message(kMessageTagReadAround));
  Folders_->SetUnreadableText(LangResource_.Message(kMessageFolderUnreadable));
  FitRibbonCaptions();
  Editor_->UpdateAccessibleNames();
  Editor_->ShowLanguageTexts();
  UpdatePanels();
  ShowTagCacheStatus();
  ShowRemovedCopies();
  ShowSoundState();
}

TMainForm::~TMainForm() {
  // English again for what outlives the window, unless a newer window published since.
  if (LanguagePublisher == this) {
    WithdrawLanguage();
    LanguagePublisher = nullptr;
  }
}

QString RibbonCaption(const QString& caption, const QFontMetrics& metrics, int width) {
  // A lone "&" marks the access key, which ribbon buttons do not show; "&&" stays, as
  // the button's text needs it for a shown ampersand.
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') plain += caption[i];
    else if (i + 1 < caption.size() && caption[i + 1] == u'&') plain += QStringLiteral("&&"), ++i;
  }
  if (metrics.horizontalAdvance(plain) <= width) return plain;
  // The break that leaves the longer line shortest; a caption of one word stays whole.
  int best = -1;
  int bestWidth = 0;
  for (int i = plain.indexOf(u' '); i >= 0; i = plain.indexOf(u' ', i + 1)) {
    const int longer = std::max(metrics.horizontalAdvance(plain.left(i)), metrics.horizontalAdvance(plain.mid(i + 1)));
    if (best < 0 || longer < bestWidth) {
      best = i;
      bestWidth = longer;
    }
  }
  if (best >= 0) plain[best] = u'\n';
  return plain;
}

void TMainForm::FitRibbonCaptions() {
  // Captions in long languages would have the buttons of a full tab pass the window's
  // default width, and Qt would cut them ("Ord…nen"): a long caption goes on two lines
  // instead, as ribbons do. The button shows the action's icon text; menus keep the
  // caption on one line, and so does what a screen reader announces.
  const QFontMetrics metrics(font());
  const int width = metrics.horizontalAdvance(QLatin1Char('x')) * 13;
  for (QToolButton* button : pcRibbon->findChildren<QToolButton*>()) {
    QAction* action = button->defaultAction();
    if (!action || action->text().isEmpty()) continue;
    action->setIconText(RibbonCaption(action->text(), metrics, width));
    QString spoken = action->iconText();
    spoken.replace(u'\n', u' ').replace(QStringLiteral("&&"), QStringLiteral("&"));
    button->setAccessibleName(spoken);
  }
}

QAction* TMainForm::ActionNamed(const char* name) const {
  for (const TActionInfo& info : kActions)
    if (std::strcmp(info.Name, name) == 0) return Act(info.Id);
  return nullptr;
}

void TMainForm::CreateActions() {
  for (const TActionInfo& info : kActions) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(info.Name));
    if (info.Caption) action->setText(QString::fromLatin1(info.Caption));
    if (info.Key != 0) action->setShortcut(QKeySequence(info.Key));
    // A hint of its own only where it says more than the caption: otherwise the tooltip
    // follows the caption, in whatever language the caption is.
    if (info.Hint && !(info.Caption && std::strcmp(info.Hint, info.Caption) == 0)) {
      action->setToolTip(QString::fromLatin1(info.Hint));
      action->setStatusTip(QString::fromLatin1(info.Hint));
    }
    if (info.Icon != kNoIcon) action->setIcon(style()->standardIcon(info.Icon));
    action->setCheckable(info.Checkable);
    // Shortcuts work wherever the focus is in the window, ribbon buttons or not.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    Actions_[size_t(info.Id)] = action;
  }
  for (const auto& [id, icon] : kDrawnActionIcons) Act(id)->setIcon(DrawnIcon(icon, this));
}

void TMainForm::CreateMenus() {
  const auto menu = [this](const char* name, const std::vector<TActionId>& items) {
    auto* m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    for (TActionId item : items) {
      if (item != kDivider) m->addAction(Act(item));
      else m->addSeparator();
    }
    return m;
  };
  pmMainMenu = menu("pmMainMenu", {aSaveTag, aRemoveTag, aCutTag, aCopyTag, aPasteTag, kDivider, aUndoLastRun,
                                   kDivider, aOpenFolder, aExtendedTagsEdit, aHistory, aSettings, kDivider, aExit});
  pmMainMenu->setTitle(QStringLiteral("Sonivex"));
  pmFileList = menu("pmFileList", {aSaveTag, aRemoveTag, aExtendedTagsEdit, aCutTag, aCopyTag, aPasteTag,
                                   aRepairTag, kDivider, aRenameFiles, aDeleteFiles, aCopyFilesToFolder, aMoveFilesToFolder,
                                   kDivider, aSelectAll, aUnselectAll, aInvertSelection});
  pmFrames = menu("pmFrames", {aDeleteFrames});
  pmCommunity = menu("pmCommunity", {aFacebook, aTwitter});
  pmHistoryList = menu("pmHistoryList", {});

  pmVisualization = menu("pmVisualization", {aShowVisualization});
  QMenu* drawMode = pmVisualization->addMenu(QStringLiteral("Draw mode"));
  drawMode->setObjectName(QStringLiteral("pmiDrawMode"));
  DrawModes_ = new QActionGroup(this);
  DrawModes_->setExclusive(true);
  const auto mode = [&](const char* name, const char* caption, int value) {
    QAction* a = drawMode->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    a->setData(value);
    DrawModes_->addAction(a);
    return a;
  };
  pmiThinBands = mode("pmiThinBands", "Thin bands", 0);
  pmiThickBands = mode("pmiThickBands", "Thick bands", 1);
  pmiLines = mode("pmiLines", "Lines", 2);
  connect(DrawModes_, &QActionGroup::triggered, this, [this](QAction* a) { SetDrawMode(a->data().toInt()); });
}

void TMainForm::SetDrawMode(int mode) {
  // A stored mode outside the three checks none, as a click on none would.
  for (QAction* a : DrawModes_->actions()) a->setChecked(a->data().toInt() == mode);
  Settings_.DrawMode = mode;
  Visualization->SetDrawMode(TDrawMode(mode));
}

void TMainForm::CreateRibbon() {
  pcRibbon = new QTabWidget(this);
  pcRibbon->setObjectName(QStringLiteral("pcRibbon"));
  // Room for an icon and a caption of two lines (see FitRibbonCaptions).
  const int buttonHeight = 32 + 2 * fontMetrics().lineSpacing() + 10;
  // The first tab is the menu button: choosing it opens the main menu under it and
  // leaves the page that was showing.
  auto* menuPage = new QWidget(pcRibbon);
  menuPage->setObjectName(QStringLiteral("tbsMainMenu"));
  pcRibbon->addTab(menuPage, QStringLiteral("Sonivex"));
  for (const TRibbonTab& tab : RibbonTabs()) {
    auto* page = new QWidget(pcRibbon);
    page->setObjectName(QString::fromLatin1(tab.Name));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (TActionId id : tab.Actions) {
      if (id == kDivider) {
        row->addWidget(Divider(page));
        continue;
      }
      auto* button = new QToolButton(page);
      button->setObjectName(QString::fromLatin1(kActions[id].Name) + QStringLiteral("Button"));
      button->setDefaultAction(Act(id));
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      button->setIconSize(QSize(32, 32));
      button->setFixedHeight(buttonHeight);
      button->setMinimumWidth(56);
      button->setAutoRaise(true);
      if (id == aWebsite) {
        button->setMenu(pmCommunity);
        button->setPopupMode(QToolButton::MenuButtonPopup);
      }
      row->addWidget(button);
    }
    if (std::strcmp(tab.Name, "tbsPlayer") == 0) {
      row->addWidget(Divider(page));
      tbrVolume = new QSlider(Qt::Vertical, page);
      tbrVolume->setObjectName(QStringLiteral("tbrVolume"));
      tbrVolume->setRange(0, 100);
      tbrVolume->setInvertedAppearance(true);  // 0 at the top is the loudest
      tbrVolume->setFixedHeight(56);
      row->addWidget(tbrVolume);
      auto* volumeIcon = new QLabel(page);
      volumeIcon->setObjectName(QStringLiteral("imgVolume"));
      volumeIcon->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(24, 24));
      row->addWidget(volumeIcon);
      auto* display = new QWidget(page);
      display->setObjectName(QStringLiteral("pnlDisplay"));
      PlayerDisplay_ = display;
      auto* displayLayout = new QVBoxLayout(display);
      displayLayout->setContentsMargins(0, 0, 0, 0);
      displayLayout->setSpacing(2);
      Visualization = new TBASSVisualization(display);
      Visualization->setObjectName(QStringLiteral("Visualization"));
      Visualization->setFixedSize(280, 35);
      Visualization->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(Visualization, &QWidget::customContextMenuRequested, this,
              [this](const QPoint& pos) { pmVisualization->popup(Visualization->mapToGlobal(pos)); });
      pTrackLength = new TPositionBar(display);
      pTrackLength->setObjectName(QStringLiteral("pTrackLength"));
      pTrackLength->setFixedSize(280, 12);
      pTrackLength->setFrameShape(QFrame::StyledPanel);
      auto* meters = new QVBoxLayout;
      meters->setSpacing(2);
      meters->addWidget(Visualization);
      meters->addWidget(pTrackLength);
      meters->addStretch(1);
      // What plays and how far it is, beside the spectrum: the buttons alone say nothing
      // of either. The column takes the room the row has left; a long title is cut, and
      // its tooltip holds it whole.
      lblNowPlaying = new QLabel(display);
      lblNowPlaying->setObjectName(QStringLiteral("lblNowPlaying"));
      lblNowPlaying->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      // Narrow enough that the buttons keep their captions whole at the least window width
      // in the longest language.
      lblNowPlaying->setMinimumWidth(48);
      lblNowPlaying->setTextFormat(Qt::PlainText);
      lblPlayingTime = new QLabel(display);
      lblPlayingTime->setObjectName(QStringLiteral("lblPlayingTime"));
      lblPlayingTime->setTextFormat(Qt::PlainText);
      auto* playing = new QVBoxLayout;
      playing->setSpacing(2);
      playing->addWidget(lblNowPlaying);
      playing->addWidget(lblPlayingTime);
      playing->addStretch(1);
      auto* columns = new QHBoxLayout;
      columns->setSpacing(8);
      columns->addLayout(meters);
      columns->addLayout(playing, 1);
      displayLayout->addLayout(columns);
      // Most of the row's spare room goes to the line of what plays; the sound line
      // below keeps its share while hidden.
      row->addWidget(display, 4);
      // Why nothing can play, while nothing can (see ShowSoundState), in the room of the
      // display, which has nothing to show then, and the rest of the row. It keeps that
      // room when hidden, so the buttons stay where they are, and it never widens the
      // page: a long text wraps.
      NoSoundLabel_ = new QLabel(page);
      NoSoundLabel_->setObjectName(QStringLiteral("lblNoSound"));
      NoSoundLabel_->setWordWrap(true);
      NoSoundLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      NoSoundLabel_->setContentsMargins(6, 0, 0, 0);
      QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      policy.setRetainSizeWhenHidden(true);
      NoSoundLabel_->setSizePolicy(policy);
      NoSoundLabel_->hide();
      row->addWidget(NoSoundLabel_, 1);
    } else {
      row->addStretch(1);
    }
    pcRibbon->addTab(page, QString::fromLatin1(tab.Caption));
  }
  pcRibbon->tabBar()->setMinimumHeight(24);
  pcRibbon->setFixedHeight(std::max(24, pcRibbon->tabBar()->sizeHint().height()) + buttonHeight + 12);
  pcRibbon->setCurrentIndex(1);
  connect(pcRibbon, &QTabWidget::currentChanged, this, [this](int index) {
    if (index != 0) {
      RibbonPage_ = index;
      return;
    }
    const QSignalBlocker block(pcRibbon);
    pcRibbon->setCurrentIndex(RibbonPage_);
    pmMainMenu->popup(pcRibbon->tabBar()->mapToGlobal(pcRibbon->tabBar()->tabRect(0).bottomLeft()));
  });
}

void TMainForm::CreateFolderPanel() {
  FolderPanel_ = new QWidget(this);
  FolderPanel_->setObjectName(QStringLiteral("pnlFolders"));
  FolderPanel_->setMinimumWidth(120);
  auto* layout = new QVBoxLayout(FolderPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* title = new QWidget(FolderPanel_);
  title->setObjectName(QStringLiteral("pnlFoldersTitle"));
  auto* titleLayout = new QHBoxLayout(title);
  titleLayout->setContentsMargins(4, 2, 2, 2);
  titleLayout->setSpacing(1);
  titleLayout->addStretch(1);
  const auto button = [title, titleLayout](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(title);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(title->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    titleLayout->addWidget(b);
    return b;
  };
  // From the right: close, refresh, the history.
  sbHistoryList = button("sbHistoryList", QStyle::SP_FileDialogContentsView, QStringLiteral("List of the recent folders"));
  sbHistoryList->setPopupMode(QToolButton::MenuButtonPopup);
  sbHistoryList->setMenu(pmHistoryList);
  QToolButton* refresh = button("sbRefreshFolderTree", QStyle::SP_BrowserReload, QStringLiteral("Refresh folder free"));
  QToolButton* close = button("sbCloseExplorer", QStyle::SP_TitleBarCloseButton, QStringLiteral("Close folder tree"));
  connect(sbHistoryList, &QToolButton::clicked, Act(aShowHistoryList), &QAction::trigger);
  connect(refresh, &QToolButton::clicked, this, &TMainForm::RefreshFolderTree);
  connect(close, &QToolButton::clicked, this, [this] { SetFolderPanelVisible(!FolderPanel_->isVisible()); });
  layout->addWidget(title);

  // Its icons never come from a file's content: expanding /proc must not read /proc/kmsg.
  Folders_ = new TFolderTreeModel(this);
  Folders_->setObjectName(QStringLiteral("FolderModel"));
  // Folders only, hidden ones too: music often sits in a dot folder of the home folder.
  Folders_->setFilter(QDir::AllDirs | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot);
  Folders_->setReadOnly(true);
  Folders_->setRootPath(QDir::rootPath());
  tvFolders = new QTreeView(FolderPanel_);
  tvFolders->setObjectName(QStringLiteral("tvFolders"));
  tvFolders->setModel(Folders_);
  tvFolders->setHeaderHidden(true);
  for (int c = 1; c < Folders_->columnCount(); ++c) tvFolders->hideColumn(c);
  tvFolders->setSelectionMode(QAbstractItemView::SingleSelection);
  // The tree reads folders in the background, so the selected folder may get its place
  // only after its parents are read: each time one of them is, it is brought into view
  // again, until the user takes the tree in hand. The model tells that a folder was read
  // before it has sorted the rows it brought (it sorts on a timer of its own), and more
  // rows may follow: the scroll waits until the events of the moment are through, and
  // comes again after every sort or insertion while the selection is being followed.
  auto* scroll = new QTimer(this);
  scroll->setObjectName(QStringLiteral("FolderScrollTimer"));
  scroll->setSingleShot(true);
  scroll->setInterval(0);
  connect(scroll, &QTimer::timeout, this, [this] {
    if (!ScrollToSelection_ || !tvFolders->currentIndex().isValid()) return;
    for (QModelIndex up = tvFolders->currentIndex().parent(); up.isValid(); up = up.parent()) tvFolders->expand(up);
    tvFolders->scrollTo(tvFolders->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
  const auto scrollSoon = [this, scroll] {
    if (ScrollToSelection_) scroll->start();
  };
  connect(Folders_, &QFileSystemModel::directoryLoaded, this, [this, scrollSoon](const QString& loaded) {
    const QString selected = SelectedFolder();
    if (selected == loaded || selected.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/')) scrollSoon();
  });
  connect(Folders_, &QAbstractItemModel::layoutChanged, this, scrollSoon);
  // Rows that come in above the selected folder move it; rows elsewhere do not.
  connect(Folders_, &QAbstractItemModel::rowsInserted, this, [this, scrollSoon](const QModelIndex& parent) {
    for (QModelIndex up = tvFolders->currentIndex().parent(); up.isValid(); up = up.parent())
      if (up == parent) return scrollSoon();
  });
  tvFolders->viewport()->installEventFilter(this);
  tvFolders->installEventFilter(this);
  connect(tvFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { FolderChanged(current.isValid() ? Folders_->filePath(current) : QString()); });
  layout->addWidget(tvFolders, 1);
}

void TMainForm::CreateFileList() {
  lvFileList = new TFileListView(this);
  lvFileList->setObjectName(QStringLiteral("lvFileList"));
  // Each column as wide as the user left it, where the settings have a sound width.
  for (int column = 0; column < kFileColumnCount; ++column)
    if (const int stored = Settings_.ColumnWidths[size_t(column)]; stored > 0)
      lvFileList->header()->resizeSection(column, stored);
  // Widths from the store are the user's: the language of the start leaves them as they
  // are, while the program's own widths grow to captions longer than English ones. A later
  // switch of language fits every column to its new caption.
  lvFileList->header()->setProperty(
      kKeepColumnWidths, std::any_of(Settings_.ColumnWidths.begin(), Settings_.ColumnWidths.end(),
                                     [](int width) { return width > 0; }));
  // The Folder column is the last by number but shows beside the file name, and only
  // while the list holds subfolders' files: it tells one album's "01 Intro.mp3" from
  // another's.
  lvFileList->header()->moveSection(lvFileList->header()->visualIndex(fcFolder), fcFileName + 1);
  lvFileList->SetColumnVisible(fcFolder, Settings_.SearchSubDir);
  lvFileList->Model()->SetIcons({FileTypeIcon(0), FileTypeIcon(1), FileTypeIcon(2)});
  lvFileList->SetSortOrder(Settings_.SortOrder);
  lvFileList->SetSortColumn(Settings_.SortColumn);
  lvFileList->SetRowColor({Settings_.UseRowColor, FromColorValue(OddColorInUse(), palette()),
                           FromColorValue(EvenColorInUse(), palette())});
  if (Settings_.GridLines) lvFileList->setStyleSheet(QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(mid); border-right: 1px solid palette(mid); }"));
  lvFileList->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lvFileList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // No rows, no menu.
    if (lvFileList->Model()->Count() > 0) pmFileList->popup(lvFileList->viewport()->mapToGlobal(pos));
  });
  connect(lvFileList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::SelectionChanged);
}

void TMainForm::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  for (int i = 0; i < 6; ++i) {
    Panels_[size_t(i)] = new QLabel(bar);
    Panels_[size_t(i)]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    // The width is the least a cell takes: a longer text (another language, a larger
    // count) widens it instead of being cut.
    Panels_[size_t(i)]->setMinimumWidth(kPanelWidths[i]);
    bar->addWidget(Panels_[size_t(i)]);
  }
  // What the last save, Get Tags, Copy Tag or undone renaming did, until the next one
  // or the next folder. A cell of its own rather than the bar's message, which would
  // cover the totals the user wants to see change. It takes the room left and never
  // widens the window: a long line is cut, and its tooltip holds it whole.
  StatusResult_ = new QLabel(bar);
  StatusResult_->setObjectName(QStringLiteral("StatusResult"));
  StatusResult_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusResult_->setMinimumWidth(0);
  StatusResult_->hide();
  bar->addWidget(StatusResult_, 1);
  StatusCache_ = new QLabel(bar);
  StatusCache_->setObjectName(QStringLiteral("StatusCache"));
  StatusCache_->hide();
  bar->addPermanentWidget(StatusCache_, 1);
  StatusRemovedCopies_ = new QLabel(bar);
  StatusRemovedCopies_->setObjectName(QStringLiteral("StatusRemovedCopies"));
  StatusRemovedCopies_->hide();
  bar->addPermanentWidget(StatusRemovedCopies_, 1);
}

void TMainForm::ShowRemovedCopies() {
  if (!StatusRemovedCopies_) return;
  const QString text = RemovedCopies_.Count == 0
                           ? QString()
                           : RemovedCopiesText(RemovedCopies_.Count, QDir::toNativeSeparators(RemovedCopies_.Folder),
                                               LangResource_.Message(kMessageRemovedCopies));
  StatusRemovedCopies_->setText(text);
  StatusRemovedCopies_->setToolTip(text);
  StatusRemovedCopies_->setAccessibleName(text);
  StatusRemovedCopies_->setVisible(!text.isEmpty());
}

void TMainForm::ConnectActions() {
  const auto on = [this](TActionId id, auto&& slot) { connect(Act(id), &QAction::triggered, this, slot); };
  on(aOpenFolder, [this] { OpenFolder(); });
  on(aSelectAll, [this] { lvFileList->SelectAll(); });
  on(aUnselectAll, [this] { lvFileList->UnselectAll(); });
  on(aInvertSelection, [this] { lvFileList->InvertSelection(); });
  on(aRefreshFiles, [this] {
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) LoadFolder(folder);
  });
  on(aRefreshFolderTree, [this] { RefreshFolderTree(); });
  on(aShowHistoryList, [this] { ShowHistoryList(); });
  on(aExit, [this] { close(); });
  on(aShowFolderTree, [this] { SetFolderPanelVisible(!FolderPanel_->isVisible()); });
  on(aSearchSubfolders, [this](bool checked) {
    Settings_.SearchSubDir = checked;
    const QString folder = SelectedFolder();
    if (!folder.isEmpty()) LoadFolder(folder);
  });
  on(aSettings, [this] { OpenSettings(0); });
  on(aLanguage, [this] { OpenSettings(5); });
  on(aContents, [this] { OpenHelpPage(this, QString::fromLatin1(kHelpContents), LangResource_.LoadLanguageFile()); });
  on(aAbout, [this] { ShowAbout(); });
  on(aWebsite, [this] { OpenHelpPage(this, QString::fromLatin1(kWebsite), LangResource_.LoadLanguageFile()); });
  on(aFacebook, [] { Dialogs().OpenUrl(QUrl(QString::fromLatin1(kCommunityPages[0]))); });
  on(aTwitter, [] { Dialogs().OpenUrl(QUrl(QString::fromLatin1(kCommunityPages[1]))); });
}

void TMainForm::OpenFolder() {
  const QString chosen =
      Dialogs().ChooseFolder(this, {LangResource_.Message(30091), LangResource_.Message(30086), SelectedFolder()});
  if (chosen.isEmpty()) return;  // Cancel changes nothing
  SelectFolder(chosen.endsWith(u'/') ? chosen : chosen + u'/');
}

void TMainForm::ApplySkin() {
  // Without a skin (skins off, or the skin not found) the platform's own look: no sheet.
  // Setting a sheet re-polishes every widget, so an unchanged one is left alone.
  const QString sheet = SkinManager_.StyleSheet().value_or(QString());
  if (qApp->styleSheet() != sheet) qApp->setStyleSheet(sheet);
}

void TMainForm::ApplyPlacement(const QRect& available) {
  const TWindowPlacement& w = Settings_.Window;
  if (w.Maximized) {
    setWindowState(windowState() | Qt::WindowMaximized);
    return;
  }
  if (w.Width && w.Height) {
    resize(std::max(*w.Width, minimumWidth()), std::max(*w.Height, minimumHeight()));
  } else {
    const QRect first = FirstStartGeometry(available, minimumSize());
    resize(first.size());
    move(first.topLeft());
    CentreOnShow_ = true;  // the frame, known once shown, is centred then
    return;
  }
  if (w.Left && w.Top) {
    move(*w.Left, *w.Top);
  } else {
    CentreOnShow_ = true;
    Centre();
  }
}

void TMainForm::Centre() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == tvFolders || watched == tvFolders->viewport()) &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress))
    ScrollToSelection_ = false;
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame is known only once the window is shown: centre it once more then.
  if (CentreOnShow_) {
    CentreOnShow_ = false;
    Centre();
  }
}

TColorValue TMainForm::OddColorInUse() const {
  return Settings_.RowColorOdd.value_or(kSystemWindowColor);
}

TColorValue TMainForm::EvenColorInUse() const {
  return Settings_.RowColorEven.value_or(ToColorValue(palette().color(QPalette::AlternateBase)));
}

void TMainForm::SetFolderPanelVisible(bool visible) {
  FolderPanel_->setVisible(visible);
  Act(aShowFolderTree)->setChecked(visible);
  Settings_.ViewFolders = visible;
}

void TMainForm::Start() { SelectFolder(Settings_.LastFolder); }

void TMainForm::SelectFolder(const QString& path) {
  const QString folder = WithoutTrailingSeparator(QDir::cleanPath(path));
  const QModelIndex index = Folders_->index(folder);
  if (!index.isValid()) {
    FolderChanged(folder);  // not in the tree (gone, or not a folder): the list empties
    return;
  }
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) tvFolders->expand(up);
  // The tree reads folders in the background: once the parents are in, scroll again.
  // Set before the folder loads, as the tree goes on reading while the files are read.
  ScrollToSelection_ = true;
  if (tvFolders->currentIndex() == index) FolderChanged(folder);
  else tvFolders->setCurrentIndex(index);
  tvFolders->scrollTo(index);
}

QString TMainForm::SelectedFolder() const {
  const QModelIndex index = tvFolders->currentIndex();
  return index.isValid() ? Folders_->filePath(index) : QString();
}

void TMainForm::RefreshFolderTree() {
  // The model watches the folders it shows; a new root walk re-reads what changed
  // behind its back (network shares, folders made by other programs).
  const QString selected = SelectedFolder();
  Folders_->setRootPath(QString());
  Folders_->setRootPath(QDir::rootPath());
  if (!selected.isEmpty()) {
    const QModelIndex index = Folders_->index(selected);
    if (index.isValid()) {
      const QSignalBlocker block(tvFolders->selectionModel());
      tvFolders->setCurrentIndex(index);
    }
  }
}

void TMainForm::FolderChanged(const QString& path) {
  if (Loading_ || RestoringSelection_) return;
  // Kept, an edit keeps the folder it belongs to: the tree goes back to it.
  if (!ResolveUnsavedEdits()) {
    RestoringSelection_ = true;
    const auto restored = qScopeGuard([this] { RestoringSelection_ = false; });
    SelectFolder(Settings_.LastFolder);
    return;
  }
  if (!path.isEmpty() && QFileInfo(path).isDir()) {
    Settings_.LastFolder = path;
    LoadFolder(path);
    RecordRecentFolder(path);
    return;
  }
  // Not a folder of the file system: the rows go, nothing else changes.
  lvFileList->Model()->Clear();
  Totals_ = {};
  UpdatePanels();
}

void TMainForm::LoadFolder(const QString& folder) {
  if (Loading_) return;
  if (!ResolveUnsavedEdits()) return;
  Loading_ = true;
  CancelRequested_ = false;
  Totals_ = {};
  // The window waits, its events running, until the load is over and the rows of the
  // folder shown before are freed, on a thread of their own: freeing 100,000 rows takes
  // a good part of a second.
  QEventLoop waiting;
  std::atomic<int> pending{2};
  const auto oneDone = [&waiting, &pending] {
    if (--pending == 0) QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  };
  std::thread freeing([old = lvFileList->Model()->TakeRows(), oneDone]() mutable {
    old = {};
    oneDone();
  });
  const auto joinFreeing = qScopeGuard([&freeing] {
    if (freeing.joinable()) freeing.join();  // a load that failed did not wait
  });
  ClearAll();
  UpdatePanels();
  RemovedCopies_ = {};
  ShowRemovedCopies();
  ShowResultLine({});

  // The list shows the rows as they come and scrolls; the rest of the window waits. The
  // progress window, a window of its own, keeps its Cancel.
  SetLoadingState(true);
  auto form = std::make_unique<TReadTagForm>(this, LangResource_.LoadLanguageFile(), LangResource_.Message(90019));
  form->ShowCentred();
  QApplication::processEvents();

  TLoadOptions options;
  options.SearchSubDir = Settings_.SearchSubDir;
  options.ShowHiddenFiles = Settings_.ShowHiddenFiles;
  options.ReadTag = Settings_.ReadTag;
  options.SortOrder = soNone;  // the list sorts once the rows are in
  options.Separators = Separators_;
  lvFileList->SetColumnVisible(fcFolder, options.SearchSubDir);

  // The load runs on a thread of its own (TFolderLoad); the window takes its rows and
  // where it is when its timer ticks, so the list lays its rows out once a tick however
  // many batches came, and the bar moves without the load waiting for the window. On a
  // slow disk the first rows are what the user waits for: a batch at most every 20 ms,
  // and the first one taken at once instead of at the next tick.
  options.RowBatchMs = 20;
  if (!options.Cache) options.Cache = Work_.Cache();
  TFolderLoad load(folder, options, Work_.Reader());
  QTimer ticks;
  // The list lays all its rows out again after each append, so a long list takes its
  // rows less often: every tick up to 1,000 rows, then every rows/1,000 ms (100 ms at
  // 100,000 rows, 250 at most). The layouts then stay a small share of the window's time
  // however many rows come.
  QElapsedTimer sinceAppend;
  sinceAppend.start();
  const auto takeRows = [&](bool all) {
    if (!form) return;  // a call queued by the load that came after it
    if (form->Cancelled() || CancelRequested_) load.Cancel();
    if (const std::optional<TScanProgress> progress = load.TakeProgress();
        progress && progress->Phase == TScanProgress::spReading)
      form->SetProgress(progress->Done, progress->Total);
    const int listed = lvFileList->Model()->Count();
    if (!all && sinceAppend.elapsed() < std::min(250, listed / 1000)) return;
    std::vector<TFileRow> rows = load.TakeRows();
    if (rows.empty()) return;
    lvFileList->Model()->AddRows(std::move(rows));
    sinceAppend.restart();
  };
  ticks.setInterval(std::max(1, EventIntervalMs_));
  connect(&ticks, &QTimer::timeout, this, [&] { takeRows(false); });
  // Cancel reaches the load's thread at once, not at the next tick.
  connect(form->btCancel, &QPushButton::clicked, this, [&load] { load.Cancel(); });
  // Through queued calls: one still waiting when the load is over goes with `ticks`
  // and `waiting`.
  load.SetOnRowsWaiting([&ticks, &takeRows] {
    QMetaObject::invokeMethod(&ticks, [&takeRows] { takeRows(false); }, Qt::QueuedConnection);
  });
  load.SetOnDone(oneDone);
  // A Cancel pressed while the progress window came up counts from the start.
  if (form->Cancelled() || CancelRequested_) load.Cancel();
  ticks.start();
  load.Start();
  if (pending > 0) waiting.exec();
  // The loop also ends when the program does: the load then stops where it is.
  if (!load.Done()) load.Cancel();
  load.Wait();
  freeing.join();
  ticks.stop();
  takeRows(true);
  form.reset();
  const TFolderLoadResult result = load.TakeResult();
  if (const std::exception_ptr error = load.Error()) {
    // The rows read before the failure stay, as they came; the failure is told here.
    SetLoadingState(false);
    Loading_ = false;
    CatchToErrorBox(this, [&error] { std::rethrow_exception(error); });
    return;
  }

  PutLoadedRowsInOrder();
  SetLoadingState(false);
  Totals_ = result.Totals;
  UpdatePanels();
  ShowTagCacheStatus();
  // One line for the load: the folder where all were, else the folder loaded.
  for (const TRemovedCopies& removed : result.RemovedCopies) {
    RemovedCopies_.Folder = RemovedCopies_.Count == 0 ? removed.Folder : folder;
    RemovedCopies_.Count += removed.Count;
  }
  ShowRemovedCopies();
  activateWindow();
  Loading_ = false;
  ShowScanMessages(result.Messages);
  emit FolderLoaded();
}

void TMainForm::PutLoadedRowsInOrder() {
  TFileListModel* model = lvFileList->Model();
  const size_t count = size_t(model->Count());
  // The rows came in the order they were read (cached ones first); each knows its place
  // in the search.
  std::vector<int> searchIndex(count);
  for (size_t i = 0; i < count; ++i) searchIndex[i] = FileData(int(i))->ItemIndex;
  const bool sorted = lvFileList->ColumnCount() > 0 && lvFileList->SortOrder() != soNone;
  const int column = lvFileList->SortColumn();
  const TSortMethod method = sorted ? lvFileList->ExtendedColumns()[size_t(column)].SortMethod : smAlphaNoCase;
  const int then = sorted ? lvFileList->ExtendedColumns()[size_t(column)].ThenBy : -1;
  const TSortMethod thenMethod = then >= 0 ? lvFileList->ExtendedColumns()[size_t(then)].SortMethod : smAlphaNoCase;
  const TSortOrder order = lvFileList->SortOrder();
  // Views into the rows, which nothing changes until the order is applied: the list
  // takes no edit or selection while it loads.
  const std::vector<QStringView> keys = sorted ? model->SortKeys(column) : std::vector<QStringView>();
  const std::vector<QStringView> thenKeys = then >= 0 ? model->SortKeys(then) : std::vector<QStringView>();
  std::vector<int> finalOrder(count);
  RunAside([&] {
    std::vector<int> bySearch(count);
    std::iota(bySearch.begin(), bySearch.end(), 0);
    if (!std::is_sorted(searchIndex.begin(), searchIndex.end()))
      std::sort(bySearch.begin(), bySearch.end(), [&](int a, int b) { return searchIndex[size_t(a)] < searchIndex[size_t(b)]; });
    if (!sorted) {
      finalOrder = std::move(bySearch);
      return;
    }
    std::vector<QStringView> inSearchOrder(count);
    for (size_t k = 0; k < count; ++k) inSearchOrder[k] = keys[size_t(bySearch[k])];
    std::vector<QStringView> thenInSearchOrder(thenKeys.empty() ? 0 : count);
    for (size_t k = 0; k < thenInSearchOrder.size(); ++k) thenInSearchOrder[k] = thenKeys[size_t(bySearch[k])];
    const std::vector<int> permutation = thenKeys.empty()
                                             ? SortPermutation(inSearchOrder, method, order)
                                             : SortPermutation(inSearchOrder, method, order, thenInSearchOrder, thenMethod);
    for (size_t k = 0; k < count; ++k) finalOrder[k] = bySearch[size_t(permutation[k])];
  });
  lvFileList->MakeSortWith(finalOrder);
  for (size_t i = 0; i < count; ++i) model->MutableRow(int(i)).Data.ItemIndex = int(i);
}

void TMainForm::SetLoadingState(bool loading) {
  lvFileList->SetBrowseOnly(loading);
  if (loading) {
    // Every control beside the list's way up to the window's centre waits: the folder
    // tree, the editor panel, the ribbon, the splitters' handles.
    WaitingControls_.clear();
    for (QWidget* onPath = lvFileList; onPath && onPath != centralWidget(); onPath = onPath->parentWidget()) {
      QWidget* parent = onPath->parentWidget();
      if (!parent) break;
      for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == onPath || !sibling->isEnabled() || sibling->isWindow()) continue;
        sibling->setEnabled(false);
        WaitingControls_.emplace_back(sibling);
      }
    }
  } else {
    for (const QPointer<QWidget>& control : WaitingControls_)
      if (control) control->setEnabled(true);
    WaitingControls_.clear();
  }
  HoldActions(loading);
}

void TMainForm::HoldActions(bool held) {
  // Paste Tag keeps the state the tag clipboard gave it.
  for (QAction* a : actions())
    if (a != Act(aPasteTag)) a->setEnabled(!held);
  ActionsHeld_ = held;
  ShowSoundState();
}

void TMainForm::SetBusy(bool busy) {
  // While a batch runs the window waits; the progress window, a window of its own,
  // keeps its Cancel.
  centralWidget()->setEnabled(!busy);
  // The list is painted once when the work is done, not after every row a batch
  // refreshes: with thousands of rows that repainting took longer than the writing.
  lvFileList->setUpdatesEnabled(!busy);
  HoldActions(busy);
}

void TMainForm::ShowScanMessages(const std::vector<TScanMessage>& messages) {
  if (messages.empty()) return;
  QStringList lines;
  for (size_t i = 0; i < messages.size() && i < size_t(kMessagesShown); ++i)
    lines << QDir::toNativeSeparators(messages[i].Path) + QStringLiteral(": ") + messages[i].Text;
  if (messages.size() > size_t(kMessagesShown))
    lines << LanguageFormat(kMessageMoreLines, {LanguageLocale().toString(qsizetype(messages.size()) - kMessagesShown)});
  ErrorBox(this, lines.join(u'\n'));
}

void TMainForm::ID3RefreshInformation(const QString& fileName, int index) {
  if (index < 0 || index >= lvFileList->Model()->Count()) return;
  TFileRow& row = lvFileList->Model()->MutableRow(index);
  TFileData& data = row.Data;
  // The panel shows the one selected file as it is now on disk. When that is this file,
  // the read that refreshes the row fills the panel too: one open of the file, not two.
  const int single = OnlySelectedRow();
  const bool panelFromRead = single == index && data.Path == fileName;
  TEditorPanelData panel;
  std::vector<TScanMessage> messages;
  // The cells are refreshed where the list keeps them: a batch refreshes every row it writes.
  const bool read = Work_.RefreshRowAndPanel(fileName, row.Cells, data, Settings_.ReadTag, messages, Separators_,
                                             panelFromRead ? &panel : nullptr);
  lvFileList->Model()->ItemChanged(index);
  ShowScanMessages(messages);
  if (panelFromRead && read) {
    Editor_->ShowData(std::move(panel));
    ShownPath_ = fileName;
  } else if (single >= 0) {
    ShowFileInEditor(FileData(single)->Path);
  }
}

const TFileData* TMainForm::FileData(int row) const {
  if (row < 0 || row >= lvFileList->Model()->Count()) return nullptr;
  return &lvFileList->Model()->Row(row).Data;
}

void TMainForm::SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  const int selectedCount = lvFileList->SelectedCount();
  const auto apply = [&](const QItemSelection& ranges, bool isSelected) {
    for (const QItemSelectionRange& range : ranges) {
      if (range.left() != 0) continue;  // a row's change comes once, with its first column
      for (int row = range.top(); row <= range.bottom(); ++row)
        if (const TFileData* data = FileData(row))
          Totals_ = UpdateSelectionTotals(Totals_, *data, isSelected, selectedCount).Totals;
    }
  };
  apply(selected, true);
  apply(deselected, false);
  if (selectedCount == 0) {
    Totals_.SelectedSize = 0;
    Totals_.SelectedTime = 0;
  }
  if (RestoringSelection_) {
    UpdatePanels();
    return;
  }
  // Another selection would replace the panel: an edit not saved yet is saved, dropped
  // or kept as the user says; kept, the selection goes back to its file.
  const bool sameFile = selectedCount == 1 && FileData(lvFileList->FirstSelected())->Path == ShownPath_;
  if (!sameFile && !ResolveUnsavedEdits()) {
    RestoringSelection_ = true;
    const auto restored = qScopeGuard([this] { RestoringSelection_ = false; });
    if (!ShownPath_.isEmpty()) {
      for (int row = 0; row < lvFileList->Model()->Count(); ++row) {
        if (FileData(row)->Path != ShownPath_) continue;
        const QModelIndex index = lvFileList->model()->index(row, 0);
        lvFileList->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        break;
      }
    } else {
      // The edit was made for several files: they are selected again, and only they.
      QItemSelection again;
      for (int row = 0; row < lvFileList->Model()->Count(); ++row)
        if (EditedPaths_.contains(FileData(row)->Path))
          again.select(lvFileList->model()->index(row, 0), lvFileList->model()->index(row, 0));
      lvFileList->selectionModel()->select(again, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    UpdatePanels();
    return;
  }
  // One selected file fills the editor; none or several empty it. A file that cannot be
  // read says why here, at the selection's own boundary. No tick outlives the files it
  // was made for.
  EditedPaths_.clear();
  if (!sameFile) ClearEditorBoxes();
  if (selectedCount == 1) {
    CatchToErrorBox(this, [this] { ShowFileInEditor(FileData(lvFileList->FirstSelected())->Path); });
  } else {
    ClearAll();
    for (const int row : lvFileList->SelectedRows()) EditedPaths_ << FileData(row)->Path;
  }
  UpdatePanels();
}

void TMainForm::UpdatePanels() {
  const int rows = lvFileList ? lvFileList->Model()->Count() : 0;
  const int selected = lvFileList ? lvFileList->SelectedCount() : 0;
  const auto panel = [this](int index, int key, const QString& value) {
    Panels_[size_t(index)]->setText(FormatMessage(LangResource_.Message(key), {value}));
  };
  panel(0, 30081, QString::number(rows));
  panel(1, 30082, QString::number(selected));
  panel(2, 30083, FormatSeconds(Totals_.TotalTime));
  panel(3, 30084, FormatSeconds(Totals_.SelectedTime));
  // The sizes say which they are, as the other cells do: two bare "23.05 MB" side by
  // side leave the reader to guess.
  const auto size = [this](int index, int key, int64_t bytes) {
    const QString value =
        FormatMessage(LangResource_.Message(30085), {FormatMegabyteValue(bytes, DecimalSeparator_)});
    Panels_[size_t(index)]->setText(FormatMessage(LangResource_.Message(key), {value}));
  };
  size(4, kMessageTotalSize, Totals_.TotalSize);
  size(5, kMessageSelectedSize, Totals_.SelectedSize);
  for (QLabel* cell : Panels_) cell->setAccessibleName(cell->text());
  if (lvFileList) {
    const QString keys = Act(aOpenFolder)->shortcut().toString(QKeySequence::NativeText);
    lvFileList->SetEmptyText(FormatMessage(LangResource_.Message(kMessageEmptyList), {keys}));
  }
}

void TMainForm::ShowResultLine(const QString& line) {
  StatusResult_->setText(line);
  StatusResult_->setToolTip(line);
  StatusResult_->setAccessibleName(line);
  StatusResult_->setVisible(!line.isEmpty());
}

QString TMainForm::CountLine(int count, int oneKey, int manyKey) const {
  // "1 file saved" where the language has a text of its own for one; else the form of
  // the count in the language's plural rule (Russian: 21 файл, 22 файла, 25 файлов).
  if (count == 1) return LangResource_.Message(oneKey);
  return FormatMessage(PluralForm(LangResource_.Message(manyKey), count, PluralRuleFor(LangResource_.Language())),
                       {QString::number(count)});
}

QString TMainForm::ResultLine() const { return StatusResult_->isHidden() ? QString() : StatusResult_->text(); }

QString TMainForm::PanelText(int panel) const {
  return panel >= 0 && panel < 6 ? Panels_[size_t(panel)]->text() : QString();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (Loading_) {
    // Closing while a folder loads cancels the load first; the window closes after it.
    CancelRequested_ = true;
    event->ignore();
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  // An edit not saved yet is the user's to save or drop; Cancel keeps the window.
  if (!ResolveUnsavedEdits()) {
    event->ignore();
    return;
  }
  const QString selected = SelectedFolder();
  if (!selected.isEmpty()) Settings_.LastFolder = selected;
  Settings_.SortColumn = lvFileList->SortColumn();
  Settings_.SortOrder = lvFileList->SortOrder();
  // A hidden column has no width to keep: it keeps the one it was read with.
  for (int column = 0; column < std::min(lvFileList->ColumnCount(), kFileColumnCount); ++column)
    if (!lvFileList->header()->isSectionHidden(column))
      Settings_.ColumnWidths[size_t(column)] = lvFileList->header()->sectionSize(column);
  Settings_.Language = LangResource_.Language();
  Settings_.ViewFolders = FolderPanel_->isVisible();
  if (FolderPanel_->isVisible()) Settings_.FoldersWidth = FolderPanel_->width();
  Settings_.Window.Maximized = isMaximized();
  const QRect bounds = isMaximized() ? normalGeometry() : geometry();
  Settings_.Window.Left = frameGeometry().x();
  Settings_.Window.Top = frameGeometry().y();
  if (isMaximized()) {
    Settings_.Window.Left = bounds.x();
    Settings_.Window.Top = bounds.y();
  }
  Settings_.Window.Width = bounds.width();
  Settings_.Window.Height = bounds.height();
  // The player lets go of its stream and the sound device before the window goes.
  tmPlayback->stop();
  Player_->Close();
  // The skins folder and the skin as the manager has them, also when they could not be
  // shown this run.
  StoreSkinValues(SkinManager_, Settings_);
  WriteStore([this] { Settings_.WriteAtClose(*Store_, OddColorInUse(), EvenColorInUse()); });
  event->accept();
}

}  // namespace app
