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

}  // namespace cli
