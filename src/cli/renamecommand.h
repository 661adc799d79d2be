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
#include "writeoptions.h"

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

// The commands' options, help pages and entries in the command table.
inline constexpr TOptionSpec kRenameOptions[] = {
    {.Name = "--mask",
     .Kind = TOptionKind::Text,
     .Value = "MASK",
     .Missing = "--mask needs a MASK such as '%6 - %2'",
     .Help = "the new name without its extension (required):\n"
             "%1 Artist, %2 Title, %3 Album, %4 Year, %5 Genre,\n"
             "%6 Track, %7 Comment, %8 Composer, %9 Disk,\n"
             "%0 the running number"},
    {.Name = "--start",
     .Kind = TOptionKind::Whole,
     .Value = "N",
     .Min = 0,
     .Max = 2147483647,
     .Missing = "--start needs a whole number from 0 to 2147483647",
     .Invalid = "{missing}, not '{value}'",
     .Help = "%0 of the first FILE, 0 to 2147483647\n"
             "(default: 1)"},
    {.Name = "--digits",
     .Kind = TOptionKind::Whole,
     .Value = "D",
     .Min = 1,
     .Max = 10,
     .Missing = "--digits needs a number from 1 to 10",
     .Invalid = "{missing}, not '{value}'",
     .Help = "%0 padded with zeros to D digits, 1 to 10, never\n"
             "cut (default: 1)"},
    CaseOption("case of the new names: 0 unchanged, 1 lower,\n"
               "2 upper, 3 first letter upper, 4 first letter\n"
               "of each word upper (default: 0)"),
    {.Name = "--caps-mask",
     .Kind = TOptionKind::Text,
     .Value = "CHARS",
     .Missing = "--caps-mask needs the CHARS that separate words",
     .Help = "the characters after which --case 4 starts a\n"
             "word (default: a blank)"},
    {.Name = "--spaces",
     .Kind = TOptionKind::Choice,
     .Value = "0-4",
     .Choices = "0|1|2|3|4",
     .Missing = "--spaces needs 0, 1, 2, 3 or 4",
     .Help = "0 unchanged, 1 spaces to underscores,\n"
             "2 underscores to spaces, 3 delete spaces,\n"
             "4 delete underscores (default: 0)"},
    {.Name = "--read-tag",
     .Kind = TOptionKind::Choice,
     .Value = "0|1|2",
     .Choices = "0|1|2",
     .Missing = "--read-tag needs 0, 1 or 2",
     .Help = "which tags give the values: 0 ID3v1 only,\n"
             "1 ID3v2 only, 2 both, where the ID3v1 tag fills\n"
             "only the values the ID3v2 tag left empty\n"
             "(default: 2)"},
    DryRunOption("rename nothing; each line says what the new\n"
                 "name would be"),
    kCodePageOption,
};

inline constexpr TOptionSpec kUndoRenameOptions[] = {
    {.Name = "--last", .Help = "undo the newest run not undone yet (default)"},
    {.Name = "--run",
     .Kind = TOptionKind::NonEmpty,
     .Value = "ID",
     .Missing = "--run needs the ID of a run",
     .Help = "undo the run with this ID"},
    DryRunOption("move nothing; each line says what would be\n"
                 "moved back"),
};

inline constexpr const char* kRenameDescription =
    "Rename each file after its tags, as the desktop program's Rename\n"
    "Files does: the values are the file list's cells (blanks trimmed,\n"
    "Track and Disk before any \"/\"), every %0-%9 of MASK is replaced,\n"
    "--case and --spaces apply to the whole name, and the extension\n"
    "stays. The characters \\ / : * ? \" < > | and control characters are\n"
    "left out of the name on disk. A file is never replaced: when two\n"
    "FILEs get one name, the later one fails; a name with nothing left but\n"
    "the extension fails. Every renamed file is a step of one run in the\n"
    "rename journal, $XDG_DATA_HOME/Sonivex/rename-journal.jsonl\n"
    "(~/.local/share when XDG_DATA_HOME is unset). Each line is {\"file\",\n"
    "\"ok\", \"new\", \"run\"}: \"new\" the new path, \"run\" the ID of the run,\n"
    "which undo-rename takes to move the files back; with --dry-run\n"
    "\"dry_run\": true and no \"run\"; \"unchanged\": true when the name stays;\n"
    "or {\"file\", \"error\"} (with \"new\" where it was known).\n";

inline constexpr const char* kUndoRenameDescription =
    "Move the files of one rename run back to their old names, newest\n"
    "step first, from the rename journal that rename writes\n"
    "($XDG_DATA_HOME/Sonivex/rename-journal.jsonl, ~/.local/share when\n"
    "XDG_DATA_HOME is unset). A step whose old name is taken by now is\n"
    "refused and the file stays. Each line is {\"file\", \"ok\", \"new\",\n"
    "\"run\"}: \"file\" the renamed path, \"new\" the old name it gets back;\n"
    "with --dry-run \"dry_run\": true; or with \"error\" instead of \"ok\".\n"
    "A run undone is not offered again. No run to undo is an error\n"
    "(exit status 1).\n";

inline constexpr TCommand kRenameCommand = {
    .Name = "rename",
    .Operands = "FILE... --mask MASK",
    .Summary = "Rename files after their tags; the run can be undone.",
    .Description = kRenameDescription,
    .Options = kRenameOptions,
    .Run = ParseAndRun<TRenameRequest, ParseRenameArguments, RunRename>,
};
inline constexpr TCommand kUndoRenameCommand = {
    .Name = "undo-rename",
    .Operands = "[--last | --run ID]",
    .Summary = "Move the files of a rename run back to their old names.",
    .Description = kUndoRenameDescription,
    .Options = kUndoRenameOptions,
    .Run = ParseAndRun<TUndoRenameRequest, ParseUndoRenameArguments, RunUndoRename>,
};

}  // namespace cli
