// The batch walk under every window batch: each file in order, a failing file reported
// and the rest run, Cancel after the file at hand, progress and events as often as
// asked, and nothing left to escape from a step.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QStringList>

#include "batchrunner.h"
#include "langfile.h"
#include "langresource.h"
#include "tagerror.h"

namespace {

using app::TBatchItem;
using app::TBatchResult;
using app::TBatchRunner;

std::vector<TBatchItem> Items(int count) {
  std::vector<TBatchItem> items;
  for (int i = 0; i < count; ++i) items.push_back({QStringLiteral("/music/%1.mp3").arg(i), 100 + i});
  return items;
}

// Records what a run reports; Cancel comes after a chosen number of files.
class TFakeProgress : public app::TBatchProgress {
 public:
  struct TCall {
    int Done;
    int Total;
    bool operator==(const TCall&) const = default;
  };
  std::vector<TCall> Progress;
  int Events = 0;
  int CancelAfter = -1;  // files through before Cancel is pressed; -1: never
  mutable int Asked = 0;

  void SetProgress(int done, int total) override { Progress.push_back({done, total}); }
  void RunEvents() override { ++Events; }
  bool Cancelled() const override { return CancelAfter >= 0 && ++Asked >= CancelAfter; }
};

TEST(BatchRunner, RunsEveryFileInOrderWithItsId) {
  TBatchRunner runner;
  std::vector<int> seen;
  const TBatchResult result = runner.Run(Items(4), [&](const TBatchItem& item) {
    EXPECT_EQ(item.Path, QStringLiteral("/music/%1.mp3").arg(item.Id - 100));
    seen.push_back(item.Id);
  });
  EXPECT_EQ(seen, (std::vector<int>{100, 101, 102, 103}));
  ASSERT_EQ(result.Files.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(result.Files[i].Ok);
    EXPECT_EQ(result.Files[i].Id, int(100 + i));
    EXPECT_TRUE(result.Files[i].Message.isEmpty());
  }
  EXPECT_EQ(result.Done, 4);
  EXPECT_EQ(result.Failed, 0);
  EXPECT_EQ(result.Skipped, 0);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_TRUE(result.Ok());
  EXPECT_TRUE(result.FailureLines().isEmpty());
}

TEST(BatchRunner, AnEmptyListRunsNothingAndReportsNothing) {
  TBatchRunner runner;
  TFakeProgress progress;
  progress.CancelAfter = 0;
  runner.SetProgress(&progress);
  runner.SetEventInterval(0);
  int steps = 0;
  const TBatchResult result = runner.Run({}, [&](const TBatchItem&) { ++steps; });
  EXPECT_EQ(steps, 0);
  EXPECT_TRUE(result.Files.empty());
  EXPECT_EQ(result.Done + result.Failed + result.Skipped, 0);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_TRUE(progress.Progress.empty());
  EXPECT_EQ(progress.Events, 0);
  EXPECT_EQ(progress.Asked, 0);
}

// Whatever a step throws stays at its file: the message the user is shown, the rest run.
struct TThrowCase {
  const char* Name;
  std::function<void()> Throw;
  QString Message;
};

TEST(BatchRunner, AFailingFileIsReportedAndTheRestRun) {
  const TThrowCase cases[] = {
      {"TagError", [] { throw tags::ETagError("\"/music/1.mp3\" is not an MPEG audio file"); },
       QStringLiteral("\"/music/1.mp3\" is not an MPEG audio file")},
      {"FileError", [] { throw tags::EFileError("open", "/music/1.mp3", ENOENT); },
       QString::fromStdString(tags::EFileError("open", "/music/1.mp3", ENOENT).what())},
      {"StdException", [] { throw std::invalid_argument("'300' is not a valid integer value"); },
       QStringLiteral("'300' is not a valid integer value")},
      {"OwnMessage", [] { throw app::EBatchStepFailed(QStringLiteral("Cannot delete \"/music/1.mp3\": \u00e9")); },
       QStringLiteral("Cannot delete \"/music/1.mp3\": \u00e9")},
      {"BadAlloc", [] { throw std::bad_alloc(); }, QString::fromLatin1(std::bad_alloc().what())},
      {"Anything", [] { throw 42; }, QStringLiteral("Unknown error.")},
  };
  for (const TThrowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBatchRunner runner;
    std::vector<int> seen;
    const TBatchResult result = runner.Run(Items(3), [&](const TBatchItem& item) {
      seen.push_back(item.Id);
      if (item.Id == 101) c.Throw();
    });
    EXPECT_EQ(seen, (std::vector<int>{100, 101, 102}));
    ASSERT_EQ(result.Files.size(), 3u);
    EXPECT_TRUE(result.Files[0].Ok);
    EXPECT_FALSE(result.Files[1].Ok);
    EXPECT_EQ(result.Files[1].Message, c.Message);
    EXPECT_TRUE(result.Files[2].Ok);
    EXPECT_EQ(result.Done, 2);
    EXPECT_EQ(result.Failed, 1);
    EXPECT_EQ(result.Skipped, 0);
    EXPECT_FALSE(result.Ok());
    ASSERT_EQ(result.Failures().size(), 1u);
    EXPECT_EQ(result.Failures()[0], &result.Files[1]);
  }
}

TEST(BatchRunner, EachFailureLineNamesItsFile) {
  TBatchRunner runner;
  const TBatchResult result = runner.Run(Items(3), [](const TBatchItem& item) {
    if (item.Id == 100) throw tags::ETagError("\"/music/0.mp3\" is not an MPEG audio file");
    if (item.Id == 102) throw std::invalid_argument("'300' is not a valid integer value");
  });
  EXPECT_EQ(result.FailureLines(), (QStringList{"\"/music/0.mp3\" is not an MPEG audio file",
                                                "/music/2.mp3: '300' is not a valid integer value"}));
}

// The sentence above a batch's list of failures counts the failed and the written files
// of the whole selection: a file never reached is neither.
TEST(BatchRunner, TheCountLineTellsHowManyFailedAndHowManyWereWritten) {
  struct TCase {
    const char* Name;
    int Files;
    std::vector<int> Failing;  // ids
    QString Line;
  };
  const TCase cases[] = {
      {"OneOfThree", 3, {101}, "1 of 3 files could not be written; 2 files were written."},
      {"TwoApart", 5, {100, 103}, "2 of 5 files could not be written; 3 files were written."},
      {"All", 2, {100, 101}, "2 of 2 files could not be written; 0 files were written."},
      {"OneWritten", 2, {100}, "1 of 2 files could not be written; 1 file was written."},
      {"TheOnlyOne", 1, {100}, "1 of 1 file could not be written; 0 files were written."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TBatchResult result = TBatchRunner().Run(Items(c.Files), [&](const TBatchItem& item) {
      if (std::find(c.Failing.begin(), c.Failing.end(), item.Id) != c.Failing.end())
        throw std::runtime_error("The disk is full.");
    });
    EXPECT_EQ(result.CountLine(), c.Line);
  }
  TBatchRunner stopping;
  stopping.SetStopAtFirstFailure(true);
  const TBatchResult stopped =
      stopping.Run(Items(4), [](const TBatchItem& item) { if (item.Id == 101) throw std::runtime_error("No."); });
  EXPECT_EQ(stopped.CountLine(), "1 of 4 files could not be written; 1 file was written.");
  // A language's sentence takes the numbers in its own order of words, and its own
  // plural forms, as many as its rule has.
  app::TLangResource german(QStringLiteral("/nonexistent"));
  german.SetLanguage(QStringLiteral("German"));
  german.LoadMessages(app::TLanguageFile::FromBytes(
      "[Messages]\n90640=%d von %d Datei nicht geschrieben;|%d von %d Dateien nicht geschrieben;\n"
      "90641=%d Datei wurde geschrieben.|%d Dateien wurden geschrieben.\n"));
  app::PublishLanguage(german);
  EXPECT_EQ(stopped.CountLine(), "1 von 4 Dateien nicht geschrieben; 1 Datei wurde geschrieben.");
  app::TLangResource russian(QStringLiteral("/nonexistent"));
  russian.SetLanguage(QStringLiteral("Russian"));
  russian.LoadMessages(app::TLanguageFile::FromBytes("[Messages]\n90641=%d one|%d few|%d many\n"));
  app::PublishLanguage(russian);
  const auto result = [](int written) { return TBatchRunner().Run(Items(written), [](const TBatchItem&) {}); };
  EXPECT_EQ(result(22).CountLine().section(u' ', -2), "22 few");
  EXPECT_EQ(result(25).CountLine().section(u' ', -2), "25 many");
  EXPECT_EQ(result(21).CountLine().section(u' ', -2), "21 one");
  app::WithdrawLanguage();
  EXPECT_EQ(stopped.CountLine(), "1 of 4 files could not be written; 1 file was written.");
}

TEST(BatchRunner, StopAtFirstFailureEndsTheRunAfterTheFailedFile) {
  TBatchRunner runner;
  runner.SetStopAtFirstFailure(true);
  std::vector<int> seen;
  const TBatchResult result = runner.Run(Items(4), [&](const TBatchItem& item) {
    seen.push_back(item.Id);
    if (item.Id == 101) throw std::runtime_error("The disk is full.");
  });
  EXPECT_EQ(seen, (std::vector<int>{100, 101}));
  EXPECT_EQ(result.Files.size(), 2u);
  EXPECT_EQ(result.Done, 1);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Skipped, 2);
  EXPECT_FALSE(result.Cancelled);
}

// Cancel pressed while file k is at hand: file k is finished, nothing after it starts.
TEST(BatchRunner, CancelStopsAfterTheFileAtHand) {
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    TBatchRunner runner;
    TFakeProgress progress;
    progress.CancelAfter = k;
    runner.SetProgress(&progress);
    int steps = 0;
    const TBatchResult result = runner.Run(Items(4), [&](const TBatchItem&) { ++steps; });
    EXPECT_EQ(steps, k);
    EXPECT_EQ(result.Done, k);
    EXPECT_EQ(int(result.Files.size()), k);
    EXPECT_EQ(result.Skipped, 4 - k);
    // Cancel after the last file leaves nothing undone: the run was not cut short.
    EXPECT_EQ(result.Cancelled, k < 4);
    EXPECT_EQ(progress.Asked, k);
  }
}

TEST(BatchRunner, AFailedFileStillSeesCancel) {
  TBatchRunner runner;
  TFakeProgress progress;
  progress.CancelAfter = 1;
  runner.SetProgress(&progress);
  const TBatchResult result = runner.Run(Items(3), [](const TBatchItem&) { throw std::runtime_error("No."); });
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Skipped, 2);
  EXPECT_TRUE(result.Cancelled);
}

// Interval 0: progress and events before every file, with the count done so far.
TEST(BatchRunner, IntervalZeroRunsTheEventsBeforeEveryFile) {
  TBatchRunner runner;
  TFakeProgress progress;
  runner.SetProgress(&progress);
  runner.SetEventInterval(0);
  std::vector<int> eventsBeforeStep;
  runner.Run(Items(3), [&](const TBatchItem&) { eventsBeforeStep.push_back(progress.Events); });
  EXPECT_EQ(eventsBeforeStep, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(progress.Progress, (std::vector<TFakeProgress::TCall>{{0, 3}, {1, 3}, {2, 3}}));
}

// A long interval: a quick run never stops for events; a slow file lets them run once
// the interval has passed, and not again before it passes anew.
TEST(BatchRunner, AnIntervalRunsTheEventsAtMostOnceInEachInterval) {
  TBatchRunner runner;
  TFakeProgress progress;
  runner.SetProgress(&progress);
  runner.SetEventInterval(60'000);
  runner.Run(Items(50), [](const TBatchItem&) {});
  EXPECT_EQ(progress.Events, 0);
  EXPECT_TRUE(progress.Progress.empty());

  runner.SetEventInterval(200);
  runner.Run(Items(4), [](const TBatchItem& item) {
    if (item.Id == 101) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  });
  // Before file 0 the interval begins; file 1 outlasts it, so before file 2 the events
  // run; file 2 is quick, so before file 3 they do not.
  EXPECT_EQ(progress.Events, 1);
  EXPECT_EQ(progress.Progress, (std::vector<TFakeProgress::TCall>{{2, 4}}));
}

// A step may leave its file out at the user's word (neither written nor failed, the run
// going on) or end the run there (that file and the rest never reached), with and
// without deferred durability.
TEST(BatchRunner, AStepSkipsItsFileOrStopsTheRun) {
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred" : "plain");
    TBatchRunner runner;
    runner.SetDeferredDurability(deferred);
    std::vector<int> seen;
    TBatchResult result = runner.Run(Items(4), [&](const TBatchItem& item) {
      seen.push_back(item.Id);
      if (item.Id == 101 || item.Id == 103) throw app::EBatchStepSkipped();
    });
    EXPECT_EQ(seen, (std::vector<int>{100, 101, 102, 103}));
    EXPECT_EQ(result.Done, 2);
    EXPECT_EQ(result.Failed, 0);
    EXPECT_EQ(result.LeftOut, 2);
    EXPECT_EQ(result.Skipped, 0);
    EXPECT_TRUE(result.Ok());
    EXPECT_TRUE(result.FailureLines().isEmpty());
    EXPECT_EQ(result.LeftOutPaths(), (QStringList{QStringLiteral("/music/1.mp3"), QStringLiteral("/music/3.mp3")}));
    ASSERT_EQ(result.Files.size(), 4u);
    EXPECT_TRUE(result.Files[1].Skipped && result.Files[1].Ok);
    EXPECT_FALSE(result.Files[2].Skipped);

    seen.clear();
    result = runner.Run(Items(4), [&](const TBatchItem& item) {
      seen.push_back(item.Id);
      if (item.Id == 102) throw app::EBatchStopped();
    });
    EXPECT_EQ(seen, (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(result.Files.size(), 2u);
    EXPECT_EQ(result.Done, 2);
    EXPECT_EQ(result.Skipped, 2);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.FailureLines().isEmpty());
  }
}

TEST(BatchRunner, WithoutProgressNothingIsAskedAndTheRunCannotBeCancelled) {
  TBatchRunner runner;
  runner.SetEventInterval(0);
  int steps = 0;
  const TBatchResult result = runner.Run(Items(3), [&](const TBatchItem&) { ++steps; });
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(result.Ok());
}

}  // namespace
