#pragma once
// The options several commands share, each declared once, and what the writing commands
// make of them: the version and encoding a tag is saved in, write protection.

#include <optional>
#include <string>
#include <string_view>

#include "codepagetables.h"
#include "commandline.h"
#include "id3types.h"
#include "tagedit.h"
#include "v1text.h"
#include "writeprotection.h"

namespace tags {
class TID3v2Tag;
}

namespace cli {

struct TWriteOptions {
  std::optional<tags::TID3v2VersionToSave> Version;  // --version; unset: as read
  std::optional<tags::TID3v2Encoding> Encoding;      // --encoding; unset: by version
  bool Force = false;                                // --force
  // What the writes do with a write-protected file: refused unless --force.
  app::TWriteProtection Protection() const {
    return Force ? app::TWriteProtection::Force : app::TWriteProtection::Refuse;
  }
};

// The options several commands share, declared once here; a command that words an
// option's help its own way passes the help and keeps the rest.

// --version and --encoding: the version and the text encoding a saved ID3v2 tag gets.
constexpr TOptionSpec VersionOption(std::string_view help) {
  return {.Name = "--version",
          .Kind = TOptionKind::Choice,
          .Value = "2.2|2.3|2.4",
          .Choices = "2.2|2.3|2.4",
          .Missing = "--version needs 2.2, 2.3 or 2.4",
          .Help = help};
}
constexpr TOptionSpec EncodingOption(std::string_view help) {
  return {.Name = "--encoding",
          .Kind = TOptionKind::Choice,
          .Value = "latin1|utf16|utf16be|utf8",
          .Choices = "latin1|utf16|utf16be|utf8",
          .Missing = "--encoding needs latin1, utf16, utf16be or utf8",
          .Help = help};
}

// --write-tag: which tags a command writes, by the numbers of the settings' WriteTag
// (app::rtID3v1, rtID3v2, rtBoth).
constexpr TOptionSpec WriteTagOption(std::string_view help) {
  return {.Name = "--write-tag",
          .Kind = TOptionKind::Choice,
          .Value = "0|1|2",
          .Choices = "0|1|2",
          .Missing = "--write-tag needs 0, 1 or 2",
          .Help = help};
}

// --case: the case of saved texts or new names, by the numbers of the settings'
// CaseLetters.
constexpr TOptionSpec CaseOption(std::string_view help) {
  return {.Name = "--case",
          .Kind = TOptionKind::Choice,
          .Value = "0-4",
          .Choices = "0|1|2|3|4",
          .Missing = "--case needs 0, 1, 2, 3 or 4",
          .Help = help};
}

// --dry-run: what a run would do, told and not done.
constexpr TOptionSpec DryRunOption(std::string_view help) {
  return {.Name = "--dry-run", .Help = help};
}

// --unsync and --keep-date as the commands that save tags into files offer them.
inline constexpr TOptionSpec kUnsyncOption = {.Name = "--unsync",
                                              .Help =
                                                  "save the ID3v2 tag unsynchronised (default:\n"
                                                  "not)"};
constexpr TOptionSpec KeepDateOption(std::string_view help) {
  return {.Name = "--keep-date", .Help = help};
}
inline constexpr TOptionSpec kKeepDateOption = KeepDateOption(
    "give each file back its modification time,\n"
    "to the nanosecond");

// --force, as every command that writes into files offers it: a file whose write
// permission was removed is refused without it.
inline constexpr TOptionSpec kForceOption = {.Name = "--force",
                                             .Help =
                                                 "also write files whose write permission was\n"
                                                 "removed (chmod a-w), giving each its mode back\n"
                                                 "afterwards (default: such a file is an error\n"
                                                 "and left as it was)"};

// --v1-text: what ID3v1 and Lyrics3 get of a text their code page cannot hold, for
// set and sync.
inline constexpr TOptionSpec kV1TextOption = {.Name = "--v1-text",
                                              .Kind = TOptionKind::Choice,
                                              .Value = "approximate|refuse|keep",
                                              .Choices = "approximate|refuse|keep",
                                              .Missing = "--v1-text needs approximate, refuse or keep",
                                              .Invalid = "{missing}, got {value}",
                                              .Help =
                                                  "a text the code page cannot hold: approximate\n"
                                                  "writes a spelling it holds into ID3v1 and\n"
                                                  "Lyrics3 (Cyrillic in Latin letters, listed as\n"
                                                  "\"approximated\"), refuse leaves the file as it\n"
                                                  "was (an error), keep leaves that ID3v1 field\n"
                                                  "as it was; ID3v2 gets the text whole\n"
                                                  "(default: approximate)"};

// --codepage: the page of ID3v1 and Lyrics3 texts, for the commands that read or write
// them (default Windows-1252). Any name tags::CodePageOf knows is taken.
bool IsCodePageName(std::string_view name);
inline constexpr TOptionSpec kCodePageOption = {
    .Name = "--codepage",
    .Kind = TOptionKind::Checked,
    .Value = "NAME",
    .Accepts = IsCodePageName,
    .Missing =
        "--codepage needs one of Windows-1252, Windows-1250, Windows-1251, Windows-1253, Windows-1254, "
        "Windows-1257, KOI8-R, ISO-8859-1, ISO-8859-2, ISO-8859-5, ISO-8859-7, ISO-8859-9",
    .Invalid = "unknown code page '{value}': {missing}",
    .Help =
        "the code page of ID3v1 and Lyrics3 texts:\n"
        "Windows-1252 (default), -1250, -1251, -1253,\n"
        "-1254, -1257, KOI8-R, ISO-8859-1, -2, -5, -7, -9"};
// The page of a --codepage argument the scanner took.
tags::TCodePage CodePageOfArgument(const TArgument& argument);
// The choice of a --v1-text argument the scanner took.
app::TV1Text V1TextOfArgument(const TArgument& argument);

// Takes --version, --encoding and --force, the options every writing command shares,
// into `options`; returns whether `argument` was one of them.
bool TakeWriteOption(const TArgument& argument, TWriteOptions& options);

// "2.2", "2.3", "2.4".
std::optional<tags::TID3v2VersionToSave> ParseVersion(std::string_view text);
// "latin1", "utf16", "utf16be", "utf8".
std::optional<tags::TID3v2Encoding> ParseEncoding(std::string_view text);
// The words of versions and encodings, and their defaults, are the core's.
using app::CheckVersionEncoding;
using app::DefaultEncoding;
using app::DefaultVersion;
using app::EncodingName;
using app::VersionAllows;
using app::VersionName;

// The same for the options as given (both set), before any file is read.
std::string CheckWriteOptions(const TWriteOptions& options);
// "File not found" or "Not a regular file" for a path a command cannot write; empty
// otherwise. The tag components take a missing file for one without tags.
std::string CheckFile(const std::string& path);
// The error of a file whose save failed with `error`: CheckFile's words where it finds
// the path missing or no regular file (or its own error where it cannot look), else
// `error`. A save opens its file before anything else and fails there for such a path,
// so a step that saves looks at the path only after a failure, not before every file,
// and tells the same as CheckFile did before the save.
std::string SaveFailure(const std::string& path, const std::string& error);

}  // namespace cli
