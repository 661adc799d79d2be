/*
 * Implements the history and undo commands on top of the history store: parsing their arguments
 * into a request, then opening the store and listing runs, trimming or clearing it, listing one
 * run's files, or undoing a run through the batch runner. Output goes to stdout either as an
 * aligned table or as one JSON object per line built with TJsonWriter. Every store or file failure
 * surfaces as a std::exception, which each Run function catches and turns into a message on stderr
 * and the failed exit status. Parsing always runs first and fills the request that the Run
 * function then reads.
 */
#include "historycommand.h"

#include <cstdio>
#include <exception>

#include <QFile>
#include <QFileInfo>

#include "batchrunner.h"
#include "fileio.h"
#include "historystore.h"
#include "historyundo.h"
#include "jsonwriter.h"

namespace cli {

namespace {

// The store and the tag layer hold QString, while printf and the JSON writer take UTF-8 bytes.
std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

// Turns an operand as typed into the absolute path form that the history records, decoding it with
// Qt's file-name encoding; a relative path resolves against the current directory.
QString Absolute(const std::string& path) {
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
}

// Single place where a caught exception becomes a stderr message and the failed exit status,
// shared by both commands.
int Failed(const std::exception& e) {
  std::fprintf(stderr, "sonivex-cli: %s\n", e.what());
  return esFileFailed;
}

void PrintRuns(const app::THistoryStore& store, bool json) {
  const std::vector<app::THistoryRun> runs = store.Runs();
  // The header is printed only for the table, so JSON output stays one object per line with
  // nothing else.
  if (!json) std::printf("%-8s %-20s %-7s %-7s %s\n", "RUN", "TIME", "FILES", "UNDONE", "ACTION");
  for (const app::THistoryRun& run : runs) {
    // The table shows local wall-clock time to seconds, while the JSON line below keeps the stored
    // time in ISO form with milliseconds so it can be parsed back.
    const QString time = run.Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!json) {
      // int64_t is cast to long long so %lld matches on every platform.
      std::printf("%-8lld %-20s %-7d %-7d %s\n", static_cast<long long>(run.Id), Utf8(time).c_str(), run.Files,
                  run.UndoneFiles, Utf8(run.Action).c_str());
      continue;
    }
    TJsonWriter line;
    line.BeginObject();
    line.Key("run").Value(run.Id);
    line.Key("time").Value(Utf8(run.Time.toString(Qt::ISODateWithMs)));
    line.Key("action").Value(Utf8(run.Action));
    line.Key("command").Value(Utf8(run.Command));
    line.Key("files").Value(int64_t(run.Files));
    line.Key("undone").Value(int64_t(run.UndoneFiles));
    // undo_of appears only on runs that undid another run; 0 means the run was an ordinary write.
    if (run.UndoOf != 0) line.Key("undo_of").Value(run.UndoOf);
    line.EndObject();
    PrintLine(line.Text());
  }
}

}  // namespace

// Returns an empty string on success, otherwise the message to show; options not named here are
// ignored.
std::string ParseHistoryArguments(const TArguments& arguments, THistoryRequest& request) {
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) {
      // At most one positional operand is accepted, and only if it is "trim" or "clear"; "history
      // trim clear" fails on the second one.
      if (!request.Action.empty() || (a.Value != "trim" && a.Value != "clear"))
        return "history takes no FILE, only trim or clear";
      request.Action = a.Value;
    } else if (a.Is("--json")) {
      request.Json = true;
    } else if (a.Is("--run")) {
      request.Run = a.Number;
    } else if (a.Is("--limit")) {
      request.LimitMB = a.Number;
    }
  }
  // --limit is not rejected here, so a listing with --limit simply ignores it.
  if (!request.Action.empty() && (request.Run != 0 || request.Json))
    return request.Action + " takes neither --run nor --json";
  return {};
}

int RunHistory(const THistoryRequest& request) {
  try {
    app::THistoryStore store;
    store.Open();
    // The store can still be used after setting a history aside, so this is only a warning and the
    // command goes on.
    if (!store.SetAside().isEmpty())
      std::fprintf(stderr, "sonivex-cli: warning: the damaged or foreign history was set aside as %s\n",
                   QFile::encodeName(store.SetAside()).constData());
    if (request.Action == "clear") {
      store.Clear();
      return esSuccess;
    }
    if (request.Action == "trim") {
      // Megabytes become bytes: the default 1024 gives 1073741824; the option's maximum of 1048576
      // MB gives 2^40, well inside int64_t.
      const int removed = store.Trim(request.LimitMB * 1024 * 1024);
      std::printf("%d runs removed\n", removed);
      return esSuccess;
    }
    if (request.Run == 0) {
      PrintRuns(store, request.Json);
      return esSuccess;
    }
    // Checking the run first makes an unknown ID an error instead of an empty file list.
    if (!store.Run(request.Run)) {
      std::fprintf(stderr, "sonivex-cli: there is no run %lld in the history\n", static_cast<long long>(request.Run));
      return esFileFailed;
    }
    for (const app::THistoryFile& file : store.Files(request.Run, false)) {
      if (!request.Json) {
        // Files with a nonzero UndoneBy were undone by a later run and are marked, not hidden.
        std::printf("%s%s\n", Utf8(file.Path).c_str(), file.UndoneBy != 0 ? "  (undone)" : "");
        continue;
      }
      TJsonWriter line;
      line.BeginObject().Key("file").Value(Utf8(file.Path)).Key("id").Value(file.Id);
      if (file.UndoneBy != 0) line.Key("undone_by").Value(file.UndoneBy);
      line.EndObject();
      PrintLine(line.Text());
    }
    return esSuccess;
  } catch (const std::exception& e) {
    return Failed(e);
  }
}

// FILE operands are kept as typed; they are resolved and matched against the run only in RunUndo.
std::string ParseUndoArguments(const TArguments& arguments, TUndoRequest& request) {
  bool last = false;
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) request.Files.push_back(a.Value);
    else if (a.Is("--last")) last = true;
    else if (a.Is("--run")) request.Run = a.Number;
    else if (a.Is("--dry-run")) request.DryRun = true;
  }
  // --last is only a flag; without --run the request keeps Run at 0, which already means the
  // newest undoable run.
  if (last && request.Run != 0) return "--last and --run contradict each other";
  return {};
}

int RunUndo(const TUndoRequest& request) {
  try {
    app::THistoryStore store;
    // LastUndoableRun returning 0 means no run has files left to undo.
    const int64_t runId = request.Run != 0 ? request.Run : store.LastUndoableRun();
    if (runId == 0 || !store.Run(runId)) {
      std::fprintf(stderr, "sonivex-cli: %s\n",
                   runId == 0 ? "the history holds nothing to undo"
                              : ("there is no run " + std::to_string(runId) + " in the history").c_str());
      return esFileFailed;
    }
    // The file-ID list starts empty and is filled only from the FILE operands below; the command
    // text is what the undo run records in the history.
    app::THistoryUndoRequest undo{runId, {}, QStringLiteral("sonivex-cli undo"), request.DryRun};
    const std::vector<app::THistoryFile> files = store.Files(runId, false);
    bool allOk = true;
    for (const std::string& wanted : request.Files) {
      const QString path = Absolute(wanted);
      bool found = false;
      // The loop does not stop at the first match, so every not-yet-undone entry with that path is
      // selected.
      for (const app::THistoryFile& file : files)
        if (file.Path == path && file.UndoneBy == 0) {
          undo.FileIds.push_back(file.Id);
          found = true;
        }
      // A missing file gets its JSON error line and fails the exit status, but the other files are
      // still undone; for example, with a.mp3 in the run and b.mp3 not, a.mp3 is undone and the
      // exit status is still failed.
      if (!found) {
        TJsonWriter line;
        line.BeginObject().Key("file").Value(wanted).Key("error").Value(
            "the run wrote no such file, or it is undone already");
        line.EndObject();
        PrintLine(line.Text());
        allOk = false;
      }
    }
    // When FILE operands were given but none matched, nothing is undone at all.
    if (!request.Files.empty() && undo.FileIds.empty()) return esFileFailed;
    app::TBatchRunner runner;
    const app::TBatchResult result = app::UndoRun(store, tags::SystemFileSystem(), undo, runner);
    // Only a whole-run undo can reach this with nothing to do; with FILE operands the IDs above
    // are non-empty by now.
    if (result.Files.empty() && request.Files.empty()) {
      std::fprintf(stderr, "sonivex-cli: the run %lld has nothing left to undo\n", static_cast<long long>(runId));
      return esFileFailed;
    }
    for (const app::TBatchFileResult& file : result.Files) {
      TJsonWriter line;
      line.BeginObject().Key("file").Value(Utf8(file.Path));
      if (file.Ok) line.Key("ok").Value(true);
      if (request.DryRun) line.Key("dry_run").Value(true);
      line.Key("run").Value(runId);
      if (!file.Ok) line.Key("error").Value(Utf8(file.Message));
      line.EndObject();
      PrintLine(line.Text());
      // One failed file makes the whole command fail, while the lines for the other files are
      // still printed.
      allOk = allOk && file.Ok;
    }
    return allOk ? esSuccess : esFileFailed;
  } catch (const std::exception& e) {
    return Failed(e);
  }
}

}  // namespace cli
