#pragma once
// The main window's settings as they are read at start and written at close: plain
// values, so the rules (defaults, what replaces what, what is written when, in which
// order the tag values apply) are tested without a window.

#include <array>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "filerow.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "iso639.h"

class TRegistryExt;

namespace app {

// A colour as the store keeps it: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
using TColorValue = uint32_t;
inline constexpr TColorValue kSystemWindowColor = 0xFF000005;

// The write-this-field boxes of the editor, in the order of their settings.
inline constexpr int kEditorBoxCount = 20;
// The setting names (section MainForm) and the control names of the editor's boxes.
extern const std::array<const char*, kEditorBoxCount> kEditorBoxSettings;
extern const std::array<const char*, kEditorBoxCount> kEditorBoxControls;

// The window's bounds as stored; a part that is missing is empty.
struct TWindowPlacement {
  bool Maximized = false;
  std::optional<int> Left, Top, Width, Height;
};

// The 34 characters after which a word starts with a capital.
QString DefaultInitialCapsMask();

struct TMainSettings {
  // General: folders and list
  QStringList HistoryList;
  int NumberRecentFolders = 10;
  QString SpecificFolder;
  bool UseSpecificFolder = false;
  QString LastFolder;
  bool SearchSubDir = false;
  QString SkinsFolder;
  QString SkinName = QStringLiteral("Black Box");
  bool UseSkins = true;
  int SortColumn = fcFileName;
  TSortOrder SortOrder = soAscending;
  bool DeleteToRecBin = true;
  bool ModifyFileDate = false;
  bool ShowHiddenFiles = false;
  bool GridLines = false;
  bool UseRowColor = false;
  std::optional<TColorValue> RowColorOdd;   // empty: not stored yet
  std::optional<TColorValue> RowColorEven;  // empty: not stored yet
  QString Language;
  bool LanguageStored = false;  // whether the store had a Language value at all
  QStringList UserDefinedGenres;
  // General: tags
  int ReadTag = rtBoth;
  int WriteTag = rtBoth;
  int RemoveTag = rtBoth;
  std::optional<int> VersionToSave;
  std::optional<int> TextEncodingV3;
  std::optional<int> TextEncodingV4;
  bool UnsynchroniseID3 = false;
  std::optional<bool> WriteLyrics3v2;
  std::optional<int> DefaultFrameLanguage;
  int CaseLetters = 0;
  QString InitialCapsMask = DefaultInitialCapsMask();
  bool TagsOverwrite = true;
  int TagsTypeSynch = 1;
  // General: confirmations
  bool ConfirmSavingTags = false;
  bool ConfirmRemovingTags = true;
  bool ConfirmPastingTags = true;
  bool ConfirmCuttingTags = true;
  bool ConfirmRemovingFrames = true;
  bool ConfirmCopyingFiles = true;
  bool ConfirmMovingFiles = true;
  bool ConfirmDeletingFiles = true;
  // Player
  int Volume = 50;
  bool ShowVisualization = true;
  bool ShowPeaks = true;
  TColorValue BackgroundColor = 0;
  TColorValue BandsColor = 16744448;
  TColorValue PeaksColor = 4892159;
  int DrawMode = 1;
  int BandWidth = 5;
  int PeakFall = 1;
  int BandFall = 3;
  // MainForm
  bool ViewFolders = true;
  int FoldersWidth = 240;
  TWindowPlacement Window;
  std::array<bool, kEditorBoxCount> EditorBoxes{};

  // Reads every value that exists; a missing one keeps its default. The folders default
  // to `musicFolder`, the skins folder to `skinsFolder`. SpecificFolder and
  // UseSpecificFolder are created when missing; with UseSpecificFolder the start folder
  // is SpecificFolder.
  void Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder);
  // Writes what the window writes at close: General's at-close values (each row colour
  // only when it is not stored yet, with the colour in use), then MainForm, then Player.
  void Write(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const;

  // Puts the stored tag values into the components: the version first, then the
  // encoding that matches it (V3 below 2.4, V4 for 2.4); the Lyrics3 switch; the default
  // frame language. Values not stored leave the component's default.
  void ApplyTagSettings(tags::TID3v2Tag& id3v2, tags::TID3v1Tag& id3v1, tags::TISO_639_2& languages) const;
};

// The user's music folder: the XDG music folder when it exists, else the home folder.
QString UserMusicFolder();

}  // namespace app
