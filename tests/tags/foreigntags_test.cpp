// Tags as other writers make them: UTF-16 strings in big-endian order, and 2.4 frame
// sizes stored as plain integers. Each reads right and survives the next save.

#include <gtest/gtest.h>

#include "builders.h"
#include "id3v2tag.h"
#include "tagsconsts.h"

using namespace tags;
using builders::Bytes;
using builders::Cat;
using builders::Str;

namespace {

// --- UTF-16 in big-endian order ---------------------------------------------------------

// "T" + U+0410 and friends, each string with its own mark; the comment's text is
// little-endian after a big-endian description.
const Bytes kTitle = {1, 0xFE, 0xFF, 0x00, 'T', 0x04, 0x10};
// The shared description is big-endian: mark FE FF, then 'd' and U+0410 as high-byte-first pairs,
// and the two zero bytes that end a UTF-16 string before a further field.
const Bytes kDescription = {0xFE, 0xFF, 0x00, 'd', 0x04, 0x10, 0x00, 0x00};
// Encoding byte 1 and the language come first; the comment text then carries its own little-endian
// mark FF FE, so 'c' is 63 00 and U+0410 is 10 04, and it has no terminator because it ends the
// frame.
const Bytes kComment = Cat({{1}, Str("eng"), kDescription, {0xFF, 0xFE, 'c', 0x00, 0x10, 0x04}});
const Bytes kUserText = Cat({{1}, kDescription, {0xFE, 0xFF, 0x00, 'v', 0x04, 0x10}});

// A 2.2 PIC frame takes a three-letter image format with no terminator, while APIC takes a
// zero-terminated MIME type; picture type 3 must read back as ptCoverFront.
Bytes PicturePayload(int major) {
  return Cat({{1}, major == 2 ? Str("PNG") : Cat({Str("image/png"), {0}}), {3}, kDescription, Str("png-data")});
}

// The parameter is the major version (2, 3 or 4), which picks the frame names and the picture
// layout.
class BigEndianUtf16 : public builders::TActiveTagTest, public testing::WithParamInterface<int> {
 protected:
  // Whichever mark each string carries, every field must decode to the same characters; Find with
  // index 0 looks at the first frame of its kind.
  void ExpectReadRight() {
    EXPECT_EQ(tag_.TextFrames().Title(), u"T\u0410");
    std::string language;
    std::u16string description, content;
    ASSERT_TRUE(tag_.Comments().Find(language, description, content, 0));
    EXPECT_EQ(description, u"d\u0410");
    EXPECT_EQ(content, u"c\u0410");
    std::u16string text;
    ASSERT_TRUE(tag_.UserText().Find(description, text, 0));
    EXPECT_EQ(description, u"d\u0410");
    EXPECT_EQ(text, u"v\u0410");
    std::string mime;
    TID3v2PictureType type = ptOther;
    TMemoryStream data;
    ASSERT_TRUE(tag_.Pictures().Find(mime, type, description, data, 0));
    EXPECT_EQ(description, u"d\u0410");
    EXPECT_EQ(type, ptCoverFront);
    EXPECT_EQ(data.Bytes(), Str("png-data"));
  }
};

TEST_P(BigEndianUtf16, ReadsRightAndSurvivesASaveOfAnotherField) {
  const int major = GetParam();
  const bool v22 = major == 2;
  OpenWith(builders::Tag(major, 0,
                         Cat({builders::Frame(major, v22 ? "TT2" : "TIT2", kTitle),
                              builders::Frame(major, v22 ? "COM" : "COMM", kComment),
                              builders::Frame(major, v22 ? "TXX" : "TXXX", kUserText),
                              builders::Frame(major, v22 ? "PIC" : "APIC", PicturePayload(major))}),
                         512));
  ExpectReadRight();

  // Majors 2, 3 and 4 map to the enum values 0, 1 and 2, so the tag is saved in the version it was
  // read in, as the check on MajorVersion after Reopen confirms.
  tag_.SetVersionToSave(TID3v2VersionToSave(major - 2));
  // Only the album changes, so the other four payloads must be written back byte for byte with
  // their big-endian marks intact.
  tag_.TextFrames().SetAlbum(u"Other");
  tag_.Commit();
  Reopen();
  EXPECT_EQ(tag_.Header().MajorVersion(), major);
  EXPECT_EQ(PayloadOf(fiTitle), kTitle);
  EXPECT_EQ(PayloadOf(fiComments), kComment);
  EXPECT_EQ(PayloadOf(fiUserText), kUserText);
  EXPECT_EQ(PayloadOf(fiAttachedPicture), PicturePayload(major));
  EXPECT_EQ(tag_.TextFrames().Album(), u"Other");
  ExpectReadRight();
  EXPECT_TRUE(tag_.ReadWarnings().empty()) << "a big-endian mark is valid";
}

INSTANTIATE_TEST_SUITE_P(Versions, BigEndianUtf16, testing::Values(2, 3, 4),
                         [](const auto& info) { return "v2" + std::to_string(info.param); });

// --- 2.4 frame sizes as plain integers --------------------------------------------------

// A 2.4 frame header whose size is a plain big-endian integer.
Bytes PlainFrame(std::string_view name, const Bytes& payload) {
  // The two zero bytes are the frame flags.
  return Cat({Str(name), builders::BE(uint32_t(payload.size()), 4), {0, 0}, payload});
}

// Encoding byte 0 comes first, so the payload is one byte longer than the fill: 199 'x' gives a
// size of 200, which is C8.
Bytes LongText(size_t length, char fill) { return Cat({{0}, Bytes(length, uint8_t(fill))}); }

// Area holds the frame bytes after the tag header, Frames is the count LoadFrames must return,
// Plain says whether the plain-size warning is expected, and FirstPayload is the first frame's
// payload.
struct TSizeCase {
  const char* Name;
  Bytes Area;
  int Frames;
  bool Plain;
  Bytes FirstPayload;
};

class FrameSizes24 : public testing::TestWithParam<TSizeCase> {};

TEST_P(FrameSizes24, AreReadAsSyncSafeOrPlainPerTag) {
  const TSizeCase& c = GetParam();
  TID3v2Tag tag;
  EXPECT_EQ(builders::LoadFrames(tag, 4, c.Area), c.Frames);
  ASSERT_GE(tag.Frames().Count(), 1);
  EXPECT_EQ(builders::Payload(tag.Frames()[0]), c.FirstPayload);
  // The bytes of a damaged frame are kept, and said to be.
  int unreadable = 0;
  // The warnings must be exactly the plain-size warning, if any, plus one for each frame kept as
  // unreadable bytes.
  for (int i = 0; i < tag.Frames().Count(); ++i) unreadable += tag.Frames()[i].Unreadable() != TUnreadable::None;
  std::vector<std::string> plain;
  for (const std::string& w : tag.ReadWarnings())
    if (w == sPlainFrameSizes) plain.push_back(w);
  EXPECT_EQ(tag.ReadWarnings().size(), plain.size() + size_t(unreadable));
  EXPECT_EQ(plain, c.Plain ? std::vector<std::string>{sPlainFrameSizes} : std::vector<std::string>{});
}

const Bytes k200 = LongText(199, 'x');   // size C8: bit 7 set, not sync-safe at all
const Bytes k256 = LongText(255, 'y');   // size 00 00 01 00: 128 as sync-safe, 256 plain
// Its size is below 0x80, so it reads the same as sync-safe or as plain.
const Bytes kShort = builders::Text("Artist");

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSizes24,
    testing::Values(
        TSizeCase{"PlainThroughout",
                  Cat({PlainFrame("TIT2", k200), PlainFrame("TPE1", kShort), PlainFrame("TALB", k256), builders::Zeros(64)}),
                  3, true, k200},
        TSizeCase{"PlainOnlyOnTheLastFrameWithoutPadding", Cat({PlainFrame("TPE1", kShort), PlainFrame("TIT2", k256)}),
                  2, true, kShort},
        TSizeCase{"PlainFrameBeforePadding", Cat({PlainFrame("TIT2", k256), builders::Zeros(300)}), 1, true, k256},
        TSizeCase{"SyncSafe",
                  Cat({builders::Frame24("TIT2", k200), builders::Frame24("TPE1", kShort), builders::Frame24("TALB", k256),
                       builders::Zeros(64)}),
                  3, false, k200},
        TSizeCase{"SyncSafeLastFrameWithoutPadding", Cat({builders::Frame24("TPE1", kShort), builders::Frame24("TIT2", k256)}),
                  2, false, kShort},
        // Sizes below 0x80 read alike either way.
        TSizeCase{"SmallSizesTellNothing", Cat({PlainFrame("TIT2", kShort), PlainFrame("TPE1", kShort), builders::Zeros(8)}),
                  2, false, kShort},
        // Neither reading ends on a frame, padding or the end: the area ends at the
        // damaged frame, the frame before it stays and the damaged one is kept as bytes.
        TSizeCase{"NeitherReadingFits",
                  Cat({PlainFrame("TPE1", kShort), Str("TIT2"), builders::BE(0x150, 4), {0, 0}, Bytes(100, 'z')}), 2, false,
                  kShort}),
    [](const auto& info) { return std::string(info.param.Name); });

class PlainFrameSizes : public builders::TActiveTagTest {};

TEST_F(PlainFrameSizes, KeepEveryFrameAndAreWrittenSyncSafe) {
  // The payload is 155 bytes (0x9B, bit 7 set), so the comment frame alone shows the sizes are
  // plain.
  const Bytes comment = Cat({{0}, Str("eng"), {0}, Bytes(150, 'c')});
  OpenWith(builders::Tag(
      4, 0, Cat({PlainFrame("TIT2", k200), PlainFrame("TPE1", kShort), PlainFrame("COMM", comment)}), 1024));
  ASSERT_EQ(tag_.Frames().Count(), 3);
  EXPECT_EQ(PayloadOf(fiComments), comment);
  EXPECT_EQ(tag_.ReadWarnings(), std::vector<std::string>{"frame sizes are not sync-safe (read as plain integers)"});

  tag_.SetVersionToSave(ive2_4);
  tag_.Commit();
  const Bytes written = testutil::ReadFile(path_);
  // The same payloads are written back with sync-safe sizes, in the order they were read.
  const Bytes frames =
      Cat({builders::Frame24("TIT2", k200), builders::Frame24("TPE1", kShort), builders::Frame24("COMM", comment)});
  EXPECT_EQ(Bytes(written.begin() + 10, written.begin() + 10 + std::ptrdiff_t(frames.size())), frames);
  // The file keeps its 1024-byte tag region plus the 64 bytes behind it.
  EXPECT_EQ(written.size(), 1024u + 64) << "the tag kept its region";

  // On reopening, the sizes are sync-safe, so no plain-size warning is expected.
  Reopen();
  EXPECT_EQ(tag_.Frames().Count(), 3);
  EXPECT_EQ(PayloadOf(fiTitle), k200);
  EXPECT_TRUE(tag_.ReadWarnings().empty()) << "each Open starts a new list";
}

}  // namespace
