// Text and URL frame properties, the user text and URL lists, the play counter and the
// key and genre vocabularies: what each writes into the frame list, and what it reads.

#include <gtest/gtest.h>

#include "builders.h"
#include "id3v2tag.h"
#include "textcodec.h"

using namespace tags;
using builders::Bytes;
using builders::Cat;
using builders::Str;

namespace {

class TypedFrames : public builders::TActiveTagTest {};

TEST_F(TypedFrames, EncodedTextFollowsTheTagEncoding) {
  tag_.SetEncoding(ienUTF_16);
  tag_.TextFrames().SetTitle(u"abc");
  // Encoding byte 0x01, byte order mark FF FE, then each character as two little-endian bytes with
  // no terminator: 1 + 2 + 3·2 = 9 bytes for "abc".
  EXPECT_EQ(PayloadOf(fiTitle), (Bytes{0x01, 0xFF, 0xFE, 'a', 0, 'b', 0, 'c', 0}));
  EXPECT_EQ(tag_.TextFrames().Title(), u"abc");
  EXPECT_EQ(tag_.Frames()[0].Name(), "TIT2");
}

TEST_F(TypedFrames, ByteTextIgnoresTheTagEncoding) {
  // The track is byte text: encoding byte 0x00 and one byte per character whatever the tag's
  // encoding.
  for (TID3v2Encoding e : {ienISO_8859_1, ienUTF_16}) {
    tag_.SetEncoding(e);
    tag_.TextFrames().SetTrack(u"3/12");
    EXPECT_EQ(PayloadOf(fiTrack), (Bytes{0x00, '3', '/', '1', '2'}));
  }
}

TEST_F(TypedFrames, AnInvalidIntegerIsRefusedAndLeavesTheFrame) {
  tag_.TextFrames().SetBPM(u"120");
  // A refused value sends one message and keeps the earlier "120"; an empty value deletes the
  // frame.
  tag_.TextFrames().SetBPM(u"12a");
  EXPECT_EQ(errors_.Texts(), std::vector<std::string>{"\"12a\" is not a valid integer value"});
  EXPECT_EQ(tag_.TextFrames().BPM(), u"120");
  tag_.TextFrames().SetBPM(u"");
  EXPECT_EQ(tag_.CountFrames(fiBPM), 0);
}

TEST(TextForms, Integers) {
  for (const char16_t* ok : {u"0", u"-5", u"+7", u"2147483647", u"-2147483648", u"007"})
    EXPECT_TRUE(IsValidInteger(ok)) << Utf16ToUtf8(ok);
  // The range is that of a signed 32-bit integer: 2147483647 passes, 2147483648 fails. Signs
  // alone, blanks, decimals and hex fail; leading zeros pass.
  for (const char16_t* bad : {u"", u"-", u"+", u"2147483648", u"-2147483649", u"12a", u" 5", u"5 ", u"1.5", u"0x10"})
    EXPECT_FALSE(IsValidInteger(bad)) << Utf16ToUtf8(bad);
}

TEST(TextForms, TimeStamps) {
  for (const char16_t* ok : {u"2014", u"2014-05", u"2014-05-31", u"2014-05-31 20:15", u"2014-05-31 20:15:59",
                             u"2014-05-31T20:15", u"2014-05-31T20", u"2000-02-29", u"2014-05-31T23:59:59"})
    EXPECT_TRUE(IsValidTimeStamp(ok)) << Utf16ToUtf8(ok);
  // Fields are fixed-width and checked against the calendar: 2000-02-29 is a leap day, 1900-02-29
  // is not. Hours go to 23, minutes and seconds to 59. The time follows a space or "T" and may
  // stop after the hour.
  for (const char16_t* bad : {u"2014-13-45", u"14", u"2014-5-3", u"1900-02-29", u"2014-02-30", u"abcd",
                              u"2014-05-31 24:00", u"2014-05-31 20:60", u"2014-05-31 20:15:60",
                              u"2014-05-31X20:15", u"0000", u"2014-05-31 ", u"2014-05-31 20:1"})
    EXPECT_FALSE(IsValidTimeStamp(bad)) << Utf16ToUtf8(bad);
}

TEST_F(TypedFrames, YearAndRecordingTimeStandInForEachOther) {
  tag_.SetVersionToSave(ive2_3);
  // In 2.3 only the year part goes into TYER, behind encoding byte 0.
  tag_.TextFrames().SetYear(u"2014-05-31");
  EXPECT_EQ(PayloadOf(fiYear), Cat({{0}, Str("2014")}));
  // Under 2.3 a recording time is written as a year too, so no TDRC appears.
  tag_.TextFrames().SetRecordingTime(u"2015-06-01 10:00");
  EXPECT_EQ(tag_.TextFrames().Year(), u"2015") << "the first TYER is replaced in place";
  EXPECT_EQ(tag_.CountFrames(fiYear), 1);
  EXPECT_EQ(tag_.CountFrames(fiRecordingTime), 0);

  tag_.SetVersionToSave(ive2_4);
  // Under 2.4 the year goes into TDRC and the existing TYER is deleted, so Year() reads nothing.
  tag_.TextFrames().SetYear(u"2014-05-31");
  EXPECT_EQ(tag_.CountFrames(fiYear), 0);
  EXPECT_EQ(PayloadOf(fiRecordingTime), Cat({{0}, Str("2014")}));
  EXPECT_EQ(tag_.TextFrames().Year(), u"");
  tag_.TextFrames().SetRecordingTime(u"2014-05-31 20:15");
  EXPECT_EQ(tag_.TextFrames().RecordingTime(), u"2014-05-31 20:15");

  // A refused timestamp keeps the value set before it.
  tag_.TextFrames().SetRecordingTime(u"2014-13-45");
  EXPECT_EQ(errors_.Texts(), std::vector<std::string>{"\"2014-13-45\" is not a valid timestamp"});
  EXPECT_EQ(tag_.TextFrames().RecordingTime(), u"2014-05-31 20:15");
}

TEST_F(TypedFrames, RecordingTimeFallsBackToTheYearIn23) {
  tag_.SetVersionToSave(ive2_4);
  tag_.TextFrames().SetRecordingTime(u"2001-02-03");
  tag_.SetVersionToSave(ive2_3);
  // The TDRC written under 2.4 is removed, and only the year 1999 is kept, in TYER.
  tag_.TextFrames().SetRecordingTime(u"1999-12-31 23:59");
  EXPECT_EQ(tag_.CountFrames(fiRecordingTime), 0);
  EXPECT_EQ(tag_.TextFrames().Year(), u"1999");
}

TEST_F(TypedFrames, RestrictedKindsAreDeletedWhereTheVersionCannotCarryThem) {
  tag_.SetVersionToSave(ive2_4);
  tag_.TextFrames().SetMood(u"calm");
  // A second TMOO is added by hand, so the count of 0 shows that every frame of the kind is
  // deleted, not just the first.
  tag_.Frames().Add().SetFrameIDAndName(fiMood, MakeFrameName("TMOO"));
  tag_.Frames()[1].SetData(Cat({{0}, Str("second")}));
  tag_.SetVersionToSave(ive2_3);
  tag_.TextFrames().SetMood(u"happy");
  EXPECT_EQ(tag_.CountFrames(fiMood), 0);
  EXPECT_EQ(tag_.TextFrames().Mood(), u"");
  EXPECT_TRUE(errors_.Texts().empty()) << "silent outside a form designer";
}

TEST_F(TypedFrames, CutProperties) {
  // Each property keeps only its first Cut characters: 12 for ISRC, 3 for the key, 4 for the date,
  // e.g. "0531xx" becomes "0531".
  tag_.TextFrames().SetISRC(u"ABCDEFGHIJKLMNO");
  EXPECT_EQ(tag_.TextFrames().ISRC(), u"ABCDEFGHIJKL");
  tag_.TextFrames().SetInitialKey(u"A#m and more");
  EXPECT_EQ(tag_.TextFrames().InitialKey(), u"A#m");
  tag_.TextFrames().SetDate(u"0531xx");
  EXPECT_EQ(tag_.TextFrames().Date(), u"0531");
  tag_.TextFrames().SetTime(u"12a4");
  EXPECT_EQ(errors_.Texts(), std::vector<std::string>{"\"12a4\" is not a valid integer value"})
      << "the message shows the cut text";
}

TEST_F(TypedFrames, ReadingTrimsTrailingBlanksAndControls) {
  // Payload: encoding byte, "Song", a zero byte, two blanks; all three trailing characters are
  // trimmed on reading.
  OpenWith(builders::Tag(3, 0, builders::Frame23("TIT2", Cat({{0}, Str("Song"), {0}, Str("  ")}))));
  EXPECT_EQ(tag_.TextFrames().Title(), u"Song");
}

TEST_F(TypedFrames, OnlyTheFirstFrameOfAKindIsReadOrReplaced) {
  OpenWith(builders::Tag(3, 0, Cat({builders::Frame23("TPE1", builders::Text("one")),
                                    builders::Frame23("TPE1", builders::Text("two"))})));
  EXPECT_EQ(tag_.TextFrames().Artist(), u"one");
  // Only the frame at index 0 changes; clearing it afterwards deletes it and lets the second frame
  // be read.
  tag_.TextFrames().SetArtist(u"uno");
  EXPECT_EQ(PayloadOf(fiArtist, 0), builders::Text("uno"));
  EXPECT_EQ(PayloadOf(fiArtist, 1), builders::Text("two"));
  tag_.TextFrames().SetArtist(u"");
  EXPECT_EQ(tag_.TextFrames().Artist(), u"two");
}

TEST_F(TypedFrames, AnInactiveTagReadsNothingAndWritesNothing) {
  tag_.TextFrames().SetTitle(u"kept");
  tag_.Close();
  EXPECT_EQ(tag_.TextFrames().Title(), u"");
  tag_.TextFrames().SetTitle(u"lost");
  tag_.WebFrames().SetPayment(u"http://x");
  tag_.SetPlayCounter(5);
  // On a closed tag, Add returns -1 and the cursor stays at -1; every setter above wrote nothing.
  EXPECT_EQ(tag_.UserText().Add(u"d", u"t", -1), -1);
  EXPECT_EQ(tag_.Frames().Count(), 0);
  EXPECT_EQ(tag_.UserText().ItemIndex(), -1);
  EXPECT_EQ(tag_.PlayCounter(), 0u);
}

// Every property survives a save in a version that carries its kind.
TEST_F(TypedFrames, EveryPropertyRoundTripsThroughTheFile) {
  for (TID3v2VersionToSave v : {ive2_2, ive2_3, ive2_4}) {
    SCOPED_TRACE(int(v));
    OpenWith({});
    tag_.SetVersionToSave(v);
    tag_.SetEncoding(v == ive2_4 ? ienUTF_8 : ienUTF_16);
    std::vector<std::pair<const TTextFrameProperty*, std::u16string>> written;
    for (const TTextFrameProperty& p : TextFrameProperties()) {
      // The value holds a Latin letter, a CJK character and one outside the BMP, which needs a
      // surrogate pair in UTF-16 and four bytes in UTF-8.
      std::u16string value = u"Wert \u00e4\u4e2d\U0001F3B5";
      if (p.Form == TTextForm::ByteText) value = u"7/9";
      if (p.Form == TTextForm::Integer) value = u"1234";
      if (p.Form == TTextForm::TimeStamp) value = u"2020-02-29 12:34:56";
      if (p.Kind == fiYear || p.Kind == fiRecordingTime) continue;  // stand-ins, tested above
      // A kind the version cannot carry would be deleted by Set, so it is not written.
      if (!IsFrameSupported(p.Kind, v)) continue;
      EXPECT_TRUE(tag_.TextFrames().Set(p, value)) << p.Name;
      written.emplace_back(&p, value);
    }
    tag_.Commit();
    Reopen();
    for (const auto& [p, value] : written) {
      std::u16string expected = value;
      // A property with a positive Cut comes back with only its first Cut characters.
      if (p->Cut > 0) expected = expected.substr(0, size_t(p->Cut));
      EXPECT_EQ(tag_.TextFrames().Get(*p), expected) << p->Name;
    }
  }
}

TEST(TextFrameTable, NamesAreUniqueAndFindable) {
  // The table has 50 entries. Each is found again by its own Name, each ID in 2.3 starts with 'T',
  // and lowercase "title" matches none.
  EXPECT_EQ(TextFrameProperties().size(), 50u);
  for (const TTextFrameProperty& p : TextFrameProperties()) {
    EXPECT_EQ(FindTextFrameProperty(p.Name), &p);
    EXPECT_EQ(Str(FrameNameText(FrameIDToName(p.Kind, 3))).front(), 'T') << p.Name;
  }
  EXPECT_EQ(FindTextFrameProperty("title"), nullptr);
}

TEST_F(TypedFrames, PlayCounter) {
  tag_.SetPlayCounter(65536);
  // 65536 is 0x00010000, stored big-endian in four bytes; a counter of 0 deletes the frame.
  EXPECT_EQ(PayloadOf(fiPlayCounter), (Bytes{0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(tag_.PlayCounter(), 65536u);
  tag_.SetPlayCounter(0);
  EXPECT_EQ(tag_.CountFrames(fiPlayCounter), 0);
  // A five-byte counter 00 00 00 01 FF reads as 1.
  OpenWith(builders::Tag(3, 0, builders::Frame23("PCNT", {0, 0, 0, 1, 0xFF})));
  EXPECT_EQ(tag_.PlayCounter(), 1u) << "a longer counter reads as its first 4 bytes";
}

TEST_F(TypedFrames, SingleURLs) {
  tag_.WebFrames().SetPayment(u"http://pay.example/\u00e9");
  // URLs are one byte per character with no encoding byte: U+00E9 is stored as 0xE9 and read back
  // the same way.
  EXPECT_EQ(PayloadOf(fiWWWPayment), Str("http://pay.example/\xe9"));
  EXPECT_EQ(tag_.WebFrames().Payment(), u"http://pay.example/\u00e9");
  tag_.WebFrames().SetPayment(u"");
  EXPECT_EQ(tag_.CountFrames(fiWWWPayment), 0);
  EXPECT_EQ(WebFrameProperties().size(), 6u);
}

TEST_F(TypedFrames, URLListReadsUpToAZeroByte) {
  // The first WOAR stops being read at the zero byte, so "junk" is ignored; the two frames form a
  // list of two items.
  OpenWith(builders::Tag(3, 0, Cat({builders::Frame23("WOAR", Cat({Str("http://a"), {0}, Str("junk")})),
                                    builders::Frame23("WOAR", Str("http://b"))})));
  TID3v2WebArtist& artist = tag_.WebFrames().Artist();
  EXPECT_EQ(artist.ItemCount(), 2);
  EXPECT_EQ(artist.URL(), "http://a");
  artist.SetItemIndex(1);
  EXPECT_EQ(artist.URL(), "http://b");
  // The new URL replaces the frame under the cursor, index 1.
  artist.SetURL("http://c");
  EXPECT_EQ(PayloadOf(fiWWWArtist, 1), Str("http://c"));
  EXPECT_EQ(tag_.WebFrames().CommercialInfo().Add("http://shop", -1), 1);
  std::string url = "untouched";
  EXPECT_TRUE(artist.Find(url, 5));
  EXPECT_EQ(url, "untouched");
}

TEST_F(TypedFrames, UserTextCursorModel) {
  TID3v2UserText& user = tag_.UserText();
  EXPECT_EQ(user.ItemIndex(), -1);
  // Appending with -1 returns the new item count: 1, then 2. Payload: encoding byte, description,
  // zero byte, text.
  EXPECT_EQ(user.Add(u"first", u"5", -1), 1);
  EXPECT_EQ(user.Add(u"second", u"6", -1), 2);
  EXPECT_EQ(PayloadOf(fiUserText, 0), Cat({{0}, Str("first"), {0}, Str("5")}));
  // An index past the end is clamped to the last item, 1.
  user.SetItemIndex(7);
  EXPECT_EQ(user.ItemIndex(), 1);
  EXPECT_EQ(user.Description(), u"second");
  user.SetText(u"60");
  EXPECT_EQ(PayloadOf(fiUserText, 1), Cat({{0}, Str("second"), {0}, Str("60")}));
  // Empty text with index 0 deletes item 0 and returns -1. The count falls to 1, and the cursor
  // now points at "second".
  EXPECT_EQ(user.Add(u"ignored", u"", 0), -1);
  EXPECT_EQ(user.ItemCount(), 1);
  EXPECT_EQ(user.Description(), u"second") << "the cursor stays within the frames";
  // An out-of-range index with empty text changes nothing.
  EXPECT_EQ(user.Add(u"x", u"", 5), -1);
  EXPECT_EQ(user.ItemCount(), 1);
  user.Clear();
  EXPECT_EQ(user.ItemCount(), 0);
}

TEST_F(TypedFrames, UserTextInUTF16HasAMarkOnAnEmptyDescription) {
  tag_.SetEncoding(ienUTF_16);
  tag_.UserText().Add(u"", u"v", -1);
  // Encoding 1, byte order mark, the empty description's two-byte terminator, then a second byte
  // order mark before "v".
  EXPECT_EQ(PayloadOf(fiUserText), (Bytes{1, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE, 'v', 0}));
  std::u16string d = u"?", t;
  EXPECT_TRUE(tag_.UserText().Find(d, t, 0));
  EXPECT_EQ(d, u"");
  EXPECT_EQ(t, u"v");
}

TEST_F(TypedFrames, UserURL) {
  tag_.SetEncoding(ienUTF_16);
  EXPECT_EQ(tag_.UserURL().Add(u"home", "http://h", -1), 1);
  // The description uses the tag encoding and ends in two zero bytes; the URL follows as plain
  // bytes with no terminator.
  EXPECT_EQ(PayloadOf(fiWWWUser), Cat({{1, 0xFF, 0xFE, 'h', 0, 'o', 0, 'm', 0, 'e', 0, 0, 0}, Str("http://h")}));
  tag_.UserURL().SetItemIndex(0);
  EXPECT_EQ(tag_.UserURL().URL(), "http://h");
  EXPECT_EQ(tag_.UserURL().Description(), u"home");
  // An empty URL deletes the item.
  tag_.UserURL().SetURL("");
  EXPECT_EQ(tag_.UserURL().ItemCount(), 0);
}

TEST(OwnerlessObjects, AddReportsNoOwner) {
  testutil::TErrorCapture errors;
  TID3v2UserText user(nullptr);
  // With a null owner, each Add returns -1 and sends its own "No owner specified".
  EXPECT_EQ(user.Add(u"d", u"t", -1), -1);
  TID3v2Comments comments(nullptr);
  EXPECT_EQ(comments.Add("eng", u"d", u"t", -1), -1);
  EXPECT_EQ(errors.Texts(), (std::vector<std::string>{"No owner specified", "No owner specified"}));
}

TEST(Vocabularies, InitialKeys) {
  TID3v2Tag tag;
  // 44 entries: index 0 and out-of-range indices give "". Keys come in blocks of six per letter,
  // starting at 1 for A and 7 for B, so "Ebm" falls in the fifth block, which starts at 4·6+1 =
  // 25. Lowercase "a" finds nothing and gives 0.
  EXPECT_EQ(tag.InitialKeyList().size(), 44u);
  EXPECT_EQ(tag.IndexToInitialKey(0), u"");
  EXPECT_EQ(tag.IndexToInitialKey(44), u"");
  EXPECT_EQ(tag.IndexToInitialKey(1), u"A");
  EXPECT_EQ(tag.IndexToInitialKey(6), u"A#m");
  EXPECT_EQ(tag.IndexToInitialKey(7), u"B");
  EXPECT_EQ(tag.IndexToInitialKey(42), u"G#m");
  EXPECT_EQ(tag.InitialKeyToIndex(u"o"), 43);
  EXPECT_EQ(tag.InitialKeyToIndex(u"a"), 0);
  EXPECT_EQ(tag.InitialKeyToIndex(u"Ebm"), 4 * 6 + 4);
}

TEST(Vocabularies, Genres) {
  TID3v2Tag tag;
  // 148 genres; the three indices checked are the first, index 17 and the last.
  ASSERT_EQ(tag.GenreList().size(), 148u);
  EXPECT_EQ(tag.GenreList()[0], u"Blues");
  EXPECT_EQ(tag.GenreList()[17], u"Rock");
  EXPECT_EQ(tag.GenreList()[147], u"Synthpop");
}

}  // namespace
