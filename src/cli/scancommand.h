#pragma once
// `sonivex-cli scan FOLDER`: the rows the file list shows for a folder, as TSV or JSON.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"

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

}  // namespace cli
