// Every way the disk can fail while the editor saves both tags of a file (ID3v1 with its
// Lyrics3 block at the end, ID3v2 at the start), swept by the harness in faultsweep.h.
// Both ends are planned in memory and written in one step, so each run must end in
// success or in an ETagError, leave no temporary file, and leave the MP3 as the clean
// run made it or exactly as it was: never a new ID3v1 end beside the old ID3v2 tag.
//
// The one exception cannot be helped: when both ends keep their sizes they are
// overwritten in place, and a device that fails every write after some bytes can take
// back none of them. The file then holds the new bytes that went out (the start first,
// then the end) over the old ones; a full disk cannot cause that, as overwriting needs
// no new space.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "faultsweep.h"
#include "mp3builder.h"
#include "tagedit.h"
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

// The tag with `extra` more bytes of padding: room for the new tag in its region.
Bytes WithPadding(Bytes tag, size_t extra) {
  tag.resize(tag.size() + extra, 0);
  const size_t size = tag.size() - 10;
  tag[6] = uint8_t(size >> 21 & 127), tag[7] = uint8_t(size >> 14 & 127), tag[8] = uint8_t(size >> 7 & 127),
  tag[9] = uint8_t(size & 127);
  return tag;
}

Bytes InPlaceFixture() {
  return mp3::Cat({WithPadding(mp3::V2Tag({{"TIT2", "Old Title"}, {"TPE1", "Artist"}}), 4000), kAudio,
                   LyricsBlock(), mp3::V1Tag({"Old Title", "Artist", "", "1999", "old comment", 4, 17})});
}

struct TScenario {
  const char* Name;
  bool Checked;
  uint32_t Mode = 0644;
  bool ThroughLink = false;
  // Both tags fit where the old ones were: the ID3v2 tag in its region, the ID3v1 tag
  // over the old one (the Lyrics3 block is not edited).
  bool InPlace = false;
  // The save takes one tag out in the same step as it writes the other: the ID3v1 end
  // (tag and Lyrics3 block) while the ID3v2 tag grows, or the ID3v2 tag while the ID3v1
  // end is written.
  bool RemoveID3v1 = false;
  bool RemoveID3v2 = false;
};

const TScenario kScenarios[] = {
    {"SaveFileTags", false},
    {"SaveCheckedTags", true},
    {"SaveCheckedTagsReadOnlyThroughLink", true, 0444, true},
    {"SaveInPlace", false, 0644, false, true},
    {"SaveCheckedTagsInPlaceReadOnly", true, 0444, false, true},
    {"SaveCheckedTagsRemovingID3v1", true, 0644, false, false, true},
    {"SaveCheckedTagsRemovingID3v2", true, 0644, false, false, false, true},
};

void PrintTo(const TScenario& c, std::ostream* os) { *os << c.Name; }

struct TNoState {};

class SaveFaultSweep : public TFaultSweep<TScenario, TNoState> {
 protected:
  Bytes BuildFile() const override { return Scenario().InPlace ? InPlaceFixture() : Fixture(); }

  void Perform(const std::string& file, TOutcome& out) override {
    app::TTagWriter writer(&Faulty_);
    writer.Settings.WriteTag = app::rtBoth;
    // The read-only scenarios are the user's "save anyway".
    writer.WriteProtection = app::TWriteProtection::Force;
    writer.ID3v1Tag.SetEditLyrics(!Scenario().InPlace);
    writer.ID3v2Tag.SetEncoding(tags::ienUTF_16);
    app::TEditorValues values;
    values.Title = "New Title";
    values.Artist = "Artist";
    values.Track = "4";
    // Longer than the old tag's padding: the ID3v2 tag goes through a new file too.
    values.CommentMemo = QString(300, u'c');
    values.Comments = {{values.CommentMemo, "", "eng"}};
    const QString path = QString::fromStdString(file);
    const app::TEditorChecks checks = Checks();
    app::TTagEdit removal = app::PanelEdit(values, checks);
    removal.RemoveID3v1 = Scenario().RemoveID3v1;
    removal.RemoveID3v2 = Scenario().RemoveID3v2;
    Attempt(out, [&] {
      if (Scenario().RemoveID3v1 || Scenario().RemoveID3v2) writer.SaveEdit(path, removal);
      else if (Scenario().Checked) writer.SaveCheckedTags(path, values, checks);
      else writer.SaveFileTags(path, values);
    });
  }

  static app::TEditorChecks Checks() {
    app::TEditorChecks checks{};
    checks[app::efTitle] = checks[app::efComment] = true;
    return checks;
  }

  // After a failure the file is as it was. Only overwriting in place on a device that
  // fails every write leaves what went out: the new start's first bytes, then the new
  // end's, where the clean run put them.
  std::vector<Bytes> FilesAfterFailure(const TOutcome& out, TSweepFault fault) const override {
    if (ModeNotGivenBack()) return {Original_, Clean_.File};
    if (!Scenario().InPlace || fault != TSweepFault::FailingDevice) return {Original_};
    if (Clean_.File.size() != Original_.size()) return {Original_};
    Bytes torn = Original_;
    const size_t head = TagRegion(Original_);
    size_t left = size_t(out.BytesWritten);
    const size_t first = std::min(left, head);
    std::copy(Clean_.File.begin(), Clean_.File.begin() + std::ptrdiff_t(first), torn.begin());
    left -= first;
    // The end is written from its first changed byte on.
    size_t at = head;
    while (at < torn.size() && Clean_.File[at] == Original_[at]) ++at;
    const size_t second = std::min(left, torn.size() - at);
    std::copy(Clean_.File.begin() + std::ptrdiff_t(at), Clean_.File.begin() + std::ptrdiff_t(at + second),
              torn.begin() + std::ptrdiff_t(at));
    return {Original_, torn};
  }

  // A write-protected file is written only when forced, and gets its mode back after the
  // write: when that last step fails, the file is new but still owner-writable, which is
  // reported as a failure rather than passed off as done.
  bool ModeNotGivenBack() const {
    return (Scenario().Mode & S_IWUSR) == 0 && Faulty_.FiredAt().rfind("SetMode #", 0) == 0;
  }

  bool OverwritesInPlace() const override { return Scenario().InPlace; }

  std::vector<uint64_t> BudgetEdges() const override {
    const uint64_t head = TagRegion(Original_);
    return {head - 1, head, head + 1};
  }
};

TEST_P(SaveFaultSweep, CleanRunWritesBothTagsAroundTheAudio) {
  // A forced write of a write-protected file gives it its mode back.
  EXPECT_EQ(Clean_.Mode, Scenario().Mode);
  const Bytes& file = Clean_.File;
  tags::TID3v2Tag v2;
  tags::TID3v1Tag v1;
  if (Scenario().RemoveID3v1 || Scenario().RemoveID3v2) {
    EXPECT_TRUE(Messages_.Texts().empty());
  }
  if (Scenario().RemoveID3v1) {
    const size_t region = TagRegion(file);
    ASSERT_GT(region, TagRegion(Original_)) << "the ID3v2 tag grew, through a new file";
    EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 1u) << "both ends in one new file";
    ASSERT_EQ(file.size(), region + kAudio.size()) << "the audio ends the file";
    EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), file.begin() + std::ptrdiff_t(region)));
    v2.SetFileName(Path_);
    v2.Open();
    EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Title()), "New Title");
    return;
  }
  if (Scenario().RemoveID3v2) {
    ASSERT_GE(file.size(), kAudio.size());
    EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), file.begin())) << "the audio starts the file";
    EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 1u) << "both ends in one new file";
    v2.SetFileName(Path_);
    v2.Open();
    EXPECT_FALSE(v2.Header().Exists());
    v1.SetFileName(Path_);
    v1.Open();
    EXPECT_EQ(v1.Title(), "New Title");
    EXPECT_EQ(v1.Lyrics().TrackTitle(), "New Title");
    EXPECT_EQ(v1.Lyrics().LyricsText(), "la la la");
    return;
  }
  const size_t region = TagRegion(file);
  if (Scenario().InPlace) {
    EXPECT_EQ(region, TagRegion(Original_)) << "the ID3v2 tag fits its region";
    EXPECT_EQ(file.size(), Original_.size());
    EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 0u) << "overwritten in place";
  } else {
    ASSERT_GT(region, TagRegion(Original_)) << "the ID3v2 tag grew, through a new file";
    EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 1u) << "both ends in one new file";
  }
  ASSERT_GE(file.size(), region + kAudio.size());
  EXPECT_TRUE(std::equal(kAudio.begin(), kAudio.end(), file.begin() + std::ptrdiff_t(region))) << "the audio changed";
  EXPECT_TRUE(Messages_.Texts().empty());

  v2.SetFileName(Path_);
  v2.Open();
  EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Title()), "New Title");
  EXPECT_EQ(tags::Utf16ToUtf8(v2.TextFrames().Artist()), "Artist");
  v1.SetFileName(Path_);
  v1.Open();
  EXPECT_EQ(v1.Title(), "New Title");
  EXPECT_EQ(v1.Comment(), std::string(28, 'c')) << "28 bytes beside a track number";
  EXPECT_EQ(v1.Lyrics().TrackTitle(), Scenario().InPlace ? "Old Title" : "New Title");
  EXPECT_EQ(v1.Lyrics().LyricsText(), Scenario().Checked || Scenario().InPlace ? "la la la" : "");
}

SONIVEX_FAULT_SWEEP_TESTS(Save, SaveFaultSweep, kScenarios);

}  // namespace
