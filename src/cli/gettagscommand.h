#pragma once
// `sonivex-cli get-tags FILE... --mask M [--dry-run]`: fills tag fields of each file
// from its name, split by the mask ("%6. %1 - %2"), as the window's Get Tags does:
// the same plan (app::TGetTagsTool) and the same save as `set`.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "codepagetables.h"
#include "commandline.h"
#include "filerow.h"
#include "writeoptions.h"

namespace cli {

struct TGetTagsRequest {
  std::vector<std::string> Files;
  std::optional<QString> Mask;  // --mask, required (an empty mask gives no values)
  bool DryRun = false;          // --dry-run: the lines say what would be written
  TWriteOptions Options;
  int WriteTag = app::rtID3v2;  // --write-tag, as for set: no ID3v1 tag is added unasked
  int CaseLetters = 0;          // --case
  bool Unsynchronise = false;   // --unsync
  bool KeepDate = false;        // --keep-date
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 texts
};

// Parses the arguments after "get-tags"; returns an empty string or the usage error.
std::string ParseGetTagsArguments(const TArguments& arguments, TGetTagsRequest& request);

int RunGetTags(const TGetTagsRequest& request);

// The command's options, help page and entry in the command table.
inline constexpr TOptionSpec kGetTagsOptions[] = {
    {.Name = "--mask",
     .Kind = TOptionKind::Text,
     .Value = "MASK",
     .Missing = "--mask needs a MASK such as '%6. %1 - %2'",
     .Help = "how the names are split (required): %1 Artist,\n"
             "%2 Title, %3 Album, %4 Year, %5 Genre, %6 Track,\n"
             "%7 Comment, %8 Composer, %9 Disk"},
    DryRunOption("write nothing; each line says what would be\n"
                 "written"),
    WriteTagOption("which tags the values go to: 0 ID3v1, 1 ID3v2,\n"
                   "2 both (default: 1, so no ID3v1 tag is added\n"
                   "unasked)"),
    CaseOption("case of the saved texts: 0 unchanged, 1 lower,\n"
               "2 upper, 3 first letter upper, 4 first letter\n"
               "of each word upper (default: 0)"),
    kUnsyncOption,
    kKeepDateOption,
    VersionOption("default: the version the tag was read in,\n"
                  "2.3 when the file had none"),
    EncodingOption("default: utf16 for 2.2 and 2.3, utf8 for 2.4;\n"
                   "2.2 and 2.3 cannot hold utf16be or utf8"),
    kCodePageOption,
    kForceOption,
};

inline constexpr const char* kGetTagsDescription =
    "Fill tag fields of each file from its name, split by MASK as the\n"
    "desktop program's Get Tags does. The name is taken without its last\n"
    "extension; the literal text after each placeholder ends its value\n"
    "(\"%6. %1 - %2\" on \"07. Band - Song.mp3\" gives Track 07, Artist\n"
    "Band, Title Song), the last placeholder takes the rest, text after\n"
    "it is ignored, and Year, Track and Disk take whole numbers only.\n"
    "Only the fields the name gives are written; every other field keeps\n"
    "each file's value. The save is the one of set: a value the tags\n"
    "cannot hold (a track above 255 for ID3v1, a character the encoding\n"
    "or code page lacks) is an error for that file, which is left as it\n"
    "was. ID3v1 has no Composer or Disk. The Comment goes into the first\n"
    "comment of the ID3v2 tag, which gets the language eng (a new one when\n"
    "there is none); its description and the other comments stay, as do\n"
    "the totals beside Track and Disk. Each line is {\"file\", \"ok\",\n"
    "\"old\": {FIELD: VALUE}, \"new\": {FIELD: VALUE}}, \"old\" holding the\n"
    "fields as the file list showed them, with \"dry_run\": true for\n"
    "--dry-run; {\"file\", \"ok\", \"unchanged\": true} when the name gives no\n"
    "value (the file is not touched); or {\"file\", \"error\"}.\n";

inline constexpr TCommand kGetTagsCommand = {
    .Name = "get-tags",
    .Operands = "FILE... --mask MASK",
    .Summary = "Fill tag fields from the file names, split by a mask.",
    .Description = kGetTagsDescription,
    .Options = kGetTagsOptions,
    .Run = ParseAndRun<TGetTagsRequest, ParseGetTagsArguments, RunGetTags>,
};

}  // namespace cli
