#include "commandline.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <atomic>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include <QFile>
#include <QFileInfo>

#include "batchrunner.h"
#include "fileio.h"
#include "filerewrite.h"
#include "folderscan.h"
#include "historyrecorder.h"
#include "historystore.h"
#include "jsonwriter.h"
#include "tagerror.h"

namespace cli {

namespace {

bool IsOperand(const std::string& arg) { return arg.empty() || arg[0] != '-' || arg == "-"; }

std::string OptionLabel(const TOptionSpec& option) {
  std::string label(option.Name);
  if (!option.Value.empty()) label.append(" ").append(option.Value);
  return label;
}

// `text`, each line indented by `indent` blanks (empty lines stay empty).
void AppendIndented(std::string& out, std::string_view text, size_t indent) {
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    if (end > 0) out.append(indent, ' ').append(text.substr(0, end));
    out += '\n';
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "-h" || a == "--help") return true;
  }
  return false;
}

std::string ScanArguments(const TCommand& command, const std::vector<std::string>& args, TArguments& out) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || IsOperand(a)) {
      out.push_back({nullptr, a});
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" names the option before the '='; a short option never has one.
    const size_t equals = a.starts_with("--") ? a.find('=') : std::string::npos;
    const std::string_view name = std::string_view(a).substr(0, equals);
    const auto option = std::find_if(command.Options.begin(), command.Options.end(),
                                     [&](const TOptionSpec& o) { return o.Name == name; });
    if (option == command.Options.end()) return "unknown option " + a;
    if (option->Kind == TOptionKind::Flag) {
      if (equals != std::string::npos) return std::string(name) + " takes no value";
      out.push_back({&*option, {}});
    } else if (equals != std::string::npos) {
      out.push_back({&*option, a.substr(equals + 1)});
    } else {
      if (i + 1 >= args.size()) return std::string(option->Missing);
      out.push_back({&*option, args[++i]});
    }
  }
  // Every name is known and every value there before any value's form is judged, so a
  // misspelt option is reported as such whatever else the line holds.
  for (TArgument& argument : out)
    if (std::string error = CheckOptionValue(argument); !error.empty()) return error;
  return {};
}

namespace {

// Plain digits, at most 18 of them (no int64_t overflow), from `low` to `high`.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t low, int64_t high) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

// The index of `word` among the '|'-separated `choices`.
std::optional<int64_t> ChoiceIndex(std::string_view word, std::string_view choices) {
  for (int64_t index = 0;; ++index) {
    const size_t bar = std::min(choices.find('|'), choices.size());
    if (choices.substr(0, bar) == word) return index;
    if (bar == choices.size()) return std::nullopt;
    choices.remove_prefix(bar + 1);
  }
}

std::string InvalidValue(const TOptionSpec& option, const std::string& value) {
  if (option.Invalid.empty()) return std::string(option.Missing);
  std::string out;
  std::string_view text = option.Invalid;
  for (size_t at; (at = text.find('{')) != std::string_view::npos;) {
    out.append(text.substr(0, at));
    text.remove_prefix(at);
    if (text.starts_with("{value}")) {
      out += value;
      text.remove_prefix(7);
    } else if (text.starts_with("{missing}")) {
      out += option.Missing;
      text.remove_prefix(9);
    } else {
      out += '{';
      text.remove_prefix(1);
    }
  }
  return out.append(text);
}

}  // namespace

std::string CheckOptionValue(TArgument& argument) {
  if (argument.Option == nullptr) return {};
  const TOptionSpec& option = *argument.Option;
  const std::string& value = argument.Value;
  bool ok = true;
  switch (option.Kind) {
    case TOptionKind::Flag:
    case TOptionKind::Text:
      break;
    case TOptionKind::NonEmpty:
      ok = !value.empty();
      break;
    case TOptionKind::Whole: {
      const std::optional<int64_t> number = WholeNumber(value, option.Min, option.Max);
      if ((ok = number.has_value())) argument.Number = *number;
      break;
    }
    case TOptionKind::Choice: {
      const std::optional<int64_t> index = ChoiceIndex(value, option.Choices);
      if ((ok = index.has_value())) argument.Number = *index;
      break;
    }
    case TOptionKind::NameValue:
      argument.Equals = value.find('=');
      ok = argument.Equals != std::string::npos;
      break;
    case TOptionKind::NameWhole: {
      argument.Equals = value.rfind('=');
      const std::optional<int64_t> number =
          argument.Equals == std::string::npos || argument.Equals == 0
              ? std::nullopt
              : WholeNumber(std::string_view(value).substr(argument.Equals + 1), option.Min, option.Max);
      if ((ok = number.has_value())) argument.Number = *number;
      break;
    }
    case TOptionKind::Checked:
      ok = option.Accepts != nullptr && option.Accepts(value);
      break;
  }
  return ok ? std::string() : InvalidValue(option, value);
}

namespace {
std::string gCalledAs;
}  // namespace

void SetCalledAs(const std::string& command, const std::vector<std::string>& args) {
  gCalledAs = "sonivex-cli " + command;
  for (const std::string& arg : args) {
    gCalledAs += ' ';
    // Quoted where a shell would split or expand it, so the line reads as typed.
    const bool plain = !arg.empty() && arg.find_first_of(" \t\n'\"\\$`*?[]{}()<>|&;#~") == std::string::npos;
    if (plain) {
      gCalledAs += arg;
      continue;
    }
    gCalledAs += '\'';
    for (const char c : arg) gCalledAs += c == '\'' ? std::string("'\\''") : std::string(1, c);
    gCalledAs += '\'';
  }
}

const std::string& CalledAs() { return gCalledAs; }

int RunCommand(const TCommand& command, const std::vector<std::string>& args) {
  SetCalledAs(std::string(command.Name), args);
  if (AsksForHelp(args)) {
    std::fputs(CommandHelp(command).c_str(), stdout);
    return esSuccess;
  }
  TArguments arguments;
  if (std::string error = ScanArguments(command, args, arguments); !error.empty()) return UsageError(error);
  return command.Run(arguments);
}

std::string CommandHelp(const TCommand& command) {
  std::string out = "Usage: sonivex-cli ";
  out.append(command.Name).append(" ").append(command.Operands);
  if (!command.Options.empty()) out += " [OPTIONS]";
  out += "\n\n";
  AppendIndented(out, command.Description, 2);
  out += "\nOptions:\n";
  // The help texts start in one column, after the longest label that fits before it.
  constexpr size_t kLongestInLine = 26;
  size_t width = std::string_view("-h, --help").size();
  for (const TOptionSpec& option : command.Options)
    if (const size_t length = OptionLabel(option).size(); length <= kLongestInLine) width = std::max(width, length);
  const size_t column = 2 + width + 2;
  const auto add = [&](const std::string& label, std::string_view help) {
    out.append(2, ' ').append(label);
    if (label.size() <= width) {
      out.append(column - 2 - label.size(), ' ');
    } else {
      out += '\n';
      out.append(column, ' ');
    }
    const size_t firstEnd = std::min(help.find('\n'), help.size());
    out.append(help.substr(0, firstEnd)).append("\n");
    if (firstEnd < help.size()) AppendIndented(out, help.substr(firstEnd + 1), column);
  };
  for (const TOptionSpec& option : command.Options) add(OptionLabel(option), option.Help);
  add("-h, --help", "Show this help and exit.");
  out +=
      "\nThe command line never reads or writes the desktop program's settings.\n"
      "Exit status: 0 when every file succeeded, 1 when some file failed, 2 for a usage error.\n";
  return out;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "sonivex-cli: %s\nTry 'sonivex-cli --help'.\n", message.c_str());
  return esUsage;
}

std::string FileLine(const std::string& path, const TFileStep& step, bool& ok) {
  std::vector<std::string> warnings;
  TJsonWriter json;
  json.BeginObject();
  json.Key("file").Value(path);
  std::string error;
  {
    const tags::TScopedTagErrorHandler collect(warnings);
    try {
      error = step(path, json, warnings);
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  ok = error.empty();
  if (!ok) json.Key("error").Value(error);
  WriteWarnings(json, warnings);
  json.EndObject();
  return json.Text();
}

namespace {

// The folders of `files` not swept yet in this run, in the order of the files: one
// listing per folder however many of its files a run names, and one per run however
// often the run's steps come here.
std::vector<std::string> FoldersToSweep(const std::vector<std::string>& files) {
  static std::set<std::string> swept;
  std::vector<std::string> folders;
  for (const std::string& file : files) {
    std::string folder = tags::FolderOf(file);
    if (swept.insert(folder).second) folders.push_back(std::move(folder));
  }
  return folders;
}

void WarnOfRemovedCopies(const std::string& folder, size_t removed) {
  if (removed == 0) return;
  const QString shown = QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).absoluteFilePath();
  std::fprintf(stderr, "sonivex-cli: warning: %s\n", app::RemovedCopiesText(int(removed), shown).toUtf8().constData());
}

// The sweep of a run over many folders, on a thread of its own while the files are
// worked on: listing a folder costs about what saving a few of its files in place does.
// Running beside the run's own saves is safe, as beside another run's: a copy is removed
// only while no writer holds its lock, and a writer whose new copy was taken from it
// before it could lock it tries another name (tags::CreateLockedCopy). The warnings are
// printed here, on the run's thread, in the order of the folders, as soon as the sweep
// is over, and at the latest when the run ends.
class TLeftoverSweep {
 public:
  explicit TLeftoverSweep(const std::vector<std::string>& files) : Folders_(FoldersToSweep(files)) {
    Removed_.assign(Folders_.size(), 0);
    if (Folders_.size() < kThreadFolders) {
      Sweep();
      Report();
      return;
    }
    try {
      Worker_ = std::thread([this] {
        Sweep();
        Done_.store(true, std::memory_order_release);
      });
    } catch (const std::system_error&) {
      // No thread to be had: the sweep runs here, before the files.
      Sweep();
      Report();
    }
  }
  ~TLeftoverSweep() { Finish(); }
  TLeftoverSweep(const TLeftoverSweep&) = delete;
  TLeftoverSweep& operator=(const TLeftoverSweep&) = delete;

  // Prints the warnings once the sweep is over; never waits for it.
  void ReportWhenDone() {
    if (Worker_.joinable() && Done_.load(std::memory_order_acquire)) Finish();
  }
  // Waits for the sweep and prints its warnings.
  void Finish() {
    if (Worker_.joinable()) {
      Worker_.join();
      Report();
    }
  }

 private:
  // Fewer folders are swept at once: a thread costs about what listing a few folders does.
  static constexpr size_t kThreadFolders = 4;

  void Sweep() {
    for (size_t i = 0; i < Folders_.size(); ++i) {
      try {
        Removed_[i] = tags::RemoveLeftoverCopies(Folders_[i]);
      } catch (...) {
        // A folder that cannot be looked through keeps what it holds, as one that
        // cannot be listed does.
      }
    }
  }
  void Report() {
    for (size_t i = 0; i < Folders_.size(); ++i) WarnOfRemovedCopies(Folders_[i], Removed_[i]);
  }

  std::vector<std::string> Folders_;
  std::vector<size_t> Removed_;
  std::atomic<bool> Done_{false};
  std::thread Worker_;
};

}  // namespace

void RemoveLeftoversBeside(const std::vector<std::string>& files) {
  for (const std::string& folder : FoldersToSweep(files))
    WarnOfRemovedCopies(folder, tags::RemoveLeftoverCopies(folder));
}

int RunPerFile(const std::vector<std::string>& files, const TFileStep& step) {
  TLeftoverSweep sweep(files);
  bool allOk = true;
  for (const std::string& file : files) {
    bool ok = false;
    PrintLine(FileLine(file, step, ok));
    allOk = allOk && ok;
    sweep.ReportWhenDone();
  }
  sweep.Finish();
  return allOk ? esSuccess : esFileFailed;
}

int RunPerFileInBatch(const std::vector<std::string>& files, const TFileStep& step, const std::string& recordAs,
                      bool deferred) {
  const bool record = !recordAs.empty() && qEnvironmentVariable("SONIVEX_HISTORY") != QLatin1String("off");
  if ((files.size() < 2 || !deferred) && !record) return RunPerFile(files, step);
  TLeftoverSweep sweep(files);
  // The history of writes: each file's ends stored before it is written.
  std::optional<app::THistoryStore> history;
  std::optional<app::THistoryRecorder> recorder;
  tags::TFileSystem& fs = tags::SystemFileSystem();
  if (record) {
    history.emplace();
    recorder.emplace(*history, fs, app::THistoryRunInfo{QString::fromStdString(recordAs),
                                                        QString::fromStdString(CalledAs()), QString()});
  }
  // The window's batch runner commits the growing saves in chunks; a file's line is
  // printed once its result is final (its copy in place, or its chunk failed for it),
  // in the order of the files.
  std::vector<app::TBatchItem> items;
  items.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i)
    items.push_back({QFile::decodeName(QByteArray::fromStdString(files[i])), int(i)});
  std::vector<std::string> lines(files.size());
  std::vector<char> stepOk(files.size(), 0);
  bool allOk = true;
  app::TBatchRunner runner;
  // One file alone is flushed on its own, as RunPerFile does.
  runner.SetDeferredDurability(deferred && files.size() > 1);
  if (recorder) runner.SetRecorder(&*recorder);
  runner.SetOnSettled([&](const app::TBatchFileResult& file) {
    const size_t i = size_t(file.Id);
    if (file.Ok) {
      PrintLine(lines[i]);
      allOk = allOk && stepOk[i];
      return;
    }
    // The step went through but its copy could not be put in place: the original is
    // untouched, so what the step's line said was written is not.
    TJsonWriter json;
    json.BeginObject();
    json.Key("file").Value(files[i]);
    json.Key("ok").Value(false);
    json.Key("error").Value(file.Message.toStdString());
    json.EndObject();
    PrintLine(json.Text());
    allOk = false;
  });
  runner.Run(items, [&](const app::TBatchItem& item) {
    const size_t i = size_t(item.Id);
    bool ok = false;
    lines[i] = FileLine(files[i], step, ok);
    stepOk[i] = ok;
    sweep.ReportWhenDone();
  });
  if (recorder) {
    recorder->Finish();
    if (!recorder->Error().isEmpty())
      std::fprintf(stderr, "sonivex-cli: warning: the history of writes: %s\n", recorder->Error().toLocal8Bit().constData());
  }
  sweep.Finish();
  return allOk ? esSuccess : esFileFailed;
}

}  // namespace cli
