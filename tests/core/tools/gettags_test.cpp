// Tags from file names: the plan of each file's values and the write of one row through
// the editor's save, read back with the engine.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <QTemporaryDir>

#include "gettags.h"
#include "mp3builder.h"
#include "qtprinters.h"
#include "testutil.h"
#include "textframes.h"

namespace {

using app::TGetTagsRow;
using app::TGetTagsTool;
using app::TMaskField;
using mp3::Bytes;
using tags::TID3v1Tag;
using tags::TID3v2Tag;

// Six frames of audio shared by every file. The write tests later search the saved bytes for this
// run, which shows the tags were rewritten without cutting into the audio.
const Bytes kAudio = mp3::Frames(6);

// Each test gets a fresh temporary folder, removed with the fixture. It also gets one writer set
// to save both tags, with ID3v2 as version 2.3 in ISO-8859-1, the same version and encoding Make
// uses for its tags.
class GetTags : public ::testing::Test {
 protected:
  GetTags() {
    // Tests that need ID3v1 alone or ID3v2 alone set WriteTag themselves, per case.
    Writer.Settings.WriteTag = app::rtBoth;
    Writer.ID3v2Tag.SetVersionToSave(tags::ive2_3);
    Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
  }

  // An MP3 whose ID3v2.3 tag the engine writes (`edit` sets its frames), with `v1` after
  // the audio.
  QString Make(const char* name, const std::function<void(TID3v2Tag&)>& edit, const Bytes& v1 = {}) {
    const std::string path = Dir.filePath(name).toStdString();
    // The file starts as the audio followed by `v1`. An empty `v1` leaves the file with no ID3v1
    // tag.
    testutil::WriteFile(path, mp3::Cat({kAudio, v1}));
    // A null `edit` leaves the file with no ID3v2 tag at all, as the Perform test needs.
    if (edit) {
      TID3v2Tag tag;
      tag.SetFileName(path);
      // The tag is opened before version and encoding are set and before `edit` adds frames.
      // Commit then writes the tag into the file.
      tag.Open();
      tag.SetVersionToSave(tags::ive2_3);
      tag.SetEncoding(tags::ienISO_8859_1);
      edit(tag);
      tag.Commit();
    }
    return QString::fromStdString(path);
  }

  // Builds a row for `path` that holds only the listed cells. Every field not listed stays empty,
  // and a row with no cells has no values.
  static TGetTagsRow Row(const QString& path, std::initializer_list<std::pair<TMaskField, const char*>> cells) {
    TGetTagsRow row{path, {}};
    // MaskValue gives a reference into the row's values, so this assignment fills that field's
    // cell.
    for (const auto& [field, text] : cells) app::MaskValue(row.Values, field) = QString::fromUtf8(text);
    return row;
  }

  QTemporaryDir Dir;
  app::TTagWriter Writer;
};

// Opens the saved file again with fresh ID3v2 and ID3v1 objects, so the checks read what is on
// disk and not the writer's objects.
struct TOpenTags {
  explicit TOpenTags(const QString& path) {
    V2.SetFileName(path.toStdString());
    V2.Open();
    V1.SetFileName(path.toStdString());
    V1.Open();
  }
  QString Text(tags::TID3v2FrameID kind) { return QString::fromStdU16String(V2.TextFrames().GetText(kind)); }
  // Each frame's kind and bytes, in the tag's order.
  std::vector<std::pair<tags::TID3v2FrameID, Bytes>> Frames() const {
    std::vector<std::pair<tags::TID3v2FrameID, Bytes>> frames;
    // Copies each frame's data out, so before and after can be compared as plain byte vectors
    // after the tag objects are gone.
    for (int i = 0; i < V2.Frames().Count(); ++i) {
      const tags::TID3v2Frame& frame = V2.Frames()[i];
      frames.emplace_back(frame.FrameID(), Bytes(frame.Data().Data(), frame.Data().Data() + frame.Data().Size()));
    }
    return frames;
  }
  // Returns every comment in the tag as (language, description, text), indexed through Find in the
  // tag's order.
  std::vector<std::tuple<std::string, std::u16string, std::u16string>> Comments() {
    std::vector<std::tuple<std::string, std::u16string, std::u16string>> comments;
    for (int i = 0; i < V2.Comments().ItemCount(); ++i) {
      std::string language;
      std::u16string description, content;
      V2.Comments().Find(language, description, content, i);
      comments.emplace_back(language, description, content);
    }
    return comments;
  }
  TID3v2Tag V2;
  TID3v1Tag V1;
};

// Each byte of `text` becomes one UTF-16 unit. Every text passed here is plain ASCII.
void SetText(TID3v2Tag& tag, tags::TID3v2FrameID kind, const char* text) {
  const std::string bytes(text);
  tag.TextFrames().SetEncodedText(kind, std::u16string(bytes.begin(), bytes.end()));
}

// The mask is matched against the file name alone. The folder "01. Folder - Name" would also fit
// "%6. %1 - %2", but the values come from "08. Band - Song". "Other.mp3" does not fit the mask, so
// its row is kept with no values. An empty list plans no rows.
TEST_F(GetTags, PlansTheValuesOfEachFileNameWithoutItsFolder) {
  const std::vector<TGetTagsRow> rows =
      TGetTagsTool::Plan({"/m/01. Folder - Name/08. Band - Song.mp3", "/m/Other.mp3"}, "%6. %1 - %2");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Path, "/m/01. Folder - Name/08. Band - Song.mp3");
  EXPECT_EQ(app::MaskValue(rows[0].Values, app::mfTrack), "08");
  EXPECT_EQ(app::MaskValue(rows[0].Values, app::mfArtist), "Band");
  EXPECT_EQ(app::MaskValue(rows[0].Values, app::mfTitle), "Song");
  EXPECT_EQ(rows[1].Path, "/m/Other.mp3");
  EXPECT_FALSE(rows[1].HasValues());
  EXPECT_TRUE(TGetTagsTool::Plan({}, "%1").empty());
}

TEST_F(GetTags, ARowWithNothingForTheTagsLeavesTheFileUntouched) {
  // The case step would change this title, and the date would move, if the file were
  // written at all.
  Writer.Settings.CaseLetters = 2;
  // The ID3v1 tag written here holds the same title and artist as the ID3v2 title.
  const QString path = Make("a.mp3", [](TID3v2Tag& tag) { SetText(tag, tags::fiTitle, "quiet"); },
                            mp3::V1Tag({"quiet", "band", "", "", "", 1, 255}));
  const std::string native = path.toStdString();
  // The file's time is pinned to a fixed old value. If the time is still that value afterwards,
  // the file was not written, even by a save that produced the same bytes.
  const utimbuf old{1000000000, 1000000000};
  ASSERT_EQ(::utime(native.c_str(), &old), 0);
  const Bytes before = testutil::ReadFile(native);
  struct TCase {
    int WriteTag;
    TGetTagsRow Row;
  };
  // The cases are an empty row saved to both tags, an empty row saved to ID3v1, and a row whose
  // only fields, Composer and Disk, ID3v1 has no place for.
  const TCase cases[] = {
      {app::rtBoth, Row(path, {})},
      {app::rtID3v1, Row(path, {})},
      // Composer and Disk have no ID3v1 field.
      {app::rtID3v1, Row(path, {{app::mfComposer, "Bach"}, {app::mfDisk, "2"}})},
  };
  for (const TCase& c : cases) {
    Writer.Settings.WriteTag = c.WriteTag;
    TGetTagsTool tool(Writer);
    // The row goes through WriteRow directly and then through Perform. Neither path may touch the
    // file.
    tool.WriteRow(c.Row);
    app::TBatchRunner runner;
    EXPECT_TRUE(tool.Perform({c.Row}, runner).Ok());
    struct stat st {};
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, old.modtime) << c.WriteTag;
    EXPECT_EQ(testutil::ReadFile(native), before) << c.WriteTag;
    // The tool must give back the writer's WriteTag as each case set it.
    EXPECT_EQ(Writer.Settings.WriteTag, c.WriteTag);
  }
}

TEST_F(GetTags, WritesOnlyTheValuesAndKeepsEveryOtherFrameInItsPlace) {
  const QString path = Make(
      "a.mp3",
      [](TID3v2Tag& tag) {
        SetText(tag, tags::fiAlbum, "Album");
        SetText(tag, tags::fiTitle, "Old");
        SetText(tag, tags::fiGenre, "Jazz");
        SetText(tag, tags::fiArtist, "Old Artist");
        tag.Comments().Add("eng", u"", u"kept", 0);
        SetText(tag, tags::fiPublisher, "Label");
      },
      mp3::V1Tag({"Old", "Old Artist", "Album", "1990", "kept", 3, 8}));
  // The frames are taken in order before the write, so each one can be compared by position
  // afterwards.
  const auto before = TOpenTags(path).Frames();
  TGetTagsTool(Writer).WriteRow(Row(path, {{app::mfTitle, "New"}}));

  TOpenTags after(path);
  EXPECT_EQ(after.V2.Header().MajorVersion(), 3);
  const auto frames = after.Frames();
  // The frame count and order must stay the same. Only the title frame's bytes may differ.
  ASSERT_EQ(frames.size(), before.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].first, before[i].first) << i;
    if (frames[i].first != tags::fiTitle) {
      EXPECT_EQ(frames[i].second, before[i].second) << i;
    }
  }
  EXPECT_EQ(after.Text(tags::fiTitle), "New");
  // The new title also reaches the existing ID3v1 tag. Its artist, year, comment, track and genre
  // remain as they were written.
  EXPECT_EQ(after.V1.Title(), "New");
  EXPECT_EQ(after.V1.Artist(), "Old Artist");
  EXPECT_EQ(after.V1.Year(), "1990");
  EXPECT_EQ(after.V1.Comment(), "kept");
  EXPECT_EQ(after.V1.Track(), 3);
  EXPECT_EQ(after.V1.Genre(), 8);
  const Bytes bytes = testutil::ReadFile(path.toStdString());
  // The audio bytes are still present in one piece.
  EXPECT_TRUE(std::search(bytes.begin(), bytes.end(), kAudio.begin(), kAudio.end()) != bytes.end());
}

TEST_F(GetTags, ANumberReplacesTrackAndDiskAndKeepsTheirTotals) {
  struct TCase {
    const char* Track;
    const char* Disk;
    const char* NewTrack;
    const char* NewDisk;
    const char* ExpectedTrack;
    const char* ExpectedDisk;
    int ExpectedV1Track;
  };
  // The number replaces the part before the slash and keeps the total: "3/12" with "7" gives
  // "7/12". An empty new value leaves that frame as it was, so disk "1/3" survives in the fifth
  // case. In the last case no track is written, so ID3v1 keeps its own 4 and does not take the 5
  // from ID3v2.
  const TCase cases[] = {
      {"3/12", "1/2", "7", "2", "7/12", "2/2", 7},
      {"", "", "07", "", "07", "", 7},
      // Numbers from file names come with leading zeros or a sign: ID3v1 takes them too.
      {"3/12", "", "0007", "", "0007/12", "", 7},
      {"", "", "+7", "", "+7", "", 7},
      {"5", "1/3", "9", "", "9", "1/3", 9},
      {"5/10", "", "", "3", "5/10", "3", 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Track);
    const QString path = Make(
        "t.mp3",
        [&](TID3v2Tag& tag) {
          // An empty Track or Disk means the file has no such frame. The new number is then
          // written with no total.
          if (*c.Track) SetText(tag, tags::fiTrack, c.Track);
          if (*c.Disk) SetText(tag, tags::fiDisk, c.Disk);
          SetText(tag, tags::fiTitle, "Song");
        },
        mp3::V1Tag({"Song", "", "", "", "", 4, 255}));
    TGetTagsRow row = Row(path, {{app::mfTrack, c.NewTrack}, {app::mfDisk, c.NewDisk}});
    TGetTagsTool(Writer).WriteRow(row);
    TOpenTags after(path);
    EXPECT_EQ(after.Text(tags::fiTrack), c.ExpectedTrack);
    EXPECT_EQ(after.Text(tags::fiDisk), c.ExpectedDisk);
    EXPECT_EQ(after.V1.Track(), c.ExpectedV1Track);
  }
}

TEST_F(GetTags, ATrackID3v1CannotHoldIsRefusedBeforeTheFileIsTouched) {
  struct TCase {
    int WriteTag;
    const char* Track;
    bool Refused;
  };
  // ID3v1 holds a track in one byte. So 300, 256 and -5 are refused whenever ID3v1 is written, and
  // 255 passes. With ID3v2 alone, 300 passes because no ID3v1 byte is written.
  const TCase cases[] = {
      {app::rtBoth, "300", true}, {app::rtID3v1, "256", true}, {app::rtBoth, "-5", true},
      {app::rtBoth, "255", false}, {app::rtID3v2, "300", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Track) + " with WriteTag " + std::to_string(c.WriteTag));
    const QString path = Make("t.mp3", [](TID3v2Tag& tag) { SetText(tag, tags::fiTrack, "3/12"); },
                              mp3::V1Tag({"Song", "", "", "", "", 3, 255}));
    const Bytes before = testutil::ReadFile(path.toStdString());
    Writer.Settings.WriteTag = c.WriteTag;
    const TGetTagsRow row = Row(path, {{app::mfTrack, c.Track}, {app::mfTitle, "New"}});
    if (c.Refused) {
      // The row also carries a new title. Refusal must stop that too, so the file stays byte for
      // byte as it was.
      EXPECT_THROW(TGetTagsTool(Writer).WriteRow(row), std::invalid_argument);
      EXPECT_EQ(testutil::ReadFile(path.toStdString()), before);
    } else {
      TGetTagsTool(Writer).WriteRow(row);
      // An accepted number keeps the existing total, for example "255/12".
      EXPECT_EQ(TOpenTags(path).Text(tags::fiTrack), QString(c.Track) + "/12");
    }
  }
}

TEST_F(GetTags, PerformReportsARefusedFileAndGoesOn) {
  // Both files have an ID3v1 tag only. The first gets track 300, which ID3v1 cannot hold.
  const QString refused = Make("refused.mp3", nullptr, mp3::V1Tag({"a", "", "", "", "", 1, 255}));
  const QString written = Make("written.mp3", nullptr, mp3::V1Tag({"b", "", "", "", "", 1, 255}));
  const Bytes before = testutil::ReadFile(refused.toStdString());
  app::TBatchRunner runner;
  // Perform reports each row in order and goes on after a refusal. The refused file's line names
  // both the path and the rejected number.
  const app::TBatchResult result = TGetTagsTool(Writer).Perform(
      {Row(refused, {{app::mfTrack, "300"}}), Row(written, {{app::mfTrack, "5"}})}, runner);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_EQ(result.Done, 1);
  ASSERT_EQ(result.Files.size(), 2u);
  EXPECT_FALSE(result.Files[0].Ok);
  EXPECT_TRUE(result.Files[0].Line().contains(refused)) << result.Files[0].Line().toStdString();
  EXPECT_TRUE(result.Files[0].Line().contains("300")) << result.Files[0].Line().toStdString();
  EXPECT_EQ(testutil::ReadFile(refused.toStdString()), before);
  EXPECT_EQ(TOpenTags(written).V1.Track(), 5);
  // The written file had no ID3v2 track, so the new one has no total.
  EXPECT_EQ(TOpenTags(written).Text(tags::fiTrack), "5");
}

TEST_F(GetTags, TheCommentIsTheFirstOneInTheDefaultLanguage) {
  using TComments = std::vector<std::tuple<std::string, std::u16string, std::u16string>>;
  struct TCase {
    const char* Name;
    std::function<void(TID3v2Tag&)> Edit;
    // A null language leaves the tool's own default, which the second case shows is "eng".
    const char* Language;  // null: the default's default
    TComments Expected;
  };
  // Only the first comment is written. It takes the default language and keeps its description:
  // (eng, "Notes") becomes (deu, "Notes", "Live"). Every later comment is left alone. When a file
  // has no comment, one is added in the default language.
  const TCase cases[] = {
      {"none", [](TID3v2Tag& tag) { SetText(tag, tags::fiTitle, "Song"); }, "deu", {{"deu", u"", u"Live"}}},
      {"none, default", [](TID3v2Tag& tag) { SetText(tag, tags::fiTitle, "Song"); }, nullptr, {{"eng", u"", u"Live"}}},
      {"two",
       [](TID3v2Tag& tag) {
         tag.Comments().Add("eng", u"Notes", u"old", 0);
         tag.Comments().Add("fra", u"", u"autre", 1);
       },
       "deu",
       {{"deu", u"Notes", u"Live"}, {"fra", u"", u"autre"}}},
      // A description over an empty text, as some writers store it, is a comment too.
      {"one without text",
       [](TID3v2Tag& tag) {
         tag.Comments().Add("eng", u"", u"old", 0);
         // The comment frame is built by hand: encoding byte 0, language "fra", description "Leer"
         // ended by 0, and no text after it.
         tags::TID3v2Frame& frame = tag.Frames().Add();
         frame.SetFrameID(tags::fiComments);
         frame.SetData(tags::TBytes{0, 'f', 'r', 'a', 'L', 'e', 'e', 'r', 0});
       },
       "deu",
       {{"deu", u"", u"Live"}, {"fra", u"Leer", u""}}},
      // The default language would give the first comment the key of the second, and
      // the tag holds one comment per language and description: the first keeps its
      // language rather than the second being lost.
      {"the default taken by another",
       [](TID3v2Tag& tag) {
         // The default "eng" would give the first comment the same key as the second, (eng, "").
         // So the first comment keeps "fra".
         tag.Comments().Add("fra", u"", u"autre", 0);
         tag.Comments().Add("eng", u"", u"english", 1);
       },
       "eng",
       {{"fra", u"", u"Live"}, {"eng", u"", u"english"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Make("c.mp3", c.Edit, mp3::V1Tag({"Song", "", "", "", "old", 1, 255}));
    const auto before = TOpenTags(path).Frames();
    TGetTagsTool tool(Writer);
    if (c.Language) tool.SetDefaultLanguage(c.Language);
    tool.WriteRow(Row(path, {{app::mfComment, "Live"}}));
    TOpenTags after(path);
    EXPECT_EQ(after.Comments(), c.Expected);
    // The ID3v1 comment takes the same value.
    EXPECT_EQ(after.V1.Comment(), "Live");
    // The other comments keep their frames byte for byte.
    const auto frames = after.Frames();
    // The first comment frame is skipped, because it is the one rewritten. Every later comment
    // frame must match the frame at the same position before the write.
    int comments = 0;
    for (size_t i = 0; i < frames.size(); ++i)
      if (frames[i].first == tags::fiComments && comments++ > 0) {
        ASSERT_LT(i, before.size());
        EXPECT_EQ(frames[i].second, before[i].second);
      }
  }
}

TEST_F(GetTags, GenreByNameIntoID3v1AndAsTextIntoID3v2) {
  struct TCase {
    const char* Genre;
    int ExpectedV1;
  };
  // "Rock" is found by name and stored in ID3v1 as 17. A name the genre list lacks leaves the
  // ID3v1 byte at the 8 written by Make. ID3v2 keeps the text as given in both cases.
  for (const TCase& c : {TCase{"Rock", 17}, TCase{"Not A Genre", 8}}) {
    SCOPED_TRACE(c.Genre);
    const QString path = Make("g.mp3", [](TID3v2Tag& tag) { SetText(tag, tags::fiTitle, "Song"); },
                              mp3::V1Tag({"Song", "", "", "", "", 1, 8}));
    TGetTagsTool(Writer).WriteRow(Row(path, {{app::mfGenre, c.Genre}}));
    TOpenTags after(path);
    EXPECT_EQ(after.V1.Genre(), c.ExpectedV1);
    // The genre is read back through its property name "Genre", not through the frame ID.
    EXPECT_EQ(QString::fromStdU16String(after.V2.TextFrames().Get(*tags::FindTextFrameProperty("Genre"))), c.Genre);
  }
}

// An ID3v1 tag the tool adds holds the file's values after the save, not the names'
// values alone; one the file had keeps its other fields.
TEST_F(GetTags, ANewID3v1TagTakesEveryFieldOfTheSavedFile) {
  struct TCase {
    const char* Name;
    Bytes V1;
    std::vector<std::string> Texts;  // title, artist, album, year, comment
    int Track;
    int Genre;
  };
  // With no ID3v1 tag, the new one is filled from the saved ID3v2 values: track 3 from "3/12",
  // genre 17 from "Rock", comment "Note". An existing ID3v1 tag changes only its title, and its
  // empty album and comment stay empty.
  const TCase cases[] = {
      {"no ID3v1 tag", {}, {"New", "Band", "Disc", "1999", "Note"}, 3, 17},
      {"an ID3v1 tag", mp3::V1Tag({"Old", "Old band", "", "1970", "", 9, 8}), {"New", "Old band", "", "1970", ""}, 9, 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Make(
        "n.mp3",
        [](TID3v2Tag& tag) {
          SetText(tag, tags::fiTitle, "Song");
          SetText(tag, tags::fiArtist, "Band");
          SetText(tag, tags::fiAlbum, "Disc");
          SetText(tag, tags::fiYear, "1999");
          SetText(tag, tags::fiTrack, "3/12");
          SetText(tag, tags::fiGenre, "Rock");
          tag.Comments().Add("eng", u"", u"Note", -1);
        },
        c.V1);
    TGetTagsTool(Writer).WriteRow(Row(path, {{app::mfTitle, "New"}}));
    TOpenTags after(path);
    ASSERT_TRUE(after.V1.Exists());
    EXPECT_EQ((std::vector<std::string>{after.V1.Title(), after.V1.Artist(), after.V1.Album(), after.V1.Year(),
                                        after.V1.Comment()}),
              c.Texts);
    EXPECT_EQ(after.V1.Track(), c.Track);
    EXPECT_EQ(after.V1.Genre(), c.Genre);
    EXPECT_EQ(after.Text(tags::fiTitle), "New");
  }
}

// Neither field has an ID3v1 place. So no ID3v1 tag is created even with both tags chosen, and
// WriteTag is still rtBoth afterwards.
TEST_F(GetTags, ComposerAndDiskGoToID3v2AloneWithoutAddingAnID3v1Tag) {
  const QString path = Make("a.mp3", [](TID3v2Tag& tag) { SetText(tag, tags::fiTitle, "Song"); });
  TGetTagsTool(Writer).WriteRow(Row(path, {{app::mfComposer, "Bach"}, {app::mfDisk, "2"}}));
  TOpenTags after(path);
  EXPECT_EQ(after.Text(tags::fiComposer), "Bach");
  EXPECT_EQ(after.Text(tags::fiDisk), "2");
  EXPECT_EQ(after.Text(tags::fiTitle), "Song");
  EXPECT_FALSE(after.V1.Exists());
  EXPECT_EQ(Writer.Settings.WriteTag, app::rtBoth);
}

}  // namespace
