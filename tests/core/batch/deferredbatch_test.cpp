// The batch walk with deferred durability: growing saves of the steps left waiting in a
// tags::TRewriteBatch and committed in chunks. A file counts as written, and its row is
// read back, only once its chunk put it in place; Cancel in the middle of a chunk
// commits what the finished steps wrote and touches nothing after; a copy that cannot
// be put in place fails that file alone; and a power cut anywhere leaves every file
// whole, old or new.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "faultyfilesystem.h"
#include "filerewrite.h"
#include "memoryfilesystem.h"
#include "tagerror.h"
#include "testutil.h"

namespace {

using app::TBatchItem;
using app::TBatchResult;
using app::TBatchRunner;
using tags::test::TFaultOperation;
using tags::test::TFaultyFileSystem;
using tags::test::TMemoryFileSystem;
using testutil::Bytes;

constexpr size_t kOldHead = 32;
constexpr size_t kNewHead = 300;

std::string PathOf(int i) { return "/music/album" + std::to_string(i / 12) + "/track" + std::to_string(i) + ".mp3"; }

Bytes Audio(int i) { return testutil::RandomBytes(500, uint32_t(100 + i)); }

Bytes WithHead(int i, size_t size, uint8_t fill) {
  Bytes file(size, fill);
  const Bytes audio = Audio(i);
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

Bytes OldFile(int i) { return WithHead(i, kOldHead, 0x11); }
Bytes NewFile(int i) { return WithHead(i, kNewHead, 0x22); }

std::vector<TBatchItem> Items(int count) {
  std::vector<TBatchItem> items;
  for (int i = 0; i < count; ++i) items.push_back({QString::fromStdString(PathOf(i)), i});
  return items;
}

class TCancelAfter : public app::TBatchProgress {
 public:
  explicit TCancelAfter(int files) : Files_(files) {}
  void SetProgress(int, int) override {}
  void RunEvents() override {}
  bool Cancelled() const override { return ++Asked_ >= Files_; }

 private:
  int Files_;
  mutable int Asked_ = 0;
};

class DeferredBatch : public ::testing::Test {
 protected:
  void SetUpFiles(int count) {
    for (int i = 0; i < count; ++i) Memory_.WriteFile(PathOf(i), OldFile(i));
    Faulty_.SetObserver([this](uint64_t index, TFaultOperation) { CheckCrash(index); });
  }

  // The step of a growing save, and its row read back once the file is in place.
  TBatchResult Run(int count, TBatchRunner& runner) {
    runner.SetDeferredDurability(true);
    return runner.Run(Items(count), [&](const TBatchItem& item) {
      const std::string path = item.Path.toStdString();
      const Bytes head(kNewHead, 0x22);
      tags::RewriteFile(Faulty_, path, head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(Faulty_, path));
      runner.AfterCommit([this, path, id = item.Id] {
        ReadBack.push_back(id);
        ContentWhenReadBack.push_back(Memory_.ReadFile(path));
      });
    });
  }

  void CheckCrash(uint64_t index) {
    for (const auto crash : {TMemoryFileSystem::TCrash::FlushedOnly, TMemoryFileSystem::TCrash::NamesAhead}) {
      for (const auto& [path, content] : Memory_.AfterCrash(crash)) {
        if (path.find(".sonivex-") != std::string::npos) continue;
        const int i = std::stoi(path.substr(path.rfind("track") + 5));
        if (content != OldFile(i) && content != NewFile(i) && CrashProblem.empty())
          CrashProblem = "a power cut before operation " + std::to_string(index) + " tears " + path;
      }
    }
  }

  std::vector<std::string> Temporaries() const {
    std::vector<std::string> found;
    for (int album = 0; album < 5; ++album) {
      const std::string folder = "/music/album" + std::to_string(album);
      if (!Memory_.Exists(folder)) continue;
      for (const std::string& name : Memory_.List(folder))
        if (name.find(".sonivex-") != std::string::npos) found.push_back(folder + "/" + name);
    }
    return found;
  }

  TMemoryFileSystem Memory_;
  TFaultyFileSystem Faulty_{Memory_};
  std::vector<int> ReadBack;
  std::vector<Bytes> ContentWhenReadBack;
  std::string CrashProblem;
  testutil::TErrorCapture Messages_;
};

TEST_F(DeferredBatch, RowsAreReadBackOnlyOnceTheirChunkIsInPlace) {
  const int count = int(TBatchRunner::kChunkFiles) + 8;
  SetUpFiles(count);
  TBatchRunner runner;
  const TBatchResult result = Run(count, runner);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.Done, count);
  ASSERT_EQ(int(ReadBack.size()), count);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(ReadBack[size_t(i)], i);
    EXPECT_EQ(ContentWhenReadBack[size_t(i)], NewFile(i)) << "read back before it was in place: " << PathOf(i);
  }
  // Two chunks: one flush of the volume each, none of single files.
  EXPECT_EQ(Faulty_.Count(TFaultOperation::VolumeSync), 2u);
  EXPECT_EQ(Faulty_.Count(TFaultOperation::Sync), 0u);
  EXPECT_EQ(CrashProblem, "");
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(DeferredBatch, CancelInTheMiddleOfAChunkCommitsTheFinishedFilesOnly) {
  const int count = 10;
  SetUpFiles(count);
  TBatchRunner runner;
  TCancelAfter cancel(4);
  runner.SetProgress(&cancel);
  const TBatchResult result = Run(count, runner);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Done, 4);
  EXPECT_EQ(result.Skipped, 6);
  EXPECT_EQ(ReadBack, (std::vector<int>{0, 1, 2, 3}));
  for (int i = 0; i < count; ++i) EXPECT_EQ(Memory_.ReadFile(PathOf(i)), i < 4 ? NewFile(i) : OldFile(i)) << i;
  // What Cancel reported written is on the disk, not only in the cache.
  const auto durable = Memory_.AfterCrash(TMemoryFileSystem::TCrash::FlushedOnly);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(durable.at(PathOf(i)), NewFile(i)) << i;
  EXPECT_EQ(CrashProblem, "");
  EXPECT_TRUE(Temporaries().empty());
}

// Every operation of a run failing in turn: the files reported written are exactly those
// that are new, their rows are read back after the commit, and no temporary file stays.
TEST_F(DeferredBatch, FailingEachOperationReportsExactlyTheFilesWritten) {
  const int count = 3;
  SetUpFiles(count);
  {
    TBatchRunner runner;
    ASSERT_TRUE(Run(count, runner).Ok());
  }
  const std::vector<TFaultOperation> clean = Faulty_.Trace();
  for (uint64_t index = 0; index < clean.size(); ++index) {
    for (int i = 0; i < count; ++i) Memory_.WriteFile(PathOf(i), OldFile(i));
    ReadBack.clear();
    ContentWhenReadBack.clear();
    Faulty_.Reset();
    Faulty_.FailOperation(index);
    TBatchRunner runner;
    // What a streaming caller is told: each file once, in order, with its final result
    // and the file as that result says it is.
    std::vector<std::pair<int, bool>> told;
    runner.SetOnSettled([&](const app::TBatchFileResult& file) {
      told.emplace_back(file.Id, file.Ok);
      const Bytes now = Memory_.ReadFile(PathOf(file.Id));
      if (now != (file.Ok ? NewFile(file.Id) : OldFile(file.Id)))
        ADD_FAILURE() << PathOf(file.Id) << " told " << (file.Ok ? "written" : "failed") << " before it was";
    });
    const TBatchResult result = Run(count, runner);
    SCOPED_TRACE("operation " + std::to_string(index) + ": " + Faulty_.FiredAt());
    ASSERT_EQ(CrashProblem, "");
    ASSERT_EQ(int(result.Files.size()), count);
    int written = 0;
    for (int i = 0; i < count; ++i) {
      const Bytes now = Memory_.ReadFile(PathOf(i));
      const bool ok = result.Files[size_t(i)].Ok;
      written += ok;
      ASSERT_EQ(now, ok ? NewFile(i) : OldFile(i)) << PathOf(i) << (ok ? " reported written" : " reported failed");
      if (!ok) {
        ASSERT_FALSE(result.Files[size_t(i)].Message.isEmpty());
      }
    }
    ASSERT_EQ(result.Done, written);
    ASSERT_EQ(result.Failed, count - written);
    ASSERT_EQ(int(told.size()), count);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(told[size_t(i)], std::make_pair(i, bool(result.Files[size_t(i)].Ok)));
    // As for a single file, flushing the folder after the rename may fail quietly; and
    // a volume that cannot be opened leaves each copy to be flushed on its own.
    if (clean[index] != TFaultOperation::SyncFolder && clean[index] != TFaultOperation::OpenVolume) {
      ASSERT_LT(written, count) << "a failed operation went unnoticed";
    }
    // Every file written read back, each row once, with what the file holds in the end.
    std::vector<int> sorted = ReadBack;
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (int i = 0; i < count; ++i)
      if (result.Files[size_t(i)].Ok) {
        ASSERT_NE(std::find(ReadBack.begin(), ReadBack.end(), i), ReadBack.end()) << PathOf(i) << " not read back";
      }
    for (size_t k = 0; k < ReadBack.size(); ++k)
      ASSERT_EQ(ContentWhenReadBack[k], Memory_.ReadFile(PathOf(ReadBack[k])));
    ASSERT_TRUE(Temporaries().empty()) << ::testing::PrintToString(Temporaries());
  }
}

TEST_F(DeferredBatch, AStepThatWaitsForNothingIsSettledAtOnce) {
  SetUpFiles(2);
  TBatchRunner runner;
  runner.SetDeferredDurability(true);
  std::vector<int> order;
  const TBatchResult result = runner.Run(Items(2), [&](const TBatchItem& item) {
    order.push_back(item.Id * 10);
    runner.AfterCommit([&order, id = item.Id] { order.push_back(id * 10 + 1); });
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 10, 11}));
  EXPECT_EQ(result.Done, 2);
}

TEST_F(DeferredBatch, FilesThatWaitForNothingAreToldOnlyAfterTheWaitingFilesBeforeThem) {
  // Files 0 and 2 grow (their copies wait for the chunk), 1 and 3 change nothing.
  const int count = 4;
  SetUpFiles(count);
  TBatchRunner runner;
  runner.SetDeferredDurability(true);
  std::vector<std::string> events;
  runner.SetOnSettled([&](const app::TBatchFileResult& file) {
    events.push_back("told " + std::to_string(file.Id) +
                     (Memory_.ReadFile(PathOf(file.Id)) == OldFile(file.Id) ? " old" : " new"));
  });
  runner.Run(Items(count), [&](const TBatchItem& item) {
    events.push_back("step " + std::to_string(item.Id));
    if (item.Id % 2) return;
    const std::string path = item.Path.toStdString();
    tags::RewriteFile(Faulty_, path, Bytes(kNewHead, 0x22), kOldHead, UINT64_MAX, {},
                      tags::MakeOwnerWritable(Faulty_, path));
  });
  EXPECT_EQ(events, (std::vector<std::string>{"step 0", "step 1", "step 2", "step 3", "told 0 new", "told 1 old",
                                                "told 2 new", "told 3 old"}));
}

// A chunk's flush may take seconds: the window's events run meanwhile, and a Cancel
// pressed then ends the run once that chunk is in place.
TEST_F(DeferredBatch, TheEventsRunWhileAChunkIsCommittedAndCancelThenEndsTheRun) {
  class TPressedDuringCommit : public app::TBatchProgress {
   public:
    void SetProgress(int, int) override {}
    void RunEvents() override {
      if (Committing) Pressed = true;
    }
    bool Cancelled() const override { return Pressed; }
    std::atomic<bool> Committing{false}, Pressed{false};
  } progress;
  const int count = int(TBatchRunner::kChunkFiles) + 4;
  SetUpFiles(count);
  std::atomic<bool> eventsSeen{false};
  Faulty_.SetObserver([&](uint64_t, TFaultOperation operation) {
    if (operation != TFaultOperation::VolumeSync) return;
    // The flush "takes a while": long enough for the events to run, if they can.
    progress.Committing = true;
    for (int i = 0; i < 500 && !progress.Pressed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    eventsSeen = bool(progress.Pressed);
  });
  TBatchRunner runner;
  runner.SetProgress(&progress);
  const TBatchResult result = Run(count, runner);
  EXPECT_TRUE(eventsSeen) << "the window froze while the chunk was flushed";
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Done, int(TBatchRunner::kChunkFiles));
  EXPECT_EQ(result.Skipped, 4);
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(Memory_.ReadFile(PathOf(i)), i < int(TBatchRunner::kChunkFiles) ? NewFile(i) : OldFile(i)) << PathOf(i);
  EXPECT_TRUE(Temporaries().empty());
}

TEST(BatchRunnerSettled, WithoutDeferredDurabilityEachFileIsToldRightAfterItsStep) {
  TBatchRunner runner;
  std::vector<std::string> events;
  runner.SetOnSettled([&](const app::TBatchFileResult& file) {
    events.push_back("told " + std::to_string(file.Id) + (file.Ok ? "" : " failed"));
  });
  runner.Run(Items(3), [&](const TBatchItem& item) {
    events.push_back("step " + std::to_string(item.Id));
    if (item.Id == 1) throw std::runtime_error("no");
  });
  EXPECT_EQ(events,
            (std::vector<std::string>{"step 0", "told 0", "step 1", "told 1 failed", "step 2", "told 2"}));
}

}  // namespace
