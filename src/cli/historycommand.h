/*
 * Declares the history and undo commands for the command table: their option specs, help texts,
 * the request structs the parsers fill, and the parse and run functions that ParseAndRun chains
 * for each command. Both commands share the --run option built by RunIdOption. The defaults in the
 * request structs are what a command sees when an option is absent, so they have to agree with the
 * help texts.
 */
#pragma once
// `sonivex-cli history [--json] [--run ID]`, `sonivex-cli history trim|clear` and
// `sonivex-cli undo [--last | --run ID] [FILE...] [--dry-run]`: the history of writes
// ($XDG_DATA_HOME/Sonivex/history.sqlite) listed, bounded, and a run of it undone.

#include <cstdint>
#include <string>
#include <vector>

#include "commandline.h"
#include "writeoptions.h"

namespace cli {

// The run of the history a command works on, by its number.
constexpr TOptionSpec RunIdOption(std::string_view help) {
  // Min 1 keeps 0 out of reach of the user, because both request structs use Run == 0 to mean that
  // no run was named.
  return {.Name = "--run",
          .Kind = TOptionKind::Whole,
          .Value = "ID",
          .Min = 1,
          .Max = INT64_MAX,
          .Missing = "--run needs the ID of a run",
          .Invalid = "--run needs the ID of a run, not \"{value}\"",
          .Help = help};
}

// The option list of the history command; trim and clear are operands, not options, and are
// checked by ParseHistoryArguments.
inline constexpr TOptionSpec kHistoryOptions[] = {
    {.Name = "--json", .Help = "one JSON object per line instead of a table"},
    RunIdOption("list the files of this run, each with its state"),
    {.Name = "--limit",
     .Kind = TOptionKind::Whole,
     .Value = "MB",
     .Min = 1,
     .Max = 1048576,
     .Missing = "--limit needs a size in megabytes",
     .Invalid = "--limit needs a size in megabytes, not \"{value}\"",
     .Help = "with trim: the size the history is brought under\n"
             "(default: 1024)"},
};

// --last carries no value and changes nothing in TUndoRequest; the parser uses it only to reject a
// combination with --run.
inline constexpr TOptionSpec kUndoOptions[] = {
    {.Name = "--last", .Help = "undo the newest run with files not undone yet\n(default)"},
    RunIdOption("undo the run with this ID"),
    DryRunOption("change nothing; each line says whether the file\n"
                 "would be undone"),
};

// Help page of history; the JSON key lists here must be kept in step with the keys PrintRuns and
// RunHistory write.
inline constexpr const char* kHistoryDescription =
    "List the history of writes, newest run first: each run's ID, time,\n"
    "action, number of files and how many of them are undone. With --run,\n"
    "the files of that run. \"history trim\" removes the oldest runs until\n"
    "the history takes at most --limit megabytes (the newest run always\n"
    "stays); \"history clear\" removes every run. The history is\n"
    "$XDG_DATA_HOME/Sonivex/history.sqlite (~/.local/share when\n"
    "XDG_DATA_HOME is unset). With --json each line is {\"run\", \"time\",\n"
    "\"action\", \"command\", \"files\", \"undone\", \"undo_of\"} or, with --run,\n"
    "{\"file\", \"id\", \"undone_by\"}.\n";

// Help page of undo; the line formats it promises are the ones RunUndo prints.
inline constexpr const char* kUndoDescription =
    "Put back the tags a run of the history wrote over, newest file first:\n"
    "each file gets the exact bytes of both its ends and its last-write\n"
    "time from before the run. A file changed since the run (by this\n"
    "program or another), or gone, is left as it is and its line says why;\n"
    "the other files are undone. FILE... undoes only those files of the\n"
    "run. The undo is a run of the history itself, so it can be undone.\n"
    "Each line is {\"file\", \"ok\", \"run\"}, with \"dry_run\": true for\n"
    "--dry-run, or {\"file\", \"error\"}. Nothing to undo is an error (exit\n"
    "status 1).\n";

// Filled by ParseHistoryArguments and read only by RunHistory.
struct THistoryRequest {
  // Ignored by trim and clear, which reject it while parsing.
  bool Json = false;
  // 0 lists every run; a run ID lists that run's files.
  int64_t Run = 0;
  // "trim" or "clear"; empty to list.
  std::string Action;
  // The default 1024 must match the "(default: 1024)" in the --limit help.
  int64_t LimitMB = 1024;
};

// Filled by ParseUndoArguments and read only by RunUndo.
struct TUndoRequest {
  int64_t Run = 0;  // 0: the newest run with files not undone
  // Operands as typed, made absolute in RunUndo before they are compared with the run's recorded
  // paths.
  std::vector<std::string> Files;
  // Copied into the undo request, and each result line then carries "dry_run".
  bool DryRun = false;
};

// Returns an empty string when the arguments are accepted, otherwise the message to report.
std::string ParseHistoryArguments(const TArguments& arguments, THistoryRequest& request);
// Returns esSuccess or esFileFailed.
int RunHistory(const THistoryRequest& request);
std::string ParseUndoArguments(const TArguments& arguments, TUndoRequest& request);
int RunUndo(const TUndoRequest& request);

// The Run entry is ParseAndRun instantiated with the request type, the parser and the runner of
// the history command.
inline constexpr TCommand kHistoryCommand = {
    .Name = "history",
    .Operands = "[trim | clear] [--json] [--run ID] [--limit MB]",
    .Summary = "List the history of writes, or bound it.",
    .Description = kHistoryDescription,
    .Options = kHistoryOptions,
    .Run = ParseAndRun<THistoryRequest, ParseHistoryArguments, RunHistory>,
};
// Entry of the undo command, wired the same way as the history command above.
inline constexpr TCommand kUndoCommand = {
    .Name = "undo",
    .Operands = "[--last | --run ID] [FILE...]",
    .Summary = "Put back what a run of the history wrote over.",
    .Description = kUndoDescription,
    .Options = kUndoOptions,
    .Run = ParseAndRun<TUndoRequest, ParseUndoArguments, RunUndo>,
};

}  // namespace cli
