#pragma once
// `sonivex-cli picture FILE [--index N] -o OUT`: writes the bytes of one attached
// picture of the ID3v2 tag (APIC, PIC in 2.2) to a file, exactly as the tag stores them.

#include <string>

#include "commandline.h"

namespace cli {

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kPictureOptions[] = {
    {.Name = "--index",
     .Kind = TOptionKind::Whole,
     .Value = "N",
     .Min = 0,
     .Max = 999999999,
     .Missing = "--index needs a whole number from 0",
     .Invalid = "{missing}, not {value}",
     .Help = "which picture, counted from 0 in tag order\n"
             "(default: 0, the first)"},
    {.Name = "-o",
     .Kind = TOptionKind::NonEmpty,
     .Value = "OUT",
     .Missing = "-o needs the file to write the picture to",
     .Help = "the file the picture goes to (required); an\n"
             "existing one is replaced only once the new one\n"
             "is complete"},
};

inline constexpr const char* kPictureDescription =
    "Write the bytes of one picture of FILE's ID3v2 tag to OUT, exactly as\n"
    "the tag stores them (never converted). The line is {\"file\", \"ok\",\n"
    "\"index\", \"mime\", \"type\", \"description\", \"size\", \"output\"}: the MIME\n"
    "type (or the image format of a 2.2 tag, \"JPG\"), the picture type\n"
    "number (3: front cover) and the size in bytes; or {\"file\", \"error\"}\n"
    "when the file has no picture, has none at that index or OUT cannot be\n"
    "written (exit status 1; an existing OUT then stays as it was).\n";

struct TPictureRequest {
  std::string File;
  int Index = 0;       // --index
  std::string Output;  // -o
};

// Parses the arguments after "picture"; returns an empty string or the usage error.
std::string ParsePictureArguments(const TArguments& arguments, TPictureRequest& request);

int RunPicture(const TPictureRequest& request);

inline constexpr TCommand kPictureCommand = {
    .Name = "picture",
    .Operands = "FILE [--index N] -o OUT",
    .Summary = "Write the bytes of a picture of the tag to a file.",
    .Description = kPictureDescription,
    .Options = kPictureOptions,
    .Run = ParseAndRun<TPictureRequest, ParsePictureArguments, RunPicture>,
};

}  // namespace cli
