// Frames and the frame collection: parsing the frame area of each version, the frame
// flags and their optional fields, compression, unsynchronisation, the 2.2 compressed
// meta frame, the property rules and writing in the version to save.

#include <gtest/gtest.h>

#include <string>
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
using builders::LoadFrames;
using builders::Payload;
using builders::SaveFrames;
using builders::Str;
using builders::SyncSafe;
using builders::Text;
using builders::Zeros;
using builders::Zlib;

using Flags = TID3v2FrameHeaderFlags;

class FramesTest : public testing::Test {
 protected:
  // The name set here is the prefix of the tag's own messages:
  // OversizedFrameIn22IsDroppedWithAMessage expects "ID3v2Tag: Frame size more than 16 MB".
  FramesTest() { Tag.SetName("ID3v2Tag"); }

  // Collects the frame names in collection order. A frame that was never named yields "", which is
  // how the nameless kept bytes in JunkInPaddingKept show up.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < Tag.Frames().Count(); ++i) names.push_back(Tag.Frames()[i].Name());
    return names;
  }

  // Appends through the collection's Add and sets the kind before the payload. The returned
  // reference points into Tag.Frames(), so the tests can go on changing the frame after it is
  // added.
  TID3v2Frame& AddFrame(TID3v2FrameID id, const Bytes& payload) {
    TID3v2Frame& frame = Tag.Frames().Add();
    frame.SetFrameID(id);
    frame.SetData(payload);
    return frame;
  }

  // Declared before Tag, so by member order the capture is built before the tag and destroyed
  // after it. It sees every message the tag raises during a test.
  testutil::TErrorCapture Errors;
  TID3v2Tag Tag;
};

// --- The frame area of each version ------------------------------------------------------

struct TAreaCase {
  // Becomes the suffix of the generated test name through the lambda that closes
  // INSTANTIATE_TEST_SUITE_P.
  const char* Name;
  int Major;
  // The raw bytes that follow the tag header, given to LoadFrames together with Major.
  Bytes Area;
  // Expected frame names in order; their count is also the value LoadFrames must return.
  std::vector<std::string> Names;
  // IDs and Payloads run parallel to Names: entry i is checked against frame i.
  std::vector<TID3v2FrameID> IDs;
  std::vector<Bytes> Payloads;
  // Expected Tag.Padding(), the count of trailing zero bytes that are not part of any frame.
  int Padding;
};

class ParseArea : public FramesTest, public testing::WithParamInterface<TAreaCase> {};

TEST_P(ParseArea, ReadsFramesInOrderThenPadding) {
  const TAreaCase& c = GetParam();
  // LoadFrames returns how many frames the parse produced, kept unknown frames included.
  EXPECT_EQ(LoadFrames(Tag, c.Major, c.Area), int(c.Names.size()));
  EXPECT_EQ(Names(), c.Names);
  // The loop is bounded by Count as well, so a collection shorter than expected is not indexed
  // past its end; the Names check above already reports the mismatch.
  for (size_t i = 0; i < c.IDs.size() && int(i) < Tag.Frames().Count(); ++i) {
    EXPECT_EQ(Tag.Frames()[int(i)].FrameID(), c.IDs[i]) << i;
    EXPECT_EQ(Payload(Tag.Frames()[int(i)]), c.Payloads[i]) << i;
  }
  EXPECT_EQ(Tag.Padding(), c.Padding);
  // Every case here, the broken ones included, must parse without a single message: malformed
  // frames are kept as bytes, not reported.
  EXPECT_TRUE(Errors.Messages().empty());
}

// 200 written big-endian is 00 00 00 C8. As a sync-safe value, with 7 bits per byte, it is 00 00
// 01 48 (1*128 + 72). Reading one layout as the other therefore gives a wrong size and misplaces
// the next frame.
const Bytes kLong(200, 'x');  // a size above 127 tells sync-safe from big-endian sizes

// Across these cases, the zero bytes at the very end count as padding. Whatever comes after the
// last whole frame, up to its last nonzero byte, is kept as one unknown frame. For example,
// TruncatedFrameV24 keeps only "TPE1" and its size, and its two zeros become padding 2. A major
// version of 5 yields no frames, and the whole area is reported as padding.
INSTANTIATE_TEST_SUITE_P(
    Versions, ParseArea,
    testing::Values(
        TAreaCase{"V22", 2, Cat({Frame22("TT2", Text("abc")), Frame22("TP1", Text("x")), Zeros(5)}),
                  {"TT2", "TP1"}, {fiTitle, fiArtist}, {Text("abc"), Text("x")}, 5},
        TAreaCase{"V23", 3, Cat({Frame23("TIT2", Text("abc")), Frame23("TPE1", kLong), Zeros(7)}),
                  {"TIT2", "TPE1"}, {fiTitle, fiArtist}, {Text("abc"), kLong}, 7},
        TAreaCase{"V24SyncSafeSize", 4, Cat({Frame24("TPE1", kLong), Frame24("TIT2", Text("abc")), Zeros(1)}),
                  {"TPE1", "TIT2"}, {fiArtist, fiTitle}, {kLong, Text("abc")}, 1},
        TAreaCase{"V22LongFrame", 2, Cat({Frame22("COM", kLong)}), {"COM"}, {fiComments}, {kLong}, 0},
        TAreaCase{"OnlyPadding", 3, Zeros(100), {}, {}, {}, 100},
        TAreaCase{"Empty", 4, {}, {}, {}, {}, 0},
        TAreaCase{"UnknownIdentifierKept", 3, Cat({Frame23("ZZZZ", Str("raw")), Frame23("TIT2", Text("a"))}),
                  {"ZZZZ", "TIT2"}, {fiUnknown, fiTitle}, {Str("raw"), Text("a")}, 0},
        // A name no version defines is skipped by its size when that size leads to the
        // next frame; its bytes stay, in their place, and the frames after it are read.
        TAreaCase{"InvalidNameSkippedBySize", 3,
                  Cat({Frame23("TIT2", Text("a")), Frame23("tpe1", Text("b")), Frame23("TALB", Text("c"))}),
                  {"TIT2", "tpe1", "TALB"}, {fiTitle, fiUnknown, fiAlbum},
                  {Text("a"), Frame23("tpe1", Text("b")), Text("c")}, 0},
        // A 2.2 name where 2.3 has its own, as a few writers did.
        TAreaCase{"V22NameInV23Skipped", 3,
                  Cat({Str("TT2"), Zeros(1), BE(2, 4), Zeros(2), Text("a"), Frame23("TPE1", Text("b")), Zeros(3)}),
                  {"TT2", "TPE1"}, {fiUnknown, fiArtist},
                  {Cat({Str("TT2"), Zeros(1), BE(2, 4), Zeros(2), Text("a")}), Text("b")}, 3},
        // Flags asking for a data-length indicator a frame of 1 byte cannot hold: the
        // frame is skipped, the ones after it read.
        TAreaCase{"BrokenFlagsSkippedV24", 4,
                  Cat({Frame24("TENC", {0}, 0, 0x01), Frame24("TIT2", Text("a")), Frame24("TPE1", kLong), Zeros(4)}),
                  {"TENC", "TIT2", "TPE1"}, {fiUnknown, fiTitle, fiArtist},
                  {Frame24("TENC", {0}, 0, 0x01), Text("a"), kLong}, 4},
        // The optional fields must fit in the size: four bytes of decompressed size
        // cannot live in a frame of two. Its size leads nowhere, so the rest is kept.
        TAreaCase{"OptionalFieldsLargerThanFrame", 3,
                  Cat({Frame23("TIT2", Text("a")), Str("TPE1"), BE(2, 4), {0, 0x80}, BE(9, 4)}),
                  {"TIT2", "TPE1"}, {fiTitle, fiUnknown},
                  {Text("a"), Cat({Str("TPE1"), BE(2, 4), {0, 0x80}, BE(9, 4)})}, 0},
        // A frame that runs past the end ends the area; the frames before it stay, and
        // its bytes are kept; zeros after them are padding.
        TAreaCase{"TruncatedFrameV23", 3,
                  Cat({Frame23("TIT2", Text("a")), Str("TPE1"), BE(100, 4), Zeros(2), Text("short")}),
                  {"TIT2", "TPE1"}, {fiTitle, fiUnknown},
                  {Text("a"), Cat({Str("TPE1"), BE(100, 4), Zeros(2), Text("short")})}, 0},
        TAreaCase{"TruncatedFrameV22", 2, Cat({Frame22("TT2", Text("a")), Str("TP1"), BE(50, 3), Text("b")}),
                  {"TT2", "TP1"}, {fiTitle, fiUnknown}, {Text("a"), Cat({Str("TP1"), BE(50, 3), Text("b")})}, 0},
        TAreaCase{"TruncatedFrameV24", 4,
                  Cat({Frame24("TIT2", Text("a")), Frame24("TALB", Text("b")), Str("TPE1"), SyncSafe(1000), Zeros(2)}),
                  {"TIT2", "TALB", "TPE1"}, {fiTitle, fiAlbum, fiUnknown},
                  {Text("a"), Text("b"), Cat({Str("TPE1"), SyncSafe(1000)})}, 2},
        // Bytes behind zeros after the last frame are no padding: kept, nameless.
        TAreaCase{"JunkInPaddingKept", 3, Cat({Frame23("TIT2", Text("a")), Zeros(3), Str("junk"), Zeros(5)}),
                  {"TIT2", ""}, {fiTitle, fiUnknown}, {Text("a"), Cat({Zeros(3), Str("junk")})}, 5},
        TAreaCase{"UnknownMajorVersionHasNoFrames", 5, Frame23("TIT2", Text("a")), {}, {}, {}, 12}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FramesTest, FooterTagReportsNoPadding) {
  // The fourth argument of LoadFrames is a tag header flag byte. With 0x10 the frame is still
  // read, but the 50 trailing zeros are not reported as padding.
  LoadFrames(Tag, 4, Cat({Frame24("TIT2", Text("a")), Zeros(50)}), 0x10);
  EXPECT_EQ(Tag.Frames().Count(), 1);
  EXPECT_EQ(Tag.Padding(), 0);
}

TEST_F(FramesTest, ParsingTellsTheTagWithTheCollectionAsSender) {
  std::vector<void*> senders;
  // The callback records each sender it gets, so the check below proves one call per parse, with
  // the collection's address rather than the tag's.
  Tag.SetOnReadTag([&](void* sender) { senders.push_back(sender); });
  LoadFrames(Tag, 3, Frame23("TIT2", Text("a")));
  EXPECT_EQ(senders, std::vector<void*>{&Tag.Frames()});
}

TEST_F(FramesTest, ParsingReplacesTheFramesHeldBefore) {
  LoadFrames(Tag, 3, Cat({Frame23("TIT2", Text("a")), Frame23("TPE1", Text("b"))}));
  // A second parse into the same tag starts from an empty collection: TIT2 and TPE1 of the first
  // one are gone.
  LoadFrames(Tag, 3, Frame23("TALB", Text("c")));
  EXPECT_EQ(Names(), std::vector<std::string>{"TALB"});
}

// The frame objects and payload buffers of one parse serve the next one (a folder is
// read through one tag); nothing of the earlier frames may show in the new ones.
TEST_F(FramesTest, ANewParseKeepsNothingOfTheFramesBefore) {
  // A 70000-byte random payload. The second parse's TCOM payload, Text("b") plus 70100 zeros, is
  // larger still, so any bytes left over from the picture would show as a wrong payload.
  const Bytes picture = testutil::RandomBytes(70000, 3);
  // Compressed and encrypted (kept as stored) with both symbols, compressed, large, unknown.
  const Bytes first = Cat({Frame23("TIT2", Str("stored"), 0xE0, 0xE0, Cat({BE(99, 4), {0x81, 0x07}})),
                           Frame23("TPE1", Zlib(Text("packed")), 0, 0x80, BE(7, 4)), Frame23("APIC", picture),
                           Frame23("TXYZ", Text("unknown"))});
  // The first frame is flagged compressed and encrypted: status 0xE0, format 0xE0. Its extras are
  // the 4-byte decompressed size 99, then the encryption symbol 0x81, then the group symbol 0x07,
  // the order 2.3 uses.
  ASSERT_EQ(LoadFrames(Tag, 3, first), 4);
  // Because the frame is encrypted it is not inflated; it keeps its stored bytes and reports
  // StoredCompressed.
  ASSERT_TRUE(Tag.Frames()[0].StoredCompressed());
  ASSERT_EQ(Tag.Frames()[0].GroupID(), 0x07);
  // Five plain frames. The checks that follow expect every per-frame field to be back at its blank
  // value: flags, symbols, data length, stream position and the stored-compressed mark.
  const std::vector<Bytes> payloads = {Text("a"), Cat({Text("b"), Zeros(70100)}), Text("c"), Text("d"),
                                       Text("e")};
  ASSERT_EQ(LoadFrames(Tag, 3, Cat({Frame23("TALB", payloads[0]), Frame23("TCOM", payloads[1]),
                                    Frame23("TYER", payloads[2]), Frame23("TCON", payloads[3]),
                                    Frame23("TRCK", payloads[4])})),
            5);
  const std::vector<TID3v2FrameID> ids = {fiAlbum, fiComposer, fiYear, fiGenre, fiTrack};
  for (int i = 0; i < 5; ++i) {
    const TID3v2Frame& f = Tag.Frames()[i];
    EXPECT_EQ(f.FrameID(), ids[size_t(i)]) << i;
    EXPECT_EQ(Payload(f), payloads[size_t(i)]) << i;
    // The payload stream must be rewound to 0, not left where the earlier frame's read or write
    // stopped.
    EXPECT_EQ(f.Data().Position(), 0u) << i;
    EXPECT_EQ(f.Flags(), Flags()) << i;
    EXPECT_EQ(f.GroupID(), 0) << i;
    EXPECT_EQ(f.EncryptionID(), 0) << i;
    EXPECT_EQ(f.DataLength(), 0u) << i;
    EXPECT_FALSE(f.StoredCompressed()) << i;
    // Index follows the position in the collection, 0 to 4, whatever object held that slot before.
    EXPECT_EQ(f.Index(), i);
  }
  // A frame added now is one of its own, not one of the parse.
  TID3v2Frame& added = AddFrame(fiTitle, Text("x"));
  // Add appends after the five parsed frames and leaves frame 0's payload untouched. The new frame
  // is not one of the objects still in the list.
  EXPECT_EQ(added.Index(), 5);
  EXPECT_EQ(Payload(Tag.Frames()[0]), payloads[0]);
}

// --- Frame header flags ------------------------------------------------------------------

struct TFlagsCase {
  const char* Name;
  int Major;
  // The two flag bytes of the frame header, as written by the Frame23 or Frame24 builder.
  uint8_t Status, Format;
  // Optional fields that follow the header, in the order the version prescribes.
  Bytes Extras;
  Flags Expected;
  // These default to zero, which is what the frame reports when the field is absent.
  uint8_t GroupID = 0, EncryptionID = 0;
  uint32_t DataLength = 0;
};

class ParseFlags : public FramesTest, public testing::WithParamInterface<TFlagsCase> {};

TEST_P(ParseFlags, MapsBitsAndReadsTheOptionalFieldsInOrder) {
  const TFlagsCase& c = GetParam();
  const Bytes payload = Str("payload");
  // Picks the builder by version; the cases here use only majors 3 and 4.
  const auto frame = c.Major == 3 ? Frame23 : Frame24;
  // A second, plain frame follows the flagged one. Finding it proves the frame size covers the
  // optional fields.
  ASSERT_EQ(LoadFrames(Tag, c.Major, Cat({frame("TIT2", payload, c.Status, c.Format, c.Extras),
                                          frame("TPE1", Text("next"), 0, 0, {})})),
            2);
  const TID3v2Frame& f = Tag.Frames()[0];
  EXPECT_EQ(f.Flags(), c.Expected);
  EXPECT_EQ(f.GroupID(), c.GroupID);
  EXPECT_EQ(f.EncryptionID(), c.EncryptionID);
  EXPECT_EQ(f.DataLength(), c.DataLength);
  // Encrypted payloads are carried as they are, even when flagged compressed.
  EXPECT_EQ(Payload(f), payload);
  // The size counts the optional fields: the next frame is found where it is.
  EXPECT_EQ(Payload(Tag.Frames()[1]), Text("next"));
}

// The tables give the bit layouts. In 2.3 the status bits 0x80, 0x40 and 0x20 are tag-alter,
// file-alter and read-only, and the format bits 0x80, 0x40 and 0x20 are compression, encryption
// and grouping. In 2.4 the status bits 0x40, 0x20 and 0x10 mean the same, and the format bits are
// 0x40 grouping, 0x08 compression, 0x04 encryption, 0x02 unsynchronisation and 0x01 data length.
// The encryption symbol precedes the group symbol in 2.3 and follows it in 2.4.
INSTANTIATE_TEST_SUITE_P(
    Bits, ParseFlags,
    testing::Values(
        TFlagsCase{"V23TagAlterDiscarded", 3, 0x80, 0, {}, {fhfTagAlterDiscarded}},
        TFlagsCase{"V23FileAlterDiscarded", 3, 0x40, 0, {}, {fhfFileAlterDiscarded}},
        TFlagsCase{"V23ReadOnly", 3, 0x20, 0, {}, {fhfReadOnly}},
        TFlagsCase{"V23UnlistedBitsIgnored", 3, 0x1F, 0x1F, {}, {}},
        TFlagsCase{"V23Encrypted", 3, 0, 0x40, {0x81}, {fhfEncrypted}, 0, 0x81},
        TFlagsCase{"V23Grouping", 3, 0, 0x20, {0x07}, {fhfGrouping}, 0x07},
        TFlagsCase{"V23EncryptionBeforeGroup", 3, 0, 0x60, {0x81, 0x07}, {fhfEncrypted, fhfGrouping}, 0x07, 0x81},
        TFlagsCase{"V23CompressedEncrypted", 3, 0, 0xC0, Cat({BE(100, 4), {0x81}}),
                   {fhfCompressed, fhfEncrypted}, 0, 0x81, 100},
        TFlagsCase{"V24TagAlterDiscarded", 4, 0x40, 0, {}, {fhfTagAlterDiscarded}},
        TFlagsCase{"V24FileAlterDiscarded", 4, 0x20, 0, {}, {fhfFileAlterDiscarded}},
        TFlagsCase{"V24ReadOnly", 4, 0x10, 0, {}, {fhfReadOnly}},
        TFlagsCase{"V24UnlistedBitsIgnored", 4, 0x8F, 0xB0, {}, {}},
        TFlagsCase{"V24Grouping", 4, 0, 0x40, {0x07}, {fhfGrouping}, 0x07},
        TFlagsCase{"V24Encrypted", 4, 0, 0x04, {0x81}, {fhfEncrypted}, 0, 0x81},
        TFlagsCase{"V24GroupBeforeEncryption", 4, 0, 0x44, {0x07, 0x81}, {fhfGrouping, fhfEncrypted}, 0x07, 0x81},
        TFlagsCase{"V24DataLengthIndicator", 4, 0, 0x01, SyncSafe(300), {fhfDataLengthIndicator}, 0, 0, 300},
        TFlagsCase{"V24AllFields", 4, 0, 0x45, Cat({{0x07, 0x81}, SyncSafe(300)}),
                   {fhfGrouping, fhfEncrypted, fhfDataLengthIndicator}, 0x07, 0x81, 300},
        TFlagsCase{"V24CompressedEncrypted", 4, 0, 0x0D, Cat({{0x81}, SyncSafe(100)}),
                   {fhfCompressed, fhfEncrypted, fhfDataLengthIndicator}, 0, 0x81, 100}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FramesTest, StatusFlagsAndSymbolsAreWrittenInTheLayoutOfTheVersionToSave) {
  const Bytes payload = Text("abc");
  // A 2.3 frame with all three status bits set (0xE0), format 0x60 (encryption plus grouping) and
  // symbols 0x81 then 0x07.
  LoadFrames(Tag, 3, Frame23("TIT2", payload, 0xE0, 0x60, {0x81, 0x07}));
  // The version to save is still the default 2.3 here, so the frame is written exactly as it was
  // read.
  const Bytes as23 = SaveFrames(Tag);
  EXPECT_EQ(as23, Frame23("TIT2", payload, 0xE0, 0x60, {0x81, 0x07}));

  Tag.SetVersionToSave(ive2_4);
  // Mapping bit by bit: status 0xE0 becomes 0x40|0x20|0x10 = 0x70, and format 0x60 becomes
  // grouping 0x40 plus encryption 0x04 = 0x44. The symbols are swapped into the 2.4 order, group
  // before encryption.
  EXPECT_EQ(SaveFrames(Tag), Frame24("TIT2", payload, 0x70, 0x44, {0x07, 0x81}));

  // 2.2 frame headers have no flags at all.
  Tag.SetVersionToSave(ive2_2);
  // A 2.2 save renames TIT2 to TT2 and drops the flags and both symbols; only the payload is
  // written.
  EXPECT_EQ(SaveFrames(Tag), Frame22("TT2", payload));
}

TEST_F(FramesTest, SymbolSettersTurnTheirFlagOn) {
  // Unlike SetFlags, which refuses encryption (see EncryptionRefused below), these setters turn
  // their flag on without any message.
  TID3v2Frame& frame = AddFrame(fiTitle, Text("abc"));
  frame.SetEncryptionID(0x81);
  frame.SetGroupID(0x07);
  EXPECT_EQ(frame.Flags(), (Flags{fhfEncrypted, fhfGrouping}));
  EXPECT_TRUE(Errors.Messages().empty());
  // Written in the default 2.3 layout: format 0x60, then the encryption symbol, then the group
  // symbol.
  EXPECT_EQ(SaveFrames(Tag), Frame23("TIT2", Text("abc"), 0, 0x60, {0x81, 0x07}));
}

// --- Compression ---------------------------------------------------------------------------

Bytes Compressible() {
  // Starts with Text("") and appends 300 bytes cycling 'a' to 'g'. This repetition lets zlib
  // output come out shorter than the input, which the compression tests check.
  Bytes plain = Text("");
  for (int i = 0; i < 300; ++i) plain.push_back(uint8_t('a' + i % 7));
  return plain;
}

TEST_F(FramesTest, CompressedFrameV23ReadsInflatedAndIsCompressedAgainWhenSaved) {
  const Bytes plain = Compressible();
  // The 2.3 extras for compression are the decompressed size as 4 big-endian bytes.
  LoadFrames(Tag, 3, Frame23("TIT2", Zlib(plain), 0, 0x80, BE(uint32_t(plain.size()), 4)));
  TID3v2Frame& frame = Tag.Frames()[0];
  EXPECT_EQ(Payload(frame), plain);
  // After a successful inflate the declared size is not kept; DataLength stays 0 until a save.
  EXPECT_EQ(frame.DataLength(), 0u);
  EXPECT_TRUE(frame.Flags().Has(fhfCompressed));

  const Bytes written = SaveFrames(Tag);
  ASSERT_GT(written.size(), 14u);
  // Bytes 4 to 7 of the written header hold the frame size. It equals everything after the 10-byte
  // header, the 4-byte decompressed size included.
  const uint32_t size = tags::ReadBigEndian(std::span(written).subspan(4, 4));
  EXPECT_EQ(size, written.size() - 10) << "the size counts the 4-byte decompressed size";
  EXPECT_EQ(written[8], 0);
  EXPECT_EQ(written[9], 0x80);
  EXPECT_EQ(tags::ReadBigEndian(std::span(written).subspan(10, 4)), plain.size());
  // The zlib stream starts at offset 14: the 10-byte header plus the 4-byte decompressed size.
  EXPECT_EQ(builders::Inflate(Bytes(written.begin() + 14, written.end()), plain.size()), plain);
  EXPECT_LT(written.size(), plain.size());
  // Saving stores the decompressed size in DataLength.
  EXPECT_EQ(frame.DataLength(), plain.size());

  // The payload in memory stays plain, so a second save is the same, not compressed twice.
  EXPECT_EQ(Payload(frame), plain);
  // The in-memory payload stays plain, so two saves in a row give identical bytes.
  EXPECT_EQ(SaveFrames(Tag), written);
}

TEST_F(FramesTest, CompressedFrameV24ReadsThroughTheDataLengthIndicator) {
  const Bytes plain = Compressible();
  // Format 0x09 is compression 0x08 plus the data-length indicator 0x01. The sync-safe indicator
  // carries the inflated size, which the reader uses in place of the 2.3 size field.
  LoadFrames(Tag, 4, Frame24("TIT2", Zlib(plain), 0, 0x09, SyncSafe(plain.size())));
  EXPECT_EQ(Payload(Tag.Frames()[0]), plain);
  EXPECT_EQ(Tag.Frames()[0].Flags(), (Flags{fhfCompressed, fhfDataLengthIndicator}));
}

TEST_F(FramesTest, CompressedFrameSavedAs24AlwaysGetsADataLengthIndicator) {
  const Bytes plain = Compressible();
  LoadFrames(Tag, 3, Frame23("TIT2", Zlib(plain), 0, 0x80, BE(uint32_t(plain.size()), 4)));
  Tag.SetVersionToSave(ive2_4);
  const Bytes written = SaveFrames(Tag);
  ASSERT_GT(written.size(), 14u);
  // In 2.4 both the frame size at offset 4 and the indicator at offset 10 are sync-safe, and the
  // format byte is 0x09 even though the frame was read from 2.3.
  EXPECT_EQ(tags::DecodeSyncSafe(std::span(written).subspan(4, 4)), written.size() - 10);
  EXPECT_EQ(written[9], 0x09);
  EXPECT_EQ(tags::DecodeSyncSafe(std::span(written).subspan(10, 4)), plain.size());
  EXPECT_EQ(builders::Inflate(Bytes(written.begin() + 14, written.end()), plain.size()), plain);
}

TEST_F(FramesTest, CompressedFrameSavedAs22IsWrittenPlain) {
  const Bytes plain = Compressible();
  LoadFrames(Tag, 3, Frame23("TIT2", Zlib(plain), 0, 0x80, BE(uint32_t(plain.size()), 4)));
  Tag.SetVersionToSave(ive2_2);
  // 2.2 has no frame flags, so a compressed frame is written as its plain payload under the 2.2
  // name.
  EXPECT_EQ(SaveFrames(Tag), Frame22("TT2", plain));
}

TEST_F(FramesTest, SettingCompressionCompressesOnSave) {
  const Bytes plain = Compressible();
  TID3v2Frame& frame = AddFrame(fiTitle, plain);
  // Compression is requested on a frame added in memory, with the default 2.3 version to save. The
  // save writes format 0x80 and a zlib stream at offset 14.
  frame.SetFlags({fhfCompressed});
  const Bytes written = SaveFrames(Tag);
  ASSERT_GT(written.size(), 14u);
  EXPECT_EQ(written[9], 0x80);
  EXPECT_EQ(builders::Inflate(Bytes(written.begin() + 14, written.end()), plain.size()), plain);
}

TEST_F(FramesTest, InflatedSizeDifferentFromDeclaredKeepsTheStoredBytes) {
  const Bytes plain = Compressible();
  // The declared decompressed size is one more than the real one, so inflation does not match it.
  const Bytes stored = Frame23("TIT2", Zlib(plain), 0, 0x80, BE(uint32_t(plain.size() + 1), 4));
  LoadFrames(Tag, 3, stored);
  const TID3v2Frame& frame = Tag.Frames()[0];
  // On that mismatch the stored zlib bytes are kept as the payload, DataLength holds the declared
  // 301, and the frame is marked StoredCompressed.
  EXPECT_EQ(Payload(frame), Zlib(plain));
  EXPECT_EQ(frame.DataLength(), plain.size() + 1);
  EXPECT_TRUE(frame.Flags().Has(fhfCompressed));
  EXPECT_TRUE(frame.StoredCompressed());
  // Written back as it stood, never compressed a second time.
  EXPECT_EQ(SaveFrames(Tag), stored);
}

TEST_F(FramesTest, EncryptedCompressedFrameIsNeverInflated) {
  int decompressCalls = 0;
  Tag.SetOnFrameDecompress([&](TID3v2Frame*, TMemoryStream&) { ++decompressCalls; });
  const Bytes secret = testutil::RandomBytes(40, 3);
  // Format 0xC0 is compression plus encryption; the extras are the declared size 1000, then
  // encryption symbol 0x81.
  const Bytes stored = Frame23("TIT2", secret, 0, 0xC0, Cat({BE(1000, 4), {0x81}}));
  LoadFrames(Tag, 3, stored);
  // The decompress notification is not raised for an encrypted frame. Its random bytes stay
  // exactly as stored and are saved back unchanged.
  EXPECT_EQ(decompressCalls, 0);
  EXPECT_EQ(Payload(Tag.Frames()[0]), secret);
  EXPECT_EQ(SaveFrames(Tag), stored);
}

TEST_F(FramesTest, DecompressNotificationSeesTheCompressedPayload) {
  const Bytes plain = Compressible();
  std::vector<Bytes> seen;
  TID3v2Frame* seenFrame = nullptr;
  // The callback gets the frame and a stream holding the still-compressed bytes, before they are
  // inflated.
  Tag.SetOnFrameDecompress([&](TID3v2Frame* frame, TMemoryStream& stream) {
    seenFrame = frame;
    seen.push_back(stream.Bytes());
  });
  LoadFrames(Tag, 3, Frame23("TIT2", Zlib(plain), 0, 0x80, BE(uint32_t(plain.size()), 4)));
  // Exactly one call for the one compressed frame.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], Zlib(plain));
  EXPECT_NE(seenFrame, nullptr);
}

struct TCorruptCase {
  const char* Name;
  Bytes Packed;
};

class CorruptZlib : public FramesTest, public testing::WithParamInterface<TCorruptCase> {};

TEST_P(CorruptZlib, SkipsTheFrameKeepingItsBytesAndReadsTheOthers) {
  // Each broken payload claims a decompressed size of 300 under format 0x80.
  const Bytes broken = Frame23("TIT2", GetParam().Packed, 0, 0x80, BE(300, 4));
  const Bytes area = Cat({Frame23("TPE1", Text("before")), broken, Frame23("TALB", Text("after"))});
  EXPECT_EQ(LoadFrames(Tag, 3, area), 3);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TPE1", "TIT2", "TALB"}));
  // The frame that fails to inflate is marked unreadable as a whole frame. Its payload is the
  // entire stored frame, header included.
  EXPECT_EQ(Tag.Frames()[1].Unreadable(), TUnreadable::Frame);
  EXPECT_EQ(Payload(Tag.Frames()[1]), broken);
  // One read warning is recorded for the failure, while the Errors capture is not asserted here.
  EXPECT_EQ(Tag.ReadWarnings().size(), 1u);
  EXPECT_EQ(SaveFrames(Tag), area) << "a save in the version read writes them back as they were";
}

Bytes Truncated(Bytes bytes) {
  // Keeps the first half (rounded down), so the zlib stream ends before it is complete.
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// Empty leaves the frame holding nothing but its 4-byte decompressed size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptZlib,
    testing::Values(TCorruptCase{"NotZlib", Str("this is not a zlib stream")},
                    TCorruptCase{"CutShort", Truncated(Zlib(Compressible()))},
                    TCorruptCase{"Empty", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Unsynchronisation and the data-length indicator in 2.4 ------------------------------------

TEST_F(FramesTest, UnsynchronisedFrameV24IsResynchronisedOnRead) {
  // Format 0x02 marks the frame unsynchronised. The stored FF 00 FB loses the 00 inserted after
  // FF. The following TPE1 is still found, so the frame size counts the stored bytes.
  LoadFrames(Tag, 4, Cat({Frame24("TIT2", {0xFF, 0x00, 0xFB}, 0, 0x02), Frame24("TPE1", Text("b"))}));
  ASSERT_EQ(Tag.Frames().Count(), 2);
  EXPECT_EQ(Payload(Tag.Frames()[0]), (Bytes{0xFF, 0xFB}));
  EXPECT_TRUE(Tag.Frames()[0].Flags().Has(fhfUnsynchronisation));
  EXPECT_EQ(Payload(Tag.Frames()[1]), Text("b"));
}

TEST_F(FramesTest, UnsynchronisedFrameV24WithIndicator) {
  // Format 0x03 adds the data-length indicator. Its value 3 is the length after resynchronisation:
  // 4 stored bytes become FF E0 41.
  LoadFrames(Tag, 4, Frame24("TIT2", {0xFF, 0x00, 0xE0, 0x41}, 0, 0x03, SyncSafe(3)));
  EXPECT_EQ(Payload(Tag.Frames()[0]), (Bytes{0xFF, 0xE0, 0x41}));
  EXPECT_EQ(Tag.Frames()[0].DataLength(), 3u);
}

TEST_F(FramesTest, FrameThatNeedsNoUnsynchronisationLosesTheFlagAndTheTagHeaderToo) {
  // The last LoadFrames argument is the tag header flag byte; 0x80 sets the tag-level
  // hfUnsynchronisation checked next.
  LoadFrames(Tag, 4, Frame24("TIT2", {0xFF, 0x00, 0xFB}, 0, 0x02), 0x80);
  ASSERT_TRUE(Tag.Header().Flags().Has(hfUnsynchronisation));
  Tag.SetVersionToSave(ive2_4);
  // The new payload has no FF byte, so nothing needs unsynchronising. The save clears the frame
  // flag and the tag header flag as well.
  Tag.Frames()[0].SetData(Text("plain"));
  EXPECT_EQ(SaveFrames(Tag), Frame24("TIT2", Text("plain")));
  EXPECT_FALSE(Tag.Frames()[0].Flags().Has(fhfUnsynchronisation));
  EXPECT_FALSE(Tag.Header().Flags().Has(hfUnsynchronisation));
}

TEST_F(FramesTest, FrameThatNeedsUnsynchronisationIsWrittenWithItAndStaysPlainInMemory) {
  // In memory the payload becomes 41 FF E0. Because FF is followed by E0, the save inserts the 00
  // again and writes the stored form with format 0x02.
  LoadFrames(Tag, 4, Frame24("TIT2", {0x41, 0xFF, 0x00, 0xE0}, 0, 0x02), 0x80);
  Tag.SetVersionToSave(ive2_4);
  const Bytes written = Frame24("TIT2", {0x41, 0xFF, 0x00, 0xE0}, 0, 0x02);
  EXPECT_EQ(SaveFrames(Tag), written);
  EXPECT_EQ(Payload(Tag.Frames()[0]), (Bytes{0x41, 0xFF, 0xE0}));
  EXPECT_TRUE(Tag.Header().Flags().Has(hfUnsynchronisation));
  // Unsynchronisation is applied only to the written copy; the plain payload in memory keeps a
  // second save identical.
  EXPECT_EQ(SaveFrames(Tag), written) << "a second save must not unsynchronise twice";
}

TEST_F(FramesTest, IndicatorFrameV24SavedAs23HasNoIndicatorAndAMatchingSize) {
  LoadFrames(Tag, 4, Frame24("TIT2", Text("abc"), 0, 0x01, SyncSafe(4)));
  // Loading a 2.4 tag leaves the version to save at 2.3, so the indicator is dropped and the 2.3
  // size is the payload size.
  ASSERT_EQ(Tag.VersionToSave(), ive2_3);
  EXPECT_EQ(SaveFrames(Tag), Frame23("TIT2", Text("abc")));
}

TEST_F(FramesTest, UnsynchronisedFrameV24SavedAs23IsWrittenPlain) {
  LoadFrames(Tag, 4, Frame24("TIT2", {0x41, 0xFF, 0x00, 0xE0}, 0, 0x02));
  // 2.3 has no per-frame unsynchronisation, so the resynchronised bytes 41 FF E0 are written
  // without the flag.
  EXPECT_EQ(SaveFrames(Tag), Frame23("TIT2", {0x41, 0xFF, 0xE0}));
}

TEST_F(FramesTest, IndicatorFollowsTheNewPayloadWhenSavedAs24) {
  LoadFrames(Tag, 4, Frame24("TIT2", Text("abc"), 0, 0x01, SyncSafe(4)));
  Tag.SetVersionToSave(ive2_4);
  Tag.Frames()[0].SetData(Text("longer text"));
  // The indicator is recomputed from the current payload on save: 12 for Text("longer text"),
  // where the load had 4 for Text("abc").
  EXPECT_EQ(SaveFrames(Tag), Frame24("TIT2", Text("longer text"), 0, 0x01, SyncSafe(12)));
}

// --- The 2.2 compressed meta frame ------------------------------------------------------------

Bytes MetaFrame(uint8_t method, uint32_t declared, const Bytes& packed) {
  // The CDM payload is a method byte, a 4-byte big-endian declared size, then the packed bytes.
  return Frame22("CDM", Cat({{method}, BE(declared, 4), packed}));
}

TEST_F(FramesTest, CompressedMetaFrameIsReplacedByTheFrameInside) {
  const Bytes inner = Frame22("TT2", Text("Hidden"));
  // The meta frame holds a whole 2.2 frame, header included, deflated with method 'z' and the
  // exact inner size declared. The parse replaces it with that inner frame and keeps reading after
  // it.
  LoadFrames(Tag, 2, Cat({MetaFrame('z', uint32_t(inner.size()), Zlib(inner)), Frame22("TP1", Text("Next")), Zeros(3)}));
  ASSERT_EQ(Names(), (std::vector<std::string>{"TT2", "TP1"}));
  const TID3v2Frame& frame = Tag.Frames()[0];
  EXPECT_EQ(frame.FrameID(), fiTitle);
  EXPECT_EQ(Payload(frame), Text("Hidden"));
  // DataLength is the inner payload's size, not the inner frame's.
  EXPECT_EQ(frame.DataLength(), Text("Hidden").size());
  EXPECT_EQ(Payload(Tag.Frames()[1]), Text("Next"));
  // The three trailing zeros after TP1 are still counted as padding.
  EXPECT_EQ(Tag.Padding(), 3);

  // The inner frame is an ordinary title from here on.
  EXPECT_EQ(SaveFrames(Tag), Cat({Frame23("TIT2", Text("Hidden")), Frame23("TPE1", Text("Next"))}));
}

TEST_F(FramesTest, CompressedMetaFrameOfAnotherMethodIsSkippedWhole) {
  // Method 'x' is not inflated; the frame stays a fiMetaCompressed CDM frame holding its bytes.
  const Bytes meta = MetaFrame('x', 99, Str("opaque"));
  LoadFrames(Tag, 2, Cat({meta, Frame22("TP1", Text("Next"))}));
  ASSERT_EQ(Names(), (std::vector<std::string>{"CDM", "TP1"}));
  EXPECT_EQ(Tag.Frames()[0].FrameID(), fiMetaCompressed);
  EXPECT_EQ(Payload(Tag.Frames()[1]), Text("Next"));
  // No other version can carry it; its own keeps it as it was read.
  Tag.SetVersionToSave(ive2_2);
  EXPECT_EQ(SaveFrames(Tag), Cat({meta, Frame22("TP1", Text("Next"))}));
  // Loaded again, so the 2.3 save below starts from a fresh parse.
  LoadFrames(Tag, 2, Cat({meta, Frame22("TP1", Text("Next"))}));
  Tag.SetVersionToSave(ive2_3);
  EXPECT_EQ(SaveFrames(Tag), Frame23("TPE1", Text("Next")));
  // The 2.3 save leaves CDM out and reports it by name in DroppedFrames.
  EXPECT_EQ(Tag.Frames().DroppedFrames(), std::vector<std::string>{"CDM"});
}

TEST_F(FramesTest, CompressedMetaFrameOfWrongSizeStaysAMetaFrame) {
  const Bytes inner = Frame22("TT2", Text("Hidden"));
  // A declared size 5 bytes larger than the inflated frame means no replacement takes place.
  LoadFrames(Tag, 2, Cat({MetaFrame('z', uint32_t(inner.size() + 5), Zlib(inner)), Frame22("TP1", Text("Next"))}));
  ASSERT_EQ(Names(), (std::vector<std::string>{"CDM", "TP1"}));
  EXPECT_EQ(Tag.Frames()[0].FrameID(), fiMetaCompressed);
}

TEST_F(FramesTest, CorruptCompressedMetaFrameIsSkippedWithItsBytes) {
  // Method 'z' with bytes that are not a zlib stream: the frame is kept, marked unreadable, and
  // written back byte for byte in a 2.2 save.
  const Bytes area = Cat({Frame22("TP1", Text("a")), MetaFrame('z', 20, Str("garbage data")), Frame22("TT2", Text("b"))});
  LoadFrames(Tag, 2, area);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TP1", "CDM", "TT2"}));
  EXPECT_EQ(Tag.Frames()[1].Unreadable(), TUnreadable::Frame);
  Tag.SetVersionToSave(ive2_2);
  EXPECT_EQ(SaveFrames(Tag), area);
}

// --- Writing and version conversion -------------------------------------------------------------

TEST_F(FramesTest, IdentifiersFollowTheVersionToSaveWithTheSamePayloads) {
  // A COMM payload as raw bytes: encoding byte 0, language "eng", an empty description ended by 0,
  // then the text.
  const Bytes kComment = Cat({{0}, Str("eng"), {0}, Str("c")});
  LoadFrames(Tag, 2, Cat({Frame22("TT2", Text("t")), Frame22("TP1", Text("a")), Frame22("COM", kComment)}));
  Tag.SetVersionToSave(ive2_3);
  // Converting 2.2 to 2.3 and back changes only the identifiers; all three payloads are written
  // unchanged.
  const Bytes as23 = SaveFrames(Tag);
  EXPECT_EQ(as23, Cat({Frame23("TIT2", Text("t")), Frame23("TPE1", Text("a")), Frame23("COMM", kComment)}));
  Tag.SetVersionToSave(ive2_2);
  EXPECT_EQ(SaveFrames(Tag), Cat({Frame22("TT2", Text("t")), Frame22("TP1", Text("a")), Frame22("COM", kComment)}));
}

struct TConversionCase {
  const char* Name;
  int Major;
  const char* Identifier;
  TID3v2VersionToSave Version;
  // An empty string means the frame must be left out of the save; otherwise it is the identifier
  // expected in its place.
  const char* Written;  // empty: the frame is dropped
};

class VersionConversion : public FramesTest, public testing::WithParamInterface<TConversionCase> {};

TEST_P(VersionConversion, KeepsTheKindOrDropsIt) {
  const TConversionCase& c = GetParam();
  const Bytes payload = Text("1999");
  // A title in the same version follows the converted frame, so a dropped frame still leaves a
  // known frame to write and count.
  LoadFrames(Tag, c.Major, Cat({builders::Frame(c.Major, c.Identifier, payload), builders::Frame(c.Major, c.Major == 2 ? "TT2" : "TIT2", Text("t"))}));
  Tag.SetVersionToSave(c.Version);
  const Bytes written = SaveFrames(Tag);
  const std::string title = c.Version == ive2_2 ? "TT2" : "TIT2";
  // This relies on ive2_2, ive2_3 and ive2_4 being 0, 1 and 2, so that Version + 2 gives the major
  // version.
  const int major = c.Version + 2;
  // A non-empty Written means the frame is kept under its new identifier with the same payload.
  if (*c.Written) {
    EXPECT_EQ(written, Cat({builders::Frame(major, c.Written, payload), builders::Frame(major, title, Text("t"))}));
    EXPECT_EQ(Tag.Frames().Count(), 2);
    EXPECT_TRUE(Tag.Frames().DroppedFrames().empty());
  } else {
    // Otherwise only the title is written. The dropped frame is removed from the collection and
    // named by its identifier as read.
    EXPECT_EQ(written, builders::Frame(major, title, Text("t")));
    // Dropped from memory too, not only from the file, and named.
    EXPECT_EQ(Names(), std::vector<std::string>{title});
    EXPECT_EQ(Tag.Frames().DroppedFrames(), std::vector<std::string>{c.Identifier});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionConversion,
    testing::Values(
        TConversionCase{"YearTo24", 3, "TYER", ive2_4, "TDRC"},
        TConversionCase{"DateTo24", 3, "TDAT", ive2_4, ""},
        TConversionCase{"TimeTo24", 3, "TIME", ive2_4, ""},
        TConversionCase{"OriginalYearTo24", 3, "TORY", ive2_4, "TDOR"},
        TConversionCase{"RecordingDatesTo24", 3, "TRDA", ive2_4, ""},
        TConversionCase{"SizeTo24", 3, "TSIZ", ive2_4, ""},
        TConversionCase{"InvolvedPeopleTo24", 3, "IPLS", ive2_4, "TIPL"},
        TConversionCase{"EqualizationTo24", 3, "EQUA", ive2_4, ""},
        TConversionCase{"RelativeVolumeTo24", 3, "RVAD", ive2_4, ""},
        TConversionCase{"RecordingTimeTo23", 4, "TDRC", ive2_3, "TYER"},
        TConversionCase{"InvolvedPeople2To23", 4, "TIPL", ive2_3, "IPLS"},
        TConversionCase{"MoodTo22", 4, "TMOO", ive2_2, ""},
        TConversionCase{"PositionSynchTo22", 3, "POSS", ive2_2, ""},
        TConversionCase{"RadioStationTo22", 3, "TRSN", ive2_2, ""},
        TConversionCase{"RadioOwnerTo22", 3, "TRSO", ive2_2, ""},
        TConversionCase{"RadioPageTo22", 3, "WORS", ive2_2, ""},
        TConversionCase{"PaymentTo22", 3, "WPAY", ive2_2, ""},
        TConversionCase{"PositionSynchFrom22", 2, "POS", ive2_3, "POSS"},
        TConversionCase{"RadioStationFrom22", 2, "TRN", ive2_4, "TRSN"},
        TConversionCase{"PaymentFrom22", 2, "WPY", ive2_3, "WPAY"},
        // A frame read in 2.2 stays in a 2.2 save, whatever the table says of writing it.
        TConversionCase{"PositionSynchKept22", 2, "POS", ive2_2, "POS"},
        TConversionCase{"EncryptedMetaKept22", 2, "CRM", ive2_2, "CRM"},
        TConversionCase{"EncryptedMetaTo23", 2, "CRM", ive2_3, ""},
        TConversionCase{"YearFrom22", 2, "TYE", ive2_3, "TYER"},
        TConversionCase{"YearStays23", 3, "TYER", ive2_3, "TYER"},
        TConversionCase{"RecordingTimeStays24", 4, "TDRC", ive2_4, "TDRC"},
        // Frames nobody knows are carried within their own version, and between 2.3 and
        // 2.4, which share their layouts; 2.2's differ.
        TConversionCase{"UnknownKept23", 3, "ZZZZ", ive2_3, "ZZZZ"},
        TConversionCase{"UnknownKept24", 4, "ZZZZ", ive2_4, "ZZZZ"},
        TConversionCase{"UnknownKept22", 2, "ZZZ", ive2_2, "ZZZ"},
        TConversionCase{"UnknownKept23To24", 3, "ZZZZ", ive2_4, "ZZZZ"},
        TConversionCase{"UnknownKept24To23", 4, "ZZZZ", ive2_3, "ZZZZ"},
        TConversionCase{"UnknownDropped22To23", 2, "ZZZ", ive2_3, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// The frames with empty payloads are skipped when writing and also removed from the collection,
// leaving one frame.
TEST_F(FramesTest, EmptyFramesAreNeitherWrittenNorKept) {
  AddFrame(fiTitle, {});
  AddFrame(fiArtist, Text("a"));
  AddFrame(fiAlbum, {});
  EXPECT_EQ(SaveFrames(Tag), Frame23("TPE1", Text("a")));
  EXPECT_EQ(Tag.Frames().Count(), 1);
}

TEST_F(FramesTest, SaveReturnsTheFramesLeft) {
  AddFrame(fiTitle, {});
  AddFrame(fiMood, Text("calm"));
  TMemoryStream out;
  // SaveToStream returns the number of frames written. Here that is 0: the title is empty, and
  // TMOO cannot be written in the default 2.3, so nothing reaches the stream.
  EXPECT_EQ(Tag.Frames().SaveToStream(out), 0);
  EXPECT_EQ(out.Size(), 0u);
  // The mood frame was never named, yet it is reported as TMOO, the name of its kind.
  EXPECT_EQ(Tag.Frames().DroppedFrames(), std::vector<std::string>{"TMOO"}) << "named by its kind";
}

TEST_F(FramesTest, OversizedFrameIn22IsDroppedWithAMessage) {
  Tag.SetVersionToSave(ive2_2);
  AddFrame(fiTitle, Text("before"));
  // 16777216 is 2^24, one more than a 3-byte 2.2 size field can hold, so this frame cannot be
  // written.
  AddFrame(fiAttachedPicture, Bytes(16777216, 0x55));
  AddFrame(fiArtist, Text("after"));
  const Bytes written = SaveFrames(Tag);
  EXPECT_EQ(written, Cat({Frame22("TT2", Text("before")), Frame22("TP1", Text("after"))}));
  // A single error is raised with the tag's name as prefix; the frames on either side are still
  // written.
  EXPECT_EQ(Errors.Texts(), std::vector<std::string>{"ID3v2Tag: Frame size more than 16 MB"});
  EXPECT_EQ(Tag.Frames().Count(), 2);
  // The oversized frame is removed from memory as well and reported under its 2.2 name PIC.
  EXPECT_EQ(Tag.Frames().DroppedFrames(), std::vector<std::string>{"PIC"});
}

TEST_F(FramesTest, LargestFrameFor22IsStillWritten) {
  Tag.SetVersionToSave(ive2_2);
  // 16777215 (FF FF FF) is the largest size 2.2 can store. It is written whole after a 6-byte
  // header of name and size, with no message.
  AddFrame(fiAttachedPicture, Bytes(16777215, 0x55));
  const Bytes written = SaveFrames(Tag);
  EXPECT_EQ(written.size(), 16777215u + 6);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 6), (Bytes{'P', 'I', 'C', 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Errors.Messages().empty());
}

// --- Frame properties ---------------------------------------------------------------------------

TEST_F(FramesTest, NewFrameIsBlank) {
  // A frame just added has unknown kind, all-zero name bytes, no flags, no payload and no data
  // length.
  const TID3v2Frame& frame = Tag.Frames().Add();
  EXPECT_EQ(frame.FrameID(), fiUnknown);
  EXPECT_EQ(frame.NameBytes(), TID3v2FrameName{});
  EXPECT_TRUE(frame.Flags().Empty());
  EXPECT_EQ(frame.DataSize(), 0u);
  EXPECT_EQ(frame.DataLength(), 0u);
}

struct TSetFlagsCase {
  const char* Name;
  TID3v2VersionToSave Version;
  // Applied while the version to save is 2.4, so flags that other versions reject can be in place
  // before the switch.
  Flags Initial;  // set while saving 2.4, before switching to Version
  // Encryption is turned on through SetEncryptionID, since SetFlags refuses it (see
  // EncryptionRefused).
  bool Encrypted;
  Flags Requested;
  Flags Expected;
  // The one message text expected from SetFlags, or empty for none.
  const char* Message;
};

class SetFlags : public FramesTest, public testing::WithParamInterface<TSetFlagsCase> {};

TEST_P(SetFlags, FollowsTheRulesOfTheVersionToSave) {
  const TSetFlagsCase& c = GetParam();
  Tag.SetVersionToSave(ive2_4);
  TID3v2Frame& frame = AddFrame(fiTitle, Text("abc"));
  frame.SetFlags(c.Initial);
  if (c.Encrypted) frame.SetEncryptionID(1);
  Tag.SetVersionToSave(c.Version);
  // Cleared so that only messages from the SetFlags call under test are compared.
  Errors.Clear();

  frame.SetFlags(c.Requested);
  EXPECT_EQ(frame.Flags(), c.Expected);
  // Frame messages carry no component name.
  EXPECT_EQ(Errors.Texts(), *c.Message ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
}

// Under 2.2 every SetFlags call is refused with sNotApplicable, even one that changes nothing. In
// 2.4 the data-length indicator comes and goes only with compression. Turning encryption on
// through flags is refused with sEncryptionNotSupported and leaves the earlier flags as they were.
// Turning it off, or keeping it, is accepted.
INSTANTIATE_TEST_SUITE_P(
    Rules, SetFlags,
    testing::Values(
        TSetFlagsCase{"RefusedFor22", ive2_2, {}, false, {fhfReadOnly}, {}, sNotApplicable},
        TSetFlagsCase{"RefusedFor22EvenUnchanged", ive2_2, {}, false, {}, {}, sNotApplicable},
        TSetFlagsCase{"Unchanged", ive2_3, {fhfReadOnly}, false, {fhfReadOnly}, {fhfReadOnly}, ""},
        TSetFlagsCase{"Compress23", ive2_3, {}, false, {fhfCompressed}, {fhfCompressed}, ""},
        TSetFlagsCase{"Compress24AddsIndicator", ive2_4, {}, false, {fhfCompressed},
                      {fhfCompressed, fhfDataLengthIndicator}, ""},
        TSetFlagsCase{"Uncompress24DropsIndicator", ive2_4, {fhfCompressed}, false, {}, {}, ""},
        TSetFlagsCase{"IndicatorIsNotSetDirectly", ive2_4, {}, false, {fhfDataLengthIndicator}, {}, ""},
        TSetFlagsCase{"IndicatorStaysWhileCompressed", ive2_4, {fhfCompressed}, false,
                      {fhfCompressed, fhfReadOnly}, {fhfCompressed, fhfReadOnly, fhfDataLengthIndicator}, ""},
        // Compression of an unsynchronised payload cannot change: the order of the two
        // transformations would be lost.
        TSetFlagsCase{"CompressionLockedWhileUnsynchronised", ive2_4, {fhfUnsynchronisation}, false,
                      {fhfUnsynchronisation, fhfCompressed, fhfReadOnly}, {fhfUnsynchronisation}, ""},
        TSetFlagsCase{"UnsynchronisationDroppedFor23", ive2_3, {}, false, {fhfUnsynchronisation, fhfReadOnly},
                      {fhfReadOnly}, ""},
        TSetFlagsCase{"UnsynchronisationKeptFor24", ive2_4, {}, false, {fhfUnsynchronisation},
                      {fhfUnsynchronisation}, ""},
        TSetFlagsCase{"EncryptionRefused", ive2_3, {fhfReadOnly}, false, {fhfEncrypted}, {fhfReadOnly},
                      sEncryptionNotSupported},
        TSetFlagsCase{"EncryptionWithCompressionRefused", ive2_4, {}, false, {fhfEncrypted, fhfCompressed}, {},
                      sEncryptionNotSupported},
        TSetFlagsCase{"EncryptionAlreadyOn", ive2_3, {}, true, {fhfEncrypted, fhfGrouping},
                      {fhfEncrypted, fhfGrouping}, ""},
        TSetFlagsCase{"EncryptionTurnedOff", ive2_3, {}, true, {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FramesTest, SwitchingTo23Or22RemovesUnsynchronisationAndIndicator) {
  Tag.SetVersionToSave(ive2_4);
  TID3v2Frame& frame = AddFrame(fiTitle, Text("abc"));
  frame.SetFlags({fhfCompressed, fhfUnsynchronisation, fhfReadOnly});
  // Compression under 2.4 has added the data-length indicator.
  ASSERT_EQ(frame.Flags(), (Flags{fhfCompressed, fhfUnsynchronisation, fhfReadOnly, fhfDataLengthIndicator}));
  Tag.SetVersionToSave(ive2_3);
  // Switching the version to save strips unsynchronisation and the indicator from frames already
  // held, and keeps compression and read-only.
  EXPECT_EQ(frame.Flags(), (Flags{fhfCompressed, fhfReadOnly}));
}

TEST_F(FramesTest, NameAndKindFollowTheVersionOfTheTagAsRead) {
  TID3v2Frame& fresh = Tag.Frames().Add();
  // No tag read yet: there is no version to name a kind in.
  fresh.SetFrameID(fiTitle);
  EXPECT_EQ(fresh.FrameID(), fiTitle);
  EXPECT_EQ(fresh.Name(), "");
  fresh.SetName("TIT2");
  EXPECT_EQ(fresh.Name(), "TIT2");
  EXPECT_EQ(fresh.FrameID(), fiUnknown);

  // An empty 2.3 parse fixes the version that names and kinds are matched in from now on.
  LoadFrames(Tag, 3, {});
  TID3v2Frame& frame = Tag.Frames().Add();
  frame.SetName("TIT2");
  EXPECT_EQ(frame.FrameID(), fiTitle);
  // A 3-character name is stored with a trailing zero byte. It is no 2.3 identifier, so the kind
  // falls back to unknown.
  frame.SetName("TT2");
  EXPECT_EQ(frame.NameBytes(), (TID3v2FrameName{'T', 'T', '2', 0}));
  EXPECT_EQ(frame.FrameID(), fiUnknown);
  frame.SetName("TPE1");
  // A name longer than four characters is ignored, as is one of two characters at 736; the name
  // and kind stay TPE1 and artist.
  frame.SetName("TOOLONG");
  EXPECT_EQ(frame.Name(), "TPE1");
  EXPECT_EQ(frame.FrameID(), fiArtist);
  frame.SetName("TI");
  EXPECT_EQ(frame.Name(), "TPE1");
  frame.SetFrameID(fiComments);
  EXPECT_EQ(frame.Name(), "COMM");

  // After a 2.2 parse, kinds map to 3-character names. fiRecordingTime has no 2.2 name, so the
  // name bytes are cleared to zeros.
  LoadFrames(Tag, 2, {});
  TID3v2Frame& old = Tag.Frames().Add();
  old.SetFrameID(fiTitle);
  EXPECT_EQ(old.NameBytes(), (TID3v2FrameName{'T', 'T', '2', 0}));
  old.SetName("TP1");
  EXPECT_EQ(old.FrameID(), fiArtist);
  old.SetFrameID(fiRecordingTime);
  EXPECT_EQ(old.NameBytes(), TID3v2FrameName{});
}

TEST_F(FramesTest, KindDecidesTheNameWritten) {
  TID3v2Frame& frame = AddFrame(fiTitle, Text("abc"));
  // A frame added by kind has no name until it is saved; the save writes and stores the 2.3 name
  // TIT2.
  ASSERT_EQ(frame.Name(), "");
  EXPECT_EQ(SaveFrames(Tag), Frame23("TIT2", Text("abc")));
  EXPECT_EQ(frame.Name(), "TIT2");
}

TEST_F(FramesTest, DisplayNameIsNameAndDescription) {
  // The display name is the identifier, " - " and the kind's description; an unknown identifier
  // gets "Unknown frame".
  LoadFrames(Tag, 3, Cat({Frame23("COMM", Str("x")), Frame23("TIT2", Str("x")), Frame23("ZZZZ", Str("x"))}));
  EXPECT_EQ(Tag.Frames()[0].GetDisplayName(), "COMM - Comments");
  EXPECT_EQ(Tag.Frames()[1].GetDisplayName(), "TIT2 - Title/songname/content description");
  EXPECT_EQ(Tag.Frames()[2].GetDisplayName(), "ZZZZ - Unknown frame");
  LoadFrames(Tag, 2, Frame22("TT2", Str("x")));
  EXPECT_EQ(Tag.Frames()[0].GetDisplayName(), "TT2 - Title/songname/content description");
  // A frame with neither name nor kind falls back to the class name.
  EXPECT_EQ(Tag.Frames().Add().GetDisplayName(), "TID3v2Frame");
}

TEST_F(FramesTest, AssignCopiesEverythingAndSharesNothing) {
  // The source carries every optional piece: read-only, group 0x07, encryption 0x81 and a data
  // length of 4.
  LoadFrames(Tag, 4, Frame24("TIT2", Text("abc"), 0x10, 0x45, Cat({{0x07, 0x81}, SyncSafe(4)})));
  const TID3v2Frame& source = Tag.Frames()[0];
  TID3v2Tag other;
  TID3v2Frame& copy = other.Frames().Add();
  copy.Assign(source);
  EXPECT_EQ(copy.Name(), "TIT2");
  EXPECT_EQ(copy.FrameID(), fiTitle);
  EXPECT_EQ(copy.Flags(), source.Flags());
  EXPECT_EQ(copy.GroupID(), 0x07);
  EXPECT_EQ(copy.EncryptionID(), 0x81);
  EXPECT_EQ(copy.DataLength(), 4u);
  EXPECT_EQ(Payload(copy), Text("abc"));
  // The copy belongs to the destination collection, not to the source's.
  EXPECT_EQ(copy.Collection(), &other.Frames());

  // Changing the source payload afterwards leaves the copy's payload as it was: the bytes are not
  // shared.
  Tag.Frames()[0].SetData(Text("changed"));
  EXPECT_EQ(Payload(copy), Text("abc"));
}

TEST_F(FramesTest, AssigningFramesReplacesTheCollectionWithCopies) {
  LoadFrames(Tag, 3, Cat({Frame23("TIT2", Text("a")), Frame23("TPE1", Text("b"))}));
  TID3v2Tag other;
  other.Frames().Add().SetFrameID(fiAlbum);
  // SetFrames discards the album frame held before and fills the collection with copies. Frame
  // objects differ from the source's while kinds and payloads match.
  other.SetFrames(Tag.Frames());
  ASSERT_EQ(other.Frames().Count(), 2);
  EXPECT_EQ(other.Frames()[1].FrameID(), fiArtist);
  EXPECT_EQ(Payload(other.Frames()[1]), Text("b"));
  EXPECT_NE(&other.Frames()[1], &Tag.Frames()[1]);
  // Assigning a collection to itself keeps its two frames.
  other.SetFrames(other.Frames());
  EXPECT_EQ(other.Frames().Count(), 2);
}

TEST_F(FramesTest, CollectionLookups) {
  LoadFrames(Tag, 3, Cat({Frame23("COMM", Str("1")), Frame23("TIT2", Str("2")), Frame23("COMM", Str("3"))}));
  // CountFrames counts every frame of a kind, here two comments; GetFrame returns the first match,
  // or null when there is none.
  EXPECT_EQ(Tag.CountFrames(fiComments), 2);
  EXPECT_EQ(Tag.CountFrames(fiAlbum), 0);
  ASSERT_NE(Tag.Frames().GetFrame(fiComments), nullptr);
  EXPECT_EQ(Payload(*Tag.Frames().GetFrame(fiComments)), Str("1"));
  EXPECT_EQ(Tag.Frames().GetFrame(fiAlbum), nullptr);
  EXPECT_EQ(Tag.Frames()[2].Index(), 2);

  TID3v2Tag other;
  LoadFrames(other, 3, Frame23("TALB", Str("x")));
  // SetItems puts a copy of another tag's frame at index 1, replacing the title.
  Tag.Frames().SetItems(1, other.Frames()[0]);
  EXPECT_EQ(Names(), (std::vector<std::string>{"COMM", "TALB", "COMM"}));

  Tag.Frames().Delete(0);
  // Indices 7 and -1 are out of range, and those Delete calls change nothing.
  Tag.Frames().Delete(7);
  Tag.Frames().Delete(-1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TALB", "COMM"}));
  // After deleting index 0, the remaining frames are renumbered from 0.
  EXPECT_EQ(Tag.Frames()[1].Index(), 1);
}

}  // namespace
