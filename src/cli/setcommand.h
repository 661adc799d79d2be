#pragma once
// `sonivex-cli set FILE... [--field NAME=VALUE...] [--v1 NAME=VALUE...] [--remove v1|v2|lyrics3]`:
// writes the editor panel's fields (through the same save as the window, with only the
// named fields checked), the extended editor's fields the panel lacks (through the
// extended editor's write, with only those ticked), other ID3v2 text-frame properties,
// user texts and URLs, ratings, the play counter and ID3v1 fields; deletes frames by
// identifier, or removes whole tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commandline.h"
#include "extendedtags.h"
#include "tagsave.h"
#include "writeoptions.h"

namespace cli {

struct TFieldAssignment {
  std::string Name;   // a text-frame property name: Title, Artist, Year, ...
  std::string Value;  // UTF-8; empty removes the frame
  // The name as the tables spell it ("Conductor" for "conductor"); empty when it is
  // the name given.
  std::string Canonical = {};
  const std::string& Property() const { return Canonical.empty() ? Name : Canonical; }
};

// --rating EMAIL=0..255: the popularimeter of that e-mail address.
struct TRatingAssignment {
  std::string EMail;  // ISO-8859-1 bytes, as the frame holds them
  uint8_t Rating = 0;
};

struct TSetRequest {
  std::vector<std::string> Files;
  std::vector<TFieldAssignment> Fields;    // --field, in the order given
  std::vector<TFieldAssignment> V1Fields;  // --v1: Title, Artist, Album, Year, Comment, Track, Genre
  bool RemoveV1 = false, RemoveV2 = false, RemoveLyrics3 = false;  // --remove
  TWriteOptions Options;
  int WriteTag = app::rtID3v2;  // --write-tag: which tags the panel's fields go to
  int CaseLetters = 0;          // --case
  bool Unsynchronise = false;   // --unsync
  bool KeepDate = false;        // --keep-date
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 and Lyrics3 texts
  // --v1-text: what ID3v1 and Lyrics3 get of a text the code page cannot hold.
  app::TV1Text V1Text = app::TV1Text::Approximate;

  // What the --field options make of the panel: its values and the boxes of the named
  // fields; the text-frame properties the panel lacks are set on the open tag.
  app::TEditorValues Values;
  app::TEditorChecks Checks{};
  std::vector<TFieldAssignment> Properties;
  bool PanelOnlyFields = false;  // Comment, Lyrics, Picture, RemixedBy, TrackLength, URLs
  bool SaveOptionsGiven = false;  // --write-tag, --case, --unsync or --keep-date

  // What the --field options make of the extended editor's fields the panel lacks
  // (AlbumArtist, Conductor, InitialKey, the Original page, the URLs): their values and
  // ticks; every other field of it stays unticked, so it keeps the file's value.
  app::TExtendedValues Extended;
  app::TExtendedChecks ExtendedChecks{};
  bool ExtendedGiven = false;
  // The text fields among them, each with its value as a text-frame property: a field
  // whose frame the version to save lacks is set as the property instead (where the
  // version keeps the same, or refused).
  std::vector<std::pair<app::TExtendedField, TFieldAssignment>> ExtendedTexts;
  // The web frames a URL field given empty removes, every one of the kind.
  std::vector<tags::TID3v2FrameID> EmptiedKinds;
  // --user-text and --user-url, in the order given: each replaces the item of its
  // description (an empty value deletes it), or is added after the file's items.
  std::vector<TFieldAssignment> UserTexts, UserURLs;
  std::vector<TRatingAssignment> Ratings;  // --rating
  std::optional<uint32_t> PlayCount;       // --play-count
  std::vector<std::string> DeleteFrames;   // --delete-frame, each a frame identifier

  // Whether anything is written into the ID3v2 tag besides the --field values.
  bool FrameEdits() const {
    return !UserTexts.empty() || !UserURLs.empty() || !Ratings.empty() || PlayCount || !DeleteFrames.empty();
  }
};

// Whether the request only removes the ID3v1 and/or the ID3v2 tag (with the Lyrics3
// block beside the ID3v1 tag): that runs through the window's Remove Tags logic.
bool IsPlainRemoval(const TSetRequest& request);

// Parses the arguments after "set"; returns an empty string or the usage error.
std::string ParseSetArguments(const TArguments& arguments, TSetRequest& request);

int RunSet(const TSetRequest& request);

// A frame identifier as --delete-frame takes it: four characters, upper-case letters and
// digits, the first a letter, as every frame identifier of 2.3 and 2.4 looks.
constexpr bool IsFrameIdentifier(std::string_view id) {
  if (id.size() != 4 || id[0] < 'A' || id[0] > 'Z') return false;
  for (char c : id)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kSetOptions[] = {
    {.Name = "--field",
     .Kind = TOptionKind::NameValue,
     .Value = "NAME=VALUE",
     .Missing = "--field needs NAME=VALUE",
     .Invalid = "{missing}, got {value}",
     .Help = "a field of the editor panel or any ID3v2\n"
             "text-frame property (see above); repeatable;\n"
             "an empty VALUE removes the frame"},
    {.Name = "--v1",
     .Kind = TOptionKind::NameValue,
     .Value = "NAME=VALUE",
     .Missing = "--v1 needs NAME=VALUE",
     .Invalid = "{missing}, got {value}",
     .Help = "an ID3v1 field: Title, Artist, Album, Year,\n"
             "Comment, Track, Genre (by name or number);\n"
             "repeatable"},
    // The description may be empty ("=TEXT"); the text or URL may hold "=".
    {.Name = "--user-text",
     .Kind = TOptionKind::NameValue,
     .Value = "DESC=TEXT",
     .Missing = "--user-text needs DESC=TEXT",
     .Invalid = "--user-text needs DESC=VALUE, got {value}",
     .Help = "the user text (TXXX) of that description, which\n"
             "may be empty; an empty TEXT deletes it; repeatable"},
    {.Name = "--user-url",
     .Kind = TOptionKind::NameValue,
     .Value = "DESC=URL",
     .Missing = "--user-url needs DESC=URL",
     .Invalid = "--user-url needs DESC=VALUE, got {value}",
     .Help = "the user URL (WXXX) of that description, which\n"
             "may be empty; an empty URL deletes it; repeatable"},
    // The address may hold "=": the rating follows the last one.
    {.Name = "--rating",
     .Kind = TOptionKind::NameWhole,
     .Value = "EMAIL=0..255",
     .Min = 0,
     .Max = 255,
     .Missing = "--rating needs EMAIL=RATING",
     .Invalid = "{missing}, an e-mail address and a rating from 0 to 255, got {value}",
     .Help = "the rating (POPM) of that e-mail address, 0 to\n"
             "255; its play count stays; repeatable"},
    {.Name = "--play-count",
     .Kind = TOptionKind::Whole,
     .Value = "N",
     .Min = 0,
     .Max = 4294967295,
     .Missing = "--play-count needs a whole number",
     .Invalid = "{missing} from 0 to 4294967295, got {value}",
     .Help = "the play counter (PCNT), 0 to 4294967295; 0\n"
             "deletes it"},
    {.Name = "--delete-frame",
     .Kind = TOptionKind::Checked,
     .Value = "ID",
     .Accepts = IsFrameIdentifier,
     .Missing = "--delete-frame needs a frame identifier such as TXXX",
     .Invalid = "--delete-frame needs a frame identifier of four upper-case letters or digits (TXXX), not {value}",
     .Help = "delete every frame of this four-character\n"
             "identifier (first, before the other values go\n"
             "in); repeatable"},
    {.Name = "--remove",
     .Kind = TOptionKind::Choice,
     .Value = "v1|v2|lyrics3",
     .Choices = "v1|v2|lyrics3",
     .Missing = "--remove needs v1, v2 or lyrics3",
     .Invalid = "{missing}, got {value}",
     .Help = "remove a whole tag; repeatable"},
    VersionOption("default: the version the tag was read in,\n"
                  "2.3 when the file had none"),
    EncodingOption("default: utf16 for 2.2 and 2.3, utf8 for 2.4;\n"
                   "2.2 and 2.3 cannot hold utf16be or utf8"),
    WriteTagOption("which tags the --field values go to: 0 ID3v1,\n"
                   "1 ID3v2, 2 both (default: 1, so no ID3v1 tag\n"
                   "is added unasked)"),
    CaseOption("case of the saved texts: 0 unchanged, 1 lower,\n"
               "2 upper, 3 first letter upper, 4 first letter\n"
               "of each word upper (default: 0)"),
    kUnsyncOption,
    kKeepDateOption,
    kCodePageOption,
    kV1TextOption,
    kForceOption,
};

inline constexpr const char* kSetDescription =
    "Save the named fields the way the desktop program saves the fields\n"
    "checked in its editor panel; every field not named keeps each file's\n"
    "value (comments, lyrics and pictures too). --field takes the panel's\n"
    "fields: Title, Artist, Album, Genre, BPM, Composer, Copyright,\n"
    "EncodedBy, Publisher, RemixArtist (or RemixedBy), Subtitle,\n"
    "LengthTrack (or TrackLength), ISRC, Lyricist, and\n"
    "  Track=3/12, Disk=1/2   number, optionally / and the total\n"
    "  Year=2004              the first four characters (a whole date:\n"
    "                         RecordingTime=2004-05-31)\n"
    "  Comment=LANG:DESC:TEXT one comment (repeat for more; the text may\n"
    "                         hold colons; an empty value removes them all)\n"
    "  Lyrics=LANG:DESC:TEXT  unsynchronised lyrics, the same way\n"
    "  Picture=FILE:TYPE:DESC a JPEG, PNG, GIF, BMP or TIFF file, picture\n"
    "                         type 0-20 (3: front cover); repeatable; an\n"
    "                         empty value removes every picture\n"
    "the extended editor's fields AlbumArtist, Conductor, ContentGroup,\n"
    "InitialKey, OriginalArtist, OriginalAlbum, OriginalLyricist,\n"
    "OriginalFileName, OriginalReleaseYear, OriginalReleaseTime, the URLs\n"
    "AudioFileURL, AudioSourceURL, RadioStationURL, PublisherURL,\n"
    "PaymentURL, CopyrightURL, and\n"
    "  ArtistURL=URL          an official artist page (WOAR); repeat for\n"
    "  CommercialURL=URL      more, in order (WCOM); an empty value removes\n"
    "                         them all\n"
    "(names in any case), and every other ID3v2 text-frame property by\n"
    "its name (Mood, ...). An empty VALUE removes the frame. A URL keeps\n"
    "each character ISO-8859-1 holds; any other is written as URLs write\n"
    "it, its UTF-8 bytes as %XX. ID3v1 fields (--v1\n"
    "Title, Artist, Album, Year, Comment, Track, Genre by name or number)\n"
    "are written into the ID3v1 tag whatever --write-tag says. --remove\n"
    "v1, v2 or lyrics3 removes whole tags (with text-frame properties and\n"
    "--v1 fields only; v1 and/or v2 alone, with --keep-date if wished, run\n"
    "through the window's Remove Tags). Each line is {\"file\", \"ok\",\n"
    "\"version\", \"encoding\", \"fields\", \"v1\", \"removed\"} (with\n"
    "\"deleted\", the number of frames taken out, for --delete-frame, and\n"
    "\"approximated\", the ID3v1 fields written as a spelling the code page\n"
    "holds, when there are any) or {\"file\", \"error\"}. Every value is\n"
    "checked before the file is touched: a value the engine refuses (an\n"
    "invalid number or time stamp, an unknown genre, a track ID3v1 cannot\n"
    "hold), a character the encoding cannot hold, or one the ID3v1 code\n"
    "page cannot hold with --v1-text refuse, is an error for that file,\n"
    "which is then left as it was. ID3v1 text longer than its\n"
    "field is cut (with a warning for --v1 fields).\n";

inline constexpr TCommand kSetCommand = {
    .Name = "set",
    .Operands = "FILE...",
    .Summary = "Write fields of the editor panels, ID3v2 frames, ID3v1 fields, or remove whole tags.",
    .Description = kSetDescription,
    .Options = kSetOptions,
    .Run = ParseAndRun<TSetRequest, ParseSetArguments, RunSet>,
};

}  // namespace cli
