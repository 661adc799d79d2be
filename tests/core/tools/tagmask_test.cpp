// The masks of the file-name tools: a file name taken apart into tag values, a name
// built from tag values, and what a name may hold on disk.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "qtprinters.h"
#include "tagmask.h"

namespace {

using app::TMaskField;
using app::TMaskValues;

// Each listed pair overwrites one field of a default TMaskValues, so a field named twice ends with
// its later text and unnamed fields stay as MaskValuesEmpty({}) sees them, which is empty.
TMaskValues Values(std::initializer_list<std::pair<TMaskField, const char*>> cells) {
  TMaskValues values;
  for (const auto& [field, text] : cells) app::MaskValue(values, field) = QString::fromUtf8(text);
  return values;
}

// Flattens all fields in their stored order, so one EXPECT_EQ compares every field at once and a
// failure prints each value side by side.
QStringList Texts(const TMaskValues& values) { return QStringList(values.begin(), values.end()); }

// In every case here the separator after the last placeholder is empty, even when literal text
// such as " (live)" or a stray "%" follows it; only text before the first placeholder becomes the
// prefix.
TEST(FileNameMask, ParsesPrefixPlaceholdersAndTheSeparatorAfterEach) {
  struct TCase {
    const char* Mask;
    const char* Prefix;
    QList<int> Placeholders;
    QStringList Separators;
  };
  // In "100% %0 %1 %x", neither "%" followed by a space nor "%0" opens a placeholder, so both stay
  // in the prefix "100% %0 " and only %1 is parsed.
  const TCase cases[] = {
      {"%6. %1 - %2", "", {6, 1, 2}, {". ", " - ", ""}},
      {"Track %6 - %1", "Track ", {6, 1}, {" - ", ""}},
      {"%1-%2 (live)", "", {1, 2}, {"-", ""}},
      {"%1%2", "", {1, 2}, {"", ""}},
      // "%" without a digit 1-9 is literal, "%0" included (only the rename mask's).
      {"100% %0 %1 %x", "100% %0 ", {1}, {""}},
      {"%1 - %2%", "", {1, 2}, {" - ", ""}},
      {"", "", {}, {}},
      {"no placeholders", "", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    // Prefix, placeholder numbers and separators are checked separately, so a failure shows which
    // of the three went wrong.
    const app::TParsedMask parsed = app::ParseFileNameMask(QString::fromUtf8(c.Mask));
    EXPECT_EQ(parsed.Prefix, QString::fromUtf8(c.Prefix));
    EXPECT_EQ(parsed.Placeholders, c.Placeholders);
    EXPECT_EQ(parsed.Separators, c.Separators);
  }
}

// Only the last extension is dropped ("a.b.mp3" gives "a.b"). Each separator is searched for
// case-sensitively, and the last placeholder keeps the rest of the name. A missing separator
// leaves the whole remainder to the placeholder before it.
TEST(FileNameMask, MatchesFileNames) {
  using enum TMaskField;
  struct TCase {
    const char* Mask;
    const char* Name;
    TMaskValues Expected;
  };
  // Year, track and disk values that are not plain integers are dropped: in "Best Of 1999.mp3"
  // with "%4 %1", "Best" is refused as the year, and the artist is "Of 1999".
  const TCase cases[] = {
      {"%6. %1 - %2", "07. Some Band - A Song.mp3", Values({{mfTrack, "07"}, {mfArtist, "Some Band"}, {mfTitle, "A Song"}})},
      // A literal before the first placeholder is skipped, and every separator ends the
      // value of the placeholder before it: nothing is shifted by one.
      {"Track %6 - %1", "Track 07 - Band.mp3", Values({{mfTrack, "07"}, {mfArtist, "Band"}})},
      {"(%1) %2", "(Band) Song.mp3", Values({{mfArtist, "Band"}, {mfTitle, "Song"}})},
      // A name that does not begin with the prefix gives nothing.
      {"Track %6 - %1", "Disc 07 - Band.mp3", {}},
      {"Track %6 - %1", "track 07 - Band.mp3", {}},
      {"%1 - %2", "Band - Song - Live.mp3", Values({{mfArtist, "Band"}, {mfTitle, "Song - Live"}})},
      {"%1 - %2", "Just A Name.mp3", Values({{mfArtist, "Just A Name"}})},
      {"%1-%2 (live)", "Band-Song (live).mp3", Values({{mfArtist, "Band"}, {mfTitle, "Song (live)"}})},
      {"%4 %1", "Best Of 1999.mp3", Values({{mfArtist, "Of 1999"}})},
      {"%4 %1", "1999 Band.mp3", Values({{mfYear, "1999"}, {mfArtist, "Band"}})},
      {"%1", "a.b.mp3", Values({{mfArtist, "a.b"}})},
      {"%1", "no extension", Values({{mfArtist, "no extension"}})},
      {"%1 - %2%", "Band - Song.mp3", Values({{mfArtist, "Band"}, {mfTitle, "Song"}})},
      {"%1 - %2%x", "Band - Song.mp3", Values({{mfArtist, "Band"}, {mfTitle, "Song"}})},
      {"", "Band - Song.mp3", {}},
      // Side by side, the first takes the rest.
      {"%1%2", "AB.mp3", Values({{mfArtist, "AB"}})},
      // A placeholder twice keeps its later value.
      {"%1 - %1", "A - B.mp3", Values({{mfArtist, "B"}})},
      // Separators are found case-sensitively.
      {"%1 X %2", "a x b.mp3", Values({{mfArtist, "a x b"}})},
      // Numbers only for %4, %6 and %9.
      {"%6 %9 %4", "+7 -5 0x10.mp3", Values({{mfTrack, "+7"}, {mfDisk, "-5"}})},
      {"%6.%2", " 7.Song.mp3", Values({{mfTitle, "Song"}})},
      {"%6 %2", "2147483648 Song.mp3", Values({{mfTitle, "Song"}})},
      {"%5|%7|%8|%3", "Rock|Live|Bach|Hits.mp3",
       Values({{mfGenre, "Rock"}, {mfComment, "Live"}, {mfComposer, "Bach"}, {mfAlbum, "Hits"}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Mask) + " on " + c.Name);
    // Comparing Texts lists rather than TMaskValues lets a mismatch print every field.
    EXPECT_EQ(Texts(app::MatchFileName(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Name))), Texts(c.Expected));
  }
}

// Accepted here: an optional sign and ASCII digits within the 32-bit range
// -2147483648..2147483647. Refused: spaces, a bare sign, hex, exponent, "3/12", fullwidth digits,
// and anything one past either end.
TEST(FileNameMask, PlainIntegers) {
  for (const char* yes : {"07", "+7", "-5", "0", "2147483647", "-2147483648", "+0"})
    EXPECT_TRUE(app::IsPlainInteger(QString::fromUtf8(yes))) << yes;
  for (const char* no : {" 7", "7 ", "0x10", "2147483648", "-2147483649", "99999999999999999999", "Best", "", "+",
                         "-", "$5", "5$", "1e3", "3/12", "\xEF\xBC\x91" /* fullwidth 1 */})
    EXPECT_FALSE(app::IsPlainInteger(QString::fromUtf8(no))) << no;
  // These three fields are the ones whose matched values MatchesFileNames requires to be plain
  // integers.
  EXPECT_TRUE(app::MaskFieldIsNumber(app::mfYear));
  EXPECT_TRUE(app::MaskFieldIsNumber(app::mfTrack));
  EXPECT_TRUE(app::MaskFieldIsNumber(app::mfDisk));
  EXPECT_FALSE(app::MaskFieldIsNumber(app::mfTitle));
  EXPECT_TRUE(app::MaskValuesEmpty({}));
  EXPECT_FALSE(app::MaskValuesEmpty(Values({{app::mfDisk, "1"}})));
}

// RunningNumber gives Start + Index, padded with zeros to Digits. It is never cut (12345 in 2
// digits stays 12345) and is not limited to 32 bits: 2147483647 + 1 gives 2147483648.
TEST(RenameMask, RunningNumberIsPaddedNeverCutAndDoesNotOverflow) {
  struct TCase {
    int64_t Start;
    int Digits;
    int64_t Index;
    const char* Expected;
  };
  // Start 9, Digits 2, Index 1: 9 + 1 = 10, already two digits. Start 1, Digits 10, Index 4: 5
  // padded to "0000000005".
  const TCase cases[] = {
      {9, 2, 0, "09"}, {9, 2, 1, "10"}, {9, 2, 2, "11"}, {9, 1, 1, "10"},
      {1, 10, 4, "0000000005"}, {12345, 2, 0, "12345"},
      {2147483647, 1, 1, "2147483648"}, {2147483647, 10, 3, "2147483650"},
  };
  for (const TCase& c : cases) {
    app::TRenameOptions options;
    options.Start = c.Start;
    options.Digits = c.Digits;
    EXPECT_EQ(app::RunningNumber(options, c.Index), QString::fromUtf8(c.Expected))
        << c.Start << " + " << c.Index << " in " << c.Digits;
  }
}

TEST(RenameMask, ProposesNames) {
  using enum TMaskField;
  // Composer, comment and the other fields stay empty, which the "%7%8" case relies on to fall
  // back to the current name.
  const TMaskValues song = Values({{mfArtist, "The Band"}, {mfTitle, "the end-of time"}, {mfTrack, "3"},
                                   {mfAlbum, "AC/DC: Live?"}, {mfYear, "1999"}});
  struct TCase {
    const char* Mask;
    int CaseLetters;
    int Spaces;
    const char* Current;
    const char* Expected;
    const char* InitialCaps = "";
    int64_t Index = 0;
  };
  // ProposedFileName does not clean the name ("AC/DC: Live?" passes through), since CleanFileName
  // does that. "%%1" gives a literal "%" and then the artist. In these cases, CaseLetters 4
  // capitalises each word, and InitialCaps " -" adds "-" as a word start ("End-Of"). Spaces 1
  // turns spaces into underscores, 2 underscores into spaces, and 3 and 4 remove spaces and
  // underscores.
  const TCase cases[] = {
      {"%6 - %2", 0, 0, "old.mp3", "3 - the end-of time.mp3"},
      {"abc", 0, 0, "old.mp3", "abc.mp3"},
      {"", 0, 0, "old name.mp3", "old name.mp3"},
      // Only empty values: the current name, untouched by case and spaces.
      {"%7%8", 2, 1, "old name.mp3", "old name.mp3"},
      {"%0. %1", 0, 0, "x.mp3", "09. The Band.mp3"},
      {"%0. %1", 0, 0, "x.mp3", "11. The Band.mp3", "", 2},
      {"%3", 0, 0, "x.mp3", "AC/DC: Live?.mp3"},
      {"%2", 4, 0, "x.mp3", "The End-Of Time.mp3", " -"},
      {"%2", 4, 0, "x.mp3", "The End-of Time.mp3"},
      {"%2", 3, 0, "x.mp3", "The end-of time.mp3"},
      // The extension keeps its case: only the name is converted.
      {"%1", 1, 0, "x.MP3", "the band.MP3"},
      {"%1 %2", 2, 1, "x.mp3", "THE_BAND_THE_END-OF_TIME.mp3"},
      {"a_b c", 0, 2, "x.mp3", "a b c.mp3"},
      {"a_b c", 0, 3, "x.mp3", "a_bc.mp3"},
      {"a_b c", 0, 4, "x.mp3", "ab c.mp3"},
      {"%%1 100% %x", 0, 0, "x.mp3", "%The Band 100% %x.mp3"},
      {"%1", 0, 0, "no extension", "The Band"},
      {"%1", 0, 0, "a.b.mp3", "The Band.mp3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    app::TRenameOptions options;
    options.Mask = QString::fromUtf8(c.Mask);
    // With Start 9 and Digits 2, %0 gives "09" at index 0 and "11" at index 2.
    options.Start = 9;
    options.Digits = 2;
    options.CaseLetters = c.CaseLetters;
    options.Spaces = c.Spaces;
    options.InitialCapsMask = QString::fromUtf8(c.InitialCaps);
    EXPECT_EQ(app::ProposedFileName(options, song, c.Index, QString::fromUtf8(c.Current)),
              QString::fromUtf8(c.Expected));
  }
}

TEST(RenameMask, CleansNamesForTheDisk) {
  const std::pair<const char*, const char*> cases[] = {
      {"AC/DC: Live?.mp3", "ACDC Live.mp3"},
      {"a\\b*c\"d<e>f|g.mp3", "abcdefg.mp3"},
      {"line\nbreak\tand\rmore\x7F.mp3", "linebreakandmore.mp3"},
      {"para\u2028graph.mp3", "paragraph.mp3"},
      {"a.b.mp3", "a.b.mp3"},
      {"no extension", "no extension"},
      // Nothing but the extension would make a hidden file.
      {"/:*?.mp3", ""},
      {"\n\t.mp3", ""},
      {".mp3", ""},
      {"", ""},
      {"///", ""},
      {"..", ""},
      {"/./", ""},
  };
  for (const auto& [proposed, expected] : cases)
    EXPECT_EQ(app::CleanFileName(QString::fromUtf8(proposed)), QString::fromUtf8(expected)) << proposed;
}

}  // namespace
