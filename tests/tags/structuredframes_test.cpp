// Comments, lyrics, pictures, popularimeter and terms of use: payload layouts and the
// cursor model over several frames of a kind.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "builders.h"
#include "id3v2tag.h"
#include "iso639.h"

using namespace tags;
using builders::Bytes;
using builders::Cat;
using builders::Str;

namespace {

// Exercises the structured frame collections of an open tag (comments, lyrics, pictures,
// popularimeter and terms of use) by adding items and comparing the resulting frame payload byte
// for byte, and by opening hand-built tags and reading the fields back. Each collection keeps a
// cursor: SetItemIndex selects one frame of that kind, and the property setters then change only
// that frame, while Add and Find take an explicit index, with -1 adding a new frame. The tag's
// encoding and version to save are set before adding, because they decide the layout written.
// Language-code lookups and a parameterised save-and-reopen suite for picture image fields
// complete the file.
class StructuredFrames : public builders::TActiveTagTest {};

TEST_F(StructuredFrames, CommentLayoutInEachEncoding) {
  // With the default single-byte encoding the layout is encoding byte 0, three language bytes, the
  // description ended by one zero, then the content with no terminator; on an empty tag Add with
  // index -1 returns 1.
  EXPECT_EQ(tag_.Comments().Add("eng", u"", u"Nice", -1), 1);
  EXPECT_EQ(PayloadOf(fiComments), (Bytes{0x00, 'e', 'n', 'g', 0x00, 'N', 'i', 'c', 'e'}));
  // Under UTF-16 each string carries the FF FE mark and little-endian units, and the empty
  // description ends with a two-byte zero; index 0 targets the first comment.
  tag_.SetEncoding(ienUTF_16);
  tag_.Comments().Add("eng", u"", u"Nice", 0);
  EXPECT_EQ(PayloadOf(fiComments),
            (Bytes{0x01, 'e', 'n', 'g', 0xFF, 0xFE, 0x00, 0x00, 0xFF, 0xFE, 'N', 0, 'i', 0, 'c', 0, 'e', 0}));
  // An empty language is written as XXX.
  tag_.Comments().Add("", u"d", u"c", 0);
  EXPECT_EQ(PayloadOf(fiComments),
            (Bytes{0x01, 'X', 'X', 'X', 0xFF, 0xFE, 'd', 0, 0, 0, 0xFF, 0xFE, 'c', 0}));
}

TEST_F(StructuredFrames, EveryUtf16StringStartsWithItsMarkEvenWhenEmpty) {
  // Readers that follow the format strictly drop a frame whose UTF-16 string has no mark.
  struct TCase {
    const char* Name;
    TID3v2FrameID Kind;
    // Captures the fixture by reference, so every case adds to the same tag_.
    std::function<void()> Add;
    // Whole payload expected: encoding byte 1, then the frame's fields with a mark before each
    // UTF-16 string, including empty descriptions that end in 00 00.
    Bytes Payload;
  };
  const Bytes mark = {0xFF, 0xFE};
  // The APIC MIME type, the WXXX URL and the USER language stay single-byte with no mark; USER has
  // no description, so its text follows the language directly.
  const std::vector<TCase> cases = {
      {"COMM", fiComments, [&] { tag_.Comments().Add("eng", u"", u"c", -1); },
       Cat({{1}, Str("eng"), mark, {0, 0}, mark, {'c', 0}})},
      {"USLT", fiUnsychronizedLyric, [&] { tag_.UnsychronizedLyrics().Add("eng", u"", u"l", -1); },
       Cat({{1}, Str("eng"), mark, {0, 0}, mark, {'l', 0}})},
      {"APIC", fiAttachedPicture,
       [&] { tag_.Pictures().Add("image/png", ptOther, u"", TMemoryStream(Str("png")), -1); },
       Cat({{1}, Str("image/png"), {0, 0}, mark, {0, 0}, Str("png")})},
      {"TXXX", fiUserText, [&] { tag_.UserText().Add(u"", u"v", -1); }, Cat({{1}, mark, {0, 0}, mark, {'v', 0}})},
      {"WXXX", fiWWWUser, [&] { tag_.UserURL().Add(u"", "http://h", -1); }, Cat({{1}, mark, {0, 0}, Str("http://h")})},
      {"USER", fiTermsOfUse, [&] { tag_.TermsOfUse().Add("eng", u"t"); }, Cat({{1}, Str("eng"), mark, {'t', 0}})},
      {"TIT2", fiTitle, [&] { tag_.TextFrames().SetTitle(u"t"); }, Cat({{1}, mark, {'t', 0}})},
  };
  // Set once before the loop so every case is written in UTF-16.
  tag_.SetEncoding(ienUTF_16);
  for (const TCase& c : cases) {
    c.Add();
    EXPECT_EQ(PayloadOf(c.Kind), c.Payload) << c.Name;
  }
}

TEST_F(StructuredFrames, CommentCursor) {
  tag_.Comments().Add("eng", u"one", u"first", -1);
  tag_.Comments().Add("deu", u"two", u"second", -1);
  // Points the property setters at the second comment, so SetDescription changes only the deu
  // frame, as both Find calls confirm.
  tag_.Comments().SetItemIndex(1);
  tag_.Comments().SetDescription(u"zwei");
  std::string language;
  std::u16string description, content;
  EXPECT_TRUE(tag_.Comments().Find(language, description, content, 1));
  EXPECT_EQ(language, "deu");
  EXPECT_EQ(description, u"zwei");
  EXPECT_EQ(content, u"second");
  EXPECT_TRUE(tag_.Comments().Find(language, description, content, 0));
  EXPECT_EQ(description, u"one");

  // An index past the last comment is rejected with -1 and nothing is added.
  EXPECT_EQ(tag_.Comments().Add("eng", u"", u"", 5), -1);
  EXPECT_EQ(tag_.Comments().ItemCount(), 2);
  // Empty content at an existing index removes that comment and also returns -1; the remaining
  // comment then answers through Description.
  EXPECT_EQ(tag_.Comments().Add("eng", u"", u"", 0), -1);
  EXPECT_EQ(tag_.Comments().ItemCount(), 1);
  EXPECT_EQ(tag_.Comments().Description(), u"zwei");
}

TEST_F(StructuredFrames, LyricsShareTheCommentLayout) {
  tag_.UnsychronizedLyrics().Add("eng", u"", u"la la", -1);
  // Lyrics use the comment payload layout but are stored as USLT in their own collection, which is
  // why the comment count stays zero.
  EXPECT_EQ(PayloadOf(fiUnsychronizedLyric), Cat({{0}, Str("eng"), {0}, Str("la la")}));
  EXPECT_EQ(tag_.Frames()[0].Name(), "USLT");
  EXPECT_EQ(tag_.Comments().ItemCount(), 0);
}

TEST_F(StructuredFrames, DamagedCommentsReadWithinTheirPayload) {
  // Too short for a language, an unterminated UTF-16 description, a stray odd byte.
  OpenWith(builders::Tag(3, 0, Cat({builders::Frame23("COMM", {1, 'e'}),
                                    builders::Frame23("COMM", {1, 'e', 'n', 'g', 0xFF, 0xFE, 'a', 0, 'b'}),
                                    builders::Frame23("COMM", {7, 'e', 'n', 'g', 'x', 0, 'y'})})));
  std::string language;
  std::u16string description, content;
  // The language is cut to the single byte the first frame holds instead of reading past its
  // payload.
  ASSERT_TRUE(tag_.Comments().Find(language, description, content, 0));
  EXPECT_EQ(language, "e");
  // The description is taken up to the end of the payload without a terminator, and the odd
  // trailing byte, half a UTF-16 unit, gives no content.
  ASSERT_TRUE(tag_.Comments().Find(language, description, content, 1));
  EXPECT_EQ(description, u"a");
  EXPECT_EQ(content, u"");
  ASSERT_TRUE(tag_.Comments().Find(language, description, content, 2));
  EXPECT_EQ(description, u"") << "an unknown encoding reads as empty text";
  EXPECT_EQ(content, u"");
}

TEST_F(StructuredFrames, PictureLayoutPerVersionToSave) {
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
  TMemoryStream data(jpeg);
  // In 2.3 the image field is a zero-ended MIME string; ptCoverFront is written as byte 3,
  // followed by the empty description's zero and the raw image.
  tag_.SetVersionToSave(ive2_3);
  EXPECT_EQ(tag_.Pictures().ImageTypeToMIMEType(mtJpeg), "image/jpeg");
  tag_.Pictures().Add(tag_.Pictures().ImageTypeToMIMEType(mtJpeg), ptCoverFront, u"", data, -1);
  EXPECT_EQ(PayloadOf(fiAttachedPicture), Cat({{0}, Str("image/jpeg"), {0, 3, 0}, jpeg}));
  // Switching to 2.2 changes both the name ImageTypeToMIMEType returns and the layout: a fixed
  // three-byte format with no terminator, then type 3 and the description's zero.
  tag_.SetVersionToSave(ive2_2);
  EXPECT_EQ(tag_.Pictures().ImageTypeToMIMEType(mtJpeg), "JPG");
  tag_.Pictures().Add(tag_.Pictures().ImageTypeToMIMEType(mtJpeg), ptCoverFront, u"", data, 0);
  EXPECT_EQ(PayloadOf(fiAttachedPicture), Cat({{0, 'J', 'P', 'G', 3, 0}, jpeg}));
  // An unknown image type maps to an empty string.
  EXPECT_EQ(tag_.Pictures().ImageTypeToMIMEType(mtUnknown), "");
}

TEST_F(StructuredFrames, PicturesReadFollowTheVersionAsRead) {
  // A 2.2 PIC frame is read with its three-byte format, so the MIME type comes back as PNG, not as
  // a full MIME string.
  OpenWith(builders::Tag(2, 0, builders::Frame22("PIC", Cat({{0}, Str("PNG"), {3}, Str("desc"), {0}, Str("img")}))));
  std::string mime;
  TID3v2PictureType type = ptOther;
  std::u16string description;
  TMemoryStream data;
  ASSERT_TRUE(tag_.Pictures().Find(mime, type, description, data, 0));
  EXPECT_EQ(mime, "PNG");
  EXPECT_EQ(type, ptCoverFront);
  EXPECT_EQ(description, u"desc");
  // Find copies the picture bytes into the caller's stream and leaves its position at 0.
  EXPECT_EQ(data.Bytes(), Str("img"));
  EXPECT_EQ(data.Position(), 0u);

  OpenWith(builders::Tag(3, 0, builders::Frame23("APIC", Cat({{0}, Str("image/png"), {0, 200, 0}, Str("img")}))));
  // The properties below read from the frame the cursor selects.
  tag_.Pictures().SetItemIndex(0);
  EXPECT_EQ(tag_.Pictures().MIMEType(), "image/png");
  EXPECT_EQ(int(tag_.Pictures().PictureType()), 200) << "types above 20 are kept";
  ASSERT_NE(tag_.Pictures().PictureData(), nullptr);
  EXPECT_EQ(tag_.Pictures().PictureData()->Bytes(), Str("img"));
}

TEST_F(StructuredFrames, PictureFindResult) {
  std::string mime;
  TID3v2PictureType type = ptOther;
  std::u16string description;
  TMemoryStream held(Str("held"));
  EXPECT_FALSE(tag_.Pictures().Find(mime, type, description, held, 0)) << "no picture frame at all";
  tag_.Pictures().Add("image/png", ptOther, u"", TMemoryStream(Str("png")), -1);
  TMemoryStream empty;
  // Index 3 is past the only picture; the test expects the result then to follow the passed
  // stream, false for an empty one and true for one that already held bytes.
  EXPECT_FALSE(tag_.Pictures().Find(mime, type, description, empty, 3));
  EXPECT_TRUE(tag_.Pictures().Find(mime, type, description, held, 3)) << "a stream that held bytes";
  // Adding empty picture data at index 0 removes that frame and returns -1, after which
  // PictureData has nothing to point at.
  EXPECT_EQ(tag_.Pictures().Add("image/png", ptOther, u"", TMemoryStream(), 0), -1);
  EXPECT_EQ(tag_.Pictures().ItemCount(), 0);
  EXPECT_EQ(tag_.Pictures().PictureData(), nullptr);
}

TEST(PictureTables, MIMETypes) {
  const std::pair<const char*, TImageMIMEType> cases[] = {
      {"IMAGE/PNG", mtPng}, {"image/png", mtPng}, {"jpg", mtJpeg}, {"JPG", mtJpeg},  {"image/jpg", mtJpeg},
      {"image/x-ms-bmp", mtBitmap}, {"tif", mtTiff}, {"image/webp", mtUnknown}, {"", mtUnknown}};
  // MIMETypeToImageType ignores case, accepts bare extensions such as jpg and tif, and maps
  // anything unlisted, including the empty string, to mtUnknown.
  for (const auto& [mime, type] : cases) EXPECT_EQ(TID3v2Pictures::MIMETypeToImageType(mime), type) << mime;
  // 21 names cover picture types 0 through 20.
  EXPECT_EQ(PictureTypeNames.size(), 21u);
  EXPECT_STREQ(PictureTypeNames[ptCoverFront], "Cover (front)");
  EXPECT_STREQ(PictureTypeNames[ptPublisherLogotype], "Publisher/Studio logotype");
}

TEST_F(StructuredFrames, Popularimeter) {
  // Layout: the e-mail ended by a zero, one rating byte, then a four-byte big-endian counter, so 7
  // becomes 00 00 00 07.
  EXPECT_EQ(tag_.Popularimeter().Add("a@b", 255, 7, -1), 1);
  EXPECT_EQ(PayloadOf(fiPopularimeter), (Bytes{'a', '@', 'b', 0, 0xFF, 0, 0, 0, 7}));
  tag_.Popularimeter().SetItemIndex(0);
  // Clearing the e-mail of the selected frame removes the frame.
  tag_.Popularimeter().SetEMailAddress("");
  EXPECT_EQ(tag_.Popularimeter().ItemCount(), 0);

  OpenWith(builders::Tag(3, 0, builders::Frame23("POPM", {'x', 0, 10, 0, 5})));
  std::string email;
  uint8_t rating = 0;
  // Starts at 99 so the check below shows Find overwrote it.
  uint32_t counter = 99;
  ASSERT_TRUE(tag_.Popularimeter().Find(email, rating, counter, 0));
  EXPECT_EQ(email, "x");
  EXPECT_EQ(rating, 10);
  EXPECT_EQ(counter, 0u) << "fewer than 4 counter bytes";
}

TEST_F(StructuredFrames, TermsOfUseIsDroppedWhereTheVersionCannotCarryIt) {
  // Under 2.2 the frame is still built in memory with encoding, language and text; only what
  // Commit writes leaves it out.
  tag_.SetVersionToSave(ive2_2);
  tag_.TermsOfUse().Add("eng", u"rules");
  EXPECT_EQ(PayloadOf(fiTermsOfUse), Cat({{0}, Str("eng"), Str("rules")}));
  tag_.TextFrames().SetTitle(u"t");
  tag_.Commit();
  EXPECT_EQ(tag_.CountFrames(fiTermsOfUse), 0);
  tag_.Close();
  tag_.Open();
  // After reopening from the written file no terms-of-use text is found.
  EXPECT_EQ(tag_.TermsOfUse().Text(), u"");
}

TEST_F(StructuredFrames, TermsOfUseProperties) {
  tag_.TermsOfUse().SetLanguage("deu");
  EXPECT_EQ(tag_.CountFrames(fiTermsOfUse), 0) << "no text, so nothing is created";
  tag_.TermsOfUse().SetText(u"Regeln");
  tag_.TermsOfUse().SetLanguage("deu");
  EXPECT_EQ(tag_.TermsOfUse().Language(), "deu");
  EXPECT_EQ(tag_.TermsOfUse().Text(), u"Regeln");
  // Clearing the text removes the frame again.
  tag_.TermsOfUse().SetText(u"");
  EXPECT_EQ(tag_.CountFrames(fiTermsOfUse), 0);
}

TEST(LanguageCodes, Lookups) {
  TISO_639_2 iso;
  // 504 entries; an index is a position in LanguageList, and indexes outside it fall back to XXX
  // and Unknown below.
  ASSERT_EQ(iso.LanguageList().size(), 504u);
  const int english = iso.CodeToIndex("eng");
  EXPECT_EQ(iso.DefaultIndex(), english);
  EXPECT_EQ(iso.CodeToIndex("ENG"), english);
  EXPECT_EQ(iso.IndexToCode(english), "eng");
  EXPECT_EQ(iso.IndexToName(english), u"English");
  EXPECT_EQ(iso.LanguageList()[size_t(english)].Text, u"English [eng]");
  // fre and fra are separate entries both named French; NameToIndex returns the earlier of the
  // two.
  const int fre = iso.CodeToIndex("fre"), fra = iso.CodeToIndex("fra");
  EXPECT_NE(fre, fra);
  EXPECT_EQ(iso.IndexToName(fre), u"French");
  EXPECT_EQ(iso.IndexToName(fra), u"French");
  EXPECT_EQ(iso.NameToIndex(u"French"), std::min(fre, fra));
  EXPECT_EQ(iso.IndexToCode(-1), "XXX");
  EXPECT_EQ(iso.IndexToCode(504), "XXX");
  EXPECT_EQ(iso.IndexToName(504), u"Unknown");
  EXPECT_EQ(iso.CodeToIndex("zxx"), -1);
  EXPECT_EQ(iso.NameToIndex(u"Frisian"), iso.CodeToIndex("fry"));
  EXPECT_NE(iso.NameToIndex(u"Western Frisian"), -1);
  EXPECT_NE(iso.NameToIndex(u"Uncoded languages"), -1);
}

TEST(LanguageCodes, TheListIsSortedWithoutCaseAndUnique) {
  TISO_639_2 iso;
  const auto& list = iso.LanguageList();
  // Folds only ASCII A to Z, matching the case-insensitive order the list must keep.
  const auto lower = [](std::u16string s) {
    for (char16_t& c : s) c = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return s;
  };
  // Each adjacent pair must be non-decreasing after folding.
  for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(lower(list[i - 1].Text), lower(list[i].Text)) << i;
  std::set<std::u16string> texts;
  for (const auto& e : list) texts.insert(e.Text);
  // A set drops duplicates, so equal sizes mean every Text is unique.
  EXPECT_EQ(texts.size(), list.size());
}

}  // namespace

namespace {

// The image field is the one part of a picture that differs between 2.2 and the later
// versions; saving across them converts it, and leaves the rest of the payload alone.
struct TPictureConversion {
  const char* Name;
  // Major version of the tag written to disk, 2 to 4; 2 selects a PIC frame instead of APIC.
  int From;
  TID3v2VersionToSave To;
  // Image field as stored in the source frame: three bytes for 2.2, a zero-ended MIME string
  // otherwise.
  Bytes Field;
  // Image field expected after saving with version To.
  Bytes Expected;
};

class PictureConversion : public ::testing::TestWithParam<TPictureConversion> {};

TEST_P(PictureConversion, ConvertsOnlyTheImageField) {
  const TPictureConversion& c = GetParam();
  // Picture type 3, a zero-ended description, and image bytes containing 0 and 0xFF, all of which
  // must come through unchanged after the converted field.
  const Bytes rest = Cat({{3}, Str("cover"), {0}, {0x89, 'P', 'N', 'G', 0, 0xFF}});
  const Bytes payload = Cat({{0}, c.Field, rest});
  testutil::TTempFolder folder;
  const std::string path = folder.File("pic.mp3");
  // Writes the tag followed by 32 bytes of 0xAA into a temporary file so Commit has a real file to
  // rewrite.
  testutil::WriteFile(path, Cat({builders::Tag(c.From, 0, builders::Frame(c.From, c.From == 2 ? "PIC" : "APIC", payload)),
                                 Bytes(32, 0xAA)}));
  TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  tag.SetVersionToSave(c.To);
  tag.Commit();
  // Closing and opening again makes the checks read what Commit wrote rather than what is held in
  // memory.
  tag.Close();
  tag.Open();
  ASSERT_EQ(tag.Frames().Count(), 1);
  EXPECT_EQ(tag.Frames()[0].Data().Bytes(), Cat({{0}, c.Expected, rest}));
  EXPECT_EQ(tag.Pictures().ItemCount(), 1);
}

// Saving to 2.2 turns a MIME string into three upper-case letters, as image/webp gives WEB; saving
// from 2.2 maps the format to a MIME string, as JPG gives image/jpeg and xyz gives image/xyz;
// same-version and 2.3-to-2.4 saves keep the field as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureConversion,
    ::testing::Values(
        TPictureConversion{"PngTo23", 2, ive2_3, Str("PNG"), Cat({Str("image/png"), {0}})},
        TPictureConversion{"JpgTo24", 2, ive2_4, Str("JPG"), Cat({Str("image/jpeg"), {0}})},
        TPictureConversion{"UnknownFormatTo23", 2, ive2_3, Str("xyz"), Cat({Str("image/xyz"), {0}})},
        TPictureConversion{"JpegTo22", 3, ive2_2, Cat({Str("image/jpeg"), {0}}), Str("JPG")},
        TPictureConversion{"UpperCaseMimeTo22", 4, ive2_2, Cat({Str("Image/PNG"), {0}}), Str("PNG")},
        TPictureConversion{"UnknownMimeTo22", 3, ive2_2, Cat({Str("image/webp"), {0}}), Str("WEB")},
        TPictureConversion{"ShortMimeTo22", 3, ive2_2, Cat({Str("gif"), {0}}), Str("GIF")},
        TPictureConversion{"Same23", 3, ive2_3, Cat({Str("image/png"), {0}}), Cat({Str("image/png"), {0}})},
        TPictureConversion{"Same22", 2, ive2_2, Str("PNG"), Str("PNG")},
        TPictureConversion{"23To24Unchanged", 3, ive2_4, Cat({Str("image/x-anything"), {0}}),
                           Cat({Str("image/x-anything"), {0}})}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
