// The folder load on a thread of its own: what its poller takes, and Cancel.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <set>

#include "folderload.h"
#include "mp3builder.h"
#include "testutil.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void MakeFiles(const testutil::TTempFolder& root, int count) {
  for (int i = 0; i < count; ++i)
    testutil::WriteFile(root.File("f" + std::to_string(1000 + i) + ".mp3"), mp3::Frames(2));
}

// Every row reaches the poller once, whether taken while the load runs or after it; the
// result holds the totals and messages, not the rows again.
TEST(FolderLoad, EveryRowComesThroughTheTakesOnceAndTheResultKeepsTheRest) {
  testutil::TTempFolder root;
  MakeFiles(root, 300);
  app::TFileReader reader;
  app::TLoadOptions options;
  options.RowBatchMs = 0;
  app::TFolderLoad load(Q(root.Path()), options, reader);
  std::atomic<int> waitingCalls{0};
  std::atomic<bool> doneCalled{false};
  load.SetOnRowsWaiting([&] { ++waitingCalls; });
  load.SetOnDone([&] { doneCalled = true; });
  load.Start();
  std::set<QString> names;
  size_t taken = 0;
  while (!load.Done())
    for (const app::TFileRow& row : load.TakeRows()) names.insert(row.Cells[app::fcFileName]), ++taken;
  load.Wait();
  for (const app::TFileRow& row : load.TakeRows()) names.insert(row.Cells[app::fcFileName]), ++taken;
  EXPECT_EQ(taken, 300u);
  EXPECT_EQ(names.size(), 300u);
  EXPECT_TRUE(doneCalled);
  EXPECT_GE(waitingCalls, 1);
  const app::TFolderLoadResult result = load.TakeResult();
  EXPECT_EQ(result.Totals.TotalSize, int64_t(300 * 2 * mp3::kFrameLength));
  EXPECT_TRUE(result.Rows.empty());
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(load.Error(), nullptr);
}

// Cancel reaches the thread at once: a load cancelled before its first file reads none
// and says it was cancelled; going away cancels and waits.
TEST(FolderLoad, CancelStopsTheLoadAndTheDestructorWaitsForIt) {
  testutil::TTempFolder root;
  MakeFiles(root, 200);
  app::TFileReader reader;
  {
    app::TFolderLoad load(Q(root.Path()), {}, reader);
    load.Cancel();
    load.Start();
    load.Wait();
    EXPECT_TRUE(load.TakeResult().Cancelled);
    EXPECT_LT(load.TakeRows().size(), 200u);
  }
  {
    app::TFolderLoad running(Q(root.Path()), {}, reader);
    running.Start();
  }  // no thread left behind: the test would crash at exit
}

}  // namespace
