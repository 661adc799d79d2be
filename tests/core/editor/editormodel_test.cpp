// The editor panel's model: one file loaded as ReadTag says, the frames list and the
// properties' texts, Get Track Length, and the refresh after a save that gives the row
// and the panel from one open of the file.

#include <gtest/gtest.h>

#include <string>

#include "editormodel.h"
#include "faultyfilesystem.h"
#include "memoryfilesystem.h"
#include "mp3builder.h"
#include "qtprinters.h"
#include "tagsave.h"
#include "testutil.h"

namespace {

using app::TEditorPanelData;
using mp3::Bytes;
using tags::test::TFaultOperation;

// A file with both tags that disagree: ID3v2 has the title only, ID3v1 title, artist,
// comment and track.
Bytes BothTags() {
  // The ID3v2 tag holds a title and an album, the ID3v1 tag a different title plus artist, comment
  // and track 5, so each ReadTag case shows which tag won each field.
  mp3::TV1 v1;
  v1.Title = "From v1";
  v1.Artist = "V1 artist";
  v1.Comment = "V1 note";
  v1.Track = 5;
  // The ID3v2 tag has two frames, which is why the rtBoth and rtID3v2 cases expect a frames list
  // of 2 and rtID3v1 expects 0.
  return mp3::Cat({mp3::V2Tag({{"TIT2", "From v2"}, {"TALB", "Record"}}), mp3::Frames(100), mp3::V1Tag(v1)});
}

// HeaderAt has its %d replaced by the byte offset of the first audio header; ChannelModes and
// Emphases are left as the type makes them, yet the expected table still reads Joint Stereo and
// None.
app::TInformationUnits EnglishUnits() {
  app::TInformationUnits units;
  units.Bytes = QStringLiteral("bytes");
  units.HeaderAt = QStringLiteral("byte %d");
  units.Kbps = QStringLiteral("Kbps");
  units.Hz = QStringLiteral("Hz");
  units.Yes = QStringLiteral("Yes");
  units.No = QStringLiteral("No");
  return units;
}

// With rtBoth the v2 title and album win and v1 fills only artist, track and comment, which v2
// left empty; rtID3v2 leaves those three empty, and rtID3v1 has no album and no frames.
TEST(LoadEditorPanel, ReadTagChoosesTheTagsAndID3v1FillsOnlyWhatIsEmpty) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("a.mp3");
  testutil::WriteFile(path, BothTags());
  struct TCase {
    int ReadTag;
    const char* Title;
    const char* Artist;
    const char* Album;
    const char* Track;
    const char* Comment;
    const char* ID3v2Version;
    const char* ID3v1Version;
    size_t Frames;
  };
  const TCase cases[] = {
      {app::rtBoth, "From v2", "V1 artist", "Record", "5", "V1 note", "2.3.0", "1.1", 2},
      {app::rtID3v2, "From v2", "", "Record", "", "", "2.3.0", "", 2},
      {app::rtID3v1, "From v1", "V1 artist", "", "5", "V1 note", "", "1.1", 0},
  };
  // One reader serves all three cases, so each load must follow its own ReadTag and nothing from
  // the load before it.
  app::TFileReader reader;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ReadTag);
    const TEditorPanelData data = app::LoadEditorPanel(reader, QString::fromStdString(path), c.ReadTag);
    EXPECT_EQ(data.Values.Title, c.Title);
    EXPECT_EQ(data.Values.Artist, c.Artist);
    EXPECT_EQ(data.Values.Album, c.Album);
    EXPECT_EQ(data.Values.Track, c.Track);
    EXPECT_EQ(data.Values.CommentMemo, c.Comment);
    EXPECT_EQ(data.Information.ID3v2Version, c.ID3v2Version);
    EXPECT_EQ(data.Information.ID3v1Version, c.ID3v1Version);
    EXPECT_EQ(data.Frames.size(), c.Frames);
    // The audio is found whichever tags are read.
    EXPECT_TRUE(data.Information.StreamValid);
  }
}

TEST(LoadEditorPanel, TheFramesListHasPositionNameDescriptionAndSize) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("a.mp3");
  testutil::WriteFile(path, mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "ab"}}), mp3::Frames(2)}));
  app::TFileReader reader;
  const TEditorPanelData data = app::LoadEditorPanel(reader, QString::fromStdString(path), app::rtBoth);
  ASSERT_EQ(data.Frames.size(), 2u);
  // Frames are numbered from 1 in the order they stand in the tag.
  EXPECT_EQ(data.Frames[0].Number, 1);
  EXPECT_EQ(data.Frames[0].Name, "TIT2");
  EXPECT_EQ(data.Frames[0].Description, "Title/songname/content description");
  EXPECT_EQ(data.Frames[0].Kind, tags::fiTitle);  // the language's description is found by it
  // Each size is one more than its text: "t" gives 2 and "ab" gives 3.
  EXPECT_EQ(data.Frames[0].Size, 2);
  EXPECT_EQ(data.Frames[1].Number, 2);
  EXPECT_EQ(data.Frames[1].Name, "TPE1");
  EXPECT_EQ(data.Frames[1].Size, 3);
}

TEST(LoadEditorPanel, AMissingFileGivesAnEmptyPanel) {
  testutil::TTempFolder folder;
  app::TFileReader reader;
  // A missing file throws nothing: the panel comes back with empty values, no frames and no valid
  // stream.
  const TEditorPanelData data = app::LoadEditorPanel(reader, QString::fromStdString(folder.File("none.mp3")), 2);
  EXPECT_TRUE(data.Values.Title.isEmpty());
  EXPECT_TRUE(data.Frames.empty());
  EXPECT_FALSE(data.Information.StreamValid);
}

TEST(FileInformationCells, AKnownStreamInTheLanguagesWordsAndNothingWithoutOne) {
  // A 2.3 tag, 100 frames of 417 bytes at 128 kbit/s (2.60625 s), an ID3v1.1 tag.
  const Bytes tag = mp3::V2Tag({{"TIT2", "x"}});
  mp3::TV1 v1;
  v1.Title = "x";
  v1.Track = 1;
  testutil::TTempFolder folder;
  const std::string path = folder.File("a.mp3");
  testutil::WriteFile(path, mp3::Cat({tag, mp3::Frames(100), mp3::V1Tag(v1)}));
  app::TFileReader reader;
  const TEditorPanelData data = app::LoadEditorPanel(reader, QString::fromStdString(path), app::rtBoth);
  const app::TInformationUnits units = EnglishUnits();
  // File size is the ID3v2 tag, then 100 frames of 417 bytes (41700), then the 128-byte ID3v1 tag.
  const QString fileSize = QString::number(tag.size() + 41700 + 128);
  // The length comes from the audio bytes and the bitrate: 41700 × 8 / 128000 = 2.60625 s, shown
  // as 2606 in milliseconds and rounded up to 00:03. The first header sits at tag.size() because
  // the frames start right after the ID3v2 tag.
  const app::TInformationCells expected = {{
      {fileSize + " bytes", "417 bytes"},
      {QString::number(tag.size()) + " bytes", "Joint Stereo"},
      {"byte " + QString::number(tag.size()), "None"},
      {"MPEG 1 Layer III", "No"},
      {"100", "No"},
      {"CBR 128 Kbps", "No"},
      {"44100 Hz", "Yes"},
      {"00:03", "1.1"},
      {"2606", "2.3.0"},
  }};
  const app::TInformationCells cells = app::FileInformationCells(data.Information, units);
  // Each cell is checked on its own so that a failure names its row and column.
  for (int row = 0; row < app::kInformationRows; ++row)
    for (int column = 0; column < 2; ++column)
      EXPECT_EQ(cells[size_t(row)][size_t(column)], expected[size_t(row)][size_t(column)]) << row << "," << column;

  // The channel mode and emphasis in the language's words where it has them.
  app::TInformationUnits german = units;
  // Only these two entries change; the cells then use the language's words instead of the
  // defaults.
  german.ChannelModes[tags::mcJointStereo] = QStringLiteral("Verbundenes Stereo");
  german.Emphases[tags::meNone] = QStringLiteral("Keine");
  const app::TInformationCells translated = app::FileInformationCells(data.Information, german);
  EXPECT_EQ(translated[1][1], "Verbundenes Stereo");
  EXPECT_EQ(translated[2][1], "Keine");

  // Without a stream or tags every value is empty; a tag alone gives its own cells.
  app::TFileInformation none;
  // A default TFileInformation has no stream and no tags, so every one of the cells is empty.
  for (const auto& row : app::FileInformationCells(none, units))
    for (const QString& cell : row) EXPECT_TRUE(cell.isEmpty());
  app::TFileInformation tagOnly;
  tagOnly.ID3v2Version = QStringLiteral("2.4.0");
  tagOnly.ID3v2Size = 100;
  // With only an ID3v2 size and version, the tag's own cells are filled while the file size cell
  // stays empty.
  const app::TInformationCells tagCells = app::FileInformationCells(tagOnly, units);
  EXPECT_EQ(tagCells[1][0], "100 bytes");
  EXPECT_EQ(tagCells[8][1], "2.4.0");
  EXPECT_TRUE(tagCells[0][0].isEmpty());
}

TEST(TrackLengthMs, TheStreamsDurationInMillisecondsAndNothingWithoutAStream) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), mp3::Frames(100));
  testutil::WriteFile(folder.File("b.mp3"), testutil::ToBytes("no audio"));
  app::TFileReader reader;
  // 100 frames give the same 2606 ms as above; a file with no audio gives nullopt, not 0.
  EXPECT_EQ(app::TrackLengthMs(reader, QString::fromStdString(folder.File("a.mp3"))), 2606);
  EXPECT_EQ(app::TrackLengthMs(reader, QString::fromStdString(folder.File("b.mp3"))), std::nullopt);
}

// After a save the row and the panel both show the file as it is now. Read one after the
// other they open it twice; the refresh that fills both opens it once, and the panel it
// gives is the very one a load of the file gives.
TEST(RefreshRowAndPanel, TheRowAndThePanelComeFromOneOpenOfTheFile) {
  tags::test::TMemoryFileSystem disk;
  // Reader and writer both go through this wrapper, so Count(Open) sees every open of the file.
  tags::test::TFaultyFileSystem counted(disk);
  const std::string path = "/music/a.mp3";
  disk.WriteFile(path, BothTags());
  const QString name = QString::fromStdString(path);
  app::TFileReader reader(counted);

  app::TTagWriter writer(&counted);
  app::TEditorValues values = app::LoadEditorPanel(reader, name, app::rtBoth).Values;
  values.Title = QStringLiteral("Saved");
  // The save is done once, before the loop, so every ReadTag case refreshes the saved file.
  writer.SaveFileTags(name, values);

  for (int readTag : {app::rtID3v1, app::rtID3v2, app::rtBoth}) {
    SCOPED_TRACE(readTag);
    // Resetting per case makes the open count that refresh's alone.
    counted.Reset();
    app::TFileRow row;
    std::vector<app::TScanMessage> messages;
    TEditorPanelData panel;
    ASSERT_TRUE(app::RefreshRowAndPanel(reader, name, row.Cells, row.Data, readTag, messages, {}, &panel));
    EXPECT_EQ(counted.Count(TFaultOperation::Open), 1u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(row.Cells[app::fcTitle], "Saved");
    // The row's size must match the file as it is on disk after the save.
    EXPECT_EQ(row.Data.Size, int64_t(disk.ReadFile(path).size()));

    // This separate load comes after the open count was checked, so its own open does not spoil
    // it; the panel must match it field by field.
    const TEditorPanelData loaded = app::LoadEditorPanel(reader, name, readTag);
    EXPECT_EQ(panel.Values.Title, "Saved");
    EXPECT_EQ(panel.Values.Title, loaded.Values.Title);
    EXPECT_EQ(panel.Values.Artist, loaded.Values.Artist);
    EXPECT_EQ(panel.Values.Album, loaded.Values.Album);
    EXPECT_EQ(panel.Values.Track, loaded.Values.Track);
    EXPECT_EQ(panel.Values.CommentMemo, loaded.Values.CommentMemo);
    EXPECT_EQ(panel.Frames.size(), loaded.Frames.size());
    const app::TInformationUnits units = EnglishUnits();
    EXPECT_EQ(app::FileInformationCells(panel.Information, units),
              app::FileInformationCells(loaded.Information, units));
  }

  // Without a panel to fill the refresh is the row's alone, as before.
  counted.Reset();
  app::TFileRow row;
  std::vector<app::TScanMessage> messages;
  // With a null panel the refresh still opens the file exactly once.
  ASSERT_TRUE(app::RefreshRowAndPanel(reader, name, row.Cells, row.Data, app::rtBoth, messages, {}, nullptr));
  EXPECT_EQ(counted.Count(TFaultOperation::Open), 1u);
}

TEST(RefreshRowAndPanel, AFileThatCannotBeOpenedIsReportedAndLeavesThePanelEmpty) {
  tags::test::TMemoryFileSystem disk;
  tags::test::TFaultyFileSystem failing(disk);
  disk.WriteFile("/music/a.mp3", BothTags());
  // Operation 0 is the open, so the refresh fails before it reads anything: it returns false, adds
  // an error message and leaves the panel empty.
  failing.FailOperation(0);
  app::TFileReader reader(failing);
  app::TFileRow row;
  std::vector<app::TScanMessage> messages;
  TEditorPanelData panel;
  EXPECT_FALSE(app::RefreshRowAndPanel(reader, QStringLiteral("/music/a.mp3"), row.Cells, row.Data, app::rtBoth,
                                       messages, {}, &panel));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].Kind, app::TScanMessage::mkError);
  EXPECT_TRUE(panel.Values.Title.isEmpty());
  EXPECT_TRUE(panel.Frames.empty());
}

}  // namespace
