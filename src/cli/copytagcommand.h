#pragma once
// `sonivex-cli copy-tag SRC --to FILE... [--write-tag 0|1|2] [--lyrics3] [--keep-date]
// [--version V] [--encoding E]`: copies the tags of SRC into the tag clipboard and
// pastes them into every FILE, through the same operations as the desktop program's
// Copy Tag and Paste Tag.

#include <string>
#include <vector>

#include "commandline.h"
#include "writeoptions.h"

namespace cli {

struct TCopyTagRequest {
  std::string Source;
  std::vector<std::string> Targets;
  int WriteTag = 2;      // 0 ID3v1, 1 ID3v2, 2 both
  bool Lyrics3 = false;  // paste the source's Lyrics3 block too, replacing the target's
  bool KeepDate = false;
  // When given, the pasted ID3v2 tag is saved again in this version or encoding;
  // otherwise it is pasted byte for byte.
  TWriteOptions Options;
};

// Parses the arguments after "copy-tag"; returns an empty string or the usage error.
std::string ParseCopyTagArguments(const TArguments& arguments, TCopyTagRequest& request);

int RunCopyTag(const TCopyTagRequest& request);

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kCopyTagOptions[] = {
    {.Name = "--to", .Help = "the files to paste into follow"},
    WriteTagOption("which tags are pasted: 0 ID3v1, 1 ID3v2, 2 both\n"
                   "(default: 2, whatever SRC has; a kind SRC lacks\n"
                   "leaves that tag of FILE alone)"),
    {.Name = "--lyrics3",
     .Help = "paste SRC's Lyrics3 block too, replacing FILE's\n"
             "(default: only the 128-byte ID3v1 tag is pasted and\n"
             "FILE's Lyrics3 block stays)"},
    KeepDateOption("give each FILE its last-write time back (default:\n"
                   "the time of the paste)"),
    VersionOption("save the pasted ID3v2 tag again in this version\n"
                  "(default: pasted as it is)"),
    EncodingOption("save its text frames again in this encoding\n"
                   "(default: pasted as it is; with only --encoding\n"
                   "the version stays)"),
    kForceOption,
};

inline constexpr const char* kCopyTagDescription =
    "Copy the whole tags of SRC (its ID3v2 tag region byte for byte, its\n"
    "ID3v1 tag with the Lyrics3 block in front of it) and paste them into\n"
    "every FILE, replacing the tags of the same kind there. Each FILE is\n"
    "rewritten in one step: on any failure it stays as it was. Each line\n"
    "is {\"file\", \"ok\", \"source\", \"pasted\": [\"v2\", \"v1\", \"lyrics3\"]}\n"
    "or {\"file\", \"error\"}; a SRC without any tag is an error on SRC's\n"
    "line and no FILE is touched.\n";

inline constexpr TCommand kCopyTagCommand = {
    .Name = "copy-tag",
    .Operands = "SRC --to FILE...",
    .Summary = "Paste the tags of one file into others.",
    .Description = kCopyTagDescription,
    .Options = kCopyTagOptions,
    .Run = ParseAndRun<TCopyTagRequest, ParseCopyTagArguments, RunCopyTag>,
};

}  // namespace cli
