#include "batchrunner.h"

#include <exception>

#include "messageformat.h"

namespace app {

EBatchStepFailed::EBatchStepFailed(const QString& message)
    : std::runtime_error(message.toLocal8Bit().toStdString()), Message_(message) {}

QString CurrentFailureMessage() {
  try {
    throw;
  } catch (const EBatchStepFailed& e) {
    return e.Message();
  } catch (const std::exception& e) {
    // The engine's messages (tags::ETagError) hold paths as the file system gave them.
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error.");
  }
}

QString TBatchFileResult::Line() const {
  if (Ok || Message.contains(Path)) return Message;
  return Path + QStringLiteral(": ") + Message;
}

std::vector<const TBatchFileResult*> TBatchResult::Failures() const {
  std::vector<const TBatchFileResult*> failures;
  for (const TBatchFileResult& file : Files)
    if (!file.Ok) failures.push_back(&file);
  return failures;
}

QStringList TBatchResult::FailureLines() const {
  QStringList lines;
  for (const TBatchFileResult* file : Failures()) lines << file->Line();
  return lines;
}

QString TBatchResult::CountLine(const QString& pattern) const {
  const int total = int(Files.size()) + Skipped;
  if (pattern.isEmpty())
    return QStringLiteral("%1 of %2 files could not be written; %3 were written.").arg(Failed).arg(total).arg(Done);
  return FormatMessage(pattern, {QString::number(Failed), QString::number(total), QString::number(Done)});
}

bool TBatchRunner::EventsDue(QElapsedTimer& sinceEvents) const {
  if (!sinceEvents.isValid()) {
    sinceEvents.start();
    return EventIntervalMs_ <= 0;
  }
  if (sinceEvents.elapsed() < EventIntervalMs_) return false;
  sinceEvents.restart();
  return true;
}

TBatchResult TBatchRunner::Run(const std::vector<TBatchItem>& items, const TStep& step) {
  TBatchResult result;
  result.Files.reserve(items.size());
  const int total = int(items.size());
  QElapsedTimer sinceEvents;
  for (int i = 0; i < total; ++i) {
    const TBatchItem& item = items[size_t(i)];
    if (Progress_ && EventsDue(sinceEvents)) {
      Progress_->SetProgress(i, total);
      Progress_->RunEvents();
    }
    TBatchFileResult file{item.Path, item.Id, true, {}};
    try {
      step(item);
      ++result.Done;
    } catch (...) {
      // Caught here, at the file's own boundary: the file's step is over, the others
      // are not, and nothing is left to reach the event loop.
      file.Ok = false;
      file.Message = CurrentFailureMessage();
      ++result.Failed;
    }
    result.Files.push_back(std::move(file));
    const bool last = i + 1 == total;
    if (!result.Files.back().Ok && StopAtFirstFailure_) {
      result.Skipped = total - i - 1;
      break;
    }
    if (Progress_ && Progress_->Cancelled()) {
      result.Cancelled = !last;
      result.Skipped = total - i - 1;
      break;
    }
  }
  return result;
}

}  // namespace app
