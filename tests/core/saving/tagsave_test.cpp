// The editor panel's values: how a file fills them, and how a save writes them into one
// file (every field) or into each of several (only the checked fields).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>

#include "faultyfilesystem.h"
#include "mainsettings.h"
#include "mp3builder.h"
#include "tagsave.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using app::TEditorChecks;
using app::TEditorValues;
using app::TTagWriter;
using mp3::Bytes;
using tags::TID3v1Tag;
using tags::TID3v2Tag;

// The same six frames of audio go into every file the tests build; several tests search a saved
// file for this exact byte run to prove that a save kept the audio.
const Bytes kAudio = mp3::Frames(6);
// The explicit length makes the array hold exactly that many bytes of the literal, so picture data
// compared against it after a round trip must match to the last byte.
const QByteArray kJpeg("\xFF\xD8\xFF\xE0 jpeg bytes", 16);
const QByteArray kPng("\x89PNG\r\n\x1A\n png bytes", 18);

// Engine text comes back as UTF-16; converting it lets the tests compare it against plain string
// literals.
std::string Utf8(const std::u16string& text) { return tags::Utf16ToUtf8(text); }

// An MP3 whose ID3v2 tag the engine writes: `edit` sets its frames. `v1` appends an
// ID3v1 tag first.
std::string MakeFile(const testutil::TTempFolder& folder, const std::string& name,
                     const std::function<void(TID3v2Tag&)>& edit, tags::TID3v2VersionToSave version = tags::ive2_3,
                     const Bytes& v1 = {}) {
  // The file starts as the audio followed by the optional ID3v1 bytes; only then is an ID3v2 tag
  // written into it through the engine, so that tag ends up wherever the engine puts it.
  const std::string path = folder.File(name);
  testutil::WriteFile(path, mp3::Cat({kAudio, v1}));
  // With no `edit` the file gets no ID3v2 tag at all, which several tests use for a bare MP3 that
  // a save must first give a tag.
  if (edit) {
    TID3v2Tag tag;
    tag.SetFileName(path);
    tag.Open();
    tag.SetVersionToSave(version);
    // Set before `edit` runs, so every frame it adds is stored in ISO-8859-1 unless `edit` sets
    // another encoding first; OnlyTheCheckedFieldReachesEachFile expects that encoding to survive
    // a save by a writer set to UTF-16.
    tag.SetEncoding(tags::ienISO_8859_1);
    edit(tag);
    tag.Commit();
  }
  return path;
}

// Pictures are added from a stream, so the raw image bytes are wrapped in a memory stream first.
tags::TMemoryStream Stream(const QByteArray& bytes) {
  return tags::TMemoryStream(tags::TBytes(bytes.begin(), bytes.end()));
}

// What the panel would show for the file, read with both tags (ID3v2 first).
TEditorValues Shown(const std::string& path) {
  // ID3v2 fills the values first, then ID3v1; ID3v1FillsOnlyWhatID3v2LeftEmpty shows that the
  // second fill only reaches fields the first left empty.
  TEditorValues values;
  TID3v2Tag v2;
  v2.SetFileName(path);
  v2.Open();
  // A file without a tag of a kind skips that fill, so its fields keep their default empty values.
  if (v2.Header().Exists()) app::FillValuesFromID3v2(v2, values);
  TID3v1Tag v1;
  v1.SetFileName(path);
  v1.Open();
  if (v1.Exists()) app::FillValuesFromID3v1(v1, values);
  return values;
}

// Runs `check` on the open tags of the file.
void WithTags(const std::string& path, const std::function<void(TID3v2Tag&, TID3v1Tag&)>& check) {
  // Both tags are opened whether or not the file has them, so `check` can itself assert on
  // Exists() and see what the save left.
  TID3v2Tag v2;
  v2.SetFileName(path);
  v2.Open();
  TID3v1Tag v1;
  v1.SetFileName(path);
  v1.Open();
  check(v2, v1);
}

// The checks start value-initialised, every field unchecked, and only the listed fields are set;
// Only({}) therefore checks nothing.
TEditorChecks Only(std::initializer_list<app::TEditorField> fields) {
  TEditorChecks checks{};
  for (app::TEditorField f : fields) checks[f] = true;
  return checks;
}

// Literals are read as UTF-8, so Cyrillic and accented text in the tests reaches the panel values
// unchanged.
QString Q(const char* text) { return QString::fromUtf8(text); }

class TagSaveTest : public ::testing::Test {
 protected:
  // Each test starts from a writer that stores ID3v2 text in UTF-16 and writes both tags; tests
  // that need another tag choice or encoding set it on Writer themselves.
  TagSaveTest() {
    Writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
    Writer.Settings.WriteTag = app::rtBoth;
  }
  // Each test works in its own temporary folder, which tests also list to prove a save left no
  // other file behind.
  testutil::TTempFolder Folder;
  // Collects the messages the writer reports instead of throwing; tests count them to see how many
  // values were refused.
  testutil::TErrorCapture Messages;
  // One writer serves a whole test, so a setting changed in one pass of a loop still holds in the
  // next.
  TTagWriter Writer;
};

// --- Filling the panel ---------------------------------------------------------------

TEST_F(TagSaveTest, FillSplitsTrackAndDiskAndListsOnlyPicturesWithData) {
  // The disk text has two slashes, so the fill must split at the first one only; the empty picture
  // frame sits before the one real picture.
  const std::string path = MakeFile(Folder, "a.mp3", [](TID3v2Tag& t) {
    t.TextFrames().SetTrack(u"7/12");
    t.TextFrames().SetDisk(u"1/2/3");
    t.TextFrames().SetYear(u"1999");
    t.Comments().Add("eng", u"d1", u"first", -1);
    t.Comments().Add("deu", u"d2", u"zweite", -1);
    // A picture frame with no image: written by hand, as Add refuses an empty picture.
    tags::TID3v2Frame& empty = t.Frames().Add();
    empty.SetFrameID(tags::fiAttachedPicture);
    empty.SetData(tags::TBytes{0, 'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g', 0, 3, 'e', 0});
    // The only picture with image data; it must be the single entry of the list, at index 0.
    t.Pictures().Add("image/jpeg", tags::ptCoverBack, u"back", Stream(kJpeg), -1);
  });
  const TEditorValues v = Shown(path);
  EXPECT_EQ(v.Track, "7");
  EXPECT_EQ(v.TrackTotal, "12");
  EXPECT_EQ(v.Disk, "1");
  EXPECT_EQ(v.DiskTotal, "2/3") << "split at the first slash only";
  EXPECT_EQ(v.Year, "1999") << "a 2.3 tag shows TYER";
  ASSERT_EQ(v.Comments.size(), 2u);
  EXPECT_EQ(v.Comments[1].Language, "deu");
  EXPECT_EQ(v.Comments[1].Description, "d2");
  // The memo shows the text of the first comment, while the list holds both comments in file
  // order.
  EXPECT_EQ(v.CommentMemo, "first");
  ASSERT_EQ(v.Pictures.size(), 1u) << "the picture without data is not listed";
  EXPECT_EQ(v.Pictures[0].Description, "back");
  EXPECT_EQ(v.Pictures[0].ImageType, tags::mtJpeg);
  EXPECT_EQ(v.Pictures[0].PictureType, tags::ptCoverBack);
  EXPECT_EQ(v.Pictures[0].PictureData, kJpeg);
}

TEST_F(TagSaveTest, ID3v1FillsOnlyWhatID3v2LeftEmpty) {
  // The ID3v2 tag holds only a title; the ID3v1 tag adds artist, year, comment, track 5 and genre
  // 17.
  const std::string path =
      MakeFile(Folder, "b.mp3", [](TID3v2Tag& t) { t.TextFrames().SetTitle(u"v2 title"); }, tags::ive2_3,
               mp3::V1Tag({"v1 title", "v1 artist", "", "1980", "v1 comment", 5, 17}));
  const TEditorValues v = Shown(path);
  // The track comes from ID3v1 because the ID3v2 tag has none, whereas the title stays the one of
  // ID3v2.
  EXPECT_EQ(v.Track, "5");
  EXPECT_EQ(v.Title, "v2 title");
  EXPECT_EQ(v.Artist, "v1 artist");
  EXPECT_EQ(v.Year, "1980");
  // Genre number 17 of the ID3v1 tag is shown by the name the engine gives it.
  EXPECT_EQ(v.Genre, "Rock");
  EXPECT_EQ(v.CommentMemo, "v1 comment");
}

// --- Case conversion -------------------------------------------------------------------

TEST(ChangeCaseLetters, ByCaseLetters) {
  // From the table: 0 and any value outside the known ones, such as 9, leave the text as is; 1
  // lowers it, 2 raises it, 3 raises only its first letter, 4 raises the first letter after each
  // delimiter of the mask.
  struct TCase {
    int CaseLetters;
    const char* In;
    const char* Mask;
    const char* Out;
  };
  // A case without a mask uses the standard one; an empty mask is a different thing, with no
  // delimiters at all, so "rock-n-roll" only gets its first letter raised, while a mask of "-"
  // raises each letter after a hyphen.
  const QString standard = app::DefaultInitialCapsMask();
  const TCase cases[] = {
      {0, "the 1st SONG", nullptr, "the 1st SONG"},
      {1, "The 1st SONG", nullptr, "the 1st song"},
      {2, "the 1st song", nullptr, "THE 1ST SONG"},
      {3, "tHE 1st SONG", nullptr, "The 1st song"},
      // digits are delimiters in the standard mask
      {4, "the 1st song (live)", nullptr, "The 1St Song (Live)"},
      {4, "ÉCOLE d'été", nullptr, "École D'été"},
      {4, "rock-n-roll", "", "Rock-n-roll"},
      {4, "rock-n-roll", "-", "Rock-N-Roll"},
      {4, "", nullptr, ""},
      {9, "Left As Is", nullptr, "Left As Is"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In);
    // A null mask in a case means the standard mask, an empty string means a mask without
    // delimiters.
    const QString mask = c.Mask ? Q(c.Mask) : standard;
    EXPECT_EQ(app::ChangeCaseLetters(Q(c.In), c.CaseLetters, mask), Q(c.Out));
  }
}

// A multi-file save empties a checked field in every file; the window names those
// fields before it does. A field counts as empty only when nothing of it would be
// written: both parts of Track and Disk, the memo and the item list of Comment and
// Lyrics, the cover list.
TEST(EmptiedFields, OnlyCheckedFieldsWithNothingInThem) {
  // Every field holds something, so with all fields checked nothing may be reported as emptied.
  app::TEditorValues full;
  full.Track = "1";
  full.Disk = "1";
  full.Title = full.Artist = full.Album = full.Year = full.BPM = full.Genre = "x";
  full.Composer = full.Copyright = full.EncodedBy = full.Publisher = full.RemixedBy = "x";
  full.Subtitle = full.TrackLength = full.ISRC = full.Lyricist = "x";
  full.CommentMemo = full.LyricsMemo = "x";
  // A default picture entry, without data, already counts as a cover in the list.
  full.Pictures.push_back({});
  app::TEditorChecks all{};
  // Every field checked, as a multi-file save with all boxes ticked.
  all.fill(true);
  EXPECT_TRUE(app::EmptiedFields(full, all).empty());
  // Empty values with everything checked report every field once, so the count equals the number
  // of entries of the checks array.
  EXPECT_EQ(app::EmptiedFields(app::TEditorValues{}, all).size(), all.size());
  // With nothing checked no field is written, so none is emptied whatever the values hold.
  EXPECT_TRUE(app::EmptiedFields(app::TEditorValues{}, app::TEditorChecks{}).empty());

  // Each case changes one field of the full values and says whether that one field would then be
  // reported as emptied.
  const struct {
    const char* name;
    std::function<void(app::TEditorValues&)> edit;
    bool emptied;
  } cases[] = {
      {"album blank", [](app::TEditorValues& v) { v.Album = "  "; }, true},
      {"track number only in the total", [](app::TEditorValues& v) { v.Track = ""; v.TrackTotal = "12"; }, false},
      {"no track at all", [](app::TEditorValues& v) { v.Track = ""; }, true},
      {"comment memo empty, a comment in the list",
       [](app::TEditorValues& v) {
         v.CommentMemo = "";
         v.Comments.push_back({});
       },
       false},
      {"comment memo and list empty", [](app::TEditorValues& v) { v.CommentMemo = ""; }, true},
      {"no cover", [](app::TEditorValues& v) { v.Pictures.clear(); }, true},
  };
  // Every case starts from a fresh copy of the full values, so the edits of earlier cases never
  // add up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app::TEditorValues values = full;
    c.edit(values);
    const std::vector<app::TEditorField> fields = app::EmptiedFields(values, all);
    // At most the one edited field may be reported; a blank of spaces counts as empty, a total
    // without a number does not.
    EXPECT_EQ(fields.size(), c.emptied ? 1u : 0u);
    // Unchecked, the same field is left as each file has it: nothing is emptied.
    app::TEditorChecks none{};
    EXPECT_TRUE(app::EmptiedFields(values, none).empty());
  }
  // Two fields emptied at once are reported together, in the order the expected vector gives,
  // Album before Genre, not in the order they were emptied.
  app::TEditorValues two = full;
  two.Genre = two.Album = "";
  EXPECT_EQ(app::EmptiedFields(two, all), (std::vector<app::TEditorField>{app::efAlbum, app::efGenre}));
}

// Only the part before the first slash is read: "7/" gives 7 and "/12" or an empty text gives 0;
// any number of leading zeros and one plus sign are taken, while a space, a second sign, a letter
// or a value above 255 is refused.
TEST(ID3v1TrackNumber, WholeNumbersFrom0To255) {
  // The number before a total, leading zeros and a plus sign as other writers and file
  // names give them.
  for (const auto& [text, number] : std::vector<std::pair<const char*, int>>{{"", 0},
                                                                             {"07", 7},
                                                                             {"255", 255},
                                                                             {"0007", 7},
                                                                             {"+7", 7},
                                                                             {"07/12", 7},
                                                                             {"7/", 7},
                                                                             {"/12", 0},
                                                                             {"0000000000255", 255}}) {
    SCOPED_TRACE(text);
    // Each accepted text must give exactly its number; "0000000000255" shows that the zeros do not
    // count towards any length limit, while "99999999999" is refused.
    EXPECT_EQ(app::ID3v1TrackNumber(Q(text)), number);
  }
  for (const char* bad : {"x", "7a", "7a/12", "256", "256/300", "-1", "+", "++7", "+-7", " 7", "1e2", "99999999999"}) {
    SCOPED_TRACE(bad);
    // A text that is accepted fails the test; one that is refused must throw
    // std::invalid_argument.
    try {
      app::ID3v1TrackNumber(Q(bad));
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      // The message quotes the whole text as typed, total included, so "7a/12" is named in full
      // rather than only its number.
      EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
    }
  }
}

// --- One file: every field -------------------------------------------------------------

TEST_F(TagSaveTest, SingleFileSaveWritesTheTagsWriteTagChooses) {
  // Each case pairs a WriteTag value with the tags the file must have afterwards: 0 gives ID3v1
  // only, 1 ID3v2 only, 2 both and 3 neither.
  struct TCase {
    int WriteTag;
    bool V1, V2;
  };
  // Forty letters are more than the thirty of an ID3v1 field, so the test can tell the cut ID3v1
  // title from the whole title kept by the lyrics block and ID3v2.
  const QString longTitle = QString(40, u'T');
  for (const TCase c : {TCase{0, true, false}, TCase{1, false, true}, TCase{2, true, true}, TCase{3, false, false}}) {
    SCOPED_TRACE(c.WriteTag);
    // Every pass starts again from a file of audio alone, with no tag of either kind.
    const std::string path = MakeFile(Folder, "one.mp3", nullptr);
    TEditorValues values;
    values.Title = longTitle;
    values.Artist = "Artist";
    values.Track = "3";
    values.TrackTotal = "9";
    values.Year = "2004";
    values.Genre = "Jazz";
    values.CommentMemo = "memo";
    // The items are given as content, description and language, in that order.
    values.Comments = {{"memo", "", "eng"}};
    values.LyricsMemo = "la la";
    values.Lyrics = {{"la la", "", "eng"}};
    Writer.Settings.WriteTag = c.WriteTag;
    // Lets the ID3v1 side write the lyrics block, whose title, artist, information and text are
    // checked below.
    Writer.ID3v1Tag.SetEditLyrics(true);
    Writer.SaveFileTags(QString::fromStdString(path), values);
    WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag& v1) {
      ASSERT_EQ(v1.Exists(), c.V1);
      ASSERT_EQ(v2.Header().Exists(), c.V2);
      if (c.V1) {
        EXPECT_EQ(v1.Title(), std::string(30, 'T')) << "cut to the ID3v1 field";
        EXPECT_EQ(v1.Track(), 3);
        EXPECT_EQ(v1.Year(), "2004");
        EXPECT_EQ(Utf8(v1.GenreAsString()), "Jazz");
        EXPECT_EQ(v1.Comment(), "memo");
        // The lyrics block keeps the whole forty-letter title that the ID3v1 field had to cut.
        EXPECT_EQ(v1.Lyrics().TrackTitle(), std::string(40, 'T'));
        EXPECT_EQ(v1.Lyrics().ArtistName(), "Artist");
        EXPECT_EQ(v1.Lyrics().Information(), "memo");
        EXPECT_EQ(v1.Lyrics().LyricsText(), "la la");
      }
      if (c.V2) {
        EXPECT_EQ(Utf8(v2.TextFrames().Title()), std::string(40, 'T'));
        EXPECT_EQ(Utf8(v2.TextFrames().Track()), "3/9");
        EXPECT_EQ(Utf8(v2.TextFrames().Year()), "2004") << "RecordingTime falls back to TYER in 2.3";
        // The memo and the list item hold the same text and language, and still only one comment
        // frame and one lyrics frame are written.
        EXPECT_EQ(v2.CountFrames(tags::fiComments), 1);
        EXPECT_EQ(v2.CountFrames(tags::fiUnsychronizedLyric), 1);
      }
    });
    // Whatever tags were written, the audio must still be in the file byte for byte.
    const Bytes file = testutil::ReadFile(path);
    EXPECT_NE(std::search(file.begin(), file.end(), kAudio.begin(), kAudio.end()), file.end()) << "audio kept";
  }
}

// The first picture is of a format the panel has no image type for; it is left alone while the
// second is replaced.
TEST_F(TagSaveTest, SingleFileSaveReplacesThePicturesAndKeepsAnUnknownImageFormat) {
  const std::string path = MakeFile(Folder, "pics.mp3", [](TID3v2Tag& t) {
    t.Pictures().Add("image/webp", tags::ptCoverFront, u"webp", Stream("RIFF webp"), -1);
    t.Pictures().Add("image/jpeg", tags::ptCoverBack, u"old", Stream(kJpeg), -1);
  });
  TEditorValues values = Shown(path);
  ASSERT_EQ(values.Pictures.size(), 2u);
  // The second entry becomes a PNG of another picture type and description; its last member is
  // left empty.
  values.Pictures[1] = {"new", tags::mtPng, tags::ptMedia, kPng, {}};
  // Only ID3v2 is written, as the pictures live there alone.
  Writer.Settings.WriteTag = app::rtID3v2;
  Writer.SaveFileTags(QString::fromStdString(path), values);
  const TEditorValues after = Shown(path);
  ASSERT_EQ(after.Pictures.size(), 2u);
  // The untouched picture keeps its MIME type and data, though the panel could not name its
  // format.
  EXPECT_EQ(after.Pictures[0].MIMEType, "image/webp");
  EXPECT_EQ(after.Pictures[0].PictureData, "RIFF webp");
  EXPECT_EQ(after.Pictures[1].MIMEType, "image/png");
  EXPECT_EQ(after.Pictures[1].PictureData, kPng);
}

// A tag holding "7/12" is read into the number and the total; the total alone is then cleared.
TEST_F(TagSaveTest, TrackTotalClearedWritesTheNumberAlone) {
  const std::string path = MakeFile(Folder, "t.mp3", [](TID3v2Tag& t) { t.TextFrames().SetTrack(u"7/12"); });
  TEditorValues values = Shown(path);
  // Joining the two parts again must give back the text the tag held.
  ASSERT_EQ(app::JoinWithSlash(values.Track, values.TrackTotal), "7/12");
  // With the total gone, ID3v2 gets the number alone and the ID3v1 tag, written because the
  // fixture writes both, gets 7.
  values.TrackTotal.clear();
  Writer.SaveFileTags(QString::fromStdString(path), values);
  WithTags(path, [](TID3v2Tag& v2, TID3v1Tag& v1) {
    EXPECT_EQ(Utf8(v2.TextFrames().Track()), "7");
    EXPECT_EQ(v1.Track(), 7);
  });
}

// Unlike RefusedValuesLeaveTheFileUntouched, these refusals do not stop the save: each bad value
// is reported once and its frame keeps what it held, while the title is still written.
TEST_F(TagSaveTest, ARefusedValueKeepsItsFrameAndTheRestIsSaved) {
  const std::string path = MakeFile(Folder, "bpm.mp3", [](TID3v2Tag& t) {
    t.TextFrames().SetBPM(u"120");
    t.TextFrames().SetYear(u"1999");
  });
  TEditorValues values = Shown(path);
  // Neither value is a number the BPM or year frame can take.
  values.BPM = "12a";
  values.Year = "20x4";
  values.Title = "saved";
  Writer.Settings.WriteTag = app::rtID3v2;
  Writer.SaveFileTags(QString::fromStdString(path), values);
  // One message for each of the two refused values.
  EXPECT_EQ(Messages.Texts().size(), 2u);
  WithTags(path, [](TID3v2Tag& v2, TID3v1Tag&) {
    // The refused BPM and year read back as the values the file had before.
    EXPECT_EQ(Utf8(v2.TextFrames().BPM()), "120");
    EXPECT_EQ(Utf8(v2.TextFrames().Year()), "1999");
    EXPECT_EQ(Utf8(v2.TextFrames().Title()), "saved");
  });
}

// Values a tag cannot take stop the file before anything is written, so neither tag is
// half written.
TEST_F(TagSaveTest, RefusedValuesLeaveTheFileUntouched) {
  // Each case edits the values, the writer or both into something that must make both save paths
  // throw before anything reaches the disk.
  struct TCase {
    const char* Name;
    std::function<void(TEditorValues&, TTagWriter&)> Edit;
  };
  const TCase cases[] = {
      {"track not a number", [](TEditorValues& v, TTagWriter&) { v.Track = "x"; }},
      {"track above 255", [](TEditorValues& v, TTagWriter&) { v.Track = "300"; }},
      {"text the encoding cannot hold",
       [](TEditorValues& v, TTagWriter& w) {
         w.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
         v.Artist = Q("Привет");
       }},
      {"comment the encoding cannot hold",
       [](TEditorValues& v, TTagWriter& w) {
         w.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
         v.Comments = {{Q("Привет"), "", "eng"}};
       }},
      {"ID3v1 text, when refused",
       [](TEditorValues& v, TTagWriter& w) {
         w.Settings.V1Text = app::TV1Text::Refuse;
         v.Album = Q("Привет");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh file for every case, with an ID3v2 title and an ID3v1 tag, so both tags could be
    // half written if a save went wrong.
    const std::string path = MakeFile(Folder, "r.mp3", [](TID3v2Tag& t) { t.TextFrames().SetTitle(u"old"); },
                                      tags::ive2_3, mp3::V1Tag({"old", "", "", "", "", 1, 255}));
    const Bytes before = testutil::ReadFile(path);
    // A writer of its own for each case, so the encoding or ID3v1 setting one case changes does
    // not reach the next case or the fixture's writer.
    TTagWriter writer;
    writer.Settings.WriteTag = app::rtBoth;
    writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
    TEditorValues values = Shown(path);
    // A valid change as well, which must not reach the file either when another value is refused.
    values.Title = "new";
    c.Edit(values, writer);
    // The one-file save and the checked save must both refuse; the checked fields cover every
    // field the cases touch, so the checked save really tries to write them.
    EXPECT_THROW(writer.SaveFileTags(QString::fromStdString(path), values), std::invalid_argument);
    EXPECT_THROW(writer.SaveCheckedTags(QString::fromStdString(path), values,
                                        Only({app::efTitle, app::efTrack, app::efArtist, app::efAlbum,
                                              app::efComment})),
                 std::invalid_argument);
    // The file must read back byte for byte as it was before either save.
    EXPECT_EQ(testutil::ReadFile(path), before);
    // After the throw neither tag of the writer may be left Active.
    EXPECT_FALSE(writer.ID3v2Tag.Active());
    EXPECT_FALSE(writer.ID3v1Tag.Active());
  }
}

// UTIME_OMIT leaves the access time alone while the modification time is set to a stamp with
// nanoseconds, so the test can check the stamp is put back to the nanosecond.
TEST_F(TagSaveTest, ModifyFileDateRestoresTheExactTime) {
  const std::string path = MakeFile(Folder, "d.mp3", nullptr);
  // The first entry is the access time, left as it is, the second the modification time.
  const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  TEditorValues values;
  values.Title = "dated";
  // With ModifyFileDate set, the save must give the file back its old modification time.
  Writer.Settings.ModifyFileDate = true;
  Writer.SaveFileTags(QString::fromStdString(path), values);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_EQ(Shown(path).Title, "dated");

  // With the setting off, the save leaves the file with the time of the write, so its seconds
  // differ from the stamp set above.
  Writer.Settings.ModifyFileDate = false;
  values.Title = "undated";
  Writer.SaveFileTags(QString::fromStdString(path), values);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_mtim.tv_sec, 1234567890);
}

// A tag goes into MPEG audio (or a file of tags only), never into a picture or other
// audio that merely carries an .mp3 name, whichever tags are written.
TEST_F(TagSaveTest, AFileThatIsNoMPEGAudioIsRefusedAndLeftAsItWas) {
  // Every content that is not MPEG audio is tried with each tag choice, and each save must throw
  // ETagError naming the file.
  TEditorValues values;
  values.Title = "a";
  for (const mp3::TNamedContent& c : mp3::OtherFormats())
    for (const int writeTag : {app::rtID3v1, app::rtID3v2, app::rtBoth}) {
      SCOPED_TRACE(std::string(c.Name) + " WriteTag " + std::to_string(writeTag));
      // The same name is used for each content; WriteFile writes it anew before each try.
      const std::string path = Folder.File("x.mp3");
      testutil::WriteFile(path, c.Content);
      Writer.Settings.WriteTag = writeTag;
      try {
        Writer.SaveFileTags(QString::fromStdString(path), values);
        ADD_FAILURE() << "saved";
      } catch (const tags::ETagError& e) {
        // The message quotes the path and says the tags were left as they were.
        EXPECT_EQ(std::string(e.what()), "\"" + path + "\" is not an MPEG audio file; its tags were left as they were");
      }
      EXPECT_EQ(testutil::ReadFile(path), c.Content);
      // Besides the content being unchanged, no other file, such as a temporary one, may be left
      // in the folder.
      EXPECT_EQ(Folder.List(), std::vector<std::string>{"x.mp3"});
    }
  // The contents that do take a tag must be saved with both tags, and the title must read back.
  for (const mp3::TNamedContent& c : mp3::TagTakers()) {
    SCOPED_TRACE(c.Name);
    const std::string path = Folder.File("y.mp3");
    testutil::WriteFile(path, c.Content);
    Writer.Settings.WriteTag = app::rtBoth;
    Writer.SaveFileTags(QString::fromStdString(path), values);
    EXPECT_EQ(Shown(path).Title, "a");
  }
}

// A file that does not exist is an EFileError, not a tag error.
TEST_F(TagSaveTest, AMissingFileIsAnError) {
  EXPECT_THROW(Writer.SaveFileTags(QString::fromStdString(Folder.File("gone.mp3")), {}), tags::EFileError);
  // The failed save must not create the file or any other.
  EXPECT_TRUE(Folder.List().empty());
}

// The file holds a field the panel does not show, which the case change must still reach.
TEST_F(TagSaveTest, CaseLettersApplyToEveryWrite) {
  const std::string path = MakeFile(Folder, "c.mp3", [](TID3v2Tag& t) { t.TextFrames().SetOriginalArtist(u"orig"); });
  TEditorValues values = Shown(path);
  values.Title = "loud title";
  values.Comments = {{"loud comment", "desc", "eng"}};
  values.CommentMemo = "loud comment";
  // Case 2 raises every letter, as the ChangeCaseLetters table shows.
  Writer.Settings.CaseLetters = 2;
  Writer.SaveFileTags(QString::fromStdString(path), values);
  WithTags(path, [](TID3v2Tag& v2, TID3v1Tag& v1) {
    EXPECT_EQ(Utf8(v2.TextFrames().Title()), "LOUD TITLE");
    EXPECT_EQ(Utf8(v2.TextFrames().OriginalArtist()), "ORIG") << "fields the panel does not show too";
    // Selects the first comment so that Description reads that item.
    v2.Comments().SetItemIndex(0);
    EXPECT_EQ(Utf8(v2.Comments().Description()), "DESC");
    EXPECT_EQ(v1.Title(), "LOUD TITLE");
    EXPECT_EQ(v1.Comment(), "LOUD COMMENT");
  });
}

// --- Several files: only the checked fields ---------------------------------------------

TEST_F(TagSaveTest, OnlyTheCheckedFieldReachesEachFile) {
  // Three files, each with its own title, artist, track, BPM, two comments, lyrics, picture and an
  // ID3v1 tag whose track is its number, so any field one save leaked into another would show.
  std::vector<std::string> paths;
  for (int i = 0; i < 3; ++i) {
    // The digit 1, 2 or 3 of the file, as UTF-16 text.
    const std::u16string n = std::u16string(1, char16_t(u'1' + i));
    paths.push_back(MakeFile(Folder, "m" + std::to_string(i) + ".mp3", [&](TID3v2Tag& t) {
      t.TextFrames().SetTitle(u"Title " + n);
      t.TextFrames().SetArtist(u"Artist " + n);
      t.TextFrames().SetTrack(n + u"/3");
      t.TextFrames().SetBPM(u"9" + n);
      t.Comments().Add("eng", u"c", u"comment " + n, -1);
      t.Comments().Add("fra", u"", u"second " + n, -1);
      t.UnsychronizedLyrics().Add("eng", u"", u"lyrics " + n, -1);
      // One byte more per file makes each picture's data differ, so a picture copied between files
      // would be caught.
      t.Pictures().Add("image/jpeg", tags::ptCoverFront, u"cover " + n, Stream(kJpeg + char('1' + i)), -1);
    }, tags::ive2_3, mp3::V1Tag({"v1 title", "v1 artist", "v1 album", "1970", "v1 comment", uint8_t(i + 1), 17})));
  }
  // The title is set but unchecked, so it must reach no file.
  TEditorValues values;
  values.Album = "Shared Album";
  values.Title = "not written";
  const TEditorChecks checks = Only({app::efAlbum});
  // The same writer saves all three files in turn.
  for (const std::string& p : paths) Writer.SaveCheckedTags(QString::fromStdString(p), values, checks);
  EXPECT_TRUE(Messages.Texts().empty());

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QString n = QString::number(i + 1);
    WithTags(paths[size_t(i)], [&](TID3v2Tag& v2, TID3v1Tag& v1) {
      // The tag keeps the ISO-8859-1 the file was made with, although the writer's encoding is
      // UTF-16.
      EXPECT_EQ(v2.Encoding(), tags::ienISO_8859_1);
      EXPECT_EQ(v1.Album(), "Shared Album");
      // The ID3v1 fields other than the album keep their old values, the track included.
      EXPECT_EQ(v1.Title(), "v1 title");
      EXPECT_EQ(v1.Comment(), "v1 comment");
      EXPECT_EQ(v1.Track(), i + 1);
    });
    const TEditorValues v = Shown(paths[size_t(i)]);
    EXPECT_EQ(v.Album, "Shared Album");
    EXPECT_EQ(v.Title, "Title " + n);
    EXPECT_EQ(v.Artist, "Artist " + n);
    EXPECT_EQ(app::JoinWithSlash(v.Track, v.TrackTotal), n + "/3");
    EXPECT_EQ(v.BPM, "9" + n);
    ASSERT_EQ(v.Comments.size(), 2u);
    EXPECT_EQ(v.Comments[0].Content, "comment " + n);
    EXPECT_EQ(v.Comments[1].Language, "fra");
    ASSERT_EQ(v.Lyrics.size(), 1u);
    EXPECT_EQ(v.Lyrics[0].Content, "lyrics " + n);
    ASSERT_EQ(v.Pictures.size(), 1u);
    EXPECT_EQ(v.Pictures[0].Description, "cover " + n);
    EXPECT_EQ(v.Pictures[0].PictureData, kJpeg + char('1' + i)) << "an unchecked picture keeps its data";
  }
}

// Reading the tags, looking at the content and writing share one handle: a save of one
// field that fits the tag's padding opens the file once and reads each end once.
TEST_F(TagSaveTest, ASaveInPlaceOpensTheFileOnce) {
  // The tag written by the engine has room left, so changing a three-letter title can be done in
  // place.
  const std::string path = MakeFile(Folder, "one.mp3", [](TID3v2Tag& t) { t.TextFrames().SetTitle(u"Old"); },
                                    tags::ive2_3, mp3::V1Tag({"Old", "", "", "", "", 1, 17}));
  for (const int writeTag : {app::rtID3v1, app::rtID3v2, app::rtBoth}) {
    SCOPED_TRACE(writeTag);
    // No fault is set, so this file system only counts the calls made through it.
    tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
    // The writer is built on the counting file system, so every open, read and rename of the save
    // is counted.
    TTagWriter writer(&counting);
    writer.Settings.WriteTag = writeTag;
    TEditorValues values;
    // Each pass writes another title, so each save changes the file.
    values.Title = "New " + QString::number(writeTag);
    writer.SaveCheckedTags(QString::fromStdString(path), values, Only({app::efTitle}));
    // One open for the whole save, at most one read for each end of the file and no rename, since
    // the save writes in place.
    EXPECT_EQ(counting.Count(tags::test::TFaultOperation::Open), 1u);
    EXPECT_LE(counting.Count(tags::test::TFaultOperation::Read), 2u);
    EXPECT_EQ(counting.Count(tags::test::TFaultOperation::Rename), 0u) << "written in place";
    WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag& v1) {
      // A tag this pass does not write keeps the title of an earlier pass, so each tag is checked
      // only when written.
      if (writeTag != app::rtID3v2) {
        EXPECT_EQ(v1.Title(), values.Title.toStdString());
      }
      if (writeTag != app::rtID3v1) {
        EXPECT_EQ(v2.TextFrames().Title(), values.Title.toStdU16String());
      }
    });
  }
  EXPECT_TRUE(Messages.Texts().empty());
}

// Two files, each with two ID3v2 comments and an ID3v1 comment, all to be removed by the same
// checked save.
TEST_F(TagSaveTest, ACheckedEmptyCommentListRemovesEveryComment) {
  std::vector<std::string> paths;
  for (int i = 0; i < 2; ++i)
    paths.push_back(MakeFile(Folder, "e" + std::to_string(i) + ".mp3", [](TID3v2Tag& t) {
      t.Comments().Add("eng", u"", u"one", -1);
      t.Comments().Add("eng", u"x", u"two", -1);
    }, tags::ive2_3, mp3::V1Tag({"t", "", "", "", "v1 comment", 0, 255})));
  // The default values hold an empty memo and an empty list; with Comment checked, that emptiness
  // is written to every file.
  for (const std::string& p : paths) Writer.SaveCheckedTags(QString::fromStdString(p), {}, Only({app::efComment}));
  for (const std::string& p : paths)
    WithTags(p, [](TID3v2Tag& v2, TID3v1Tag& v1) {
      EXPECT_EQ(v2.CountFrames(tags::fiComments), 0);
      // Only the comment of the ID3v1 tag is cleared; its title stays.
      EXPECT_EQ(v1.Comment(), "");
      EXPECT_EQ(v1.Title(), "t");
    });
}

// The year of a 2.3 tag is TYER, which RecordingTime never reads: an unchecked year
// must be read as the panel shows it, or every file of the batch loses it.
TEST_F(TagSaveTest, AnUncheckedYearIsKept) {
  // Each case gives the version the file is made in, the version saved, the year stored, the
  // property that holds the year after the save and the text it must hold.
  struct TCase {
    const char* Name;
    tags::TID3v2VersionToSave Read, Save;
    const char* Year;
    const char* Property;
    const char* Expected;
  };
  // A 2.4 date saved as 2.3 keeps only its year, while a 2.3 year saved as 2.4 moves to
  // RecordingTime unchanged.
  const TCase cases[] = {
      {"2.3 kept 2.3", tags::ive2_3, tags::ive2_3, "1999", "Year", "1999"},
      {"2.3 saved as 2.4", tags::ive2_3, tags::ive2_4, "1999", "RecordingTime", "1999"},
      {"2.2 kept 2.2", tags::ive2_2, tags::ive2_2, "1999", "Year", "1999"},
      {"2.4 kept 2.4", tags::ive2_4, tags::ive2_4, "2014-05-31", "RecordingTime", "2014-05-31"},
      {"2.4 saved as 2.3", tags::ive2_4, tags::ive2_3, "2014-05-31", "Year", "2014"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
      paths.push_back(MakeFile(Folder, "y" + std::to_string(i) + ".mp3", [&](TID3v2Tag& t) {
        // The year is set through RecordingTime in every version, and the engine stores it as that
        // version holds a year.
        t.TextFrames().SetRecordingTime(tags::Utf8ToUtf16(c.Year));
        t.TextFrames().SetTitle(u"keep me");
      }, c.Read));
    // A writer of its own per case, so the version saved by one case does not reach the next.
    TTagWriter writer;
    writer.Settings.WriteTag = app::rtID3v2;
    writer.ID3v2Tag.SetVersionToSave(c.Save);
    writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
    TEditorValues values;
    values.Album = "Album";
    for (const std::string& p : paths)
      writer.SaveCheckedTags(QString::fromStdString(p), values, Only({app::efAlbum}));
    for (const std::string& p : paths)
      WithTags(p, [&](TID3v2Tag& v2, TID3v1Tag&) {
        // The property is looked up by name and dereferenced, so each case must name a property
        // that exists.
        EXPECT_EQ(Utf8(v2.TextFrames().Get(*tags::FindTextFrameProperty(c.Property))), c.Expected);
        EXPECT_EQ(Utf8(v2.TextFrames().Album()), "Album");
        EXPECT_EQ(Utf8(v2.TextFrames().Title()), "keep me");
      });
  }
}

// Unchecked fields keep their frames as they are, in the file's encoding, while the
// version saved can read it; only one it cannot (2.4's UTF-8 saved as 2.3) is stored again
// in the tag's encoding. The three the panel never writes back are not touched at all.
TEST_F(TagSaveTest, UncheckedFieldsAreReEncodedOnlyWhereTheVersionNeedsIt) {
  // Each case gives the version and encoding the file is made with, and the encoding the kept
  // frames must have afterwards.
  struct TCase {
    const char* Name;
    tags::TID3v2VersionToSave Read;
    tags::TID3v2Encoding Encoding;
    tags::TID3v2Encoding Kept;
  };
  // Latin text in a 2.3 tag keeps ISO-8859-1, whereas the UTF-8 of a 2.4 tag, which 2.3 cannot
  // hold, is stored again in the writer's UTF-16.
  const TCase cases[] = {
      {"Latin text in 2.3", tags::ive2_3, tags::ienISO_8859_1, tags::ienISO_8859_1},
      {"UTF-8 of 2.4 saved as 2.3", tags::ive2_4, tags::ienUTF_8, tags::ienUTF_16},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = MakeFile(Folder, "enc.mp3", [&](TID3v2Tag& t) {
      t.SetEncoding(c.Encoding);
      t.TextFrames().SetComposer(u"Composer");
      t.TextFrames().SetLyricist(u"Lyricist");
      t.TextFrames().SetLengthTrack(u"1000");
      t.TextFrames().SetISRC(u"ISRC");
      // The accented letter exists in ISO-8859-1, so the text fits every encoding of the cases.
      t.TextFrames().SetEncodedBy(u"Caf\u00e9");
    }, c.Read);
    Writer.Settings.WriteTag = app::rtID3v2;  // the writer's encoding is UTF-16
    Writer.ID3v2Tag.SetVersionToSave(tags::ive2_3);
    // Nothing is checked, so every field is unchecked and only kept.
    Writer.SaveCheckedTags(QString::fromStdString(path), {}, Only({}));
    WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag&) {
      // The first payload byte of a text frame holds its encoding, which is compared against the
      // encoding enum as a number.
      const auto encodingOf = [&](tags::TID3v2FrameID id) { return int(v2.Frames().GetFrame(id)->Data().Data()[0]); };
      EXPECT_EQ(encodingOf(tags::fiComposer), c.Kept);
      EXPECT_EQ(encodingOf(tags::fiEncodedBy), c.Kept);
      EXPECT_EQ(Utf8(v2.TextFrames().EncodedBy()), "Caf\u00e9");
      // The track length and ISRC read back as they were made.
      EXPECT_EQ(Utf8(v2.TextFrames().LengthTrack()), "1000");
      EXPECT_EQ(Utf8(v2.TextFrames().ISRC()), "ISRC");
    });
  }
}

// Each frame of the tag: its kind and its payload bytes, in order.
std::vector<std::pair<tags::TID3v2FrameID, tags::TBytes>> FramesOf(const std::string& path) {
  // Frames are listed in the order the tag holds them, each with its ID and payload, so two
  // snapshots can be compared byte for byte and place for place.
  std::vector<std::pair<tags::TID3v2FrameID, tags::TBytes>> frames;
  WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag&) {
    for (int i = 0; i < v2.Frames().Count(); ++i)
      frames.emplace_back(v2.Frames()[i].FrameID(), v2.Frames()[i].Data().Bytes());
  });
  return frames;
}

// A value the user did not change is no change: its frame keeps its bytes, its encoding,
// the trailing blanks the panel does not show and its place, in the one-file save and in
// the save of several files with the field checked. Only a changed value is built anew.
TEST_F(TagSaveTest, UnchangedValuesKeepTheirFramesByteForByte) {
  // Every field checked, standing for a multi-file save where every box is ticked.
  TEditorChecks every{};
  every.fill(true);
  const struct {
    const char* Name;
    const TEditorChecks* Checks;
  } saves[] = {{"one file", nullptr}, {"several files, every field checked", &every}};
  for (const auto& save : saves) {
    SCOPED_TRACE(save.Name);
    // The trailing blanks of the texts are stored in the frames but the panel does not show them.
    const std::string path = MakeFile(Folder, "same.mp3", [](TID3v2Tag& t) {
      t.TextFrames().SetTitle(u"Title  ");
      t.TextFrames().SetComposer(u"Composer ");
      t.TextFrames().SetTrack(u"3/12");
      t.TextFrames().SetYear(u"1999");
      t.Comments().Add("eng", u"", u"note  ", -1);
      t.Comments().Add("deu", u"d", u"zwei ", -1);
      t.UnsychronizedLyrics().Add("eng", u"", u"la la  ", -1);
      t.Pictures().Add("image/jpeg", tags::ptCoverFront, u"Front ", Stream(kJpeg), -1);
    });
    const auto before = FramesOf(path);
    Writer.Settings.WriteTag = app::rtID3v2;  // the writer's encoding is UTF-16
    TEditorValues values = Shown(path);
    // The panel shows the title without its blanks.
    ASSERT_EQ(values.Title, "Title");
    // Saving the values exactly as shown must leave every frame as it was.
    Writer.Save(QString::fromStdString(path), values, save.Checks);
    EXPECT_EQ(FramesOf(path), before);

    // One comment and the title change; everything else stays as it was, in its place.
    values.Title = "New";
    // The second comment, the one in German, gets a new text.
    values.Comments[1].Content = "drei";
    Writer.Save(QString::fromStdString(path), values, save.Checks);
    const auto after = FramesOf(path);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first) << i;
      // Only the title frame and a comment frame that follows another comment frame, the second of
      // the two, may have new bytes; every other frame must keep its payload.
      const bool changed = after[i].first == tags::fiTitle || (after[i].first == tags::fiComments && i > 0 &&
                                                               before[i - 1].first == tags::fiComments);
      if (!changed) {
        EXPECT_EQ(after[i].second, before[i].second) << i;
      }
    }
    const TEditorValues shown = Shown(path);
    EXPECT_EQ(shown.Title, "New");
    ASSERT_EQ(shown.Comments.size(), 2u);
    // The first comment still shows its text without the blanks its frame keeps.
    EXPECT_EQ(shown.Comments[0].Content, "note");
    EXPECT_EQ(shown.Comments[1].Content, "drei");
  }
}

// Some writers store a comment or lyrics item as a description over an empty text. The
// panel lists it like any other item; whenever the list is written again (unchanged,
// with another item changed, in another version, with the case of letters changed) it
// stays, and where nothing else changes it keeps its bytes.
TEST_F(TagSaveTest, AnItemWithoutTextSurvivesItsListBeingWritten) {
  struct TCase {
    const char* Name;
    tags::TID3v2VersionToSave Read, Save;
    uint8_t Encoding;  // of the items without text
    int Checked;       // 0: the one-file save of every field; 1: the two lists; 2: the album
    bool ChangeOther;  // the comment with text changes
    int CaseLetters;
  };
  // The cases vary the version read and saved, the checks, whether another comment changes and the
  // case of letters; upper case is tried with only the album checked.
  const TCase cases[] = {
      {"one file, as read", tags::ive2_3, tags::ive2_3, 0, 0, false, 0},
      {"lists checked, as read", tags::ive2_3, tags::ive2_3, 1, 1, false, 0},
      {"one file, another comment changed", tags::ive2_3, tags::ive2_3, 0, 0, true, 0},
      {"lists checked, another comment changed", tags::ive2_3, tags::ive2_3, 0, 1, true, 0},
      {"upper case", tags::ive2_3, tags::ive2_3, 0, 2, false, 2},
      {"UTF-8 of 2.4 saved as 2.3, lists checked", tags::ive2_4, tags::ive2_3, 3, 1, false, 0},
      {"UTF-8 of 2.4 saved as 2.3, one file", tags::ive2_4, tags::ive2_3, 3, 0, true, 0},
      {"UTF-8 of 2.4 saved as 2.3, lists unchecked", tags::ive2_4, tags::ive2_3, 3, 2, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = MakeFile(
        Folder, "empty.mp3",
        [&](TID3v2Tag& t) {
          // A normal comment with text comes first, so the two hand-built frames are the second
          // and third of the tag.
          t.Comments().Add("eng", u"", u"note", -1);
          // Built by hand: the engine's Add takes an empty text for a deletion.
          for (const tags::TID3v2FrameID kind : {tags::fiComments, tags::fiUnsychronizedLyric}) {
            // One hand-built frame of each kind: a comment and a lyrics item.
            tags::TID3v2Frame& frame = t.Frames().Add();
            frame.SetFrameID(kind);
            // Encoding 1 takes the first byte list, every other encoding the second; either way
            // the frame reads back as the description Note over an empty text.
            frame.SetData(c.Encoding == 1
                              ? tags::TBytes{1, 'e', 'n', 'g', 0xFF, 0xFE, 'N', 0, 'o', 0, 't', 0, 'e', 0, 0, 0}
                              : tags::TBytes{c.Encoding, 'e', 'n', 'g', 'N', 'o', 't', 'e', 0});
          }
        },
        c.Read);
    // Taken before the save, to compare the hand-built frames byte for byte when the version does
    // not change.
    const auto before = FramesOf(path);
    Writer.Settings.WriteTag = app::rtID3v2;
    Writer.Settings.CaseLetters = c.CaseLetters;
    Writer.ID3v2Tag.SetVersionToSave(c.Save);
    TEditorValues values = Shown(path);
    ASSERT_EQ(values.Comments.size(), 2u);
    ASSERT_EQ(values.Lyrics.size(), 1u);
    if (c.ChangeOther) values.Comments[0].Content = "changed";
    // Indexed by Checked; entry 0 is never used, as Checked 0 passes a null pointer for the
    // one-file save.
    const TEditorChecks checks[] = {{}, Only({app::efComment, app::efLyrics}), Only({app::efAlbum})};
    // Each case writes either every field, the two lists or only the album.
    Writer.Save(QString::fromStdString(path), values, c.Checked == 0 ? nullptr : &checks[c.Checked]);

    // Checked in a call of its own, so that a failed case does not end the others.
    [&] {
      const TEditorValues after = Shown(path);
      ASSERT_EQ(after.Comments.size(), 2u);
      // The description is expected unchanged in every case, upper case included, whose checks
      // hold only the album.
      EXPECT_EQ(after.Comments[1].Description, "Note");
      EXPECT_EQ(after.Comments[1].Content, "");
      EXPECT_EQ(after.Comments[1].Language, "eng");
      ASSERT_EQ(after.Lyrics.size(), 1u);
      EXPECT_EQ(after.Lyrics[0].Description, "Note");
      EXPECT_EQ(after.Lyrics[0].Content, "");
      // Bytes are compared only when the version stays; indices 1 and 2 are the two hand-built
      // frames, added after the first comment.
      if (c.Read == c.Save) {
        const auto frames = FramesOf(path);
        ASSERT_EQ(frames.size(), before.size());
        EXPECT_EQ(frames[1], before[1]);
        EXPECT_EQ(frames[2], before[2]);
      }
    }();
  }
}

// ID3v2 holds one comment and one lyrics item per language and description, one picture
// per description: a later item of the list takes the place of the earlier one.
TEST_F(TagSaveTest, ARepeatedKeyKeepsTheFirstPlaceWithTheLastContent) {
  // A file whose tag holds only a title, so the lists below are all the save writes into it.
  const std::string path = MakeFile(Folder, "dup.mp3", [](TID3v2Tag& t) { t.TextFrames().SetTitle(u"Song"); });
  TEditorValues values = Shown(path);
  // Two comments share the language eng and the description d; the later text, three, must take
  // the place of the first, leaving three then zwei.
  values.Comments = {{"one", "d", "eng"}, {"zwei", "", "deu"}, {"three", "d", "eng"}};
  // An item with no language is written as XXX, so the second and third lyrics share a key and li
  // takes the place of le.
  values.Lyrics = {{"la", "", "eng"}, {"le", "", ""}, {"li", "", "XXX"}};
  // Two pictures share the description Front; the PNG of the third entry must end in the first
  // place, before Back.
  values.Pictures = {{"Front", tags::mtJpeg, tags::ptCoverFront, kJpeg, {}},
                     {"Back", tags::mtPng, tags::ptCoverBack, kPng, {}},
                     {"Front", tags::mtPng, tags::ptCoverFront, kPng, {}}};
  Writer.Settings.WriteTag = app::rtID3v2;
  const TEditorChecks lists = Only({app::efComment, app::efLyrics, app::efPicture});
  // The one-file save and the checked save of the three lists must give the same result.
  for (const TEditorChecks* checks : std::initializer_list<const TEditorChecks*>{nullptr, &lists}) {
    Writer.Save(QString::fromStdString(path), values, checks);
    const TEditorValues after = Shown(path);
    ASSERT_EQ(after.Comments.size(), 2u);
    EXPECT_EQ(after.Comments[0].Content, "three");
    EXPECT_EQ(after.Comments[0].Description, "d");
    EXPECT_EQ(after.Comments[1].Content, "zwei");
    ASSERT_EQ(after.Lyrics.size(), 2u);
    EXPECT_EQ(after.Lyrics[0].Content, "la");
    EXPECT_EQ(after.Lyrics[1].Content, "li") << "no language is written as XXX";
    ASSERT_EQ(after.Pictures.size(), 2u);
    EXPECT_EQ(after.Pictures[0].Description, "Front");
    EXPECT_EQ(after.Pictures[0].PictureData, kPng);
    EXPECT_EQ(after.Pictures[1].Description, "Back");
  }
}

// Several writers keep a 2.3 tag's year in TDRC. The list, the panel and every save take
// the year from there when the tag has no TYER; a 2.4 tag without TDRC shows its TYER.
TEST_F(TagSaveTest, TheYearIsReadWhereverTheTagKeepsIt) {
  // Each case gives the raw frames and major version of the tag, the year the panel and list must
  // show, the version saved, the property that holds the year afterwards and its text.
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Frames;
    int Major;
    const char* Shown;
    tags::TID3v2VersionToSave Save;
    const char* Property;  // what holds the year after an unchecked save
    const char* Kept;
  };
  // A 2.3 tag with both frames shows TYER; a 2.3 TDRC saved as 2.4 keeps its whole time stamp,
  // though the panel shows only its year.
  const TCase cases[] = {
      {"2.3 with TDRC only", {{"TIT2", "Song"}, {"TDRC", "2001-05-03"}}, 3, "2001", tags::ive2_3, "Year", "2001"},
      {"2.3 with both", {{"TYER", "1999"}, {"TDRC", "2001-05-03"}}, 3, "1999", tags::ive2_3, "Year", "1999"},
      {"2.3 with TDRC saved as 2.4", {{"TDRC", "2001-05-03T10:20"}}, 3, "2001", tags::ive2_4, "RecordingTime",
       "2001-05-03T10:20"},
      {"2.4 with TYER only", {{"TIT2", "Song"}, {"TYER", "1999"}}, 4, "1999", tags::ive2_4, "RecordingTime", "1999"},
      {"2.4 with a whole time stamp", {{"TDRC", "2014-05-31T10:20"}}, 4, "2014-05-31T10:20", tags::ive2_4,
       "RecordingTime", "2014-05-31T10:20"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool oneFile : {true, false}) {
      SCOPED_TRACE(oneFile ? "one file" : "several files");
      const std::string path = Folder.File("year.mp3");
      // The tag is built straight from bytes rather than through the engine, so a 2.3 tag can hold
      // TDRC and a 2.4 tag TYER.
      testutil::WriteFile(path, mp3::Cat({mp3::V2Tag(c.Frames, c.Major), kAudio}));
      TEditorValues values = Shown(path);
      EXPECT_EQ(values.Year.toStdString(), c.Shown);
      WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag&) {
        // The file list's row must show the same year as the panel.
        app::TFileRow row;
        app::FillRowFromID3v2(v2, row);
        EXPECT_EQ(row.Cells[app::fcYear].toStdString(), c.Shown);
      });
      Writer.Settings.WriteTag = app::rtID3v2;
      Writer.ID3v2Tag.SetVersionToSave(c.Save);
      values.Album = "Album";
      // The one-file save writes every field; the other save checks only the album, and the year
      // must be kept either way.
      if (oneFile) Writer.SaveFileTags(QString::fromStdString(path), values);
      else Writer.SaveCheckedTags(QString::fromStdString(path), values, Only({app::efAlbum}));
      WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag&) {
        // The property named by the case must hold the expected year after the save.
        EXPECT_EQ(Utf8(v2.TextFrames().Get(*tags::FindTextFrameProperty(c.Property))), c.Kept);
        EXPECT_EQ(Utf8(v2.TextFrames().Album()), "Album");
      });
    }
  }
}

// A stored value the engine would refuse now stays as it is and nobody is asked about a
// field they did not touch; a text the tag's encoding cannot hold keeps its frame.
TEST_F(TagSaveTest, UncheckedValuesTheTagCannotTakeAgainKeepTheirFrames) {
  // The BPM frame is built by hand with a value the engine would refuse, and the title is text
  // that ISO-8859-1 cannot hold.
  const std::string path = MakeFile(Folder, "odd.mp3", [](TID3v2Tag& t) {
    tags::TID3v2Frame& bpm = t.Frames().Add();
    bpm.SetFrameID(tags::fiBPM);
    bpm.SetData(tags::TBytes{0, '1', '2', '0', '.', '5'});
    // Switched to UTF-16 before the title is set, so its frame can hold the Cyrillic text.
    t.SetEncoding(tags::ienUTF_16);
    t.TextFrames().SetTitle(u"Привет");
  });
  Writer.Settings.WriteTag = app::rtID3v2;
  // The writer's encoding cannot hold the kept title.
  Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
  // Only the album is checked, so neither the odd BPM nor the title may be refused or reported.
  Writer.SaveCheckedTags(QString::fromStdString(path), {}, Only({app::efAlbum}));
  EXPECT_TRUE(Messages.Texts().empty());
  const TEditorValues v = Shown(path);
  EXPECT_EQ(v.BPM, "120.5");
  EXPECT_EQ(v.Title, Q("Привет"));
}

// The window's saves: with the tag's encoding ISO-8859-1 (the setting's default), a text
// it cannot hold, typed or kept, makes the file's tag Unicode; the next file starts from
// the setting again.
TEST_F(TagSaveTest, WidenEncodingMakesATagUnicodeOnlyWhereItsTextNeedsIt) {
  struct TCase {
    const char* Name;
    tags::TID3v2VersionToSave Version;
    const char* TypedTitle;   // checked, or nullptr: only Album is checked
    tags::TID3v2Encoding Expected;
  };
  const TCase cases[] = {
      {"typed title, 2.3", tags::ive2_3, "Привет", tags::ienUTF_16},
      {"typed title, 2.4", tags::ive2_4, "Привет", tags::ienUTF_8},
      {"kept artist, 2.3", tags::ive2_3, nullptr, tags::ienUTF_16},
      {"Latin text only", tags::ive2_3, "Café", tags::ienISO_8859_1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without a typed title, the test relies on the kept artist, then Cyrillic, to make the tag
    // need Unicode.
    const bool keptCyrillic = c.TypedTitle == nullptr;
    const std::string path = MakeFile(Folder, "w.mp3", [&](TID3v2Tag& t) {
      t.SetEncoding(tags::ienUTF_16);
      t.TextFrames().SetArtist(keptCyrillic ? u"Кино" : u"Kino");
    }, c.Version);
    Writer.Settings.WriteTag = app::rtID3v2;
    // Lets the save move the tag to a Unicode encoding when a text needs it.
    Writer.Settings.WidenEncoding = true;
    Writer.ID3v2Tag.SetVersionToSave(c.Version);
    // The writer starts from ISO-8859-1, and each file must start from it again.
    Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
    TEditorValues values = Shown(path);
    values.Album = Q("Album");
    if (c.TypedTitle) {
      values.Title = Q(c.TypedTitle);
      Writer.SaveFileTags(QString::fromStdString(path), values);
    } else {
      Writer.SaveCheckedTags(QString::fromStdString(path), values, Only({app::efAlbum}));
    }
    EXPECT_EQ(Writer.ID3v2Tag.Encoding(), tags::ienISO_8859_1) << "the setting holds for the next file";
    WithTags(path, [&](TID3v2Tag& v2, TID3v1Tag&) {
      if (c.TypedTitle) {
        EXPECT_EQ(Utf8(v2.TextFrames().Title()), c.TypedTitle);
      }
      EXPECT_EQ(Utf8(v2.TextFrames().Artist()), keptCyrillic ? "Кино" : "Kino");
      EXPECT_EQ(Utf8(v2.TextFrames().Album()), "Album");
      // The album frame is written anew by every case, so its encoding byte shows the tag's
      // encoding: UTF-16 for 2.3, UTF-8 for 2.4, ISO-8859-1 when the only typed text is Latin.
      const tags::TID3v2Frame* album = v2.Frames().GetFrame(tags::fiAlbum);
      ASSERT_NE(album, nullptr);
      EXPECT_EQ(album->Data().Data()[0], uint8_t(c.Expected));
    });
  }
}

}  // namespace
