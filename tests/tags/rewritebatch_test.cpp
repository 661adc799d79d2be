// Growing saves of several files through one TRewriteBatch: copies written unflushed,
// one flush of the volume (or of each copy where the volume cannot be flushed whole),
// then the renames, then one flush per folder. Whatever fails, and wherever the power
// goes, every file must be whole, old or new; a failure the program survives leaves no
// temporary file; and the outcomes name exactly the files that were really replaced.
//
// The memory file system keeps what a power cut would leave (only flushed content, and
// names as their folders or the volume were flushed, or every name as it is now for a
// file system that writes names ahead of data); the faulty file system around it lets
// a test look at that before every single operation, and fail each operation in turn.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builders.h"
#include "faultsweep.h"
#include "faultyfilesystem.h"
#include "filerewrite.h"
#include "id3v2tag.h"
#include "memoryfilesystem.h"
#include "tagerror.h"
#include "testutil.h"

namespace {

using tags::TRewriteBatch;
using tags::TRewriteBatchScope;
using tags::TRewriteOutcome;
using tags::test::TFaultOperation;
using tags::test::TFaultyFileSystem;
using tags::test::TMemoryFileSystem;
using testutil::Bytes;

constexpr size_t kOldHead = 64;
constexpr size_t kNewHead = 700;  // grows: no overwrite in place can hold it

const std::vector<std::string> kSongs = {"/music/a/one.mp3", "/music/a/two.mp3", "/music/b/three.mp3"};

Bytes Audio(size_t index) { return testutil::RandomBytes(3000 + 100 * index, uint32_t(10 + index)); }

Bytes Head(size_t size, uint8_t fill, size_t index) {
  Bytes head(size, fill);
  head[0] = uint8_t('0' + index);
  return head;
}

Bytes OldFile(size_t index) {
  Bytes file = Head(kOldHead, 0x11, index);
  const Bytes audio = Audio(index);
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

Bytes NewFile(size_t index) {
  Bytes file = Head(kNewHead, 0x22, index);
  const Bytes audio = Audio(index);
  file.insert(file.end(), audio.begin(), audio.end());
  return file;
}

size_t IndexOf(const std::string& path) {
  return size_t(std::find(kSongs.begin(), kSongs.end(), path) - kSongs.begin());
}

// What one batch run reported.
struct TRun {
  std::vector<bool> Written = std::vector<bool>(kSongs.size(), false);
  std::vector<std::string> Errors = std::vector<std::string>(kSongs.size());
  int Commits = 0;
};

// Saves every song through `fs` in a batch committed every `chunk` files and at the end,
// as a batch step would: a file counts as written only when its commit says so.
TRun SaveAll(tags::TFileSystem& fs, size_t chunk) {
  TRun run;
  TRewriteBatch batch;
  const auto commit = [&] {
    ++run.Commits;
    for (const TRewriteOutcome& outcome : batch.Commit()) {
      const size_t i = IndexOf(outcome.Path);
      EXPECT_LT(i, kSongs.size()) << outcome.Path;
      if (i >= kSongs.size()) continue;
      run.Written[i] = outcome.Done;
      run.Errors[i] = outcome.Error;
      EXPECT_NE(outcome.Done, !outcome.Error.empty()) << outcome.Path;
    }
  };
  for (size_t i = 0; i < kSongs.size(); ++i) {
    {
      TRewriteBatchScope scope(batch);
      try {
        const tags::TFileStatus status = tags::MakeOwnerWritable(fs, kSongs[i]);
        const Bytes head = Head(kNewHead, 0x22, i);
        tags::RewriteFile(fs, kSongs[i], head, kOldHead, UINT64_MAX, {}, status);
      } catch (const tags::ETagError& e) {
        run.Errors[i] = e.what();
      }
    }
    if (batch.Waiting() >= chunk) commit();
  }
  if (batch.Waiting() > 0) commit();
  return run;
}

void SetUpSongs(TMemoryFileSystem& memory) {
  for (size_t i = 0; i < kSongs.size(); ++i) memory.WriteFile(kSongs[i], OldFile(i));
}

// Every song present and whole, old or new; "" when so, else what is wrong.
std::string Whole(const std::map<std::string, Bytes>& files) {
  for (size_t i = 0; i < kSongs.size(); ++i) {
    const auto it = files.find(kSongs[i]);
    if (it == files.end()) return kSongs[i] + " is missing";
    if (it->second != OldFile(i) && it->second != NewFile(i))
      return kSongs[i] + " is torn (" + std::to_string(it->second.size()) + " bytes)";
  }
  return {};
}

std::vector<std::string> Entries(const TMemoryFileSystem& memory) {
  std::vector<std::string> names;
  for (const char* folder : {"/music/a", "/music/b"})
    for (const std::string& name : memory.List(folder)) names.push_back(std::string(folder) + "/" + name);
  return names;
}

struct TBatchCase {
  const char* Name;
  bool VolumeFlush;  // the volume flushed whole, else each copy on its own
  size_t Chunk;      // files per commit
};

const TBatchCase kCases[] = {
    {"OneVolumeFlush", true, 10},
    {"OneVolumeFlushInChunksOfTwo", true, 2},
    {"EachFileFlushed", false, 10},
    {"EachFileFlushedInChunksOfTwo", false, 2},
};

class RewriteBatchTest : public ::testing::TestWithParam<TBatchCase> {
 protected:
  // One run from the original songs with `arm` applied; every state between two
  // operations is checked for what a power cut would leave.
  TRun Run(const std::function<void(TFaultyFileSystem&)>& arm) {
    memory_ = std::make_unique<TMemoryFileSystem>();
    memory_->SetVolumeFlush(GetParam().VolumeFlush);
    SetUpSongs(*memory_);
    faulty_ = std::make_unique<TFaultyFileSystem>(*memory_);
    crashProblems_.clear();
    faulty_->SetObserver([this](uint64_t index, TFaultOperation operation) { CheckCrash(index, operation); });
    arm(*faulty_);
    TRun run = SaveAll(*faulty_, GetParam().Chunk);
    CheckCrash(faulty_->Operations(), TFaultOperation::Close);
    return run;
  }

  void CheckCrash(uint64_t index, TFaultOperation before) {
    for (const auto crash : {TMemoryFileSystem::TCrash::FlushedOnly, TMemoryFileSystem::TCrash::NamesAhead}) {
      const std::string problem = Whole(memory_->AfterCrash(crash));
      if (!problem.empty() && crashProblems_.size() < 3)
        crashProblems_.push_back("a power cut before operation " + std::to_string(index) + " (" +
                                 tags::test::FaultOperationName(before) + ") leaves " + problem +
                                 (crash == TMemoryFileSystem::TCrash::NamesAhead ? " (names ahead of data)" : ""));
    }
  }

  // The rules of every run, failed or not.
  ::testing::AssertionResult Acceptable(const TRun& run) const {
    if (!crashProblems_.empty()) return ::testing::AssertionFailure() << crashProblems_.front();
    for (size_t i = 0; i < kSongs.size(); ++i) {
      const Bytes now = memory_->ReadFile(kSongs[i]);
      const Bytes& expected = run.Written[i] ? NewFile(i) : OldFile(i);
      if (now != expected)
        return ::testing::AssertionFailure() << kSongs[i] << (run.Written[i] ? " reported written" : " reported not written")
                                             << " but holds " << (now == NewFile(i) ? "the new" : now == OldFile(i) ? "the old" : "torn") << " content";
      if (!run.Written[i] && run.Errors[i].empty())
        return ::testing::AssertionFailure() << kSongs[i] << " not written and no reason given";
    }
    if (Entries(*memory_) != std::vector<std::string>(kSongs.begin(), kSongs.end()))
      return ::testing::AssertionFailure() << "the folders hold " << ::testing::PrintToString(Entries(*memory_));
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<TMemoryFileSystem> memory_;
  std::unique_ptr<TFaultyFileSystem> faulty_;
  std::vector<std::string> crashProblems_;
  testutil::TErrorCapture messages_;
};

TEST_P(RewriteBatchTest, CleanRunWritesEveryFileWithOneFlushPerVolumeAndFolder) {
  const TRun run = Run([](TFaultyFileSystem&) {});
  ASSERT_TRUE(Acceptable(run));
  EXPECT_EQ(run.Written, std::vector<bool>(kSongs.size(), true));
  const uint64_t commits = uint64_t(run.Commits);
  EXPECT_EQ(commits, (kSongs.size() + GetParam().Chunk - 1) / GetParam().Chunk);
  if (GetParam().VolumeFlush) {
    // Both folders lie on the one volume: one flush of it per commit, none per file.
    EXPECT_EQ(faulty_->Count(TFaultOperation::VolumeSync), commits);
    EXPECT_EQ(faulty_->Count(TFaultOperation::Sync), 0u);
  } else {
    EXPECT_EQ(faulty_->Count(TFaultOperation::VolumeSync), 0u);
    EXPECT_EQ(faulty_->Count(TFaultOperation::Sync), kSongs.size());
  }
  // Each folder flushed once per commit that renamed something in it: a chunk of two
  // holds the first folder's files, the next the second folder's.
  EXPECT_EQ(faulty_->Count(TFaultOperation::SyncFolder), 2u);
}

TEST_P(RewriteBatchTest, SameBytesAsOneFileAtATime) {
  TMemoryFileSystem single;
  SetUpSongs(single);
  for (size_t i = 0; i < kSongs.size(); ++i) {
    const Bytes head = Head(kNewHead, 0x22, i);
    tags::RewriteFile(single, kSongs[i], head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(single, kSongs[i]));
  }
  const TRun run = Run([](TFaultyFileSystem&) {});
  for (size_t i = 0; i < kSongs.size(); ++i) {
    EXPECT_EQ(memory_->ReadFile(kSongs[i]), single.ReadFile(kSongs[i])) << kSongs[i];
    EXPECT_EQ(memory_->Status(kSongs[i]).Mode, single.Status(kSongs[i]).Mode) << kSongs[i];
  }
}

TEST_P(RewriteBatchTest, FailingEachOperationLeavesEveryFileWholeAndReportsWhatWasWritten) {
  (void)Run([](TFaultyFileSystem&) {});
  const std::vector<TFaultOperation> clean = faulty_->Trace();
  ASSERT_GT(clean.size(), 0u);
  for (uint64_t index = 0; index <= clean.size(); ++index) {
    const TRun run = Run([&](TFaultyFileSystem& fs) { fs.FailOperation(index); });
    SCOPED_TRACE("operation " + std::to_string(index) + ": " +
                 (faulty_->Fired() ? "fault at " + faulty_->FiredAt() : std::string("fault not met")));
    ASSERT_EQ(faulty_->Fired(), index < clean.size());
    ASSERT_TRUE(Acceptable(run));
    const bool allWritten = std::count(run.Written.begin(), run.Written.end(), true) == long(kSongs.size());
    // Flushing a folder after its renames may fail unreported, as for a single file:
    // the new files are complete and in place by then. So may opening the volume: each
    // copy is then flushed on its own.
    if (faulty_->Fired() && clean[index] != TFaultOperation::SyncFolder && clean[index] != TFaultOperation::OpenVolume) {
      ASSERT_FALSE(allWritten) << "a failed operation went unnoticed";
    }
    if (!faulty_->Fired()) {
      ASSERT_TRUE(allWritten);
    }
    if (faulty_->Fired() && clean[index] == TFaultOperation::OpenVolume) {
      ASSERT_TRUE(allWritten);
      ASSERT_GT(faulty_->Count(TFaultOperation::Sync), 0u) << "a copy renamed without any flush";
    }
  }
}

TEST_P(RewriteBatchTest, FailingRenameFailsThatFileOnly) {
  (void)Run([](TFaultyFileSystem&) {});
  const std::vector<TFaultOperation> clean = faulty_->Trace();
  std::vector<uint64_t> renames;
  for (uint64_t i = 0; i < clean.size(); ++i)
    if (clean[i] == TFaultOperation::Rename) renames.push_back(i);
  ASSERT_EQ(renames.size(), kSongs.size());
  for (size_t which = 0; which < renames.size(); ++which) {
    const TRun run = Run([&](TFaultyFileSystem& fs) { fs.FailOperation(renames[which]); });
    ASSERT_TRUE(Acceptable(run));
    for (size_t i = 0; i < kSongs.size(); ++i) EXPECT_EQ(run.Written[i], i != which) << kSongs[i];
    EXPECT_NE(run.Errors[which].find("Rename"), std::string::npos) << run.Errors[which];
  }
}

TEST_P(RewriteBatchTest, FullDiskOnTheWayLeavesEveryFileWhole) {
  (void)Run([](TFaultyFileSystem&) {});
  const uint64_t total = faulty_->BytesWritten();
  for (const uint64_t budget : tags::test::WriteBudgets(total, {})) {
    const TRun run = Run([&](TFaultyFileSystem& fs) { fs.FailWritesAfter(budget); });
    SCOPED_TRACE("budget " + std::to_string(budget) + " of " + std::to_string(total));
    ASSERT_TRUE(Acceptable(run));
    ASSERT_EQ(std::count(run.Written.begin(), run.Written.end(), true) == long(kSongs.size()), budget >= total);
  }
}

INSTANTIATE_TEST_SUITE_P(Batch, RewriteBatchTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Without the fault harness --------------------------------------------------------

TEST(RewriteBatch, DroppedBeforeCommitLeavesEveryOriginalAndNoTemporaryFile) {
  // A batch stopped in the middle of a chunk (Cancel, or a failure of the caller) must
  // leave the files it had copied exactly as they were.
  for (const bool viaDestructor : {false, true}) {
    TMemoryFileSystem memory;
    SetUpSongs(memory);
    {
      TRewriteBatch batch;
      TRewriteBatchScope scope(batch);
      for (size_t i = 0; i < 2; ++i) {
        const Bytes head = Head(kNewHead, 0x22, i);
        tags::RewriteFile(memory, kSongs[i], head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(memory, kSongs[i]));
      }
      EXPECT_EQ(batch.Waiting(), 2u);
      EXPECT_EQ(batch.WaitingBytes(), 2 * kNewHead + Audio(0).size() + Audio(1).size());
      // Waiting files still read as the originals.
      EXPECT_EQ(memory.ReadFile(kSongs[0]), OldFile(0));
      if (!viaDestructor) {
        EXPECT_EQ(batch.Discard(), (std::vector<std::string>{kSongs[0], kSongs[1]}));
      }
    }
    for (size_t i = 0; i < kSongs.size(); ++i) EXPECT_EQ(memory.ReadFile(kSongs[i]), OldFile(i)) << kSongs[i];
    EXPECT_EQ(Entries(memory), std::vector<std::string>(kSongs.begin(), kSongs.end()));
  }
}

TEST(RewriteBatch, WaitingFileIsNotWrittenAgainOnStaleContent) {
  TMemoryFileSystem memory;
  SetUpSongs(memory);
  memory.MakeSymlink("/music/link.mp3", "a/one.mp3");
  TRewriteBatch batch;
  TRewriteBatchScope scope(batch);
  const Bytes head = Head(kNewHead, 0x22, 0);
  tags::RewriteFile(memory, kSongs[0], head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(memory, kSongs[0]));
  const tags::TFileStatus status = tags::MakeOwnerWritable(memory, kSongs[0]);
  // Again as a copy, through a link to it, and in place (both ends the same size).
  EXPECT_THROW(tags::RewriteFile(memory, kSongs[0], head, kOldHead, UINT64_MAX, {}, status), tags::ETagError);
  EXPECT_THROW(tags::RewriteFile(memory, "/music/link.mp3", head, kOldHead, UINT64_MAX, {}, status), tags::ETagError);
  const Bytes same(kOldHead, 0x33);
  EXPECT_THROW(tags::WriteFileEnds(memory, kSongs[0], {same, kOldHead, OldFile(0).size(), {}, {}}, status),
               tags::ETagError);
  // Another file is not held up.
  EXPECT_NO_THROW(tags::WriteFileEnds(memory, kSongs[1], {same, kOldHead, OldFile(1).size(), {}, {}},
                                      tags::MakeOwnerWritable(memory, kSongs[1])));
  const std::vector<TRewriteOutcome> outcomes = batch.Commit();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].Done);
  EXPECT_EQ(memory.ReadFile(kSongs[0]), NewFile(0));
  // Once committed, the file may be written again.
  EXPECT_NO_THROW(tags::WriteFileEnds(memory, kSongs[0], {same, kNewHead, NewFile(0).size(), {}, {}}, status));
}

TEST(RewriteBatch, OnlyTheActiveScopeDefers) {
  TMemoryFileSystem memory;
  SetUpSongs(memory);
  TRewriteBatch batch;
  {
    TRewriteBatchScope scope(batch);
    EXPECT_EQ(tags::ActiveRewriteBatch(), &batch);
  }
  EXPECT_EQ(tags::ActiveRewriteBatch(), nullptr);
  // Without a scope a save is its own: replaced and flushed at once.
  const Bytes head = Head(kNewHead, 0x22, 0);
  tags::RewriteFile(memory, kSongs[0], head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(memory, kSongs[0]));
  EXPECT_EQ(batch.Waiting(), 0u);
  EXPECT_EQ(memory.AfterCrash(TMemoryFileSystem::TCrash::FlushedOnly).at(kSongs[0]), NewFile(0));
}

// The tag object's own growing save, as the editor makes it: in a batch it ends in the
// same bytes as alone, and the tag object does not touch a file that is waiting.
TEST(RewriteBatch, GrowingTagCommitsEndAsAlone) {
  const auto mp3 = [](size_t i) {
    return builders::Cat({builders::Tag(3, 0, builders::Frame(3, "TIT2", builders::Text("Morning")), 256), Audio(i)});
  };
  const auto grow = [](tags::TFileSystem& fs, const std::string& path) {
    tags::TID3v2Tag tag(&fs);
    tag.SetFileName(path);
    tag.Open();
    tags::TID3v2Frame& comment = tag.Frames().Add();
    comment.SetFrameID(tags::fiComments);
    comment.SetData(builders::Cat({builders::Text("eng"), {0}, Bytes(2000, 'x')}));
    tag.Commit();
  };
  TMemoryFileSystem alone, batched;
  for (size_t i = 0; i < kSongs.size(); ++i) {
    alone.WriteFile(kSongs[i], mp3(i));
    batched.WriteFile(kSongs[i], mp3(i));
    grow(alone, kSongs[i]);
  }
  TRewriteBatch batch;
  {
    TRewriteBatchScope scope(batch);
    for (const std::string& song : kSongs) grow(batched, song);
    EXPECT_EQ(batch.Waiting(), kSongs.size());
    // Retitled in place while its grown copy waits: refused, not lost on the rename.
    tags::TID3v2Tag again(&batched);
    again.SetFileName(kSongs[0]);
    again.Open();
    again.Frames().GetFrame(tags::fiTitle)->SetData(builders::Text("Evening"));
    EXPECT_THROW(again.Commit(), tags::ETagError);
  }
  for (const TRewriteOutcome& outcome : batch.Commit()) EXPECT_TRUE(outcome.Done) << outcome.Error;
  for (const std::string& song : kSongs) EXPECT_EQ(batched.ReadFile(song), alone.ReadFile(song)) << song;
}

TEST(RewriteBatch, OnTheDiskEveryFileIsReplaced) {
  testutil::TTempFolder folder;
  std::vector<std::string> paths;
  for (size_t i = 0; i < 3; ++i) {
    paths.push_back(folder.Put("song" + std::to_string(i) + ".mp3", OldFile(i)));
    ::chmod(paths.back().c_str(), 0640);
  }
  TRewriteBatch batch;
  {
    TRewriteBatchScope scope(batch);
    for (size_t i = 0; i < paths.size(); ++i) {
      const Bytes head = Head(kNewHead, 0x22, i);
      tags::TFileSystem& fs = tags::SystemFileSystem();
      tags::RewriteFile(fs, paths[i], head, kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(fs, paths[i]));
    }
  }
  EXPECT_EQ(testutil::ReadFile(paths[0]), OldFile(0));
  for (const TRewriteOutcome& outcome : batch.Commit()) EXPECT_TRUE(outcome.Done) << outcome.Error;
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(testutil::ReadFile(paths[i]), NewFile(i));
    struct stat st {};
    ::stat(paths[i].c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"song0.mp3", "song1.mp3", "song2.mp3"}));
}

// On the disk a waiting file is found under every path that leads to it, however the
// path is told apart from the others: by a link named otherwise, through a linked
// folder, by its own path; a file of another name, or of the same name elsewhere, is
// not taken for it.
TEST(RewriteBatch, OnTheDiskAWaitingFileIsFoundUnderEveryPathToIt) {
  testutil::TTempFolder folder;
  for (const char* name : {"a", "b"}) ASSERT_EQ(::mkdir(folder.File(name).c_str(), 0755), 0);
  const std::string song = folder.Put("a/song.mp3", OldFile(0));
  const std::string other = folder.Put("a/other.mp3", OldFile(1));
  const std::string twin = folder.Put("b/song.mp3", OldFile(2));
  const std::string root = tags::FolderOf(tags::FolderOf(song));
  ASSERT_EQ(::symlink("a/song.mp3", (root + "/renamed.mp3").c_str()), 0);
  ASSERT_EQ(::symlink("a", (root + "/linked").c_str()), 0);
  tags::TFileSystem& fs = tags::SystemFileSystem();
  TRewriteBatch batch;
  EXPECT_FALSE(batch.HoldsFileAt(fs, song));
  {
    TRewriteBatchScope scope(batch);
    tags::RewriteFile(fs, song, Head(kNewHead, 0x22, 0), kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(fs, song));
  }
  const struct {
    std::string Path;
    bool Waiting;
  } cases[] = {
      {song, true},
      {root + "/renamed.mp3", true},
      {root + "/linked/song.mp3", true},
      {root + "/a/../a/song.mp3", true},
      {other, false},
      {twin, false},
      {root + "/linked/other.mp3", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(batch.HoldsFileAt(fs, c.Path), c.Waiting) << c.Path;
    // Told apart without resolving only where it cannot be waiting.
    if (c.Waiting) {
      EXPECT_TRUE(batch.MayHoldFileAt(fs, c.Path)) << c.Path;
    }
  }
  EXPECT_FALSE(batch.MayHoldFileAt(fs, other));
  EXPECT_FALSE(batch.MayHoldFileAt(fs, root + "/linked/other.mp3"));
  EXPECT_THROW(batch.HoldsFileAt(fs, root + "/a/gone.mp3"), tags::EFileError);
  for (const TRewriteOutcome& outcome : batch.Commit()) EXPECT_TRUE(outcome.Done) << outcome.Error;
  EXPECT_FALSE(batch.HoldsFileAt(fs, song));
}

// What is set on a waiting copy is what the file has after the commit: the way a save
// that keeps the file's date gives the date to a file whose new content still waits.
TEST(RewriteBatch, TheWaitingCopyIsNamedAndWhatIsSetOnItIsKeptByTheCommit) {
  testutil::TTempFolder folder;
  const std::string path = folder.Put("song.mp3", OldFile(0));
  const std::string other = folder.Put("other.mp3", OldFile(1));
  tags::TFileSystem& fs = tags::SystemFileSystem();
  TRewriteBatch batch;
  EXPECT_EQ(batch.WaitingCopy(path), "");
  {
    TRewriteBatchScope scope(batch);
    tags::RewriteFile(fs, path, Head(kNewHead, 0x22, 0), kOldHead, UINT64_MAX, {}, tags::MakeOwnerWritable(fs, path));
  }
  const std::string copy = batch.WaitingCopy(path);
  ASSERT_NE(copy, "");
  EXPECT_NE(copy, path);
  EXPECT_EQ(testutil::ReadFile(copy), NewFile(0));
  EXPECT_EQ(batch.WaitingCopy(other), "");
  timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = 1'000'000'000;
  times[1].tv_nsec = 123456789;
  ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  for (const TRewriteOutcome& outcome : batch.Commit()) EXPECT_TRUE(outcome.Done) << outcome.Error;
  EXPECT_EQ(batch.WaitingCopy(path), "");
  EXPECT_EQ(testutil::ReadFile(path), NewFile(0));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1'000'000'000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
}

}  // namespace
