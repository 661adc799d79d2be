#pragma once
// `sonivex-cli sync FILE... --direction v1-to-v2|v2-to-v1 [--overwrite] [--keep-date]
// [--lyrics3] [--v1-text approximate|refuse|keep] [--version V] [--encoding E]`: copies Album, Artist, Genre, Title, Track
// and Year from one tag kind to the other, as the desktop program's Synchronize Tags.

#include <string>
#include <vector>

#include "commandline.h"
#include "tagoperations.h"
#include "writeoptions.h"

namespace cli {

struct TSyncRequest {
  std::vector<std::string> Files;
  std::optional<app::TSyncDirection> Direction;  // --direction, required
  bool Overwrite = false;                        // without it only empty fields are filled
  bool KeepDate = false;
  bool Lyrics3 = false;  // the ID3v1 write keeps (rewrites) the Lyrics3 block
  TWriteOptions Options;
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 texts
  app::TV1Text V1Text = app::TV1Text::Approximate;    // --v1-text
};

// Parses the arguments after "sync"; returns an empty string or the usage error.
std::string ParseSyncArguments(const TArguments& arguments, TSyncRequest& request);

int RunSync(const TSyncRequest& request);

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kSyncOptions[] = {
    {.Name = "--direction",
     .Kind = TOptionKind::Choice,
     .Value = "v1-to-v2|v2-to-v1",
     .Choices = "v1-to-v2|v2-to-v1",
     .Missing = "--direction needs v1-to-v2 or v2-to-v1",
     .Invalid = "{missing}, got {value}",
     .Help = "which tag is copied into the other (required)"},
    {.Name = "--overwrite",
     .Help = "replace every field, also with an empty one\n"
             "(default: fill only the fields that are empty)"},
    KeepDateOption("give each file its last-write time back"),
    {.Name = "--lyrics3",
     .Help = "write the ID3v1 tag with Lyrics3 editing on: the\n"
             "Lyrics3 block is written anew from its fields\n"
             "(default: it is left as it is)"},
    VersionOption("for v1-to-v2, as for set (default: the version\n"
                  "the tag was read in, 2.3 when there was none)"),
    EncodingOption("for v1-to-v2, as for set (default: utf16 for 2.2\n"
                   "and 2.3, utf8 for 2.4)"),
    kCodePageOption,
    kV1TextOption,
    kForceOption,
};

inline constexpr const char* kSyncDescription =
    "Copy Album, Artist, Genre, Title, Track and Year from one tag to the\n"
    "other. ID3v1 text is Windows-1252 and cut to its field's width; the\n"
    "ID3v1 track is the number before \"/\" (0 when it is none or above\n"
    "255); a genre name not in the ID3v1 table leaves the ID3v1 genre as\n"
    "it was; ID3v1 track 0 gives no ID3v2 track. Each line is {\"file\",\n"
    "\"ok\", \"direction\", \"written\": \"v1\"|\"v2\"}, or with \"skipped\" instead of\n"
    "\"written\" when nothing was written (\"no ID3v1 tag\", \"no ID3v2 tag\":\n"
    "the source tag is missing; \"every field is filled already\"), or\n"
    "{\"file\", \"error\"}. For v2-to-v1 a text the code page cannot hold\n"
    "follows --v1-text, and the line lists the fields written as an\n"
    "approximation in \"approximated\" when there are any.\n";

inline constexpr TCommand kSyncCommand = {
    .Name = "sync",
    .Operands = "FILE... --direction v1-to-v2|v2-to-v1",
    .Summary = "Copy Album, Artist, Genre, Title, Track and Year from one tag to the other.",
    .Description = kSyncDescription,
    .Options = kSyncOptions,
    .Run = ParseAndRun<TSyncRequest, ParseSyncArguments, RunSync>,
};

}  // namespace cli
