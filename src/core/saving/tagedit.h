#pragma once
// One write of a file's tags, whatever asked for it: the editor panel, the extended
// editor, Paste, Remove, Synchronize, Delete Frames, Repair, the tools and every writing
// command of `sonivex-cli`. A TTagEdit says everything the write is to change; the
// writer's SaveEdit opens the file once, reads what the edit needs through that one
// handle, refuses what must be refused before anything is written, writes both ends of
// the file in one step, keeps the file's date, and tells what it did in a TSaveReport.
// A dry run is the same call that stops before the write.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "extendedfields.h"
#include "extendedwrite.h"
#include "filerow.h"
#include "id3types.h"

namespace app {

struct TTagClipboard;

// How the ID3v2 tag's version and encoding to save are chosen for each file.
struct TVersionChoice {
  // Off: the writer's own (the settings' version and encoding). On: the version the tag
  // was read in (2.3 for a file without one), so its other frames stay as they are,
  // unless Version names another; the encoding by Encoding, else UTF-16 below 2.4 and
  // UTF-8 in 2.4.
  bool AsRead = false;
  std::optional<tags::TID3v2VersionToSave> Version;
  std::optional<tags::TID3v2Encoding> Encoding;
};

// "2.2", "2.3", "2.4" and "latin1", "utf16", "utf16be", "utf8": the words scripts read.
const char* VersionName(tags::TID3v2VersionToSave version);
const char* EncodingName(tags::TID3v2Encoding encoding);
// The version a tag read in `majorVersion` (0: none) is saved in: the same, else 2.3.
tags::TID3v2VersionToSave DefaultVersion(int majorVersion);
// UTF-16 where 2.2 and 2.3 allow nothing wider, UTF-8 for 2.4.
tags::TID3v2Encoding DefaultEncoding(tags::TID3v2VersionToSave version);
// Whether the version can carry the encoding (2.2 and 2.3 know Latin-1 and UTF-16 only).
bool VersionAllows(tags::TID3v2VersionToSave version, tags::TID3v2Encoding encoding);
// Empty when `version` can carry `encoding`, else "ID3v2 2.3 cannot hold utf8 text".
std::string CheckVersionEncoding(tags::TID3v2VersionToSave version, tags::TID3v2Encoding encoding);

// A text-frame property set by its name, with the value as given (UTF-8): the command
// line's fields that no editor field holds, and a field whose frame the version to save
// lacks, which goes where that version keeps the same (a time stamp below 2.4 into year,
// date and time) or is refused naming the version.
struct TPropertyEdit {
  std::string Name;   // as given, for messages
  std::string Property;  // the property it names
  std::string Value;
};

// One ID3v1 field set on its own ("Title", "Artist", "Album", "Year", "Comment",
// "Track", "Genre"), the value as given (UTF-8): a longer text is cut by the format and
// reported; a genre by its number or name.
struct TID3v1FieldEdit {
  std::string Name;
  std::string Value;
};

// A popularimeter's rating for one e-mail address; its play counter stays.
struct TRatingEdit {
  std::string EMail;
  uint8_t Rating = 0;
};

// A user text or URL merged into the file's list by its description: the item of the
// same description takes the value in its place, an empty value deletes it, a new one is
// added after the others. Value as given (UTF-8).
struct TUserItemEdit {
  std::string Description;
  std::string Value;
};

struct TTagEdit {
  // ---- Which tags: by default the settings' WriteTag (0 ID3v1, 1 ID3v2, 2 both).
  std::optional<int> WriteTag;
  TVersionChoice Version;
  // By default the settings' CaseLetters; 0 leaves every text's case as it is.
  std::optional<int> CaseLetters;
  // By default the settings' UnsynchroniseID3.
  std::optional<bool> Unsynchronise;
  // The ID3v2 tag keeps being unsynchronised or not, as it was read.
  bool UnsynchroniseAsRead = false;
  // Every text frame of the ID3v2 tag is written again in the encoding to save (a
  // conversion); a text that encoding cannot hold refuses the file.
  bool ReencodeTexts = false;
  // By default the settings' ModifyFileDate.
  std::optional<bool> KeepDate;

  // ---- Field assignments, keyed by the extended editor's table: the ticked fields are
  // written, every other one keeps the file's value.
  TExtendedValues Values;
  TExtendedChecks Checks{};
  // The ID3v1 fields the values go to: by default the ticked ones.
  std::optional<TExtendedChecks> ID3v1Checks;
  // An ID3v1 tag the save creates takes every field it holds from the file's values
  // after the save; off, it holds what this edit writes into it alone.
  bool CompleteNewID3v1 = true;

  // ---- Kinds of edit that join a value with what the file holds
  // A Track or Disk given without a total keeps the total the file holds beside it.
  bool KeepTrackTotal = false;
  bool KeepDiskTotal = false;
  // The comment memo goes into the file's first comment, written with this language
  // (its description kept, the other comments as they are); a new comment without any.
  std::optional<QByteArray> MemoIntoFirstComment;
  // The ID3v1 track, set as a number (the ID3v2 track text may carry padding or a total).
  std::optional<uint8_t> ID3v1Track;
  // A ticked text field whose frame the version to save lacks goes in as its property
  // (see TPropertyEdit) instead of being refused by the value writer.
  bool PropertiesForMissingFrames = false;
  std::vector<TPropertyEdit> Properties;
  std::vector<TID3v1FieldEdit> ID3v1Fields;
  std::vector<TUserItemEdit> UserTexts;
  std::vector<TUserItemEdit> UserURLs;
  std::vector<TRatingEdit> Ratings;
  std::optional<uint32_t> PlayCount;
  // Frames deleted before anything else: every frame of each identifier ("TXXX"; by the
  // kind it stands for in another version too), the frames of each kind, and the frames
  // at places of the tag as the file holds it (0-based; any order, once each).
  std::vector<std::string> DeleteFrameIDs;
  std::vector<tags::TID3v2FrameID> DeleteFrameKinds;
  std::vector<int> DeleteFramePositions;
  // Any message the engine gives while the edit goes in (a value it refuses) refuses the
  // file, with that message.
  bool RefuseOnEngineMessage = false;

  // ---- Whole tags
  // Taken out in the same single write: the ID3v1 tag (with the Lyrics3 block in front of
  // it), the ID3v2 tag, the Lyrics3 block alone.
  bool RemoveID3v1 = false;
  bool RemoveID3v2 = false;
  bool RemoveLyrics3 = false;
  // The clipboard's tags replace the file's (by WriteTag); nothing else of the edit applies.
  const TTagClipboard* Paste = nullptr;
  // Both ends of the file replaced by these exact bytes, whatever WriteTag says: `Head` in
  // place of the ID3v2 region, `Tail` in place of the Lyrics3 block and the ID3v1 tag
  // (an undo puts back what the file held). Nothing else of the edit applies.
  struct TEnds {
    QByteArray Head;
    QByteArray Tail;
  };
  std::optional<TEnds> Ends;
  // Album, Artist, Genre, Title, Track and Year copied from one tag kind to the other
  // (0: ID3v1 to ID3v2, 1: ID3v2 to ID3v1); with SyncOverwrite every target field is
  // replaced, else only the empty ones are filled.
  std::optional<int> SyncDirection;
  bool SyncOverwrite = false;
  // The ID3v2 tag written anew from what could be read of it, in the version read.
  bool Repair = false;

  // ---- The report
  // The cells of the list before and after, as a list reading the written tags shows them.
  bool ReportCells = false;
};

// The panel's values and ticks as an edit, the same fields for both tags.
TTagEdit PanelEdit(const TEditorValues& values, const TEditorChecks& checks);

// What SaveEdit did, or with a dry run would do.
struct TSaveReport {
  // The file was written (a dry run: would be). False when there was nothing to change.
  bool Written = false;
  // The ID3v2 tag as saved.
  tags::TID3v2VersionToSave Version = tags::ive2_3;
  tags::TID3v2Encoding Encoding = tags::ienUTF_16;
  // The frames the version saved has no place for, left out of the tag.
  std::vector<std::string> Dropped;
  // The ID3v1 and Lyrics3 fields written as an approximation of their text, each once.
  std::vector<std::string> Approximated;
  // What was written but not as given (an ID3v1 text cut to the field's width).
  std::vector<std::string> Warnings;
  // How many frames the deletions took out.
  int DeletedFrames = 0;
  // What the removals took out.
  bool RemovedID3v1 = false;
  bool RemovedID3v2 = false;
  bool RemovedLyrics3 = false;
  // A synchronisation: 0 written, 1 no source tag, 2 every target field filled already.
  int SyncResult = 0;
  // A repair: what the reader had to tolerate, and what the repair leaves out.
  std::vector<std::string> Problems;
  std::vector<std::string> Unreadable;
  // With ReportCells.
  std::array<QString, kFileColumnCount> CellsBefore;
  std::array<QString, kFileColumnCount> CellsAfter;
};

}  // namespace app
