#pragma once
// How a file is read into the editor panel's values (editorvalues.h), and how they are
// written into one file (every field) or into many (only the checked fields). QtCore
// only: the window fills a TEditorValues from its controls, and `sonivex-cli set` fills
// one from its options, and both save through the very same steps: the one write of the
// extended editor's field table (extendedwrite.h), of which the panel's fields are a part.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "editorvalues.h"
#include "filerow.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mpegaudio.h"
#include "tagitems.h"
#include "v1text.h"
#include "writeprotection.h"

namespace app {

struct TTagEdit;
struct TSaveReport;

enum class TSaveMode : int {
  Write,
  // Everything up to the write: the file is read, every value checked and refused as
  // for the write, the report made; nothing is written, not even the file's time.
  DryRun,
};

// The checked fields a save into several files would empty in each of them: the field
// (both parts of Track and Disk) holds nothing, and for Comment, Lyrics and Picture
// neither the memo nor the item list has anything. In the order of TEditorField.
std::vector<TEditorField> EmptiedFields(const TEditorValues& values, const TEditorChecks& checks);

// "7/12" -> "7" and "12"; without "/" the whole text is the number.
void SplitAtSlash(const QString& text, QString& number, QString& total);
// The number, or number + "/" + total when the total is not empty.
QString JoinWithSlash(const QString& number, const QString& total);

// Fills the values from the open ID3v2 tag (FillEditorFromID3v2): pictures without data
// are left out. The memos show item 0.
void FillValuesFromID3v2(tags::TID3v2Tag& tag, TEditorValues& values);
// Fills only what is still empty from the open ID3v1 tag (FillEditorFromID3v1).
void FillValuesFromID3v1(const tags::TID3v1Tag& tag, TEditorValues& values);

// Case conversion (ChangeCaseLetters) by `caseLetters`: 0 unchanged, 1 lower, 2 upper,
// 3 CapitalizeFirst, 4 CapitalizeWords with `mask`; other values leave the text.
QString ChangeCaseLetters(const QString& text, int caseLetters, const QString& mask);
QString CapitalizeFirst(const QString& text);
// Lower-cases, then upper-cases each character that follows one of `mask` (an empty
// mask counts as one blank) or starts the text.
QString CapitalizeWords(const QString& text, const QString& mask);

// What a save takes from the settings.
struct TSaveSettings {
  int WriteTag = rtBoth;  // 0 ID3v1, 1 ID3v2, 2 both; anything else writes nothing
  bool UnsynchroniseID3 = false;
  bool ModifyFileDate = false;
  int CaseLetters = 0;
  QString InitialCapsMask;
  // ID3v1 and Lyrics3 hold single-byte text in the chosen code page. A text the page
  // cannot hold goes in as a spelling it holds (Approximate), refuses the file before it
  // is touched, naming the field and the page (Refuse), or leaves the old field as it
  // was (Keep); the ID3v2 tag keeps the whole text in each case.
  TV1Text V1Text = TV1Text::Approximate;
  // With the tag's encoding ISO-8859-1, a text it cannot hold makes the whole ID3v2 tag
  // of that file Unicode (UTF-16 below 2.4, UTF-8 in 2.4) instead of an error. The
  // window wants that; a script that asked for latin1 gets the error.
  bool WidenEncoding = false;
};

// ID3v1 and Lyrics3 texts as the bytes of the tag's code page, the characters the page
// cannot hold spelled as it can (ApproximateForCodePage), where the ID3v2 tag keeps the
// whole text.
std::string ID3v1LossyBytes(const tags::TID3v1Tag& tag, std::u16string_view text);
// Throws std::invalid_argument naming the field, the holder ("ID3v1", "Lyrics3"), the
// page and the first character the tag's code page cannot hold; nothing when it holds
// them all.
void RefuseUnencodable(const tags::TID3v1Tag& tag, const std::string& field, std::u16string_view text,
                       const char* holder = "ID3v1");

// The case steps before every write (only when caseLetters > 0).
void ID3v1ChangeCase(tags::TID3v1Tag& tag, int caseLetters, const QString& mask);
void ID3v2ChangeCase(tags::TID3v2Tag& tag, int caseLetters, const QString& mask);

// A file's last-write time, to give back after a write (ModifyFileDate): exact to the
// nanosecond. Empty for a file that cannot be looked up.
struct TFileTime {
  int64_t Seconds = 0;
  int64_t Nanoseconds = 0;
};
std::optional<TFileTime> ReadFileTime(const QString& fileName);
// Throws tags::EFileError when the time cannot be set. While the file's new content
// waits in the rewrite batch active on this thread, the time goes on that waiting copy,
// so that the file has it once the batch commits.
void RestoreFileTime(const QString& fileName, const TFileTime& time);

// The tag components a save works with, on one file system (tests pass a faulty one).
// The caller sets the ID3v2 version and encoding to save and ID3v1's EditLyrics.
class TTagWriter {
 public:
  explicit TTagWriter(tags::TFileSystem* fileSystem = nullptr);
  tags::TID3v2Tag ID3v2Tag;
  tags::TID3v1Tag ID3v1Tag;
  TSaveSettings Settings;
  // What every write through this writer (the saves here and TTagOperations) does with
  // a write-protected file: refuse it (EWriteProtected, before anything is written) or
  // write it and give it its mode back. A caller that asked the user sets it per file.
  TWriteProtection WriteProtection = TWriteProtection::Refuse;
  // The ID3v1 and Lyrics3 fields ("Title", "Comment", ...) whose text the last save or
  // sync through this writer wrote as an approximation (V1Text Approximate), each once,
  // in the order they were written. Cleared when a save starts.
  std::vector<std::string> Approximated;

  // The bytes the ID3v1 or Lyrics3 field `field` of the open ID3v1 tag is to hold of
  // `text` by Settings.V1Text: the text itself when the code page holds it; else its
  // approximation (recorded in Approximated), nothing (Keep: the field stays as it is),
  // or std::invalid_argument (Refuse, as RefuseUnencodable with `holder`).
  std::optional<std::string> ID3v1Text(const char* field, std::u16string_view text, const char* holder = "ID3v1");

  // One file, every field of the panel (SaveFileTags).
  void SaveFileTags(const QString& fileName, const TEditorValues& values);
  // One of several files: only the checked fields; the rest keep the file's values
  // (SaveCheckedTags).
  void SaveCheckedTags(const QString& fileName, const TEditorValues& values, const TEditorChecks& checks);

  // The one write of a file's tags (see tagedit.h): everything the edit asks for, read
  // and written through one handle, every value checked before the file is touched
  // (std::invalid_argument: a value the tag cannot hold; std::runtime_error: a value the
  // engine or the command line refused), a file that holds something other than MPEG
  // audio refused (RefuseOtherContent), both tags planned in memory and written in one
  // step, a write-protected file refused or written by WriteProtection, the file's date
  // kept. Platform failures are tags::ETagError, with the file as it was. Only a regular
  // file is read or written: anything else fails with the open, "Invalid argument".
  TSaveReport SaveEdit(const QString& fileName, const TTagEdit& edit, TSaveMode mode = TSaveMode::Write);
  // The same for a path in the file system's own bytes, as the command line has it.
  TSaveReport SaveEditAt(const std::string& path, const TTagEdit& edit, TSaveMode mode = TSaveMode::Write);

  // The panel's values through SaveEdit: every field with `checks` null (one file), else
  // only the checked ones.
  void Save(const QString& fileName, const TEditorValues& values, const TEditorChecks* checks);

 private:
  friend struct TEditRun;
  // A new ID3v1 tag (the file had none) takes every field it can hold from `source`, the
  // ID3v2 tag as it is to be written: a text the code page cannot hold is approximated
  // (V1Text Approximate) or left out; a track ID3v1 cannot hold is none, as Synchronize
  // gives it.
  void FillNewID3v1(tags::TID3v2Tag& source);
};

// Throws tags::ETagError ("\"<path>\" is not an MPEG audio file; its tags were left as
// they were") when the file holds something other than MPEG audio: a tag written into
// a picture or a WAV file named .mp3 would damage it for its own programs. A file of
// tags only, or an empty one, may take tags.
void RefuseOtherContent(tags::TFileSystem& fileSystem, const std::string& path);

// The ID3v1 track number of a track text, the number before a "/" (leading zeros and a
// plus sign allowed: "0007", "+7", "07/12" are 7): 0 when that is empty; throws
// std::invalid_argument with "'<text>' is not a valid integer value" when it is not a
// whole number from 0 to 255.
uint8_t ID3v1TrackNumber(const QString& text);

}  // namespace app
