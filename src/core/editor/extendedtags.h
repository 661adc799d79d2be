#pragma once
// The extended tag editor's values in QtCore: the table of its forty fields (the page
// that shows each, its check box and control, the tag property it is read from and
// written to, and how an unticked field is kept), the values of one file as the seven
// pages show them, the boxes ticked at the start, and the write of the ticked fields
// into one file of the selection. The window fills TExtendedValues from its pages and
// `sonivex-cli set` from its options; both write through TTagWriter's one save step.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "filerow.h"
#include "tagitems.h"
#include "tagsave.h"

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
};

// What the window reads of the first selected file.
struct TExtendedRead {
  TExtendedValues Values;
  // ReadTag asked for the ID3v2 tag (1 or 2). When it did not, the pages hold nothing
  // of it, and the fields only ID3v2 holds start unticked: an unchanged save must not
  // empty them.
  bool ID3v2Read = false;
  // The file has an ID3v2 tag, and its major version (2, 3, 4; 0 without one).
  bool HasID3v2 = false;
  int ID3v2Major = 0;
  bool HasID3v1 = false;
};

// Reads `fileName` as the pages show it: by `readTag` (0 ID3v1, 1 ID3v2, 2 both: ID3v2
// first, then ID3v1 fills the Standard fields still empty). Every frame the engine lists
// becomes an item of its list, in tag order. Platform failures are tags::ETagError.
TExtendedRead ReadExtendedTags(TFileReader& reader, const QString& fileName, int readTag);

// The boxes ticked when the window opens: every field for one file; for several, those
// marked TickedForSeveral. Without `id3v2Read` none: the pages show only ID3v1's
// values, and an unchanged save must leave the ID3v2 tag as it is.
TExtendedChecks DefaultExtendedChecks(int selectedCount, bool id3v2Read);

// A digest of what `field` holds in `values`: equal for equal values, empty for a field
// that holds nothing. Track and Disk include their totals; the comment and lyrics lists
// include the text box ID3v1 and Lyrics3 take them from.
QByteArray ExtendedFieldDigest(const TExtendedValues& values, TExtendedField field);

// What the files of a selection hold, field by field, for the editor opened on several
// files: which fields every file holds alike, and how many files hold each value (by
// its digest, so pictures are not kept twice). The pages show a value only where every
// file holds it, start with only those boxes ticked, and a save that would overwrite
// differing values, or empty a field files hold, is asked about first.
class TExtendedSelection {
 public:
  // One file's read; the first one added is the one the pages start from.
  void Add(const TExtendedRead& read);
  int Files() const { return Files_; }
  // Every file added holds the same value of `field` (so does a single file).
  bool Same(TExtendedField field) const;
  // The first file's read with every field whose values differ emptied: the pages show
  // no file's value for it.
  TExtendedRead Shown() const;
  // The boxes ticked at the start: the fields every file holds alike, so a save left
  // untouched writes back what each file holds. Without the ID3v2 tag read, none.
  TExtendedChecks DefaultChecks() const;

  // A ticked field whose save would overwrite a value some files hold: either the files
  // held differing values, or the field is saved empty. Files counts the files holding
  // a value other than the one saved.
  struct TLoss {
    TExtendedField Field;
    int Files;
  };
  std::vector<TLoss> Losses(const TExtendedValues& values, const TExtendedChecks& checks) const;

 private:
  std::optional<TExtendedRead> First_;
  int Files_ = 0;
  std::array<QHash<QByteArray, int>, kExtendedFieldCount> Counts_;
};

// The initial-key list: 44 entries (blank; for A to G: X, X minor, X flat, X flat
// minor, X sharp, X sharp minor; "Off key"), each with the text it stores.
struct TInitialKey {
  QString Shown;   // "A flat minor"
  QString Stored;  // "Abm"
};
const std::vector<TInitialKey>& InitialKeyTable();
// The name the list shows for a key of the table, in the published language ("A flat
// minor", German "A♭-Moll"); Shown is the English one.
QString InitialKeyText(const TInitialKey& key);
// The entry storing exactly `stored` (case-sensitive); -1 for a text the table lacks,
// which the list keeps as an extra entry of its own rather than losing it.
int InitialKeyIndex(const QString& stored);

// Writes the ticked fields into the open tags of `writer` (the ID3v1 write from the
// Standard and Lyrics pages, then the ID3v2 write in TExtendedField order); unticked
// fields keep the file's values by their TUntickedRule. Every ticked value is checked
// first (std::invalid_argument naming the field: a BPM or track length that is not a
// whole number, a track ID3v1 cannot hold, a text the tag cannot hold), so a refused
// file is left untouched. Case conversion and unsynchronisation follow the writer's
// settings.
void WriteExtendedID3v1(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks);
void WriteExtendedID3v2(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks);

// One file of the save pass: opens, writes as above, commits both tags in one step
// (as every save does) and gives back the names of frames the version saved has no
// place for. Throws what the save throws, with the file as it was.
QStringList SaveExtendedTags(TTagWriter& writer, const QString& fileName, const TExtendedValues& values,
                             const TExtendedChecks& checks);

}  // namespace app
