// The main window's tag work without a window: the settings reach the writer, the
// clipboard copies and pastes, cut removes only what is safely on the clipboard, and a
// file that fails throws where the batch runner catches it, on small files built here.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QString>

#include "batchrunner.h"
#include "faultyfilesystem.h"
#include "fileio.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mp3builder.h"
#include "tagwork.h"
#include "testutil.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

class TagWorkTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& content) { return Folder_.Put(name, content); }

  testutil::TTempFolder Folder_;
  testutil::TErrorCapture Messages_;
  app::TTagWork Work_;
};

// What the settings say reaches the reader and the language table at start, and the
// writer at start and again before each operation; a file saved then is in the version
// and the encoding they ask for.
TEST_F(TagWorkTest, TheSettingsReachTheReaderTheLanguagesAndTheWriter) {
  app::TMainSettings settings;
  settings.VersionToSave = tags::ive2_4;
  settings.TextEncodingV3 = tags::ienUTF_16;
  settings.TextEncodingV4 = tags::ienUTF_8;
  settings.WriteLyrics3v2 = true;
  settings.DefaultFrameLanguage = 3;
  settings.WriteTag = app::rtID3v2;
  settings.UnsynchroniseID3 = true;
  settings.ModifyFileDate = true;
  settings.CaseLetters = 2;
  settings.InitialCapsMask = QStringLiteral(" -");
  Work_.ApplySettings(settings);

  for (const tags::TID3v2Tag* tag : {&Work_.Reader().ID3v2Tag, &Work_.Writer().ID3v2Tag}) {
    EXPECT_EQ(tag->VersionToSave(), tags::ive2_4);
    EXPECT_EQ(tag->Encoding(), tags::ienUTF_8);
  }
  EXPECT_TRUE(Work_.Reader().ID3v1Tag.EditLyrics());
  EXPECT_TRUE(Work_.Writer().ID3v1Tag.EditLyrics());
  EXPECT_EQ(Work_.Languages().DefaultIndex(), 3);
  const app::TSaveSettings& save = Work_.Writer().Settings;
  EXPECT_EQ(save.WriteTag, app::rtID3v2);
  EXPECT_TRUE(save.UnsynchroniseID3);
  EXPECT_TRUE(save.ModifyFileDate);
  EXPECT_EQ(save.CaseLetters, 2);
  EXPECT_EQ(save.InitialCapsMask, " -");
  EXPECT_TRUE(save.WidenEncoding);  // the window writes Unicode rather than refuse a file
  EXPECT_EQ(Work_.VersionSaved(), "2.4");

  // Before an operation only the writer follows a change.
  settings.VersionToSave = tags::ive2_3;
  settings.TextEncodingV3 = tags::ienISO_8859_1;
  settings.UnsynchroniseID3 = false;
  settings.CaseLetters = 0;
  Work_.ApplyWriterSettings(settings);
  EXPECT_EQ(Work_.Writer().ID3v2Tag.VersionToSave(), tags::ive2_3);
  EXPECT_EQ(Work_.Writer().ID3v2Tag.Encoding(), tags::ienISO_8859_1);
  EXPECT_EQ(Work_.Reader().ID3v2Tag.VersionToSave(), tags::ive2_4);
  EXPECT_EQ(Work_.VersionSaved(), "2.3");

  const std::string path = Write("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Old"}}, 4), mp3::Frames(2)}));
  app::TEditorValues values;
  values.Title = QStringLiteral("Ωmega");
  EXPECT_TRUE(Work_.SaveFile(Q(path), values, nullptr).isEmpty());
  tags::TID3v2Tag saved;
  saved.SetFileName(path);
  saved.Open();
  EXPECT_EQ(saved.Header().MajorVersion(), 3);
  EXPECT_EQ(QString::fromStdU16String(saved.TextFrames().Title()), values.Title);
  // A text ISO-8859-1 cannot hold makes the tag UTF-16 instead of refusing the file.
  bool found = false;
  for (int i = 0; i < saved.Frames().Count(); ++i)
    if (saved.Frames()[i].Name() == "TIT2") {
      found = true;
      ASSERT_GT(saved.Frames()[i].Data().Size(), 0u);
      EXPECT_EQ(saved.Frames()[i].Data().Bytes()[0], uint8_t(tags::ienUTF_16));
    }
  EXPECT_TRUE(found);
}

// Copy, then paste into another file: the tag region arrives byte for byte, the audio of
// the target stays. A file without tags or one that is gone leaves the clipboard as it was.
TEST_F(TagWorkTest, CopyAndPasteCarryTheTagsFromOneFileToAnother) {
  const Bytes tag = mp3::V2Tag({{"TIT2", "Source"}, {"TPE1", "Band"}});
  const std::string source = Write("source.mp3", Cat({tag, mp3::Frames(2)}));
  const std::string target = Write("target.mp3", mp3::Frames(3));
  const std::string plain = Write("plain.mp3", mp3::Frames(1));
  Work_.ApplyWriterSettings({});
  EXPECT_TRUE(Work_.Clipboard().Empty());
  EXPECT_FALSE(Work_.CopyTag(Q(plain)));
  EXPECT_TRUE(Work_.Clipboard().Empty());

  ASSERT_TRUE(Work_.CopyTag(Q(source)));
  const QByteArray copied = Work_.Clipboard().ID3v2TagStream;
  EXPECT_EQ(copied, QByteArray(reinterpret_cast<const char*>(tag.data()), qsizetype(tag.size())));
  EXPECT_FALSE(Work_.CopyTag(Q(plain)));
  EXPECT_FALSE(Work_.CopyTag(Q(Folder_.File("gone.mp3"))));
  EXPECT_EQ(Work_.Clipboard().ID3v2TagStream, copied);

  Work_.PasteTag(Q(target));
  EXPECT_EQ(testutil::ReadFile(target), Cat({tag, mp3::Frames(3)}));
  EXPECT_EQ(testutil::ReadFile(source), Cat({tag, mp3::Frames(2)}));
}

// Cut takes the tags away only once they are on the clipboard: a copy that fails in its
// last read leaves the file whole and the clipboard as it was; a copy that succeeds is
// followed by the removal.
TEST_F(TagWorkTest, CutRemovesTheTagsOnlyAfterTheyWereCopied) {
  mp3::TV1 v1;
  v1.Title = "One";
  const Bytes content = Cat({mp3::V2Tag({{"TIT2", "Cut me"}}), mp3::Frames(2), mp3::V1Tag(v1)});
  const std::string earlier = Write("earlier.mp3", Cat({mp3::V2Tag({{"TIT2", "Earlier"}}), mp3::Frames(1)}));
  const std::string path = Write("a.mp3", content);
  Work_.ApplyWriterSettings({});
  ASSERT_TRUE(Work_.CopyTag(Q(earlier)));
  const app::TTagClipboard before = Work_.Clipboard();

  // The operations of a copy alone, to fail the last read of one.
  tags::test::TFaultyFileSystem disk(tags::SystemFileSystem());
  Work_.Writer().ID3v2Tag.SetFileSystem(&disk);
  Work_.Writer().ID3v1Tag.SetFileSystem(&disk);
  ASSERT_TRUE(Work_.CopyTag(Q(path)));
  const std::vector<tags::test::TFaultOperation> trace = disk.Trace();
  const auto lastRead = std::find(trace.rbegin(), trace.rend(), tags::test::TFaultOperation::Read);
  ASSERT_NE(lastRead, trace.rend());
  ASSERT_TRUE(Work_.CopyTag(Q(earlier)));

  disk.Reset();
  disk.FailOperation(uint64_t(trace.rend() - lastRead - 1));
  EXPECT_THROW(Work_.CutTag(Q(path), app::rtBoth), tags::ETagError);
  EXPECT_EQ(testutil::ReadFile(path), content);
  EXPECT_EQ(Work_.Clipboard().ID3v2TagStream, before.ID3v2TagStream);
  EXPECT_EQ(Work_.Clipboard().ID3v1TagStream, before.ID3v1TagStream);

  disk.Reset();
  Work_.CutTag(Q(path), app::rtBoth);
  EXPECT_EQ(testutil::ReadFile(path), mp3::Frames(2));
  EXPECT_EQ(Work_.Clipboard().ID3v2TagStream.size(), qsizetype(mp3::V2Tag({{"TIT2", "Cut me"}}).size()));
  EXPECT_EQ(Work_.Clipboard().ID3v1TagStream.size(), 128);
}

// Each step throws for its own file, and the batch runner turns that into the file's
// failure with the reason, going on with the rest; Remove tells a Lyrics3 block that
// went without being asked for.
TEST_F(TagWorkTest, AFileThatFailsThrowsForTheBatchRunnerAndTheRestGoOn) {
  const std::string gone = Folder_.File("gone.mp3");
  // Text between two tags: the tags are there, but a write would damage what it is.
  Bytes between;
  for (const mp3::TNamedContent& other : mp3::OtherFormats())
    if (std::string(other.Name) == "TextBetweenTags") between = other.Content;
  ASSERT_FALSE(between.empty());
  const std::string notes = Write("notes.mp3", between);
  const std::string good = Write("good.mp3", Cat({mp3::V2Tag({{"TIT2", "Old"}}), mp3::Frames(2)}));
  Work_.ApplyWriterSettings({});
  ASSERT_TRUE(Work_.CopyTag(Q(good)));
  app::TEditorValues values;
  values.Title = QStringLiteral("New");
  const std::vector<app::TBatchItem> items = {{Q(gone), 0}, {Q(notes), 1}, {Q(good), 2}};

  struct TCase {
    const char* Name;
    app::TBatchRunner::TStep Step;
  };
  const TCase cases[] = {
      {"save", [&](const app::TBatchItem& item) { Work_.SaveFile(item.Path, values, nullptr); }},
      {"paste", [&](const app::TBatchItem& item) { Work_.PasteTag(item.Path); }},
      {"sync", [&](const app::TBatchItem& item) { Work_.SynchronizeTags(item.Path, app::sdV2ToV1, true); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const app::TBatchResult result = app::TBatchRunner().Run(items, c.Step);
    ASSERT_EQ(result.Files.size(), 3u);
    EXPECT_EQ(result.Failed, 2);
    EXPECT_EQ(result.Done, 1);
    EXPECT_FALSE(result.Files[0].Ok);
    EXPECT_TRUE(result.Files[0].Line().contains(Q(gone))) << result.Files[0].Line().toStdString();
    EXPECT_FALSE(result.Files[1].Ok);
    EXPECT_TRUE(result.Files[1].Message.contains(QStringLiteral("is not an MPEG audio file")))
        << result.Files[1].Message.toStdString();
    EXPECT_TRUE(result.Files[2].Ok);
  }

  // Remove: a missing file throws; a Lyrics3 block that goes with the ID3v1 tag is told
  // only when the settings do not ask for Lyrics3.
  EXPECT_THROW(Work_.RemoveTag(Q(gone), app::rtBoth), tags::ETagError);
  std::string lyrics = "LYRICSBEGINLYR00005words";
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06zu", lyrics.size());
  lyrics += std::string(digits) + "LYRICS200";
  mp3::TV1 v1;
  v1.Title = "T";
  for (const bool editLyrics : {false, true}) {
    SCOPED_TRACE(editLyrics);
    const std::string path = Write("lyrics.mp3", Cat({mp3::Frames(2), testutil::ToBytes(lyrics), mp3::V1Tag(v1)}));
    app::TMainSettings settings;
    settings.WriteLyrics3v2 = editLyrics;
    Work_.ApplyWriterSettings(settings);
    const app::TRemovedTags removed = Work_.RemoveTag(Q(path), app::rtID3v1);
    EXPECT_TRUE(removed.ID3v1);
    EXPECT_TRUE(removed.Lyrics3);
    EXPECT_EQ(Work_.Lyrics3WentUnasked(removed), !editLyrics);
    EXPECT_EQ(testutil::ReadFile(path), mp3::Frames(2));
  }
}

// The reader serves the row, the panel and the track length of one file.
TEST_F(TagWorkTest, TheReaderLoadsThePanelAndTheTrackLength) {
  const std::string path = Write("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Shown"}, {"TPE1", "Band"}}), mp3::Frames(10)}));
  const app::TEditorPanelData panel = Work_.LoadEditorPanel(Q(path), app::rtBoth);
  EXPECT_EQ(panel.Values.Title, "Shown");
  EXPECT_EQ(panel.Frames.size(), 2u);
  EXPECT_EQ(Work_.TrackLengthMs(Q(path)), std::optional<int64_t>(261));
  EXPECT_FALSE(Work_.GenreList().isEmpty());
}

}  // namespace
