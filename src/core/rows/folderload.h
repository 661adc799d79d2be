#pragma once
// One folder load on a thread of its own, for whoever shows its rows as they come: the
// window polls it on its timer and appends what it takes, and the load runs on without
// waiting for it. Cancel reaches the thread at once; an error that ends the load is
// kept as its message, to be told by the one who polls, never thrown across a thread
// or out of a slot.

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QString>

#include "folderscan.h"

namespace app {

class TFolderLoad {
 public:
  // `reader` (and a cache in `options`) must outlive the load.
  TFolderLoad(QString folder, TLoadOptions options, TFileReader& reader);
  // Cancels a load still running and waits for its thread.
  ~TFolderLoad();
  TFolderLoad(const TFolderLoad&) = delete;
  TFolderLoad& operator=(const TFolderLoad&) = delete;

  // Called on the load's thread: when rows wait where none waited (the first rows of a
  // slow disk are taken at once, not at the next tick), and when the load is over.
  // Set both before Start.
  void SetOnRowsWaiting(std::function<void()> callback) { OnRowsWaiting_ = std::move(callback); }
  void SetOnDone(std::function<void()> callback) { OnDone_ = std::move(callback); }
  void Start();

  void Cancel() { Cancel_ = true; }
  bool Cancelled() const { return Cancel_; }
  bool Done() const { return Done_; }
  // Blocks until the load is over.
  void Wait();

  // The rows read since the last call, in the order read (cached ones first); each
  // row's ItemIndex is its place in the search.
  std::vector<TFileRow> TakeRows();
  // Where the load is, when it moved since the last call.
  std::optional<TScanProgress> TakeProgress();
  // Once Done: what the load found, its Rows and FileList left empty (the rows came
  // through TakeRows). A load that failed gives what it had found until then.
  TFolderLoadResult TakeResult();
  // Once Done: what ended the load, for its poller to tell; null when nothing did.
  std::exception_ptr Error() const;

 private:
  void Run();

  QString Folder_;
  TLoadOptions Options_;
  TFileReader& Reader_;
  std::function<void()> OnRowsWaiting_;
  std::function<void()> OnDone_;
  std::thread Thread_;
  std::atomic<bool> Cancel_{false};
  std::atomic<bool> Done_{false};
  mutable std::mutex Mutex_;
  std::vector<TFileRow> Waiting_;
  std::optional<TScanProgress> Progress_;
  TFolderLoadResult Result_;
  std::exception_ptr Error_;
};

}  // namespace app
