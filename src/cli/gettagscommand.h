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

}  // namespace cli
