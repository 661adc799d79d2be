// The tag clipboard, removing tags and the ID3v1/ID3v2 synchronisation, on small MP3
// files built here: what reaches the file, what stays byte for byte, and what is not
// written at all.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A Lyrics3 v2 block with one lyrics field.
Bytes Lyrics3Block(const std::string& lyrics) {
  // Builds the block from the inside out: a five-digit, zero-padded length of the lyrics before
  // them, then a six-digit length of everything from LYRICSBEGIN to the end of the fields. For
  // "words" that is "LYR00005words", and the body is 11 + 13 = 24 bytes, so "000024" comes before
  // LYRICS200. The buffers are one byte larger than their digits, for snprintf's terminating zero.
  char size[6];
  std::snprintf(size, sizeof size, "%05zu", lyrics.size());
  const std::string fields = "LYR" + std::string(size) + lyrics;
  const std::string body = "LYRICSBEGIN" + fields;
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06zu", body.size());
  return testutil::ToBytes(body + digits + "LYRICS200");
}

// The seed picks the noise, so Audio(1) and Audio(2) differ and a source's audio can never pass
// for a target's; the default of 7 makes every plain Audio() call give the same bytes.
Bytes Audio(uint32_t seed = 7) {
  // MPEG frames with noise in them, so that a shifted or torn copy shows.
  Bytes audio = mp3::Frames(4);
  const Bytes noise = testutil::RandomBytes(audio.size(), seed);
  // Only the first four bytes of each kFrameLength frame are kept, the MPEG frame header, so the
  // noise still reads as frames of MPEG audio.
  for (size_t i = 0; i < audio.size(); ++i)
    if (i % mp3::kFrameLength >= 4) audio[i] = noise[i];
  return audio;
}

// Lets a built tag be compared with the clipboard's QByteArray streams.
QByteArray QBytes(const Bytes& b) {
  return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Compares whole seconds only; SetOldTime moves the date 400 days back, so a rewrite now shows
// even within the same second.
int64_t ModificationTime(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return int64_t(st.st_mtim.tv_sec);
}

void SetOldTime(const std::string& path) {
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400));
}

// Writer_ is declared before Ops_ and so is built first, as Ops_ takes it. Tests set Writer_'s
// settings and ID3v1 options before calling Ops_, which writes through it. Messages_ collects the
// reported texts, and several tests expect it to stay empty.
class TagOperationsTest : public ::testing::Test {
 protected:
  // Writing the same name again replaces the file, so loops can start each case from fresh
  // content.
  std::string Write(const std::string& name, const Bytes& content) {
    const std::string path = Folder_.File(name);
    testutil::WriteFile(path, content);
    return path;
  }

  testutil::TTempFolder Folder_;
  testutil::TErrorCapture Messages_;
  app::TTagWriter Writer_;
  app::TTagOperations Ops_{Writer_};
};

// --- Clipboard ---------------------------------------------------------------------

TEST_F(TagOperationsTest, CopyTakesTheWholeRegionAndTheLyricsWithTheTag) {
  const Bytes v2 = mp3::V2Tag({{"TIT2", "Source"}});
  const Bytes lyrics = Lyrics3Block("la la la");
  const Bytes v1 = mp3::V1Tag({"Source v1", "", "", "", "", 3, 255});
  const std::string source = Write("source.mp3", Cat({v2, Audio(), lyrics, v1}));
  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  // The ID3v2 stream is the tag's bytes exactly, with nothing of the audio after it.
  EXPECT_EQ(clipboard.ID3v2TagStream, QBytes(v2));
  // The ID3v1 stream holds the Lyrics3 block and then the 128-byte tag, in file order.
  EXPECT_EQ(clipboard.ID3v1TagStream, QBytes(Cat({lyrics, v1})));
}

TEST_F(TagOperationsTest, CopyOfAFileWithoutTagsKeepsTheClipboard) {
  const std::string plain = Write("plain.mp3", Audio());
  app::TTagClipboard clipboard{QByteArray("old v2"), QByteArray("old v1")};
  // A file without tags gives false, and the clipboard keeps what it held.
  EXPECT_FALSE(Ops_.CopyTag(Q(plain), clipboard));
  EXPECT_EQ(clipboard.ID3v2TagStream, "old v2");
  EXPECT_EQ(clipboard.ID3v1TagStream, "old v1");
}

TEST_F(TagOperationsTest, CopyOfAMissingFileThrowsAndKeepsTheClipboard) {
  app::TTagClipboard clipboard{QByteArray("old v2"), QByteArray()};
  // A missing file throws before the clipboard is touched.
  EXPECT_THROW(Ops_.CopyTag(Q(Folder_.File("gone.mp3")), clipboard), tags::EFileError);
  EXPECT_EQ(clipboard.ID3v2TagStream, "old v2");
}

// Only an ID3v1 tag on the clipboard: pasting both keeps the target's ID3v2 tag, as
// there is no ID3v2 tag to paste, and replaces its ID3v1 tag.
TEST_F(TagOperationsTest, PastingOnlyAnID3v1TagKeepsTheTargetsID3v2Tag) {
  const Bytes sourceV1 = mp3::V1Tag({"From source", "Someone", "", "", "", 9, 17});
  const std::string source = Write("source.mp3", Cat({Audio(1), sourceV1}));
  const Bytes targetV2 = mp3::V2Tag({{"TIT2", "Target"}, {"TPE1", "Target artist"}});
  const Bytes audio = Audio(2);
  const std::string target =
      Write("target.mp3", Cat({targetV2, audio, mp3::V1Tag({"Old target", "", "", "", "", 0, 3})}));

  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  EXPECT_TRUE(clipboard.ID3v2TagStream.isEmpty());
  // The source has no Lyrics3 block, so the ID3v1 stream is the 128-byte tag alone.
  EXPECT_EQ(clipboard.ID3v1TagStream.size(), 128);
  // With WriteTag 2 the expected file keeps targetV2 and the audio byte for byte, and only the end
  // changes.
  Writer_.Settings.WriteTag = 2;
  Ops_.PasteFileTags(Q(target), clipboard);
  EXPECT_EQ(testutil::ReadFile(target), Cat({targetV2, audio, sourceV1}));
}

// Which end of the clipboard's ID3v1 stream replaces which end of the file.
struct TLyricsPaste {
  const char* Name;
  bool EditLyrics;
  bool TargetHasLyrics;
  bool ExpectTargetLyrics;  // the target's own block is still there
  bool ExpectSourceLyrics;  // the clipboard's block was pasted
};

class LyricsPaste : public TagOperationsTest, public ::testing::WithParamInterface<TLyricsPaste> {};

TEST_P(LyricsPaste, ReplacesTheRightBlocks) {
  const TLyricsPaste& c = GetParam();
  const Bytes sourceLyrics = Lyrics3Block("source words");
  const Bytes sourceV1 = mp3::V1Tag({"Source", "", "", "", "", 0, 255});
  const std::string source = Write("source.mp3", Cat({Audio(1), sourceLyrics, sourceV1}));
  // The target's lyrics are longer than the source's, so a block replaced only in part, or left
  // behind, changes the size and shows.
  const Bytes targetLyrics = Lyrics3Block("target words, longer");
  const Bytes audio = Audio(2);
  const Bytes targetTail =
      c.TargetHasLyrics ? Cat({targetLyrics, mp3::V1Tag({"Target", "", "", "", "", 0, 255})}) : Bytes{};
  const std::string target = Write("target.mp3", Cat({audio, targetTail}));

  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  // WriteTag 0 pastes only the end of the file.
  Writer_.Settings.WriteTag = 0;
  Writer_.ID3v1Tag.SetEditLyrics(c.EditLyrics);
  Ops_.PasteFileTags(Q(target), clipboard);
  // The target's own block stays only without EditLyrics; with EditLyrics the clipboard's block
  // goes in its place. The source's ID3v1 tag always ends the file.
  const Bytes expected = Cat(
      {audio, c.ExpectTargetLyrics ? targetLyrics : Bytes{}, c.ExpectSourceLyrics ? sourceLyrics : Bytes{}, sourceV1});
  EXPECT_EQ(testutil::ReadFile(target), expected);
}

const TLyricsPaste kLyricsPastes[] = {
    {"WithoutEditLyricsOnlyTheTagIsAppended", false, false, false, false},
    {"WithoutEditLyricsTheTargetsLyricsStay", false, true, true, false},
    {"WithEditLyricsTheWholeStreamIsAppended", true, false, false, true},
    {"WithEditLyricsTheTargetsLyricsAreReplaced", true, true, false, true},
};
INSTANTIATE_TEST_SUITE_P(Paste, LyricsPaste, ::testing::ValuesIn(kLyricsPastes),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TagOperationsTest, PasteReplacesTheRegionAndKeepsTheAudio) {
  const Bytes sourceV2 = mp3::V2Tag({{"TIT2", "Short"}});
  const std::string source = Write("source.mp3", Cat({sourceV2, Audio(1)}));
  // A large old region: the pasted one is smaller, so nothing of it may stay as audio.
  const Bytes audio = Audio(2);
  // The old ID3v2 region holds a 3000-byte comment, far more than the pasted tag, so the file must
  // shrink by the difference.
  const Bytes targetV1 = mp3::V1Tag({"Kept", "", "", "", "", 0, 255});
  const std::string target =
      Write("target.mp3", Cat({mp3::V2Tag({{"COMM", std::string(3000, 'c')}}), audio, targetV1}));
  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  // The second pass pastes into the file the first pass made, so the same paste must give the same
  // bytes again.
  for (int writeTag : {1, 2}) {
    // With WriteTag 2 the empty ID3v1 stream leaves the target's ID3v1 tag alone.
    Writer_.Settings.WriteTag = writeTag;
    Ops_.PasteFileTags(Q(target), clipboard);
    const Bytes file = testutil::ReadFile(target);
    ASSERT_EQ(file.size(), sourceV2.size() + audio.size() + targetV1.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + std::ptrdiff_t(sourceV2.size())), sourceV2);
    // The CRC covers the bytes right after the pasted tag, so audio that has moved or kept part of
    // the old region fails the check.
    EXPECT_EQ(testutil::Crc32(file, sourceV2.size(), audio.size()), testutil::Crc32(audio));
    EXPECT_EQ(Bytes(file.end() - 128, file.end()), targetV1);
  }
  // Only the two songs are left: no temporary or backup file remains after either paste.
  EXPECT_EQ(Folder_.List(), (std::vector<std::string>{"source.mp3", "target.mp3"}));
}

TEST_F(TagOperationsTest, PasteThroughALinkReplacesItsTarget) {
  const Bytes sourceV2 = mp3::V2Tag({{"TIT2", "Pasted"}});
  const std::string source = Write("source.mp3", Cat({sourceV2, Audio(1)}));
  const Bytes audio = Audio(2);
  const std::string target = Write("target.mp3", Cat({mp3::V2Tag({{"TIT2", "Old"}}), audio}));
  // The link is relative, so it resolves inside the temp folder.
  std::filesystem::create_symlink("target.mp3", Folder_.File("link.mp3"));
  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  Writer_.Settings.WriteTag = 1;
  Ops_.PasteFileTags(Q(Folder_.File("link.mp3")), clipboard);
  // The link is still a link, and the file it names holds the pasted tag before its own audio.
  EXPECT_TRUE(std::filesystem::is_symlink(Folder_.File("link.mp3")));
  EXPECT_EQ(testutil::ReadFile(target), Cat({sourceV2, audio}));
}

TEST_F(TagOperationsTest, PasteKeepsTheFileDateWhenAsked) {
  const std::string source = Write("source.mp3", Cat({mp3::V2Tag({{"TIT2", "New"}}), Audio(1)}));
  app::TTagClipboard clipboard;
  ASSERT_TRUE(Ops_.CopyTag(Q(source), clipboard));
  for (const bool keep : {true, false}) {
    // Each pass uses its own file name, so the second pass is not affected by the first.
    const std::string target = Write(keep ? "kept.mp3" : "changed.mp3", Audio(2));
    SetOldTime(target);
    const int64_t before = ModificationTime(target);
    Writer_.Settings.WriteTag = 1;
    Writer_.Settings.ModifyFileDate = keep;
    Ops_.PasteFileTags(Q(target), clipboard);
    // With ModifyFileDate true the date is expected to stay; with false a rewrite moves it.
    EXPECT_EQ(ModificationTime(target) == before, keep);
  }
}

TEST_F(TagOperationsTest, PasteIntoAMissingFileThrows) {
  app::TTagClipboard clipboard{QBytes(mp3::V2Tag({{"TIT2", "x"}})), QByteArray()};
  Writer_.Settings.WriteTag = 2;
  EXPECT_THROW(Ops_.PasteFileTags(Q(Folder_.File("gone.mp3")), clipboard), tags::EFileError);
  // Nothing is created in the folder for the missing name.
  EXPECT_TRUE(Folder_.List().empty());
}

// --- Removing ----------------------------------------------------------------------

struct TRemoval {
  const char* Name;
  // 0 takes the ID3v1 end, 1 the ID3v2 tag, 2 both; 3 takes nothing, as the last case shows.
  int RemoveTag;
  bool EditLyrics;
  bool KeepV2, KeepLyrics, KeepV1;
};

class Removal : public TagOperationsTest, public ::testing::WithParamInterface<TRemoval> {};

TEST_P(Removal, TakesOnlyTheChosenTags) {
  const TRemoval& c = GetParam();
  const Bytes v2 = mp3::V2Tag({{"TIT2", "Title"}});
  const Bytes audio = Audio();
  const Bytes lyrics = Lyrics3Block("words");
  const Bytes v1 = mp3::V1Tag({"Title", "", "", "", "", 0, 255});
  const std::string path = Write("song.mp3", Cat({v2, audio, lyrics, v1}));
  Writer_.ID3v1Tag.SetEditLyrics(c.EditLyrics);
  const app::TRemovedTags removed = Ops_.RemoveFileTags(Q(path), c.RemoveTag);
  EXPECT_EQ(testutil::ReadFile(path),
            Cat({c.KeepV2 ? v2 : Bytes{}, audio, c.KeepLyrics ? lyrics : Bytes{}, c.KeepV1 ? v1 : Bytes{}}));
  // Removal leaves only the song in the folder, with no temporary file beside it.
  EXPECT_EQ(Folder_.List(), std::vector<std::string>{"song.mp3"});
  EXPECT_EQ(removed.ID3v1, !c.KeepV1);
  EXPECT_EQ(removed.ID3v2, !c.KeepV2);
  // Checks the reported flags too, so the report must agree with what left the file.
  EXPECT_EQ(removed.Lyrics3, !c.KeepLyrics) << "the result names the Lyrics3 block that went";
}

// The Lyrics3 block goes with the ID3v1 tag in front of which it stands, EditLyrics or
// not: without the tag no reader would find it, and it would be taken for audio.
const TRemoval kRemovals[] = {
    {"ID3v1", 0, false, true, false, false},          {"ID3v1AndLyrics", 0, true, true, false, false},
    {"ID3v2", 1, false, false, true, true},           {"Both", 2, false, false, false, false},
    {"BothAndLyrics", 2, true, false, false, false},  {"NothingForAnotherValue", 3, true, true, true, true},
};

// Here no ID3v1 tag stands after the block, so removal 0 has no ID3v1 tag to remove and reports
// none, whatever EditLyrics is.
TEST_F(TagOperationsTest, RemovingID3v1KeepsALoneLyricsBlockUnlessEditLyrics) {
  // Without an ID3v1 tag a block at the very end is found as it is; only EditLyrics
  // asks for it to go.
  const Bytes content = Cat({mp3::V2Tag({{"TIT2", "Title"}}), Audio(), Lyrics3Block("words")});
  for (const bool editLyrics : {false, true}) {
    SCOPED_TRACE(editLyrics);
    const std::string path = Write("lone.mp3", content);
    Writer_.ID3v1Tag.SetEditLyrics(editLyrics);
    const app::TRemovedTags removed = Ops_.RemoveFileTags(Q(path), 0);
    EXPECT_EQ(removed.Lyrics3, editLyrics);
    EXPECT_FALSE(removed.ID3v1);
    EXPECT_EQ(testutil::ReadFile(path), editLyrics ? Cat({mp3::V2Tag({{"TIT2", "Title"}}), Audio()}) : content);
  }
}
INSTANTIATE_TEST_SUITE_P(Remove, Removal, ::testing::ValuesIn(kRemovals),
                         [](const auto& info) { return std::string(info.param.Name); });

// Pasting, synchronising and deleting frames write tags, so they refuse what the editor's save refuses.
TEST_F(TagOperationsTest, PasteSyncAndFrameDeletionRefuseAFileThatIsNoMPEGAudio) {
  const app::TTagClipboard clipboard{QBytes(mp3::V2Tag({{"TIT2", "Pasted"}})),
                                     QBytes(mp3::V1Tag({"Pasted", "", "", "", "", 0, 255}))};
  // Each write must throw ETagError with this exact text, which quotes the path; a write that
  // returns counts as a failure.
  const auto refused = [](const std::string& path, const std::function<void()>& write) {
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const tags::ETagError& e) {
      EXPECT_EQ(std::string(e.what()), "\"" + path + "\" is not an MPEG audio file; its tags were left as they were");
    }
  };
  // Every format, with each WriteTag value, must refuse all four writes and leave the file's bytes
  // as they were and no other file beside it.
  for (const mp3::TNamedContent& c : mp3::OtherFormats())
    for (const int writeTag : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(writeTag));
      // Tags to synchronise from, whatever the content.
      const Bytes content = Cat({mp3::V2Tag({{"TIT2", "Two"}}), c.Content, mp3::V1Tag({"One", "", "", "", "", 0, 255})});
      const std::string path = Write("x.mp3", content);
      Writer_.Settings.WriteTag = writeTag;
      refused(path, [&] { Ops_.PasteFileTags(Q(path), clipboard); });
      refused(path, [&] { Ops_.SynchronizeFileTags(Q(path), app::sdV1ToV2, true); });
      refused(path, [&] { Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, true); });
      refused(path, [&] { Ops_.DeleteFrames(Q(path), {0}); });
      EXPECT_EQ(testutil::ReadFile(path), content);
      EXPECT_EQ(Folder_.List(), std::vector<std::string>{"x.mp3"});
    }
  // The contents from TagTakers are the other side: paste and sync must run on them without
  // throwing, and sync reports srDone.
  for (const mp3::TNamedContent& c : mp3::TagTakers()) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write("y.mp3", c.Content);
    Writer_.Settings.WriteTag = 2;
    Ops_.PasteFileTags(Q(path), clipboard);
    EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, true), app::srDone);
  }
}

TEST_F(TagOperationsTest, RemoveKeepsTheFileDateWhenAsked) {
  const std::string path =
      Write("song.mp3", Cat({mp3::V2Tag({{"TIT2", "x"}}), Audio(), mp3::V1Tag({"", "", "", "", "", 0, 255})}));
  SetOldTime(path);
  const int64_t before = ModificationTime(path);
  Writer_.Settings.ModifyFileDate = true;
  // RemoveTag 2 takes both tags, leaving the audio alone.
  Ops_.RemoveFileTags(Q(path), 2);
  EXPECT_EQ(testutil::ReadFile(path), Audio());
  EXPECT_EQ(ModificationTime(path), before);
}

// --- Synchronising -----------------------------------------------------------------

struct TV1Read {
  std::string Title, Artist, Album, Year;
  // 255 is the genre value this reader starts from, so a tag that is never read still compares as
  // no genre.
  uint8_t Track = 0, Genre = 255;
  bool Exists = false;
};

TV1Read ReadV1(const std::string& path) {
  tags::TID3v1Tag tag;
  tag.SetFileName(path);
  tag.Open();
  return {tag.Title(), tag.Artist(), tag.Album(), tag.Year(), tag.Track(), tag.Genre(), tag.Exists()};
}

struct TV2Read {
  std::u16string Title, Artist, Album, Year, Track, Genre;
  // Read from the header's unsynchronisation flag, not from the frames.
  bool Unsynchronised = false;
};

TV2Read ReadV2(const std::string& path) {
  tags::TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  const auto& t = tag.TextFrames();
  return {t.Title(),
          t.Artist(),
          t.Album(),
          t.Year(),
          t.Track(),
          t.Genre(),
          tag.Header().Flags().Has(tags::hfUnsynchronisation)};
}

// An empty Title, Track or Genre means that frame is left out of the ID3v2 tag; OldGenre is the
// ID3v1 genre before the sync, whose track is always 4.
struct TToV1 {
  const char* Name;
  std::string Title, Track, Genre;
  uint8_t OldGenre;
  std::string ExpectTitle;
  uint8_t ExpectTrack, ExpectGenre;
};

class SyncToV1 : public TagOperationsTest, public ::testing::WithParamInterface<TToV1> {};

TEST_P(SyncToV1, ConvertsEachField) {
  const TToV1& c = GetParam();
  // Album, artist and year are in every case, so each case also checks that they are copied.
  std::vector<std::pair<std::string, std::string>> frames{{"TALB", "Album"}, {"TPE1", "Artist"}, {"TYER", "1999"}};
  if (!c.Title.empty()) frames.push_back({"TIT2", c.Title});
  if (!c.Track.empty()) frames.push_back({"TRCK", c.Track});
  if (!c.Genre.empty()) frames.push_back({"TCON", c.Genre});
  const std::string path =
      Write("song.mp3", Cat({mp3::V2Tag(frames), Audio(), mp3::V1Tag({"Old v1", "", "", "", "", 4, c.OldGenre})}));
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, true), app::srDone);
  const TV1Read v1 = ReadV1(path);
  EXPECT_EQ(v1.Title, c.ExpectTitle);
  EXPECT_EQ(v1.Track, c.ExpectTrack);
  EXPECT_EQ(v1.Genre, c.ExpectGenre);
  EXPECT_EQ(v1.Album, "Album");
  EXPECT_EQ(v1.Artist, "Artist");
  EXPECT_EQ(v1.Year, "1999");
  EXPECT_TRUE(Messages_.Texts().empty());
}

// 40 characters, 10 more than the 30 bytes an ID3v1 title holds.
const std::string k40 = "A title of exactly forty characters, yes";
// Track text takes only a whole number before any slash, and only one that fits ID3v1: "0007/12"
// and "+7" give 7, while "7a", "B2" and "300/400" give 0. A genre name is matched regardless of
// case ("hard rock" gives 79), and a reference in parentheses wins over the text after it
// ("(4)Eurodisco" gives 4). "(RX)" and names outside the table keep the old genre. A missing title
// or track frame clears the old value, but a missing genre frame keeps it.
const TToV1 kToV1[] = {
    {"TrackBeforeTheSlash", "Song", "7/15", "Rock", 0, "Song", 7, 17},
    {"GenreNotInTheTableKeepsTheOld", "Song", "7", "Synth Wave", 5, "Song", 7, 5},
    {"GenreByNameIgnoringCase", "Song", "7", "hard rock", 5, "Song", 7, 79},
    {"GenreReference", "Song", "7", "(17)", 5, "Song", 7, 17},
    {"GenreReferenceAndRefinement", "Song", "7", "(4)Eurodisco", 5, "Song", 7, 4},
    {"GenreRemixReferenceKeepsTheOld", "Song", "7", "(RX)", 5, "Song", 7, 5},
    {"LongTitleIsCutTo30Bytes", k40, "1", "", 5, k40.substr(0, 30), 1, 5},
    {"EmptyTrackIsNoTrack", "Song", "", "", 5, "Song", 0, 5},
    {"TrackThatIsNoNumberIsNoTrack", "Song", "B2", "", 5, "Song", 0, 5},
    {"TrackWithLeadingZeros", "Song", "0007/12", "", 5, "Song", 7, 5},
    {"TrackWithAPlus", "Song", "+7", "", 5, "Song", 7, 5},
    {"TrackWithLettersAfterIsNoTrack", "Song", "7a", "", 5, "Song", 0, 5},
    {"TrackAboveWhatID3v1HoldsIsNoTrack", "Song", "300/400", "", 5, "Song", 0, 5},
    {"EmptyTitleReplacesTheOld", "", "2", "", 5, "", 2, 5},
};
INSTANTIATE_TEST_SUITE_P(Sync, SyncToV1, ::testing::ValuesIn(kToV1),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TagOperationsTest, SyncToV2CopiesTheFieldsWithoutUnsynchronising) {
  const Bytes audio = Audio();
  const std::string path =
      Write("song.mp3", Cat({mp3::V2Tag({{"TIT2", "Old title"}, {"TRCK", "5/9"}, {"TCOP", "kept"}}), audio,
                             mp3::V1Tag({"Caf\xe9", "Artist", "Album", "2001", "", 0, 17})}));
  // UnsynchroniseID3 is on, yet the check below expects the synchronised tag not to be
  // unsynchronised.
  Writer_.Settings.UnsynchroniseID3 = true;
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV1ToV2, true), app::srDone);
  const TV2Read v2 = ReadV2(path);
  EXPECT_EQ(v2.Title, u"Caf\u00e9");
  EXPECT_EQ(v2.Artist, u"Artist");
  EXPECT_EQ(v2.Album, u"Album");
  EXPECT_EQ(v2.Year, u"2001");
  // ID3v1 genre 17 is written as its name.
  EXPECT_EQ(v2.Genre, u"Rock");
  // ID3v1 track 0 is no track, never the track "0".
  EXPECT_EQ(v2.Track, u"");
  EXPECT_FALSE(v2.Unsynchronised);
  const Bytes file = testutil::ReadFile(path);
  // The audio is found between the new ID3v2 tag and the 128-byte ID3v1 tag, counting back from
  // the end of the file.
  EXPECT_EQ(testutil::Crc32(file, file.size() - 128 - audio.size(), audio.size()), testutil::Crc32(audio));
}

TEST_F(TagOperationsTest, SyncFromAMissingTagWritesNothing) {
  struct TCase {
    app::TSyncDirection Direction;
    Bytes File;
  };
  const TCase cases[] = {
      {app::sdV1ToV2, Cat({mp3::V2Tag({{"TIT2", "Only v2"}, {"TRCK", "3"}}), Audio()})},
      {app::sdV2ToV1, Cat({Audio(), mp3::V1Tag({"Only v1", "", "", "", "", 3, 255})})},
  };
  for (const TCase& c : cases) {
    const std::string path = Write("song.mp3", c.File);
    for (const bool overwrite : {true, false}) {
      // Without the source tag the result is srNoSourceTag, with or without overwrite, and the
      // file is not written.
      EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), c.Direction, overwrite), app::srNoSourceTag);
      EXPECT_EQ(testutil::ReadFile(path), c.File);
    }
  }
}

TEST_F(TagOperationsTest, SyncWithoutOverwriteFillsOnlyEmptyFields) {
  const std::string toV1 = Write(
      "to-v1.mp3", Cat({mp3::V2Tag({{"TIT2", "V2 title"}, {"TPE1", "V2 artist"}, {"TRCK", "8/10"}, {"TCON", "Jazz"}}),
                        Audio(), mp3::V1Tag({"V1 title", "", "", "", "", 0, 255})}));
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(toV1), app::sdV2ToV1, false), app::srDone);
  const TV1Read v1 = ReadV1(toV1);
  // The ID3v1 title was filled, so without overwrite it is kept.
  EXPECT_EQ(v1.Title, "V1 title");
  EXPECT_EQ(v1.Artist, "V2 artist");
  EXPECT_EQ(v1.Track, 8);
  // ID3v1 track 0 and genre 255 count as empty, so "8/10" fills track 8 and "Jazz" fills genre 8.
  EXPECT_EQ(v1.Genre, 8);

  const std::string toV2 = Write("to-v2.mp3", Cat({mp3::V2Tag({{"TIT2", "V2 title"}}), Audio(),
                                                   mp3::V1Tag({"V1 title", "", "V1 album", "", "", 2, 255})}));
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(toV2), app::sdV1ToV2, false), app::srDone);
  const TV2Read v2 = ReadV2(toV2);
  EXPECT_EQ(v2.Title, u"V2 title");
  EXPECT_EQ(v2.Album, u"V1 album");
  // ID3v1 track 2 fills the missing TRCK as the text "2".
  EXPECT_EQ(v2.Track, u"2");
}

TEST_F(TagOperationsTest, SyncToV1TakesTheYearFromTheRecordingTimeWithoutAYearFrame) {
  // A 2.4 tag keeps its year in TDRC only, as do 2.3 tags of several writers; ID3v1
  // gets its first four characters. A TYER of a 2.3 tag still comes first.
  struct TCase {
    const char* Name;
    int Major;
    std::vector<std::pair<std::string, std::string>> Frames;
    std::string OldYear;
    bool Overwrite;
    std::string Expected;
  };
  // From TDRC only the first four characters are taken, whether it holds a bare year, a date or a
  // date and time. With overwrite, a tag without any year clears the old "1990"; without overwrite
  // it is kept.
  const TCase cases[] = {
      {"2.4 date, overwrite", 4, {{"TDRC", "2005-03-01"}}, "1990", true, "2005"},
      {"2.4 year, into an empty year", 4, {{"TDRC", "2005"}}, "", false, "2005"},
      {"2.4 date and time", 4, {{"TDRC", "2005-03-01T10:20"}}, "", true, "2005"},
      {"2.3 without TYER", 3, {{"TDRC", "2005-03-01"}}, "1990", true, "2005"},
      {"2.3 TYER first", 3, {{"TYER", "1999"}, {"TDRC", "2005"}}, "", true, "1999"},
      {"no year at all, overwrite", 4, {{"TIT2", "T"}}, "1990", true, ""},
      {"no year at all, kept", 4, {{"TIT2", "T"}}, "1990", false, "1990"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write(
        "song.mp3", Cat({mp3::V2Tag(c.Frames, c.Major), Audio(), mp3::V1Tag({"", "", "", c.OldYear, "", 0, 255})}));
    EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, c.Overwrite), app::srDone);
    EXPECT_EQ(ReadV1(path).Year, c.Expected);
  }
}

TEST_F(TagOperationsTest, SyncToV2WithoutOverwriteKeepsARecordingTime) {
  // A 2.4 tag has no TYER: its year is the recording time, which is not empty.
  const std::string path = Write("song.mp3", Cat({mp3::V2Tag({{"TDRC", "2005-03-01"}, {"TIT2", "T"}}, 4), Audio(),
                                                  mp3::V1Tag({"T", "", "", "1990", "", 0, 255})}));
  const auto bytes = testutil::ReadFile(path);
  // Every target field is already filled, so the result is srNotOverwritten and the file is left
  // byte for byte.
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV1ToV2, false), app::srNotOverwritten);
  EXPECT_EQ(testutil::ReadFile(path), bytes);
}

TEST_F(TagOperationsTest, SyncWithoutOverwriteWritesNothingWhenAllIsFilled) {
  // Every target field is filled, or the source has nothing for it (a genre ID3v1
  // cannot name counts as nothing).
  const Bytes file =
      Cat({mp3::V2Tag({{"TIT2", "T"}, {"TPE1", "A"}, {"TALB", "B"}, {"TRCK", "1"}, {"TCON", "Synth Wave"}}), Audio(),
           mp3::V1Tag({"t", "a", "b", "1990", "", 3, 255})});
  const std::string path = Write("song.mp3", file);
  SetOldTime(path);
  const int64_t before = ModificationTime(path);
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, false), app::srNotOverwritten);
  EXPECT_EQ(testutil::ReadFile(path), file);
  // The unchanged date shows the file was not even rewritten with the same bytes.
  EXPECT_EQ(ModificationTime(path), before);
}

TEST_F(TagOperationsTest, SyncKeepsTheFileDateWhenAsked) {
  const std::string path =
      Write("song.mp3", Cat({mp3::V2Tag({{"TIT2", "New"}}), Audio(), mp3::V1Tag({"Old", "", "", "", "", 0, 255})}));
  SetOldTime(path);
  const int64_t before = ModificationTime(path);
  Writer_.Settings.ModifyFileDate = true;
  // Overwrite replaces the old ID3v1 title, so this write really happens while the date stays.
  EXPECT_EQ(Ops_.SynchronizeFileTags(Q(path), app::sdV2ToV1, true), app::srDone);
  EXPECT_EQ(ReadV1(path).Title, "New");
  EXPECT_EQ(ModificationTime(path), before);
}

}  // namespace

// --- Deleting frames ---------------------------------------------------------------

namespace {

// Names come in the order the tag holds its frames, so a test sees which places went, not only how
// many.
std::vector<std::string> FrameNames(const std::string& path) {
  tags::TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  std::vector<std::string> names;
  for (int i = 0; i < tag.Frames().Count(); ++i) names.push_back(tag.Frames()[i].Name());
  tag.Close();
  return names;
}

TEST_F(TagOperationsTest, DeleteFramesTakesTheFramesAtTheGivenPlacesAndKeepsTheAudio) {
  struct TCase {
    const char* Name;
    std::vector<int> Positions;
    std::vector<std::string> Left;
  };
  // Places count from 0. {3, 1} and {1, 3} both take TPE1 and TCON. In {0, 0, 4, 9, -1} the
  // repeated 0 takes TIT2 once, and 4, 9 and -1 are past the four frames or before the first, so
  // they take nothing.
  const TCase cases[] = {
      {"HighestFirst", {3, 1}, {"TIT2", "TALB"}},
      // A list sorted by another column gives the places in any order.
      {"AnyOrder", {1, 3}, {"TIT2", "TALB"}},
      {"TwiceAndOutside", {0, 0, 4, 9, -1}, {"TPE1", "TALB", "TCON"}},
      {"None", {}, {"TIT2", "TPE1", "TALB", "TCON"}},
  };
  const Bytes audio = Audio();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path =
        Write("frames.mp3", Cat({mp3::V2Tag({{"TIT2", "A"}, {"TPE1", "B"}, {"TALB", "C"}, {"TCON", "D"}}), audio}));
    Ops_.DeleteFrames(Q(path), c.Positions);
    EXPECT_EQ(FrameNames(path), c.Left);
    const Bytes after = testutil::ReadFile(path);
    ASSERT_GE(after.size(), audio.size());
    // The audio must end the file unchanged, however much the tag in front of it shrank.
    EXPECT_EQ(Bytes(after.end() - std::ptrdiff_t(audio.size()), after.end()), audio);
  }
}

TEST_F(TagOperationsTest, DeleteFramesKeepsTheFileDateWhenAsked) {
  for (const bool keep : {true, false}) {
    const std::string path = Write(keep ? "kept.mp3" : "changed.mp3",
                                   Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}}), Audio()}));
    SetOldTime(path);
    const int64_t before = ModificationTime(path);
    Writer_.Settings.ModifyFileDate = keep;
    // Place 1 is TPE1, so the file really changes while its date is checked.
    Ops_.DeleteFrames(Q(path), {1});
    EXPECT_EQ(ModificationTime(path) == before, keep);
  }
}

TEST_F(TagOperationsTest, DeleteFramesOfAMissingFileThrowsAndCreatesNothing) {
  // A missing file throws, and no file is made under its name.
  EXPECT_THROW(Ops_.DeleteFrames(Q(Folder_.File("gone.mp3")), {0}), tags::EFileError);
  EXPECT_TRUE(Folder_.List().empty());
}

}  // namespace
