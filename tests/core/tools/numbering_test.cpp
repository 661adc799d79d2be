// Numbering tracks: the text of a number, the plan of a run and the write of each file,
// read back with the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QTemporaryDir>

#include "mp3builder.h"
#include "numbering.h"
#include "qtprinters.h"
#include "testutil.h"

namespace {

using app::TNumberingOptions;
using app::TNumberingRow;
using app::TNumberingTool;
using mp3::Bytes;

// The audio that every numbered file carries, searched for after the write.
const Bytes kAudio = mp3::Frames(6);

// Builds numbering options from the four values. Any other option keeps its default.
TNumberingOptions Options(int64_t start, int64_t total, bool addTotal, bool leadingZero) {
  TNumberingOptions options;
  options.Start = start;
  options.Total = total;
  options.AddTotal = addTotal;
  options.LeadingZero = leadingZero;
  return options;
}

TEST(NumberingText, FollowsTheTotalAndItsOptions) {
  struct TCase {
    TNumberingOptions Options;
    int64_t Number;
    const char* Text;
  };
  // With LeadingZero, the number is padded to the width of the total but to at least two digits.
  // Total 12 gives "03", total 150 gives "008", and total 5 gives "01/05". A longer number is not
  // cut: 100 stays 100. AddTotal appends "/total" and pads it the same way.
  const TCase cases[] = {
      {Options(1, 12, true, true), 3, "03/12"},
      {Options(1, 12, true, true), 12, "12/12"},
      {Options(1, 5, true, true), 1, "01/05"},
      {Options(8, 150, false, true), 8, "008"},
      {Options(8, 150, false, true), 10, "010"},
      {Options(1, 12, true, false), 1, "1/12"},
      {Options(1, 12, false, false), 7, "7"},
      // More files than the total: the numbers go on past it.
      {Options(1, 12, true, true), 13, "13/12"},
      {Options(1, 1, true, true), 1, "01/01"},
      {Options(1, 5, true, true), 100, "100/05"},
      {Options(2147483647, 2147483647, true, true), 2147483649, "2147483649/2147483647"},
  };
  for (const TCase& c : cases) EXPECT_EQ(app::TrackText(c.Options, c.Number), c.Text) << c.Number;
}

TEST(NumberingPlan, CountsInSixtyFourBitsFromTheStart) {
  // Rows are numbered Start, Start+1, and so on in int64. Each row carries its path, number and
  // text.
  const auto rows = TNumberingTool::Plan({"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"}, Options(2147483647, 3, true, false),
                                         app::rtID3v2);
  ASSERT_EQ(rows.size(), 3u);
  // A 32-bit counter wraps to -2147483648 after the first file.
  EXPECT_EQ(rows[0].Number, 2147483647);
  EXPECT_EQ(rows[1].Number, 2147483648LL);
  EXPECT_EQ(rows[2].Number, 2147483649LL);
  EXPECT_EQ(rows[2].Text, "2147483649/3");
  EXPECT_EQ(rows[1].Path, "/m/b.mp3");
  for (const TNumberingRow& row : rows) EXPECT_TRUE(row.Problem.isEmpty());
  // An empty list plans no rows.
  EXPECT_TRUE(TNumberingTool::Plan({}, Options(1, 1, true, true)).empty());
}

TEST(NumberingPlan, RefusesAStartOrTotalBelowOneOrAboveTheMaximum) {
  // Start or Total below 1, or above 2147483647, is both described as a problem and refused by
  // Plan with invalid_argument.
  for (const TNumberingOptions& options :
       {Options(1, 0, true, true), Options(1, -1, true, true), Options(0, 12, true, true),
        Options(-5, 12, true, true), Options(1, 2147483648LL, true, true), Options(2147483648LL, 1, true, true)}) {
    EXPECT_FALSE(app::NumberingOptionsProblem(options).isEmpty()) << options.Start << " " << options.Total;
    EXPECT_THROW(TNumberingTool::Plan({"/m/a.mp3"}, options), std::invalid_argument);
  }
  // 2147483647 for both is still accepted, so the upper bound is inclusive.
  EXPECT_TRUE(app::NumberingOptionsProblem(Options(2147483647, 2147483647, true, true)).isEmpty());
}

TEST(NumberingPlan, NamesTheFilesWhoseNumberID3v1CannotHold) {
  const QStringList paths{"/m/a.mp3", "/m/b.mp3"};
  for (int writeTag : {app::rtID3v1, app::rtBoth}) {
    // Start 255 gives 255 for a.mp3, which fits ID3v1's byte, and 256 for b.mp3, which does not.
    // The row still exists but names the maximum in its problem text.
    const auto rows = TNumberingTool::Plan(paths, Options(255, 300, true, true), writeTag);
    EXPECT_TRUE(rows[0].Problem.isEmpty());
    EXPECT_TRUE(rows[1].Problem.contains("255")) << rows[1].Problem.toStdString();
  }
  for (const TNumberingRow& row : TNumberingTool::Plan(paths, Options(255, 300, true, true), app::rtID3v2))
    EXPECT_TRUE(row.Problem.isEmpty());
}

class Numbering : public ::testing::Test {
 protected:
  Numbering() {
    Writer.Settings.WriteTag = app::rtBoth;
    Writer.ID3v2Tag.SetVersionToSave(tags::ive2_3);
    Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
  }

  // A file of lower-case texts (which the case setting would change), a comment, a
  // track with a total and an ID3v1 tag with track 7.
  QString Make(const QString& name) {
    const std::string path = Dir.filePath(name).toStdString();
    // The ID3v2 frames are built raw by the test builder, not by the engine.
    testutil::WriteFile(path, mp3::Cat({mp3::V2Tag({{"TIT2", "quiet song"},
                                                    {"TPE1", "some band"},
                                                    {"TRCK", "3/9"},
                                                    {"COMM", "a comment"},
                                                    {"TALB", "an album"}}),
                                        kAudio, mp3::V1Tag({"quiet song", "some band", "an album", "1999", "c", 7, 8})}));
    return QString::fromStdString(path);
  }

  QTemporaryDir Dir;
  app::TTagWriter Writer;
};

// Opens the saved file with fresh tag objects. It also keeps the last 128 bytes, where the ID3v1
// tag sits, for a byte-for-byte comparison.
struct TFileTags {
  explicit TFileTags(const QString& path) {
    V2.SetFileName(path.toStdString());
    V2.Open();
    V1.SetFileName(path.toStdString());
    V1.Open();
    const Bytes bytes = testutil::ReadFile(path.toStdString());
    V1Bytes.assign(bytes.end() - 128, bytes.end());
  }
  QString Track() { return QString::fromStdU16String(V2.TextFrames().GetText(tags::fiTrack)); }
  std::vector<std::pair<tags::TID3v2FrameID, Bytes>> Frames() const {
    std::vector<std::pair<tags::TID3v2FrameID, Bytes>> frames;
    for (int i = 0; i < V2.Frames().Count(); ++i) {
      const tags::TID3v2Frame& frame = V2.Frames()[i];
      frames.emplace_back(frame.FrameID(), Bytes(frame.Data().Data(), frame.Data().Data() + frame.Data().Size()));
    }
    return frames;
  }
  tags::TID3v2Tag V2;
  tags::TID3v1Tag V1;
  Bytes V1Bytes;
};

TEST_F(Numbering, TwelveFilesGetTheirNumbersAndNothingElseChangesEvenWithTheCaseSettingOn) {
  Writer.Settings.CaseLetters = 2;  // upper case: would change every text if applied
  QStringList paths;
  for (int i = 0; i < 12; ++i) paths << Make(QStringLiteral("%1.mp3").arg(i));
  TFileTags before(paths[0]);
  const auto framesBefore = before.Frames();

  TNumberingTool tool(Writer);
  app::TBatchRunner runner;
  // Start 1 with total 12, padded, gives "01/12" through "12/12".
  const app::TBatchResult result = tool.Perform(TNumberingTool::Plan(paths, Options(1, 12, true, true)), runner);
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.Done, 12);
  // Perform must leave the writer's case and WriteTag settings as they were.
  EXPECT_EQ(Writer.Settings.CaseLetters, 2);
  EXPECT_EQ(Writer.Settings.WriteTag, app::rtBoth);

  for (int i = 0; i < 12; ++i) {
    TFileTags after(paths[i]);
    // The expected text pads i+1 to two digits, as in "07/12".
    EXPECT_EQ(after.Track(), QStringLiteral("%1/12").arg(i + 1, 2, 10, QChar(u'0')));
    EXPECT_EQ(after.V1.Track(), i + 1);
    const auto frames = after.Frames();
    ASSERT_EQ(frames.size(), framesBefore.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      EXPECT_EQ(frames[f].first, framesBefore[f].first) << f;
      if (frames[f].first != tags::fiTrack) {
        EXPECT_EQ(frames[f].second, framesBefore[f].second) << f;
      }
    }
    // Every ID3v1 byte but the track's (offset 126) as it was.
    Bytes expected = before.V1Bytes;
    // The numbers 1 to 12 all fit the track byte.
    expected[126] = uint8_t(i + 1);
    EXPECT_EQ(after.V1Bytes, expected);
    const Bytes bytes = testutil::ReadFile(paths[i].toStdString());
    EXPECT_TRUE(std::search(bytes.begin(), bytes.end(), kAudio.begin(), kAudio.end()) != bytes.end());
  }
}

TEST_F(Numbering, ATrackAboveTheID3v1MaximumNeverReachesID3v1AsItsLowBits) {
  const QString path = Make("a.mp3");
  // 300 would be 44 in ID3v1's single byte.
  const TNumberingRow row = TNumberingTool::Plan({path}, Options(300, 400, true, false), app::rtBoth).front();

  // Both tags: the ID3v2 tag alone is written, and the file is reported.
  TNumberingTool tool(Writer);
  app::TBatchRunner runner;
  app::TBatchResult result = tool.Perform({row}, runner);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_TRUE(result.Files[0].Message.contains("ID3v2 tag only")) << result.Files[0].Message.toStdString();
  TFileTags both(path);
  // The ID3v2 track takes the whole new text, including the total from the options in place of the
  // old "/9". ID3v1 keeps 7.
  EXPECT_EQ(both.Track(), "300/400");
  EXPECT_EQ(both.V1.Track(), 7);
  EXPECT_EQ(Writer.Settings.WriteTag, app::rtBoth);

  // ID3v1 only: nothing is written.
  const Bytes before = testutil::ReadFile(path.toStdString());
  Writer.Settings.WriteTag = app::rtID3v1;
  result = tool.Perform({row}, runner);
  EXPECT_EQ(result.Failed, 1);
  EXPECT_TRUE(result.Files[0].Message.contains("left as it was")) << result.Files[0].Message.toStdString();
  // Nothing at all is written, so the file is identical to its bytes after the first run.
  EXPECT_EQ(testutil::ReadFile(path.toStdString()), before);

  // ID3v2 only: no problem at all.
  Writer.Settings.WriteTag = app::rtID3v2;
  // A new plan is made for ID3v2 alone. The 301 shows the track really changed.
  const TNumberingRow next = TNumberingTool::Plan({path}, Options(301, 400, true, false), app::rtID3v2).front();
  EXPECT_TRUE(tool.Perform({next}, runner).Ok());
  TFileTags v2(path);
  EXPECT_EQ(v2.Track(), "301/400");
  EXPECT_EQ(v2.V1.Track(), 7);
}

// The file has no tags. Afterwards it holds one ID3v2 frame, the track "008" (total 150 gives
// three digits and no total is added). A new ID3v1 tag holds track 8 and an empty title.
TEST_F(Numbering, AFileWithoutTagsGetsTheTrackAlone) {
  const std::string native = Dir.filePath("bare.mp3").toStdString();
  testutil::WriteFile(native, kAudio);
  TNumberingTool tool(Writer);
  tool.WriteRow(TNumberingTool::Plan({QString::fromStdString(native)}, Options(8, 150, false, true)).front());
  TFileTags after(QString::fromStdString(native));
  EXPECT_EQ(after.Track(), "008");
  EXPECT_EQ(after.V2.Frames().Count(), 1);
  EXPECT_EQ(after.V1.Track(), 8);
  EXPECT_EQ(after.V1.Title(), "");
}

}  // namespace
