// Renaming, copying, moving and deleting files: never onto another file, never leaving
// a partial copy, never a permanent delete in place of the trash.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QString>

#include "fileoperations.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using testutil::Bytes;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// The tests read files back and compare them with a fresh call of Content with the same seed, so a
// seed stands for one content: a read-back of Content(1) or Content(3) tells which file ended up
// where.
Bytes Content(uint32_t seed) {
  return testutil::RandomBytes(3000 + seed, seed);
}

TEST(RenameNoReplace, RefusesAnExistingNameAndKeepsBothFiles) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), Content(1));
  testutil::WriteFile(folder.File("b.mp3"), Content(2));
  QString error;
  EXPECT_FALSE(app::RenameNoReplace(Q(folder.File("a.mp3")), Q(folder.File("b.mp3")), &error));
  // The refusal message has to name the source file, not only say that the rename failed.
  EXPECT_NE(S(error).find("a.mp3"), std::string::npos) << S(error);
  EXPECT_EQ(testutil::ReadFile(folder.File("a.mp3")), Content(1));
  EXPECT_EQ(testutil::ReadFile(folder.File("b.mp3")), Content(2));
}

// A link that points nowhere still takes its name: fs::exists follows the link and reports false,
// yet the rename must count the name as used and leave the link as it is.
TEST(RenameNoReplace, RefusesADanglingLinksName) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), Content(1));
  fs::create_symlink("nowhere.mp3", folder.File("link.mp3"));
  EXPECT_FALSE(app::RenameNoReplace(Q(folder.File("a.mp3")), Q(folder.File("link.mp3"))));
  EXPECT_TRUE(fs::is_symlink(folder.File("link.mp3")));
  EXPECT_EQ(testutil::ReadFile(folder.File("a.mp3")), Content(1));
}

TEST(RenameNoReplace, RenamesToAFreeName) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), Content(1));
  EXPECT_TRUE(app::RenameNoReplace(Q(folder.File("a.mp3")), Q(folder.File("c.mp3"))));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"c.mp3"});
  EXPECT_EQ(testutil::ReadFile(folder.File("c.mp3")), Content(1));
  // After the first rename a.mp3 is gone, so renaming it again has to fail.
  EXPECT_FALSE(app::RenameNoReplace(Q(folder.File("a.mp3")), Q(folder.File("d.mp3"))));
}

TEST(FreeNameInFolder, NumbersTheFirstFreeName) {
  struct TCase {
    std::vector<std::string> Existing;
    std::string Asked, Expected;
  };
  // The counting starts at 2 and takes the first free number, not one above the highest: with
  // "song (3).mp3" taken and "song (2).mp3" free, the result is "song (2).mp3". The number goes in
  // front of the last dot, as in "a.b (2).mp3"; a name without a dot, or whose only dot opens it
  // as in ".mp3", gets the number at its end.
  const TCase cases[] = {
      {{}, "song.mp3", "song.mp3"},
      {{"song.mp3"}, "song.mp3", "song (2).mp3"},
      {{"song.mp3", "song (2).mp3"}, "song.mp3", "song (3).mp3"},
      {{"song.mp3", "song (3).mp3"}, "song.mp3", "song (2).mp3"},
      {{"a.b.mp3"}, "a.b.mp3", "a.b (2).mp3"},
      {{"notes"}, "notes", "notes (2)"},
      {{".mp3"}, ".mp3", ".mp3 (2)"},
  };
  for (const TCase& c : cases) {
    testutil::TTempFolder folder;
    for (const std::string& name : c.Existing) testutil::WriteFile(folder.File(name), {});
    EXPECT_EQ(S(app::FreeNameInFolder(Q(folder.Path()), Q(c.Asked))), folder.File(c.Expected)) << c.Asked;
  }
  // A dangling link takes its name here too, so x.mp3 becomes "x (2).mp3".
  testutil::TTempFolder folder;
  fs::create_symlink("nowhere", folder.File("x.mp3"));
  EXPECT_EQ(S(app::FreeNameInFolder(Q(folder.Path()), "x.mp3")), folder.File("x (2).mp3"));
}

// A name typed without an audio extension keeps the file's own, so the file stays one the
// list shows; a name that has one of its own is taken as typed, in any case.
TEST(NameKeepingExtension, KeepsTheAudioExtensionUnlessTheTypedNameHasOne) {
  // Only mp1, mp2 and mp3, in any case, count as audio extensions: "River.MP2" stands as typed,
  // while "a.mp4" and "a.ogg" are kept whole and get the old extension added. The added extension
  // keeps its case, so "b" becomes "b.MP3", and an empty name stays empty.
  const struct {
    const char* Old;
    const char* Typed;
    const char* Expected;
  } cases[] = {
      {"03 - River.mp3", "03 - River Two", "03 - River Two.mp3"},
      {"03 - River.mp3", "03 - River Two.mp3", "03 - River Two.mp3"},
      {"03 - River.mp3", "River.MP2", "River.MP2"},
      {"03 - River.mp3", "River.mp1", "River.mp1"},
      {"a.MP3", "b", "b.MP3"},
      {"x.mp3", "a.b", "a.b.mp3"},
      {"x.mp3", "a.mp4", "a.mp4.mp3"},
      {"x.mp2", "a.ogg", "a.ogg.mp2"},
      {"x.mp3", "", ""},
      {"x.mp3", "sub/a", "sub/a.mp3"},  // refused later, as any name with a separator
  };
  for (const auto& c : cases)
    EXPECT_EQ(S(app::NameKeepingExtension(Q(c.Old), Q(c.Typed))), c.Expected) << c.Old << " -> " << c.Typed;
}

// The length stops before an audio extension only: "03 - River.mp3" gives 10 and "a.b.MP1" 3. A
// name with no such extension counts whole ("a.txt" gives 5), and so does ".mp3", which has
// nothing in front of its dot.
TEST(NameKeepingExtension, TheBaseNameIsWhatStandsInFrontOfTheAudioExtension) {
  const struct {
    const char* Name;
    qsizetype Length;
  } cases[] = {
      {"03 - River.mp3", 10}, {"a.b.MP1", 3}, {"song.mp2", 4}, {".mp3", 4}, {"notes", 5}, {"a.txt", 5}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(app::BaseNameLength(Q(c.Name)), c.Length) << c.Name;
}

class FileOperation : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(Folder_.File("from"));
    fs::create_directory(Folder_.File("to"));
    testutil::WriteFile(Source("song.mp3"), Content(1));
    testutil::WriteFile(Source("other.mp3"), Content(2));
    testutil::WriteFile(Target("song.mp3"), Content(3));
  }
  std::string Source(const std::string& name) const { return Folder_.File("from/" + name); }
  std::string Target(const std::string& name) const { return Folder_.File("to/" + name); }
  QStringList Sources() const { return {Q(Source("song.mp3")), Q(Source("other.mp3"))}; }

  testutil::TTempFolder Folder_;
};

TEST_F(FileOperation, CopyIntoAFolderThatHoldsTheNameGetsAFreeName) {
  const app::TFileOperationResult r = app::ShellFileOperation(Sources(), Q(Folder_.File("to")), app::foCopy);
  EXPECT_TRUE(r.Ok()) << S(r.Errors.join("\n"));
  // Targets lists where each source went, in source order: song.mp3 gets the free name "song
  // (2).mp3", and other.mp3 keeps its own.
  EXPECT_EQ(r.Targets, (QStringList{Q(Target("song (2).mp3")), Q(Target("other.mp3"))}));
  EXPECT_EQ(Folder_.List("to"), (std::vector<std::string>{"other.mp3", "song (2).mp3", "song.mp3"}));
  // The file that was there before keeps Content(3): a copy never writes over an existing file.
  EXPECT_EQ(testutil::ReadFile(Target("song.mp3")), Content(3));
  EXPECT_EQ(testutil::ReadFile(Target("song (2).mp3")), Content(1));
  EXPECT_EQ(testutil::ReadFile(Target("other.mp3")), Content(2));
  EXPECT_EQ(Folder_.List("from"), (std::vector<std::string>{"other.mp3", "song.mp3"}));
  // The copy keeps the source's modification time.
  EXPECT_EQ(fs::last_write_time(Target("other.mp3")), fs::last_write_time(Source("other.mp3")));
}

TEST_F(FileOperation, MoveIntoAFolderThatHoldsTheNameGetsAFreeName) {
  const app::TFileOperationResult r = app::ShellFileOperation(Sources(), Q(Folder_.File("to")), app::foMove);
  EXPECT_TRUE(r.Ok()) << S(r.Errors.join("\n"));
  // For a move, Done lists the sources that went, in their order, and from/ is left empty.
  EXPECT_EQ(r.Done, Sources());
  EXPECT_EQ(Folder_.List("to"), (std::vector<std::string>{"other.mp3", "song (2).mp3", "song.mp3"}));
  EXPECT_EQ(testutil::ReadFile(Target("song.mp3")), Content(3));
  EXPECT_EQ(testutil::ReadFile(Target("song (2).mp3")), Content(1));
  EXPECT_TRUE(Folder_.List("from").empty());
}

// Moving a file into the folder it is already in counts as success, and the file stays under its
// own name rather than getting "song (2).mp3".
TEST_F(FileOperation, MoveIntoItsOwnFolderLeavesTheFile) {
  const app::TFileOperationResult r =
      app::ShellFileOperation({Q(Source("song.mp3"))}, Q(Folder_.File("from")), app::foMove);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(Folder_.List("from"), (std::vector<std::string>{"other.mp3", "song.mp3"}));
  EXPECT_EQ(testutil::ReadFile(Source("song.mp3")), Content(1));
}

TEST_F(FileOperation, AFailedFileIsReportedAndTheOthersGoOn) {
  // Each pass rewrites from/song.mp3 first, because the move and delete passes remove it.
  for (const app::TFileOperationKind kind : {app::foCopy, app::foMove, app::foDelete}) {
    SCOPED_TRACE(int(kind));
    testutil::WriteFile(Source("song.mp3"), Content(1));
    const QStringList sources{Q(Source("missing.mp3")), Q(Source("song.mp3"))};
    const app::TFileOperationResult r = app::ShellFileOperation(sources, Q(Folder_.File("to")), kind);
    // The missing first file gives the only error, and the second file is still copied, moved or
    // deleted.
    ASSERT_EQ(r.Errors.size(), 1);
    EXPECT_NE(S(r.Errors[0]).find("missing.mp3"), std::string::npos) << S(r.Errors[0]);
    EXPECT_EQ(r.Done, QStringList{Q(Source("song.mp3"))});
    // No temporary copy is left behind in the target folder.
    for (const std::string& name : Folder_.List("to")) EXPECT_NE(name[0], '.') << name;
    // Everything the pass put into to/ is removed, except the fixture's own song.mp3, so the next
    // pass meets the same name clash.
    for (const std::string& name : Folder_.List("to"))
      if (name != "song.mp3") fs::remove(Target(name));
  }
}

// Both sources fail, nothing is done, and the missing target folder is not created.
TEST_F(FileOperation, CopyIntoAMissingFolderFailsWithoutTrace) {
  const app::TFileOperationResult r = app::ShellFileOperation(Sources(), Q(Folder_.File("nowhere")), app::foCopy);
  EXPECT_EQ(r.Errors.size(), 2);
  EXPECT_TRUE(r.Done.isEmpty());
  EXPECT_FALSE(fs::exists(Folder_.File("nowhere")));
  EXPECT_EQ(testutil::ReadFile(Source("song.mp3")), Content(1));
}

// The test runs only where /dev/shm has another device number than the temporary folder. A rename
// cannot cross file systems, so this move has to copy the file and then remove the source.
TEST_F(FileOperation, MoveAcrossFileSystemsCopiesThenRemoves) {
  struct stat shm {
  }, tmp{};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(Folder_.Path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev)
    GTEST_SKIP() << "/dev/shm is not another file system here";
  // mkdtemp replaces the XXXXXX in the array itself, so pattern then holds the path of the folder
  // it made.
  char pattern[] = "/dev/shm/sonivex-move-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string other = pattern;
  const std::string source = other + "/song.mp3";
  testutil::WriteFile(source, Content(5));
  const app::TFileOperationResult r = app::ShellFileOperation({Q(source)}, Q(Folder_.File("to")), app::foMove);
  EXPECT_TRUE(r.Ok()) << S(r.Errors.join("\n"));
  EXPECT_EQ(r.Targets, QStringList{Q(Target("song (2).mp3"))});
  EXPECT_EQ(testutil::ReadFile(Target("song (2).mp3")), Content(5));
  EXPECT_FALSE(fs::exists(source));
  EXPECT_EQ(Folder_.List("to"), (std::vector<std::string>{"song (2).mp3", "song.mp3"}));
  // The folder under /dev/shm lies outside the temporary folder, so the test removes it itself.
  fs::remove_all(other);
}

TEST_F(FileOperation, DeletePermanently) {
  // A delete has no target, so the folder argument is left empty.
  const app::TFileOperationResult r = app::ShellFileOperation(Sources(), {}, app::foDelete);
  EXPECT_TRUE(r.Ok()) << S(r.Errors.join("\n"));
  EXPECT_TRUE(Folder_.List("from").empty());
}

TEST_F(FileOperation, DeleteToTheTrashNeverDeletesForGood) {
  // A trash of our own, so that the test leaves the user's alone.
  const std::string home = Folder_.File("data");
  fs::create_directory(home);
  // The old value is copied into a string before setenv changes the variable, so it can be put
  // back.
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string previous = old ? old : "";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  const app::TFileOperationResult r = app::ShellFileOperation({Q(Source("song.mp3"))}, {}, app::foDeleteToTrash);
  // The variable is put back right after the call, before any ASSERT or GTEST_SKIP below could end
  // the test early.
  if (old)
    ::setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (!r.Ok()) {
    // Without a trash the file must still be there, and the failure reported.
    EXPECT_EQ(testutil::ReadFile(Source("song.mp3")), Content(1));
    ASSERT_EQ(r.Errors.size(), 1);
    GTEST_SKIP() << "no trash here: " << S(r.Errors[0]);
  }
  EXPECT_FALSE(fs::exists(Source("song.mp3")));
  // The search walks the whole data folder for a song.mp3 with the original bytes, so it does not
  // depend on how the trash is laid out inside.
  bool found = false;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    found = found || (entry.path().filename() == "song.mp3" && testutil::ReadFile(entry.path().string()) == Content(1));
  EXPECT_TRUE(found);
}

// Sets an environment variable (or unsets it, for null) and the current folder for as
// long as it lives, and puts the previous ones back.
class TScopedEnvironment {
 public:
  // OldCurrent_ is set from the current folder before anything changes. For each variable, whether
  // it was set and its value are saved before the new value or the unset is applied, and the
  // current folder is changed last.
  TScopedEnvironment(std::vector<std::pair<std::string, const char*>> values, const std::string& current)
      : OldCurrent_(fs::current_path()) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      Old_.push_back({name, old != nullptr, old ? old : ""});
      if (value)
        ::setenv(name.c_str(), value, 1);
      else
        ::unsetenv(name.c_str());
    }
    fs::current_path(current);
  }
  // The current folder comes back first, then each variable as it was: set again to its old value,
  // or unset if it had not been set.
  ~TScopedEnvironment() {
    fs::current_path(OldCurrent_);
    for (const TOld& old : Old_) {
      if (old.Set)
        ::setenv(old.Name.c_str(), old.Value.c_str(), 1);
      else
        ::unsetenv(old.Name.c_str());
    }
  }

 private:
  // Set tells an unset variable from one set to an empty value, so the destructor knows whether to
  // unset it or set it again.
  struct TOld {
    std::string Name;
    bool Set;
    std::string Value;
  };
  fs::path OldCurrent_;
  std::vector<TOld> Old_;
};

// An account without ~/.local/share yet: the trash is made where the freedesktop layout
// places it, readable by the user alone, and nothing lands in the folder the program was
// started from. A home where no trash can be made leaves the file where it was and says
// so for that file.
TEST_F(FileOperation, TheTrashIsMadeInTheDataFolderAndNeverInTheCurrentFolder) {
  struct TCase {
    const char* Name;
    bool DataHomeSet;      // XDG_DATA_HOME names a missing folder; else only HOME counts
    bool HomeIsAFile;      // no folder can be made under it
    const char* Trash;     // where the trash must end up, under the case's folder
  };
  // With XDG_DATA_HOME unset the trash has to go under HOME's .local/share, with it set to a
  // missing folder the trash goes there, and a HOME that is a plain file leaves no place where a
  // trash can be made.
  const TCase cases[] = {
      {"HomeWithoutLocalShare", false, false, "home/.local/share/Trash"},
      {"MissingDataHome", true, false, "xdg/data/Trash"},
      {"HomeThatIsAFile", false, true, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case has its own folder, and the source file is written again because a case that
    // succeeds moves it into the trash.
    testutil::TTempFolder place;
    testutil::WriteFile(Source("song.mp3"), Content(1));
    fs::create_directory(place.File("started"));
    if (c.HomeIsAFile)
      testutil::WriteFile(place.File("home"), Content(9));
    else
      fs::create_directory(place.File("home"));
    const std::string home = place.File("home");
    const std::string dataHome = place.File("xdg/data");
    app::TFileOperationResult r;
    {
      // The environment lives only in this block, so HOME, XDG_DATA_HOME and the current folder
      // are back before any check below can end the test.
      const TScopedEnvironment environment(
          {{"HOME", home.c_str()}, {"XDG_DATA_HOME", c.DataHomeSet ? dataHome.c_str() : nullptr}},
          place.File("started"));
      r = app::ShellFileOperation({Q(Source("song.mp3"))}, {}, app::foDeleteToTrash);
    }
    // The started folder is the current folder during the call, so a trash made from a relative
    // path would show up in it; it has to stay empty.
    EXPECT_TRUE(place.List("started").empty());
    if (!c.Trash) {
      ASSERT_EQ(r.Errors.size(), 1);
      // The error names the file and says that it could not go to the trash; the file stays where
      // it was and Done stays empty.
      EXPECT_NE(S(r.Errors[0]).find("Cannot move \"" + Source("song.mp3") + "\" to the trash: "), std::string::npos)
          << S(r.Errors[0]);
      EXPECT_TRUE(r.Done.isEmpty());
      EXPECT_EQ(testutil::ReadFile(Source("song.mp3")), Content(1));
      continue;
    }
    EXPECT_TRUE(r.Ok()) << S(r.Errors.join("\n"));
    EXPECT_FALSE(fs::exists(Source("song.mp3")));
    const std::string trash = place.File(c.Trash);
    // The trash keeps the file under files/ and, under info/, a .trashinfo named after it.
    EXPECT_EQ(testutil::ReadFile(trash + "/files/song.mp3"), Content(1));
    EXPECT_TRUE(fs::is_regular_file(trash + "/info/song.mp3.trashinfo"));
    struct stat st{};
    ASSERT_EQ(::stat(trash.c_str(), &st), 0);
    // Only the permission bits are compared: 0700 means only the owner can read, write or enter
    // the trash.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

// The callback gets the number of files done and the total, and returning false cancels. Here it
// cancels after the first file, so it runs once, with done = 1, and Done holds one file.
TEST_F(FileOperation, CancelStopsAfterTheCurrentFile) {
  int calls = 0;
  const app::TFileOperationResult r =
      app::ShellFileOperation(Sources(), Q(Folder_.File("to")), app::foCopy, [&](int done, int total) {
        EXPECT_EQ(total, 2);
        EXPECT_EQ(done, ++calls);
        return false;
      });
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(r.Done.size(), 1);
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// A progress that presses Cancel after a given number of files.
class TCancelAfter : public app::TBatchProgress {
 public:
  explicit TCancelAfter(int files) : Files_(files) {}
  void SetProgress(int, int) override {}
  void RunEvents() override { ++Events; }
  // Each question counts, and Asked_ is mutable because Cancelled is const: with Files_ = 1 the
  // first question already says cancel, and with 1000 no batch here ever reaches it.
  bool Cancelled() const override { return ++Asked_ >= Files_; }
  int Events = 0;

 private:
  int Files_;
  mutable int Asked_ = 0;
};

// Through the window's runner: each failure keeps the operation's own message (which
// may name the target rather than the source), and Cancel ends the walk after the file
// at hand.
TEST_F(FileOperation, ThroughARunnerTheMessagesStandAsTheyAreAndCancelStops) {
  // An event interval of 0 makes the runner call RunEvents for each file, which the count of 2
  // below checks.
  app::TBatchRunner runner;
  runner.SetEventInterval(0);
  TCancelAfter never(1000);
  runner.SetProgress(&never);
  const app::TFileOperationResult failed =
      app::ShellFileOperation(Sources(), Q(Folder_.File("nowhere")), app::foCopy, runner);
  ASSERT_EQ(failed.Errors.size(), 2);
  for (const QString& error : failed.Errors) EXPECT_TRUE(error.startsWith("Cannot ")) << S(error);
  // Two sources with one event each, and the 1000 limit never cancels, so both failures are
  // reported.
  EXPECT_EQ(never.Events, 2);

  // The first question already says cancel, so only the first source is moved and the second stays
  // in from/.
  TCancelAfter first(1);
  runner.SetProgress(&first);
  const app::TFileOperationResult moved = app::ShellFileOperation(Sources(), Q(Folder_.File("to")), app::foMove, runner);
  EXPECT_TRUE(moved.Cancelled);
  EXPECT_EQ(moved.Done, QStringList{Sources()[0]});
  EXPECT_EQ(moved.Targets.size(), 1);
  EXPECT_TRUE(fs::exists(S(Sources()[1])));
}

}  // namespace
