// The history of writes: every run of the window that writes tags keeps the files' ends
// before it, so that it can be undone later, even after a restart. The store is opened
// on first use and kept while the setting is on.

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

}  // namespace app
