#pragma once
// The options every writing command shares: the version and encoding a tag is saved in.

#include <optional>
#include <string>
#include <string_view>

#include "codepagetables.h"
#include "commandline.h"
#include "id3types.h"
#include "tagedit.h"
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

// The entries of --version and --encoding in a command's options, with their help.
inline constexpr std::string_view kVersionNeeds = "--version needs 2.2, 2.3 or 2.4";
inline constexpr std::string_view kEncodingNeeds = "--encoding needs latin1, utf16, utf16be or utf8";
constexpr TOptionSpec VersionOption(std::string_view help) {
  return {"--version", "2.2|2.3|2.4", kVersionNeeds, help};
}
constexpr TOptionSpec EncodingOption(std::string_view help) {
  return {"--encoding", "latin1|utf16|utf16be|utf8", kEncodingNeeds, help};
}

// --unsync and --keep-date as the commands that save tags into files offer them.
inline constexpr TOptionSpec kUnsyncOption = {"--unsync", "", "",
                                              "save the ID3v2 tag unsynchronised (default:\n"
                                              "not)"};
inline constexpr TOptionSpec kKeepDateOption = {"--keep-date", "", "",
                                                "give each file back its modification time,\n"
                                                "to the nanosecond"};

// --force, as every command that writes into files offers it: a file whose write
// permission was removed is refused without it.
inline constexpr TOptionSpec kForceOption = {"--force", "", "",
                                             "also write files whose write permission was\n"
                                             "removed (chmod a-w), giving each its mode back\n"
                                             "afterwards (default: such a file is an error\n"
                                             "and left as it was)"};

// --v1-text: what ID3v1 and Lyrics3 get of a text their code page cannot hold, for
// set and sync.
inline constexpr TOptionSpec kV1TextOption = {"--v1-text", "approximate|refuse|keep",
                                              "--v1-text needs approximate, refuse or keep",
                                              "a text the code page cannot hold: approximate\n"
                                              "writes a spelling it holds into ID3v1 and\n"
                                              "Lyrics3 (Cyrillic in Latin letters, listed as\n"
                                              "\"approximated\"), refuse leaves the file as it\n"
                                              "was (an error), keep leaves that ID3v1 field\n"
                                              "as it was; ID3v2 gets the text whole\n"
                                              "(default: approximate)"};

// --codepage: the page of ID3v1 and Lyrics3 texts, for the commands that read or write
// them (default Windows-1252).
inline constexpr std::string_view kCodePageNeeds =
    "--codepage needs one of Windows-1252, Windows-1250, Windows-1251, Windows-1253, Windows-1254, "
    "Windows-1257, KOI8-R, ISO-8859-1, ISO-8859-2, ISO-8859-5, ISO-8859-7, ISO-8859-9";
inline constexpr TOptionSpec kCodePageOption = {"--codepage", "NAME", kCodePageNeeds,
                                                "the code page of ID3v1 and Lyrics3 texts:\n"
                                                "Windows-1252 (default), -1250, -1251, -1253,\n"
                                                "-1254, -1257, KOI8-R, ISO-8859-1, -2, -5, -7, -9"};
// The page named, or the usage error (kCodePageNeeds) in `error`.
std::optional<tags::TCodePage> ParseCodePageOption(const std::string& value, std::string& error);

// Takes --version, --encoding and --force, the options every writing command shares,
// into `options`; returns the usage error, or empty (also for any other argument).
std::string ParseWriteOption(const TArgument& argument, TWriteOptions& options);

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

}  // namespace cli
