#pragma once
// `sonivex-cli info FILE...`: what the tags of each file hold, one JSON object per line.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"
#include "extendedtags.h"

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

}  // namespace cli
