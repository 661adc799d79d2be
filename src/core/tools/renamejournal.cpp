#include "renamejournal.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>

#include "fileoperations.h"
#include "langcatalogue.h"
#include "langresource.h"

namespace app {

namespace {

QString IsoTime(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs); }

// One line of the journal as read back.
struct TJournalLine {
  TJournalStep Step;
  bool Undone = false;
  bool WholeRun = false;  // an undone mark without paths: every step of the run
};

// Every line that reads as a step or an undone mark, in file order. A line that does not
// (cut short by a crash, edited by hand) is passed over: the other runs stay undoable.
std::vector<TJournalLine> ReadLines(const QString& fileName) {
  std::vector<TJournalLine> lines;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  while (!file.atEnd()) {
    const QByteArray text = file.readLine().trimmed();
    if (text.isEmpty()) continue;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) continue;
    const QJsonObject object = document.object();
    TJournalLine line;
    line.Step.RunId = object.value(u"run").toString();
    if (line.Step.RunId.isEmpty()) continue;
    line.Step.Time = QDateTime::fromString(object.value(u"time").toString(), Qt::ISODateWithMs);
    line.Step.OldPath = object.value(u"old").toString();
    line.Step.NewPath = object.value(u"new").toString();
    line.Undone = object.value(u"undone").toBool(false);
    const bool paths = !line.Step.OldPath.isEmpty() && !line.Step.NewPath.isEmpty();
    if (line.Undone && !paths) line.WholeRun = true;
    else if (!paths) continue;
    lines.push_back(std::move(line));
  }
  return lines;
}

// The steps of every run that have not been undone, each run in the order of its
// steps; runs in the order their last step was made.
std::vector<TJournalStep> PendingSteps(const std::vector<TJournalLine>& lines, const QString& runId = {}) {
  std::vector<TJournalStep> pending;
  for (const TJournalLine& line : lines) {
    if (!runId.isEmpty() && line.Step.RunId != runId) continue;
    if (!line.Undone) {
      pending.push_back(line.Step);
      continue;
    }
    const auto undone = [&line](const TJournalStep& step) {
      return step.RunId == line.Step.RunId &&
             (line.WholeRun || (step.OldPath == line.Step.OldPath && step.NewPath == line.Step.NewPath));
    };
    if (line.WholeRun) {
      std::erase_if(pending, undone);
    } else {
      const auto first = std::find_if(pending.begin(), pending.end(), undone);
      if (first != pending.end()) pending.erase(first);
    }
  }
  return pending;
}

// One line with its keys in the order a reader expects them: run, time, then the rest.
QByteArray LineOf(std::initializer_list<std::pair<const char*, QJsonValue>> values) {
  QByteArray line = "{";
  for (const auto& [key, value] : values) {
    if (line.size() > 1) line += ',';
    // A one-element array is the way to have the library quote and escape a value alone.
    const QByteArray quoted = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    line += '"' + QByteArray(key) + "\":" + quoted.mid(1, quoted.size() - 2);
  }
  return line + '}';
}

void AppendLine(const QString& fileName, const QByteArray& text) {
  const auto fail = [&fileName](const QString& why) {
    throw std::runtime_error(
        LanguageFormat(kMessageJournalNotWritten, {fileName, why}).toStdString());
  };
  const QString folder = QFileInfo(fileName).absolutePath();
  if (!QDir().mkpath(folder)) fail(LanguageFormat(kMessageFolderNotCreated, {folder}));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) fail(file.errorString());
  QByteArray line = text + '\n';
  // A line a crash cut short gets its end, so that it does not swallow this one.
  if (file.size() > 0 && file.seek(file.size() - 1) && file.peek(1) != "\n") line.prepend('\n');
  file.seek(file.size());
  if (file.write(line) != line.size() || !file.flush()) fail(file.errorString());
}

// Whether anything, a dangling link included, holds the name.
bool NameTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

QString TRenameJournal::DefaultFileName() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative data folder would depend on where the program was started: it counts as
  // unset.
  if (data.isEmpty() || QDir::isRelativePath(data)) {
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) home = QDir::homePath();
    data = home + QStringLiteral("/.local/share");
  }
  return data + QStringLiteral("/Sonivex/rename-journal.jsonl");
}

TRenameJournal::TRenameJournal(QString fileName) : FileName_(std::move(fileName)) {}

QString TRenameJournal::NewRunId() const {
  QSet<QString> used;
  for (const TJournalLine& line : ReadLines(FileName_)) used.insert(line.Step.RunId);
  for (;;) {
    const QString id = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz")) + u'-' +
                       QString::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, u'0');
    if (!used.contains(id)) return id;
  }
}

void TRenameJournal::Append(const TJournalStep& step) {
  AppendLine(FileName_, LineOf({{"run", step.RunId},
                                {"time", IsoTime(step.Time.isValid() ? step.Time : QDateTime::currentDateTimeUtc())},
                                {"old", step.OldPath},
                                {"new", step.NewPath}}));
}

void TRenameJournal::Carry(const TJournalStep& step, const QString& runId) {
  const QString now = IsoTime(QDateTime::currentDateTimeUtc());
  AppendLine(FileName_, LineOf({{"run", step.RunId},
                                {"time", now},
                                {"old", step.OldPath},
                                {"new", step.NewPath},
                                {"undone", true},
                                {"carried", runId}}));
  AppendLine(FileName_, LineOf({{"run", runId}, {"time", now}, {"old", step.OldPath}, {"new", step.NewPath}}));
}

std::vector<TJournalStep> TRenameJournal::Steps(const QString& runId) const {
  if (runId.isEmpty()) return {};
  return PendingSteps(ReadLines(FileName_), runId);
}

QString TRenameJournal::LastRunId() const {
  const std::vector<TJournalStep> pending = PendingSteps(ReadLines(FileName_));
  return pending.empty() ? QString() : pending.back().RunId;
}

TBatchResult TRenameJournal::Undo(const QString& runId, TBatchRunner& runner, bool dryRun) {
  std::vector<TJournalStep> steps = Steps(runId);
  std::reverse(steps.begin(), steps.end());
  std::vector<TBatchItem> items;
  items.reserve(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) items.push_back({steps[i].NewPath, int(i)});
  std::vector<QString> messages(steps.size());
  TBatchResult result = runner.Run(items, [&](const TBatchItem& item) {
    const TJournalStep& step = steps[size_t(item.Id)];
    if (NameTaken(step.OldPath))
      throw EBatchStepFailed(LanguageFormat(kMessageNotRenamedBackTaken, {step.NewPath, step.OldPath}));
    if (!NameTaken(step.NewPath))
      throw EBatchStepFailed(
          LanguageFormat(kMessageNotRenamedBackGone, {step.NewPath, step.OldPath}));
    if (dryRun) {
      messages[size_t(item.Id)] = LanguageFormat(kMessageWouldRenameBack, {step.NewPath, step.OldPath});
      return;
    }
    QString error;
    if (!RenameNoReplace(step.NewPath, step.OldPath, &error)) throw EBatchStepFailed(error);
    messages[size_t(item.Id)] = LanguageFormat(kMessageRenamedBack, {step.NewPath, step.OldPath});
    try {
      AppendLine(FileName_, LineOf({{"run", step.RunId},
                                    {"time", IsoTime(QDateTime::currentDateTimeUtc())},
                                    {"old", step.OldPath},
                                    {"new", step.NewPath},
                                    {"undone", true}}));
    } catch (const std::runtime_error& e) {
      throw EBatchStepFailed(messages[size_t(item.Id)] + u' ' + QString::fromStdString(e.what()));
    }
  });
  for (TBatchFileResult& file : result.Files)
    if (file.Ok) file.Message = messages[size_t(file.Id)];
  return result;
}

}  // namespace app
