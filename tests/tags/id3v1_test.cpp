// The ID3v1 tag on real files: reading the 128-byte block (1.0 and 1.1), writing it
// over an old one or behind the audio, removing it, the genre names, and the Lyrics3
// block in front of it when EditLyrics is on. Everything in front of the blocks must
// survive every write byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "id3v1builders.h"
#include "id3v1tag.h"
#include "tagsconsts.h"
#include "testutil.h"

namespace {

using namespace tags;
using builders::Bytes;
using builders::Cat;
using builders::Str;
using id3v1builders::Audio;
using id3v1builders::Lyrics3Block;
using id3v1builders::Lyrics3Field;
using id3v1builders::TV1Slots;
using id3v1builders::V11;
using id3v1builders::V1Block;
using testutil::ReadFile;
using testutil::WriteFile;

// Returns the permission bits of path, set-id and sticky bits included. When stat fails, st stays
// value-initialised and the result is 0, so a missing file matches none of the modes the tests
// expect.
uint32_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Copies the last count bytes of file; count must not exceed file.size(). Used to look at just the
// trailing 128-byte block after a write.
Bytes Tail(const Bytes& file, size_t count) { return Bytes(file.end() - std::ptrdiff_t(count), file.end()); }

// Fixture giving each test its own temporary folder, an error-message capture and one tag object
// bound to song.mp3 in that folder. Tests that call OpenWith in a loop reuse the same path and the
// same tag.
class ID3v1File : public ::testing::Test {
 protected:
  // Writes `content` as the test's MP3 and opens it.
  void OpenWith(const Bytes& content, bool editLyrics = false) {
    WriteFile(Path_, content);
    Tag_.SetFileName(Path_);
    Tag_.SetEditLyrics(editLyrics);
    Tag_.Open();
    // An ASSERT inside a void helper only returns from the helper. The calling test keeps running,
    // so an inactive tag shows up as this failure plus whatever the test checks next.
    ASSERT_TRUE(Tag_.Active());
  }

  testutil::TTempFolder Folder_;
  // Collects the messages the tag reports. The write tests expect none, and the oversized-field
  // test expects exactly one, prefixed with the tag's name.
  testutil::TErrorCapture Messages_;
  // Relies on Folder_ being declared above, since members are initialised in declaration order.
  // Moving this line above Folder_ would call File on a folder not yet constructed.
  std::string Path_ = Folder_.File("song.mp3");
  TID3v1Tag Tag_;
};

// --- Reading -------------------------------------------------------------------------

struct TReadCase {
  const char* Name;
  Bytes Content;
  bool Exists;
  std::string Version, Title, Comment;
  uint8_t Track, Genre;
};
// Lets gtest print a case by its name instead of dumping the byte vector.
void PrintTo(const TReadCase& c, std::ostream* os) { *os << c.Name; }

// Builds the read cases. Slots left unset take the builder's defaults, and SpacesAreKept shows
// those defaults read back as track 0 and genre 255.
std::vector<TReadCase> ReadCases() {
  TV1Slots v10;
  v10.Title = "Title";
  v10.Comment = std::string(28, 'c');
  // Nonzero bytes 125 and 126 mean there is no track, so the block reads as 1.0. Both bytes then
  // join the 28-byte comment, giving 28 'c' followed by "de".
  v10.Byte125 = 'd';
  v10.Byte126 = 'e';
  v10.Genre = 17;
  TV1Slots fullTitle;
  fullTitle.Title = std::string(30, 'T');
  fullTitle.Genre = 0;
  TV1Slots spaces;
  spaces.Title = "  padded  ";
  spaces.Comment = "note ";
  TV1Slots oddGenre;
  oddGenre.Genre = 200;
  TV1Slots latin;
  latin.Title = "Caf\xE9 \x80";  // code-page bytes stay bytes
  // Each row is name, content, Exists, version, title, comment, track, genre. ShorterThanATag
  // starts with "TAG" but is under 128 bytes, so it holds no block. LowerCaseMarker shows the
  // marker is matched case-sensitively. Version11TrackZero shows that a block with bytes 125 and
  // 126 both zero still reads as 1.1. OnlyTheLastBlockCounts puts two blocks back to back, and
  // only the final 128 bytes are read.
  return {
      {"ShorterThanATag", Str("TAG short file"), false, "", "", "", 0, 255},
      {"EmptyFile", {}, false, "", "", "", 0, 255},
      {"NoMarker", Cat({Audio(500), Bytes(128, 'x')}), false, "", "", "", 0, 255},
      {"LowerCaseMarker", Cat({Audio(500), Str("tag"), Bytes(125, 0)}), false, "", "", "", 0, 255},
      {"Version11WithTrack", Cat({Audio(500), V11("Song", 7, 12)}), true, "1.1", "Song", "", 7, 12},
      {"Version11TrackZero", Cat({Audio(500), V11("Song")}), true, "1.1", "Song", "", 0, 255},
      {"Version10LongComment", Cat({Audio(500), V1Block(v10)}), true, "1.0", "Title", std::string(28, 'c') + "de", 0,
       17},
      {"TitleFillsItsSlot", Cat({Audio(500), V1Block(fullTitle)}), true, "1.1", std::string(30, 'T'), "", 0, 0},
      {"SpacesAreKept", V1Block(spaces), true, "1.1", "  padded  ", "note ", 0, 255},
      {"GenreWithoutName", V1Block(oddGenre), true, "1.1", "", "", 0, 200},
      {"CodePageBytes", V1Block(latin), true, "1.1", "Caf\xE9 \x80", "", 0, 255},
      {"OnlyTheLastBlockCounts", Cat({V11("Old", 1), V11("New", 2)}), true, "1.1", "New", "", 2, 255},
  };
}

// Runs every read case against the shared fixture, writing one file per case.
class ID3v1Read : public ID3v1File, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ID3v1Read, Fields) {
  const TReadCase& c = GetParam();
  OpenWith(c.Content);
  EXPECT_EQ(Tag_.Exists(), c.Exists);
  EXPECT_EQ(Tag_.Version(), c.Version);
  EXPECT_EQ(Tag_.Title(), c.Title);
  EXPECT_EQ(Tag_.Comment(), c.Comment);
  EXPECT_EQ(Tag_.Track(), c.Track);
  EXPECT_EQ(Tag_.Genre(), c.Genre);
  // None of these contents holds a Lyrics3 block, so lyrics must stay absent whatever the ID3v1
  // result.
  EXPECT_FALSE(Tag_.Lyrics().Exists());
  // Open only reads: the bytes on disk must still match what was written.
  EXPECT_EQ(ReadFile(Path_), c.Content) << "reading changed the file";
}

// The lambda names each generated test after its case, so a failure reads as, for example,
// Tags/ID3v1Read.Fields/NoMarker.
INSTANTIATE_TEST_SUITE_P(Tags, ID3v1Read, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ID3v1File, AllSlotsAreRead) {
  // The slot order here is title, artist, album, year, comment, byte 125, byte 126, genre. Byte
  // 125 zero and byte 126 four give track 4, and genre 80 is named Folk.
  TV1Slots s{"Title", "Artist", "Album", "1999", "Comment", 0, 4, 80};
  OpenWith(Cat({Audio(300), V1Block(s)}));
  EXPECT_EQ(Tag_.Title(), "Title");
  EXPECT_EQ(Tag_.Artist(), "Artist");
  EXPECT_EQ(Tag_.Album(), "Album");
  EXPECT_EQ(Tag_.Year(), "1999");
  EXPECT_EQ(Tag_.Comment(), "Comment");
  EXPECT_EQ(Tag_.Track(), 4);
  EXPECT_EQ(Tag_.GenreAsString(), u"Folk");
}

// Without a file, Open leaves the tag inactive, and Commit and Erase then neither create nor touch
// the path.
TEST_F(ID3v1File, MissingFileLeavesTheTagInactive) {
  Tag_.SetFileName(Folder_.File("absent.mp3"));
  Tag_.Open();
  EXPECT_FALSE(Tag_.Active());
  EXPECT_EQ(Tag_.Version(), "");
  Tag_.Commit();
  Tag_.Erase();
  EXPECT_FALSE(std::filesystem::exists(Folder_.File("absent.mp3")));
}

// The tag is still active and holds a pending title, yet Commit and Erase must not recreate a file
// that vanished after Open.
TEST_F(ID3v1File, FileGoneAfterOpenIsNotCreated) {
  OpenWith(Cat({Audio(300), V11("Song")}));
  std::filesystem::remove(Path_);
  Tag_.SetTitle("Other");
  Tag_.Commit();
  Tag_.Erase();
  EXPECT_FALSE(std::filesystem::exists(Path_));
}

// Close drops what was read: the version and title go empty and the genre returns to 255.
TEST_F(ID3v1File, VersionIsEmptyOnceClosed) {
  OpenWith(V11("Song"));
  EXPECT_EQ(Tag_.Version(), "1.1");
  Tag_.Close();
  EXPECT_FALSE(Tag_.Active());
  EXPECT_EQ(Tag_.Version(), "");
  EXPECT_EQ(Tag_.Title(), "");
  EXPECT_EQ(Tag_.Genre(), 255);
}

// A different file name resets the ID3v1 fields and the whole Lyrics3 state to their empty values.
// Active keeps the value Open gave it.
TEST_F(ID3v1File, NewFileNameClearsEverythingButActive) {
  OpenWith(Cat({Audio(300), Lyrics3Block(Lyrics3Field("LYR", "words")), V11("Song", 3, 5)}));
  ASSERT_TRUE(Tag_.Lyrics().Exists());
  Tag_.SetFileName(Folder_.File("other.mp3"));
  EXPECT_TRUE(Tag_.Active());
  EXPECT_EQ(Tag_.Title(), "");
  EXPECT_EQ(Tag_.Track(), 0);
  EXPECT_EQ(Tag_.Genre(), 255);
  EXPECT_FALSE(Tag_.Exists());
  EXPECT_FALSE(Tag_.Lyrics().Exists());
  EXPECT_EQ(Tag_.Lyrics().Size(), 0);
  EXPECT_EQ(Tag_.Lyrics().Fields().Count(), 0);
}

// Setting the same name again counts as no change, so the fields read earlier survive.
TEST_F(ID3v1File, SameFileNameKeepsTheFields) {
  OpenWith(V11("Song"));
  Tag_.SetFileName(Path_);
  EXPECT_EQ(Tag_.Title(), "Song");
}

// A second Open on a file whose Lyrics3 block was removed on disk must clear the fields read
// before, not keep them.
TEST_F(ID3v1File, ReopeningForgetsABlockThatIsGone) {
  const Bytes audio = Audio(300);
  OpenWith(Cat({audio, Lyrics3Block(Lyrics3Field("LYR", "words")), V11("Song")}));
  ASSERT_EQ(Tag_.Lyrics().Fields().Count(), 1);
  WriteFile(Path_, Cat({audio, V11("Song")}));
  Tag_.Open();
  EXPECT_FALSE(Tag_.Lyrics().Exists());
  EXPECT_EQ(Tag_.Lyrics().Fields().Count(), 0);
}

// Each callback checks that it is called with the tag as sender and records its name. The expected
// order shows Open raising open, read and close in turn. Commit raises write even though the file
// had no tag, and Erase raises erase.
TEST_F(ID3v1File, NotificationsInOrder) {
  std::vector<std::string> events;
  // Returns a fresh callback per name. The name is copied into the closure, while events and the
  // fixture are captured by reference and both live until the test ends.
  const auto note = [&](const char* name) {
    return [&events, name, this](void* sender) {
      EXPECT_EQ(sender, &Tag_);
      events.push_back(name);
    };
  };
  Tag_.SetOnFileOpen(note("open"));
  Tag_.SetOnReadTag(note("read"));
  Tag_.SetOnFileClose(note("close"));
  Tag_.SetOnWriteTag(note("write"));
  Tag_.SetOnEraseTag(note("erase"));
  OpenWith(Audio(300));
  Tag_.Commit();
  Tag_.Erase();
  EXPECT_EQ(events, (std::vector<std::string>{"open", "read", "close", "write", "erase"}));
}

// --- Genres --------------------------------------------------------------------------

TEST(ID3v1Genre, List) {
  TID3v1Tag tag;
  const auto& list = tag.GenreList();
  // The table holds 148 names, indexes 0 to 147. Every number from 148 to 255 has no name, as
  // NamesOfNumbers checks.
  ASSERT_EQ(list.size(), 148u);
  EXPECT_EQ(list[0], u"Blues");
  EXPECT_EQ(list[17], u"Rock");
  EXPECT_EQ(list[79], u"Hard Rock");
  EXPECT_EQ(list[80], u"Folk");
  EXPECT_EQ(list[147], u"Synthpop");
}

TEST(ID3v1Genre, NamesOfNumbers) {
  TID3v1Tag tag;
  for (const auto& [genre, name] : std::vector<std::pair<int, std::u16string>>{
           {0, u"Blues"}, {147, u"Synthpop"}, {148, u""}, {200, u""}, {254, u""}, {255, u""}}) {
    tag.SetGenre(uint8_t(genre));
    EXPECT_EQ(tag.GenreAsString(), name) << genre;
  }
}

TEST(ID3v1Genre, NumbersOfNames) {
  struct TCase {
    std::u16string Name;
    uint8_t Before, After;
  };
  // Matching ignores case, so "rock" finds 17. A name matching no entry, the empty string and
  // "rock " with a trailing space all leave the previous genre, here 9, untouched, so nothing is
  // trimmed.
  for (const TCase& c : std::vector<TCase>{{u"rock", 0, 17},
                                           {u"ROCK & ROLL", 0, 78},
                                           {u"Blues", 30, 0},
                                           {u"Synthpop", 255, 147},
                                           {u"Rockabilly", 9, 9},
                                           {u"", 9, 9},
                                           {u"rock ", 9, 9}}) {
    TID3v1Tag tag;
    tag.SetGenre(c.Before);
    tag.SetGenreAsString(c.Name);
    EXPECT_EQ(tag.Genre(), c.After) << std::string(c.Name.begin(), c.Name.end());
  }
}

TEST(ID3v1Genre, NumbersOfID3v2GenreTexts) {
  // What an ID3v2 genre frame holds: references to the table, a refinement after them,
  // a bare number or a name. -1: no number; setting it then leaves the genre as it was.
  struct TCase {
    std::u16string Text;
    int Number;
  };
  // A reference in parentheses wins over any text after it, so "(4)Eurodisco" gives 4. "(RX)" and
  // "(CR)" are skipped as references. An out-of-range reference such as "(300)" falls back to the
  // text behind it, so "(300)Rock" gives 17. Malformed parentheses, a bare number past 147 or a
  // space inside a number all give -1.
  for (const TCase& c : std::vector<TCase>{{u"(17)", 17},
                                           {u"(17)Rock", 17},
                                           {u"17", 17},
                                           {u"Rock", 17},
                                           {u"(4)Eurodisco", 4},
                                           {u"(RX)(17)", 17},
                                           {u"(RX)Rock", 17},
                                           {u"(300)Rock", 17},
                                           {u"(0)", 0},
                                           {u"147", 147},
                                           {u"(RX)", -1},
                                           {u"(CR)", -1},
                                           {u"(300)", -1},
                                           {u"148", -1},
                                           {u"1 7", -1},
                                           {u"(17", -1},
                                           {u"((17)", -1},
                                           {u"()", -1},
                                           {u"Synth Wave", -1}}) {
    const std::string shown(c.Text.begin(), c.Text.end());
    EXPECT_EQ(ID3v1GenreNumber(c.Text), c.Number) << shown;
    TID3v1Tag tag;
    tag.SetGenre(9);
    tag.SetGenreAsString(c.Text);
    // SetGenreAsString keeps the previous genre 9 exactly where ID3v1GenreNumber finds no number.
    EXPECT_EQ(tag.Genre(), c.Number < 0 ? 9 : c.Number) << shown;
  }
}

// --- Writing the 128-byte block ------------------------------------------------------

struct TWriteCase {
  const char* Name;
  std::string Title, Comment, Year;
  uint8_t Track, Genre;
  Bytes Expected;
};
void PrintTo(const TWriteCase& c, std::ostream* os) { *os << c.Name; }

// The expected blocks are built by the builders, not by the tag's writer, so each case checks the
// byte layout and not just a round trip.
std::vector<TWriteCase> WriteCases() {
  TV1Slots trackCutsComment;
  trackCutsComment.Comment = std::string(30, 'c');  // the builder keeps 28
  // A nonzero track goes into byte 126 and leaves only 28 bytes for the comment.
  trackCutsComment.Byte126 = 5;
  TV1Slots fullComment;
  fullComment.Comment = std::string(28, 'c');
  // With track 0, the writer uses bytes 125 and 126 for comment characters 29 and 30, which makes
  // the result a 1.0 block.
  fullComment.Byte125 = 'c';
  fullComment.Byte126 = 'c';
  TV1Slots longTitle;
  // The 31-character title is cut to its 30-byte slot, and the year "20245" to its first four
  // characters.
  longTitle.Title = std::string(30, 'a');
  longTitle.Year = "2024";
  longTitle.Genre = 147;
  TV1Slots oddGenre;
  oddGenre.Genre = 222;
  return {
      {"TrackCutsTheCommentTo28", "", std::string(30, 'c'), "", 5, 255, V1Block(trackCutsComment)},
      {"NoTrackCommentUses30", "", std::string(30, 'c'), "", 0, 255, V1Block(fullComment)},
      {"LongTextIsCut", std::string(31, 'a'), "", "20245", 0, 147, V1Block(longTitle)},
      {"GenreWithoutNameIsWritten", "", "", "", 0, 222, V1Block(oddGenre)},
      {"Empty", "", "", "", 0, 255, V1Block({})},
  };
}

class ID3v1Write : public ID3v1File, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(ID3v1Write, Block) {
  const TWriteCase& c = GetParam();
  const Bytes audio = Audio(1000);
  // Starts from a file that already ends in a block, so each case must overwrite that block in
  // place rather than append, and the audio in front must stay as it was.
  OpenWith(Cat({audio, V11("Old title", 9, 9)}));
  Tag_.SetTitle(c.Title);
  Tag_.SetComment(c.Comment);
  Tag_.SetYear(c.Year);
  Tag_.SetTrack(c.Track);
  Tag_.SetGenre(c.Genre);
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({audio, c.Expected}));
  // A successful write reports no message.
  EXPECT_TRUE(Messages_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Tags, ID3v1Write, ::testing::ValuesIn(WriteCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ID3v1File, WrittenFieldsReadBack) {
  OpenWith(Audio(1000));
  Tag_.SetTitle(std::string(30, 't'));
  Tag_.SetArtist("Artist \xE9");
  Tag_.SetAlbum("Album ");
  Tag_.SetYear("1987");
  Tag_.SetComment(std::string(28, 'k'));
  // Track 255 is the largest value the byte holds and must survive. "jpop" is matched against the
  // table without regard to case and stored as 146.
  Tag_.SetTrack(255);
  Tag_.SetGenreAsString(u"jpop");
  Tag_.Commit();
  TID3v1Tag again;
  again.SetFileName(Path_);
  again.Open();
  EXPECT_EQ(again.Version(), "1.1");
  EXPECT_EQ(again.Title(), std::string(30, 't'));
  EXPECT_EQ(again.Artist(), "Artist \xE9");
  EXPECT_EQ(again.Album(), "Album ");
  EXPECT_EQ(again.Year(), "1987");
  EXPECT_EQ(again.Comment(), std::string(28, 'k'));
  EXPECT_EQ(again.Track(), 255);
  EXPECT_EQ(again.Genre(), 146);
}

// Whatever the engine can read as it stands, it writes back unchanged.
TEST_F(ID3v1File, RoundTripIsByteForByte) {
  // Bytes 125 and 126 here are 'x' and 'y', keeping a 1.0 block. full uses byte 126 for track 99
  // with genre 0, and spaces keeps leading and trailing blanks with genre 254, which has no name.
  TV1Slots v10{"Title", "", "Album", "2001", std::string(28, 'c'), 'x', 'y', 31};
  TV1Slots full{std::string(30, 'T'), std::string(30, 'A'), std::string(30, 'B'), "1234", std::string(28, 'C'), 0, 99,
                0};
  TV1Slots spaces{" a ", "b  ", "", "  ", " ", 0, 0, 254};
  for (const Bytes& block : {V1Block(v10), V1Block(full), V1Block(spaces), V11("Song", 1, 1), V1Block({})}) {
    const Bytes file = Cat({Audio(700), block});
    // Each iteration rewrites the same path and reopens it, so the tag never carries state over
    // from the previous block.
    OpenWith(file);
    Tag_.Commit();
    EXPECT_EQ(ReadFile(Path_), file) << Tag_.Title();
  }
}

TEST_F(ID3v1File, AppendedBehindTheAudio) {
  // Sizes 0, 5, 127 and 3000: even a file shorter than a block gets its tag appended, and none of
  // its bytes are taken for an old block.
  for (const Bytes& audio : {Bytes{}, Str("short"), Bytes(127, 0x55), Audio(3000)}) {
    OpenWith(audio);
    EXPECT_FALSE(Tag_.Exists());
    Tag_.SetTitle("New");
    Tag_.Commit();
    EXPECT_EQ(ReadFile(Path_), Cat({audio, V11("New")})) << audio.size();
  }
}

TEST_F(ID3v1File, SecondCommitOverwritesTheFirst) {
  const Bytes audio = Audio(900);
  OpenWith(audio);
  Tag_.SetTitle("One");
  Tag_.Commit();
  Tag_.SetTitle("Two");
  Tag_.Commit();
  // The second Commit finds the block the first one appended and overwrites it, so the file grows
  // by 128 bytes once, not twice.
  EXPECT_EQ(ReadFile(Path_), Cat({audio, V11("Two")}));
}

TEST_F(ID3v1File, CommitWhileInactiveDoesNothing) {
  const Bytes audio = Audio(900);
  WriteFile(Path_, audio);
  // SetFileName without Open leaves the tag inactive, so neither call touches the audio.
  Tag_.SetFileName(Path_);
  Tag_.SetTitle("Never");
  Tag_.Commit();
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), audio);
}

TEST_F(ID3v1File, Erase) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, V11("Song", 1, 2)}));
  // Erase cuts the block off and resets the fields, but the tag stays active.
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), audio);
  EXPECT_TRUE(Tag_.Active());
  EXPECT_EQ(Tag_.Title(), "");
  EXPECT_EQ(Tag_.Genre(), 255);
  // Nothing left to remove: the audio stays whole.
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), audio);
}

TEST_F(ID3v1File, ReadOnlyFileIsWrittenAndMadeWritable) {
  const Bytes audio = Audio(900);
  for (const bool erase : {false, true}) {
    OpenWith(Cat({audio, V11("Song")}));
    // The file is made read-only after Open and before the write.
    std::filesystem::permissions(Path_, std::filesystem::perms(0444));
    Tag_.SetTitle("Changed");
    if (erase) Tag_.Erase();
    else Tag_.Commit();
    EXPECT_EQ(ReadFile(Path_), erase ? audio : Cat({audio, V11("Changed")}));
    // The write adds the owner's write bit, turning 0444 into 0644, and leaves it set whether it
    // committed or erased.
    EXPECT_EQ(ModeOf(Path_), 0644u);
  }
}

// --- With the Lyrics3 block ----------------------------------------------------------

const Bytes kLyricsFields = Cat({Lyrics3Field("IND", "110"), Lyrics3Field("LYR", "First line\r\nSecond line"),
                                 Lyrics3Field("XYZ", "kept as it is"), Lyrics3Field("ETT", "A longer title")});

TEST_F(ID3v1File, LyricsBlockIsRead) {
  OpenWith(Cat({Audio(900), Lyrics3Block(kLyricsFields), V11("Song")}));
  const TLyrics3v2Tag& lyrics = Tag_.Lyrics();
  EXPECT_TRUE(lyrics.Exists());
  // Size counts "LYRICSBEGIN" (11 bytes) plus the fields, but neither the six-digit size nor the
  // closing "LYRICS200" marker.
  EXPECT_EQ(lyrics.Size(), int32_t(11 + kLyricsFields.size()));
  ASSERT_EQ(lyrics.Fields().Count(), 4);
  // Fields keep their file order, and a field with an unfamiliar name such as XYZ is kept like the
  // others.
  EXPECT_EQ(lyrics.Fields()[2].Name(), "XYZ");
  // The named accessors pick their fields by name: LYR for the text, ETT for the title and IND for
  // the indications.
  EXPECT_EQ(lyrics.LyricsText(), "First line\r\nSecond line");
  EXPECT_EQ(lyrics.TrackTitle(), "A longer title");
  EXPECT_EQ(lyrics.Indications(), "110");
}

struct TLyricsReadCase {
  const char* Name;
  Bytes Content;
  bool Exists;
  int32_t Size;
  int Fields;
};
void PrintTo(const TLyricsReadCase& c, std::ostream* os) { *os << c.Name; }

std::vector<TLyricsReadCase> LyricsReadCases() {
  const Bytes audio = Audio(600);
  const Bytes block = Lyrics3Block(Lyrics3Field("LYR", "words"));
  Bytes badDigits = block;
  // The block ends with six size digits and the nine-byte "LYRICS200", so block.size() - 15 is the
  // first size digit. A non-digit there makes the block unreadable. The same 15 gives the expected
  // Size of block.size() - 15.
  badDigits[badDigits.size() - 15] = 'x';
  Bytes noBegin = block;
  // The begin marker is compared case-sensitively, so one lowered letter hides the block.
  noBegin[0] = 'l';
  // A size of 999999 reaches further back than the file's start, so no block is taken.
  Bytes sizeTooLarge = Cat({Str("LYRICSBEGIN"), Str("999999"), Str("LYRICS200")});
  // A block that ends the file counts even with no ID3v1 tag behind it. A block with no fields
  // still has Size 11, the length of the begin marker.
  return {
      {"BeforeTheID3v1Tag", Cat({audio, block, V11("Song")}), true, int32_t(block.size() - 15), 1},
      {"AtTheEndWithoutID3v1", Cat({audio, block}), true, int32_t(block.size() - 15), 1},
      {"NoFields", Cat({audio, Lyrics3Block({}), V11("Song")}), true, 11, 0},
      {"SizeNotANumber", Cat({audio, badDigits, V11("Song")}), false, 0, 0},
      {"NoBeginMarker", Cat({audio, noBegin, V11("Song")}), false, 0, 0},
      {"SizePastTheStart", Cat({sizeTooLarge, V11("Song")}), false, 0, 0},
      {"JustTheEndMarker", Str("LYRICS200"), false, 0, 0},
  };
}

class ID3v1LyricsRead : public ID3v1File, public ::testing::WithParamInterface<TLyricsReadCase> {};

TEST_P(ID3v1LyricsRead, Block) {
  const TLyricsReadCase& c = GetParam();
  OpenWith(c.Content);
  EXPECT_EQ(Tag_.Lyrics().Exists(), c.Exists);
  EXPECT_EQ(Tag_.Lyrics().Size(), c.Size);
  EXPECT_EQ(Tag_.Lyrics().Fields().Count(), c.Fields);
}

INSTANTIATE_TEST_SUITE_P(Tags, ID3v1LyricsRead, ::testing::ValuesIn(LyricsReadCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ID3v1File, WithoutEditLyricsOnlyTheLast128BytesChange) {
  const Bytes front = Cat({Audio(900), Lyrics3Block(kLyricsFields)});
  OpenWith(Cat({front, V11("Song")}));
  // Changes made through Lyrics() stay in memory only. With EditLyrics off, the write touches just
  // the last 128 bytes.
  Tag_.Lyrics().SetLyricsText("");  // not written: EditLyrics is off
  Tag_.SetTitle("Retitled");
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({front, V11("Retitled")}));
}

// The block is only found in front of an ID3v1 tag: erasing the tag takes it too, or
// it would be left where no reader looks and be taken for audio.
TEST_F(ID3v1File, WithoutEditLyricsEraseTakesTheLyricsInFrontOfTheTag) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, Lyrics3Block(kLyricsFields), V11("Song")}));
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), audio);
  EXPECT_FALSE(Tag_.Lyrics().Exists());
}

TEST_F(ID3v1File, WithoutEditLyricsEraseLeavesALoneLyricsBlock) {
  const Bytes content = Cat({Audio(900), Lyrics3Block(kLyricsFields)});
  OpenWith(content);
  // Without an ID3v1 tag there is nothing to erase, and the Lyrics3 block at the end stays.
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), content);
}

TEST_F(ID3v1File, WithoutEditLyricsTagGoesBehindALoneLyricsBlock) {
  const Bytes front = Cat({Audio(900), Lyrics3Block(kLyricsFields)});
  // The new tag is appended behind the lone block, which stays as it was.
  OpenWith(front);
  Tag_.SetTitle("New");
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({front, V11("New")}));
}

TEST_F(ID3v1File, EditLyricsRoundTripIsByteForByte) {
  // The second file holds a 99999-byte field, the most a five-digit length can state, and it too
  // must survive unchanged.
  for (const Bytes& file : {Cat({Audio(900), Lyrics3Block(kLyricsFields), V11("Song", 2, 3)}),
                            Cat({Audio(900), Lyrics3Block(Lyrics3Field("INF", std::string(99999, 'i'))), V11("x")})}) {
    OpenWith(file, true);
    Tag_.Commit();
    EXPECT_EQ(ReadFile(Path_), file);
  }
}

TEST_F(ID3v1File, EditLyricsWithoutFieldsRemovesTheBlock) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, Lyrics3Block(kLyricsFields), V11("Song")}), true);
  // With every field cleared, Commit drops the whole block and leaves the ID3v1 tag directly
  // behind the audio.
  Tag_.Lyrics().Fields().Clear();
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({audio, V11("Song")}));
}

TEST_F(ID3v1File, EditLyricsWritesTheBlockInFrontOfTheTag) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, Lyrics3Block(kLyricsFields), V11("Song")}), true);
  Tag_.Lyrics().SetLyricsText("la la");
  Tag_.Lyrics().SetArtistName("The Band");
  Tag_.SetTrack(4);
  Tag_.Commit();
  // Existing fields keep their order, and LYR is replaced where it stood. The new EAR field goes
  // at the end, and the track set on the tag appears in the block after the Lyrics3 block.
  const Bytes fields = Cat({Lyrics3Field("IND", "110"), Lyrics3Field("LYR", "la la"),
                            Lyrics3Field("XYZ", "kept as it is"), Lyrics3Field("ETT", "A longer title"),
                            Lyrics3Field("EAR", "The Band")});
  EXPECT_EQ(ReadFile(Path_), Cat({audio, Lyrics3Block(fields), V11("Song", 4)}));
}

TEST_F(ID3v1File, EditLyricsOnAFileWithoutTags) {
  const Bytes audio = Audio(900);
  OpenWith(audio, true);
  Tag_.Lyrics().SetLyricsText("la la");
  Tag_.SetTitle("Song");
  Tag_.Commit();
  // The engine writes an IND field ahead of LYR. Each field is a three-letter name, a five-digit
  // length and the value. The six-digit size 000035 before "LYRICS200" is 11 for LYRICSBEGIN, 11
  // for IND00003100 and 13 for LYR00005la la.
  EXPECT_EQ(ReadFile(Path_),
            Cat({audio, Str("LYRICSBEGININD00003100LYR00005la la000035LYRICS200"), V11("Song")}));
}

// The blocks are found again on every Commit: a second one without a new Open must
// replace the block the first one wrote, not leave it in front of a new one.
TEST_F(ID3v1File, EditLyricsTwiceWithoutReopening) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, Lyrics3Block(Lyrics3Field("LYR", "a")), V11("Song")}), true);
  // This text is much longer than the one read, so the second Commit meets a block whose start
  // differs from the one Open found.
  Tag_.Lyrics().SetLyricsText("a much longer text than before");
  Tag_.Commit();
  Tag_.Lyrics().SetLyricsText("short");
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({audio, Lyrics3Block(Cat({Lyrics3Field("IND", "100"), Lyrics3Field("LYR", "short")})),
                                  V11("Song")}));
  // Erase then removes both the block and the tag written by the last Commit.
  Tag_.Erase();
  EXPECT_EQ(ReadFile(Path_), audio);
}

TEST_F(ID3v1File, EditLyricsErase) {
  const Bytes audio = Audio(900);
  // Four shapes: both blocks, the Lyrics3 block alone, the tag alone and bare audio. With
  // EditLyrics on, Erase leaves just the audio and an empty Lyrics3 state in each.
  for (const Bytes& file : {Cat({audio, Lyrics3Block(kLyricsFields), V11("Song")}),
                            Cat({audio, Lyrics3Block(kLyricsFields)}), Cat({audio, V11("Song")}), audio}) {
    OpenWith(file, true);
    Tag_.Erase();
    EXPECT_EQ(ReadFile(Path_), audio);
    EXPECT_FALSE(Tag_.Lyrics().Exists());
    EXPECT_EQ(Tag_.Lyrics().Fields().Count(), 0);
  }
}

// An earlier ID3v1 block in front of the Lyrics3 block (as some taggers leave it) is
// the one the new tag replaces once the blocks behind it are gone.
TEST_F(ID3v1File, EditLyricsReplacesAnOlderTagInFrontOfTheBlock) {
  const Bytes audio = Audio(900);
  OpenWith(Cat({audio, V11("Older"), Lyrics3Block(kLyricsFields), V11("Song")}), true);
  Tag_.Lyrics().Fields().Clear();
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({audio, V11("Song")}));
}

// Unless a Lyrics3 block stands in front of that older block: replaced, the older block
// would make it the file's Lyrics3 block, with lyrics the user never wrote. The older
// block stays as the junk it was, and the new tag goes behind it.
TEST_F(ID3v1File, EditLyricsLeavesAnOlderTagThatHasALyricsBlockOfItsOwn) {
  const Bytes audio = Audio(900);
  const Bytes front = Cat({audio, Lyrics3Block(Lyrics3Field("LYR", "stale")), V11("Older")});
  OpenWith(Cat({front, Lyrics3Block(kLyricsFields), V11("Song")}), true);
  Tag_.Lyrics().Fields().Clear();
  Tag_.Commit();
  EXPECT_EQ(ReadFile(Path_), Cat({front, V11("Song")}));
  Tag_.Close();
  // Reading the file fresh: the stale block now lies in front of the older tag, not in front of
  // the file's last block, so no Lyrics3 block is reported.
  Tag_.Open();
  EXPECT_FALSE(Tag_.Lyrics().Exists());
  EXPECT_EQ(Tag_.Lyrics().Fields().Count(), 0);
}

// "TAG" in the bytes the new block would cover is no ID3v1 block of the file: not in
// front of the file's own block when no Lyrics3 block is there, and not where a block
// just written back ends. Only the title changes.
TEST_F(ID3v1File, EditLyricsReplacesOnlyTheFilesOwnBlock) {
  const Bytes lyrics = Lyrics3Block(Lyrics3Field("LYR", "words"));
  Bytes audioWithTagLetters = Audio(900);
  // Where a search 128 bytes back from the end of the rewritten Lyrics3 block lands.
  const Bytes marker = Str("TAG");
  // The offset 128 - lyrics.size() counts back from the end of the audio. Once lyrics is appended,
  // the letters sit 128 bytes before that block's end.
  std::copy(marker.begin(), marker.end(), audioWithTagLetters.end() - std::ptrdiff_t(128 - lyrics.size()));
  const struct {
    const char* Name;
    Bytes Front;
  } cases[] = {
      {"TagInFrontOfTheOwnBlock", Cat({Audio(900), V11("Older")})},
      {"TagLettersBeforeARewrittenLyricsBlock", Cat({audioWithTagLetters, lyrics})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case ends with the file's own block behind Front, and only that last block may be
    // replaced.
    OpenWith(Cat({c.Front, V11("Song")}), true);
    Tag_.SetTitle("New");
    Tag_.Commit();
    EXPECT_EQ(ReadFile(Path_), Cat({c.Front, V11("New")}));
  }
}

TEST_F(ID3v1File, OversizedLyricsFieldIsRefusedAndTheFileUntouched) {
  const Bytes file = Cat({Audio(900), Lyrics3Block(kLyricsFields), V11("Song")});
  OpenWith(file, true);
  std::filesystem::permissions(Path_, std::filesystem::perms(0444));
  // The name set here prefixes the reported message.
  Tag_.SetName("ID3v1Tag");
  bool written = false;
  Tag_.SetOnWriteTag([&](void*) { written = true; });
  // A 100000-byte LYR field is one byte more than a five-digit length can state.
  Tag_.Lyrics().Fields().GetFieldID(lfLyricsText)->SetText(std::string(100000, 'x'));
  Tag_.SetTitle("Not written either");
  // The whole Commit is refused: a message is reported, the bytes and the read-only mode stay
  // unchanged, and no write notification fires.
  Tag_.Commit();
  EXPECT_EQ(Messages_.Texts(), std::vector<std::string>{"ID3v1Tag: Lyrics3 field LYR is larger than 99999 bytes"});
  EXPECT_EQ(ReadFile(Path_), file);
  EXPECT_EQ(ModeOf(Path_), 0444u);
  EXPECT_FALSE(written);
  // Without EditLyrics the block is not written, so nothing stands in the way.
  Tag_.SetEditLyrics(false);
  Tag_.Commit();
  // The pending title survives the refused Commit and is written now, behind the untouched Lyrics3
  // block.
  EXPECT_EQ(Tail(ReadFile(Path_), 128), V11("Not written either"));
}

TEST_F(ID3v1File, CommitThroughASymlinkKeepsTheLink) {
  const Bytes audio = Audio(900);
  WriteFile(Path_, Cat({audio, V11("Song")}));
  const std::string link = Folder_.File("link.mp3");
  // The relative link target resolves inside the folder, next to the link.
  std::filesystem::create_symlink("song.mp3", link);
  Tag_.SetFileName(link);
  Tag_.SetEditLyrics(true);
  Tag_.Open();
  Tag_.Lyrics().SetLyricsText("la la");
  Tag_.Commit();
  // The write reaches song.mp3 while link.mp3 remains a symbolic link instead of being replaced by
  // a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(Path_),
            Cat({audio, Str("LYRICSBEGININD00003100LYR00005la la000035LYRICS200"), V11("Song")}));
  // Only these two names remain, so the write left no other file in the folder.
  EXPECT_EQ(Folder_.List(), (std::vector<std::string>{"link.mp3", "song.mp3"}));
}

}  // namespace
