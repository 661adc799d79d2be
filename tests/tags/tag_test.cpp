// The tag component on real files: header, extended header and restrictions, the
// settings rules, reading, and writing back in place or through a new copy, with
// everything behind the tag region (audio, Lyrics3, ID3v1) carried over untouched.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "builders.h"
#include "id3v2tag.h"
#include "tagsconsts.h"
#include "testutil.h"

namespace {

using namespace tags;
using builders::BE;
using builders::Bytes;
using builders::Cat;
using builders::Frame22;
using builders::Frame23;
using builders::Frame24;
using builders::Header;
using builders::Payload;
using builders::Str;
using builders::SyncSafe;
using builders::Text;
using builders::Zeros;
using testutil::Crc32;
using testutil::ReadFile;
using testutil::WriteFile;

// Expected error text for a refusal by a tag named "ID3v2Tag": the name given to SetName, a colon
// and a space, then the message constant. Tags left unnamed report the message alone.
const std::string kNotApplicable = std::string("ID3v2Tag: ") + sNotApplicable;

// What follows the ID3v2 tag in a real file: MPEG audio (with sync words and bytes that
// look like tag headers), a Lyrics3 v2 block and a 128-byte ID3v1 tag. None of it is the
// engine's business, so all of it must survive every write byte for byte.
Bytes Tail() {
  // 20000 random bytes from seed 1234. The loop below stamps a frame-sync pair every 417 bytes, 48
  // pairs in all, so the writer meets bytes that look like audio frames right after the region.
  Bytes audio = testutil::RandomBytes(20000, 1234);
  // The bound i + 4 < size keeps the write to i + 1 inside the buffer.
  for (size_t i = 0; i + 4 < audio.size(); i += 417) {
    audio[i] = 0xFF;
    audio[i + 1] = 0xFB;
  }
  // A tag mark with a major byte, placed inside the audio. Anything that searched the file for the
  // mark, instead of trusting the header's size, would find it here and cut the tail short.
  const Bytes id3InAudio = Str("ID3\x03");
  std::copy(id3InAudio.begin(), id3InAudio.end(), audio.begin() + 5000);
  // Each Lyrics3 field is a three-letter id, a five-digit length and that many bytes; for example
  // LYR, 00011, then the 11 bytes of "Hello world". The body is 11 + 11 + 19 = 41 bytes.
  const Bytes lyricsBody = Cat({Str("LYRICSBEGIN"), Str("IND00003110"), Str("LYR00011Hello world")});
  char size[7];
  // The body length as six zero-padded decimal digits, "000041" here; the 7-byte buffer holds them
  // plus the terminator.
  std::snprintf(size, sizeof size, "%06zu", lyricsBody.size());
  // The fixed 128-byte ID3v1 tag: "TAG", then the title, zeros up to 127 bytes, and the genre as
  // the last byte.
  Bytes id3v1 = Cat({Str("TAG"), Str("Song title")});
  id3v1.resize(127, 0);
  id3v1.push_back(12);  // genre
  // Audio first, then the Lyrics3 body, its six-digit size and end marker, and the ID3v1 tag last,
  // as at the end of a real file.
  return Cat({audio, lyricsBody, Str(size), Str("LYRICS200"), id3v1});
}

// A tag region of `region` bytes (header included) holding one title frame.
Bytes TaggedFile(int major, size_t region, const Bytes& tail, const std::string& title = "old title") {
  // The version picks the frame builder. 2.2 uses the three-letter TT2 id, 2.3 and 2.4 the
  // four-letter TIT2, and any major other than 2 or 3 gets a 2.4 frame.
  const Bytes frame = major == 2 ? Frame22("TT2", Text(title)) : major == 3 ? Frame23("TIT2", Text(title))
                                                                           : Frame24("TIT2", Text(title));
  // Because the region counts the header, TaggedFile(3, 2048, tail) puts the first tail byte at
  // offset 2048.
  return Cat({builders::Tag(major, 0, frame, region), tail});
}

// Returns the region length a written file claims. It is 0 when there is no mark or fewer than 10
// bytes; otherwise it is 10 plus the sync-safe size at bytes 6 to 9, so a stored size of 2038
// gives 2048. A footer's 10 bytes are not added.
uint32_t RegionOf(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + DecodeSyncSafe(std::span(file).subspan(6, 4));
}

// Uses EXPECT rather than ASSERT because it returns a value. A failed stat is reported and a
// zeroed struct comes back, so the inode comparisons after it fail without stopping the test.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

class TagFileTest : public testing::Test {
 protected:
  // The name puts the "ID3v2Tag: " prefix on every error the fixture's Errors collects.
  TagFileTest() { Tag.SetName("ID3v2Tag"); }

  // Also scans "real", the subfolder the symlink test writes through. Any name holding the marker
  // of a rewrite's temporary file fails the test.
  void TearDown() override {
    // A rewrite leaves nothing behind in any folder it touched.
    for (const std::string& folder : {std::string(), std::string("real")})
      for (const std::string& name : Folder.List(folder))
        EXPECT_EQ(name.find(".sonivex-"), std::string::npos) << "stray temporary file " << name;
  }

  // SetFileName comes first: Open reads the file named last, and a changed name drops what was
  // read before.
  void OpenFile(const std::string& path) {
    Tag.SetFileName(path);
    Tag.Open();
  }
  void OpenFile() { OpenFile(Path); }

  // Appends to the tag's own frame list and returns the stored frame, so a caller can change it
  // further.
  TID3v2Frame& AddFrame(TID3v2FrameID id, const Bytes& payload) {
    TID3v2Frame& frame = Tag.Frames().Add();
    frame.SetFrameID(id);
    frame.SetData(payload);
    return frame;
  }

  // Replaces every frame with one title of exactly `payloadSize` bytes.
  void SetOnlyTitle(size_t payloadSize) {
    // Clearing first makes the title the only frame. The tag content is then 20 + payloadSize
    // bytes: 10 of tag header and 10 of a 2.3 frame header, 2.3 being the default save version.
    Tag.Frames().Clear();
    Bytes payload(payloadSize, 'x');
    // The first byte is zero and the rest are 'x'. payloadSize must be at least 1.
    payload[0] = 0;
    AddFrame(fiTitle, payload);
  }

  // Declared before Path. Members are built in declaration order, so Folder exists when Path is
  // computed from it.
  testutil::TTempFolder Folder;
  // Collects the messages reported while the fixture lives. Tests check that it stayed empty or
  // that it holds one exact text.
  testutil::TErrorCapture Errors;
  TID3v2Tag Tag;
  const std::string Path = Folder.File("song.mp3");
  // One tail per test, built before the test body writes any file.
  const Bytes TailBytes = Tail();
};

// --- The header ------------------------------------------------------------------------------

struct THeaderReadCase {
  const char* Name;
  int Major;
  // The raw flag byte written into the header.
  uint8_t Flags;
  // The flag set the reader must map that byte to.
  TID3v2HeaderFlags Expected;
};

class HeaderRead : public testing::TestWithParam<THeaderReadCase> {};

// Header(major, flags, 300, 7) builds the 10 bytes the reader loads. Size 300 and revision 7 must
// come back unchanged.
TEST_P(HeaderRead, MapsTheFlagBitsOfItsVersion) {
  TID3v2Tag tag;
  TMemoryStream stream(Header(GetParam().Major, GetParam().Flags, 300, 7));
  ASSERT_TRUE(tag.Header().LoadFromStream(stream));
  EXPECT_TRUE(tag.Header().Exists());
  EXPECT_EQ(tag.Header().MajorVersion(), GetParam().Major);
  EXPECT_EQ(tag.Header().RevisionNumber(), 7);
  EXPECT_EQ(tag.Header().Size(), 300u);
  EXPECT_EQ(tag.Header().Flags(), GetParam().Expected);
}

// The same bit means different things: 0x40 is compression for 2.2 but the extended-header flag
// for 2.3 and 2.4. The low nibble carries no flag for any version, and 0xF0 under 2.2 maps all
// four upper bits, the footer bit included.
INSTANTIATE_TEST_SUITE_P(
    Bits, HeaderRead,
    testing::Values(THeaderReadCase{"CompressedIn22", 2, 0x40, {hfCompressed}},
                    THeaderReadCase{"ExtendedIn23", 3, 0x40, {hfExtendedHeader}},
                    THeaderReadCase{"ExtendedIn24", 4, 0x40, {hfExtendedHeader}},
                    THeaderReadCase{"Unsynchronisation", 3, 0x80, {hfUnsynchronisation}},
                    THeaderReadCase{"Experimental", 3, 0x20, {hfExperimentalIndicator}},
                    THeaderReadCase{"Footer", 4, 0x10, {hfFooterPresent}},
                    THeaderReadCase{"LowBitsIgnored", 3, 0x0F, {}},
                    THeaderReadCase{"All22", 2, 0xF0,
                                    {hfUnsynchronisation, hfCompressed, hfExperimentalIndicator, hfFooterPresent}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HeaderRead, NeedsExactlyTheMarkAndTenBytes) {
  TID3v2Tag tag;
  // Four inputs without a tag: a lowercase mark, a correct mark with only 9 bytes, an ID3v1 mark,
  // and an empty stream. Each must report no tag and leave the major version at 0.
  const std::vector<Bytes> noTag = {Cat({Str("id3"), {3, 0, 0, 0, 0, 0, 0}}), Cat({Str("ID3"), {3, 0, 0, 0, 0, 0}}),
                                    Str("TAG"), {}};
  for (const Bytes& bytes : noTag) {
    TMemoryStream stream(bytes);
    EXPECT_FALSE(tag.Header().LoadFromStream(stream));
    EXPECT_FALSE(tag.Header().Exists());
    EXPECT_EQ(tag.Header().MajorVersion(), 0);
  }
  // No check on the version bytes: anything after the mark is taken as it is.
  TMemoryStream odd(Header(9, 0, 0x7F));
  EXPECT_TRUE(tag.Header().LoadFromStream(odd));
  EXPECT_EQ(tag.Header().MajorVersion(), 9);
}

struct THeaderWriteCase {
  const char* Name;
  int ReadMajor;
  uint8_t ReadFlags;
  // The value given to SetVersionToSave; that value plus two is the major version written.
  TID3v2VersionToSave Version;
  // The flag byte expected in the output.
  uint8_t Written;
};

class HeaderWrite : public testing::TestWithParam<THeaderWriteCase> {};

TEST_P(HeaderWrite, WritesOnlyWhatTheVersionToSaveCarries) {
  TID3v2Tag tag;
  // The tag is read with size 100, yet the expected output carries size 0 and revision 0.
  // SaveToStream on the header alone writes neither value back.
  TMemoryStream in(Header(GetParam().ReadMajor, GetParam().ReadFlags, 100));
  tag.Header().LoadFromStream(in);
  tag.SetVersionToSave(GetParam().Version);
  TMemoryStream out;
  // The return value is the number of bytes written, a header's 10 here.
  EXPECT_EQ(tag.Header().SaveToStream(out), 10u);
  EXPECT_EQ(out.Bytes(), Header(GetParam().Version + 2, GetParam().Written, 0));
}

// The flags read are carried bit by bit into the save version. Compression survives only into 2.2,
// extended header and experimental only into 2.3 and 2.4, and unsynchronisation into all three.
INSTANTIATE_TEST_SUITE_P(
    Versions, HeaderWrite,
    testing::Values(THeaderWriteCase{"All23", 3, 0xE0, ive2_3, 0xE0},
                    THeaderWriteCase{"Unsynchronisation24", 4, 0x80, ive2_4, 0x80},
                    THeaderWriteCase{"Compressed22", 2, 0xC0, ive2_2, 0xC0},
                    THeaderWriteCase{"ExtendedAndExperimentalNotIn22", 3, 0xE0, ive2_2, 0x80},
                    THeaderWriteCase{"CompressedNotIn23", 2, 0x40, ive2_3, 0x00},
                    // A footer is never written, so neither is its flag.
                    THeaderWriteCase{"FooterNever", 4, 0x90, ive2_4, 0x80},
                    THeaderWriteCase{"RevisionAlwaysZero", 4, 0x00, ive2_4, 0x00}),
    [](const auto& info) { return std::string(info.param.Name); });

struct THeaderFlagsCase {
  const char* Name;
  int ReadMajor;
  uint8_t ReadFlags;
  TID3v2VersionToSave Version;
  // The whole set handed to SetFlags in one call.
  TID3v2HeaderFlags Requested;
  // The flags that must be in effect afterwards.
  TID3v2HeaderFlags Expected;
  // The text expected after the tag name, or an empty string when no error may be reported.
  const char* Message;
};

class HeaderFlags : public testing::TestWithParam<THeaderFlagsCase> {};

TEST_P(HeaderFlags, RefusesWhatTheVersionCannotCarry) {
  const THeaderFlagsCase& c = GetParam();
  testutil::TErrorCapture errors;
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  TMemoryStream in(Header(c.ReadMajor, c.ReadFlags, 0));
  tag.Header().LoadFromStream(in);
  tag.SetVersionToSave(c.Version);
  tag.Header().SetFlags(c.Requested);
  EXPECT_EQ(tag.Header().Flags(), c.Expected);
  // An empty Message requires that no error was reported; otherwise there is exactly one, prefixed
  // with the tag's name.
  EXPECT_EQ(errors.Texts(), *c.Message ? std::vector<std::string>{std::string("ID3v2Tag: ") + c.Message}
                                       : std::vector<std::string>{});
}

// The outcome depends on the save version and on what was read. Compression needs 2.2 unless it
// was already read. Extended and experimental need 2.3 or later. A footer is refused as not
// supported unless the file already had one. Sets that only drop flags are accepted.
INSTANTIATE_TEST_SUITE_P(
    Rules, HeaderFlags,
    testing::Values(
        THeaderFlagsCase{"CompressedRefusedFor23", 3, 0, ive2_3, {hfCompressed}, {}, sNotApplicable},
        THeaderFlagsCase{"CompressedFor22", 2, 0, ive2_2, {hfCompressed}, {hfCompressed}, ""},
        THeaderFlagsCase{"ExperimentalRefusedFor22", 2, 0, ive2_2, {hfExperimentalIndicator}, {}, sNotApplicable},
        THeaderFlagsCase{"ExtendedRefusedFor22", 2, 0, ive2_2, {hfExtendedHeader}, {}, sNotApplicable},
        THeaderFlagsCase{"ExtendedAndMoreFor23", 3, 0, ive2_3,
                         {hfExtendedHeader, hfExperimentalIndicator, hfUnsynchronisation},
                         {hfExtendedHeader, hfExperimentalIndicator, hfUnsynchronisation}, ""},
        THeaderFlagsCase{"FooterRefused", 4, 0, ive2_4, {hfFooterPresent}, {}, sNotSupported},
        THeaderFlagsCase{"FooterAlreadyReadIsKept", 4, 0x10, ive2_4, {hfFooterPresent, hfUnsynchronisation},
                         {hfFooterPresent, hfUnsynchronisation}, ""},
        // A refusal keeps every flag as it was, the acceptable ones of the change too.
        THeaderFlagsCase{"WholeChangeRefused", 3, 0, ive2_3, {hfUnsynchronisation, hfCompressed}, {}, sNotApplicable},
        THeaderFlagsCase{"TurningOffIsAlwaysAccepted", 3, 0x60, ive2_2, {}, {}, ""},
        THeaderFlagsCase{"CompressedReadStaysFor23", 2, 0x40, ive2_3, {hfCompressed, hfUnsynchronisation},
                         {hfCompressed, hfUnsynchronisation}, ""},
        THeaderFlagsCase{"UnsynchronisationFor22", 2, 0, ive2_2, {hfUnsynchronisation}, {hfUnsynchronisation}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without SetName the text carries no prefix, and the caption reads "Error".
TEST(HeaderFlags, MessageOfAnUnnamedTagIsTheMessageAlone) {
  testutil::TErrorCapture errors;
  TID3v2Tag tag;
  tag.Header().SetFlags({hfFooterPresent});
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Messages()[0].Caption, "Error");
  EXPECT_EQ(errors.Messages()[0].Text, "Not supported");
}

// --- The extended header and its restrictions --------------------------------------------------

TEST(ExtendedHeader, Reads23WithAndWithoutCrc) {
  // Reading the 2.3 header with the extended flag first sets the version the extended header is
  // read against.
  TID3v2Tag tag;
  TMemoryStream header(Header(3, 0x40, 100));
  tag.Header().LoadFromStream(header);

  // 2.3 layout: a 4-byte big-endian size that excludes itself, two flag bytes, and a 4-byte
  // padding size. The trailing TIT2 belongs to the next frame and must stay unread. Only 0x80 of
  // the first flag byte matters, so 00 55 yields no flags.
  TMemoryStream plain(Cat({BE(6, 4), {0x00, 0x55}, BE(1234, 4), Str("TIT2")}));
  tag.ExtendedHeader().LoadFromStream(plain, 3);
  EXPECT_TRUE(tag.ExtendedHeader().Flags().Empty());
  EXPECT_EQ(tag.ExtendedHeader().SizeOfPadding(), 1234u);
  // Size reports the field's value, 6, while the stream advanced 10 bytes, the size field
  // included.
  EXPECT_EQ(tag.ExtendedHeader().Size(), 6u);
  EXPECT_EQ(plain.Position(), 10u);

  // With the CRC flag the size is 10, and four CRC bytes follow the padding size, so reading ends
  // at byte 14.
  TMemoryStream crc(Cat({BE(10, 4), {0x80, 0x00}, BE(7, 4), BE(0xDEADBEEF, 4)}));
  tag.ExtendedHeader().LoadFromStream(crc, 3);
  EXPECT_EQ(tag.ExtendedHeader().Flags(), TID3v2ExtendedHeaderFlags{ehfCRCDataPresent});
  EXPECT_EQ(tag.ExtendedHeader().CRCData(), 0xDEADBEEFu);
  EXPECT_EQ(tag.ExtendedHeader().SizeOfPadding(), 7u);
  EXPECT_EQ(tag.ExtendedHeader().Size(), 10u);
  EXPECT_EQ(crc.Position(), 14u);
}

TEST(ExtendedHeader, Reads24WithEveryOptionalField) {
  TID3v2Tag tag;
  TMemoryStream header(Header(4, 0x40, 100));
  tag.Header().LoadFromStream(header);
  // Restrictions 1001 1101: 40 KB, any encoding, 30 characters, PNG or JPEG, 256x256.
  TMemoryStream ext(Cat({SyncSafe(15), {1, 0x70}, {0}, {5}, SyncSafe(0xCAFEBABE, 5), {1, 0x9D}}));
  tag.ExtendedHeader().LoadFromStream(ext, 4);
  EXPECT_EQ(tag.ExtendedHeader().Flags(),
            (TID3v2ExtendedHeaderFlags{ehfTagIsAnUpdate, ehfCRCDataPresent, ehfTagRestrictions}));
  EXPECT_EQ(tag.ExtendedHeader().CRCData(), 0xCAFEBABEu);
  EXPECT_EQ(tag.ExtendedHeader().Size(), 15u);
  EXPECT_EQ(ext.Position(), 15u);
  const TID3v2TagRestrictions& r = tag.ExtendedHeader().TagRestrictions();
  EXPECT_EQ(r.TagSize, tsr32Frames_40KB);
  EXPECT_EQ(r.TextEncoding, terNoRestrictions);
  EXPECT_EQ(r.TextSize, tfszMax30Char);
  EXPECT_EQ(r.ImageEncoding, ierOnlyPNGorJPEG);
  EXPECT_EQ(r.ImageSize, isrMax256x256);

  // Written back in the same layout, from the values held.
  TMemoryStream out;
  // Equal bytes show the held CRC is written as it stands when the extended header is saved on its
  // own.
  tag.ExtendedHeader().SaveToStream(out, 4);
  EXPECT_EQ(out.Bytes(), ext.Bytes());
}

TEST(ExtendedHeader, Reads24EdgeLayouts) {
  TID3v2Tag tag;
  TMemoryStream header(Header(4, 0x40, 100));
  tag.Header().LoadFromStream(header);

  // A size below the minimum: nothing after it is taken for extended header.
  TMemoryStream small(Cat({SyncSafe(5), {1, 0x70}}));
  tag.ExtendedHeader().LoadFromStream(small, 4);
  EXPECT_TRUE(tag.ExtendedHeader().Flags().Empty());
  EXPECT_EQ(small.Position(), 4u);

  // Only the first of several flag bytes counts.
  TMemoryStream twoFlagBytes(Cat({SyncSafe(9), {2, 0x10, 0x70}, {1, 0xC0}}));
  tag.ExtendedHeader().LoadFromStream(twoFlagBytes, 4);
  EXPECT_EQ(tag.ExtendedHeader().Flags(), TID3v2ExtendedHeaderFlags{ehfTagRestrictions});
  EXPECT_EQ(tag.ExtendedHeader().TagRestrictions().TagSize, tsr32Frames_4KB);
  EXPECT_EQ(twoFlagBytes.Position(), 9u);

  // A damaged tag that ends inside the extended header reads as zeros, never beyond.
  TMemoryStream cut(Cat({SyncSafe(15), {1, 0x70}, {0}, {5, 0x01}}));
  tag.ExtendedHeader().LoadFromStream(cut, 4);
  EXPECT_EQ(cut.Position(), cut.Size());
}

TEST(ExtendedHeader, Writes23Layout) {
  TID3v2Tag tag;
  TMemoryStream crc(Cat({BE(10, 4), {0x80, 0x00}, BE(7, 4), BE(0xDEADBEEF, 4)}));
  tag.ExtendedHeader().LoadFromStream(crc, 3);
  TMemoryStream out;
  // Saving as 2.3 after reading 2.3 with a CRC reproduces the input exactly, padding size 7 and
  // CRC value included.
  tag.ExtendedHeader().SaveToStream(out, 3);
  EXPECT_EQ(out.Bytes(), crc.Bytes());

  // After Clear there are no flags and the padding size is 0, giving the minimal 10 bytes.
  tag.ExtendedHeader().Clear();
  TMemoryStream plain;
  tag.ExtendedHeader().SaveToStream(plain, 3);
  EXPECT_EQ(plain.Bytes(), Cat({BE(6, 4), {0, 0}, BE(0, 4)}));

  TMemoryStream none;
  // Version 2.2 has no extended header, so nothing is written.
  tag.ExtendedHeader().SaveToStream(none, 2);
  EXPECT_EQ(none.Size(), 0u);
}

TEST(ExtendedHeader, SizeFollowsTheVersionAsRead) {
  TID3v2Tag tag;
  // A fresh tag with no header read reports 0.
  EXPECT_EQ(tag.ExtendedHeader().Size(), 0u);
  TMemoryStream header(Header(4, 0x40, 100));
  tag.Header().LoadFromStream(header);
  // After a 2.4 header with the extended flag, Size is 6: the smallest 2.4 layout of size field,
  // count and one flag byte.
  EXPECT_EQ(tag.ExtendedHeader().Size(), 6u);
  tag.SetVersionToSave(ive2_4);
  tag.ExtendedHeader().SetFlags({ehfTagIsAnUpdate, ehfTagRestrictions});
  // Update adds its length byte with no data, and restrictions add a length byte and one data
  // byte: 6 + 1 + 2 = 9.
  EXPECT_EQ(tag.ExtendedHeader().Size(), 9u);
}

TEST(TagRestrictions, EveryByteRoundTripsThroughTheFiveFields) {
  // All 256 bytes come back unchanged, so the five fields together cover all eight bits with none
  // lost or shared.
  for (int b = 0; b < 256; ++b) {
    TID3v2TagRestrictions r;
    r.FromByte(uint8_t(b));
    EXPECT_EQ(r.ToByte(), b);
  }
  TID3v2TagRestrictions r;
  r.TagSize = tsr32Frames_40KB;
  // The tag size sits in the top two bits. 40 KB is 10 there, giving 0x80, the same pattern the
  // restrictions write-back test checks with a shift by 6.
  EXPECT_EQ(r.ToByte(), 0x80);
  r.Clear();
  EXPECT_EQ(r.ToByte(), 0);
}

TEST(ExtendedHeaderFlags, RefusesFor22AndAcceptsACrc) {
  testutil::TErrorCapture errors;
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  tag.SetVersionToSave(ive2_2);
  // Version 2.2 has no extended header, so any flag is refused as not applicable and the flags
  // stay empty.
  tag.ExtendedHeader().SetFlags({ehfTagIsAnUpdate});
  EXPECT_TRUE(tag.ExtendedHeader().Flags().Empty());
  EXPECT_EQ(errors.Texts(), std::vector<std::string>{kNotApplicable});

  errors.Clear();
  tag.SetVersionToSave(ive2_4);
  // The CRC is computed when the tag is written.
  tag.ExtendedHeader().SetFlags({ehfCRCDataPresent, ehfTagIsAnUpdate});
  EXPECT_EQ(tag.ExtendedHeader().Flags(), (TID3v2ExtendedHeaderFlags{ehfCRCDataPresent, ehfTagIsAnUpdate}));
  EXPECT_TRUE(errors.Messages().empty());

  errors.Clear();
  tag.ExtendedHeader().SetFlags({ehfTagIsAnUpdate, ehfTagRestrictions});
  EXPECT_EQ(tag.ExtendedHeader().Flags(), (TID3v2ExtendedHeaderFlags{ehfTagIsAnUpdate, ehfTagRestrictions}));
  EXPECT_TRUE(errors.Messages().empty());

  // A CRC read from a file may be kept or dropped, and asked for again.
  TMemoryStream crc(Cat({BE(10, 4), {0x80, 0x00}, BE(0, 4), BE(1, 4)}));
  tag.ExtendedHeader().LoadFromStream(crc, 3);
  // A CRC flag that came from the file can be requested again with others. Dropping it and then
  // asking for it alone is also accepted without an error.
  tag.ExtendedHeader().SetFlags({ehfCRCDataPresent, ehfTagIsAnUpdate});
  EXPECT_EQ(tag.ExtendedHeader().Flags(), (TID3v2ExtendedHeaderFlags{ehfCRCDataPresent, ehfTagIsAnUpdate}));
  tag.ExtendedHeader().SetFlags({});
  tag.ExtendedHeader().SetFlags({ehfCRCDataPresent});
  EXPECT_EQ(tag.ExtendedHeader().Flags(), TID3v2ExtendedHeaderFlags{ehfCRCDataPresent});
  EXPECT_TRUE(errors.Messages().empty());
}

// --- Settings ----------------------------------------------------------------------------------

struct TEncodingCase {
  TID3v2VersionToSave Version;
  TID3v2Encoding Encoding;
  // Whether SetEncoding must take the encoding under that save version.
  bool Accepted;
};

class EncodingRule : public testing::TestWithParam<TEncodingCase> {};

TEST_P(EncodingRule, OnlyLatin1AndUtf16BeforeVersion24) {
  testutil::TErrorCapture errors;
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  tag.SetVersionToSave(GetParam().Version);
  // UTF-16 is set first and every version accepts it, so a refused change visibly leaves UTF-16 in
  // place.
  tag.SetEncoding(ienUTF_16);
  tag.SetEncoding(GetParam().Encoding);
  EXPECT_EQ(tag.Encoding(), GetParam().Accepted ? GetParam().Encoding : ienUTF_16);
  EXPECT_EQ(errors.Texts(), GetParam().Accepted ? std::vector<std::string>{}
                                                : std::vector<std::string>{kNotApplicable});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingRule,
    testing::Values(TEncodingCase{ive2_3, ienISO_8859_1, true}, TEncodingCase{ive2_3, ienUTF_16BE, false},
                    TEncodingCase{ive2_3, ienUTF_8, false}, TEncodingCase{ive2_2, ienUTF_8, false},
                    TEncodingCase{ive2_2, ienISO_8859_1, true}, TEncodingCase{ive2_4, ienUTF_8, true},
                    TEncodingCase{ive2_4, ienUTF_16BE, true}, TEncodingCase{ive2_4, ienISO_8859_1, true}),
    [](const auto& info) {
      // Names use the enum values: the version plus two, then the encoding as its integer.
      return "Save" + std::to_string(info.param.Version + 2) + "Encoding" + std::to_string(int(info.param.Encoding));
    });

TEST(VersionToSave, DefaultsTo23AndLatin1) {
  TID3v2Tag tag;
  EXPECT_EQ(tag.VersionToSave(), ive2_3);
  EXPECT_EQ(tag.Encoding(), ienISO_8859_1);
}

TEST(VersionToSave, LeavingVersion24FallsBackFromEncodingsItAlone) {
  // Each case gives an encoding set while saving as 2.4, the version chosen afterwards, and the
  // encoding expected then. UTF-8 and UTF-16BE fall back to Latin-1 outside 2.4, UTF-16 is kept,
  // and staying at 2.4 keeps UTF-8.
  const std::vector<std::tuple<TID3v2Encoding, TID3v2VersionToSave, TID3v2Encoding>> cases = {
      {ienUTF_8, ive2_3, ienISO_8859_1}, {ienUTF_16BE, ive2_3, ienISO_8859_1}, {ienUTF_8, ive2_2, ienISO_8859_1},
      {ienUTF_16, ive2_3, ienUTF_16},    {ienUTF_8, ive2_4, ienUTF_8}};
  for (const auto& [encoding, version, expected] : cases) {
    TID3v2Tag tag;
    tag.SetVersionToSave(ive2_4);
    tag.SetEncoding(encoding);
    tag.SetVersionToSave(version);
    EXPECT_EQ(tag.Encoding(), expected) << int(encoding) << " to " << int(version);
    EXPECT_EQ(tag.VersionToSave(), version);
  }
}

TEST(Padding, NeverNegativeAndZeroWithAFooter) {
  TID3v2Tag tag;
  // A negative request clamps to 0.
  tag.SetPadding(-5);
  EXPECT_EQ(tag.Padding(), 0);
  tag.SetPadding(100);
  EXPECT_EQ(tag.Padding(), 100);
  // Once a header with the footer flag (0x10) has been read, padding stays 0 even when a positive
  // value is asked for.
  TMemoryStream footer(Header(4, 0x10, 0));
  tag.Header().LoadFromStream(footer);
  tag.SetPadding(100);
  EXPECT_EQ(tag.Padding(), 0);
}

// --- CalcPadding -------------------------------------------------------------------------------

struct TCalcCase {
  // The old region size (0 for no tag), the new tag content size, and the padding CalcPadding must
  // return.
  uint32_t Old, New, Padding;
};

class CalcPaddingCase : public testing::TestWithParam<TCalcCase> {};

TEST_P(CalcPaddingCase, GivesTheExpectedPadding) {
  EXPECT_EQ(CalcPadding(GetParam().Old, GetParam().New), GetParam().Padding);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalcPaddingCase,
    testing::Values(TCalcCase{0, 0, 2048}, TCalcCase{0, 24, 4072}, TCalcCase{0, 1000, 3096},
                    TCalcCase{0, 2048, 2048}, TCalcCase{0, 2049, 4095}, TCalcCase{1, 1, 4095},
                    TCalcCase{2048, 3000, 3144}, TCalcCase{4096, 4096, 4096}, TCalcCase{4096, 4097, 4095},
                    TCalcCase{10000, 15002, 7526}, TCalcCase{100000, 100001, 51551},
                    TCalcCase{268435455, 268435455, 134217729}),
    [](const auto& info) { return "Old" + std::to_string(info.param.Old) + "New" + std::to_string(info.param.New); });

TEST(CalcPadding, RegionIsWholeBlocksAtLeast2048LargerAndHalfAgainTheOld) {
  for (uint32_t old : {0u, 1u, 100u, 2048u, 4096u, 10000u, 65536u, 1000000u}) {
    for (uint32_t grow : {0u, 1u, 2047u, 2048u, 5000u, 70000u, 3000000u}) {
      const uint32_t fresh = old + grow;
      const uint32_t padding = CalcPadding(old, fresh);
      // The sum is taken in 64 bits so that results near the 32-bit limit cannot wrap and pass by
      // accident.
      EXPECT_EQ((uint64_t(fresh) + padding) % 2048, 0u) << old << " " << fresh;
      EXPECT_GE(padding, 2048u) << old << " " << fresh;
      // With no old region there is no half-again rule to check.
      if (old > 0) {
        EXPECT_GT(uint64_t(fresh) + padding, uint64_t(old) + old / 2) << old << " " << fresh;
      }
    }
  }
}

// --- Reading -----------------------------------------------------------------------------------

TEST_F(TagFileTest, ReadsHeaderFramesAndPadding) {
  // The 1000-byte region holds the 10-byte header and two frames of 24 bytes together, leaving
  // 1000 - 10 - 24 = 966 bytes of padding.
  WriteFile(Path, Cat({builders::Tag(3, 0, Cat({Frame23("TIT2", Text("t")), Frame23("TPE1", Text("a"))}), 1000),
                       TailBytes}));
  std::vector<std::string> events;
  // Each handler records whether its sender is the expected object: the tag for open and close,
  // the frame list for the read event.
  Tag.SetOnFileOpen([&](void* s) { events.push_back(s == &Tag ? "open" : "open?"); });
  Tag.SetOnReadTag([&](void* s) { events.push_back(s == &Tag.Frames() ? "read" : "read?"); });
  Tag.SetOnFileClose([&](void* s) { events.push_back(s == &Tag ? "close" : "close?"); });
  OpenFile();
  EXPECT_TRUE(Tag.Active());
  EXPECT_TRUE(Tag.Header().Exists());
  EXPECT_EQ(Tag.Version(), "2.3.0");
  EXPECT_EQ(Tag.TagSize(), 1000u);
  EXPECT_EQ(Tag.Frames().Count(), 2);
  EXPECT_EQ(Tag.Padding(), 1000 - 10 - 24);
  // Open fires all three events itself, closing the file after it has read the tag.
  EXPECT_EQ(events, (std::vector<std::string>{"open", "read", "close"}));

  // Close forgets the header, the frames and the padding that were read.
  Tag.Close();
  EXPECT_FALSE(Tag.Active());
  EXPECT_EQ(Tag.Version(), "");
  EXPECT_EQ(Tag.TagSize(), 0u);
  EXPECT_EQ(Tag.Frames().Count(), 0);
  EXPECT_EQ(Tag.Padding(), 0);
}

TEST_F(TagFileTest, OpeningTheSameFileAgainForgetsATagThatIsGone) {
  // A tag left open after a save and opened again once another program removed the tag
  // must not keep the old frames: the next Commit would write them back.
  WriteFile(Path, Cat({builders::Tag(3, 0, Cat({Frame23("TIT2", Text("t")), Frame23("TPE1", Text("a"))}), 100),
                       TailBytes}));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 2);
  WriteFile(Path, TailBytes);
  // Open without SetFileName rereads the same name.
  Tag.Open();
  EXPECT_TRUE(Tag.Active());
  EXPECT_FALSE(Tag.Header().Exists());
  EXPECT_EQ(Tag.Frames().Count(), 0);
  EXPECT_EQ(Tag.TagSize(), 0u);
  // With no frames and no tag on disk, the commit must leave the file byte for byte as it is.
  Tag.Commit();
  EXPECT_EQ(ReadFile(Path), TailBytes);
}

TEST_F(TagFileTest, VersionShowsMajorAndRevision) {
  // Revision byte 1 shows as Version's last field. The 20-byte size covers the frame and 8 zero
  // bytes of padding.
  WriteFile(Path, Cat({Header(4, 0, 20, 1), Frame24("TIT2", Text("a")), Zeros(8), TailBytes}));
  OpenFile();
  EXPECT_EQ(Tag.Version(), "2.4.1");
}

TEST_F(TagFileTest, FileWithoutTag) {
  WriteFile(Path, TailBytes);
  OpenFile();
  // A file without a tag still counts as open and active; only the header reports that no tag is
  // there.
  EXPECT_TRUE(Tag.Active());
  EXPECT_FALSE(Tag.Header().Exists());
  EXPECT_EQ(Tag.TagSize(), 0u);
  EXPECT_EQ(Tag.Version(), "");
  EXPECT_EQ(Tag.Frames().Count(), 0);
}

TEST_F(TagFileTest, TinyFilesHaveNoTag) {
  // Empty, 3 bytes and 9 bytes: each is shorter than the 10 a header needs.
  for (const Bytes& content : {Bytes{}, Str("ID3"), Cat({Str("ID3"), {3}, Zeros(5)})}) {
    WriteFile(Path, content);
    // Closing between rounds makes each Open start from nothing.
    Tag.Close();
    OpenFile();
    EXPECT_TRUE(Tag.Active());
    EXPECT_FALSE(Tag.Header().Exists());
  }
}

TEST_F(TagFileTest, MissingFileStaysInactiveAndNothingIsWritten) {
  // No file exists at Path, so Open fails and Active stays false. The empty folder afterwards
  // shows that neither Commit nor Erase created the file.
  OpenFile();
  EXPECT_FALSE(Tag.Active());
  AddFrame(fiTitle, Text("abc"));
  Tag.Commit();
  Tag.Erase();
  EXPECT_TRUE(Folder.List().empty());
}

TEST_F(TagFileTest, CommitAndEraseNeedAnOpenTag) {
  WriteFile(Path, TaggedFile(3, 2048, TailBytes));
  // A name is set but Open is never called, so the tag is inactive and Commit and Erase leave the
  // tagged file as it was.
  Tag.SetFileName(Path);
  AddFrame(fiTitle, Text("abc"));
  Tag.Commit();
  Tag.Erase();
  EXPECT_EQ(ReadFile(Path), TaggedFile(3, 2048, TailBytes));
}

TEST_F(TagFileTest, NewFileNameForgetsWhatWasRead) {
  WriteFile(Path, TaggedFile(3, 2048, TailBytes));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 1);
  Tag.SetFileName(Path);
  EXPECT_EQ(Tag.Frames().Count(), 1) << "the same name changes nothing";
  // A different name drops the frames and the header read before, while Active stays true.
  Tag.SetFileName(Folder.File("other.mp3"));
  EXPECT_EQ(Tag.Frames().Count(), 0);
  EXPECT_FALSE(Tag.Header().Exists());
  EXPECT_TRUE(Tag.Active());
}

TEST_F(TagFileTest, TagRunningPastTheEndOfTheFileIsReadUpToWhatTheFileHolds) {
  // The header claims 5000 bytes but the file ends far sooner. What is there is read, CutShort is
  // set, and exactly one warning is recorded.
  WriteFile(Path, Cat({Header(3, 0, 5000), Frame23("TIT2", Text("t")), Zeros(100)}));
  OpenFile();
  EXPECT_TRUE(Tag.CutShort());
  EXPECT_EQ(Tag.Frames().Count(), 1);
  EXPECT_EQ(Tag.ReadWarnings().size(), 1u);
}

TEST_F(TagFileTest, CorruptCompressedFrameIsSkippedAndTheFileClosed) {
  // The second frame is flagged compressed with a stated size of 50, but its data is not zlib.
  const Bytes area = Cat({Frame23("TPE1", Text("a")), Frame23("TIT2", Str("not zlib"), 0, 0x80, BE(50, 4))});
  WriteFile(Path, Cat({builders::Tag(3, 0, area, 1024), TailBytes}));
  bool closed = false;
  Tag.SetOnFileClose([&](void*) { closed = true; });
  OpenFile();
  // A failed decompression does not stop the read. The close event still fires, and both frames
  // stay listed with the bad one marked unreadable.
  EXPECT_TRUE(closed);
  ASSERT_EQ(Tag.Frames().Count(), 2);
  EXPECT_EQ(Tag.Frames()[1].Unreadable(), TUnreadable::Frame);
}

TEST_F(TagFileTest, ExtendedHeader23IsReadAndWrittenBack) {
  // A 2.3 extended header without CRC whose padding size, 1234, is kept as read until the next
  // commit.
  const Bytes ext = Cat({BE(6, 4), {0, 0}, BE(1234, 4)});
  WriteFile(Path, Cat({builders::Tag(3, 0x40, Cat({ext, Frame23("TIT2", Text("t"))}), 2048), TailBytes}));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 1);
  EXPECT_EQ(Payload(Tag.Frames()[0]), Text("t"));
  EXPECT_EQ(Tag.ExtendedHeader().SizeOfPadding(), 1234u);
  Tag.Commit();
  const Bytes file = ReadFile(Path);
  // The extended-header flag 0x40 is still set in the written header.
  EXPECT_EQ(file[5], 0x40);
  // The size of the padding is the padding written: 2048 bytes less header, extended
  // header and frame.
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 32),
            Cat({BE(6, 4), {0, 0}, BE(2048 - 32, 4), Frame23("TIT2", Text("t"))}));
  EXPECT_EQ(Tag.ExtendedHeader().SizeOfPadding(), 2048u - 32);
}

TEST_F(TagFileTest, UnsynchronisedExtendedHeader23RoundTrips) {
  // Before 2.4 the extended header is inside the unsynchronised data: a padding size
  // of FF E0 is stored as FF 00 E0. The padding is that long, so the size written back
  // is the same.
  const Bytes plain = Cat({BE(6, 4), {0, 0}, BE(0xFFE0, 4), Frame23("TIT2", Text("t"))});
  TMemoryStream packed(plain);
  ASSERT_TRUE(Unsynchronise(packed));
  // 0xC0 sets unsynchronisation and the extended header. The region is sized so that exactly
  // 0xFFE0 bytes of padding follow the packed data.
  WriteFile(Path, Cat({builders::Tag(3, 0xC0, packed.Bytes(), 10 + packed.Size() + 0xFFE0), TailBytes}));
  // The second pass reads what the first commit wrote and must see the same values and write the
  // same bytes, so the round trip is stable.
  for (int pass = 0; pass < 2; ++pass) {
    Tag.Close();
    OpenFile();
    EXPECT_EQ(Tag.ExtendedHeader().SizeOfPadding(), 0xFFE0u) << "pass " << pass;
    ASSERT_EQ(Tag.Frames().Count(), 1) << "pass " << pass;
    EXPECT_EQ(Payload(Tag.Frames()[0]), Text("t"));
    Tag.Commit();
    const Bytes file = ReadFile(Path);
    EXPECT_EQ(file[5], 0xC0);
    EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + std::ptrdiff_t(packed.Size())), packed.Bytes());
  }
}

TEST_F(TagFileTest, Restrictions24AreWrittenBack) {
  // A 2.4 extended header of 8 bytes: size, count 1, flag 0x10 for restrictions, length 1, and the
  // byte 0x80.
  const Bytes ext = Cat({SyncSafe(8), {1, 0x10}, {1, 0x80}});
  WriteFile(Path, Cat({builders::Tag(4, 0x40, Cat({ext, Frame24("TIT2", Text("t"))}), 2048), TailBytes}));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 1);
  EXPECT_EQ(Tag.ExtendedHeader().TagRestrictions().TagSize, tsr32Frames_40KB);
  // Set explicitly, because the default save version is 2.3 and the restrictions exist only in
  // 2.4.
  Tag.SetVersionToSave(ive2_4);
  Tag.Commit();
  const Bytes file = ReadFile(Path);
  EXPECT_EQ(file[5], 0x40);
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 18), ext);
  // Byte 17 is the restrictions byte, 10 header bytes plus 7 into the extended header. Its top two
  // bits, 10, are the 40 KB tag size.
  EXPECT_EQ(file[17] >> 6, 2);
}

// --- Writing: the exact layout and the padding rule ------------------------------------------

TEST_F(TagFileTest, TitleAbcOnAnUntaggedFileHasThisExactLayout) {
  WriteFile(Path, TailBytes);
  OpenFile();
  // The new tag is 24 bytes, a 10-byte header and a 14-byte frame. CalcPadding(0, 24) gives 4072,
  // so the region is 4096 bytes.
  AddFrame(fiTitle, Text("abc"));
  int written = 0;
  Tag.SetOnWriteTag([&](void* s) { written += s == &Tag; });
  Tag.Commit();
  const Bytes expected = Cat({{0x49, 0x44, 0x33, 0x03, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x76},
                              {0x54, 0x49, 0x54, 0x32, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63},
                              Zeros(4072), TailBytes});
  EXPECT_EQ(ReadFile(Path), expected);
  EXPECT_EQ(Tag.Padding(), 4072);
  // The write event fires once, with the tag as its sender.
  EXPECT_EQ(written, 1);
  EXPECT_TRUE(Errors.Messages().empty());
}

struct TPaddingCase {
  const char* Name;
  // A region of 0 means the file starts without a tag.
  uint32_t OldRegion;  // 0: the file has no tag
  uint32_t Content;    // header and frames of the new tag
  uint32_t Padding;
  // Whether the file keeps its inode, meaning it was written in place rather than replaced.
  bool InPlace;
};

class PaddingRule : public TagFileTest, public testing::WithParamInterface<TPaddingCase> {};

TEST_P(PaddingRule, ReusesTheOldRegionOrGrowsItThroughANewFile) {
  const TPaddingCase& c = GetParam();
  WriteFile(Path, c.OldRegion ? TaggedFile(3, c.OldRegion, TailBytes) : TailBytes);
  // The inode is taken before and compared after: a new inode means a new file was renamed over
  // the old one.
  const ino_t inode = StatOf(Path).st_ino;
  OpenFile();
  // The content size less 20 for the tag and frame headers gives the title payload size.
  SetOnlyTitle(c.Content - 20);
  Tag.Commit();

  const Bytes file = ReadFile(Path);
  EXPECT_EQ(Tag.Padding(), int(c.Padding));
  ASSERT_EQ(RegionOf(file), c.Content + c.Padding);
  EXPECT_EQ(file.size(), c.Content + c.Padding + TailBytes.size());
  // The CRC of everything after the region must equal the tail's own CRC.
  EXPECT_EQ(Crc32(file, RegionOf(file)), Crc32(TailBytes));
  // Everything between the content and the region's end is zero padding.
  EXPECT_EQ(Bytes(file.begin() + c.Content, file.begin() + c.Content + c.Padding), Zeros(c.Padding));
  EXPECT_EQ(StatOf(Path).st_ino == inode, c.InPlace) << "in place keeps the file, a rewrite replaces it";

  // A fresh reader must see the single title at its size and the same padding, so the padding
  // written is the region less what was read.
  TID3v2Tag reader;
  reader.SetFileName(Path);
  reader.Open();
  ASSERT_EQ(reader.Frames().Count(), 1);
  EXPECT_EQ(reader.Frames()[0].DataSize(), c.Content - 20);
  EXPECT_EQ(reader.Padding(), int(c.Padding));
}

// OneByteToSpare keeps 1 byte of padding in place, while ExactlyTheOldRegionGrows, which fills
// 4096 with nothing to spare, moves to an 8192-byte region in a new file. ShrinksInPlace keeps the
// 10000-byte region and fills the rest with padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaddingRule,
    testing::Values(TPaddingCase{"UntaggedFileGetsAFullBlockAndMore", 0, 1000, 3096, false},
                    TPaddingCase{"FitsTheOldRegion", 4096, 3000, 1096, true},
                    TPaddingCase{"OneByteToSpare", 4096, 4095, 1, true},
                    TPaddingCase{"ExactlyTheOldRegionGrows", 4096, 4096, 4096, false},
                    TPaddingCase{"GrowsByHalf", 10000, 15002, 7526, false},
                    TPaddingCase{"ShrinksInPlace", 10000, 100, 9900, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Writing: what follows the tag ----------------------------------------------------------

struct TTailCase {
  // The major version of the source tag; 0 means the file has no tag.
  int SourceMajor;  // 0: no tag
  TID3v2VersionToSave Version;
  // Whether the new tag outgrows the old region, which forces the write through a new file.
  bool Grow;  // past the old region: through a new file
};
using TTailParam = std::tuple<int, TID3v2VersionToSave, bool>;

class TailIsKept : public TagFileTest, public testing::WithParamInterface<TTailParam> {};

TEST_P(TailIsKept, ThroughCommitSecondCommitAndErase) {
  // Combine yields tuples, so the values are unpacked into named fields.
  const TTailCase c{std::get<0>(GetParam()), std::get<1>(GetParam()), std::get<2>(GetParam())};
  // Tagged sources get a 2048-byte region.
  WriteFile(Path, c.SourceMajor ? TaggedFile(c.SourceMajor, 2048, TailBytes) : TailBytes);
  const ino_t inode = StatOf(Path).st_ino;
  const uint32_t tailCrc = Crc32(TailBytes);

  OpenFile();
  Tag.SetVersionToSave(c.Version);
  Tag.Frames().Clear();
  // A title of over 5000 bytes cannot fit into 2048 and forces a rewrite; a short text fits in
  // place.
  const Bytes title = c.Grow ? Cat({{0}, testutil::RandomBytes(5000, 5)}) : Text("new title");
  AddFrame(fiTitle, title);
  AddFrame(fiArtist, Text("artist"));
  Tag.Commit();
  Bytes file = ReadFile(Path);
  ASSERT_EQ(file.size() - RegionOf(file), TailBytes.size());
  EXPECT_EQ(Crc32(file, RegionOf(file)), tailCrc);
  EXPECT_EQ(file[3], c.Version + 2);
  // The write is in place only when there was a tag and the new one fits. An untagged file always
  // gets a new file.
  EXPECT_EQ(StatOf(Path).st_ino == inode, c.SourceMajor != 0 && !c.Grow);

  // Again without reopening: the old region is measured on disk, not taken from memory.
  Tag.Frames()[0].SetData(Cat({{0}, testutil::RandomBytes(9000, 6)}));
  // A title of over 9000 bytes is larger than any region the first commit can have left, at most
  // 8192 bytes, so this commit rewrites again.
  Tag.Commit();
  file = ReadFile(Path);
  ASSERT_EQ(file.size() - RegionOf(file), TailBytes.size());
  EXPECT_EQ(Crc32(file, RegionOf(file)), tailCrc);
  // "short" fits the larger region now on disk, so this commit takes the in-place path after a
  // rewrite.
  Tag.Frames()[0].SetData(Text("short"));
  Tag.Commit();
  file = ReadFile(Path);
  ASSERT_EQ(file.size() - RegionOf(file), TailBytes.size());
  EXPECT_EQ(Crc32(file, RegionOf(file)), tailCrc);

  TID3v2Tag reader;
  reader.SetFileName(Path);
  reader.Open();
  // The reader sees the version chosen by VersionToSave, not the source's.
  EXPECT_EQ(reader.Version(), "2." + std::to_string(c.Version + 2) + ".0");
  ASSERT_EQ(reader.Frames().Count(), 2);
  EXPECT_EQ(reader.Frames()[0].FrameID(), fiTitle);
  EXPECT_EQ(Payload(reader.Frames()[0]), Text("short"));
  EXPECT_EQ(Payload(reader.Frames()[1]), Text("artist"));

  // Erasing after three commits must leave exactly the tail, with the tag still active and holding
  // no frames.
  Tag.Erase();
  EXPECT_EQ(ReadFile(Path), TailBytes);
  EXPECT_TRUE(Tag.Active());
  EXPECT_EQ(Tag.Frames().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, TailIsKept,
    testing::Combine(testing::Values(0, 2, 3, 4), testing::Values(ive2_2, ive2_3, ive2_4), testing::Bool()),
    [](const auto& info) {
      const int source = std::get<0>(info.param);
      const int version = std::get<1>(info.param);
      const bool grow = std::get<2>(info.param);
      // Names read like From23To24Rewrite, or Untagged for a source without a tag.
      return std::string(source ? "From2" + std::to_string(source) : "Untagged") + "To2" +
             std::to_string(version + 2) + (grow ? "Rewrite" : "InPlace");
    });

TEST_F(TagFileTest, EraseRemovesExactlyTheTagRegion) {
  WriteFile(Path, TaggedFile(4, 3000, TailBytes));
  int erased = 0;
  // Counts only erase events sent by the tag itself.
  Tag.SetOnEraseTag([&](void* s) { erased += s == &Tag; });
  OpenFile();
  Tag.Erase();
  EXPECT_EQ(ReadFile(Path), TailBytes);
  EXPECT_EQ(erased, 1);
  EXPECT_FALSE(Tag.Header().Exists());
  EXPECT_EQ(Tag.TagSize(), 0u);

  // Nothing left to remove: nothing happens.
  const ino_t inode = StatOf(Path).st_ino;
  Tag.Erase();
  EXPECT_EQ(erased, 1);
  EXPECT_EQ(StatOf(Path).st_ino, inode);
}

TEST_F(TagFileTest, CommitWithoutFramesRemovesTheTag) {
  WriteFile(Path, TaggedFile(3, 4096, TailBytes));
  int written = 0, erased = 0;
  Tag.SetOnWriteTag([&](void*) { ++written; });
  Tag.SetOnEraseTag([&](void*) { ++erased; });
  OpenFile();
  // The only frame now has no data. The commit takes the erase path, firing the erase event and no
  // write event.
  Tag.Frames()[0].SetData(Bytes{});
  Tag.Commit();
  EXPECT_EQ(ReadFile(Path), TailBytes);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(erased, 1);
}

TEST_F(TagFileTest, FooterGoesWithTheOldRegionAndIsNotWrittenAgain) {
  const Bytes frames = Frame24("TIT2", Text("t"));
  Bytes body = frames;
  body.resize(500, 0);
  // A footer mirrors the header, with "3DI" as its mark, the footer flag and the same size of 500.
  // The region on disk is therefore 10 + 500 + 10 = 520 bytes.
  const Bytes footer = Cat({Str("3DI"), {4, 0, 0x10}, SyncSafe(500)});
  WriteFile(Path, Cat({Header(4, 0x10, 500), body, footer, TailBytes}));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 1);
  // Padding reads 0 while a footer is present.
  EXPECT_EQ(Tag.Padding(), 0);
  Tag.SetVersionToSave(ive2_4);
  Tag.Commit();
  Bytes file = ReadFile(Path);
  EXPECT_EQ(file[5] & 0x10, 0);
  EXPECT_EQ(RegionOf(file), 520u) << "the footer's bytes become padding";
  EXPECT_EQ(Crc32(file, RegionOf(file)), Crc32(TailBytes));

  // The original file is restored and reopened, so the erase starts from a tag that still has its
  // footer; the footer goes with it.
  WriteFile(Path, Cat({Header(4, 0x10, 500), body, footer, TailBytes}));
  Tag.Close();
  OpenFile();
  Tag.Erase();
  EXPECT_EQ(ReadFile(Path), TailBytes);
}

// --- Writing: header options ---------------------------------------------------------------------

TEST_F(TagFileTest, ExtendedHeaderIsNotWrittenFor22) {
  WriteFile(Path, TailBytes);
  OpenFile();
  // The flag is accepted while the save version is the default 2.3. Switching to 2.2 afterwards
  // keeps it in memory, but the written flag byte is 0 and the frame follows the 10-byte header
  // directly.
  Tag.Header().SetFlags({hfExtendedHeader});
  ASSERT_TRUE(Tag.Header().Flags().Has(hfExtendedHeader));
  Tag.SetVersionToSave(ive2_2);
  AddFrame(fiTitle, Text("abc"));
  Tag.Commit();
  const Bytes file = ReadFile(Path);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), (Bytes{'I', 'D', '3', 2, 0, 0}));
  const Bytes frame = Frame22("TT2", Text("abc"));
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + std::ptrdiff_t(frame.size())), frame);
}

TEST_F(TagFileTest, WholeTagUnsynchronisationIn23And22) {
  for (TID3v2VersionToSave version : {ive2_3, ive2_2}) {
    WriteFile(Path, TailBytes);
    Tag.Close();
    OpenFile();
    Tag.SetVersionToSave(version);
    Tag.Header().SetFlags({hfUnsynchronisation});
    // The payload holds one FF E0 pair, which unsynchronisation must break up.
    const Bytes payload = {0x00, 0x41, 0xFF, 0xE0, 0x42};
    AddFrame(fiTitle, payload);
    Tag.Commit();
    const Bytes file = ReadFile(Path);
    EXPECT_EQ(file[5], 0x80);
    // 2.2 frame headers take 6 bytes and 2.3 frame headers 10. The payload starts right after
    // them, with a zero inserted after its FF.
    const size_t header = version == ive2_2 ? 6 : 10;
    EXPECT_EQ(Bytes(file.begin() + 10 + header, file.begin() + 10 + header + 6),
              (Bytes{0x00, 0x41, 0xFF, 0x00, 0xE0, 0x42}));
    EXPECT_EQ(Crc32(file, RegionOf(file)), Crc32(TailBytes));

    // A fresh reader must undo the unsynchronisation and return the original five bytes.
    TID3v2Tag reader;
    reader.SetFileName(Path);
    reader.Open();
    ASSERT_EQ(reader.Frames().Count(), 1) << int(version);
    EXPECT_EQ(Payload(reader.Frames()[0]), payload);
  }
}

TEST_F(TagFileTest, Unsynchronisation24IsPerFrameAndTheHeaderFlagNeedsEveryFrame) {
  // The FF E0 in this payload needs unsynchronisation; "plain" does not.
  const Bytes needs = {0x00, 0xFF, 0xE0};
  const Bytes plain = Text("plain");
  for (bool allNeedIt : {true, false}) {
    WriteFile(Path, TailBytes);
    Tag.Close();
    OpenFile();
    Tag.SetVersionToSave(ive2_4);
    // The flag is asked for the whole tag, but in 2.4 it is applied frame by frame.
    Tag.Header().SetFlags({hfUnsynchronisation});
    AddFrame(fiTitle, needs);
    AddFrame(fiArtist, allNeedIt ? needs : plain);
    Tag.Commit();
    const Bytes file = ReadFile(Path);
    // The header flag is written only when every frame was unsynchronised.
    EXPECT_EQ(file[5], allNeedIt ? 0x80 : 0x00);
    // Flag 0x02 in the frame's second flag byte marks a per-frame unsynchronisation, and the
    // payload grows from three bytes to four.
    const Bytes first = Frame24("TIT2", {0x00, 0xFF, 0x00, 0xE0}, 0, 0x02);
    EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + first.size()), first);
    // The frame that needed nothing is written without the flag and unchanged.
    const Bytes second = allNeedIt ? Frame24("TPE1", {0x00, 0xFF, 0x00, 0xE0}, 0, 0x02) : Frame24("TPE1", plain);
    EXPECT_EQ(Bytes(file.begin() + 10 + first.size(), file.begin() + 10 + first.size() + second.size()), second);

    TID3v2Tag reader;
    reader.SetFileName(Path);
    reader.Open();
    ASSERT_EQ(reader.Frames().Count(), 2);
    EXPECT_EQ(Payload(reader.Frames()[0]), needs);
    EXPECT_EQ(Payload(reader.Frames()[1]), allNeedIt ? needs : plain);
  }
}

// The conversion to 2.4 makes frames of its own (a year becomes a recording time): the
// tag's flag asks them to be unsynchronised too, and the header may claim it only when
// every frame carries it, or a second save would write the header differently.
TEST_F(TagFileTest, Unsynchronisation24ReachesFramesTheConversionMakes) {
  // Stored unsynchronised as 2.3 does it, over the whole tag: FF E0 becomes FF 00 E0.
  const Bytes stored = Cat({Frame23("TIT2", {0x00, 0xFF, 0xE0}), Frame23("TYER", Text("2004"))});
  // The first frame's header takes bytes 0 to 9, so its FF sits at 11 and the inserted zero goes
  // in at 12.
  Bytes unsynchronised = stored;
  unsynchronised.insert(unsynchronised.begin() + 12, 0x00);
  ASSERT_EQ(unsynchronised[11], 0xFF);
  // Header flag 0x80 unsynchronises the whole 2.3 tag; 20 bytes of padding follow.
  WriteFile(Path, Cat({Header(3, 0x80, uint32_t(unsynchronised.size() + 20)), unsynchronised, Zeros(20), TailBytes}));
  OpenFile();
  ASSERT_EQ(Tag.Frames().Count(), 2);
  Tag.SetVersionToSave(ive2_4);
  Tag.Commit();
  const Bytes once = ReadFile(Path);
  // The converted date frame holds no FF, so not every frame carries the flag and the header's
  // flag is cleared.
  EXPECT_EQ(once[5], 0x00);
  const Bytes title = Frame24("TIT2", {0x00, 0xFF, 0x00, 0xE0}, 0, 0x02);
  EXPECT_EQ(Bytes(once.begin() + 10, once.begin() + 10 + title.size()), title);
  // A second commit must give the same bytes; a header flag claimed without every frame carrying
  // it would not.
  Tag.Commit();
  EXPECT_EQ(ReadFile(Path), once);

  TID3v2Tag reader;
  reader.SetFileName(Path);
  reader.Open();
  ASSERT_EQ(reader.Frames().Count(), 2);
  EXPECT_EQ(Payload(reader.Frames()[0]), (Bytes{0x00, 0xFF, 0xE0}));
  // The year read from TYER under 2.3 comes back in a frame named TDRC.
  EXPECT_EQ(reader.Frames()[1].Name(), "TDRC");
  EXPECT_EQ(Payload(reader.Frames()[1]), Text("2004"));
}

TEST_F(TagFileTest, UnknownFramesSurviveASaveInTheirOwnVersion) {
  // A 2.3 frame with an id no version defines, with 0x20 set in its first flag byte.
  const Bytes unknown = Frame23("ZZZZ", Str("private bytes"), 0x20, 0);
  WriteFile(Path, Cat({builders::Tag(3, 0, Cat({unknown, Frame23("TIT2", Text("t"))}), 1024), TailBytes}));
  OpenFile();
  Tag.Commit();
  Bytes file = ReadFile(Path);
  // Saved in its own version, it is written back unchanged at the start of the frames.
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + unknown.size()), unknown);

  Tag.Close();
  OpenFile();
  // 2.3 and 2.4 share the layout of their frames: the frame goes along, its read-only
  // flag at the bit 2.4 has for it.
  Tag.SetVersionToSave(ive2_4);
  Tag.Commit();
  file = ReadFile(Path);
  const Bytes carried = Frame24("ZZZZ", Str("private bytes"), 0x10, 0);
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + carried.size()), carried);
  // Neither frame was dropped in the conversion.
  EXPECT_EQ(Tag.Frames().Count(), 2);
  EXPECT_TRUE(Tag.DroppedFrames().empty());
}

TEST_F(TagFileTest, TooLargeTagIsRefusedAndTheFileIsUntouched) {
  WriteFile(Path, TailBytes);
  OpenFile();
  // The file on disk now holds the largest region a size field can describe; rewriting
  // it would need more. Built sparse, so the test stays small on disk and in memory.
  const Bytes header = Header(3, 0, kMaxTagSize);
  {
    // Only the header and the tail are written, leaving a hole between them.
    const int fd = ::open(Path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, header.data(), header.size(), 0), ssize_t(header.size()));
    ASSERT_EQ(::pwrite(fd, TailBytes.data(), TailBytes.size(), off_t(10) + kMaxTagSize),
              ssize_t(TailBytes.size()));
    ::close(fd);
  }
  const struct stat before = StatOf(Path);
  int written = 0;
  Tag.SetOnWriteTag([&](void*) { ++written; });
  AddFrame(fiTitle, Text("abc"));
  Tag.Commit();

  // The exact text, prefixed with the fixture's tag name.
  EXPECT_EQ(Errors.Texts(), std::vector<std::string>{"ID3v2Tag: Tag size more than 256 MB"});
  EXPECT_EQ(written, 0);
  const struct stat after = StatOf(Path);
  // An unchanged inode shows the file was not replaced. Unchanged size and modification time show
  // it was not written in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  Bytes head(10), tail(TailBytes.size());
  const int fd = ::open(Path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::pread(fd, head.data(), head.size(), 0), 10);
  EXPECT_EQ(::pread(fd, tail.data(), tail.size(), off_t(10) + kMaxTagSize), ssize_t(tail.size()));
  ::close(fd);
  // The header and the tail read back exactly as they were written.
  EXPECT_EQ(head, header);
  EXPECT_EQ(tail, TailBytes);
}

TEST_F(TagFileTest, HeaderAsReadIsKeptAfterCommit) {
  WriteFile(Path, TaggedFile(3, 2048, TailBytes));
  OpenFile();
  SetOnlyTitle(5000);
  Tag.Commit();
  // TagSize and the major version still show the header as read, although the file's region has
  // grown.
  EXPECT_EQ(Tag.TagSize(), 2048u);
  EXPECT_EQ(Tag.Header().MajorVersion(), 3);
  // 5020 bytes of content and at least 2048 of padding exceed the old 2048.
  EXPECT_GT(RegionOf(ReadFile(Path)), 2048u);
}

// --- Writing: the file itself --------------------------------------------------------------------

TEST_F(TagFileTest, ReadOnlyFileIsWrittenAndEndsOwnerWritable) {
  for (bool grow : {false, true}) {
    WriteFile(Path, TaggedFile(3, 4096, TailBytes));
    // Read-only for everyone, owner included.
    ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
    Tag.Close();
    OpenFile();
    SetOnlyTitle(grow ? 6000 : 100);
    Tag.Commit();
    const Bytes file = ReadFile(Path);
    // 120 bytes fit the 4096 region in place. 6020 bytes need 6020 + 2048 = 8068, rounded up to
    // 8192 through a new file.
    EXPECT_EQ(RegionOf(file), grow ? 8192u : 4096u);
    // Both paths end with the owner able to write and the other bits unchanged.
    EXPECT_EQ(StatOf(Path).st_mode & 07777, 0644u) << (grow ? "rewrite" : "in place");
    EXPECT_EQ(Crc32(file, RegionOf(file)), Crc32(TailBytes));
  }
  // Erase must also get through a read-only file and leave it owner-writable.
  ASSERT_EQ(::chmod(Path.c_str(), 0444), 0);
  Tag.Close();
  OpenFile();
  Tag.Erase();
  EXPECT_EQ(ReadFile(Path), TailBytes);
  EXPECT_EQ(StatOf(Path).st_mode & 07777, 0644u);
}

class PermissionBits : public TagFileTest, public testing::WithParamInterface<mode_t> {};

TEST_P(PermissionBits, SurviveRewriteAndErase) {
  WriteFile(Path, TaggedFile(3, 2048, TailBytes));
  // The mode is set before Open, and both the rewrite and the erase must keep it.
  ASSERT_EQ(::chmod(Path.c_str(), GetParam()), 0);
  OpenFile();
  SetOnlyTitle(5000);
  Tag.Commit();
  EXPECT_EQ(StatOf(Path).st_mode & 07777, GetParam());
  Tag.Erase();
  EXPECT_EQ(StatOf(Path).st_mode & 07777, GetParam());
  EXPECT_EQ(ReadFile(Path), TailBytes);
}

INSTANTIATE_TEST_SUITE_P(Modes, PermissionBits, testing::Values(0644, 0600, 0640, 0604, 0660, 0755, 0700),
                         [](const auto& info) {
                           // Names the case after the mode in octal, such as Mode644.
                           char name[8];
                           std::snprintf(name, sizeof name, "Mode%o", unsigned(info.param));
                           return std::string(name);
                         });

TEST_F(TagFileTest, OwnerAndGroupSurviveARewrite) {
  // Skipped unless running as root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
  WriteFile(Path, TaggedFile(3, 2048, TailBytes));
  ASSERT_EQ(::chown(Path.c_str(), 1234, 5678), 0);
  OpenFile();
  SetOnlyTitle(5000);
  Tag.Commit();
  EXPECT_EQ(StatOf(Path).st_uid, 1234u);
  EXPECT_EQ(StatOf(Path).st_gid, 5678u);
}

TEST_F(TagFileTest, SymlinkStaysALinkAndItsTargetIsReplaced) {
  ASSERT_EQ(::mkdir(Folder.File("real").c_str(), 0755), 0);
  const std::string target = Folder.File("real/song.mp3");
  const std::string link = Folder.File("link.mp3");
  WriteFile(target, TaggedFile(3, 2048, TailBytes));
  // The link target is relative, so it resolves from the link's own folder.
  ASSERT_EQ(::symlink("real/song.mp3", link.c_str()), 0);

  OpenFile(link);
  SetOnlyTitle(5000);
  Tag.Commit();
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  char buffer[256] = {};
  ASSERT_GT(::readlink(link.c_str(), buffer, sizeof buffer - 1), 0);
  EXPECT_STREQ(buffer, "real/song.mp3");
  Bytes file = ReadFile(target);
  // 5020 bytes of content plus at least 2048 of padding round up to 8192, so the target was
  // rewritten.
  EXPECT_EQ(RegionOf(file), 8192u);
  EXPECT_EQ(Crc32(file, RegionOf(file)), Crc32(TailBytes));
  // The link still sits beside "real", and "real" holds only the target. No temporary file was
  // left behind, and no regular file replaced the link.
  EXPECT_EQ(Folder.List(), (std::vector<std::string>{"link.mp3", "real"}));
  EXPECT_EQ(Folder.List("real"), std::vector<std::string>{"song.mp3"});

  // Erase also goes through the link to the target and leaves the link in place.
  Tag.Erase();
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(target), TailBytes);
}

// --- The temporary file of a rewrite ----------------------------------------------------------

// The disk, but every new unique file's name is noted and the rename over the original
// fails: what a power cut between the two would leave in the folder.
class TNamingFileSystem final : public TFileSystem {
 public:
  // Every call but Rename and CreateUnique goes straight to SystemFileSystem.
  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override {
    return SystemFileSystem().Open(path, mode);
  }
  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override {
    // Creates the file as the system would and notes its name for the test.
    auto file = SystemFileSystem().CreateUnique(folder, prefix, path);
    Created.push_back(NameOf(path));
    return file;
  }
  // Every rename fails with EIO, so the rewrite's final step cannot complete.
  void Rename(const std::string&, const std::string& to) override { throw EFileError("replace", to, EIO); }
  void Remove(const std::string& path) override { SystemFileSystem().Remove(path); }
  TFileStatus Status(const std::string& path) override { return SystemFileSystem().Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { SystemFileSystem().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return SystemFileSystem().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { SystemFileSystem().SyncFolder(folder); }

  // The noted names, one for each CreateUnique call, in order.
  std::vector<std::string> Created;
};

struct TTempNameCase {
  const char* Name;
  // The file's own name, with no folder.
  std::string FileName;
  // The part of FileName the temporary name keeps.
  std::string Kept;
};

class RewriteTempName : public testing::TestWithParam<TTempNameCase> {};

TEST_P(RewriteTempName, IsHiddenAndNamedAfterTheFileWithinNameMax) {
  testutil::TTempFolder folder;
  const std::string path = folder.File(GetParam().FileName);
  // The region is only 64 bytes, so any sizeable title forces a rewrite through a temporary file.
  WriteFile(path, Cat({builders::Tag(3, 0, Frame23("TIT2", Text("old")), 64), Tail()}));
  TNamingFileSystem fs;
  testutil::TErrorCapture errors;
  TID3v2Tag tag(&fs);
  tag.SetFileName(path);
  tag.Open();
  // 500 characters cannot fit in 64 bytes. Commit must create a temporary file, and the failing
  // rename makes it throw.
  tag.TextFrames().SetTitle(std::u16string(500, u'x'));
  EXPECT_THROW(tag.Commit(), EFileError);
  ASSERT_EQ(fs.Created.size(), 1u);
  const std::string& name = fs.Created[0];
  // A leading dot, the kept part of the name, the marker, then six random characters.
  const std::string prefix = "." + GetParam().Kept + ".sonivex-";
  // The whole name must fit the system's limit on one path component.
  EXPECT_LE(name.size(), size_t(NAME_MAX));
  ASSERT_EQ(name.size(), prefix.size() + 6) << name;
  EXPECT_EQ(name.substr(0, prefix.size()), prefix);
  // Each of the six random characters must be a letter or a digit.
  for (const char c : name.substr(prefix.size())) EXPECT_TRUE(std::isalnum(uint8_t(c))) << name;
  // The failed rewrite took its temporary file away again.
  EXPECT_EQ(folder.List(), std::vector<std::string>{GetParam().FileName});
}

// Returns piece joined `times` times; 0 gives an empty string.
std::string Repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Longest: 1 + 239 + 9 + 6 = 255 bytes, NAME_MAX on Linux. CutBeforeAWholeCharacter: 2 + 124 × 2 +
// 4 = 254 bytes. Cutting at 239 would split the 119th two-byte character, so the name stops at 2 +
// 118 × 2 = 238.
INSTANTIATE_TEST_SUITE_P(
    Names, RewriteTempName,
    testing::Values(TTempNameCase{"Plain", "Song.mp3", "Song.mp3"},
                    // 254 bytes: only the first 239 fit beside the dot, ".sonivex-" and the letters.
                    TTempNameCase{"Longest", Repeat("a", 250) + ".mp3", Repeat("a", 239)},
                    // Two-byte characters: the cut falls inside one and backs up to its start.
                    TTempNameCase{"CutBeforeAWholeCharacter", "bb" + Repeat("\xc3\xa9", 124) + ".mp3",
                                  "bb" + Repeat("\xc3\xa9", 118)}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
