#pragma once
// The language key catalogue: every text of the interface a language file can replace.
// One table, one row per element a key sets. A key may set several elements (80005 sets
// every Cancel button); all of them take the same translated value, while each keeps its
// own built-in English text for when the language file lacks the key.
//
// Windows are named by their class ("TMainForm", "TSettingsForm", the pages of the
// extended tag editor "TFramesStandardFrame" ...); message texts held by the language
// module belong to the pseudo window "messages". Controls are named by their object
// name, which every window gives its controls.

#include <span>
#include <vector>

#include <QString>
#include <QStringList>

namespace app {

// The sections of a language file, in the order a complete file lists them.
enum TLangSection {
  lsMainWindow,
  lsFileList,
  lsTagEditor,
  lsSettings,
  lsDialogBoxes,
  lsButtons,
  lsMessages,
};
inline constexpr int kLangSectionCount = 7;

// What an element of a window is.
enum TLangTarget {
  ltCaption,        // the control's caption, or the text of an edit field
  ltHint,           // the tool-tip hint
  ltLabel,          // the caption of the label attached to the control
  ltColumn,         // the title of column Index of a list
  ltItem,           // entry Index of a drop-down list or radio group
  ltCell,           // the fixed cell at column Index, row Row of a grid
  ltWindowCaption,  // the window's title (Control is empty)
  ltGroupTitle,     // the title of group Index of a collapsible frame bar
  ltMessage,        // a message text of the language module (Control is empty)
};

// Where a missing key takes its text from.
enum TLanguageDefault {
  ldBuiltInText,  // the element's built-in English text: the main window and the messages,
                  // which live for the whole run and see several languages in turn
  ldCurrentText,  // the control's current text: dialogs, created anew in English each time
};

struct TLangEntry {
  TLangSection Section;
  int Key;
  const char* Window;   // Latin-1 class name, or "messages"
  const char* Control;  // Latin-1 object name; "" for window captions and messages
  TLangTarget Target;
  int Index;            // column, item, cell column or group
  int Row;              // cell row
  const char* English;  // UTF-8

  QString WindowName() const { return QString::fromLatin1(Window); }
  QString ControlName() const { return QString::fromLatin1(Control); }
  QString EnglishText() const { return QString::fromUtf8(English); }
};

// One key of the catalogue with the English text a generated English file carries: the
// text of its first element.
struct TLangKey {
  TLangSection Section;
  int Key;
  QString English;
};

inline constexpr const char* kMessagesWindow = "messages";
inline constexpr const char* kMainWindow = "TMainForm";

// Keys of texts the first language files did not have (see the catalogue): the channel
// mode and emphasis of a stream (plus TMPEGChannelMode, TMPEGEmphasis), the names of the
// picture types, the description
// of a frame kind (plus its number in TID3v2FrameID: new kinds go at the end, as stored
// language files rely on these numbers), and newer messages.
inline constexpr int kChannelModeKey = 30501;
inline constexpr int kEmphasisKey = 30511;
inline constexpr int kPictureTypeKey = 30521;  // plus the picture type (0-20)
inline constexpr int kFrameDescriptionKey = 30601;
// The captions of the confirmations and the warnings.
inline constexpr int kMessageConfirmCaption = 90003;
inline constexpr int kMessageWarningCaption = 90024;
inline constexpr int kMessageSaveChanges = 90501;
inline constexpr int kMessageFieldsEmptied = 90502;
inline constexpr int kMessageFramesLeftOut = 90503;
inline constexpr int kMessageFramesInFiles = 90504;
inline constexpr int kMessageNoTagToCopy = 90505;
inline constexpr int kMessageToTrash = 90506;
inline constexpr int kMessageLyrics3Removed = 90508;
inline constexpr int kMessageVolume = 90509;
inline constexpr int kMessagePlaybackPosition = 90510;
inline constexpr int kMessageThumb = 90511;
inline constexpr int kMessageCodePage = 90520;
inline constexpr int kMessageWriteFailed = 90521;
inline constexpr int kMessageRecentFolderGone = 90530;
inline constexpr int kMessageCannotUndoRename = 90540;
// The progress window of a renaming: its caption and "Renaming file %d of %d".
inline constexpr int kMessageRenamingFiles = 90541;
inline constexpr int kMessageRenamingProgress = 90542;
// The status bar's line on the tag cache: off for this run (%s: why), or a database set
// aside, damaged or of another version (%s: where it went).
inline constexpr int kMessageCacheOff = 90550;
inline constexpr int kMessageCacheDamaged = 90551;
inline constexpr int kMessageCacheForeign = 90552;
// The status bar's line on hidden copies left by an interrupted save that a load
// removed (%d: how many, %s: where).
inline constexpr int kMessageRemovedCopies = 90560;
// Reading around broken tags and repairing them (90570-).
inline constexpr int kMessageTagReadAround = 90570;
inline constexpr int kMessageRepairConfirm = 90571;
inline constexpr int kMessageRepairNothing = 90572;
inline constexpr int kMessageRepairing = 90573;
inline constexpr int kMessageRepairDropsNothing = 90574;
inline constexpr int kMessageSaveChangesSeveral = 90575;
// The extended editor on several files (90576-).
inline constexpr int kMessageValuesDiffer = 90576;
inline constexpr int kMessageValuesLost = 90577;
// The cover list's question about a loaded picture not in the list, and the folder
// tree's note on a folder that cannot be read (90600-).
inline constexpr int kMessageAddLoadedCover = 90600;
inline constexpr int kMessageFolderUnreadable = 90601;
// The files whose ID3v1 (or Lyrics3) texts a save wrote as a close spelling the code
// page holds (90630-): the heading with the page, and one line per file.
inline constexpr int kMessageApproximatedHeading = 90630;
inline constexpr int kMessageApproximatedFile = 90631;
// Files whose write permission was removed (90590-): the refusal, the question before a
// write with its buttons and its "for all" box, and the list of the files skipped.
inline constexpr int kMessageWriteProtected = 90590;
inline constexpr int kMessageWriteProtectedAsk = 90591;
inline constexpr int kMessageSaveAnyway = 90592;
inline constexpr int kMessageSkip = 90593;
inline constexpr int kMessageForAllWriteProtected = 90594;
inline constexpr int kMessageWriteProtectedSkipped = 90595;
// The player without a sound output, in the Player page and the status bar: why (no
// device or server, no memory, anything else), what the user can do (the Player page
// only), and when Play last tried again (%s: the time) (90610-).
inline constexpr int kMessageNoSoundDevice = 90610;
inline constexpr int kMessageNoSoundMemory = 90611;
inline constexpr int kMessageNoSoundOther = 90612;
inline constexpr int kMessageNoSoundHint = 90613;
inline constexpr int kMessageNoSoundRetried = 90614;
// A help page no viewer took (%s: its file), or one that is not there (90615-).
inline constexpr int kMessageHelpNoViewer = 90615;
inline constexpr int kMessageHelpMissing = 90616;
// The status bar: the labels of the two sizes (%s: the size as "%f MB" gives it), the
// hint of an empty file list (%s: the Open Folder shortcut), and the line after a save,
// Get Tags, Copy Tag or an undone renaming, one text for one file and one for several
// (%d: how many; %s: the file whose tag was copied) (90720-).
inline constexpr int kMessageTotalSize = 90720;
inline constexpr int kMessageSelectedSize = 90721;
inline constexpr int kMessageEmptyList = 90722;
inline constexpr int kMessageSavedOne = 90723;
inline constexpr int kMessageSavedMany = 90724;
inline constexpr int kMessageGotTagsOne = 90725;
inline constexpr int kMessageGotTagsMany = 90726;
inline constexpr int kMessageTagCopied = 90727;
inline constexpr int kMessageUndoneOne = 90728;
inline constexpr int kMessageUndoneMany = 90729;
// The Player page's line of what plays and its elapsed / total time, as a screen reader
// names them (90730-).
inline constexpr int kMessageNowPlaying = 90730;
inline constexpr int kMessagePlayingTime = 90731;
// The history of writes cannot keep a file, so it is not written.
inline constexpr int kMessageHistoryUnwritable = 90740;

// The history of changes (90750-): a run's count of files and of files undone, its
// summary when all are undone or when it is itself an undo (%d: the run it undid), the
// state of a file of a run, the question of Undo Last Change (%s: the action, %s: its
// time, %d: the files), why there is nothing to undo, the progress of an undo, and the
// status bar's line after one.
inline constexpr int kMessageHistoryFiles = 90750;
inline constexpr int kMessageHistoryUndoneCount = 90751;
inline constexpr int kMessageHistoryAllUndone = 90752;
inline constexpr int kMessageHistoryUndoOf = 90753;
inline constexpr int kMessageHistoryAsWritten = 90754;
inline constexpr int kMessageHistoryUndone = 90755;
inline constexpr int kMessageHistoryChanged = 90756;
inline constexpr int kMessageHistoryGone = 90757;
inline constexpr int kMessageHistoryUnreadable = 90758;
inline constexpr int kMessageHistoryUnfinished = 90759;
inline constexpr int kMessageUndoLastRunAsk = 90760;
inline constexpr int kMessageNothingToUndo = 90761;
inline constexpr int kMessageHistoryOff = 90762;
inline constexpr int kMessageUndoingCaption = 90763;
inline constexpr int kMessageUndoingProgress = 90764;
inline constexpr int kMessageHistoryPutBack = 90765;

// The frames list's number column, the header's position on the Properties page ("byte
// %d") and a picture's size in pixels (30700-).
inline constexpr int kFrameNumberColumnKey = 30700;
inline constexpr int kMessageHeaderAtByte = 30701;
inline constexpr int kMessagePictureDimensions = 30702;
// The names of musical keys (the initial key): a letter minor, flat, flat minor, sharp,
// sharp minor (%s: the letter), and no key (30703-).
inline constexpr int kMessageKeyMinor = 30703;
inline constexpr int kMessageKeyFlat = 30704;
inline constexpr int kMessageKeyFlatMinor = 30705;
inline constexpr int kMessageKeySharp = 30706;
inline constexpr int kMessageKeySharpMinor = 30707;
inline constexpr int kMessageOffKey = 30708;
// The texts the core builds itself, in the published language (PublishLanguage) (90640-).
// Counts of a batch: plural forms (PluralForm), by the total and by the files written.
inline constexpr int kMessageFilesNotWritten = 90640;
inline constexpr int kMessageFilesWritten = 90641;
// A save's refusals: a text its holder cannot hold (field, holder; and the code page),
// a number that is none, a file without MPEG audio.
inline constexpr int kMessageTextNotHeld = 90642;
inline constexpr int kMessageTextNotHeldInPage = 90643;
inline constexpr int kMessageNotInteger = 90644;
inline constexpr int kMessageNotMpeg = 90645;
inline constexpr int kMessageUnknownError = 90646;
// The line under a list cut short ("... and %d more.").
inline constexpr int kMessageMoreLines = 90647;
// The file chooser's choice of the text encoding.
inline constexpr int kMessageEncodingLabel = 90648;
// The extended editor's refusals (90675-90679, 90702-): what a holder cannot hold
// (a link, the tag's encoding, single-byte text), values that are no year, number or
// date, a value the engine refused; a text file's encoding without a character.
inline constexpr int kMessageHolderCannotHold = 90675;
inline constexpr int kMessageNotAYear = 90676;
inline constexpr int kMessageNotAWholeNumber = 90677;
inline constexpr int kMessageNotADate = 90678;
inline constexpr int kMessageValueRefused = 90679;
inline constexpr int kMessageHolderLink = 90702;
inline constexpr int kMessageHolderEncoding = 90703;
inline constexpr int kMessageHolderSingleByte = 90704;
inline constexpr int kMessageEncodingCannotHold = 90705;
// The accessible name of a total's box ("%s (total)"), and the names of the file kinds
// the choosers offer (90706-).
inline constexpr int kMessageTotalOf = 90706;
inline constexpr int kMessageFilterAllFiles = 90707;
inline constexpr int kMessageFilterText = 90708;
inline constexpr int kMessageFilterAll = 90709;
inline constexpr int kMessageFilterBitmaps = 90710;
inline constexpr int kMessageFilterGif = 90711;
inline constexpr int kMessageFilterJpeg = 90712;
inline constexpr int kMessageFilterPng = 90713;
inline constexpr int kMessageFilterTiff = 90714;
inline constexpr int kMessageFilterM3U = 90715;
inline constexpr int kMessageFilterM3U8 = 90716;
inline constexpr int kMessageFilterPLS = 90717;
// Playlists (90650-).
inline constexpr int kMessagePlaylistNotWritten = 90650;
inline constexpr int kMessageIsFolder = 90651;
inline constexpr int kMessageLineBreakInPath = 90652;
// Renaming and its undo (90653-).
inline constexpr int kMessageNewNameEmpty = 90653;
inline constexpr int kMessageNewNameTooLong = 90654;
inline constexpr int kMessageNameTakenTwice = 90655;
inline constexpr int kMessageRenamedNoUndo = 90656;
inline constexpr int kMessageRenamedBack = 90657;
inline constexpr int kMessageJournalNotWritten = 90658;
inline constexpr int kMessageFolderNotCreated = 90659;
inline constexpr int kMessageNotRenamedBackTaken = 90660;
inline constexpr int kMessageNotRenamedBackGone = 90661;
inline constexpr int kMessageWouldRenameBack = 90662;
// Numbering tracks (90663-).
inline constexpr int kMessageFirstTrackRange = 90663;
inline constexpr int kMessageTotalTracksRange = 90664;
inline constexpr int kMessageV1TrackLimit = 90665;
inline constexpr int kMessageTrackV2Only = 90666;
inline constexpr int kMessageTrackNotWritten = 90667;
inline constexpr int kMessageTrackWouldV2Only = 90668;
inline constexpr int kMessageTrackCannotWrite = 90669;
// A listed file that is gone, and failures of file operations that are not one system
// call on one file (90670-).
inline constexpr int kMessageFileGone = 90670;
inline constexpr int kMessageNoTrashHome = 90671;
inline constexpr int kMessageTrashNotMade = 90672;
inline constexpr int kMessageRenameFailed = 90673;
inline constexpr int kMessageToTrashFailed = 90674;
// A system call on a file that failed: one lead per operation ("Cannot open \"%s\": %s",
// the path and the system's own text), in the order of FileOperationNames() (90680-).
inline constexpr int kMessageFileOperationFailed = 90680;

// The operations of kMessageFileOperationFailed as the engine and the file operations
// name them ("open", "create a file in" ...), in key order.
std::span<const char* const> FileOperationNames();
// The messages whose text gives plural forms separated by "|" (PluralForm).
bool IsPluralMessage(int key);

// Every element, grouped by section, keys ascending within a section.
std::span<const TLangEntry> LangCatalogue();

// The section's name as a language file writes it: "Main window", "File list", ...
QString LangSectionName(TLangSection section);

// Every key once, in catalogue order; or only the keys of one section.
std::vector<TLangKey> LangKeys();
std::vector<TLangKey> LangKeys(TLangSection section);

// The elements of one window (a class name or "messages"), in catalogue order.
std::vector<const TLangEntry*> LangWindowEntries(const QString& window);
// The class names of every window that has elements, "messages" aside.
QStringList LangWindows();

// The built-in English text of a message key ("Tag editor" 30073-30086, 30091 and the
// "Messages" keys); empty for a key that is no message.
QString EnglishMessage(int key);
// The section of a message key; false for a key that is no message.
bool MessageSection(int key, TLangSection* section);

// The default rule of a window: the built-in text for the main window and the messages,
// the control's current text for every other window.
TLanguageDefault LangDefaultRule(const QString& window);

// Faults of the table itself, one line each: a key number that appears as two separate
// groups in a section or in two sections, keys out of order, elements without a control.
// Empty when the table is sound.
QStringList LangCatalogueProblems();

}  // namespace app
