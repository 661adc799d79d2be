#pragma once
// `sonivex-cli number FILE... [--start N] [--total N | --no-total] [--leading-zero |
// --no-leading-zero] [--dry-run]`: consecutive track numbers in the order of the files,
// through the numbering tool and the same save as the window, nothing but the track
// changed.

#include <string>
#include <vector>

#include "commandline.h"
#include "numbering.h"
#include "tagsave.h"
#include "writeoptions.h"

namespace cli {

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kNumberOptions[] = {
    {.Name = "--start",
     .Kind = TOptionKind::Whole,
     .Value = "N",
     .Min = 1,
     .Max = app::kNumberingMaximum,
     .Missing = "--start needs a whole number from 1 to 2147483647",
     .Help = "the first file's track number (default: 1)"},
    {.Name = "--total",
     .Kind = TOptionKind::Whole,
     .Value = "N",
     .Min = 1,
     .Max = app::kNumberingMaximum,
     .Missing = "--total needs a whole number from 1 to 2147483647",
     .Help = "the total count of tracks, written after \"/\"\n"
             "(default: the number of FILEs)"},
    {.Name = "--no-total",
     .Help = "write the number alone; the total still sets\n"
             "the width of the leading zeros"},
    {.Name = "--leading-zero",
     .Help = "pad the number with zeros to the width of the\n"
             "total, at least two digits (default)"},
    {.Name = "--no-leading-zero", .Help = "no padding"},
    DryRunOption("print each file's number, write nothing"),
    WriteTagOption("which tags get the number: 0 ID3v1, 1 ID3v2,\n"
                   "2 both (default: 1, so no ID3v1 tag is added\n"
                   "unasked)"),
    kUnsyncOption,
    kKeepDateOption,
    kForceOption,
};

inline constexpr const char* kNumberDescription =
    "Give the FILEs consecutive track numbers in the order given, as the\n"
    "desktop program's Numbering Tracks does: ID3v2 gets the whole text\n"
    "(\"03/12\"), ID3v1 the number. Nothing but the track changes: no case\n"
    "change, every other frame as it was, the tag in the version it was\n"
    "read in. ID3v1 holds numbers up to 255: a higher one is an error for\n"
    "that file, whose ID3v1 track is left as it was (with --write-tag 2 the\n"
    "ID3v2 tag still gets it; with 0 the file is left as it was). Each line\n"
    "is {\"file\", \"track\", \"number\", \"tags\": [\"v2\", \"v1\"], \"ok\"}, with\n"
    "\"dry_run\": true for --dry-run and \"error\" for a failure.\n";

struct TNumberRequest {
  std::vector<std::string> Files;
  app::TNumberingOptions Options;  // Total: the number of files unless --total
  bool TotalGiven = false;
  bool DryRun = false;
  int WriteTag = app::rtID3v2;  // --write-tag, as for set
  bool Unsynchronise = false;   // --unsync
  bool KeepDate = false;        // --keep-date
  bool Force = false;           // --force
};

// Parses the arguments after "number"; returns an empty string or the usage error.
std::string ParseNumberArguments(const TArguments& arguments, TNumberRequest& request);

int RunNumber(const TNumberRequest& request);

inline constexpr TCommand kNumberCommand = {
    .Name = "number",
    .Operands = "FILE...",
    .Summary = "Give files consecutive track numbers, nothing else changed.",
    .Description = kNumberDescription,
    .Options = kNumberOptions,
    .Run = ParseAndRun<TNumberRequest, ParseNumberArguments, RunNumber>,
};

}  // namespace cli
