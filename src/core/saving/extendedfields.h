#pragma once
// The extended tag editor's forty fields, which every save of user values into an open
// tag writes by (the extended editor's pages, the editor panel's twenty fields, and
// `sonivex-cli set`): the page that shows each, its check box and control, the tag
// property it is read from and written to, and how an unticked field is kept; and the
// values of one file by those fields.

#include <array>
#include <string_view>
#include <vector>

#include <QString>

#include "id3types.h"
#include "tagitems.h"

namespace app {

// The fields in the order a save writes them: a frame the file lacks is added to the
// tag in this order.
enum TExtendedField : int {
  xfTrack, xfDisk, xfTitle, xfArtist, xfAlbum, xfYear, xfBPM, xfGenre, xfComment,
  xfComposer, xfAlbumArtist, xfConductor, xfRemixedBy, xfLyricist, xfPublisher, xfCopyright, xfEncodedBy,
  xfContentGroup, xfSubtitle, xfTrackLength, xfISRC, xfInitialKey, xfLyrics, xfCover,
  xfOriginalArtist, xfOriginalAlbum, xfOriginalLyricist, xfOriginalFileName, xfOriginalReleaseYear,
  xfOriginalReleaseTime,
  xfAudioFileURL, xfAudioSourceURL, xfRadioStationURL, xfPublisherURL, xfPaymentURL, xfCopyrightURL,
  xfArtistURLs, xfCommercialURLs, xfUserURLs, xfUserTexts,
};
inline constexpr int kExtendedFieldCount = 40;
using TExtendedChecks = std::array<bool, kExtendedFieldCount>;

// The seven pages, in the order of their buttons.
enum TExtendedPage : int { epStandard, epExtended, epLyrics, epCoverArt, epOriginal, epUrlLinks, epUserDefined };
inline constexpr int kExtendedPageCount = 7;

// What a field holds.
enum TExtendedKind : int {
  xkText,        // one text frame through its property (Title, Composer, ...)
  xkNumberPair,  // Track or Disk: number and total, joined with "/"
  xkYear,        // shown from RecordingTime in a 2.4 tag, from Year below; written as RecordingTime
  xkInitialKey,  // a text frame whose control is the initial-key list
  xkURL,         // one web frame (WOAF, WOAS, ...)
  xkComments,    // the comment list
  xkLyrics,      // the unsynchronised lyrics list
  xkPictures,    // the attached pictures
  xkURLList,     // the official artist or commercial information pages (WOAR, WCOM)
  xkUserURLs,    // WXXX frames
  xkUserTexts,   // TXXX frames
};

// How an unticked field is kept: never through its property, which would re-store it
// in the tag's encoding (stripping what ISO-8859-1 cannot hold), cut it to the property's
// width ("Cmaj" -> "Cma") or refuse a value the engine no longer accepts.
enum TUntickedRule : int {
  urFrameAsIs,    // the frame stays byte for byte; re-encoded only when the version to
                  // save cannot read its encoding
  urYearAsIs,     // the year stays in the frame it came from (moved only by a version change)
  urItemsAsIs,    // every item of the list stays, in its place, as above
};

struct TExtendedFieldInfo {
  TExtendedField Field;
  TExtendedPage Page;
  const char* Box;       // the check box: "cbxTitle"
  const char* Control;   // the first control it enables: "edTitle"
  // The name on the command line (`sonivex-cli set --field NAME=VALUE`) and, for the
  // text kinds, the TID3v2Tag text-frame property: "Title", "Track", "InitialKey",
  // "AudioFileURL", "Comment", "Picture", "UserText".
  const char* Property;
  TExtendedKind Kind;
  TUntickedRule Unticked;
  // The ID3v1 tag holds it too (Title, Artist, Album, Track, Year, Genre, Comment).
  bool InID3v1;
  // Starts ticked when several files are selected: per-recording values (Title, Track,
  // ISRC, Original File Name, the user texts, ...) would otherwise be copied from the
  // first file into every file.
  bool TickedForSeveral;
};

// The forty fields, in TExtendedField order.
const std::array<TExtendedFieldInfo, kExtendedFieldCount>& ExtendedFields();
// The field of a command-line name (compared without regard to case), or nullptr.
const TExtendedFieldInfo* FindExtendedField(std::string_view property);

// Where the one write (extendedwrite.h) does otherwise than its default with a value
// it cannot store, which is to refuse the whole file before anything is written.
struct TWriteRules {
  // A number (BPM, track length) or a year the engine refuses is told by the engine's
  // own message and leaves its frame as the file has it; the rest of the file is saved.
  // The panel's user sees the message in a box and the other fields saved.
  bool EngineRefusesFrame = false;
  // A track ID3v1 cannot hold is refused in the words of the number alone ("'300' is
  // not a valid integer value"), without the field's name: the panel's error box lists
  // it after each file's name.
  bool BareTrackRefusal = false;
  // With the tag's encoding ISO-8859-1 and WidenEncoding, a text it cannot hold that
  // the tag keeps (a Cyrillic artist left as the file has it) makes the tag Unicode as
  // much as a typed one: the panel's tag stays of one kind of text.
  bool KeptTextWidens = false;
};

// The values of one file as the pages show them. Texts holds the single-valued fields
// by TExtendedField (for xfTrack and xfDisk the number before the "/"; the initial key's
// stored text, "Am"); the list kinds use the vectors.
struct TExtendedValues {
  std::array<QString, kExtendedFieldCount> Texts;
  QString TrackTotal, DiskTotal;
  // The Standard page's comment box: written as the ID3v1 comment and the Lyrics3
  // Information. The Lyrics page's text box: the Lyrics3 LyricsText.
  QString CommentMemo, LyricsMemo;
  std::vector<TID3Comments> Comments;
  std::vector<TID3Lyrics> Lyrics;
  std::vector<TID3Pictures> Pictures;
  std::vector<TID3OfficialArtist> OfficialArtists;
  std::vector<TID3CommercialInfo> CommercialInfos;
  std::vector<TID3UserUrl> UserURLs;
  std::vector<TID3UserText> UserTexts;
  // How the write treats what it cannot store, where the editor panel's save has always
  // done otherwise than the extended editor's (ExtendedFromPanel sets them).
  TWriteRules Rules;
};

// The web frame of a single URL field (xfAudioFileURL, ...); fiUnknown for any other.
tags::TID3v2FrameID ExtendedWebFrame(TExtendedField field);

}  // namespace app
