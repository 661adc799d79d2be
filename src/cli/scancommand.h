#pragma once
// `sonivex-cli scan FOLDER`: the rows the file list shows for a folder, as TSV or JSON.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"
#include "writeoptions.h"

namespace cli {

struct TScanRequest {
  std::string Folder;
  bool Recursive = false;
  bool Hidden = false;
  int ReadTag = 2;  // both tags, ID3v2 first, as the desktop program does by default
  bool Json = false;
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 texts
  bool NoCache = false;  // --no-cache: every file is read, and the tag cache is left alone
};

// `sonivex-cli cache info|clear`: the tag cache scan shares with the desktop program.
struct TCacheRequest {
  std::string Action;  // "info" or "clear"
};

// Returns an error text for a usage error, else empty.
std::string ParseScanArguments(const TArguments& arguments, TScanRequest& request);

// Returns the exit status: 0 when every folder and file was read, 1 otherwise.
int RunScan(const TScanRequest& request);

std::string ParseCacheArguments(const TArguments& arguments, TCacheRequest& request);
// 0, or 1 when the cache could not be opened or cleared.
int RunCache(const TCacheRequest& request);

// The commands' options, help pages and entries in the command table.
inline constexpr TOptionSpec kScanOptions[] = {
    {.Name = "--recursive",
     .Help = "also every folder below FOLDER, hidden ones too;\n"
             "links to folders are followed, each folder once\n"
             "(default: FOLDER only)"},
    {.Name = "--hidden",
     .Help = "also hidden files, names starting with '.'\n"
             "(default: left out)"},
    {.Name = "--read-tag",
     .Kind = TOptionKind::Choice,
     .Value = "0|1|2",
     .Choices = "0|1|2",
     .Missing = "--read-tag needs a value: 0, 1 or 2",
     .Invalid = "--read-tag must be 0, 1 or 2, not '{value}'",
     .Help = "which tags fill the tag columns: 0 ID3v1 only,\n"
             "1 ID3v2 only, 2 both, where the ID3v1 tag fills\n"
             "only the cells the ID3v2 tag left empty\n"
             "(default: 2)"},
    {.Name = "--json", .Help = "one JSON object per row instead of TSV"},
    kCodePageOption,
    {.Name = "--no-cache",
     .Help = "read every file, neither using nor filling the\n"
             "tag cache (default: files not changed since the\n"
             "cache took them are not opened)"},
};

inline constexpr const char* kScanDescription =
    "List the .mp1, .mp2 and .mp3 files of FOLDER as the desktop program's\n"
    "file list shows them: 22 columns (File name, File size, Artist, Title,\n"
    "Album, Year, Track, Genre, Comment, Duration, Bitrate, Sample rate,\n"
    "BPM, Disk, Composer, Original artist, URL, Encoded by, Copyright,\n"
    "Publisher, Date, Folder), sorted by file name, ASCII letters\n"
    "regardless of case (equal names by full path). Output is TSV with the\n"
    "captions as the header line (a tab, line break or backslash in a cell\n"
    "is written \\t, \\n, \\r or \\\\), or with --json one object per line\n"
    "whose keys are \"path\" and the captions, every value a string. Date\n"
    "is the file's last write in local time, dd/mm/yyyy hh:mm; Folder the\n"
    "file's folder below FOLDER, subfolders joined by /, empty for FOLDER\n"
    "itself.\n"
    "A summary (files, total time, total size) and one line per folder or\n"
    "file that could not be read go to stderr; such a file keeps its row.\n"
    "\n"
    "What is read from each file is kept in the tag cache the desktop\n"
    "program uses too ($SONIVEX_CACHE_DIR/tagcache.sqlite when that is set,\n"
    "else $XDG_CACHE_HOME/Sonivex/tagcache.sqlite, ~/.cache when\n"
    "XDG_CACHE_HOME is unset): a file whose path, size, times and inode\n"
    "are as they were, read with the same --read-tag and --codepage, is\n"
    "not opened again. The output is the same with or without it; a cache\n"
    "that cannot be used is left out with a warning.\n";

inline constexpr const char* kCacheDescription =
    "Show or empty the tag cache that scan and the desktop program share\n"
    "($SONIVEX_CACHE_DIR/tagcache.sqlite when that is set, else\n"
    "$XDG_CACHE_HOME/Sonivex/tagcache.sqlite, ~/.cache when XDG_CACHE_HOME\n"
    "is unset). info prints {\"path\", \"entries\", \"bytes\"}: the\n"
    "database, the number of files it knows and its size on disk with its\n"
    "log; clear removes every entry and prints the same with \"cleared\":\n"
    "true. The cache only saves reading: deleting it loses nothing. A\n"
    "damaged or foreign file in its place is renamed beside it and a new\n"
    "cache is made, with a warning. Exit status 1 when the cache cannot be\n"
    "opened or cleared.\n";

inline constexpr TCommand kScanCommand = {
    .Name = "scan",
    .Operands = "FOLDER",
    .Summary = "List the MP3 files of a folder as the file list shows them (TSV or JSON).",
    .Description = kScanDescription,
    .Options = kScanOptions,
    .Run = ParseAndRun<TScanRequest, ParseScanArguments, RunScan>,
};
inline constexpr TCommand kCacheCommand = {
    .Name = "cache",
    .Operands = "info|clear",
    .Summary = "Show or empty the tag cache of scan and the desktop program.",
    .Description = kCacheDescription,
    .Options = std::span<const TOptionSpec>(),
    .Run = ParseAndRun<TCacheRequest, ParseCacheArguments, RunCache>,
};

}  // namespace cli
