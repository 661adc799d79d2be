// Every way the disk can fail while the editor saves both tags of a file (ID3v1 with its
// Lyrics3 block at the end, then ID3v2 at the start), swept by the harness in
// faultsweep.h. Each run must end in success or in an ETagError, leave no temporary
// file, and leave the MP3 as the clean run made it or exactly as it was: when the ID3v2
// write fails after the ID3v1 write, the save puts the old end of the file back.
//
// One state more is allowed when the disk itself refuses to take anything more (a device
// failing every write, a full disk): then the old end cannot be written back either, and
// the file keeps the new ID3v1 end beside its old ID3v2 tag. Both tags are whole and the
// audio is untouched even then; the error says that the ID3v1 tag was not put back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "faultsweep.h"
#include "mp3builder.h"
#include "tagsave.h"
#include "testutil.h"
#include "textcodec.h"

namespace {

using mp3::Bytes;
using tags::test::TFaultSweep;
using tags::test::TSweepFault;

const Bytes kAudio = mp3::Frames(10);

Bytes LyricsBlock() {
  const std::string fields = "IND00003100LYR00008la la laETT00009Old Title";
  const std::string size = std::to_string(11 + fields.size());
  const std::string block = "LYRICSBEGIN" + fields + std::string(6 - size.size(), '0') + size + "LYRICS200";
  return Bytes(block.begin(), block.end());
}

Bytes Fixture() {
  return mp3::Cat({mp3::V2Tag({{"TIT2", "Old Title"}, {"TPE1", "Artist"}, {"COMM", "old comment"}}), kAudio,
                   LyricsBlock(), mp3::V1Tag({"Old Title", "Artist", "", "1999", "old comment", 4, 17})});
}

size_t TagRegion(const Bytes& file) {
  return 10 + (size_t(file[6]) << 21 | size_t(file[7]) << 14 | size_t(file[8]) << 7 | size_t(file[9]));
}

struct TScenario {
  const char* Name;
  bool Checked;
  uint32_t Mode = 0644;
  bool ThroughLink = false;
};

const TScenario kScenarios[] = {
    {"SaveFileTags", false},
    {"SaveCheckedTags", true},
    {"SaveCheckedTagsReadOnlyThroughLink", true, 0444, true},
};

void PrintTo(const TScenario& c, std::ostream* os) { *os << c.Name; }

struct TNoState {};

class SaveFaultSweep : public TFaultSweep<TScenario, TNoState> {
 protected:
  Bytes BuildFile() const override { return Fixture(); }

  void Perform(const std::string& file, TOutcome& out) override {
    app::TTagWriter writer(&Faulty_);
    writer.Settings.WriteTag = app::rtBoth;
    writer.ID3v1Tag.SetEditLyrics(true);
    writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
    app::TEditorValues values;
    values.Title = "New Title";
    values.Artist = "Artist";
    values.Track = "4";
    // Longer than the old tag's padding: the ID3v2 tag goes through a new file too.
    values.CommentMemo = QString(300, u'c');
    values.Comments = {{values.CommentMemo, "", "eng"}};
    const QString path = QString::fromStdString(file);
    Attempt(out, [&] {
      if (Scenario().Checked) writer.SaveCheckedTags(path, values, Checks());
      else writer.SaveFileTags(path, values);
    });
  }

  static app::TEditorChecks Checks() {
    app::TEditorChecks checks{};
    checks[app::efTitle] = checks[app::efComment] = true;
    return checks;
  }

  // The file after the ID3v1 write alone: the old ID3v2 tag and audio, the new end.
  Bytes ID3v1Only() const {
    const size_t front = TagRegion(Original_) + kAudio.size();
    Bytes file(Original_.begin(), Original_.begin() + std::ptrdiff_t(front));
    file.insert(file.end(), Clean_.File.begin() + std::ptrdiff_t(TagRegion(Clean_.File) + kAudio.size()),
                Clean_.File.end());
    return file;
  }

  std::vector<Bytes> FilesAfterFailure(const TOutcome&, TSweepFault fault) const override {
    if (fault == TSweepFault::FailingDevice || fault == TSweepFault::FullDisk) return {Original_, ID3v1Only()};
    return {Original_};
  }
};

TEST_P(SaveFaultSweep, CleanRunWritesBothTagsAroundTheAudio) {
  const Bytes& file = Clean_.File;
  const size_t region = TagRegion(file);
  ASSERT_GT(region, TagRegion(Original_)) << "the ID3v2 tag grew, through a new file";
  ASSERT_GE(file.size(), region + kAudio.size());
  EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), file.begin() + std::ptrdiff_t(region))) << "the audio changed";
  EXPECT_NE(ID3v1Only(), Original_);
  EXPECT_TRUE(Messages_.Texts().empty());

  tags::TID3v2Tag v2;
  v2.SetFileName(Path_);
  v2.Open();
  EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Title()), "New Title");
  EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Artist()), "Artist");
  tags::TID3v1Tag v1;
  v1.SetFileName(Path_);
  v1.Open();
  EXPECT_EQ(v1.Title(), "New Title");
  EXPECT_EQ(v1.Comment(), std::string(28, 'c')) << "28 bytes beside a track number";
  EXPECT_EQ(v1.Lyrics().TrackTitle(), "New Title");
  EXPECT_EQ(v1.Lyrics().LyricsText(), Scenario().Checked ? "la la la" : "");
}

SONIVEX_FAULT_SWEEP_TESTS(Save, SaveFaultSweep, kScenarios);

}  // namespace
