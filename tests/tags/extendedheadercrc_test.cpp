// The extended header's CRC and 2.3 padding size describe the tag as written: a reader
// that checks the CRC must accept every tag we save.

#include <gtest/gtest.h>

#include "builders.h"
#include "id3v2tag.h"
#include "textcodec.h"

using namespace tags;
using builders::BE;
using builders::Bytes;
using builders::Cat;
using builders::Str;
using builders::SyncSafe;

namespace {

constexpr size_t kRegion = 512;

class ExtendedHeaderCrc : public builders::TActiveTagTest {
 protected:
  // The tag region of the file as written.
  Bytes WrittenRegion() {
    const Bytes file = testutil::ReadFile(path_);
    EXPECT_EQ(file.size(), kRegion + 64) << "the tag kept its region";
    return Bytes(file.begin(), file.begin() + std::ptrdiff_t(std::min(file.size(), kRegion)));
  }
};

TEST_F(ExtendedHeaderCrc, Of23CoversTheNewFramesAndThePaddingSizeIsThePaddingWritten) {
  // With a stale CRC, and without one that is asked for before the save.
  for (const bool hadCrc : {true, false}) {
    SCOPED_TRACE(hadCrc ? "stale CRC" : "CRC asked for");
    const Bytes ext = hadCrc ? Cat({BE(10, 4), {0x80, 0}, BE(7, 4), BE(0xDEADBEEF, 4)}) : Cat({BE(6, 4), {0, 0}, BE(7, 4)});
    OpenWith(builders::Tag(3, 0x40, Cat({ext, builders::Frame23("TIT2", builders::Text("old"))}), kRegion));
    if (!hadCrc) tag_.ExtendedHeader().SetFlags({ehfCRCDataPresent});
    tag_.SetVersionToSave(ive2_3);
    tag_.TextFrames().SetTitle(u"a new title");
    tag_.Commit();

    const Bytes frames = builders::Frame23("TIT2", builders::Text("a new title"));
    const uint32_t padding = uint32_t(kRegion - 10 - 14 - frames.size());
    const Bytes region = WrittenRegion();
    EXPECT_EQ(Bytes(region.begin() + 10, region.begin() + 24),
              Cat({BE(10, 4), {0x80, 0}, BE(padding, 4), BE(testutil::Crc32(frames), 4)}));
    EXPECT_EQ(Bytes(region.begin() + 24, region.begin() + 24 + std::ptrdiff_t(frames.size())), frames);

    Reopen();
    EXPECT_EQ(tag_.ExtendedHeader().CRCData(), testutil::Crc32(frames));
    EXPECT_EQ(tag_.ExtendedHeader().SizeOfPadding(), padding);
  }
}

TEST_F(ExtendedHeaderCrc, Of24CoversFramesAndPadding) {
  // The CRC's place depends on the flags before it.
  const std::vector<Bytes> layouts = {
      Cat({SyncSafe(12), {1, 0x20}, {5}, SyncSafe(0x12345, 5)}),
      Cat({SyncSafe(15), {1, 0x70}, {0}, {5}, SyncSafe(0x12345, 5), {1, 0x9D}}),
  };
  for (const Bytes& ext : layouts) {
    OpenWith(builders::Tag(4, 0x40, Cat({ext, builders::Frame24("TIT2", builders::Text("old"))}), kRegion));
    tag_.SetVersionToSave(ive2_4);
    tag_.TextFrames().SetTitle(u"a new title");
    tag_.Commit();

    const Bytes region = WrittenRegion();
    const size_t dataAt = 10 + ext.size();
    const uint32_t crc = testutil::Crc32(region, dataAt, kRegion - dataAt);
    Bytes expected = ext;
    const size_t crcAt = ext.size() == 12 ? 7 : 8;
    const Bytes field = SyncSafe(crc, 5);
    std::copy(field.begin(), field.end(), expected.begin() + std::ptrdiff_t(crcAt));
    EXPECT_EQ(Bytes(region.begin() + 10, region.begin() + std::ptrdiff_t(dataAt)), expected);
    const Bytes frames = builders::Frame24("TIT2", builders::Text("a new title"));
    EXPECT_EQ(Bytes(region.begin() + std::ptrdiff_t(dataAt), region.begin() + std::ptrdiff_t(dataAt + frames.size())),
              frames);
    Reopen();
    EXPECT_EQ(tag_.ExtendedHeader().CRCData(), crc);
  }
}

// A title whose 2.3 frame has a CRC that itself needs unsynchronisation (FF before E0 or
// above, or before 00), found by trying.
std::u16string TitleWithUnsynchronisedCrc() {
  for (int i = 0;; ++i) {
    const std::string text = "t" + std::to_string(i);
    const Bytes crc = BE(testutil::Crc32(builders::Frame23("TIT2", builders::Text(text))), 4);
    for (size_t k = 0; k + 1 < crc.size(); ++k)
      if (crc[k] == 0xFF && (crc[k + 1] >= 0xE0 || crc[k + 1] == 0)) return std::u16string(text.begin(), text.end());
  }
}

TEST_F(ExtendedHeaderCrc, Of23UnsynchronisedIsOverThePlainFrames) {
  // A title that needs unsynchronisation itself (FF E0 in Windows-1252), and one whose
  // CRC does.
  for (const std::u16string& title : {std::u16string(u"\u00FF\u00E0x"), TitleWithUnsynchronisedCrc()}) {
    const Bytes ext = Cat({BE(10, 4), {0x80, 0}, BE(7, 4), BE(0xDEADBEEF, 4)});
    TMemoryStream packed(Cat({ext, builders::Frame23("TIT2", builders::Text("old"))}));
    Unsynchronise(packed);
    OpenWith(builders::Tag(3, 0xC0, packed.Bytes(), kRegion));
    ASSERT_EQ(tag_.ExtendedHeader().CRCData(), 0xDEADBEEFu);
    tag_.SetVersionToSave(ive2_3);
    tag_.TextFrames().SetTitle(title);
    tag_.Commit();

    const Bytes region = WrittenRegion();
    ASSERT_EQ(region[5], 0xC0);
    const Bytes frames = builders::Frame23("TIT2", Cat({{0}, Str(tags::WideToAnsi(title))}));
    // The padding size field tells where the unsynchronised data ends.
    TMemoryStream plain(Bytes(region.begin() + 10, region.end()));
    Resynchronise(plain);
    const uint32_t padding = tags::ReadBigEndian(std::span<const uint8_t>(plain.Data() + 6, 4));
    ASSERT_LT(padding, kRegion);
    EXPECT_EQ(Bytes(region.end() - std::ptrdiff_t(padding), region.end()), Bytes(padding, 0));
    TMemoryStream data(Bytes(region.begin() + 10, region.end() - std::ptrdiff_t(padding)));
    Resynchronise(data);
    EXPECT_EQ(data.Bytes(), Cat({BE(10, 4), {0x80, 0}, BE(padding, 4), BE(testutil::Crc32(frames), 4), frames}));

    Reopen();
    EXPECT_EQ(tag_.TextFrames().Title(), title);
    EXPECT_EQ(tag_.ExtendedHeader().CRCData(), testutil::Crc32(frames));
    EXPECT_EQ(tag_.ExtendedHeader().SizeOfPadding(), padding);
    EXPECT_EQ(tag_.Padding(), int(padding));
  }
}

}  // namespace
