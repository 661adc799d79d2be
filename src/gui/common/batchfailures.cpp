#include "batchfailures.h"

#include <QDir>

#include "batchrunner.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "modaldialog.h"

namespace app {

QString ListOfFailureLines(const QStringList& lines) {
  QStringList shown;
  for (int i = 0; i < lines.size() && i < kFailuresListed; ++i) shown << QDir::toNativeSeparators(lines[i]);
  if (lines.size() > kFailuresListed)
    shown << LanguageFormat(kMessageMoreLines, {LanguageLocale().toString(lines.size() - kFailuresListed)});
  return shown.join(u'\n');
}

void ShowBatchFailures(QWidget* parent, const TBatchResult& result) {
  if (result.Failed == 0) return;
  // A run over one file says only why; a run over several names the file that failed,
  // also when it is the only one, and says first how many failed and how many were
  // written, so that a long list is not taken for the whole run.
  const bool several = result.Files.size() + size_t(result.Skipped) > 1;
  const QString failures = result.Failed > 1 ? ListOfFailureLines(result.FailureLines())
                           : several         ? result.Failures().front()->Line()
                                             : result.Failures().front()->Message;
  ErrorBox(parent, several ? result.CountLine() + u'\n' + failures : failures);
}

}  // namespace app
