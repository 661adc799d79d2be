#pragma once
// What every command of sonivex-cli shares: its entry in the command table (name,
// summary, options with their help, handler), the one scanner of its arguments, its
// help page, and the run over its files that prints one JSON line per file and gives
// the exit status.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class TJsonWriter;

// The exit statuses of every command.
enum TExitStatus : int { esSuccess = 0, esFileFailed = 1, esUsage = 2 };

// What an option takes after its name. The scanner checks the form of the value, so a
// command receives only values of its options' kinds; what a value means (a field's
// name, which options go together, a file's content) stays the command's to check.
enum class TOptionKind {
  Flag,       // nothing: --dry-run
  Text,       // any text, empty too: --mask MASK
  NonEmpty,   // any text but the empty one: -o OUT
  Whole,      // plain digits, a whole number from Min to Max: --start N
  Choice,     // one of the words of Choices: --write-tag 0|1|2
  NameValue,  // NAME=VALUE, split at the first '='; NAME may be empty, VALUE may hold '='
  NameWhole,  // NAME=N, split at the last '='; NAME not empty, N whole from Min to Max
  Checked,    // a text that Accepts takes: --codepage NAME
};

// One option of a command, declared once with everything the scanner, the usage errors
// and the help page need. Declared with designated initializers; every member has its
// default, so a declaration names only what its kind uses.
struct TOptionSpec {
  std::string_view Name = {};  // "--field"
  TOptionKind Kind = TOptionKind::Flag;
  // What follows the name in the help, "NAME=VALUE"; empty for a flag.
  std::string_view Value = {};
  // Choice: the words taken, separated by '|': "0|1|2".
  std::string_view Choices = {};
  // Whole, NameWhole: the range of the number.
  int64_t Min = 0, Max = 0;
  // Checked: whether a value is one the option takes.
  bool (*Accepts)(std::string_view value) = nullptr;
  // The usage error when the value is missing.
  std::string_view Missing = {};
  // The usage error for a value of another form; "{value}" stands for the value given,
  // "{missing}" for the Missing text. Empty: the Missing text.
  std::string_view Invalid = {};
  std::string_view Help = {};  // one or more lines, separated by '\n'
};

// One argument after the command: an operand (a file, a folder) or one of the command's
// options with its value, of the option's kind.
struct TArgument {
  const TOptionSpec* Option = nullptr;  // null for an operand
  std::string Value;
  // Whole and NameWhole: the number; Choice: the index of the word among the Choices.
  int64_t Number = 0;
  // NameValue and NameWhole: where the '=' between NAME and VALUE is.
  size_t Equals = std::string::npos;

  bool Is(std::string_view name) const { return Option != nullptr && Option->Name == name; }
  // NameValue and NameWhole: the two sides of the '='.
  std::string NamePart() const { return Value.substr(0, Equals); }
  std::string ValuePart() const { return Value.substr(Equals + 1); }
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
// their values, in the order given. "--" ends the options; "" and "-" are operands; a
// long option takes its value as the next argument or after '=' ("--case=2"). First
// the names and the presence of values are checked, then each value's form against its
// option's kind. Returns the usage error ("unknown option --x", "--x takes no value", an
// option's Missing or Invalid text) or empty.
std::string ScanArguments(const TCommand& command, const std::vector<std::string>& args, TArguments& out);

// Checks the form of `argument`'s value against its option's kind and fills its Number
// and Equals; returns the option's usage error for a value of another form, or empty.
std::string CheckOptionValue(TArgument& argument);

// The whole command line of one command (the arguments after its name): its help page
// for -h or --help, a usage error (exit status 2), or its run.
int RunCommand(const TCommand& command, const std::vector<std::string>& args);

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
//
// A command that writes tags names itself in `recordAs` ("set", ...): its run is kept in
// the history of writes (app::THistoryRecorder), every file's ends stored before it is
// written, so that `sonivex-cli undo` or the window can put it back; a file the history
// cannot keep is not written. Empty: nothing is kept (a dry run). SONIVEX_HISTORY=off
// in the environment turns the history off for the command.
// With `deferred` false, every file is flushed on its own (a step that writes a file
// twice).
int RunPerFileInBatch(const std::vector<std::string>& files, const TFileStep& step, const std::string& recordAs = {},
                      bool deferred = true);

// The command line as the program was called, for the history's record of a run.
void SetCalledAs(const std::string& command, const std::vector<std::string>& args);
const std::string& CalledAs();

}  // namespace cli
