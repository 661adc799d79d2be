// The history of writes: what it keeps of a file before a write gives the file back byte
// for byte and with its date, whatever the write did to either end; a file changed
// since is refused and left alone; an undo can itself be undone; a damaged or foreign
// database is set aside; and no fault during an undo leaves a file torn or the history
// saying otherwise than the file.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "faultyfilesystem.h"
#include "fileends.h"
#include "historystore.h"
#include "historyundo.h"
#include "mp3builder.h"
#include "tagedit.h"
#include "testutil.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

Bytes SampleFile() {
  return Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}, {"TALB", "Album"}}), mp3::Frames(6),
              mp3::V1Tag({"Title", "Artist", "Album", "1999", "", 3, 17})});
}

class History : public ::testing::Test {
 protected:
  testutil::TTempFolder Folder_;
  app::THistoryStore Store_{Q(Folder_.File("history.sqlite"))};
  testutil::TErrorCapture Messages_;

  // Records the file as it is, runs `write` on it, then records what it left: the way
  // every recorded write goes.
  int64_t RecordedWrite(const std::vector<std::string>& paths, const std::function<void(const std::string&)>& write) {
    const int64_t run = Store_.BeginRun("Save Tags", "test", "{}");
    std::vector<app::THistoryFile> files;
    for (const std::string& path : paths) files.push_back(app::TakeEndsBefore(tags::SystemFileSystem(), Q(path)));
    Store_.Record(run, files);
    for (size_t i = 0; i < paths.size(); ++i) {
      write(paths[i]);
      Store_.SetAfter(files[i].Id, app::MeasureEndsAfter(tags::SystemFileSystem(), Q(paths[i])));
    }
    return run;
  }

  app::TBatchResult Undo(int64_t run, std::vector<int64_t> files = {}, tags::TFileSystem* fs = nullptr) {
    app::TBatchRunner runner;
    return app::UndoRun(Store_, fs ? *fs : tags::SystemFileSystem(), {run, std::move(files), "test", false}, runner);
  }
};

struct TWriteCase {
  const char* Name;
  std::function<void(app::TTagEdit&)> Make;
};

// Every way a write changes the ends: the region kept, grown (the audio moves), taken
// out; the ID3v1 tag changed or removed.
const TWriteCase kWrites[] = {
    {"InPlace",
     [](app::TTagEdit& e) {
       e.Values.Texts[app::xfAlbum] = "New";
       e.Checks[app::xfAlbum] = true;
     }},
    {"Grown",
     [](app::TTagEdit& e) {
       e.Values.Texts[app::xfTitle] = QString(5000, u't');
       e.Checks[app::xfTitle] = true;
     }},
    {"ID3v1Changed", [](app::TTagEdit& e) { e.ID3v1Fields.push_back({"Title", "Other"}); }},
    {"BothRemoved",
     [](app::TTagEdit& e) {
       e.RemoveID3v1 = true;
       e.RemoveID3v2 = true;
     }},
};

class HistoryWrites : public History, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(HistoryWrites, AnUndoGivesTheFileBackExactlyWithItsDate) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const auto old = testutil::SetOldTime(path);
  const Bytes before = testutil::ReadFile(path);
  const int64_t run = RecordedWrite({path}, [&](const std::string& p) {
    app::TTagEdit edit;
    GetParam().Make(edit);
    app::TTagWriter writer;
    writer.SaveEdit(Q(p), edit);
  });
  const Bytes written = testutil::ReadFile(path);
  ASSERT_NE(written, before);

  const app::TBatchResult result = Undo(run);
  EXPECT_TRUE(result.Ok()) << result.FailureLines().join(u'\n').toStdString();
  EXPECT_EQ(testutil::ReadFile(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(path), old);
  EXPECT_EQ(Store_.LastUndoableRun(), Store_.Runs().front().Id) << "the undo is a run that can be undone";

  // Undoing the undo brings the write back.
  EXPECT_TRUE(Undo(Store_.LastUndoableRun()).Ok());
  EXPECT_EQ(testutil::ReadFile(path), written);
  EXPECT_TRUE(Messages_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, HistoryWrites, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(History, AFileChangedSinceIsRefusedAndTheRestIsUndone) {
  const std::string a = Folder_.Put("a.mp3", SampleFile());
  const std::string b = Folder_.Put("b.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(a);
  const int64_t run = RecordedWrite({a, b}, [](const std::string& p) {
    app::TTagEdit edit;
    edit.Values.Texts[app::xfTitle] = "By the run";
    edit.Checks[app::xfTitle] = true;
    app::TTagWriter writer;
    writer.SaveEdit(Q(p), edit);
  });
  // Another program changes one byte of b's tag, keeping its size.
  Bytes changed = testutil::ReadFile(b);
  changed[30] ^= 0x01;
  testutil::WriteFile(b, changed);

  const app::TBatchResult result = Undo(run);
  ASSERT_EQ(result.Files.size(), 2u);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Done, 1);
  EXPECT_TRUE(result.FailureLines().join(u'\n').contains(Q(b)));
  EXPECT_TRUE(result.FailureLines().join(u'\n').contains("changed after the run"));
  EXPECT_EQ(testutil::ReadFile(a), before);
  EXPECT_EQ(testutil::ReadFile(b), changed);
  // b stays to be undone should it come back as the run left it.
  const std::vector<app::THistoryFile> files = Store_.Files(run, false);
  EXPECT_NE(files[0].UndoneBy, 0);
  EXPECT_EQ(files[1].UndoneBy, 0);
  EXPECT_EQ(Store_.Run(run)->UndoneFiles, 1);
}

TEST_F(History, ChosenFilesOfARunAreUndoneAndTheOthersStayOffered) {
  const std::string a = Folder_.Put("a.mp3", SampleFile());
  const std::string b = Folder_.Put("b.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(a);
  const int64_t run = RecordedWrite({a, b}, [](const std::string& p) {
    app::TTagEdit edit;
    edit.RemoveID3v1 = true;
    app::TTagWriter writer;
    writer.SaveEdit(Q(p), edit);
  });
  const Bytes written = testutil::ReadFile(b);
  EXPECT_TRUE(Undo(run, {Store_.Files(run, false)[0].Id}).Ok());
  EXPECT_EQ(testutil::ReadFile(a), before);
  EXPECT_EQ(testutil::ReadFile(b), written);
  EXPECT_EQ(Store_.LastUndoableRun(), Store_.Runs().front().Id);
  // The rest of the run later.
  EXPECT_TRUE(Undo(run).Ok());
  EXPECT_EQ(testutil::ReadFile(b), before);
}

// A run cut off between its record and its look at the file after the write: a file it
// never wrote is left as it is, one it wrote goes back, and one whose audio moved is
// not guessed at.
TEST_F(History, AFileWhoseWriteWasNeverSeenEndGoesBackOnlyWhenItChangedAroundTheSameAudio) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Write;  // what the cut-off run did
    bool Undone;
    const char* Refusal;
  };
  const TCase cases[] = {
      {"NotWritten", [](const std::string&) {}, false, "cut off before it wrote"},
      {"WrittenInPlace",
       [](const std::string& p) {
         app::TTagEdit edit;
         edit.ID3v1Fields.push_back({"Title", "Other"});
         app::TTagWriter().SaveEdit(Q(p), edit);
       },
       true, ""},
      {"AudioCut",
       [](const std::string& p) {
         Bytes bytes = testutil::ReadFile(p);
         // A frame's worth of audio gone, before the ID3v1 tag.
         bytes.erase(bytes.end() - 128 - 500, bytes.end() - 128 - 400);
         testutil::WriteFile(p, bytes);
       },
       false, "audio of the file moved"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Folder_.Put("song.mp3", SampleFile());
    const Bytes before = testutil::ReadFile(path);
    const int64_t run = Store_.BeginRun("Save Tags", "test", "{}");
    std::vector<app::THistoryFile> files{app::TakeEndsBefore(tags::SystemFileSystem(), Q(path))};
    Store_.Record(run, files);
    c.Write(path);
    const Bytes cutOff = testutil::ReadFile(path);
    const app::TBatchResult result = Undo(run);
    EXPECT_EQ(result.Failed, c.Undone ? 0 : 1);
    EXPECT_TRUE(result.FailureLines().join(u'\n').contains(c.Refusal));
    EXPECT_EQ(testutil::ReadFile(path), c.Undone ? before : cutOff);
  }
}

// A fault at any step of an undo leaves the file as the run left it or as it was before
// the run, never between, and the history says which.
TEST_F(History, NoFaultDuringAnUndoTearsTheFileOrMisleadsTheHistory) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const Bytes before = testutil::ReadFile(path);
  const auto write = [](const std::string& p) {
    app::TTagEdit edit;
    edit.Values.Texts[app::xfTitle] = QString(3000, u't');
    edit.Checks[app::xfTitle] = true;
    edit.ID3v1Fields.push_back({"Title", "Other"});
    app::TTagWriter writer;
    writer.SaveEdit(Q(p), edit);
  };
  const int64_t first = RecordedWrite({path}, write);
  const Bytes written = testutil::ReadFile(path);

  tags::test::TFaultyFileSystem faulty(tags::SystemFileSystem());
  ASSERT_TRUE(Undo(first, {}, &faulty).Ok());
  const uint64_t operations = faulty.Operations();
  ASSERT_GT(operations, 3u);
  for (uint64_t fail = 0; fail < operations; ++fail) {
    SCOPED_TRACE("fault at operation " + std::to_string(fail));
    testutil::WriteFile(path, before);
    Store_.Clear();
    const int64_t run = RecordedWrite({path}, [&](const std::string& p) { testutil::WriteFile(p, written); });
    faulty.Reset();
    faulty.FailOperation(fail);
    const app::TBatchResult result = Undo(run, {}, &faulty);
    (void)result;
    const Bytes now = testutil::ReadFile(path);
    EXPECT_TRUE(now == written || now == before);
    const bool undone = Store_.Files(run, false).front().UndoneBy != 0;
    EXPECT_EQ(undone, now != written);
    EXPECT_EQ(Folder_.List(), (std::vector<std::string>{"history.sqlite", "history.sqlite-shm", "history.sqlite-wal",
                                                        "song.mp3"}));
  }
}

TEST_F(History, ADamagedOrForeignDatabaseIsSetAsideAndANewOneMade) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Make;
    const char* Why;
  };
  const TCase cases[] = {
      {"not a database", [](const std::string& p) { testutil::WriteFile(p, Bytes(4096, 0x41)); }, "damaged"},
      {"another program's",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         sqlite3_exec(db, "CREATE TABLE other (x); PRAGMA application_id=7;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "foreign"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TTempFolder folder;
    const std::string file = folder.File("history.sqlite");
    c.Make(file);
    app::THistoryStore store(Q(file));
    const int64_t run = store.BeginRun("Save Tags", "test", "{}");
    EXPECT_EQ(store.Runs().size(), 1u);
    EXPECT_EQ(store.Runs().front().Id, run);
    EXPECT_TRUE(store.SetAside().contains(c.Why)) << store.SetAside().toStdString();
    EXPECT_TRUE(std::filesystem::exists(store.SetAside().toStdString()));
  }
}

TEST_F(History, RunsAreListedNewestFirstAndTrimmedOldestFirst) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  std::vector<int64_t> runs;
  for (int i = 0; i < 3; ++i)
    runs.push_back(RecordedWrite({path}, [i](const std::string& p) {
      app::TTagEdit edit;
      edit.Values.Texts[app::xfTitle] = QString::number(i);
      edit.Checks[app::xfTitle] = true;
      app::TTagWriter writer;
      writer.SaveEdit(Q(p), edit);
    }));
  std::vector<int64_t> listed;
  for (const app::THistoryRun& run : Store_.Runs()) listed.push_back(run.Id);
  EXPECT_EQ(listed, (std::vector<int64_t>{runs[2], runs[1], runs[0]}));
  EXPECT_EQ(Store_.Runs().front().Files, 1);
  EXPECT_GT(Store_.Bytes(), 0);

  // A limit below one run's size keeps the newest run alone.
  EXPECT_EQ(Store_.Trim(1), 2);
  ASSERT_EQ(Store_.Runs().size(), 1u);
  EXPECT_EQ(Store_.Runs().front().Id, runs[2]);
  Store_.Clear();
  EXPECT_TRUE(Store_.Runs().empty());
  EXPECT_EQ(Store_.LastUndoableRun(), 0);
}

}  // namespace
