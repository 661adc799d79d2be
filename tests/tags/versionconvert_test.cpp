// Saving a tag in another major version: dates and involved people move to the kinds
// the version has, text takes an encoding it defines, pictures take its image field
// (once), chapters take its sub-frame headers, frames 2.3 and 2.4 share are carried,
// and whatever still cannot go along is named in DroppedFrames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builders.h"
#include "id3v2tag.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using namespace tags;
using builders::BE;
using builders::Bytes;
using builders::Cat;
using builders::Frame23;
using builders::Frame24;
using builders::LoadFrames;
using builders::SaveFrames;
using builders::Str;
using builders::Text;

// Text in encoding 1 as the engine writes it: the mark FF FE, then little-endian units.
Bytes U16(std::u16string_view text) {
  Bytes out{0xFF, 0xFE};
  for (char16_t c : text) {
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  return out;
}

// Two zero bytes end a string in the UTF-16 encodings. The tests append them after descriptions
// and values that other fields follow, and after a last value the engine terminates.
const Bytes kEnd16 = {0, 0};
// These image bytes hold a zero and an FF. Any reader that stopped at a zero, or that handled the
// data as text, would cut them short, so every test compares them whole.
const Bytes kImage = {0x89, 'P', 'N', 'G', 0, 0xFF, 0xD8};

// One frame as its ID and the bytes after its header. The ID has three characters for 2.2 and four
// for 2.3 and 2.4.
struct TFrameSpec {
  std::string Name;
  Bytes Payload;
};

// Frames are laid out in the given order, each with the header of the given major version. The
// expected save output is built the same way, so header form, sizes and order are all compared
// byte for byte.
Bytes Area(int major, const std::vector<TFrameSpec>& frames) {
  Bytes out;
  for (const TFrameSpec& f : frames) out = Cat({out, builders::Frame(major, f.Name, f.Payload)});
  return out;
}

// From is a major version number (2, 3 or 4), but To is a version-to-save value, and the test adds
// 2 to it to get the major version. In is read as version From. Out is the frames expected after
// the save, in order. Dropped is the list of IDs expected in DroppedFrames, in order.
struct TConvertCase {
  const char* Name;
  int From;
  std::vector<TFrameSpec> In;
  TID3v2VersionToSave To;
  std::vector<TFrameSpec> Out;
  std::vector<std::string> Dropped;
};

class ConvertFrames : public testing::TestWithParam<TConvertCase> {};

// Each case loads raw frames, saves them as another version, and checks four things: the exact
// bytes, the names left out, the frame count, and that no error message was raised.
TEST_P(ConvertFrames, WritesWhatTheVersionCanHold) {
  const TConvertCase& c = GetParam();
  testutil::TErrorCapture errors;
  TID3v2Tag tag;
  // The frames are parsed as version From before any save version is set.
  LoadFrames(tag, c.From, Area(c.From, c.In));
  tag.SetVersionToSave(c.To);
  // The expected bytes take the headers of the target major version, so a wrong ID length or size
  // form also fails here.
  EXPECT_EQ(SaveFrames(tag), Area(c.To + 2, c.Out));
  EXPECT_EQ(tag.Frames().DroppedFrames(), c.Dropped);
  // Count is read after the save, so frames that were merged or left out no longer count. For
  // example, TYER, TDAT and TIME that become one TDRC leave two frames where four were read.
  EXPECT_EQ(tag.Frames().Count(), int(c.Out.size()));
  EXPECT_TRUE(errors.Messages().empty());
}

// A full time "2004-05-12T12:30" splits into TYER 2004, TDAT 1205 (day then month) and TIME 1230.
// Joining works the other way and drops parts that are missing. A TYER already present wins over a
// TDRC, which is then named. A TIME without a TDAT cannot be placed, so it is named too. TDOR and
// TORY keep only the year going down. TIPL and TMCL join into one IPLS, whose UTF-8 becomes
// encoding 1. Going up, IPLS becomes TIPL and keeps its bytes.
INSTANTIATE_TEST_SUITE_P(
    Dates, ConvertFrames,
    testing::Values(
        TConvertCase{"FullRecordingTimeTo23", 4, {{"TIT2", Text("t")}, {"TDRC", Text("2004-05-12T12:30")}}, ive2_3,
                     {{"TIT2", Text("t")}, {"TYER", Text("2004")}, {"TDAT", Text("1205")}, {"TIME", Text("1230")}}, {}},
        TConvertCase{"RecordingDateTo22", 4, {{"TDRC", Text("2004-05-12")}}, ive2_2,
                     {{"TYE", Text("2004")}, {"TDA", Text("1205")}}, {}},
        TConvertCase{"Utf8RecordingYearTo23", 4, {{"TDRC", Cat({{3}, Str("2004")})}}, ive2_3, {{"TYER", Text("2004")}}, {}},
        // Several writers keep the year of a 2.3 tag in TDRC, which 2.3 cannot carry.
        TConvertCase{"RecordingTimeOfA23Tag", 3, {{"TDRC", Text("2004-05-12 12:30")}}, ive2_3,
                     {{"TYER", Text("2004")}, {"TDAT", Text("1205")}, {"TIME", Text("1230")}}, {}},
        TConvertCase{"YearAlreadyThere", 4, {{"TYER", Text("2003")}, {"TDRC", Text("2004-05-12")}}, ive2_3,
                     {{"TYER", Text("2003")}}, {"TDRC"}},
        TConvertCase{"YearDateTimeTo24", 3,
                     {{"TIT2", Text("t")}, {"TYER", Text("2004")}, {"TDAT", Text("1205")}, {"TIME", Text("1230")}},
                     ive2_4, {{"TIT2", Text("t")}, {"TDRC", Text("2004-05-12T12:30")}}, {}},
        TConvertCase{"YearDateFrom22", 2, {{"TYE", Text("2004")}, {"TDA", Text("1205")}}, ive2_4,
                     {{"TDRC", Text("2004-05-12")}}, {}},
        TConvertCase{"TimeWithoutADate", 3, {{"TYER", Text("2004")}, {"TIME", Text("1230")}}, ive2_4,
                     {{"TDRC", Text("2004")}}, {"TIME"}},
        TConvertCase{"RecordingTimeAlreadyThere", 3, {{"TDRC", Text("2004-05-12")}, {"TYER", Text("2004")}}, ive2_4,
                     {{"TDRC", Text("2004-05-12")}}, {"TYER"}},
        TConvertCase{"OriginalTimeTo23", 4, {{"TDOR", Text("1999-02-03")}}, ive2_3, {{"TORY", Text("1999")}}, {}},
        TConvertCase{"OriginalYearTo24", 3, {{"TORY", Text("1999")}}, ive2_4, {{"TDOR", Text("1999")}}, {}},
        TConvertCase{"PeopleListsTo23", 4,
                     {{"TIPL", Cat({{0}, Str("producer"), {0}, Str("A"), {0}})}, {"TMCL", Cat({{0}, Str("guitar"), {0}, Str("B")})}},
                     ive2_3, {{"IPLS", Cat({{0}, Str("producer"), {0}, Str("A"), {0}, Str("guitar"), {0}, Str("B"), {0}})}}, {}},
        TConvertCase{"Utf8PeopleTo23", 4, {{"TIPL", Cat({{3}, Str("mix"), {0}, Str("Zo\xC3\xAB")})}}, ive2_3,
                     {{"IPLS", Cat({{1}, U16(u"mix"), kEnd16, U16(u"Zo\u00EB"), kEnd16})}}, {}},
        TConvertCase{"PeopleTo24", 3, {{"IPLS", Cat({{1}, U16(u"a"), kEnd16, U16(u"b"), kEnd16})}}, ive2_4,
                     {{"TIPL", Cat({{1}, U16(u"a"), kEnd16, U16(u"b"), kEnd16})}}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Encoding 3 and encoding 2 are not defined before 2.4, so their text is rewritten as encoding 1
// with an FF FE mark. Several values become one joined with "/", and trailing terminators add no
// empty values. Encodings 0 and 1 keep their bytes, even a big-endian mark. Encoding 7 is kept as
// read. Only the text fields change: the language, MIME type, URL, timestamps, picture type and
// image keep their bytes. An empty description still gets its mark and terminator. A picture saved
// as 2.2 becomes PIC, with the format "JPG" taken from image/jpeg.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ConvertFrames,
    testing::Values(
        TConvertCase{"Utf8TitleTo23", 4, {{"TIT2", Cat({{3}, Str("Zo\xC3\xAB")})}}, ive2_3,
                     {{"TIT2", Cat({{1}, U16(u"Zo\u00EB")})}}, {}},
        TConvertCase{"Utf16BigEndianTitleTo23", 4, {{"TIT2", {2, 0, 'a', 0x20, 0xAC}}}, ive2_3,
                     {{"TIT2", Cat({{1}, U16(u"a\u20AC")})}}, {}},
        TConvertCase{"ValuesJoinedTo23", 4, {{"TPE1", Cat({{0}, Str("a"), {0}, Str("b")})}}, ive2_3,
                     {{"TPE1", Text("a/b")}}, {}},
        TConvertCase{"TrailingTerminatorsJoinNothing", 4, {{"TPE1", Cat({{0}, Str("a"), {0}, Str("b"), {0, 0}})}},
                     ive2_3, {{"TPE1", Text("a/b")}}, {}},
        TConvertCase{"Utf8ValuesJoinedTo22", 4, {{"TPE1", Cat({{3}, Str("a"), {0}, Str("b"), {0}})}}, ive2_2,
                     {{"TP1", Cat({{1}, U16(u"a/b")})}}, {}},
        TConvertCase{"DefinedEncodingsKeepTheirBytes", 4,
                     {{"TIT2", Text("x ")}, {"TALB", Cat({{1}, U16(u"y"), kEnd16})}, {"TPE1", Cat({{1}, {0xFE, 0xFF, 0, 'z'}})}},
                     ive2_3,
                     {{"TIT2", Text("x ")}, {"TALB", Cat({{1}, U16(u"y"), kEnd16})}, {"TPE1", Cat({{1}, {0xFE, 0xFF, 0, 'z'}})}},
                     {}},
        TConvertCase{"UserTextTo23", 4, {{"TXXX", Cat({{3}, Str("d"), {0}, Str("v1"), {0}, Str("v2")})}}, ive2_3,
                     {{"TXXX", Cat({{1}, U16(u"d"), kEnd16, U16(u"v1/v2")})}}, {}},
        TConvertCase{"EmptyDescriptionKeepsItsMarkTo23", 4, {{"COMM", Cat({{3}, Str("eng"), {0}, Str("text")})}},
                     ive2_3, {{"COMM", Cat({{1}, Str("eng"), U16(u""), kEnd16, U16(u"text")})}}, {}},
        TConvertCase{"CommentTo23", 4, {{"COMM", Cat({{3}, Str("eng"), Str("d"), {0}, Str("text")})}}, ive2_3,
                     {{"COMM", Cat({{1}, Str("eng"), U16(u"d"), kEnd16, U16(u"text")})}}, {}},
        TConvertCase{"LyricsTo23", 4, {{"USLT", Cat({{2}, Str("eng"), {0, 0}, {0, 'l'}})}}, ive2_3,
                     {{"USLT", Cat({{1}, Str("eng"), U16(u""), kEnd16, U16(u"l")})}}, {}},
        TConvertCase{"TermsOfUseTo23", 4, {{"USER", Cat({{3}, Str("eng"), Str("rules")})}}, ive2_3,
                     {{"USER", Cat({{1}, Str("eng"), U16(u"rules")})}}, {}},
        TConvertCase{"UserURLTo23", 4, {{"WXXX", Cat({{3}, Str("d"), {0}, Str("http://x")})}}, ive2_3,
                     {{"WXXX", Cat({{1}, U16(u"d"), kEnd16, Str("http://x")})}}, {}},
        TConvertCase{"ObjectTo23", 4,
                     {{"GEOB", Cat({{3}, Str("text/plain"), {0}, Str("f.txt"), {0}, Str("d"), {0}, Str("data")})}}, ive2_3,
                     {{"GEOB", Cat({{1}, Str("text/plain"), {0}, U16(u"f.txt"), kEnd16, U16(u"d"), kEnd16, Str("data")})}},
                     {}},
        TConvertCase{"SynchronisedLyricsTo23", 4,
                     {{"SYLT", Cat({{3}, Str("eng"), {2, 1}, Str("d"), {0}, Str("la"), {0}, BE(5, 4), Str("lb"), {0}, BE(9, 4)})}},
                     ive2_3,
                     {{"SYLT", Cat({{1}, Str("eng"), {2, 1}, U16(u"d"), kEnd16, U16(u"la"), kEnd16, BE(5, 4), U16(u"lb"),
                                    kEnd16, BE(9, 4)})}},
                     {}},
        TConvertCase{"PictureDescriptionTo23", 4, {{"APIC", Cat({{3}, Str("image/png"), {0, 3}, Str("d"), {0}, kImage})}},
                     ive2_3, {{"APIC", Cat({{1}, Str("image/png"), {0, 3}, U16(u"d"), kEnd16, kImage})}}, {}},
        TConvertCase{"Utf8PictureTo22", 4, {{"APIC", Cat({{3}, Str("image/jpeg"), {0, 3}, Str("d"), {0}, kImage})}},
                     ive2_2, {{"PIC", Cat({{1}, Str("JPG"), {3}, U16(u"d"), kEnd16, kImage})}}, {}},
        TConvertCase{"Utf16PictureFrom22", 2, {{"PIC", Cat({{1}, Str("PNG"), {3}, U16(u"d"), kEnd16, kImage})}},
                     ive2_4, {{"APIC", Cat({{1}, Str("image/png"), {0, 3}, U16(u"d"), kEnd16, kImage})}}, {}},
        TConvertCase{"UnlistedTextFrameTo23", 4, {{"TCAT", Cat({{3}, Str("Zo\xC3\xAB")})}}, ive2_3,
                     {{"TCAT", Cat({{1}, U16(u"Zo\u00EB")})}}, {}},
        TConvertCase{"UnknownEncodingKept", 4, {{"TIT2", {7, 'x'}}}, ive2_3, {{"TIT2", {7, 'x'}}}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A commercial frame and an ownership frame: only the seller's name and the description
// follow the encoding; prices, dates, the contact URL, the received-as byte and the logo
// keep their bytes.
Bytes Commercial(uint8_t encoding, const Bytes& seller, const Bytes& description, const Bytes& logo) {
  // The layout is: the encoding, a terminated price string, an eight-digit valid-until date with
  // no terminator, a terminated contact URL, a received-as byte of 2, then the seller, the
  // description and the logo. The caller passes the seller and description with their terminators,
  // so each case sets the terminator width itself.
  return Cat({{encoding}, Str("EUR12.50/USD13"), {0}, Str("20251231"), Str("http://shop.example/"), {0}, {2}, seller,
              description, logo});
}
// A logo is a terminated MIME type followed by the image bytes. An empty logo leaves the frame
// ending at the description.
const Bytes kLogo = Cat({Str("image/png"), {0}, kImage});

// Only the seller and description are re-encoded. In OWNE the seller is the last field, so it
// converts with or without a terminator, and the terminator keeps the width of the new encoding.
INSTANTIATE_TEST_SUITE_P(
    Commerce, ConvertFrames,
    testing::Values(
        TConvertCase{"Utf8CommercialTo23", 4,
                     {{"COMR", Commercial(3, Cat({Str("Zo\xC3\xAB"), {0}}), Cat({Str("Vinyl"), {0}}), kLogo)}}, ive2_3,
                     {{"COMR", Commercial(1, Cat({U16(u"Zo\u00EB"), kEnd16}), Cat({U16(u"Vinyl"), kEnd16}), kLogo)}}, {}},
        TConvertCase{"Utf16BigEndianCommercialWithoutLogoTo23", 4,
                     {{"COMR", Commercial(2, {0, 'S', 0, 0}, {0, 'd', 0, 0}, {})}}, ive2_3,
                     {{"COMR", Commercial(1, Cat({U16(u"S"), kEnd16}), Cat({U16(u"d"), kEnd16}), {})}}, {}},
        TConvertCase{"Utf8OwnershipTo23", 4,
                     {{"OWNE", Cat({{3}, Str("USD9.99"), {0}, Str("20240101"), Str("Zo\xC3\xAB")})}}, ive2_3,
                     {{"OWNE", Cat({{1}, Str("USD9.99"), {0}, Str("20240101"), U16(u"Zo\u00EB")})}}, {}},
        TConvertCase{"Utf8OwnershipWithATerminatedSellerTo23", 4,
                     {{"OWNE", Cat({{3}, Str("USD9.99"), {0}, Str("20240101"), Str("Shop"), {0}})}}, ive2_3,
                     {{"OWNE", Cat({{1}, Str("USD9.99"), {0}, Str("20240101"), U16(u"Shop"), kEnd16})}}, {}},
        TConvertCase{"DefinedEncodingsOfCommerceKeepTheirBytes", 4,
                     {{"COMR", Commercial(0, Cat({Str("S"), {0}}), Cat({Str("d"), {0}}), kLogo)},
                      {"OWNE", Cat({{1}, Str("USD9.99"), {0}, Str("20240101"), U16(u"Shop")})}},
                     ive2_3,
                     {{"COMR", Commercial(0, Cat({Str("S"), {0}}), Cat({Str("d"), {0}}), kLogo)},
                      {"OWNE", Cat({{1}, Str("USD9.99"), {0}, Str("20240101"), U16(u"Shop")})}},
                     {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// None of these frames is mapped by the conversion, so between 2.3 and 2.4 they are carried
// unchanged. 2.2 has only three-character IDs, so there only TIT2 (as TT2) can go along and the
// other six are named.
const std::vector<TFrameSpec> kPodcastFrames = {{"PCST", {0, 0, 0, 0}},       {"WFED", Str("http://f")},
                                                {"TGID", Text("id")},         {"TDES", Text("about")},
                                                {"GRP1", Text("g")},          {"MVNM", Text("m")},
                                                {"TIT2", Text("t")}};

// ZZZ, a 2.2 ID with no four-character form, is named when saving 2.3. In NoPlaceIn23 the two TMOO
// frames are named once, and the empty TSOT is left out without being named. When the save version
// equals the version read, frames of the other version are kept; otherwise they are named.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ConvertFrames,
    testing::Values(
        TConvertCase{"UnlistedFramesTo24", 3, kPodcastFrames, ive2_4, kPodcastFrames, {}},
        TConvertCase{"UnlistedFramesTo23", 4, kPodcastFrames, ive2_3, kPodcastFrames, {}},
        TConvertCase{"UnlistedFramesTo22", 3, kPodcastFrames, ive2_2, {{"TT2", Text("t")}},
                     {"PCST", "WFED", "TGID", "TDES", "GRP1", "MVNM"}},
        TConvertCase{"Unlisted22FrameTo23", 2, {{"ZZZ", Text("z")}, {"TT2", Text("t")}}, ive2_3, {{"TIT2", Text("t")}},
                     {"ZZZ"}},
        // Named in frame order, each once; an empty frame is how a frame is deleted.
        TConvertCase{"NoPlaceIn23", 4,
                     {{"TMOO", Text("calm")}, {"TIT2", Text("t")}, {"TSOP", Text("p")}, {"TMOO", Text("sad")},
                      {"TSOT", {}}, {"RVA2", {'x', 0, 1, 0, 0, 0}}, {"TDRL", Text("2001")}},
                     ive2_3, {{"TIT2", Text("t")}}, {"TMOO", "TSOP", "RVA2", "TDRL"}},
        // Saved in the version they were read in, frames of another version stay: a
        // writer put them there, and the readers of that writer find them.
        TConvertCase{"OtherVersionsFramesKeptIn23", 3,
                     {{"RVA2", {'x', 0, 1, 0, 0, 0}}, {"TIT2", Text("t")}, {"TMOO", Text("calm")}}, ive2_3,
                     {{"RVA2", {'x', 0, 1, 0, 0, 0}}, {"TIT2", Text("t")}, {"TMOO", Text("calm")}}, {}},
        TConvertCase{"OtherVersionsFramesKeptIn24", 4,
                     {{"RVAD", {0, 16}}, {"TIT2", Text("t")}, {"TSIZ", Text("1")}}, ive2_4,
                     {{"RVAD", {0, 16}}, {"TIT2", Text("t")}, {"TSIZ", Text("1")}}, {}},
        TConvertCase{"NoPlaceIn24", 3,
                     {{"TRDA", Text("4th")}, {"TSIZ", Text("1")}, {"EQUA", {16}}, {"RVAD", {0, 16}}, {"TIT2", Text("t")}},
                     ive2_4, {{"TIT2", Text("t")}}, {"TRDA", "TSIZ", "EQUA", "RVAD"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Chapters ------------------------------------------------------------------------------

Bytes Chapter(const Bytes& subFrames) {
  // Element ID "ch1" with its terminator, then four big-endian 4-byte fields: start 0, end 5000,
  // and two offsets of all ones. The sub-frames follow.
  return Cat({Str("ch1"), {0}, BE(0, 4), BE(5000, 4), BE(0xFFFFFFFF, 4), BE(0xFFFFFFFF, 4), subFrames});
}

Bytes Contents(const Bytes& subFrames) {
  // Element ID "toc", a flag byte of 0x03, an entry count of 1, the child ID "ch1", then the
  // sub-frames.
  return Cat({Str("toc"), {0}, {0x03, 1}, Str("ch1"), {0}, subFrames});
}

TEST(ConvertChapters, SubFramesTakeTheHeadersOfTheVersionSaved) {
  // Long enough that a plain size and a sync-safe one differ.
  const std::string title(200, 'c');
  // Each ASCII 'c' widens to one UTF-16 unit, giving the 200-unit text the 2.3 sub-frame should
  // hold.
  const std::u16string title16(title.begin(), title.end());
  // As a UTF-8 payload the title takes 201 bytes. The test expects the 0x40 flag passed for 2.4 to
  // come out as 0x80 in the 2.3 header.
  const Bytes chapter24 = Chapter(Cat({Frame24("TIT2", Cat({{3}, Str(title)})), Frame24("TIT3", Text("s"), 0x40)}));
  // In 2.3 the title is encoding 1: 1 + 2 + 400 = 403 bytes. That size needs the plain form in a
  // 2.3 sub-frame header and the sync-safe form in a 2.4 one.
  const Bytes chapter23 = Chapter(Cat({Frame23("TIT2", Cat({{1}, U16(title16)})), Frame23("TIT3", Text("s"), 0x80)}));
  const Bytes toc24 = Contents(Frame24("TIT2", Text("Chapters")));
  const Bytes toc23 = Contents(Frame23("TIT2", Text("Chapters")));

  TID3v2Tag tag;
  LoadFrames(tag, 4, Cat({Frame24("CHAP", chapter24), Frame24("CTOC", toc24)}));
  tag.SetVersionToSave(ive2_3);
  // The CTOC sub-frame needs only a new header. Its text is already encoding 0, so its payload
  // stays the same.
  EXPECT_EQ(SaveFrames(tag), Cat({Frame23("CHAP", chapter23), Frame23("CTOC", toc23)}));
  EXPECT_TRUE(tag.Frames().DroppedFrames().empty());

  // Saving the same tag back as 2.4 keeps encoding 1, which 2.4 also defines, so the UTF-8 title
  // does not return. Only the headers and the flag position change back.
  const Bytes back24 = Chapter(Cat({Frame24("TIT2", Cat({{1}, U16(title16)})), Frame24("TIT3", Text("s"), 0x40)}));
  tag.SetVersionToSave(ive2_4);
  // The tag is saved again without being reloaded, so the second save works from what the first
  // save left in memory.
  EXPECT_EQ(SaveFrames(tag), Cat({Frame24("CHAP", back24), Frame24("CTOC", toc24)}));
}

// A chapter saved in its own version keeps its sub-frames exactly, UTF-8 included.
TEST(ConvertChapters, ChaptersSavedInTheirOwnVersionKeepTheirBytes) {
  const Bytes chapter = Chapter(Frame24("TIT2", Cat({{3}, Str("Zo\xC3\xAB")})));
  TID3v2Tag tag;
  LoadFrames(tag, 4, Frame24("CHAP", chapter));
  tag.SetVersionToSave(ive2_4);
  EXPECT_EQ(SaveFrames(tag), Frame24("CHAP", chapter));
}

TEST(ConvertChapters, ASubFrameThatCannotBeConvertedIsNamed) {
  // A compressed sub-frame: its payload form would need more than a new header.
  const Bytes chapter = Chapter(Frame24("TIT2", Text("t"), 0, 0x08));
  TID3v2Tag tag;
  // A top-level TIT2 sits beside the chapter, to show that one failed sub-frame leaves out only
  // its chapter.
  LoadFrames(tag, 4, Cat({Frame24("CHAP", chapter), Frame24("TIT2", Text("t"))}));
  tag.SetVersionToSave(ive2_3);
  EXPECT_EQ(SaveFrames(tag), Frame23("TIT2", Text("t")));
  // The whole CHAP is named, not its sub-frame.
  EXPECT_EQ(tag.Frames().DroppedFrames(), std::vector<std::string>{"CHAP"});
}

// --- Whole tags, written to a file and read back ---------------------------------------------

class ConvertTags : public builders::TActiveTagTest {
 protected:
  // The tag is written to the file and read back, so what follows checks the parsed file rather
  // than the tag in memory. ASSERT_EQ ends only this helper. The caller goes on after a version
  // mismatch, but the failure is still recorded.
  void SaveAs(TID3v2VersionToSave version) {
    tag_.SetVersionToSave(version);
    tag_.Commit();
    Reopen();
    ASSERT_EQ(tag_.Header().MajorVersion(), version + 2);
  }

  struct TPicture {
    std::string MIME;
    TID3v2PictureType Type = ptOther;
    std::u16string Description;
    Bytes Data;
  };

  // Find fills the MIME type, type and description through references and writes the image into
  // the stream. The default type, ptOther, shows when Find set nothing.
  TPicture Picture(int index = 0) {
    TPicture p;
    TMemoryStream data;
    tag_.Pictures().Find(p.MIME, p.Type, p.Description, data, index);
    p.Data = data.Bytes();
    return p;
  }

  // What the editor does with the pictures of a file it saves: reads each and adds it
  // again, for the version to save.
  void ReAddPictures() {
    // Each picture is read at index i and added at the same index. The suite expects the item
    // count to be unchanged afterwards.
    for (int i = 0; i < tag_.Pictures().ItemCount(); ++i) {
      TPicture p = Picture(i);
      tag_.Pictures().Add(p.MIME, p.Type, p.Description, TMemoryStream(p.Data), i);
    }
  }
};

// The 2.2 layout: encoding 0, the three-letter format "JPG", picture type 3, the terminated
// description, then the image.
const Bytes kPic22 = Cat({{0}, Str("JPG"), {3}, Str("cover"), {0}, kImage});
// The 2.3 layout: the MIME type with its terminator (the 0), picture type 3, the terminated
// description, then the image. Type 3 is read back as ptCoverFront.
const Bytes kApic23 = Cat({{0}, Str("image/jpeg"), {0, 3}, Str("cover"), {0}, kImage});

// NewDescription replaces the description of picture 0 with "back" before the save.
struct TPictureCase {
  const char* Name;
  int From;
  TID3v2VersionToSave To;
  bool ReAdd;       // rebuilt by Pictures.Add before the save, as the editor does
  bool NewDescription;
};

class ConvertPictures : public ConvertTags, public testing::WithParamInterface<TPictureCase> {};

TEST_P(ConvertPictures, ThePictureReadsBackWhole) {
  const TPictureCase& c = GetParam();
  // From 3 builds an APIC in 2.3 headers, and From 2 builds a 2.2 PIC. The save version is set
  // before any re-add, so Add already knows the target.
  OpenWith(builders::Tag(c.From, 0, c.From == 2 ? builders::Frame22("PIC", kPic22) : Frame23("APIC", kApic23)));
  tag_.SetVersionToSave(c.To);
  if (c.ReAdd) ReAddPictures();
  if (c.NewDescription) {
    tag_.Pictures().SetItemIndex(0);
    tag_.Pictures().SetDescription(u"back");
  }
  SaveAs(c.To);
  ASSERT_EQ(tag_.Pictures().ItemCount(), 1);
  const std::u16string description = c.NewDescription ? u"back" : u"cover";
  // A 2.2 save must write the format "JPG" from the MIME type; 2.3 and 2.4 must write
  // "image/jpeg". Both keep encoding 0, because "cover" and "back" are plain ASCII.
  if (c.To == ive2_2)
    EXPECT_EQ(PayloadOf(fiAttachedPicture), Cat({{0}, Str("JPG"), {3}, Str(Utf16ToUtf8(description)), {0}, kImage}));
  else
    EXPECT_EQ(PayloadOf(fiAttachedPicture),
              Cat({{0}, Str("image/jpeg"), {0, 3}, Str(Utf16ToUtf8(description)), {0}, kImage}));
  const TPicture p = Picture();
  EXPECT_EQ(p.Type, ptCoverFront);
  EXPECT_EQ(p.Description, description);
  EXPECT_EQ(p.Data, kImage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertPictures,
    testing::Values(TPictureCase{"ParsedFrom22", 2, ive2_3, false, false},
                    TPictureCase{"ParsedTo22", 3, ive2_2, false, false},
                    TPictureCase{"ReAddedFrom22", 2, ive2_3, true, false},
                    TPictureCase{"ReAddedFrom22To24", 2, ive2_4, true, false},
                    TPictureCase{"ReAddedTo22", 3, ive2_2, true, false},
                    TPictureCase{"DescriptionChangedFrom22", 2, ive2_3, false, true},
                    TPictureCase{"DescriptionChangedTo22", 3, ive2_2, false, true},
                    TPictureCase{"ReAddedIn22", 2, ive2_2, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A picture rebuilt from a 2.2 PIC, read again before any save, already reports the layout of the
// version to save: a MIME type in place of "JPG".
TEST_F(ConvertTags, PictureFoundInTheLayoutItWasRebuiltIn) {
  OpenWith(builders::Tag(2, 0, builders::Frame22("PIC", kPic22)));
  tag_.SetVersionToSave(ive2_3);
  ReAddPictures();
  const TPicture p = Picture();
  EXPECT_EQ(p.MIME, "image/jpeg");
  EXPECT_EQ(p.Description, u"cover");
  EXPECT_EQ(p.Data, kImage);
}

// An unchanged 2.4 tag must keep every frame byte, including UTF-8, several values, a UTF-16
// big-endian value, a chapter and frames that 2.3 lacks. Setting the album only adds a frame.
TEST_F(ConvertTags, AnUnchanged24TagSavedAs24KeepsEveryByte) {
  const Bytes frames = Cat({Frame24("TIT2", Cat({{3}, Str("Zo\xC3\xAB"), {0}, Str("two")})),
                            Frame24("TPE1", {2, 0, 'a'}),
                            Frame24("COMM", Cat({{3}, Str("eng"), {0}, Str("\xE2\x82\xAC")})),
                            Frame24("APIC", Cat({{3}, Str("image/png"), {0, 3}, Str("\xC3\xAB"), {0}, kImage})),
                            Frame24("TXXX", Cat({{3}, Str("k"), {0}, Str("v1"), {0}, Str("v2")})),
                            Frame24("CHAP", Chapter(Frame24("TIT2", Cat({{3}, Str("c")})))),
                            Frame24("TDRC", Text("2004-05-12T12:30")), Frame24("TMOO", Text("calm"))});
  OpenWith(builders::Tag(4, 0, frames, 1024));
  tag_.TextFrames().SetAlbum(u"new");
  SaveAs(ive2_4);
  const Bytes file = testutil::ReadFile(path_);
  // Frames begin after the 10-byte tag header. The original frames must still open the area
  // unchanged, so the new album frame cannot come before them.
  EXPECT_EQ(Bytes(file.begin() + 10, file.begin() + 10 + std::ptrdiff_t(frames.size())), frames);
  EXPECT_EQ(tag_.TextFrames().Album(), u"new");
  EXPECT_TRUE(tag_.DroppedFrames().empty());
}

TEST_F(ConvertTags, NothingTheVersionsCanHoldIsLostOnTheWayRound) {
  OpenWith(builders::Tag(4, 0,
                         Cat({Frame24("TIT2", Cat({{3}, Str("Zo\xC3\xAB")})), Frame24("TDRC", Text("2004-05-12T12:30")),
                              Frame24("TDOR", Text("1999")),
                              Frame24("TIPL", Cat({{3}, Str("producer"), {0}, Str("\xC3\x81")})),
                              Frame24("COMM", Cat({{3}, Str("eng"), Str("d"), {0}, Str("c\xE2\x82\xAC")})),
                              Frame24("APIC", Cat({{3}, Str("image/png"), {0, 3}, Str("d"), {0}, kImage}))})));
  // SCOPED_TRACE labels every failure with the version just saved. ASSERT_TRUE returns only from
  // this check, and the caller's later checks still run.
  const auto check = [&](const char* stage) {
    SCOPED_TRACE(stage);
    EXPECT_EQ(tag_.TextFrames().Title(), u"Zo\u00EB");
    std::string language;
    std::u16string description, text;
    ASSERT_TRUE(tag_.Comments().Find(language, description, text, 0));
    EXPECT_EQ(description, u"d");
    EXPECT_EQ(text, u"c\u20AC");
    const TPicture p = Picture();
    // The MIME type is compared by image type, because a pass through 2.2 stores only "PNG" and
    // the spelling may differ when it is rebuilt.
    EXPECT_EQ(TID3v2Pictures::MIMETypeToImageType(p.MIME), mtPng);
    EXPECT_EQ(p.Type, ptCoverFront);
    EXPECT_EQ(p.Description, u"d");
    EXPECT_EQ(p.Data, kImage);
    EXPECT_TRUE(tag_.DroppedFrames().empty());
  };
  SaveAs(ive2_3);
  check("2.3");
  // The 2.4 TDRC split as in the Dates cases: year 2004, date 1205, time 1230.
  EXPECT_EQ(tag_.TextFrames().Year(), u"2004");
  EXPECT_EQ(tag_.TextFrames().Date(), u"1205");
  EXPECT_EQ(tag_.TextFrames().Time(), u"1230");
  SaveAs(ive2_2);
  check("2.2");
  // TDOR "1999" went to TORY in 2.3 and then to its 2.2 form, and is read back as the year.
  EXPECT_EQ(tag_.TextFrames().OriginalReleaseYear(), u"1999");
  SaveAs(ive2_4);
  check("2.4");
  // TDRC returns whole from year, date and time, after passing through 2.2, and TDOR returns as
  // "1999".
  EXPECT_EQ(tag_.TextFrames().RecordingTime(), u"2004-05-12T12:30");
  EXPECT_EQ(tag_.TextFrames().OriginalReleaseTime(), u"1999");
  // After the pass through IPLS, the people list is back as TIPL in encoding 1. The UTF-8 of the
  // first read does not return.
  EXPECT_EQ(PayloadOf(fiInvolvedPeople2), Cat({{1}, U16(u"producer"), kEnd16, U16(u"\u00C1"), kEnd16}));
}

// DroppedFrames reports only the latest Commit. After the first Commit the file no longer holds
// TMOO or TSOA.
TEST_F(ConvertTags, EachCommitListsWhatItLeftOut) {
  OpenWith(builders::Tag(4, 0, Cat({Frame24("TMOO", Text("calm")), Frame24("TIT2", Text("t")), Frame24("TSOA", Text("a"))})));
  EXPECT_TRUE(tag_.DroppedFrames().empty());
  tag_.SetVersionToSave(ive2_3);
  tag_.Commit();
  EXPECT_EQ(tag_.DroppedFrames(), (std::vector<std::string>{"TMOO", "TSOA"}));
  tag_.Commit();
  EXPECT_TRUE(tag_.DroppedFrames().empty()) << "the next Commit has nothing left to leave out";
}

// With no frame left to write, no tag is written. Only the fixture's 64 bytes of 0xAA remain, and
// the frames are still named.
TEST_F(ConvertTags, ATagWhoseEveryFrameIsLeftOutIsRemovedAndTheFramesNamed) {
  OpenWith(builders::Tag(4, 0, Cat({Frame24("TMOO", Text("calm")), Frame24("TSST", Text("s"))})));
  tag_.SetVersionToSave(ive2_3);
  tag_.Commit();
  EXPECT_EQ(tag_.DroppedFrames(), (std::vector<std::string>{"TMOO", "TSST"}));
  EXPECT_EQ(testutil::ReadFile(path_), Bytes(64, 0xAA));
}

// --- The text properties that stand in for each other ---------------------------------------

TEST_F(ConvertTags, RecordingTimeBefore24WritesYearDateAndTime) {
  // While saving as 2.3, the RecordingTime property is stored as year, date and time. No TDRC is
  // kept, so RecordingTime reads back empty.
  tag_.SetVersionToSave(ive2_3);
  EXPECT_TRUE(tag_.TextFrames().Set(*FindTextFrameProperty("RecordingTime"), u"2004-05-12T12:30"));
  EXPECT_EQ(tag_.TextFrames().Year(), u"2004");
  EXPECT_EQ(tag_.TextFrames().Date(), u"1205");
  EXPECT_EQ(tag_.TextFrames().Time(), u"1230");
  EXPECT_EQ(tag_.TextFrames().RecordingTime(), u"");

  // A year alone leaves the date and time there are.
  tag_.TextFrames().SetRecordingTime(u"2005");
  EXPECT_EQ(tag_.TextFrames().Year(), u"2005");
  EXPECT_EQ(tag_.TextFrames().Date(), u"1205");
  // "2006-01-02" gives the date 0201 (day, month) and, having no time part, leaves the time 1230.
  tag_.TextFrames().SetRecordingTime(u"2006-01-02");
  EXPECT_EQ(tag_.TextFrames().Date(), u"0201");
  EXPECT_EQ(tag_.TextFrames().Time(), u"1230");
}

// Expected is the recording time read back after setting RecordingTime, then Year, while saving as
// 2.4.
struct TYearCase {
  const char* Name;
  const char16_t* RecordingTime;
  const char16_t* Year;
  const char16_t* Expected;
};

class YearIn24 : public ConvertTags, public testing::WithParamInterface<TYearCase> {};

// Setting the year keeps a recording time that starts with the same year. A different year
// replaces it with the year alone, and an empty year empties it.
TEST_P(YearIn24, KeepsARecordingTimeOfTheSameYear) {
  const TYearCase& c = GetParam();
  tag_.SetVersionToSave(ive2_4);
  tag_.TextFrames().SetRecordingTime(c.RecordingTime);
  tag_.TextFrames().SetYear(c.Year);
  EXPECT_EQ(tag_.TextFrames().RecordingTime(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, YearIn24,
                         testing::Values(TYearCase{"SameYear", u"2004-05-12T12:30", u"2004", u"2004-05-12T12:30"},
                                         TYearCase{"OtherYear", u"2004-05-12T12:30", u"2005", u"2005"},
                                         TYearCase{"YearOnly", u"2004", u"2004", u"2004"},
                                         TYearCase{"Emptied", u"2004-05-12", u"", u""}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

// Every prefix of a payload of each kind the conversion takes apart: a damaged frame is
// converted within its bytes, or carried, or named as dropped; never read past.
TEST(ConvertDamagedFrames, EveryCutOfAPayloadIsHandled) {
  // Each chapter and table of contents carries one TIT2 sub-frame, so a cut can land in its header
  // or its payload.
  const std::string sub = "TIT2";
  // The payloads cover each kind of field the conversion takes apart: several values, terminated
  // UTF-16, language plus description, timestamps, MIME type, picture type, people pairs, a date
  // split, commerce fields, sub-frames, and a 2.2 picture. Each is paired with the major version
  // it is read in.
  const std::vector<std::pair<int, TFrameSpec>> whole = {
      {4, {"TIT2", Cat({{3}, Str("a"), {0}, Str("b")})}},
      {4, {"TXXX", Cat({{2}, {0, 'd', 0, 0}, {0, 'v'}})}},
      {4, {"COMM", Cat({{3}, Str("eng"), Str("d"), {0}, Str("t")})}},
      {4, {"SYLT", Cat({{3}, Str("eng"), {2, 1}, Str("d"), {0}, Str("la"), {0}, BE(5, 4)})}},
      {4, {"GEOB", Cat({{3}, Str("text/plain"), {0}, Str("f"), {0}, Str("d"), {0}, Str("x")})}},
      {4, {"APIC", Cat({{3}, Str("image/png"), {0, 3}, Str("d"), {0}, kImage})}},
      {4, {"TIPL", Cat({{3}, Str("r"), {0}, Str("n")})}},
      {4, {"TDRC", Text("2004-05-12T12:30")}},
      {4, {"COMR", Commercial(3, Cat({Str("s"), {0}}), Cat({Str("d"), {0}}), kLogo)}},
      {4, {"OWNE", Cat({{3}, Str("USD1"), {0}, Str("20240101"), Str("s")})}},
      {4, {"CHAP", Chapter(Frame24(sub, Cat({{3}, Str("c")})))}},
      {4, {"CTOC", Contents(Frame24(sub, Cat({{3}, Str("c")})))}},
      {3, {"CHAP", Chapter(Frame23(sub, Cat({{1}, U16(u"c")})))}},
      {3, {"TYER", Text("2004")}},
      {2, {"PIC", Cat({{1}, Str("PNG"), {3}, U16(u"d"), kEnd16, kImage})}},
  };
  for (const auto& [major, frame] : whole) {
    // Every cut length from 1 byte up to the whole payload is tried. An empty payload is not among
    // them.
    for (size_t cut = 1; cut <= frame.Payload.size(); ++cut) {
      for (const TID3v2VersionToSave to : {ive2_2, ive2_3, ive2_4}) {
        SCOPED_TRACE(frame.Name + " cut to " + std::to_string(cut) + " saved as 2." + std::to_string(to + 2));
        testutil::TErrorCapture errors;
        TID3v2Tag tag;
        // The frame keeps a correct header for its shortened payload, so the damage lies only
        // inside the payload.
        const Bytes payload(frame.Payload.begin(), frame.Payload.begin() + std::ptrdiff_t(cut));
        LoadFrames(tag, major, builders::Frame(major, frame.Name, payload));
        tag.SetVersionToSave(to);
        TMemoryStream out;
        // Each cut is saved as all three versions. The save must not throw, whatever the cut left.
        EXPECT_NO_THROW(tag.Frames().SaveToStream(out));
        // Each case holds one frame. After the save it is either still in the list or named as
        // dropped, never both and never neither.
        EXPECT_EQ(tag.Frames().Count() == 0, !tag.Frames().DroppedFrames().empty());
      }
    }
  }
}

}  // namespace
