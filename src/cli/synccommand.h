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

}  // namespace cli
