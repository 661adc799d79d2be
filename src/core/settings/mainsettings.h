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
#include "v1text.h"

class TRegistryExt;

namespace app {

// How Synchronize copies: which tag kind's fields go into the other.
enum TSyncDirection : int { sdV1ToV2 = 0, sdV2ToV1 = 1 };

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
  bool operator==(const TWindowPlacement&) const = default;
};

// The 34 characters after which a word starts with a capital.
QString DefaultInitialCapsMask();

// The settings come in groups, one per subsystem. Each group reads and writes its own
// values in its own section(s) of the store, so a settings dialog can edit a copy of
// the groups it shows and hand them back. Every group has:
//   Read(store, ...)        every value that exists; a missing one keeps its default;
//   Write(store, ...)       every value Read reads, in the same keys (a dialog's OK);
//   WriteAtClose(store, ...) the values the main window writes when it closes.
// A new group is a struct of that shape, one more base of TMainSettings and one line in
// each of TMainSettings' Read, Write and WriteAtClose.

// The tag cache's size limit: offered and stored in whole megabytes within these bounds.
constexpr int kDefaultTagCacheLimit = 256;
constexpr int kMinimumTagCacheLimit = 16;
constexpr int kMaximumTagCacheLimit = 16384;
// The history of writes' size limit, in whole megabytes within these bounds.
constexpr int kDefaultWriteHistoryLimit = 1024;
constexpr int kMinimumWriteHistoryLimit = 16;
constexpr int kMaximumWriteHistoryLimit = 65536;

// Section General: the folders, the list, the language, the skins.
struct TGeneralSettings {
  QStringList HistoryList;
  int NumberRecentFolders = 10;
  QString SpecificFolder;
  bool UseSpecificFolder = false;
  QString LastFolder;
  bool SearchSubDir = false;
  QString SkinsFolder;
  QString SkinName = QStringLiteral("Black Box");
  bool UseSkins = true;
  // The lasting cache of what a folder load reads of each file: on or off, and the most
  // it may take on disk, in megabytes.
  bool UseTagCache = true;
  int TagCacheLimit = kDefaultTagCacheLimit;
  // The lasting history of every write, so a run can be undone later: on or off, and
  // the most it may take on disk, in megabytes (the oldest runs go first; the limit
  // never stops a save).
  bool UseWriteHistory = true;
  int WriteHistoryLimit = kDefaultWriteHistoryLimit;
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

  // The folders default to `musicFolder`, the skins folder to `skinsFolder`.
  // SpecificFolder and UseSpecificFolder are created when missing; with
  // UseSpecificFolder the start folder is SpecificFolder.
  void Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder);
  // A row colour not set is left as the store has it; the language is always written.
  void Write(TRegistryExt& store) const;
  // The list, the folders, the skin, the sort and the language; each row colour only
  // when it is not stored yet, with the colour in use.
  void WriteAtClose(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const;
  bool operator==(const TGeneralSettings&) const = default;
};

// Section General: how tags are read, written and removed, and the tag components'
// choices.
struct TTagSettings {
  // The single-byte code page of ID3v1 and Lyrics3 texts (CodePageNames()).
  QString CodePage = QStringLiteral("Windows-1252");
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
  // What a save and Synchronize write into ID3v1 and Lyrics3 of a text the code page
  // cannot hold: a TV1Text (0 approximate, 1 refuse, 2 keep the old field); another
  // stored number is approximate.
  int V1Text = int(TV1Text::Approximate);
  TV1Text V1TextChoice() const {
    return V1Text == int(TV1Text::Refuse) || V1Text == int(TV1Text::Keep) ? TV1Text(V1Text) : TV1Text::Approximate;
  }
  // The Synchronize Tags dialog's last choice.
  bool TagsOverwrite = true;
  int TagsTypeSynch = 1;  // 0: ID3v1 to ID3v2; anything else: ID3v2 to ID3v1
  TSyncDirection SyncDirection() const { return TagsTypeSynch == 0 ? sdV1ToV2 : sdV2ToV1; }
  void SetSyncDirection(TSyncDirection direction) { TagsTypeSynch = direction == sdV1ToV2 ? 0 : 1; }

  void Read(TRegistryExt& store);
  // A value not set (the optional ones) is left as the store has it.
  void Write(TRegistryExt& store) const;
  // The synchronisation choice only.
  void WriteAtClose(TRegistryExt& store) const;
  bool operator==(const TTagSettings&) const = default;

  // Puts the stored tag values into the components: the version first, then the
  // encoding that matches it (V3 below 2.4, V4 for 2.4); the Lyrics3 switch; the default
  // frame language. Values not stored leave the component's default.
  void ApplyTagSettings(tags::TID3v2Tag& id3v2, tags::TID3v1Tag& id3v1, tags::TISO_639_2& languages) const;
};

// Section General: which operations ask before they run.
struct TConfirmationSettings {
  bool ConfirmSavingTags = false;
  bool ConfirmRemovingTags = true;
  bool ConfirmPastingTags = true;
  bool ConfirmCuttingTags = true;
  bool ConfirmRemovingFrames = true;
  bool ConfirmCopyingFiles = true;
  bool ConfirmMovingFiles = true;
  bool ConfirmDeletingFiles = true;

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  // Only the settings dialog changes them: nothing is written at close.
  void WriteAtClose(TRegistryExt&) const {}
  bool operator==(const TConfirmationSettings&) const = default;
};

// Section Player.
struct TPlayerSettings {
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

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  // Every value: the window changes them as it runs.
  void WriteAtClose(TRegistryExt& store) const { Write(store); }
  bool operator==(const TPlayerSettings&) const = default;
};

// Section MainForm: the window's placement, the folder panel, the editor's boxes, the
// file list's column widths.
struct TMainFormSettings {
  bool ViewFolders = true;
  int FoldersWidth = 240;
  TWindowPlacement Window;
  std::array<bool, kEditorBoxCount> EditorBoxes{};
  // The file list's column widths in pixels, by TFileColumn, stored by the column's key
  // (ColumnWidthArtist, ...; read from the numbered ColumnWidth0, ... of older stores);
  // 0 leaves the window's own width. A stored width outside what a column can take
  // (a hidden column's 0, a negative or a huge one) reads as 0.
  std::array<int, kFileColumnCount> ColumnWidths{};
  static constexpr int kMinColumnWidth = 8;
  static constexpr int kMaxColumnWidth = 10000;
  static QString ColumnWidthKey(int column);
  // The key older stores kept a width under: the column's number in those versions.
  static QString OldColumnWidthKey(int number);

  void Read(TRegistryExt& store);
  // A part of the placement not set is left as the store has it.
  void Write(TRegistryExt& store) const;
  // Every value: the window changes them as it runs.
  void WriteAtClose(TRegistryExt& store) const { Write(store); }
  bool operator==(const TMainFormSettings&) const = default;
};

// Every group, so that `Settings.ReadTag` names a value directly and
// `TTagSettings copy = Settings;` takes one group out (Group<T>() = copy puts it back).
struct TMainSettings : TGeneralSettings, TTagSettings, TConfirmationSettings, TPlayerSettings, TMainFormSettings {
  template <class TGroup>
  TGroup& Group() { return *this; }
  template <class TGroup>
  const TGroup& Group() const { return *this; }

  // Each group's Read: General, tags, confirmations, Player, MainForm.
  void Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder);
  // Each group's Write.
  void Write(TRegistryExt& store) const;
  // What the window writes at close: General's at-close values, then MainForm, then
  // Player.
  void WriteAtClose(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const;
  bool operator==(const TMainSettings&) const = default;
};

// The user's music folder: the XDG music folder when it exists, else the home folder.
QString UserMusicFolder();

}  // namespace app
