#include "renamecommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "batchrunner.h"
#include "jsonwriter.h"
#include "renamefiles.h"
#include "renamejournal.h"
#include "tagcache.h"
#include "writeoptions.h"

namespace cli {

namespace {

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The new path as the file was given: its folder part as given, the new name.
std::string ShownNewPath(const std::string& given, const QString& newPath) {
  const size_t slash = given.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : given.substr(0, slash + 1);
  return folder + QFile::encodeName(QFileInfo(newPath).fileName()).toStdString();
}

// The result of each row of a run, by the row it belongs to (the runner's item id, or
// the path where the id says nothing).
std::vector<const app::TBatchFileResult*> ResultsByRow(const app::TBatchResult& result,
                                                       const std::vector<QString>& paths) {
  std::vector<const app::TBatchFileResult*> byRow(paths.size(), nullptr);
  for (const app::TBatchFileResult& file : result.Files) {
    if (file.Id >= 0 && size_t(file.Id) < paths.size() && byRow[size_t(file.Id)] == nullptr) {
      byRow[size_t(file.Id)] = &file;
      continue;
    }
    for (size_t i = 0; i < paths.size(); ++i)
      if (byRow[i] == nullptr && paths[i] == file.Path) {
        byRow[i] = &file;
        break;
      }
  }
  return byRow;
}

// A rename the journal cannot take down could not be undone: the journal is tried
// before any file moves (its folder made, the file opened to append, which leaves it as
// it was). Empty when it can be written.
std::string JournalProblem(const QString& fileName) {
  const auto problem = [&fileName](const QString& why) {
    return Utf8(QStringLiteral("The rename journal \"%1\" cannot be written: %2").arg(fileName, why));
  };
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) return problem(QStringLiteral("the folder \"%1\" cannot be created").arg(folder));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) return problem(file.errorString());
  return {};
}

// The tag cache's entries follow the renamed files, so that the next scan or window
// load of their folder reads none of them again. Only a cache that is there already: a
// rename makes none, and says nothing of one it cannot use (the names are what was asked).
void MoveCacheEntries(const std::vector<std::pair<QString, QString>>& moves) {
  if (moves.empty() || !QFile::exists(app::TTagCache::DefaultPath())) return;
  app::TTagCache cache;
  for (const auto& [from, to] : moves) cache.Moved(from, to);
}

}  // namespace

std::string ParseRenameArguments(const TArguments& arguments, TRenameRequest& request) {
  app::TRenameOptions& options = request.Options;
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      request.Files.push_back(value);
    } else if (a.Is("--mask")) {
      options.Mask = FromUtf8(value);
      request.MaskGiven = true;
    } else if (a.Is("--start")) {
      options.Start = a.Number;
    } else if (a.Is("--digits")) {
      options.Digits = int(a.Number);
    } else if (a.Is("--case")) {
      options.CaseLetters = int(a.Number);
    } else if (a.Is("--spaces")) {
      options.Spaces = int(a.Number);
    } else if (a.Is("--caps-mask")) {
      options.InitialCapsMask = FromUtf8(value);
    } else if (a.Is("--read-tag")) {
      request.ReadTag = int(a.Number);
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    } else if (a.Is("--dry-run")) {
      request.DryRun = true;
    }
  }
  if (request.Files.empty()) return "rename needs at least one FILE";
  if (!request.MaskGiven) return "rename needs --mask";
  return {};
}

int RunRename(const TRenameRequest& request) {
  RemoveLeftoversBeside(request.Files);
  const size_t count = request.Files.size();
  // Each file read into the cells the file list shows, then its renaming data. A file
  // that cannot be read is not renamed: a name from half its tags is no name it asked for.
  app::TFileReader reader;
  reader.ID3v1Tag.SetCodePage(request.CodePage);
  std::vector<app::TRenamingData> rows;
  rows.reserve(count);
  std::vector<QString> paths;
  paths.reserve(count);
  std::vector<std::string> readErrors(count);
  std::vector<std::vector<std::string>> warnings(count);
  std::vector<app::TScanMessage> messages;
  for (size_t i = 0; i < count; ++i) {
    const std::string& file = request.Files[i];
    // The journal keeps whole paths: the run can be undone from any folder.
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(file)));
    const QString path = info.absoluteFilePath();
    paths.push_back(path);
    std::array<QString, app::kFileColumnCount> cells;
    readErrors[i] = CheckFile(file);
    if (readErrors[i].empty()) {
      app::TFileRecord record;
      record.Name = info.fileName();
      record.Path = info.absolutePath() + u'/';
      messages.clear();
      app::TFileRow row = app::ReadFileRow(reader, record, request.ReadTag, messages);
      for (const app::TScanMessage& m : messages) {
        if (m.Kind == app::TScanMessage::mkError && readErrors[i].empty()) readErrors[i] = Utf8(m.Text);
        else if (m.Kind == app::TScanMessage::mkWarning) warnings[i].push_back(Utf8(m.Text));
      }
      cells = std::move(row.Cells);
    }
    rows.push_back(app::RenamingDataFromRow(path, cells));
  }

  std::vector<app::TRenamePlanRow> plan = app::TRenameTool::Plan(rows, request.Options);
  for (size_t i = 0; i < count; ++i)
    if (!readErrors[i].empty()) plan[i].Skip = true;

  app::TBatchResult result;
  std::vector<const app::TBatchFileResult*> results(count, nullptr);
  std::vector<std::string> refusedFirst(count);
  QString runId;
  if (request.DryRun) {
    // The plan knows the names of this renaming; a dry run also looks at the disk, so
    // that it fails what the run would fail: a name another file holds, unless an
    // earlier file of the run moves away from it first.
    QSet<QString> leaving;
    for (size_t i = 0; i < count; ++i) {
      const app::TRenamePlanRow& step = plan[i];
      if (step.Skip || !step.Problem.isEmpty()) continue;
      const QFileInfo target(step.NewPath);
      if ((target.exists() || target.isSymLink()) && !leaving.contains(step.NewPath)) {
        refusedFirst[i] = Utf8(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                                   .arg(step.OldPath, step.NewPath, QString::fromLocal8Bit(std::strerror(EEXIST))));
        continue;
      }
      leaving.insert(step.OldPath);
    }
  } else if (const std::string problem = JournalProblem(app::TRenameJournal::DefaultFileName()); !problem.empty()) {
    for (size_t i = 0; i < count; ++i)
      if (!plan[i].Skip) refusedFirst[i] = problem;
  } else {
    app::TRenameTool tool;
    app::TRenameJournal journal;
    app::TBatchRunner runner;
    result = tool.Perform(rows, plan, runner, &journal);
    results = ResultsByRow(result, paths);
    std::vector<std::pair<QString, QString>> moves;
    for (size_t i = 0; i < count; ++i)
      if (results[i] && results[i]->Ok && !plan[i].Skip && plan[i].NewPath != plan[i].OldPath)
        moves.emplace_back(plan[i].OldPath, plan[i].NewPath);
    MoveCacheEntries(moves);
    // A run in which no file moved has nothing to undo: its id would lead nowhere.
    if (result.Done > 0) runId = tool.LastRunId();
  }

  bool allOk = true;
  for (size_t i = 0; i < count; ++i) {
    const std::string& file = request.Files[i];
    const app::TRenamePlanRow& step = plan[i];
    std::string error = readErrors[i];
    if (error.empty() && !step.Problem.isEmpty()) error = Utf8(step.Problem);
    if (error.empty()) error = refusedFirst[i];
    if (error.empty() && !request.DryRun && !step.Skip) {
      if (results[i] == nullptr) error = "the file was not reached";
      else if (!results[i]->Ok) error = Utf8(results[i]->Message);
    }
    TJsonWriter json;
    json.BeginObject().Key("file").Value(file);
    if (error.empty()) json.Key("ok").Value(true);
    if (request.DryRun) json.Key("dry_run").Value(true);
    // A file without a new name (one that cannot be read, an empty name) has no "new".
    if (readErrors[i].empty() && !step.NewPath.isEmpty() && (step.Skip || step.NewPath != step.OldPath))
      json.Key("new").Value(ShownNewPath(file, step.NewPath));
    if (error.empty() && step.Skip) json.Key("unchanged").Value(true);
    if (!runId.isEmpty()) json.Key("run").Value(Utf8(runId));
    if (!error.empty()) json.Key("error").Value(error);
    WriteWarnings(json, warnings[i]);
    json.EndObject();
    PrintLine(json.Text());
    allOk = allOk && error.empty();
  }
  return allOk ? esSuccess : esFileFailed;
}

std::string ParseUndoRenameArguments(const TArguments& arguments, TUndoRenameRequest& request) {
  bool runGiven = false;
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) return "undo-rename takes no FILE, only --last or --run ID";
    if (a.Is("--last")) {
      request.Last = true;
    } else if (a.Is("--run")) {
      request.RunId = a.Value;
      runGiven = true;
    } else if (a.Is("--dry-run")) {
      request.DryRun = true;
    }
  }
  if (request.Last && runGiven) return "--last and --run contradict each other";
  return {};
}

int RunUndoRename(const TUndoRenameRequest& request) {
  app::TRenameJournal journal;
  const QString runId = request.RunId.empty() ? journal.LastRunId() : FromUtf8(request.RunId);
  if (runId.isEmpty()) {
    std::fprintf(stderr, "sonivex-cli: no rename to undo in %s\n", QFile::encodeName(journal.FileName()).constData());
    return esFileFailed;
  }
  // Newest step first, as the journal undoes them: the item id of each result is its
  // place in this order.
  std::vector<app::TJournalStep> steps = journal.Steps(runId);
  std::reverse(steps.begin(), steps.end());
  if (steps.empty()) {
    std::fprintf(stderr, "sonivex-cli: the run %s has nothing to undo in %s (unknown, or undone already)\n",
                 Utf8(runId).c_str(), QFile::encodeName(journal.FileName()).constData());
    return esFileFailed;
  }
  app::TBatchRunner runner;
  const app::TBatchResult result = journal.Undo(runId, runner, request.DryRun);
  std::vector<QString> paths;
  for (const app::TJournalStep& step : steps) paths.push_back(step.NewPath);
  const std::vector<const app::TBatchFileResult*> byStep = ResultsByRow(result, paths);
  if (!request.DryRun) {
    std::vector<std::pair<QString, QString>> moves;
    for (size_t k = 0; k < steps.size(); ++k)
      if (byStep[k] && byStep[k]->Ok) moves.emplace_back(steps[k].NewPath, steps[k].OldPath);
    MoveCacheEntries(moves);
  }
  bool allOk = true;
  for (size_t k = 0; k < steps.size(); ++k) {
    const app::TJournalStep& step = steps[k];
    const app::TBatchFileResult* file = byStep[k];
    std::string error;
    if (file == nullptr) error = "the file was not reached";
    else if (!file->Ok) error = Utf8(file->Message);
    TJsonWriter json;
    json.BeginObject().Key("file").Value(Utf8(step.NewPath));
    if (error.empty()) json.Key("ok").Value(true);
    if (request.DryRun) json.Key("dry_run").Value(true);
    json.Key("new").Value(Utf8(step.OldPath)).Key("run").Value(Utf8(runId));
    if (!error.empty()) json.Key("error").Value(error);
    json.EndObject();
    PrintLine(json.Text());
    allOk = allOk && error.empty();
  }
  return allOk ? esSuccess : esFileFailed;
}

}  // namespace cli
