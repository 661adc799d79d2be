#pragma once
// `sonivex-cli info FILE...`: what the tags of each file hold, one JSON object per line.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"
#include "extendedtags.h"
#include "writeoptions.h"

namespace cli {

struct TInfoRequest {
  std::vector<std::string> Files;
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 and Lyrics3 texts
  // --fields: only these fields of the extended editor, each once, in the order given.
  bool FieldsGiven = false;
  std::vector<const app::TExtendedFieldInfo*> Fields;
};

// The step of one file: writes "id3v2", "id3v1", "lyrics3" and "mpeg" into `json`, or
// returns why the file could not be read.
std::string DescribeFile(const std::string& path, TJsonWriter& json, std::vector<std::string>& warnings,
                         tags::TCodePage codePage = tags::kDefaultCodePage);

// The step of one file for --fields: writes "fields", an object of the named fields of
// the ID3v2 tag by their table names (a text, a URL, or the list of a list field).
std::string DescribeFields(const std::string& path, const std::vector<const app::TExtendedFieldInfo*>& fields,
                           TJsonWriter& json, std::vector<std::string>& warnings);

std::string ParseInfoArguments(const TArguments& arguments, TInfoRequest& request);
// Returns the exit status: 0 when every file was read, 1 when some was not.
int RunInfo(const TInfoRequest& request);

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kInfoOptions[] = {
    kCodePageOption,
    {.Name = "--fields",
     .Kind = TOptionKind::Text,
     .Value = "NAME,...",
     .Missing = "--fields needs the names of fields, such as Title,Artist",
     .Help = "print only these fields of the ID3v2 tag, by\n"
             "the names set takes (Title, Track, ArtistURL,\n"
             "UserText, ...), as {\"file\", \"fields\": {NAME:\n"
             "VALUE}}: a text, or a list for Comment, Lyrics,\n"
             "Picture, ArtistURL, CommercialURL, UserURL and\n"
             "UserText"},
};

inline constexpr const char* kInfoDescription =
    "Describe the ID3v2 tag of each file: whether it exists, its version,\n"
    "size, padding, header flags, extended header and frames. Each line\n"
    "is {\"file\": PATH, \"id3v2\": {...}}, or {\"file\": PATH, \"error\": MESSAGE}\n"
    "when the file cannot be read. Messages the tag engine reports while\n"
    "reading go into a \"warnings\" list on that file's line.\n"
    "\n"
    "Inside \"id3v2\" the typed view follows: \"fields\" (every text-frame\n"
    "property by name), \"web\", \"web_artist\", \"web_commercial\",\n"
    "\"user_text\", \"user_url\", \"comments\", \"lyrics\", \"pictures\",\n"
    "\"popularimeter\", \"terms_of_use\", \"play_counter\"; keys are absent\n"
    "when empty. Beside \"id3v2\" stand \"id3v1\" (its fields, genre number\n"
    "and name), \"lyrics3\" (the Lyrics3 v2 block and its fields) and \"mpeg\"\n"
    "(version, layer, bitrate, sampling rate, channel mode, frame count\n"
    "and length, audio size, duration in seconds and as text).\n";

inline constexpr TCommand kInfoCommand = {
    .Name = "info",
    .Operands = "FILE...",
    .Summary = "Describe the tags and the MPEG audio of each file.",
    .Description = kInfoDescription,
    .Options = kInfoOptions,
    .Run = ParseAndRun<TInfoRequest, ParseInfoArguments, RunInfo>,
};

}  // namespace cli
