#include "folderload.h"

#include <iterator>
#include <utility>

namespace app {

TFolderLoad::TFolderLoad(QString folder, TLoadOptions options, TFileReader& reader)
    : Folder_(std::move(folder)), Options_(std::move(options)), Reader_(reader) {}

TFolderLoad::~TFolderLoad() {
  Cancel_ = true;
  if (Thread_.joinable()) Thread_.join();
}

void TFolderLoad::Start() {
  // The rows are given to the poller, not copied: the load keeps none of its own.
  Options_.RowsReady = {};
  Options_.RowsTaken = [this](std::vector<TFileRow>&& rows) {
    bool first = false;
    {
      const std::lock_guard lock(Mutex_);
      first = Waiting_.empty();
      if (first) Waiting_ = std::move(rows);
      else std::move(rows.begin(), rows.end(), std::back_inserter(Waiting_));
    }
    if (first && OnRowsWaiting_) OnRowsWaiting_();
  };
  Thread_ = std::thread([this] { Run(); });
}

void TFolderLoad::Run() {
  TFolderLoadResult result;
  std::exception_ptr error;
  try {
    result = LoadFolder(Folder_, Options_, Reader_, [this](const TScanProgress& progress) {
      {
        const std::lock_guard lock(Mutex_);
        Progress_ = progress;
      }
      return !Cancel_;
    });
  } catch (...) {
    // The rows handed over until then stay with whoever took them.
    error = std::current_exception();
  }
  // The rows went out as they came; the search results are freed here, not on the
  // thread that polls.
  result.FileList = {};
  {
    const std::lock_guard lock(Mutex_);
    Result_ = std::move(result);
    Error_ = std::move(error);
  }
  Done_ = true;
  if (OnDone_) OnDone_();
}

void TFolderLoad::Wait() {
  if (Thread_.joinable()) Thread_.join();
}

std::vector<TFileRow> TFolderLoad::TakeRows() {
  const std::lock_guard lock(Mutex_);
  return std::exchange(Waiting_, {});
}

std::optional<TScanProgress> TFolderLoad::TakeProgress() {
  const std::lock_guard lock(Mutex_);
  return std::exchange(Progress_, std::nullopt);
}

std::exception_ptr TFolderLoad::Error() const {
  const std::lock_guard lock(Mutex_);
  return Error_;
}

TFolderLoadResult TFolderLoad::TakeResult() {
  Wait();
  const std::lock_guard lock(Mutex_);
  return std::move(Result_);
}

}  // namespace app
