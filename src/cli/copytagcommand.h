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

}  // namespace cli
