// Recording a run into the history of writes: each file the run writes is kept before it
// is written, in groups stored ahead of their files, and gives the file back exactly;
// a file the run left as it was leaves no record, a run that wrote nothing no run; a
// history that cannot be written stops the writes; a file written twice in one run goes
// back through both records; and no fault during a recorded write leaves a file torn or
// the history saying otherwise than the file.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "faultyfilesystem.h"
#include "fileends.h"
#include "historyrecorder.h"
#include "historystore.h"
#include "historyundo.h"
#include "mp3builder.h"
#include "tagedit.h"
#include "tagsave.h"
#include "testutil.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

Bytes SampleFile() {
  return Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}}), mp3::Frames(6),
              mp3::V1Tag({"Title", "Artist", "Album", "1999", "", 3, 17})});
}

app::TTagEdit AlbumEdit(const QString& album) {
  app::TTagEdit edit;
  edit.Values.Texts[app::xfAlbum] = album;
  edit.Checks[app::xfAlbum] = true;
  return edit;
}

// A title long enough that the tag outgrows its region: the file is rewritten through
// a copy, which waits for its chunk in a deferred run.
app::TTagEdit GrowingEdit(QChar letter = u't') {
  app::TTagEdit edit;
  edit.Values.Texts[app::xfTitle] = QString(4000, letter);
  edit.Checks[app::xfTitle] = true;
  return edit;
}

class HistoryRecorder : public ::testing::Test {
 protected:
  testutil::TTempFolder Folder_;
  app::THistoryStore Store_{Q(Folder_.File("history.sqlite"))};
  testutil::TErrorCapture Messages_;

  // Runs `write` on each path through the batch runner with a recorder, as the window
  // and the command line do.
  app::TBatchResult RecordedRun(const std::vector<std::string>& paths, bool deferred,
                                const std::function<void(const std::string&, size_t)>& write,
                                app::THistoryStore* store = nullptr, tags::TFileSystem* fs = nullptr) {
    tags::TFileSystem& files = fs ? *fs : tags::SystemFileSystem();
    app::THistoryRecorder recorder(store ? *store : Store_, files, {"Save Tags", "test", "{}"});
    app::TBatchRunner runner;
    runner.SetDeferredDurability(deferred);
    runner.SetRecorder(&recorder);
    std::vector<app::TBatchItem> items;
    for (size_t i = 0; i < paths.size(); ++i) items.push_back({Q(paths[i]), int(i)});
    const app::TBatchResult result =
        runner.Run(items, [&](const app::TBatchItem& item) { write(item.Path.toStdString(), size_t(item.Id)); });
    recorder.Finish();
    return result;
  }

  app::TBatchResult Undo(int64_t run) {
    app::TBatchRunner runner;
    return app::UndoRun(Store_, tags::SystemFileSystem(), {run, {}, "test", false}, runner);
  }
};

class HistoryRecorderModes : public HistoryRecorder, public ::testing::WithParamInterface<bool> {};

TEST_P(HistoryRecorderModes, TheFilesARunWroteAreKeptAndGoBackExactlyTheOthersLeaveNoRecord) {
  const std::vector<std::string> paths = {Folder_.Put("a.mp3", SampleFile()), Folder_.Put("b.mp3", SampleFile()),
                                          Folder_.Put("c.mp3", SampleFile()), Folder_.Put("d.mp3", SampleFile())};
  std::vector<Bytes> before;
  for (const std::string& p : paths) before.push_back(testutil::ReadFile(p));
  const app::TBatchResult result = RecordedRun(paths, GetParam(), [](const std::string& p, size_t i) {
    app::TTagWriter writer;
    if (i == 0) writer.SaveEdit(Q(p), AlbumEdit("In place"));
    if (i == 1) writer.SaveEdit(Q(p), GrowingEdit());
    if (i == 2) throw std::runtime_error("refused before writing");
    // d: a step that goes through without writing (a save with nothing to change).
  });
  EXPECT_EQ(result.Failed, 1);

  const std::vector<app::THistoryRun> runs = Store_.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs.front().Action, "Save Tags");
  const std::vector<app::THistoryFile> kept = Store_.Files(runs.front().Id);
  ASSERT_EQ(kept.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(kept[i].Path, Q(paths[i]));
    ASSERT_TRUE(kept[i].After.has_value()) << i;
    EXPECT_EQ(*kept[i].After, app::MeasureEndsAfter(tags::SystemFileSystem(), Q(paths[i])));
  }

  const app::TBatchResult undo = Undo(runs.front().Id);
  EXPECT_TRUE(undo.Ok()) << undo.FailureLines().join(u'\n').toStdString();
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(testutil::ReadFile(paths[i]), before[i]) << paths[i];
}

INSTANTIATE_TEST_SUITE_P(Durability, HistoryRecorderModes, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Deferred" : "EachFile"); });

TEST_F(HistoryRecorder, ARunThatWroteNothingLeavesNoRun) {
  const std::string path = Folder_.Put("a.mp3", SampleFile());
  RecordedRun({path}, true, [](const std::string&, size_t) { throw std::runtime_error("no"); });
  EXPECT_TRUE(Store_.Runs().empty());
}

TEST_F(HistoryRecorder, AHistoryThatCannotBeWrittenStopsEveryWriteItWouldMiss) {
  const std::string a = Folder_.Put("a.mp3", SampleFile());
  const std::string b = Folder_.Put("b.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(a);
  // The history's folder is a file: nothing can be made there.
  const std::string blocker = Folder_.Put("blocker", {1, 2, 3});
  app::THistoryStore unwritable(Q(blocker + "/history.sqlite"));
  int steps = 0;
  const app::TBatchResult result = RecordedRun(
      {a, b}, true,
      [&](const std::string& p, size_t) {
        ++steps;
        app::TTagWriter().SaveEdit(Q(p), AlbumEdit("New"));
      },
      &unwritable);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(result.Failed, 2);
  for (const app::TBatchFileResult& file : result.Files)
    EXPECT_TRUE(file.Message.contains("history of changes cannot keep it")) << file.Message.toStdString();
  EXPECT_EQ(testutil::ReadFile(a), before);
  EXPECT_EQ(testutil::ReadFile(b), before);
}

// A file listed twice is looked at again once its first write is in place, so its two
// records undo newest first without taking the first write for a change since.
TEST_F(HistoryRecorder, AFileWrittenTwiceInOneRunGoesBackThroughBothRecords) {
  const std::string path = Folder_.Put("a.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(path);
  RecordedRun({path, path}, true, [](const std::string& p, size_t i) {
    app::TTagWriter().SaveEdit(Q(p), i == 0 ? GrowingEdit() : GrowingEdit(u'u'));
  });
  ASSERT_EQ(Store_.Runs().size(), 1u);
  ASSERT_EQ(Store_.Files(Store_.Runs().front().Id).size(), 2u);
  const app::TBatchResult undo = Undo(Store_.Runs().front().Id);
  EXPECT_TRUE(undo.Ok()) << undo.FailureLines().join(u'\n').toStdString();
  EXPECT_EQ(testutil::ReadFile(path), before);
}

// More files than a chunk: every one is kept, in groups stored before their files.
TEST_F(HistoryRecorder, ARunOfMoreThanAChunkKeepsEveryFile) {
  const size_t count = app::TBatchRunner::kChunkFiles + 5;
  std::vector<std::string> paths;
  for (size_t i = 0; i < count; ++i) paths.push_back(Folder_.Put("song" + std::to_string(1000 + i) + ".mp3", SampleFile()));
  const Bytes before = testutil::ReadFile(paths.front());
  const app::TBatchResult result = RecordedRun(paths, true, [](const std::string& p, size_t i) {
    app::TTagWriter().SaveEdit(Q(p), i % 2 ? GrowingEdit() : AlbumEdit("New"));
  });
  ASSERT_TRUE(result.Ok());
  ASSERT_EQ(Store_.Runs().size(), 1u);
  EXPECT_EQ(Store_.Files(Store_.Runs().front().Id, false).size(), count);
  EXPECT_TRUE(Undo(Store_.Runs().front().Id).Ok());
  for (const std::string& p : paths) EXPECT_EQ(testutil::ReadFile(p), before) << p;
}

// A fault at any step of a recorded write (the look before, the write, the look after)
// leaves the file as it was or as written, and the history able to give back exactly
// what was written.
TEST_F(HistoryRecorder, NoFaultDuringARecordedWriteTearsTheFileOrLosesTheWayBack) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(path);
  tags::test::TFaultyFileSystem faulty(tags::SystemFileSystem());
  const auto write = [&](const std::string& p, size_t) {
    app::TTagEdit edit = GrowingEdit();
    edit.ID3v1Fields.push_back({"Title", "Other"});
    app::TTagWriter(&faulty).SaveEdit(Q(p), edit);
  };
  ASSERT_TRUE(RecordedRun({path}, false, write, nullptr, &faulty).Ok());
  const Bytes written = testutil::ReadFile(path);
  const uint64_t operations = faulty.Operations();
  ASSERT_GT(operations, 5u);
  for (uint64_t fail = 0; fail < operations; ++fail) {
    SCOPED_TRACE("fault at operation " + std::to_string(fail));
    testutil::WriteFile(path, before);
    Store_.Clear();
    faulty.Reset();
    faulty.FailOperation(fail);
    RecordedRun({path}, false, write, nullptr, &faulty);
    const Bytes now = testutil::ReadFile(path);
    ASSERT_TRUE(now == written || now == before);
    const std::vector<app::THistoryRun> runs = Store_.Runs();
    if (now == before) {
      // Nothing written: nothing to undo, whatever the history holds.
      if (!runs.empty()) {
        EXPECT_FALSE(Undo(runs.front().Id).Ok());
      }
    } else {
      ASSERT_EQ(runs.size(), 1u) << "a written file must be in the history";
      EXPECT_TRUE(Undo(runs.front().Id).Ok());
    }
    EXPECT_EQ(testutil::ReadFile(path), before);
  }
}

}  // namespace
