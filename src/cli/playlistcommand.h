#pragma once
// `sonivex-cli playlist FILE... --format m3u|m3u8|pls [--extended] [--relative] -o OUT`:
// a playlist of the files in the order given, each entry as the main window's row shows
// the file (Artist, Title, file name, duration), written through the playlist tool.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"
#include "playlist.h"
#include "writeoptions.h"

namespace cli {

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kPlaylistOptions[] = {
    // In the order of app::TPlaylistFormat.
    {.Name = "--format",
     .Kind = TOptionKind::Choice,
     .Value = "m3u|m3u8|pls",
     .Choices = "m3u|m3u8|pls",
     .Missing = "--format needs m3u, m3u8 or pls",
     .Help = "the playlist's format (required): m3u and pls\n"
             "in UTF-8, m3u8 in UTF-8 with a byte order mark"},
    {.Name = "--extended", .Help = "m3u, m3u8: #EXTM3U and an #EXTINF line per entry"},
    {.Name = "--relative",
     .Help = "m3u, m3u8: each location relative to the\n"
             "playlist's folder (default: the full path)"},
    {.Name = "-o",
     .Kind = TOptionKind::NonEmpty,
     .Value = "OUT",
     .Missing = "-o needs the playlist file",
     .Help = "the playlist file (required); an existing one\n"
             "is replaced only once the new one is complete"},
    kCodePageOption,
};

inline constexpr const char* kPlaylistDescription =
    "Write a playlist of the FILEs in the order given. Each entry is the\n"
    "file as the desktop program's file list shows it: the title is\n"
    "Artist - Title (either alone, or the file name without its extension\n"
    "when both are empty; line breaks and tabs become spaces), the length\n"
    "the duration in whole seconds, halves to even. Lines end in CR LF.\n"
    "One line per FILE, {\"file\", \"ok\", \"title\", \"length\", \"location\"}\n"
    "or {\"file\", \"error\"} (such a file is left out), then one for the\n"
    "playlist: {\"playlist\", \"format\", \"entries\", \"ok\"} and \"error\" when\n"
    "it could not be written; an existing playlist then stays as it was.\n";

struct TPlaylistRequest {
  std::vector<std::string> Files;
  std::string Output;  // -o
  bool FormatGiven = false;
  app::TPlaylistFormat Format = app::pfM3U;
  bool Extended = false;  // --extended
  bool Relative = false;  // --relative
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 texts read
};

// Parses the arguments after "playlist"; returns an empty string or the usage error.
std::string ParsePlaylistArguments(const TArguments& arguments, TPlaylistRequest& request);

int RunPlaylist(const TPlaylistRequest& request);

inline constexpr TCommand kPlaylistCommand = {
    .Name = "playlist",
    .Operands = "FILE... --format m3u|m3u8|pls -o OUT",
    .Summary = "Write a playlist of files (M3U, M3U8 or PLS).",
    .Description = kPlaylistDescription,
    .Options = kPlaylistOptions,
    .Run = ParseAndRun<TPlaylistRequest, ParsePlaylistArguments, RunPlaylist>,
};

}  // namespace cli
