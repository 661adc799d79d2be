// The one write of user values: the editor panel's save and the extended editor's give
// the same file for the same values, and the panel's values map onto the extended
// editor's fields without touching the others.

#include <gtest/gtest.h>

#include "extendedtags.h"
#include "extendedwrite.h"
#include "mp3builder.h"
#include "tagsave.h"
#include "testutil.h"

namespace {

using app::TEditorChecks;
using app::TEditorValues;
using app::TExtendedChecks;
using app::TExtendedValues;
using mp3::Bytes;

QString Q(const char* text) { return QString::fromUtf8(text); }

const QByteArray kPng("\x89PNG\r\n\x1A\n png bytes", 18);

// Every field of the panel with a value.
TEditorValues PanelValues() {
  TEditorValues v;
  v.Track = "7";
  v.TrackTotal = "12";
  v.Disk = "1";
  v.DiskTotal = "2";
  v.Title = "Title";
  v.Artist = "Artist";
  v.Album = "Album";
  v.Year = "1999";
  v.BPM = "120";
  v.Genre = "Rock";
  v.Composer = "Composer";
  v.Lyricist = "Lyricist";
  v.Publisher = "Publisher";
  v.Copyright = "Copyright";
  v.EncodedBy = "Encoder";
  v.RemixedBy = "Remixer";
  v.Subtitle = "Subtitle";
  v.TrackLength = "215000";
  v.ISRC = "GBAAA9900001";
  v.CommentMemo = "A comment";
  v.Comments = {{"A comment", "", "eng"}};
  v.LyricsMemo = "la la";
  v.Lyrics = {{"la la", "", "eng"}};
  v.Pictures = {{"Front", tags::mtPng, tags::ptCoverFront, kPng, {}}};
  return v;
}

// The same values as the extended editor's pages hold them, each of the panel's
// fields ticked, every other field unticked.
void ExtendedValues(const TEditorValues& p, TExtendedValues& x, TExtendedChecks& checks) {
  const std::pair<app::TExtendedField, QString> texts[] = {
      {app::xfTrack, p.Track},         {app::xfDisk, p.Disk},           {app::xfTitle, p.Title},
      {app::xfArtist, p.Artist},       {app::xfAlbum, p.Album},         {app::xfYear, p.Year},
      {app::xfBPM, p.BPM},             {app::xfGenre, p.Genre},         {app::xfComposer, p.Composer},
      {app::xfLyricist, p.Lyricist},   {app::xfPublisher, p.Publisher}, {app::xfCopyright, p.Copyright},
      {app::xfEncodedBy, p.EncodedBy}, {app::xfRemixedBy, p.RemixedBy}, {app::xfSubtitle, p.Subtitle},
      {app::xfTrackLength, p.TrackLength}, {app::xfISRC, p.ISRC},
  };
  for (const auto& [field, text] : texts) {
    x.Texts[field] = text;
    checks[field] = true;
  }
  x.TrackTotal = p.TrackTotal;
  x.DiskTotal = p.DiskTotal;
  x.CommentMemo = p.CommentMemo;
  x.Comments = p.Comments;
  x.LyricsMemo = p.LyricsMemo;
  x.Lyrics = p.Lyrics;
  x.Pictures = p.Pictures;
  for (const app::TExtendedField field : {app::xfComment, app::xfLyrics, app::xfCover}) checks[field] = true;
}

// The panel's save of every field (one file) or of its checked fields (several), and
// the extended editor's save of the same fields, into copies of the same file: the two
// files are the same, byte for byte, in ID3v2 (new frames in the same order and form,
// the file's own frames kept alike) and in ID3v1 and Lyrics3.
TEST(ExtendedWrite, ThePanelAndTheExtendedEditorWriteTheSameBytes) {
  const Bytes audio = mp3::Frames(3);
  const Bytes framed =
      mp3::Cat({mp3::V2Tag({{"TXXX", std::string("KEY\0value", 9)}, {"TPE1", "Old Artist"}, {"TCOP", "Old"},
                            {"TIT2", "Old Title"}, {"TOPE", "Original"}}),
                audio, mp3::V1Tag({"Old Title", "Old Artist", "", "", "", 1, 255})});
  const struct {
    const char* Name;
    int Version;
    Bytes File;
    bool Several;  // the panel's checked save, of every field but Album and Copyright
  } cases[] = {
      {"plain 2.3", tags::ive2_3, audio, false},    {"plain 2.4", tags::ive2_4, audio, false},
      {"framed 2.3", tags::ive2_3, framed, false},  {"framed 2.4", tags::ive2_4, framed, false},
      {"framed 2.3, several", tags::ive2_3, framed, true},
  };
  testutil::TTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string byPanel = folder.Put("panel.mp3", c.File);
    const std::string byExtended = folder.Put("extended.mp3", c.File);
    const auto setUp = [&](app::TTagWriter& writer) {
      writer.ID3v2Tag.SetVersionToSave(tags::TID3v2VersionToSave(c.Version));
      writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
      writer.ID3v1Tag.SetEditLyrics(true);
      writer.Settings.WriteTag = app::rtBoth;
    };
    TEditorValues panel = PanelValues();
    TEditorChecks several{};
    several.fill(true);
    several[app::efAlbum] = several[app::efCopyright] = false;
    app::TTagWriter panelWriter;
    setUp(panelWriter);
    if (c.Several) panelWriter.SaveCheckedTags(Q(byPanel.c_str()), panel, several);
    else panelWriter.SaveFileTags(Q(byPanel.c_str()), panel);

    TExtendedValues extended;
    TExtendedChecks ticked{};
    ExtendedValues(panel, extended, ticked);
    if (c.Several) ticked[app::xfAlbum] = ticked[app::xfCopyright] = false;
    app::TTagWriter extendedWriter;
    setUp(extendedWriter);
    app::SaveExtendedTags(extendedWriter, Q(byExtended.c_str()), extended, ticked);

    EXPECT_NE(testutil::ReadFile(byPanel), c.File);
    EXPECT_EQ(testutil::ReadFile(byPanel), testutil::ReadFile(byExtended));
  }
}

// A panel field ticks its field of the table and gives it the panel's value; the fields
// the panel lacks, and the panel's unchecked ones, stay as the caller had them.
TEST(ExtendedWrite, ThePanelsValuesGoIntoTheirFieldsAndLeaveTheOthers) {
  TExtendedValues x;
  TExtendedChecks checks{};
  x.Texts[app::xfConductor] = "Conductor";
  checks[app::xfConductor] = true;
  x.Texts[app::xfAlbum] = "Caller's album";
  TEditorChecks panelChecks{};
  panelChecks[app::efTitle] = panelChecks[app::efTrack] = panelChecks[app::efRemixedBy] = true;
  panelChecks[app::efTrackLength] = panelChecks[app::efComment] = true;
  app::ExtendedFromPanel(PanelValues(), panelChecks, x, checks);

  TExtendedChecks expected{};
  for (const app::TExtendedField field : {app::xfConductor, app::xfTitle, app::xfTrack, app::xfRemixedBy,
                                          app::xfTrackLength, app::xfComment})
    expected[field] = true;
  EXPECT_EQ(checks, expected);
  EXPECT_EQ(x.Texts[app::xfConductor], "Conductor");
  EXPECT_EQ(x.Texts[app::xfAlbum], "Caller's album");
  EXPECT_EQ(x.Texts[app::xfTitle], "Title");
  EXPECT_EQ(x.Texts[app::xfTrack], "7");
  EXPECT_EQ(x.TrackTotal, "12");
  EXPECT_EQ(x.Texts[app::xfRemixedBy], "Remixer");
  EXPECT_EQ(x.Texts[app::xfTrackLength], "215000");
  EXPECT_EQ(x.CommentMemo, "A comment");
  ASSERT_EQ(x.Comments.size(), 1u);
  EXPECT_TRUE(x.Lyrics.empty()) << "unchecked";
  EXPECT_TRUE(x.Pictures.empty()) << "unchecked";
  EXPECT_TRUE(x.Rules.EngineRefusesFrame);
  EXPECT_TRUE(x.Rules.BareTrackRefusal);
  EXPECT_TRUE(x.Rules.KeptTextWidens);
}

}  // namespace
