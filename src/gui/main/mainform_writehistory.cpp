// The history of writes: every run of the window that writes tags keeps the files' ends
// before it, so that it can be undone later, even after a restart. The store is opened
// on first use and kept while the setting is on.

#include <QAction>

#include "historyrecorder.h"
#include "historystore.h"
#include "mainform.h"

namespace app {

THistoryStore* TMainForm::WriteHistory() {
  if (!Settings_.UseWriteHistory) {
    History_.reset();
    return nullptr;
  }
  if (!History_) History_ = std::make_unique<THistoryStore>();
  return History_.get();
}

std::unique_ptr<THistoryRecorder> TMainForm::RecordRun(TBatchRunner& runner, TActionId action) {
  THistoryStore* store = WriteHistory();
  if (!store) return nullptr;
  // The action as the user knows it, in the language of the window; "&&" is a plain "&".
  QString caption = Act(action)->text();
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  // What decides the bytes a save writes, for a later look at what a run did.
  const QString settings = QStringLiteral("{\"WriteTag\":%1,\"VersionToSave\":%2,\"KeepDate\":%3}")
                               .arg(Settings_.WriteTag)
                               .arg(Settings_.VersionToSave.value_or(-1))
                               .arg(Settings_.ModifyFileDate ? QStringLiteral("true") : QStringLiteral("false"));
  // The files are looked at through the file system the writes go through.
  auto recorder = std::make_unique<THistoryRecorder>(
      *store, Work_.Writer().ID3v2Tag.FileSystem(), THistoryRunInfo{caption, QStringLiteral("window: ") + Act(action)->objectName(), settings},
      int64_t(Settings_.WriteHistoryLimit) * 1024 * 1024);
  runner.SetRecorder(recorder.get());
  return recorder;
}

}  // namespace app
