// The single-byte code pages of old tags: what their bytes read as, that each page's
// characters go back to the same bytes, that a character a page cannot hold is refused
// rather than replaced, and that ID3v1 and Lyrics3 read and write in their tag's page.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "builders.h"
#include "id3v1builders.h"
#include "id3v1tag.h"
#include "memoryfilesystem.h"
#include "textcodec.h"

namespace {

using tags::TCodePage;

struct TPageCase {
  const char* Name;
  TCodePage Page;
  std::string Bytes;
  std::u16string Text;
};

// In each case, Bytes is that page's byte string for Text. Similar scripts appear under both their
// Windows and ISO pages, and where the two pages differ, the byte strings differ too.
const TPageCase kPageCases[] = {
    {"Windows1251Cyrillic", TCodePage::Windows1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8", u"Привет Ёё"},
    {"KOI8RCyrillic", TCodePage::KOI8R, "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3", u"Привет Ёё"},
    {"ISO8859_5Cyrillic", TCodePage::ISO8859_5, "\xBF\xE0\xD8\xD2\xD5\xE2", u"Привет"},
    {"Windows1253Greek", TCodePage::Windows1253, "\xC1\xE8\xDE\xED\xE1 \xA2", u"Αθήνα Ά"},
    {"ISO8859_7Greek", TCodePage::ISO8859_7, "\xC1\xE8\xDE\xED\xE1 \xB6", u"Αθήνα Ά"},
    {"Windows1250CentralEuropean", TCodePage::Windows1250, "\xA3\xF3\x64\x9F \x8A\xE8\xF8", u"Łódź Ščř"},
    {"ISO8859_2CentralEuropean", TCodePage::ISO8859_2, "\xA3\xF3\x64\xBC \xA9\xE8\xF8", u"Łódź Ščř"},
    {"Windows1254Turkish", TCodePage::Windows1254, "\xDD\x73\x74\x61nbul \xF0\xFE\xFD", u"İstanbul ğşı"},
    {"ISO8859_9Turkish", TCodePage::ISO8859_9, "\xDD\x73\x74\x61nbul \xF0\xFE\xFD", u"İstanbul ğşı"},
    {"Windows1257Baltic", TCodePage::Windows1257, "\xD0\xE0\xEB\xE1\xFE", u"Šąėįž"},
    {"Windows1252Western", TCodePage::Windows1252, "Caf\xE9 \x80", u"Café €"},
    {"ISO8859_1Western", TCodePage::ISO8859_1, "Caf\xE9 \xA4", u"Café ¤"},
};

class CodePageText : public testing::TestWithParam<TPageCase> {};

TEST_P(CodePageText, ReadsTheBytesAsThePageDefinesThem) {
  EXPECT_EQ(tags::DecodeCodePage(GetParam().Bytes, GetParam().Page), GetParam().Text);
}

// When the whole text fits, FirstUnencodable returns npos, in line with the successful encoding.
TEST_P(CodePageText, WritesTheTextAsTheSameBytes) {
  const auto bytes = tags::EncodeCodePage(GetParam().Text, GetParam().Page);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, GetParam().Bytes);
  EXPECT_EQ(tags::FirstUnencodable(GetParam().Text, GetParam().Page), std::u16string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageText, testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

class CodePageTable : public testing::TestWithParam<size_t> {};

TEST_P(CodePageTable, EveryUpperByteItDefinesWritesBackAsItself) {
  // The parameter is an index into kCodePages, and the next check requires it to equal the page's
  // enum value.
  const TCodePage page = tags::kCodePages[GetParam()].Page;
  ASSERT_EQ(size_t(page), GetParam()) << "the table must stand in TCodePage order";
  std::string all;
  // Only the upper half is covered, 0x80 to 0xFF, which is 128 bytes with one character expected
  // per byte.
  for (int b = 0x80; b <= 0xFF; ++b) all += char(b);
  const std::u16string text = tags::DecodeCodePage(all, page);
  ASSERT_EQ(text.size(), 128u);
  std::set<char16_t> seen;
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "byte " << std::hex << (0x80 + i));
    if (text[i] == 0xFFFD) {
      // An undefined byte reads as the replacement, and the replacement is no character
      // of the page to write.
      EXPECT_GE(0x80 + i, 0xA0u);
      EXPECT_FALSE(tags::EncodeCodePage(std::u16string(1, text[i]), page).has_value());
      continue;
    }
    // If two bytes decoded to the same character, writing that character could not return to both
    // of them.
    EXPECT_TRUE(seen.insert(text[i]).second) << "two bytes read as the same character";
    const auto back = tags::EncodeCodePage(std::u16string(1, text[i]), page);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, std::string(1, char(0x80 + i)));
  }
  // The page's name must lead back to the page, which also ties CodePageName and CodePageOf to the
  // table.
  EXPECT_EQ(tags::CodePageOf(tags::CodePageName(page)), page);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageTable, testing::Range<size_t>(0, tags::kCodePageCount),
                         [](const auto& info) {
                           // Page names contain '-', which gtest does not allow in test names, so
                           // each one becomes '_'.
                           std::string name(tags::CodePageName(TCodePage(info.param)));
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

TEST(CodePageTable, Windows1252IsTheEngineDefaultConversion) {
  std::string all;
  for (int b = 0; b <= 0xFF; ++b) all += char(b);
  // Across all 256 bytes, the Windows-1252 table must agree with the engine's AnsiToWide
  // conversion.
  EXPECT_EQ(tags::DecodeCodePage(all, TCodePage::Windows1252), tags::AnsiToWide(all));
  EXPECT_EQ(tags::kDefaultCodePage, TCodePage::Windows1252);
}

TEST(CodePageNames, OnlyTheExactNamesAreKnown) {
  EXPECT_EQ(tags::CodePageOf("KOI8-R"), TCodePage::KOI8R);
  EXPECT_EQ(tags::CodePageOf("ISO-8859-7"), TCodePage::ISO8859_7);
  // The lookup is case-sensitive, and unknown or empty names give an empty optional.
  EXPECT_FALSE(tags::CodePageOf("koi8-r").has_value());
  EXPECT_FALSE(tags::CodePageOf("Windows-1255").has_value());
  EXPECT_FALSE(tags::CodePageOf("").has_value());
}

struct TRefusedCase {
  const char* Name;
  TCodePage Page;
  std::u16string Text;
  // The index of the first character the page cannot hold. In "MarkThenCyrillicIn1252" it is 1,
  // because the leading mark at 0 is not refused.
  size_t First;
};

class CodePageRefuses : public testing::TestWithParam<TRefusedCase> {};

TEST_P(CodePageRefuses, ATextWithACharacterThePageCannotHold) {
  EXPECT_FALSE(tags::EncodeCodePage(GetParam().Text, GetParam().Page).has_value());
  EXPECT_EQ(tags::FirstUnencodable(GetParam().Text, GetParam().Page), GetParam().First);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodePageRefuses,
    testing::Values(TRefusedCase{"CyrillicIn1252", TCodePage::Windows1252, u"abПр", 2},
                    TRefusedCase{"GreekIn1251", TCodePage::Windows1251, u"Привет α", 7},
                    TRefusedCase{"LatinAccentsInKOI8R", TCodePage::KOI8R, u"é", 0},
                    TRefusedCase{"EuroInISO8859_1", TCodePage::ISO8859_1, u"5 €", 2},
                    TRefusedCase{"ReplacementIn1253", TCodePage::Windows1253, u"Α\uFFFD", 1},
                    TRefusedCase{"CjkIn1250", TCodePage::Windows1250, u"\u65E5", 0},
                    TRefusedCase{"MarkThenCyrillicIn1252", TCodePage::Windows1252, u"\uFEFFП", 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CodePageMark, ALeadingMarkIsDroppedNotRefused) {
  EXPECT_EQ(tags::EncodeCodePage(u"\uFEFFПривет", TCodePage::Windows1251), "\xCF\xF0\xE8\xE2\xE5\xF2");
}

// --- The tags ----------------------------------------------------------------------------

TEST(ID3v1CodePage, DefaultsToWindows1252AndSetsTheLyricsBlocksToo) {
  // A fresh tag, with no file, is enough to check its code page and the one its lyrics block
  // follows.
  tags::TID3v1Tag tag;
  EXPECT_EQ(tag.CodePage(), TCodePage::Windows1252);
  EXPECT_EQ(tag.Lyrics().CodePage(), TCodePage::Windows1252);
  EXPECT_EQ(tag.ToText("\xE9"), u"é");
  // Setting the tag's page also sets the lyrics block's page, as the checks below show.
  tag.SetCodePage(TCodePage::KOI8R);
  EXPECT_EQ(tag.Lyrics().CodePage(), TCodePage::KOI8R);
  EXPECT_EQ(tag.ToText("\xF0"), u"П");
  EXPECT_EQ(tag.Lyrics().ToText("\xF0"), u"П");
  // KOI8-R has no é, so conversion returns an empty optional rather than substituting a character.
  EXPECT_FALSE(tag.ToBytes(u"é").has_value());
  EXPECT_FALSE(tag.Lyrics().ToBytes(u"é").has_value());
}

TEST(ID3v1CodePage, ReadsAndWritesTheTagsTextsInItsPage) {
  tags::test::TMemoryFileSystem files;
  const std::string path = "/m/a.mp3";
  // 600 bytes of audio, followed by a Lyrics3 block and then the ID3v1.1 tag with track 3.
  const builders::Bytes audio = id3v1builders::Audio(600);
  // Title in Windows-1251, a Lyrics3 artist field in front of the tag.
  files.WriteFile(path, builders::Cat({audio,
                                      id3v1builders::Lyrics3Block(builders::Cat(
                                          {id3v1builders::Lyrics3Field("IND", "00"),
                                           id3v1builders::Lyrics3Field("EAR", "\xC1\xE8\xDE\xED\xE1")})),
                                      id3v1builders::V11("\xCF\xF0\xE8\xE2\xE5\xF2", 3)}));
  tags::TID3v1Tag tag(&files);
  // The page, lyrics editing and file name are all set before Open, which reads the file.
  tag.SetCodePage(TCodePage::Windows1251);
  tag.SetEditLyrics(true);
  tag.SetFileName(path);
  tag.Open();
  ASSERT_TRUE(tag.Exists());
  EXPECT_EQ(tag.ToText(tag.Title()), u"Привет");
  // The same bytes in another page are other letters; the bytes stay as they were.
  tag.SetCodePage(TCodePage::Windows1253);
  // After the switch to Windows-1253, the artist field's bytes read as Greek.
  EXPECT_EQ(tag.Lyrics().ToText(tag.Lyrics().ArtistName()), u"Αθήνα");
  EXPECT_EQ(tag.Title(), "\xCF\xF0\xE8\xE2\xE5\xF2");

  // Both conversions are dereferenced without a check, because these Greek letters fit
  // Windows-1253.
  tag.SetTitle(*tag.ToBytes(u"Ωμέγα"));
  tag.Lyrics().SetArtistName(*tag.Lyrics().ToBytes(u"Σίγμα"));
  // Commit writes the tag and its lyrics block back into the in-memory file.
  tag.Commit();

  tags::TID3v1Tag again(&files);
  // Reading back as ISO-8859-7 expects the same Greek text, so these letters must have the same
  // bytes in both pages.
  again.SetCodePage(TCodePage::ISO8859_7);
  again.SetEditLyrics(true);
  again.SetFileName(path);
  again.Open();
  EXPECT_EQ(again.ToText(again.Title()), u"Ωμέγα");
  EXPECT_EQ(again.Lyrics().ToText(again.Lyrics().ArtistName()), u"Σίγμα");
  // The track number from the original tag must survive the rewrite.
  EXPECT_EQ(again.Track(), 3);
}

}  // namespace
