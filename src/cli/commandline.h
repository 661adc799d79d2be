#pragma once
// What every command of sonivex-cli shares: its entry in the command table (name,
// summary, options with their help, handler), the one scanner of its arguments, its
// help page, and the run over its files that prints one JSON line per file and gives
// the exit status.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class TJsonWriter;

// The exit statuses of every command.
enum TExitStatus : int { esSuccess = 0, esFileFailed = 1, esUsage = 2 };

struct TOptionSpec {
  std::string_view Name;     // "--field"
  std::string_view Value;    // what follows it, "NAME=VALUE"; empty for a switch
  std::string_view Missing;  // the usage error when the value is missing
  std::string_view Help;     // one or more lines, separated by '\n'
};

// One argument after the command: an operand (a file, a folder) or one of the command's
// options with its value.
struct TArgument {
  const TOptionSpec* Option = nullptr;  // null for an operand
  std::string Value;

  bool Is(std::string_view name) const { return Option != nullptr && Option->Name == name; }
};
using TArguments = std::vector<TArgument>;

struct TCommand {
  std::string_view Name;         // "copy-tag"
  std::string_view Operands;     // what follows the name in the synopsis: "SRC --to FILE..."
  std::string_view Summary;      // one line for the overview
  std::string_view Description;  // the command's help page above its options
  std::span<const TOptionSpec> Options;
  // Parses the scanned arguments and runs; returns the exit status.
  int (*Run)(const TArguments& arguments);
};

// Whether the arguments after the command ask for its help: -h or --help before "--".
bool AsksForHelp(const std::vector<std::string>& args);

// Sorts the arguments after the command into operands and the command's options with
// their values, in the order given. "--" ends the options; "" and "-" are operands.
// Returns the usage error ("unknown option --x", an option's Missing text) or empty.
std::string ScanArguments(const TCommand& command, const std::vector<std::string>& args, TArguments& out);

// The help page of one command: its synopsis, description and options.
std::string CommandHelp(const TCommand& command);

// Prints "sonivex-cli: MESSAGE" and the hint to stderr; returns esUsage.
int UsageError(const std::string& message);

// The handler of a command whose arguments fill a request: a parse error is a usage
// error, otherwise the request runs.
template <class TRequest, std::string (*Parse)(const TArguments&, TRequest&), int (*Run)(const TRequest&)>
int ParseAndRun(const TArguments& arguments) {
  TRequest request;
  if (std::string error = Parse(arguments, request); !error.empty()) return UsageError(error);
  return Run(request);
}

// One file's work. It writes the keys of its line that follow "file" into `json` and
// returns empty, or returns the error of that file (having written what precedes
// "error", if anything). `warnings` holds the engine's messages, collected while the
// step runs, and takes the step's own.
using TFileStep =
    std::function<std::string(const std::string& path, TJsonWriter& json, std::vector<std::string>& warnings)>;

// Runs `step` on one file and returns its line: {"file": PATH, <the step's keys>,
// "error": ..., "warnings": [...]}, "error" only for a failure, "warnings" only when there
// are any. An exception out of the step is that file's error. `ok` tells which it was.
std::string FileLine(const std::string& path, const TFileStep& step, bool& ok);

// Removes the copies a save that never ended left in the folders of `files` (each
// folder once a run; see tags::RemoveLeftoverCopy) and says so on stderr, one warning
// per folder that had any. Every command on files calls it before it touches them, or
// runs through RunPerFile or RunPerFileInBatch, which do the same sweep.
void RemoveLeftoversBeside(const std::vector<std::string>& files);

// Prints the line of every file as it is done; returns esSuccess when every file
// succeeded, esFileFailed when one failed. The leftovers beside the files are swept as
// RemoveLeftoversBeside sweeps them; over several folders on a thread of its own while
// the files are worked on, its warnings printed once it is over.
int RunPerFile(const std::vector<std::string>& files, const TFileStep& step);

// RunPerFile for steps that write each file at most once, over several files: a growing
// save's copy waits in a rewrite batch (tags::TRewriteBatch) and is made durable with
// the others of its chunk (one flush of the volume and one of each folder), as the
// window's batches do. A file's line is printed once its chunk is committed, in the
// order of the files; a file whose commit failed (its original untouched) gets
// {"file": PATH, "ok": false, "error": ...} instead of the step's line. One file is
// run as RunPerFile runs it, flushed on its own.
int RunPerFileInBatch(const std::vector<std::string>& files, const TFileStep& step);

}  // namespace cli
