// The extended editor's values: the table of its forty fields, the boxes ticked at the
// start, the initial-key list, reading a file into the pages and the save of the ticked
// fields into one file.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "extendedtags.h"
#include "mp3builder.h"
#include "qtprinters.h"
#include "tagwork.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using app::TExtendedChecks;
using app::TExtendedField;
using app::TExtendedValues;
using mp3::Bytes;

QString Q(const std::string& path) { return QString::fromStdString(path); }

TEST(ExtendedFields, FortyFieldsInWriteOrderWithUniqueNames) {
  const auto& fields = app::ExtendedFields();
  std::set<std::string> boxes, controls, properties;
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(size_t(fields[i].Field), i);
    boxes.insert(fields[i].Box);
    controls.insert(fields[i].Control);
    properties.insert(QString::fromLatin1(fields[i].Property).toLower().toStdString());
  }
  EXPECT_EQ(boxes.size(), fields.size());
  EXPECT_EQ(controls.size(), fields.size());
  EXPECT_EQ(properties.size(), fields.size());
  // Every text field names the engine's property, so the command line reaches it too.
  for (const auto& f : fields) {
    if (f.Kind == app::xkText || f.Kind == app::xkInitialKey || f.Kind == app::xkNumberPair) {
      EXPECT_NE(tags::FindTextFrameProperty(f.Property), nullptr) << f.Property;
    }
  }

  const struct {
    const char* Name;
    TExtendedField Field;
    const char* Box;
    const char* Control;
    app::TExtendedPage Page;
  } named[] = {
      {"title", app::xfTitle, "cbxTitle", "edTitle", app::epStandard},
      {"InitialKey", app::xfInitialKey, "cbxInitialKey", "edInitialKey", app::epExtended},
      {"COMMENT", app::xfComment, "cbxComment", "edComment", app::epStandard},
      {"RemixArtist", app::xfRemixedBy, "cbxRemixedBy", "edRemixedBy", app::epExtended},
      {"LengthTrack", app::xfTrackLength, "cbxTrackLength", "edTrackLength", app::epExtended},
      {"Year", app::xfYear, "cbxYear", "edYear", app::epStandard},
      {"Picture", app::xfCover, "cbxPicture", "edCoverDescription", app::epCoverArt},
      {"OriginalReleaseTime", app::xfOriginalReleaseTime, "cbxOriginalReleaseTime", "edOriginalReleaseTime",
       app::epOriginal},
      {"AudioFileURL", app::xfAudioFileURL, "cbxOfficialAudioFile", "edOfficialAudioFile", app::epUrlLinks},
      {"ArtistURL", app::xfArtistURLs, "cbxOfficialArtist", "edOfficialArtist", app::epUrlLinks},
      {"CommercialURL", app::xfCommercialURLs, "cbxCommercialInformation", "edCommercialInformation",
       app::epUrlLinks},
      {"UserURL", app::xfUserURLs, "cbxUserUrl", "edUserUrlDescription", app::epUserDefined},
      {"usertext", app::xfUserTexts, "cbxUserText", "edUserTextDescription", app::epUserDefined},
  };
  for (const auto& n : named) {
    SCOPED_TRACE(n.Name);
    const app::TExtendedFieldInfo* info = app::FindExtendedField(n.Name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Field, n.Field);
    EXPECT_STREQ(info->Box, n.Box);
    EXPECT_STREQ(info->Control, n.Control);
    EXPECT_EQ(info->Page, n.Page);
  }
  EXPECT_EQ(app::FindExtendedField("NoSuchField"), nullptr);
}

// One file: every box. Several: all but the per-recording values, which the first file
// would otherwise copy into every file (ISRC, Original File Name and the user texts
// started ticked before). Without the ID3v2 tag read, the pages show only ID3v1's
// values: nothing starts ticked, or an unchanged save would empty the file's ID3v2 tag
// (it did) and put ID3v1's cut values over the rest.
TEST(DefaultExtendedChecks, OneFileSeveralFilesAndWithoutID3v2) {
  const std::set<TExtendedField> perRecording = {
      app::xfTitle,    app::xfTrack, app::xfRemixedBy, app::xfLyricist,         app::xfSubtitle,   app::xfTrackLength,
      app::xfInitialKey, app::xfLyrics, app::xfISRC,   app::xfOriginalFileName, app::xfUserTexts};
  const std::set<TExtendedField> inID3v1 = {app::xfTitle, app::xfArtist, app::xfAlbum,  app::xfTrack,
                                            app::xfYear,  app::xfGenre,  app::xfComment};
  const struct {
    int Count;
    bool ID3v2Read;
  } cases[] = {{1, true}, {2, true}, {5, true}, {1, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Count << " files, ID3v2 read " << c.ID3v2Read);
    const TExtendedChecks checks = app::DefaultExtendedChecks(c.Count, c.ID3v2Read);
    for (int f = 0; f < app::kExtendedFieldCount; ++f) {
      const TExtendedField field = TExtendedField(f);
      bool expected = c.Count == 1 || !perRecording.count(field);
      if (!c.ID3v2Read) expected = false;
      EXPECT_EQ(checks[size_t(f)], expected) << app::ExtendedFields()[size_t(f)].Box;
    }
  }
}

// The editor opened on several files: a field shows a value and starts ticked only where
// every file holds it; a save is asked about where it replaces differing values or
// empties what files hold, and not for a value every file held changed into another.
TEST(ExtendedSelection, SameFieldsShownValuesTicksAndLosses) {
  const auto read = [](const QString& artist, const QString& album, const QString& total,
                       std::vector<app::TID3Pictures> pictures) {
    app::TExtendedRead r;
    r.ID3v2Read = true;
    r.Values.Texts[app::xfArtist] = artist;
    r.Values.Texts[app::xfAlbum] = album;
    r.Values.Texts[app::xfTrack] = QStringLiteral("1");
    r.Values.TrackTotal = total;
    r.Values.Pictures = std::move(pictures);
    return r;
  };
  app::TID3Pictures front;
  front.PictureType = tags::ptCoverFront;
  front.PictureData = QByteArrayLiteral("picture");
  app::TExtendedSelection selection;
  selection.Add(read(QStringLiteral("A"), QStringLiteral("Same"), QStringLiteral("9"), {front}));
  selection.Add(read(QStringLiteral("B"), QStringLiteral("Same"), QStringLiteral("10"), {}));
  selection.Add(read(QString(), QStringLiteral("Same"), QStringLiteral("9"), {front}));
  EXPECT_EQ(selection.Files(), 3);
  EXPECT_FALSE(selection.Same(app::xfArtist));
  EXPECT_TRUE(selection.Same(app::xfAlbum));
  EXPECT_FALSE(selection.Same(app::xfTrack));  // the totals differ
  EXPECT_FALSE(selection.Same(app::xfCover));
  EXPECT_TRUE(selection.Same(app::xfComposer));  // empty everywhere

  const app::TExtendedRead shown = selection.Shown();
  EXPECT_EQ(shown.Values.Texts[app::xfArtist], "");
  EXPECT_EQ(shown.Values.Texts[app::xfAlbum], "Same");
  EXPECT_EQ(shown.Values.Texts[app::xfTrack], "");
  EXPECT_EQ(shown.Values.TrackTotal, "");
  EXPECT_TRUE(shown.Values.Pictures.empty());

  const TExtendedChecks ticks = selection.DefaultChecks();
  for (int f = 0; f < app::kExtendedFieldCount; ++f)
    EXPECT_EQ(ticks[size_t(f)], selection.Same(TExtendedField(f))) << app::ExtendedFields()[size_t(f)].Box;

  const struct {
    const char* Name;
    TExtendedField Field;
    QString Saved;
    int Files;  // 0: no question
  } cases[] = {
      {"differing values replaced", app::xfArtist, QStringLiteral("C"), 2},
      {"differing values replaced by one of them", app::xfArtist, QStringLiteral("A"), 1},
      {"differing values emptied", app::xfArtist, QString(), 2},
      {"a shared value changed", app::xfAlbum, QStringLiteral("Other"), 0},
      {"a shared value kept", app::xfAlbum, QStringLiteral("Same"), 0},
      {"a shared value emptied", app::xfAlbum, QString(), 3},
      {"an empty field filled", app::xfComposer, QStringLiteral("New"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TExtendedValues values = shown.Values;
    values.Texts[size_t(c.Field)] = c.Saved;
    TExtendedChecks checks{};
    checks[size_t(c.Field)] = true;
    const auto losses = selection.Losses(values, checks);
    if (c.Files == 0) {
      EXPECT_TRUE(losses.empty());
    } else {
      ASSERT_EQ(losses.size(), 1u);
      EXPECT_EQ(losses[0].Field, c.Field);
      EXPECT_EQ(losses[0].Files, c.Files);
    }
  }
  // The shown values saved as the boxes start ask nothing; unticked, nothing is asked
  // whatever the field holds.
  EXPECT_TRUE(selection.Losses(shown.Values, ticks).empty());
  TExtendedValues emptied = shown.Values;
  emptied.Texts[app::xfArtist].clear();
  EXPECT_TRUE(selection.Losses(emptied, TExtendedChecks{}).empty());
  // The pictures: the Cover box ticked with an empty list would delete two files'.
  TExtendedChecks cover{};
  cover[app::xfCover] = true;
  const auto losses = selection.Losses(shown.Values, cover);
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0].Files, 2);
}

// A null text and an empty one are the same nothing: files whose readers gave one or the
// other agree, and a field holding only that is empty.
TEST(ExtendedSelection, NullAndEmptyTextsAreTheSameNothing) {
  app::TExtendedRead a, b;
  a.ID3v2Read = b.ID3v2Read = true;
  a.Values.Texts[app::xfTitle] = QString();
  b.Values.Texts[app::xfTitle] = QStringLiteral("");
  a.Values.Comments.push_back({QStringLiteral("Note"), QString(), "eng"});
  b.Values.Comments.push_back({QStringLiteral("Note"), QStringLiteral(""), "eng"});
  app::TExtendedSelection selection;
  selection.Add(a);
  selection.Add(b);
  EXPECT_TRUE(selection.Same(app::xfTitle));
  EXPECT_TRUE(selection.Same(app::xfComment));
  EXPECT_TRUE(app::ExtendedFieldDigest(b.Values, app::xfTitle).isEmpty());
  EXPECT_FALSE(app::ExtendedFieldDigest(b.Values, app::xfComment).isEmpty());
}

TEST(InitialKeyTable, FortyFourEntriesAndTheirStoredTexts) {
  const auto& table = app::InitialKeyTable();
  ASSERT_EQ(table.size(), 44u);
  const struct {
    int Index;
    const char* Shown;
    const char* Stored;
  } entries[] = {{0, "", ""},          {1, "A", "A"},         {2, "A minor", "Am"},
                 {4, "A flat minor", "Abm"}, {9, "B flat", "Bb"}, {11, "B sharp", "B#"},
                 {42, "G sharp minor", "G#m"}, {43, "Off key", "o"}};
  for (const auto& e : entries) {
    EXPECT_EQ(table[size_t(e.Index)].Shown, e.Shown) << e.Index;
    EXPECT_EQ(table[size_t(e.Index)].Stored, e.Stored) << e.Index;
    EXPECT_EQ(app::InitialKeyIndex(e.Stored), e.Index) << e.Stored;
  }
  // A text the list lacks is no entry of it: the window keeps it as one of its own
  // instead of selecting the blank entry, which a save would store as no key at all.
  for (const char* unknown : {"8A", "Cmaj", "am", "H"}) EXPECT_EQ(app::InitialKeyIndex(unknown), -1) << unknown;
}

// ---- Reading

struct TReadFixture : testing::Test {
  testutil::TTempFolder Folder;
  app::TFileReader Reader;
};

using ReadExtendedTags = TReadFixture;

// ID3v2 title A, ID3v1 title B; ID3v2 has no artist, ID3v1 has one.
TEST_F(ReadExtendedTags, ReadTagChoosesTheTagsAndID3v1FillsOnlyWhatIsEmpty) {
  const std::string path = Folder.Put(
      "ab.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "A"}, {"TPE1", ""}, {"TCOM", "Composer"}, {"COMM", "note"}}),
                          mp3::Frames(4), mp3::V1Tag({"B", "Artist B", "", "1999", "v1 note", 7, 255})}));
  const struct {
    int ReadTag;
    const char* Title;
    const char* Artist;
    const char* Composer;
    const char* Track;
    size_t Comments;
    const char* Memo;
    bool HasID3v2, HasID3v1;
  } cases[] = {
      {app::rtID3v1, "B", "Artist B", "", "7", 0, "v1 note", false, true},
      {app::rtID3v2, "A", "", "Composer", "", 1, "note", true, false},
      {app::rtBoth, "A", "Artist B", "Composer", "7", 1, "note", true, true},
      {7, "", "", "", "", 0, "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ReadTag);
    const app::TExtendedRead read = app::ReadExtendedTags(Reader, Q(path), c.ReadTag);
    EXPECT_EQ(read.Values.Texts[app::xfTitle], c.Title);
    EXPECT_EQ(read.Values.Texts[app::xfArtist], c.Artist);
    EXPECT_EQ(read.Values.Texts[app::xfComposer], c.Composer);
    EXPECT_EQ(read.Values.Texts[app::xfTrack], c.Track);
    EXPECT_EQ(read.Values.Comments.size(), c.Comments);
    EXPECT_EQ(read.Values.CommentMemo, c.Memo);
    EXPECT_EQ(read.ID3v2Read, c.ReadTag == app::rtID3v2 || c.ReadTag == app::rtBoth);
    EXPECT_EQ(read.HasID3v2, c.HasID3v2);
    EXPECT_EQ(read.ID3v2Major, c.HasID3v2 ? 3 : 0);
    EXPECT_EQ(read.HasID3v1, c.HasID3v1);
    EXPECT_FALSE(Reader.ID3v2Tag.Active());
    EXPECT_FALSE(Reader.ID3v1Tag.Active());
  }
}

// Track and Disk split at the first "/"; the year is the 2.4 recording time whole, the
// 2.3 year.
TEST_F(ReadExtendedTags, TrackAndDiskSplitAtTheFirstSlashAndTheYearByVersion) {
  const struct {
    const char* Track;
    const char* Number;
    const char* Total;
  } tracks[] = {{"7/12", "7", "12"}, {"7", "7", ""}, {"7/12/3", "7", "12/3"}, {"/10", "", "10"}};
  for (const auto& t : tracks) {
    SCOPED_TRACE(t.Track);
    const std::string path =
        Folder.Put("t.mp3", mp3::Cat({mp3::V2Tag({{"TRCK", t.Track}, {"TPOS", t.Track}}), mp3::Frames(2)}));
    const app::TExtendedRead read = app::ReadExtendedTags(Reader, Q(path), app::rtBoth);
    EXPECT_EQ(read.Values.Texts[app::xfTrack], t.Number);
    EXPECT_EQ(read.Values.TrackTotal, t.Total);
    EXPECT_EQ(read.Values.Texts[app::xfDisk], t.Number);
    EXPECT_EQ(read.Values.DiskTotal, t.Total);
  }
  const struct {
    int Major;
    std::vector<std::pair<std::string, std::string>> Frames;
    const char* Year;
  } years[] = {{3, {{"TYER", "1999"}}, "1999"}, {4, {{"TDRC", "1999-05-01"}}, "1999-05-01"}};
  for (const auto& y : years) {
    SCOPED_TRACE(y.Major);
    const std::string path = Folder.Put("y.mp3", mp3::Cat({mp3::V2Tag(y.Frames, y.Major), mp3::Frames(2)}));
    const app::TExtendedRead read = app::ReadExtendedTags(Reader, Q(path), app::rtBoth);
    EXPECT_EQ(read.ID3v2Major, y.Major);
    EXPECT_EQ(read.Values.Texts[app::xfYear], y.Year);
  }
}

// ---- Saving

// One frame of a tag built byte by byte: the tag a file has, with encodings and layouts
// the engine would not choose itself.
Bytes Frame(const std::string& id, const Bytes& payload, int major) {
  Bytes out(id.begin(), id.end());
  const uint32_t size = uint32_t(payload.size());
  if (major == 4)
    out.insert(out.end(), {uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127), uint8_t(size >> 7 & 127),
                           uint8_t(size & 127)});
  else
    out.insert(out.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
  out.insert(out.end(), {0, 0});
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Tag(const std::vector<Bytes>& frames, int major) {
  Bytes body;
  for (const Bytes& f : frames) body.insert(body.end(), f.begin(), f.end());
  body.resize(body.size() + 128, 0);
  const uint32_t size = uint32_t(body.size());
  Bytes tag = {'I', 'D', '3', uint8_t(major), 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127),
               uint8_t(size >> 7 & 127), uint8_t(size & 127)};
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

Bytes Latin(const std::string& text) { return mp3::Cat({Bytes{0}, testutil::ToBytes(text)}); }
Bytes Utf16(const std::u16string& text) {
  Bytes out{1, 0xFF, 0xFE};
  for (char16_t c : text) out.insert(out.end(), {uint8_t(c & 0xFF), uint8_t(c >> 8)});
  return out;
}
Bytes Z() { return Bytes{0}; }

const char16_t kGreek[] = u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";
const Bytes kWebp = testutil::ToBytes("RIFF....WEBPVP8 webp bytes");
const Bytes kPng = testutil::ToBytes("\x89PNG\r\n\x1A\n png bytes");

// A tag with every kind of item the editor handles, some of them stored as the engine
// would not store them now: a Greek title in UTF-16, a track length "abc", an initial
// key "Cmaj", a picture of a type the table lacks and one without image bytes.
std::vector<Bytes> RichFrames(int major, const std::u16string& title) {
  const bool v24 = major == 4;
  return {
      Frame("TIT2", Utf16(title), major),
      Frame("TPE1", Latin("Artist"), major),
      Frame("TALB", Latin("Album"), major),
      Frame("TRCK", Latin("7/12"), major),
      v24 ? Frame("TDRC", Latin("1999-05-01"), major) : Frame("TYER", Latin("1999"), major),
      Frame("TBPM", Latin("120"), major),
      Frame("TCON", Latin("Rock"), major),
      Frame("TLEN", Latin("abc"), major),
      Frame("TKEY", Latin("Cmaj"), major),
      Frame("TSRC", Latin("GBAAA9900001"), major),
      Frame("COMM", mp3::Cat({Latin("eng"), Z(), testutil::ToBytes("first")}), major),
      Frame("COMM", mp3::Cat({Latin("deu"), testutil::ToBytes("d"), Z(), testutil::ToBytes("zweite")}), major),
      Frame("USLT", mp3::Cat({Latin("eng"), Z(), testutil::ToBytes("la la")}), major),
      Frame("APIC", mp3::Cat({Latin("image/webp"), Bytes{0, 3}, testutil::ToBytes("Front"), Z(), kWebp}), major),
      Frame("APIC", mp3::Cat({Latin("image/png"), Bytes{0, 4}, testutil::ToBytes("Empty"), Z()}), major),
      Frame("APIC",
            mp3::Cat({Latin("-->"), Bytes{0, 8}, testutil::ToBytes("Link"), Z(),
                      testutil::ToBytes("http://c.example/a.jpg")}),
            major),
      Frame("TXXX", mp3::Cat({Latin("Mood"), Z(), testutil::ToBytes("calm")}), major),
      Frame("WXXX", mp3::Cat({Latin("Shop"), Z(), testutil::ToBytes("http://shop.example")}), major),
      Frame("WOAR", testutil::ToBytes("http://artist.example/1"), major),
      Frame("WOAR", testutil::ToBytes("http://artist.example/2"), major),
      Frame("WCOM", testutil::ToBytes("http://buy.example"), major),
      Frame("WOAF", testutil::ToBytes("http://file.example"), major),
  };
}

// The ID3v1 tag that tells the same as RichFrames with a Latin title.
Bytes MatchingV1() { return mp3::V1Tag({"Title", "Artist", "Album", "1999", "first", 7, 17}); }

struct ExtendedSave : testing::Test {
  testutil::TTempFolder Folder;
  app::TFileReader Reader;
  app::TTagWriter Writer;

  // The writer as the window sets it: ISO-8859-1 configured, so that what it cannot
  // hold shows; the version of the file, so that nothing is converted.
  void SetUpWriter(int major, int writeTag = app::rtBoth) {
    Writer.ID3v2Tag.SetVersionToSave(major == 4 ? tags::ive2_4 : tags::ive2_3);
    Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
    Writer.Settings.WriteTag = writeTag;
    Writer.Settings.WidenEncoding = true;
    Writer.Settings.V1Text = app::TV1Text::Refuse;
  }
  app::TExtendedRead Read(const std::string& path, int readTag = app::rtBoth) {
    return app::ReadExtendedTags(Reader, Q(path), readTag);
  }
  void Save(const std::string& path, const TExtendedValues& values, const TExtendedChecks& checks) {
    app::SaveExtendedTags(Writer, Q(path), values, checks);
  }
};

// Each frame of the file's tag: its name and its bytes, in order.
std::vector<std::pair<std::string, tags::TBytes>> FramesOf(const std::string& path) {
  tags::TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  std::vector<std::pair<std::string, tags::TBytes>> frames;
  for (int i = 0; i < tag.Frames().Count(); ++i)
    frames.emplace_back(tag.Frames()[i].Name(), tag.Frames()[i].Data().Bytes());
  return frames;
}

std::vector<std::string> NamesOf(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& frame : FramesOf(path)) names.push_back(frame.first);
  return names;
}

// An unchanged save is no change: with the boxes as the window ticks them (one file, or
// several), every frame keeps its bytes, the
// Greek title its UTF-16 under ISO-8859-1, the key "Cmaj" its fourth letter, the track
// length "abc" its text without a message, the pictures their MIME types, the picture
// without image bytes its place. A re-store of unticked fields through their properties
// (as the pass once did) would change the title, the key and the length, and tell of it.
TEST_F(ExtendedSave, AnUnchangedSaveLeavesTheFileByteIdentical) {
  const struct {
    const char* Name;
    int Major;
    bool Greek;  // a Greek title: ID3v1 cannot hold it, only the ID3v2 tag is written
    int Selected;
    int ReadTag;
  } cases[] = {
      {"2.3, one file", 3, false, 1, app::rtBoth},    {"2.4, one file", 4, false, 1, app::rtBoth},
      {"2.3, Greek, one file", 3, true, 1, app::rtBoth}, {"2.4, Greek, one file", 4, true, 1, app::rtBoth},
      {"2.3, several files", 3, false, 3, app::rtBoth}, {"2.4, Greek, several", 4, true, 3, app::rtID3v2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::u16string title = c.Greek ? kGreek : u"Title";
    const std::string path = Folder.Put("same.mp3", mp3::Cat({Tag(RichFrames(c.Major, title), c.Major), mp3::Frames(3),
                                                              c.Greek ? Bytes{} : MatchingV1()}));
    const Bytes before = testutil::ReadFile(path);
    SetUpWriter(c.Major, c.Greek ? app::rtID3v2 : app::rtBoth);
    const app::TExtendedRead read = Read(path, c.ReadTag);
    EXPECT_EQ(read.Values.Texts[app::xfTitle].toStdU16String(), title);
    EXPECT_EQ(read.Values.Texts[app::xfInitialKey], "Cmaj");
    ASSERT_EQ(read.Values.Pictures.size(), 3u) << "the picture without bytes is an item too";
    EXPECT_EQ(read.Values.Pictures[0].MIMEType, "image/webp");
    EXPECT_EQ(read.Values.Pictures[2].MIMEType, "-->");
    EXPECT_EQ(read.Values.OfficialArtists.size(), 2u);
    EXPECT_EQ(read.Values.UserURLs.size(), 1u);
    EXPECT_EQ(read.Values.UserTexts.size(), 1u);
    testutil::TErrorCapture messages;
    Save(path, read.Values, app::DefaultExtendedChecks(c.Selected, read.ID3v2Read));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
    EXPECT_EQ(testutil::ReadFile(path), before);
  }
}

// Read without the ID3v2 tag (ReadTag 0), the pages hold none of its lists: the default
// boxes leave them alone, where ticked boxes (as they were) deleted every comment,
// picture, lyrics text, link and user frame.
TEST_F(ExtendedSave, ReadWithoutID3v2TheDefaultBoxesKeepEveryID3v2Frame) {
  const std::string path =
      Folder.Put("v1.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3),
                                     mp3::V1Tag({"New title", "Artist", "Album", "1999", "v1", 7, 17})}));
  const auto before = FramesOf(path);
  SetUpWriter(3);
  const Bytes bytes = testutil::ReadFile(path);
  const app::TExtendedRead read = Read(path, app::rtID3v1);
  ASSERT_FALSE(read.ID3v2Read);
  app::TExtendedChecks checks = app::DefaultExtendedChecks(1, read.ID3v2Read);
  Save(path, read.Values, checks);
  EXPECT_EQ(testutil::ReadFile(path), bytes) << "an unchanged save of a file read without its ID3v2 tag changed it";
  // The box the user ticks writes that field alone: the ID3v1 title goes into both tags,
  // and the track keeps its total.
  checks[app::xfTitle] = true;
  Save(path, read.Values, checks);
  const auto after = FramesOf(path);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first, before[i].first);
    if (after[i].first == "TIT2") EXPECT_EQ(after[i].second, Latin("New title"));
    else EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
  }
}

// One box ticked and its field changed: that frame alone changes; every unticked field,
// Year and BPM among them, keeps its bytes.
TEST_F(ExtendedSave, UntickedFieldsKeepTheirBytesWhatEverTheirValuesSay) {
  const struct {
    TExtendedField Field;
    const char* Value;
    const char* Frame;
  } cases[] = {{app::xfArtist, "Other", "TPE1"},
               {app::xfYear, "2001", "TYER"},
               {app::xfBPM, "90", "TBPM"},
               {app::xfGenre, "Jazz", "TCON"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Frame);
    const std::string path = Folder.Put("one.mp3", mp3::Cat({Tag(RichFrames(3, kGreek), 3), mp3::Frames(3)}));
    const auto before = FramesOf(path);
    SetUpWriter(3, app::rtID3v2);
    TExtendedValues values = Read(path).Values;
    // What the unticked fields show makes no difference.
    for (QString& text : values.Texts) text = QStringLiteral("12a");
    values.Comments.clear();
    values.Pictures.clear();
    values.Texts[size_t(c.Field)] = c.Value;
    TExtendedChecks checks{};
    checks[size_t(c.Field)] = true;
    testutil::TErrorCapture messages;
    Save(path, values, checks);
    EXPECT_TRUE(messages.Messages().empty());
    const auto after = FramesOf(path);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].first, before[i].first);
      if (after[i].first == c.Frame) {
        EXPECT_EQ(after[i].second, Latin(c.Value));
      } else {
        EXPECT_EQ(after[i].second, before[i].second) << after[i].first;
      }
    }
  }
}

// The extended editor's save writes a Cyrillic title into a file with an ID3v1 tag by
// the choice: a close spelling (told), or the old ID3v1 title kept; ID3v2 gets it whole.
TEST_F(ExtendedSave, ATitleID3v1CannotHoldIsApproximatedOrKeptByTheChoice) {
  const struct {
    app::TV1Text Choice;
    std::string V1Title;
    std::vector<std::string> Approximated;
  } cases[] = {{app::TV1Text::Approximate, "Kino", {"Title"}}, {app::TV1Text::Keep, "Title", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Choice));
    const std::string path =
        Folder.Put("v1.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3), MatchingV1()}));
    SetUpWriter(3);
    Writer.Settings.V1Text = c.Choice;
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfTitle] = QStringLiteral("Кино");
    TExtendedChecks checks{};
    checks[app::xfTitle] = true;
    Save(path, values, checks);
    const Bytes after = testutil::ReadFile(path);
    std::string v1Title(after.end() - 125, after.end() - 95);
    EXPECT_EQ(v1Title.substr(0, v1Title.find('\0')), c.V1Title);
    EXPECT_EQ(Writer.Approximated, c.Approximated);
    EXPECT_EQ(Read(path, app::rtID3v2).Values.Texts[app::xfTitle], QStringLiteral("Кино"));
  }
}

// A ticked value the file cannot take refuses the whole file before anything is
// written, naming the field; the batch goes on with the next file.
TEST_F(ExtendedSave, AValueTheFileCannotTakeRefusesItUntouched) {
  const struct {
    TExtendedField Field;
    std::u16string Value;
    bool Widen;
    const char* Named;
  } cases[] = {
      {app::xfBPM, u"12a", true, "BPM"},
      {app::xfTrackLength, u"1.5", true, "LengthTrack"},
      {app::xfTrack, u"300", true, "Track"},
      {app::xfTrack, u"7b", true, "Track"},
      {app::xfOriginalReleaseYear, u"later", true, "OriginalReleaseYear"},
      {app::xfYear, u"soon", true, "Year"},
      {app::xfTitle, kGreek, false, "Title"},
      {app::xfComposer, kGreek, false, "Composer"},
      {app::xfInitialKey, kGreek, true, "InitialKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Named);
    const std::string path = Folder.Put("refused.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3),
                                                                 MatchingV1()}));
    const Bytes before = testutil::ReadFile(path);
    SetUpWriter(3);
    Writer.Settings.WidenEncoding = c.Widen;
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfArtist] = "Changed too";
    values.Texts[size_t(c.Field)] = QString::fromStdU16String(c.Value);
    try {
      Save(path, values, app::DefaultExtendedChecks(1, true));
      ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.Named) + ":", 0), 0u) << e.what();
    }
    EXPECT_EQ(testutil::ReadFile(path), before);
    EXPECT_FALSE(Writer.ID3v2Tag.Active());
  }
}

// With WidenEncoding (the window) a text ISO-8859-1 cannot hold makes the tag Unicode.
TEST_F(ExtendedSave, ATextISO88591CannotHoldWidensTheTagWhenAllowed) {
  const std::string path = Folder.Put("wide.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3)}));
  SetUpWriter(3, app::rtID3v2);
  TExtendedValues values = Read(path).Values;
  values.Texts[app::xfComposer] = QString::fromStdU16String(kGreek);
  Save(path, values, app::DefaultExtendedChecks(1, true));
  EXPECT_EQ(Read(path).Values.Texts[app::xfComposer].toStdU16String(), kGreek);
  EXPECT_EQ(Writer.ID3v2Tag.Encoding(), tags::ienISO_8859_1) << "the next file starts from the setting";
}

// Track and Disk written from their two boxes: the number, a "/" and the total when
// there is one; ID3v1 takes the number.
TEST_F(ExtendedSave, TrackAndDiskAreJoinedWithTheirTotals) {
  const struct {
    const char* Number;
    const char* Total;
    const char* Stored;  // nullptr: no frame
    int ID3v1;
  } cases[] = {{"7", "12", "7/12", 7}, {"7", "", "7", 7}, {"7", "12/3", "7/12/3", 7}, {"", "10", "/10", 0},
               {"", "", nullptr, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored ? c.Stored : "none");
    const std::string path =
        Folder.Put("track.mp3", mp3::Cat({mp3::V2Tag({{"TRCK", "1/2"}, {"TPOS", "1/2"}}), mp3::Frames(3),
                                          mp3::V1Tag({"", "", "", "", "", 1, 255})}));
    SetUpWriter(3);
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfTrack] = c.Number;
    values.TrackTotal = c.Total;
    values.Texts[app::xfDisk] = c.Number;
    values.DiskTotal = c.Total;
    Save(path, values, app::DefaultExtendedChecks(1, true));
    tags::TID3v2Tag v2;
    v2.SetFileName(path);
    v2.Open();
    EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Track()), c.Stored ? c.Stored : "");
    EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Disk()), c.Stored ? c.Stored : "");
    EXPECT_EQ(v2.Frames().GetFrame(tags::fiTrack) != nullptr, c.Stored != nullptr);
    tags::TID3v1Tag v1;
    v1.SetFileName(path);
    v1.Open();
    EXPECT_EQ(v1.Track(), c.ID3v1);
    // And read back as written.
    const app::TExtendedRead read = Read(path);
    EXPECT_EQ(read.Values.Texts[app::xfTrack], c.Number);
    EXPECT_EQ(read.Values.TrackTotal, c.Total);
  }
}

// A changed year goes in as the recording time: TDRC in 2.4, TYER (with TDAT for a
// date) below.
TEST_F(ExtendedSave, AChangedYearIsWrittenAsTheRecordingTime) {
  const struct {
    int Major;
    const char* Year;
    std::vector<std::pair<std::string, std::string>> Frames;
  } cases[] = {
      {3, "2001", {{"TYER", "2001"}}},
      {3, "2001-02-03", {{"TYER", "2001"}, {"TDAT", "0302"}}},
      {4, "2001", {{"TDRC", "2001"}}},
      {4, "2001-02-03", {{"TDRC", "2001-02-03"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Major << " " << c.Year);
    const std::string path = Folder.Put(
        "year.mp3", mp3::Cat({mp3::V2Tag({{c.Major == 4 ? "TDRC" : "TYER", "1999"}}, c.Major), mp3::Frames(3)}));
    SetUpWriter(c.Major, app::rtID3v2);
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfYear] = c.Year;
    Save(path, values, app::DefaultExtendedChecks(1, true));
    std::vector<std::pair<std::string, std::string>> frames;
    for (const auto& [name, bytes] : FramesOf(path))
      frames.emplace_back(name, std::string(bytes.begin() + 1, bytes.end()));
    EXPECT_EQ(frames, c.Frames);
    EXPECT_EQ(Read(path).Values.Texts[app::xfYear], c.Major == 4 ? c.Year : "2001");
  }
}

// Frames a file lacks are added in the order of the field table.
TEST_F(ExtendedSave, NewFramesFollowTheWriteOrder) {
  const std::string path = Folder.Put("new.mp3", mp3::Frames(3));
  SetUpWriter(3, app::rtID3v2);
  TExtendedValues values;
  for (const app::TExtendedFieldInfo& info : app::ExtendedFields())
    values.Texts[size_t(info.Field)] = QStringLiteral("http://x.example/") + info.Property;
  const std::pair<TExtendedField, const char*> numbers[] = {
      {app::xfTrack, "1"}, {app::xfDisk, "2"}, {app::xfYear, "2001"}, {app::xfBPM, "90"}, {app::xfTrackLength, "1000"},
      {app::xfISRC, "GBAAA9900001"}, {app::xfInitialKey, "Am"}, {app::xfOriginalReleaseYear, "1970"},
      {app::xfOriginalReleaseTime, ""}};
  for (const auto& [field, text] : numbers) values.Texts[size_t(field)] = text;
  values.Comments = {{"note", "", "eng"}};
  values.Lyrics = {{"la", "", "eng"}};
  values.Pictures = {{"Front", tags::mtPng, tags::ptCoverFront, QByteArray("\x89PNG\r\n\x1A\n", 8), {}}};
  values.OfficialArtists = {{"http://a.example"}};
  values.CommercialInfos = {{"http://c.example"}};
  values.UserURLs = {{"Shop", "http://s.example"}};
  values.UserTexts = {{"Mood", "calm"}};
  TExtendedChecks all{};
  all.fill(true);
  Save(path, values, all);
  const std::vector<std::string> expected = {
      "TRCK", "TPOS", "TIT2", "TPE1", "TALB", "TYER", "TBPM", "TCON", "COMM", "TCOM", "TPE2", "TPE3", "TPE4",
      "TEXT", "TPUB", "TCOP", "TENC", "TIT1", "TIT3", "TLEN", "TSRC", "TKEY", "USLT", "APIC", "TOPE", "TOAL",
      "TOLY", "TOFN", "TORY", "WOAF", "WOAS", "WORS", "WPUB", "WPAY", "WCOP", "WOAR", "WCOM", "WXXX", "TXXX"};
  EXPECT_EQ(NamesOf(path), expected);
}

// Ticked lists: an item equal to the file's keeps its frame; an edited picture keeps
// the MIME type stored with its bytes (the table has no name for image/webp), and a
// replaced image takes its own; the initial key is stored as given.
TEST_F(ExtendedSave, TickedListsRebuildOnlyWhatChanged) {
  const std::string path = Folder.Put("lists.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3)}));
  SetUpWriter(3, app::rtID3v2);
  TExtendedValues values = Read(path).Values;
  const auto before = FramesOf(path);
  values.Pictures[0].Description = "Cover";
  values.Pictures[2].PictureType = tags::ptBandLogotype;
  values.Comments.erase(values.Comments.begin());
  values.UserTexts.push_back({"Place", "home"});
  values.OfficialArtists.pop_back();
  values.Texts[app::xfInitialKey] = "8A";
  Save(path, values, app::DefaultExtendedChecks(1, true));
  app::TExtendedRead read = Read(path);
  ASSERT_EQ(read.Values.Pictures.size(), 3u);
  EXPECT_EQ(read.Values.Pictures[0].Description, "Cover");
  EXPECT_EQ(read.Values.Pictures[0].MIMEType, "image/webp");
  EXPECT_EQ(read.Values.Pictures[0].PictureData,
            QByteArray(reinterpret_cast<const char*>(kWebp.data()), qsizetype(kWebp.size())));
  EXPECT_EQ(read.Values.Pictures[1].Description, "Empty");
  EXPECT_EQ(read.Values.Pictures[2].MIMEType, "-->");
  EXPECT_EQ(read.Values.Pictures[2].PictureType, tags::ptBandLogotype);
  ASSERT_EQ(read.Values.Comments.size(), 1u);
  EXPECT_EQ(read.Values.Comments[0].Content, "zweite");
  ASSERT_EQ(read.Values.UserTexts.size(), 2u);
  EXPECT_EQ(read.Values.UserTexts[1].Text, "home");
  ASSERT_EQ(read.Values.OfficialArtists.size(), 1u);
  EXPECT_EQ(read.Values.Texts[app::xfInitialKey], "8A");
  // The kept comment's frame is the file's own.
  const auto after = FramesOf(path);
  const auto frameOf = [](const auto& frames, const char* name, int nth) {
    for (const auto& f : frames)
      if (f.first == name && nth-- == 0) return f.second;
    return tags::TBytes{};
  };
  EXPECT_EQ(frameOf(after, "COMM", 0), frameOf(before, "COMM", 1));
  EXPECT_EQ(frameOf(after, "APIC", 1), frameOf(before, "APIC", 1));

  // New bytes of another type take that type's name; an emptied key removes the frame.
  read.Values.Pictures[0].PictureData = QByteArray(reinterpret_cast<const char*>(kPng.data()), qsizetype(kPng.size()));
  read.Values.Pictures[0].ImageType = tags::mtPng;
  read.Values.Texts[app::xfInitialKey].clear();
  Save(path, read.Values, app::DefaultExtendedChecks(1, true));
  read = Read(path);
  EXPECT_EQ(read.Values.Pictures[0].MIMEType, "image/png");
  const std::vector<std::string> names = NamesOf(path);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TKEY"), 0);
}

// "Do not modify file timestamp": the written file keeps its time to the nanosecond.
TEST_F(ExtendedSave, ModifyFileDateKeepsTheTime) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    const std::string path = Folder.Put("time.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), mp3::Frames(3)}));
    const app::TFileTime old{1000000000, 123456789};
    app::RestoreFileTime(Q(path), old);
    SetUpWriter(3);
    Writer.Settings.ModifyFileDate = keep;
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfTitle] = "New";
    Save(path, values, app::DefaultExtendedChecks(1, true));
    EXPECT_EQ(Read(path).Values.Texts[app::xfTitle], "New");
    const app::TFileTime now = *app::ReadFileTime(Q(path));
    EXPECT_EQ(now.Seconds == old.Seconds && now.Nanoseconds == old.Nanoseconds, keep);
  }
}

// The window saves through its TTagWork, which tells the frames the version saved had
// no place for.
TEST_F(ExtendedSave, TheWorkSavesAndTellsTheDroppedFrames) {
  const std::string path = Folder.Put(
      "drop.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}, {"TMOO", "calm"}}, 4), mp3::Frames(3)}));
  app::TTagWork work;
  work.Writer().ID3v2Tag.SetVersionToSave(tags::ive2_3);
  work.Writer().Settings.WriteTag = app::rtID3v2;
  TExtendedValues values = app::ReadExtendedTags(work.Reader(), Q(path), app::rtBoth).Values;
  values.Texts[app::xfTitle] = "Other";
  const QStringList dropped = work.SaveExtendedFile(Q(path), values, app::DefaultExtendedChecks(1, true));
  EXPECT_EQ(dropped, QStringList{"TMOO"});
  EXPECT_EQ(Read(path).Values.Texts[app::xfTitle], "Other");
}

// WriteTag chooses the tags written: the other one keeps its bytes.
TEST_F(ExtendedSave, WriteTagChoosesTheTagsWritten) {
  const struct {
    int WriteTag;
    bool ID3v1Written, ID3v2Written;
  } cases[] = {{app::rtID3v1, true, false}, {app::rtID3v2, false, true}, {app::rtBoth, true, true}, {3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.WriteTag);
    const std::string path = Folder.Put("tags.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3),
                                                              MatchingV1()}));
    const auto framesBefore = FramesOf(path);
    SetUpWriter(3, c.WriteTag);
    TExtendedValues values = Read(path).Values;
    values.Texts[app::xfTitle] = "New";
    Save(path, values, app::DefaultExtendedChecks(1, true));
    const auto frames = FramesOf(path);
    EXPECT_EQ(frames != framesBefore, c.ID3v2Written);
    tags::TID3v1Tag v1;
    v1.SetFileName(path);
    v1.Open();
    EXPECT_EQ(v1.Title(), c.ID3v1Written ? "New" : "Title");
  }
}

// With EditLyrics the Lyrics3 block follows the boxes (the lyrics text when the Lyrics
// box is ticked); case conversion changes ticked and unticked fields alike.
TEST_F(ExtendedSave, Lyrics3FollowsTheBoxesAndTheCaseStepChangesEveryField) {
  const std::string path = Folder.Put("lyrics.mp3", mp3::Cat({Tag(RichFrames(3, u"Title"), 3), mp3::Frames(3),
                                                              MatchingV1()}));
  SetUpWriter(3);
  Writer.ID3v1Tag.SetEditLyrics(true);
  Writer.Settings.CaseLetters = 2;  // upper case
  TExtendedValues values = Read(path).Values;
  values.LyricsMemo = "la la la";
  values.Texts[app::xfAlbum] = "new album";
  TExtendedChecks checks = app::DefaultExtendedChecks(3, true);
  checks[app::xfLyrics] = true;
  ASSERT_FALSE(checks[app::xfTitle]);
  Save(path, values, checks);
  tags::TID3v1Tag v1;
  v1.SetEditLyrics(true);
  v1.SetFileName(path);
  v1.Open();
  EXPECT_EQ(v1.Lyrics().LyricsText(), "LA LA LA");
  EXPECT_EQ(v1.Lyrics().AlbumName(), "NEW ALBUM");
  EXPECT_EQ(v1.Title(), "TITLE");
  const app::TExtendedRead read = Read(path);
  EXPECT_EQ(read.Values.Texts[app::xfTitle], "TITLE") << "unticked, converted all the same";
  EXPECT_EQ(read.Values.Texts[app::xfAlbum], "NEW ALBUM");
}

}  // namespace
