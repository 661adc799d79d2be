// Tags that common writers got wrong: read as much of them as other readers do, and
// never let a save throw away what the reader could not parse. Each case is a whole file
// built byte by byte; a save that changes one field must keep every other frame, and
// the bytes that were not understood stay as they were or the save is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builders.h"
#include "id3v2tag.h"
#include "testutil.h"

namespace {

using namespace tags;
using builders::BE;
using builders::Bytes;
using builders::Cat;
using builders::Frame23;
using builders::Frame24;
using builders::Header;
using builders::Str;
using builders::SyncSafe;
using builders::Text;
using builders::Zeros;
using testutil::ReadFile;
using testutil::WriteFile;

// The frames a tagger writes for an album track, in the layout of `major`.
Bytes AlbumFrames(int major) {
  const auto frame = [&](std::string_view name, const Bytes& payload) {
    return major == 3 ? Frame23(name, payload) : Frame24(name, payload);
  };
  return Cat({frame("TIT2", Text("River")), frame("TPE1", Text("The Band")), frame("TALB", Text("Old Album")),
              frame("TRCK", Text("3/12")), frame("TCON", Text("Rock")),
              frame(major == 3 ? "TYER" : "TDRC", Text("2005")),
              frame("PRIV", Cat({Str("owner@example"), Zeros(1), Bytes(300, 0x5A)}))});
}

const std::vector<std::pair<TID3v2FrameID, std::u16string>> kAlbumTexts = {
    {fiTitle, u"River"}, {fiArtist, u"The Band"}, {fiTrack, u"3/12"}, {fiGenre, u"Rock"}};

// A frame whose flags ask for a data-length indicator its one byte cannot hold.
const Bytes kBrokenTENC = Frame24("TENC", {0}, 0, 0x01);

Bytes Audio() {
  Bytes audio = testutil::RandomBytes(6000, 77);
  for (size_t i = 0; i + 4 < audio.size(); i += 417) {
    audio[i] = 0xFF;
    audio[i + 1] = 0xFB;
  }
  return audio;
}

struct TBrokenCase {
  const char* Name;
  Bytes File;
  // What a one-field save must find in the file afterwards, byte for byte (empty: none).
  Bytes KeptBytes;
  // The header flags the rewritten tag carries.
  uint8_t FlagsAfter;
};

// A tag region of `region` bytes around `body`, its flags `flags`.
Bytes Region(int major, uint8_t flags, const Bytes& body, size_t region = 1024) {
  return builders::Tag(major, flags, body, region);
}

std::vector<TBrokenCase> BrokenCases() {
  const Bytes junk = Cat({Zeros(2), Str("left over by an old writer")});
  return {
      // The extended-header flag without an extended header: the frames follow the
      // header at once.
      {"ExtendedHeaderFlagWithoutOne24", Cat({Region(4, 0x40, AlbumFrames(4)), Audio()}), {}, 0},
      {"ExtendedHeaderFlagWithoutOne23", Cat({Region(3, 0x40, AlbumFrames(3)), Audio()}), {}, 0},
      // A broken first frame, the others after it.
      {"BrokenFirstFrame24", Cat({Region(4, 0, Cat({kBrokenTENC, AlbumFrames(4)})), Audio()}), kBrokenTENC, 0},
      // Both at once: the flag, then the broken frame.
      {"FlagAndBrokenFrame24", Cat({Region(4, 0x40, Cat({kBrokenTENC, AlbumFrames(4)})), Audio()}), kBrokenTENC, 0},
      // Leftovers in the padding are no padding: they stay behind the frames.
      {"JunkAfterTheFrames23", Cat({Region(3, 0, Cat({AlbumFrames(3), junk})), Audio()}), junk, 0},
      // The file ends in the padding of its tag: every frame is whole.
      {"CutInThePadding24", Cat({Header(4, 0, 4000), AlbumFrames(4), Zeros(100)}), {}, 0},
  };
}

class BrokenTag : public testing::TestWithParam<TBrokenCase> {
 protected:
  BrokenTag() { Tag.SetName("ID3v2Tag"); }

  void Open() {
    Tag.Close();
    Tag.SetFileName(Path);
    Tag.Open();
    ASSERT_TRUE(Tag.Active());
  }

  void ExpectAlbumTrack(const std::u16string& album) {
    for (const auto& [kind, text] : kAlbumTexts) EXPECT_EQ(Tag.TextFrames().GetText(kind), text) << int(kind);
    EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), album);
    const int major = Tag.Header().MajorVersion();
    EXPECT_EQ(Tag.TextFrames().GetText(major == 3 ? fiYear : fiRecordingTime), u"2005");
    ASSERT_NE(Tag.Frames().GetFrame(fiPrivate), nullptr);
    EXPECT_EQ(Tag.Frames().GetFrame(fiPrivate)->DataSize(), 314u);
  }

  testutil::TTempFolder Folder;
  testutil::TErrorCapture Errors;
  TID3v2Tag Tag;
  const std::string Path = Folder.File("song.mp3");
};

TEST_P(BrokenTag, EveryWholeFrameIsReadAndTheReaderSaysWhatItTolerated) {
  WriteFile(Path, GetParam().File);
  Open();
  ExpectAlbumTrack(u"Old Album");
  EXPECT_FALSE(Tag.ReadWarnings().empty());
  EXPECT_TRUE(Tag.NeedsRepair());
}

TEST_P(BrokenTag, AOneFieldSaveKeepsEveryOtherFrameAndWhatWasNotUnderstood) {
  const TBrokenCase& c = GetParam();
  WriteFile(Path, c.File);
  Open();
  Tag.SetVersionToSave(TID3v2VersionToSave(Tag.Header().MajorVersion() - 2));
  Tag.TextFrames().SetAlbum(u"New Album");
  Tag.Commit();
  Open();
  ExpectAlbumTrack(u"New Album");
  EXPECT_EQ(Tag.Header().Flags().Has(hfExtendedHeader), (c.FlagsAfter & 0x40) != 0);
  const Bytes after = ReadFile(Path);
  if (!c.KeptBytes.empty()) {
    EXPECT_NE(std::search(after.begin(), after.end(), c.KeptBytes.begin(), c.KeptBytes.end()), after.end());
  }
  // The audio is untouched.
  const Bytes audio = Audio();
  if (std::equal(audio.rbegin(), audio.rend(), c.File.rbegin())) {
    EXPECT_TRUE(std::equal(audio.rbegin(), audio.rend(), after.rbegin()));
  }
  EXPECT_TRUE(Errors.Messages().empty());
}

TEST_P(BrokenTag, ARepairWritesTheTagFromWhatWasRead) {
  WriteFile(Path, GetParam().File);
  Open();
  EXPECT_EQ(Tag.DropUnreadable().empty(), GetParam().KeptBytes.empty());
  Tag.SetVersionToSave(TID3v2VersionToSave(Tag.Header().MajorVersion() - 2));
  Tag.Commit();
  Open();
  ExpectAlbumTrack(u"Old Album");
  EXPECT_TRUE(Tag.ReadWarnings().empty()) << Tag.ReadWarnings().front();
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenTag, testing::ValuesIn(BrokenCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

class UnsavableTag : public testing::Test {
 protected:
  UnsavableTag() { Tag.SetName("ID3v2Tag"); }
  void Open() {
    Tag.Close();
    Tag.SetFileName(Path);
    Tag.Open();
  }
  testutil::TTempFolder Folder;
  testutil::TErrorCapture Errors;
  TID3v2Tag Tag;
  const std::string Path = Folder.File("song.mp3");
};

TEST_F(UnsavableTag, AFileCutInsideAFrameIsReadButOnlyARepairWritesIt) {
  const Bytes picture = Frame24("APIC", Cat({{0}, Str("image/png"), {0, 3, 0}, Bytes(3000, 0x89)}));
  const Bytes file = Cat({Header(4, 0, 8000), AlbumFrames(4), Bytes(picture.begin(), picture.begin() + 1200)});
  WriteFile(Path, file);
  Open();
  ASSERT_TRUE(Tag.CutShort());
  EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), u"Old Album");
  ASSERT_EQ(Tag.Frames()[Tag.Frames().Count() - 1].Unreadable(), TUnreadable::Cut);

  Tag.TextFrames().SetAlbum(u"New Album");
  Tag.SetVersionToSave(ive2_4);
  try {
    Tag.Commit();
    ADD_FAILURE() << "saved a tag whose last frame the file cuts";
  } catch (const EUnreadableTag& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(Path), std::string::npos) << what;
    EXPECT_NE(what.find("APIC"), std::string::npos) << what;
  }
  EXPECT_EQ(ReadFile(Path), file);

  const std::vector<std::string> dropped = Tag.DropUnreadable();
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_NE(dropped[0].find("APIC"), std::string::npos);
  Tag.Commit();
  Open();
  EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), u"New Album");
  EXPECT_EQ(Tag.TextFrames().GetText(fiTitle), u"River");
  EXPECT_FALSE(Tag.NeedsRepair());
}

TEST_F(UnsavableTag, AFrameRunningPastTheEndOfTheTagIsReadAroundButOnlyARepairWritesIt) {
  const Bytes runsPast = Cat({Str("TXXX"), SyncSafe(400), Zeros(2), Text("desc"), Str("value")});
  const Bytes file = Cat({Region(4, 0, Cat({AlbumFrames(4), runsPast}), 0), Audio()});
  WriteFile(Path, file);
  Open();
  EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), u"Old Album");
  ASSERT_EQ(Tag.Frames()[Tag.Frames().Count() - 1].Unreadable(), TUnreadable::Cut);
  Tag.SetVersionToSave(ive2_4);
  Tag.TextFrames().SetAlbum(u"New Album");
  EXPECT_THROW(Tag.Commit(), EUnreadableTag);
  EXPECT_EQ(ReadFile(Path), file);
}

TEST_F(UnsavableTag, BytesAfterTheFramesOfA24TagAreKeptOnlyByLeavingTheFile) {
  // Behind frames written with sync-safe sizes (a title of 200 bytes needs two size
  // bytes), such bytes could make a reader take the sizes for plain integers.
  const Bytes file = Cat({Region(4, 0, Cat({Frame24("TIT2", Cat({{0}, Bytes(200, 't')})), Bytes(40, 0xFF)}), 0),
                          Audio()});
  WriteFile(Path, file);
  Open();
  ASSERT_EQ(Tag.Frames()[Tag.Frames().Count() - 1].Unreadable(), TUnreadable::Cut);
  Tag.SetVersionToSave(ive2_4);
  Tag.TextFrames().SetAlbum(u"New Album");
  EXPECT_THROW(Tag.Commit(), EUnreadableTag);
  EXPECT_EQ(ReadFile(Path), file);
  Tag.DropUnreadable();
  Tag.Commit();
  Open();
  EXPECT_EQ(Tag.TextFrames().GetText(fiTitle), std::u16string(200, u't'));
  EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), u"New Album");
}

TEST_F(UnsavableTag, ASkippedFrameCannotBeCarriedIntoAnotherVersion) {
  const Bytes file = Cat({Region(4, 0, Cat({kBrokenTENC, AlbumFrames(4)})), Audio()});
  WriteFile(Path, file);
  Open();
  Tag.SetVersionToSave(ive2_3);
  Tag.TextFrames().SetAlbum(u"New Album");
  EXPECT_THROW(Tag.Commit(), EUnreadableTag);
  EXPECT_EQ(ReadFile(Path), file);
  // A plan for a save of both ends refuses the same way.
  TID3v2Tag::TRegionPlan plan;
  EXPECT_THROW(Tag.PlanCommit(plan), EUnreadableTag);
}

TEST_F(UnsavableTag, AFrameAddedToATagWithTrailingBytesIsWrittenBeforeThem) {
  const Bytes junk = Str("junk\xFF\xFF\xFF\xFF");
  WriteFile(Path, Cat({Region(3, 0, Cat({Frame23("TIT2", Text("t")), junk}), 200), Audio()}));
  Open();
  Tag.SetVersionToSave(ive2_3);
  Tag.TextFrames().SetAlbum(u"Added");
  Tag.Commit();
  Open();
  EXPECT_EQ(Tag.TextFrames().GetText(fiAlbum), u"Added");
  EXPECT_EQ(Tag.TextFrames().GetText(fiTitle), u"t");
  ASSERT_EQ(Tag.Frames()[Tag.Frames().Count() - 1].Unreadable(), TUnreadable::Trailing);
  EXPECT_EQ(Tag.Frames()[Tag.Frames().Count() - 1].Data().Bytes(), junk);
}

TEST_F(UnsavableTag, ARealExtendedHeaderStillCountsItsDeclaredSize) {
  // A 2.4 extended header of 8 bytes: two more than its fields, as its size says.
  const Bytes ext = Cat({SyncSafe(8), {1, 0}, Zeros(2)});
  WriteFile(Path, Cat({Region(4, 0x40, Cat({ext, Frame24("TIT2", Text("t"))})), Audio()}));
  Open();
  EXPECT_TRUE(Tag.Header().Flags().Has(hfExtendedHeader));
  EXPECT_EQ(Tag.TextFrames().GetText(fiTitle), u"t");
  EXPECT_TRUE(Tag.ReadWarnings().empty());
}

}  // namespace
