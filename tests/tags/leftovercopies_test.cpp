// Hidden copies left by a writer that died (a crash, a power cut, kill -9 in the middle
// of a batch): a later run removes them, and only them. A copy is told from one still
// being written by its lock, which the writer holds until the copy is renamed into place
// or removed and which goes with the writer's process. Anything that merely looks like a
// copy (another name, a folder, a link and what it leads to) stays.

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fileio.h"
#include "filerewrite.h"
#include "testutil.h"

namespace {

using testutil::Bytes;

const Bytes kContent = testutil::RandomBytes(4000, 7);

// A folder open for the calls that take one by its descriptor.
class TOpenFolder {
 public:
  explicit TOpenFolder(const std::string& path) : Fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~TOpenFolder() { ::close(Fd_); }
  int Fd() const { return Fd_; }

 private:
  int Fd_;
};

TEST(LeftoverCopies, OnlyTheNamesTheWriterMakesAreTaken) {
  const struct {
    std::string Name;
    bool Taken;
  } cases[] = {
      {tags::TempNamePrefix("song.mp3") + "aZ09bY", true},
      {".x.mp3.sonivex-ABCDEF", true},
      {".x.sonivex-abcdef", true},
      {".Überlänge.mp3.sonivex-Q1w2E3", true},
      {".x.mp3.sonivex-12345", false},     // one character short
      {".x.mp3.sonivex-1234567", false},   // one too many
      {"x.mp3.sonivex-ABCDEF", false},     // not hidden
      {".x.mp3.sonivex-ABC-EF", false},    // not of the alphabet
      {".x.mp3.sonivex-ABCDE.", false},
      {".x.mp3.Sonivex-ABCDEF", false},    // another marker
      {".x.mp3-sonivex-ABCDEF", false},
      {"..sonivex-ABCDEF", false},         // no name in front of the marker
      {".sonivex-ABCDEF", false},
      {".x.mp3", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tags::IsTempCopyName(c.Name), c.Taken) << c.Name;
  // Whatever the writer makes is taken, a name cut to fit NAME_MAX too.
  for (const std::string& name : {std::string("a"), std::string(300, 'n'), std::string(238, 'n') + "ä.mp3"}) {
    testutil::TTempFolder folder;
    std::string path;
    auto copy = tags::SystemFileSystem().CreateUnique(folder.Path(), tags::TempNamePrefix(name), path);
    EXPECT_TRUE(tags::IsTempCopyName(tags::NameOf(path))) << path;
  }
}

TEST(LeftoverCopies, AnUnlockedCopyGoesAndEverythingThatOnlyLooksLikeOneStays) {
  testutil::TTempFolder folder;
  const std::string song = folder.Put("song.mp3", kContent);
  folder.Put(".song.mp3.sonivex-Ab12Cd", kContent);  // left by a writer that died
  folder.Put(".song.mp3.sonivex-Zz99zZ", kContent);  // and another
  folder.Put(".song.mp3.sonivex-12345", kContent);
  folder.Put("song.mp3.sonivex-ABCDEF", kContent);
  ASSERT_EQ(::mkdir(folder.File(".dir.mp3.sonivex-ABCDEF").c_str(), 0700), 0);
  folder.Put(".dir.mp3.sonivex-ABCDEF/inside.mp3", kContent);
  // A link of the copy's form stays, and so does what it leads to, though nothing holds
  // its lock.
  const std::string target = folder.Put("target.mp3", kContent);
  ASSERT_EQ(::symlink(target.c_str(), folder.File(".link.mp3.sonivex-ABCDEF").c_str()), 0);
  ASSERT_EQ(::symlink(folder.File("nowhere").c_str(), folder.File(".dangling.mp3.sonivex-ABCDEF").c_str()), 0);
  // Nor is a pipe of that form opened, which would wait for a writer.
  ASSERT_EQ(::mkfifo(folder.File(".pipe.mp3.sonivex-ABCDEF").c_str(), 0600), 0);

  const std::vector<std::string> kept{".dangling.mp3.sonivex-ABCDEF", ".dir.mp3.sonivex-ABCDEF",
                                      ".link.mp3.sonivex-ABCDEF",     ".pipe.mp3.sonivex-ABCDEF",
                                      ".song.mp3.sonivex-12345",      "song.mp3",
                                      "song.mp3.sonivex-ABCDEF",      "target.mp3"};
  // Each on its own, as a folder search that met the name would ask, whatever type the
  // listing gave it.
  const TOpenFolder open(folder.Path());
  for (const std::string& name : kept) EXPECT_FALSE(tags::RemoveLeftoverCopy(open.Fd(), name.c_str())) << name;
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 2u);
  EXPECT_EQ(folder.List(), kept);
  EXPECT_EQ(folder.List(".dir.mp3.sonivex-ABCDEF"), std::vector<std::string>{"inside.mp3"});
  EXPECT_EQ(testutil::ReadFile(song), kContent);
  EXPECT_EQ(testutil::ReadFile(target), kContent);
  // Nothing left to remove: a second sweep finds nothing.
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 0u);
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.File("missing")), 0u);
}

TEST(LeftoverCopies, ACopyOfAnotherUserStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  testutil::TTempFolder folder;
  const std::string copy = folder.Put(".song.mp3.sonivex-Ab12Cd", kContent);
  ASSERT_EQ(::chown(copy.c_str(), 65534, 65534), 0);
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 0u);
  EXPECT_EQ(folder.List(), std::vector<std::string>{".song.mp3.sonivex-Ab12Cd"});
}

// The writer's copy is locked from its creation; the hold (KeepLock) keeps it locked
// after the copy's own handle is closed, until the hold goes.
TEST(LeftoverCopies, ACopyItsWriterStillHoldsStays) {
  testutil::TTempFolder folder;
  std::string path;
  auto copy = tags::SystemFileSystem().CreateUnique(folder.Path(), tags::TempNamePrefix("song.mp3"), path);
  copy->Write(kContent.data(), kContent.size());
  const std::string name = tags::NameOf(path);
  const TOpenFolder open(folder.Path());
  EXPECT_FALSE(tags::RemoveLeftoverCopy(open.Fd(), name.c_str()));
  auto lock = copy->KeepLock();
  ASSERT_NE(lock, nullptr);
  copy->Close();
  EXPECT_FALSE(tags::RemoveLeftoverCopy(open.Fd(), name.c_str()));
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 0u);
  EXPECT_EQ(testutil::ReadFile(path), kContent);
  lock.reset();
  EXPECT_TRUE(tags::RemoveLeftoverCopy(open.Fd(), name.c_str()));
  EXPECT_EQ(folder.List(), std::vector<std::string>{});
}

// Another process's lock counts, and goes with that process however it ends.
TEST(LeftoverCopies, ACopyLockedByAnotherProcessStaysUntilThatProcessIsKilled) {
  testutil::TTempFolder folder;
  const std::string copy = folder.Put(".song.mp3.sonivex-Ab12Cd", kContent);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(copy.c_str(), O_RDWR);
    const char done = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(done, 'y');
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 0u);
  EXPECT_EQ(testutil::ReadFile(copy), kContent);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 1u);
  EXPECT_EQ(folder.List(), std::vector<std::string>{});
}

// A copy waiting in a batch has had its handle closed (where the volume is flushed
// whole) or is waiting for its own flush: either way another run's sweep leaves it, and
// the commit still puts it in place.
TEST(LeftoverCopies, ACopyWaitingInABatchStaysUntilItsCommit) {
  testutil::TTempFolder folder;
  const Bytes old = testutil::RandomBytes(3000, 3);
  const std::string path = folder.Put("song.mp3", old);
  tags::TFileSystem& fs = tags::SystemFileSystem();
  const Bytes head(700, 0x22);
  tags::TRewriteBatch batch;
  {
    tags::TRewriteBatchScope scope(batch);
    tags::RewriteFile(fs, path, head, 64, UINT64_MAX, {}, tags::MakeOwnerWritable(fs, path));
  }
  const std::string copy = batch.WaitingCopy(path);
  ASSERT_NE(copy, "");
  EXPECT_EQ(tags::RemoveLeftoverCopies(folder.Path()), 0u);
  ASSERT_EQ(folder.List(), (std::vector<std::string>{tags::NameOf(copy), "song.mp3"}));
  for (const tags::TRewriteOutcome& outcome : batch.Commit()) EXPECT_TRUE(outcome.Done) << outcome.Error;
  Bytes expected = head;
  expected.insert(expected.end(), old.begin() + 64, old.end());
  EXPECT_EQ(testutil::ReadFile(path), expected);
  EXPECT_EQ(folder.List(), std::vector<std::string>{"song.mp3"});
}

}  // namespace
