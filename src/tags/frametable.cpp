/*
 * Maps each ID3v2 frame kind to its version 2.2 and 2.3/2.4 identifiers, its description, the
 * versions it may be saved in and its enumerator name as text, and converts between these. Two
 * tables are indexed directly by TID3v2FrameID, and static_asserts keep their lengths and order
 * tied to the enum. Looking up a kind by name goes through a sorted copy of the identifiers,
 * packed into integers and built at compile time. Frame names are fixed-size character arrays
 * padded with zero bytes, so a three-character version 2.2 name leaves its fourth byte zero.
 */
#include "frametable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace tags {
namespace {

// One bit per version, at the position that IsFrameSupported shifts SavedIn by, so that a row's
// SavedIn lists the versions its frame may be written in.
constexpr uint8_t kIn22 = 1 << ive2_2;
constexpr uint8_t kIn23 = 1 << ive2_3;
constexpr uint8_t kIn24 = 1 << ive2_4;

// Ordered by TID3v2FrameID; lookups by name take the first matching row.
constexpr TFrameTableRow kFrameTable[] = {
    {fiUnknown, nullptr, nullptr, 0, "Unknown frame"},
    {fiAudioEncryption, "CRA", "AENC", kIn22|kIn23|kIn24, "Audio encryption"},
    {fiAttachedPicture, "PIC", "APIC", kIn22|kIn23|kIn24, "Attached picture"},
    {fiAudioSeekPoint, nullptr, "ASPI", kIn24, "Audio seek point index"},
    {fiComments, "COM", "COMM", kIn22|kIn23|kIn24, "Comments"},
    {fiCommercial, nullptr, "COMR", kIn23|kIn24, "Commercial frame"},
    {fiEncryptRegistration, nullptr, "ENCR", kIn23|kIn24, "Encryption method registration"},
    {fiEqualisation2, nullptr, "EQU2", kIn24, "Equalisation (2)"},
    {fiEqualization, "EQU", "EQUA", kIn22|kIn23, "Equalization"},
    {fiEventTimingCodes, "ETC", "ETCO", kIn22|kIn23|kIn24, "Event timing codes"},
    {fiGeneralObject, "GEO", "GEOB", kIn22|kIn23|kIn24, "General encapsulated object"},
    {fiGroupIdRegistration, nullptr, "GRID", kIn23|kIn24, "Group identification registration"},
    {fiInvolvedPeople, "IPL", "IPLS", kIn22|kIn23, "Involved people list"},
    {fiLinkedInformation, "LNK", "LINK", kIn22|kIn23|kIn24, "Linked information"},
    {fiMusicCDId, "MCI", "MCDI", kIn22|kIn23|kIn24, "Music CD identifier"},
    {fiMPEGLocationTable, "MLL", "MLLT", kIn22|kIn23|kIn24, "MPEG location lookup table"},
    {fiOwnership, nullptr, "OWNE", kIn23|kIn24, "Ownership frame"},
    {fiPlayCounter, "CNT", "PCNT", kIn22|kIn23|kIn24, "Play counter"},
    {fiPopularimeter, "POP", "POPM", kIn22|kIn23|kIn24, "Popularimeter"},
    {fiPositionSynch, "POS", "POSS", kIn23|kIn24, "Position synchronisation frame"},
    {fiPrivate, nullptr, "PRIV", kIn23|kIn24, "Private frame"},
    {fiRecommendedBuffer, "BUF", "RBUF", kIn22|kIn23|kIn24, "Recommended buffer size"},
    {fiRelativeVolume2, nullptr, "RVA2", kIn24, "Relative volume adjustment (2)"},
    {fiRelativeVolume, "RVA", "RVAD", kIn22|kIn23, "Relative volume adjustment"},
    {fiReverb, "REV", "RVRB", kIn22|kIn23|kIn24, "Reverb"},
    {fiSeek, nullptr, "SEEK", kIn24, "Seek frame"},
    {fiSignature, nullptr, "SIGN", kIn24, "Signature frame"},
    {fiSynchronizedLyric, "SLT", "SYLT", kIn22|kIn23|kIn24, "Synchronized lyric/text"},
    {fiSynchronizedTempo, "STC", "SYTC", kIn22|kIn23|kIn24, "Synchronized tempo codes"},
    {fiAlbum, "TAL", "TALB", kIn22|kIn23|kIn24, "Album/Movie/Show title"},
    {fiBPM, "TBP", "TBPM", kIn22|kIn23|kIn24, "BPM (beats per minute)"},
    {fiComposer, "TCM", "TCOM", kIn22|kIn23|kIn24, "Composer"},
    {fiGenre, "TCO", "TCON", kIn22|kIn23|kIn24, "Content type"},
    {fiCopyright, "TCR", "TCOP", kIn22|kIn23|kIn24, "Copyright message"},
    {fiDate, "TDA", "TDAT", kIn22|kIn23, "Date"},
    {fiEncodingTime, nullptr, "TDEN", kIn24, "Encoding time"},
    {fiPlaylistDelay, "TDY", "TDLY", kIn22|kIn23|kIn24, "Playlist delay"},
    {fiOriginalReleaseTime, nullptr, "TDOR", kIn24, "Original release time"},
    {fiRecordingTime, nullptr, "TDRC", kIn24, "Recording time"},
    {fiReleaseTime, nullptr, "TDRL", kIn24, "Release time"},
    {fiTaggingTime, nullptr, "TDTG", kIn24, "Tagging time"},
    {fiEncodedBy, "TEN", "TENC", kIn22|kIn23|kIn24, "Encoded by"},
    {fiLyricist, "TXT", "TEXT", kIn22|kIn23|kIn24, "Lyricist/Text writer"},
    {fiFileType, "TFT", "TFLT", kIn22|kIn23|kIn24, "File type"},
    {fiTime, "TIM", "TIME", kIn22|kIn23, "Time"},
    {fiInvolvedPeople2, nullptr, "TIPL", kIn24, "Involved people list"},
    {fiContentGroup, "TT1", "TIT1", kIn22|kIn23|kIn24, "Content group description"},
    {fiTitle, "TT2", "TIT2", kIn22|kIn23|kIn24, "Title/songname/content description"},
    {fiSubtitle, "TT3", "TIT3", kIn22|kIn23|kIn24, "Subtitle/Description refinement"},
    {fiInitialKey, "TKE", "TKEY", kIn22|kIn23|kIn24, "Initial key"},
    {fiLanguage, "TLA", "TLAN", kIn22|kIn23|kIn24, "Language(s)"},
    {fiLength, "TLE", "TLEN", kIn22|kIn23|kIn24, "Length"},
    {fiMusicianCredits, nullptr, "TMCL", kIn24, "Musician credits list"},
    {fiMediaType, "TMT", "TMED", kIn22|kIn23|kIn24, "Media type"},
    {fiMood, nullptr, "TMOO", kIn24, "Mood"},
    {fiOriginalAlbum, "TOT", "TOAL", kIn22|kIn23|kIn24, "Original album/movie/show title"},
    {fiOriginalFileName, "TOF", "TOFN", kIn22|kIn23|kIn24, "Original file name"},
    {fiOriginalLyricist, "TOL", "TOLY", kIn22|kIn23|kIn24, "Original lyricist(s)/text writer(s)"},
    {fiOriginalArtist, "TOA", "TOPE", kIn22|kIn23|kIn24, "Original artist(s)/performer(s)"},
    {fiOriginalReleaseYear, "TOR", "TORY", kIn22|kIn23, "Original release year"},
    {fiFileOwner, nullptr, "TOWN", kIn23|kIn24, "File owner/licensee"},
    {fiArtist, "TP1", "TPE1", kIn22|kIn23|kIn24, "Lead performer(s)/Soloist(s)"},
    {fiAlbumArtist, "TP2", "TPE2", kIn22|kIn23|kIn24, "Band/orchestra/accompaniment"},
    {fiConductor, "TP3", "TPE3", kIn22|kIn23|kIn24, "Conductor/performer refinement"},
    {fiRemixArtist, "TP4", "TPE4", kIn22|kIn23|kIn24, "Interpreted, remixed, or otherwise modified by"},
    {fiDisk, "TPA", "TPOS", kIn22|kIn23|kIn24, "Part of a set"},
    {fiProducedNotice, nullptr, "TPRO", kIn24, "Produced notice"},
    {fiPublisher, "TPB", "TPUB", kIn22|kIn23|kIn24, "Publisher"},
    {fiTrack, "TRK", "TRCK", kIn22|kIn23|kIn24, "Track number/Position in set"},
    {fiRecordingDates, "TRD", "TRDA", kIn22|kIn23, "Recording dates"},
    {fiRadioStationName, "TRN", "TRSN", kIn23|kIn24, "Internet radio station name"},
    {fiRadioStationOwner, "TRO", "TRSO", kIn23|kIn24, "Internet radio station owner"},
    {fiSize, "TSI", "TSIZ", kIn22|kIn23, "Size"},
    {fiAlbumSortOrder, nullptr, "TSOA", kIn24, "Album sort order"},
    {fiArtistSortOrder, nullptr, "TSOP", kIn24, "Performer sort order"},
    {fiTitleSortOrder, nullptr, "TSOT", kIn24, "Title sort order"},
    {fiISRC, "TRC", "TSRC", kIn22|kIn23|kIn24, "ISRC (international standard recording code)"},
    {fiEncoderSettings, "TSS", "TSSE", kIn22|kIn23|kIn24, "Software/Hardware and settings used for encoding"},
    {fiSetSubtitle, nullptr, "TSST", kIn24, "Set subtitle"},
    {fiUserText, "TXX", "TXXX", kIn22|kIn23|kIn24, "User defined text information frame"},
    {fiYear, "TYE", "TYER", kIn22|kIn23, "Year"},
    {fiUniqueFileId, "UFI", "UFID", kIn22|kIn23|kIn24, "Unique file identifier"},
    {fiTermsOfUse, nullptr, "USER", kIn23|kIn24, "Terms of use"},
    {fiUnsychronizedLyric, "ULT", "USLT", kIn22|kIn23|kIn24, "Unsychronized lyric/text transcription"},
    {fiWWWCommercialInfo, "WCM", "WCOM", kIn22|kIn23|kIn24, "Commercial information"},
    {fiWWWCopyright, "WCP", "WCOP", kIn22|kIn23|kIn24, "Copyright/Legal information"},
    {fiWWWAudioFile, "WAF", "WOAF", kIn22|kIn23|kIn24, "Official audio file webpage"},
    {fiWWWArtist, "WAR", "WOAR", kIn22|kIn23|kIn24, "Official artist/performer webpage"},
    {fiWWWAudioSource, "WAS", "WOAS", kIn22|kIn23|kIn24, "Official audio source webpage"},
    {fiWWWRadioStation, "WRA", "WORS", kIn23|kIn24, "Official internet radio station homepage"},
    {fiWWWPayment, "WPY", "WPAY", kIn23|kIn24, "Payment"},
    {fiWWWPublisher, "WPB", "WPUB", kIn22|kIn23|kIn24, "Publishers official webpage"},
    {fiWWWUser, "WXX", "WXXX", kIn22|kIn23|kIn24, "User defined URL link frame"},
    {fiPartOfCompilation, "TCP", "TCMP", kIn22|kIn23|kIn24, "Part of a compilation (iTunes)"},
    {fiMetaEncrypted, "CRM", nullptr, kIn22, "Encrypted meta frame"},
    {fiMetaCompressed, "CDM", nullptr, 0, "Compressed meta frame"},};
// One row per enumerator, so that indexing by TID3v2FrameID reaches every kind.
static_assert(std::size(kFrameTable) == kFrameIDCount);

// Checked at compile time: row i must hold ID i, or the direct indexing in FrameTableRow would
// return another kind's row.
constexpr bool TableIsInOrder() {
  for (int i = 0; i < kFrameIDCount; ++i)
    if (int(kFrameTable[i].ID) != i) return false;
  return true;
}
static_assert(TableIsInOrder());

// The enumerator names as text, in enum order and indexed by the ID just like the table above.
constexpr const char* kFrameIDNames[] = {
    "fiUnknown",
    "fiAudioEncryption",
    "fiAttachedPicture",
    "fiAudioSeekPoint",
    "fiComments",
    "fiCommercial",
    "fiEncryptRegistration",
    "fiEqualisation2",
    "fiEqualization",
    "fiEventTimingCodes",
    "fiGeneralObject",
    "fiGroupIdRegistration",
    "fiInvolvedPeople",
    "fiLinkedInformation",
    "fiMusicCDId",
    "fiMPEGLocationTable",
    "fiOwnership",
    "fiPlayCounter",
    "fiPopularimeter",
    "fiPositionSynch",
    "fiPrivate",
    "fiRecommendedBuffer",
    "fiRelativeVolume2",
    "fiRelativeVolume",
    "fiReverb",
    "fiSeek",
    "fiSignature",
    "fiSynchronizedLyric",
    "fiSynchronizedTempo",
    "fiAlbum",
    "fiBPM",
    "fiComposer",
    "fiGenre",
    "fiCopyright",
    "fiDate",
    "fiEncodingTime",
    "fiPlaylistDelay",
    "fiOriginalReleaseTime",
    "fiRecordingTime",
    "fiReleaseTime",
    "fiTaggingTime",
    "fiEncodedBy",
    "fiLyricist",
    "fiFileType",
    "fiTime",
    "fiInvolvedPeople2",
    "fiContentGroup",
    "fiTitle",
    "fiSubtitle",
    "fiInitialKey",
    "fiLanguage",
    "fiLength",
    "fiMusicianCredits",
    "fiMediaType",
    "fiMood",
    "fiOriginalAlbum",
    "fiOriginalFileName",
    "fiOriginalLyricist",
    "fiOriginalArtist",
    "fiOriginalReleaseYear",
    "fiFileOwner",
    "fiArtist",
    "fiAlbumArtist",
    "fiConductor",
    "fiRemixArtist",
    "fiDisk",
    "fiProducedNotice",
    "fiPublisher",
    "fiTrack",
    "fiRecordingDates",
    "fiRadioStationName",
    "fiRadioStationOwner",
    "fiSize",
    "fiAlbumSortOrder",
    "fiArtistSortOrder",
    "fiTitleSortOrder",
    "fiISRC",
    "fiEncoderSettings",
    "fiSetSubtitle",
    "fiUserText",
    "fiYear",
    "fiUniqueFileId",
    "fiTermsOfUse",
    "fiUnsychronizedLyric",
    "fiWWWCommercialInfo",
    "fiWWWCopyright",
    "fiWWWAudioFile",
    "fiWWWArtist",
    "fiWWWAudioSource",
    "fiWWWRadioStation",
    "fiWWWPayment",
    "fiWWWPublisher",
    "fiWWWUser",
    "fiPartOfCompilation",
    "fiMetaEncrypted",
    "fiMetaCompressed",
};
static_assert(std::size(kFrameIDNames) == kFrameIDCount);

// Only ASCII capital letters and digits; a zero byte fails, which is how a name that is too short
// shows.
bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

// The cast to unsigned turns a negative ID into a large one, so every out-of-range ID falls back
// to the Unknown row, which has no names and no version bits.
const TFrameTableRow& FrameTableRow(TID3v2FrameID id) {
  return unsigned(id) < unsigned(kFrameIDCount) ? kFrameTable[id] : kFrameTable[fiUnknown];
}

const char* FrameIDToString(TID3v2FrameID id) {
  return unsigned(id) < unsigned(kFrameIDCount) ? kFrameIDNames[id] : kFrameIDNames[fiUnknown];
}

// Version 2 checks three bytes and every other version four, so "TT2" with a zero fourth byte
// passes for version 2 but fails for version 3.
bool IsValidFrameName(const TID3v2FrameName& name, int majorVersion) {
  const int length = majorVersion == 2 ? 3 : 4;
  for (int i = 0; i < length; ++i)
    if (!IsNameChar(name[size_t(i)])) return false;
  return true;
}

namespace {

// A name up to its first zero byte, as one integer; 0 for no name.
constexpr uint32_t PackName(const char* name, size_t length) {
  uint32_t packed = 0;
  for (size_t i = 0; i < length && name != nullptr && name[i] != 0; ++i)
    packed |= uint32_t(uint8_t(name[i])) << (8 * i);
  return packed;
}

// Breaking ties on Row means that, among equal identifiers, the earliest table row sorts first,
// where a lower_bound searching with Row 0 lands.
struct TPackedName {
  uint32_t Packed;
  uint32_t Row;  // the first row of the table with this identifier comes first
  constexpr bool operator<(const TPackedName& other) const {
    return Packed != other.Packed ? Packed < other.Packed : Row < other.Row;
  }
};

// Each array has one entry per table row, including rows that have no identifier in that column;
// those pack to 0.
struct TPackedNames {
  std::array<TPackedName, std::size(kFrameTable)> Name22;
  std::array<TPackedName, std::size(kFrameTable)> Name2324;
};

// The identifiers of the table as integers, sorted, so that finding the kind of a name
// is a binary search: this runs for every frame of every file read, where comparing
// text showed in the open benchmark and a search row by row in the scan benchmark.
constexpr TPackedNames kPackedNames = [] {
  // Zero-initialised so that the whole object is a constant expression before it is filled.
  TPackedNames names{};
  for (size_t i = 0; i < std::size(kFrameTable); ++i) {
    // Both columns are packed with width 4: a three-character 2.2 identifier stops at its
    // terminator, and a missing one (null) becomes 0.
    names.Name22[i] = {PackName(kFrameTable[i].Name22, 4), uint32_t(i)};
    names.Name2324[i] = {PackName(kFrameTable[i].Name2324, 4), uint32_t(i)};
  }
  // The entries of nameless rows (0) sort to the front; FrameNameToID never searches for 0, so
  // they cannot match.
  std::sort(names.Name22.begin(), names.Name22.end());
  std::sort(names.Name2324.begin(), names.Name2324.end());
  return names;
}();

}  // namespace

// Versions 3 and 4 share one column and the version bits are not consulted, so "ASPI" maps to
// fiAudioSeekPoint in a version 3 tag too. Any version outside 2 to 4 gives fiUnknown.
TID3v2FrameID FrameNameToID(const TID3v2FrameName& name, int majorVersion) {
  if (majorVersion < 2 || majorVersion > 4) return fiUnknown;
  // No row has an empty identifier, so an empty name (0) cannot match a missing one.
  const uint32_t packed = PackName(name.data(), name.size());
  if (packed == 0) return fiUnknown;
  const auto& names = majorVersion == 2 ? kPackedNames.Name22 : kPackedNames.Name2324;
  // Searching with Row 0 finds the first entry with this packed value, which is the earliest row
  // that has the identifier.
  const auto found = std::lower_bound(names.begin(), names.end(), TPackedName{packed, 0});
  // A lower_bound that lands on a larger identifier, or past the end, means no row has this name.
  return found != names.end() && found->Packed == packed ? kFrameTable[found->Row].ID : fiUnknown;
}

TID3v2FrameName FrameIDToName(TID3v2FrameID id, int majorVersion) {
  // Zero-filled first, so every unused byte stays zero: a version 2.2 name keeps its fourth byte
  // zero, and a kind with no identifier for the version (ASPI in 2.2) or an out-of-range ID gives
  // an all-zero name.
  TID3v2FrameName name{};
  if (majorVersion < 2 || majorVersion > 4) return name;
  const TFrameTableRow& row = FrameTableRow(id);
  const char* text = majorVersion == 2 ? row.Name22 : row.Name2324;
  // Copies without the terminator, which fits because every identifier in the table has three or
  // four characters.
  if (text != nullptr) std::memcpy(name.data(), text, std::strlen(text));
  return name;
}

bool IsFrameSupported(TID3v2FrameID id, TID3v2VersionToSave versionToSave) {
  // versionToSave 0, 1 and 2 are accepted; shifting SavedIn by it picks that version's bit. Other
  // values, and the Unknown row whose SavedIn is 0, give false.
  return unsigned(versionToSave) <= 2 && (FrameTableRow(id).SavedIn >> versionToSave) & 1;
}

// Stops at the first zero, so a version 2.2 name gives three characters, e.g. "TT2".
std::string FrameNameText(const TID3v2FrameName& name) {
  size_t n = 0;
  while (n < name.size() && name[n] != 0) ++n;
  return std::string(name.data(), n);
}

// Longer text is cut to the array's size and shorter text is zero-padded: "TT2" becomes 'T', 'T',
// '2', 0.
TID3v2FrameName MakeFrameName(std::string_view text) {
  TID3v2FrameName name{};
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

}  // namespace tags
