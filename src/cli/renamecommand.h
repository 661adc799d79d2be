#pragma once
// `sonivex-cli rename FILE... --mask M`: renames each file after its tags, as the
// window's Rename Files does (the values as the file list shows them, app::TRenameTool),
// never replacing a file, with every renamed file a step of one run in the rename
// journal; and `sonivex-cli undo-rename [--last | --run ID]`, which moves a run's files
// back, from another process as well.

#include <string>
#include <vector>

#include "codepagetables.h"
#include "commandline.h"
#include "filerow.h"
#include "tagmask.h"

namespace cli {

struct TRenameRequest {
  std::vector<std::string> Files;
  app::TRenameOptions Options;  // --mask (required), --start, --digits, --case, --spaces, --caps-mask
  bool MaskGiven = false;
  bool DryRun = false;
  int ReadTag = app::rtBoth;    // --read-tag: which tags fill the cells, as for scan
  tags::TCodePage CodePage = tags::kDefaultCodePage;  // --codepage: of the ID3v1 texts
};

// Parses the arguments after "rename"; returns an empty string or the usage error.
std::string ParseRenameArguments(const TArguments& arguments, TRenameRequest& request);

int RunRename(const TRenameRequest& request);

struct TUndoRenameRequest {
  std::string RunId;  // --run; empty: the newest run not undone (--last)
  bool Last = false;
  bool DryRun = false;
};

// Parses the arguments after "undo-rename"; returns an empty string or the usage error.
std::string ParseUndoRenameArguments(const TArguments& arguments, TUndoRenameRequest& request);

int RunUndoRename(const TUndoRenameRequest& request);

}  // namespace cli
