// The cells of one row, the helpers that format them, their ordering and the totals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

#include "filerow.h"
#include "mp3builder.h"
#include "testutil.h"

namespace {

using app::TFileRow;
using app::TScanMessage;
using mp3::Bytes;

// The record the folder search would make for a file written here.
app::TFileRecord RecordFor(const testutil::TTempFolder& folder, const std::string& name) {
  // Only the size is taken from the file as written, so the size cell matches the bytes on disk.
  // The time is fixed, so the date cell is always "07/03/2024 09:05" whatever the file's real
  // modification time. ImageIndex 2 is checked later to see that it passes through to the row
  // unchanged.
  struct stat st;
  stat(folder.File(name).c_str(), &st);
  app::TFileRecord r;
  r.Name = QString::fromStdString(name);
  r.Path = QString::fromStdString(folder.Path()) + u'/';
  r.Size = st.st_size;
  r.Time = QDateTime(QDate(2024, 3, 7), QTime(9, 5));
  r.ImageIndex = 2;
  return r;
}

// One parameterised read case. Name becomes the test's name, Content is written as a.mp3, and
// ReadTag picks the tags to read. As the cases use it, 2 reads both tags, 1 only ID3v2, 0 only
// ID3v1, and 7 neither.
struct TReadCase {
  const char* Name;
  Bytes Content;
  int ReadTag;
  // Expected cells by column; columns not named must be empty.
  std::vector<std::pair<int, QString>> Cells;
};

// Every frame has a text of its own, so each cell shows which tag filled it. There is no album
// frame, so BothTagsBoth can show the album coming from ID3v1.
const Bytes kFullV2 = mp3::V2Tag({{"TPE1", "V2 Artist"}, {"TIT2", "V2 Title"}, {"TYER", "1999"},
                                  {"TRCK", "3/12"}, {"TCON", "Rock"}, {"COMM", "v2 comment"}, {"TBPM", "120"},
                                  {"TPOS", "1/2"}, {"TCOM", "Composer"}, {"TOPE", "Orig"}, {"WXXX", "http://x.example"},
                                  {"TENC", "Enc"}, {"TCOP", "(c)"}, {"TPUB", "Pub"}});
// Track 7 and genre byte 17 are expected back as "7" and "Rock" in kV1Cells.
const Bytes kFullV1 = mp3::V1Tag({"V1 Title", "V1 Artist", "V1 Album", "1980", "v1 comment", 7, 17});

// Each case with a valid stream gets these cells. The 2.6 s is rounded to the nearest second, 3,
// and shown as "00:03".
std::vector<std::pair<int, QString>> StreamCells() {
  // 100 frames of 417 bytes at 128 kbit/s: 41700 * 8 / 128000 = 2.6 s.
  return {{app::fcDuration, "00:03"}, {app::fcBitrate, "128"}, {app::fcSampleRate, "44100"}};
}

// Takes a by value so calls can nest. When a column appears twice, the later pair wins, because
// the test writes the pairs into its expected array in order.
std::vector<std::pair<int, QString>> With(std::vector<std::pair<int, QString>> a,
                                          const std::vector<std::pair<int, QString>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cells that kFullV2 alone gives. There is no album, and genre "Rock" is plain text.
const std::vector<std::pair<int, QString>> kV2Cells = {
    {app::fcArtist, "V2 Artist"}, {app::fcTitle, "V2 Title"}, {app::fcYear, "1999"}, {app::fcTrack, "3/12"},
    {app::fcGenre, "Rock"}, {app::fcComment, "v2 comment"}, {app::fcBPM, "120"}, {app::fcDisk, "1/2"},
    {app::fcComposer, "Composer"}, {app::fcOriginalArtist, "Orig"}, {app::fcURL, "http://x.example"},
    {app::fcEncodedBy, "Enc"}, {app::fcCopyright, "(c)"}, {app::fcPublisher, "Pub"}};
// The cells that kFullV1 alone gives. ID3v1 has no composer, URL or publisher fields, so those
// columns stay empty when only this tag is read.
const std::vector<std::pair<int, QString>> kV1Cells = {
    {app::fcArtist, "V1 Artist"}, {app::fcTitle, "V1 Title"}, {app::fcAlbum, "V1 Album"}, {app::fcYear, "1980"},
    {app::fcTrack, "7"}, {app::fcGenre, "Rock"}, {app::fcComment, "v1 comment"}};

// NotAudio and Empty expect only the three file columns (name, size and date). The test also
// requires that neither produces a scan message.
std::vector<TReadCase> ReadCases() {
  return {
      {"V2OnlyBoth", mp3::Cat({kFullV2, mp3::Frames(100)}), 2, With(kV2Cells, StreamCells())},
      {"V1OnlyBoth", mp3::Cat({mp3::Frames(100), kFullV1}), 2, With(kV1Cells, StreamCells())},
      // ID3v2 wins where it has a value; the album it lacks comes from ID3v1.
      {"BothTagsBoth", mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}), 2,
       With(With(kV2Cells, {{app::fcAlbum, "V1 Album"}}), StreamCells())},
      {"BothTagsV2Only", mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}), 1, With(kV2Cells, StreamCells())},
      {"BothTagsV1Only", mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}), 0, With(kV1Cells, StreamCells())},
      {"BothTagsNoTagRead", mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}), 7, StreamCells()},
      {"NoTags", mp3::Frames(100), 2, StreamCells()},
      // A track of 0 and the "no genre" byte leave their cells empty.
      {"V1TrackZero", mp3::Cat({mp3::Frames(100), mp3::V1Tag({"T", "", "", "", "", 0, 255})}), 2,
       With({{app::fcTitle, "T"}}, StreamCells())},
      // In a 2.4 tag the year column shows the recording time.
      {"V24RecordingTime", mp3::Cat({mp3::V2Tag({{"TDRC", "2001-05-06"}, {"TYER", "1990"}}, 4), mp3::Frames(100)}),
       1, With({{app::fcYear, "2001-05-06"}}, StreamCells())},
      {"NotAudio", testutil::ToBytes("just some text, no frames at all"), 2, {}},
      {"Empty", {}, 2, {}},
  };
}

// The fixture has no members; every case builds its own folder, reader and record.
class ReadFileRowTest : public testing::TestWithParam<TReadCase> {};

// Every column is compared, so a cell filled that the case does not name fails as surely as a
// missing one.
TEST_P(ReadFileRowTest, FillsTheCellsTheTagsAndStreamGive) {
  const TReadCase& c = GetParam();
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), c.Content);
  const app::TFileRecord record = RecordFor(folder, "a.mp3");
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow row = app::ReadFileRow(reader, record, c.ReadTag, messages);

  // The array starts with empty QStrings, which are what the columns not named by the case must
  // hold.
  std::array<QString, app::kFileColumnCount> expected;
  expected[app::fcFileName] = "a.mp3";
  // The size column holds the plain byte count, not megabytes.
  expected[app::fcFileSize] = QString::number(c.Content.size());
  // The date comes from the fixed time in RecordFor, written day/month/year with the default
  // separators and no seconds.
  expected[app::fcDate] = "07/03/2024 09:05";
  for (const auto& [column, text] : c.Cells) expected[size_t(column)] = text;
  for (int i = 0; i < app::kFileColumnCount; ++i)
    EXPECT_EQ(row.Cells[size_t(i)].toStdString(), expected[size_t(i)].toStdString())
        << "column " << app::FileListColumns()[size_t(i)].Caption;
  // The row's path joins the record's folder, which ends in '/', with the file name.
  EXPECT_EQ(row.Data.Path, record.Path + "a.mp3");
  EXPECT_EQ(row.Data.Size, int64_t(c.Content.size()));
  EXPECT_EQ(row.ImageIndex, 2);
  // The streamed text is only evaluated when the check fails, that is when messages holds an
  // element, so front() is valid there.
  EXPECT_TRUE(messages.empty()) << messages.front().Text.toStdString();
}

// gtest builds each test name from the case Name, so the names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ReadFileRowTest, testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

// Data.Duration keeps the unrounded seconds: 100 × 417 × 8 / 128000 = 2.6, against the "00:03"
// shown in the cell.
TEST(ReadFileRow, DurationOfAValidStream) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), mp3::Frames(100));
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow row = app::ReadFileRow(reader, RecordFor(folder, "a.mp3"), 2, messages);
  EXPECT_NEAR(row.Data.Duration, 2.6, 0.05);
}

// A damaged ID3v2 header is only a warning on the row: no scan message is produced, and the ID3v1
// tag is still read.
TEST(ReadFileRow, ATagRunningPastTheEndIsReadAsFarAsTheFileGoesAndTheRowSaysSo) {
  testutil::TTempFolder folder;
  // The header promises a 1 MB tag in a file of a few hundred bytes.
  Bytes broken{'I', 'D', '3', 3, 0, 0, 0, 0x40, 0, 0};
  // In the syncsafe size bytes, 0x40 sits in the second byte, each byte worth 7 bits, so the size
  // is 64 × 2^14 = 1,048,576. The padding then stops the file after 300 bytes, with the ID3v1
  // block appended.
  broken.resize(300, 0);
  testutil::WriteFile(folder.File("broken.mp3"), mp3::Cat({broken, mp3::V1Tag({"Only v1", "", "", "", ""})}));
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow row = app::ReadFileRow(reader, RecordFor(folder, "broken.mp3"), 2, messages);
  EXPECT_TRUE(messages.empty());
  // The tag is cut short, and the ID3v1 block at the end lies inside it.
  ASSERT_EQ(row.Data.ReadWarnings.size(), 2);
  EXPECT_TRUE(row.Data.ReadWarnings[0].contains("cut short")) << row.Data.ReadWarnings[0].toStdString();
  EXPECT_EQ(row.Cells[app::fcTitle], "Only v1");
  EXPECT_EQ(row.Cells[app::fcFileName], "broken.mp3");
}

// The record is made while the file still exists, so the read fails on opening rather than in the
// search.
TEST(ReadFileRow, AVanishedFileIsOneErrorAndItsRowHasNoTagCells) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("gone.mp3"), mp3::Cat({kFullV2, mp3::Frames(10)}));
  const app::TFileRecord record = RecordFor(folder, "gone.mp3");
  std::remove(folder.File("gone.mp3").c_str());
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  const TFileRow row = app::ReadFileRow(reader, record, 2, messages);
  ASSERT_EQ(messages.size(), 1u) << "one message per file, not one per tag component";
  EXPECT_EQ(messages[0].Kind, TScanMessage::mkError);
  EXPECT_TRUE(row.Cells[app::fcArtist].isEmpty());
  EXPECT_TRUE(row.Cells[app::fcDuration].isEmpty());
  EXPECT_EQ(row.Data.Duration, 0);
}

TEST(ReadFileRow, NothingOfOneFileLeaksIntoTheNext) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("full.mp3"), mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}));
  testutil::WriteFile(folder.File("bare.mp3"), testutil::ToBytes("no audio"));
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  // The result is discarded; the call only leaves the reader's state from a fully tagged file.
  app::ReadFileRow(reader, RecordFor(folder, "full.mp3"), 2, messages);
  const TFileRow bare = app::ReadFileRow(reader, RecordFor(folder, "bare.mp3"), 2, messages);
  // The range from fcArtist to fcPublisher covers every tag and stream column, going by the
  // caption order checked at the end of the file.
  for (int c = app::fcArtist; c <= app::fcPublisher; ++c) EXPECT_TRUE(bare.Cells[size_t(c)].isEmpty()) << c;
  EXPECT_EQ(bare.Data.Duration, 0);
}

TEST(ID3RefreshInformation, RereadsSizeTagsAndDateButKeepsTheStreamColumns) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), mp3::Cat({kFullV2, mp3::Frames(100), kFullV1}));
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  TFileRow row = app::ReadFileRow(reader, RecordFor(folder, "a.mp3"), 2, messages);
  // Frames(50) would give 50 × 417 × 8 / 128000 ≈ 1.3 s, which is "00:01". An unchanged "00:03"
  // therefore proves the stream was not read again.
  const QString duration = row.Cells[app::fcDuration];

  // The tags are removed: with ReadTag 0 the ID3v1 columns are set even though no tag
  // exists, so they empty.
  const Bytes rewritten = mp3::Frames(50);
  testutil::WriteFile(folder.File("a.mp3"), rewritten);
  ASSERT_TRUE(app::ID3RefreshInformation(reader, row.Data.Path, row, 0, messages));
  EXPECT_EQ(row.Data.Size, int64_t(rewritten.size()));
  EXPECT_EQ(row.Cells[app::fcFileSize], QString::number(rewritten.size()));
  // From fcArtist to fcComment are the seven columns that ID3v1 fills (artist, title, album, year,
  // track, genre and comment).
  for (int c = app::fcArtist; c <= app::fcComment; ++c) EXPECT_TRUE(row.Cells[size_t(c)].isEmpty()) << c;
  EXPECT_EQ(row.Cells[app::fcComposer], "Composer") << "ReadTag 0 leaves the ID3v2-only columns";
  EXPECT_EQ(row.Cells[app::fcDuration], duration) << "the stream columns are not refreshed";
  EXPECT_FALSE(row.Cells[app::fcDate].isEmpty());

  // With ReadTag 2 the ID3v2 read also runs, finds no tag, and so clears composer.
  ASSERT_TRUE(app::ID3RefreshInformation(reader, row.Data.Path, row, 2, messages));
  EXPECT_TRUE(row.Cells[app::fcComposer].isEmpty());
  EXPECT_TRUE(messages.empty());
}

// The step run while the file is still open sees it as the row was refreshed from, and
// a failure of that step is reported like the read's own.
TEST(ID3RefreshInformation, TheStepWhileOpenReadsTheSameOpenAndItsFailureIsReported) {
  testutil::TTempFolder folder;
  testutil::WriteFile(folder.File("a.mp3"), mp3::Cat({kFullV2, mp3::Frames(10), kFullV1}));
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  // The row starts empty with only its path set: refresh fills it without an earlier ReadFileRow.
  TFileRow row;
  row.Data.Path = QString::fromStdString(folder.File("a.mp3"));
  bool sawOpen = false;
  // The step runs inside the refresh, while the reader still holds the file's ID3v2 header and
  // MPEG stream.
  ASSERT_TRUE(app::ID3RefreshInformation(reader, row.Data.Path, row, 2, messages, {}, [&] {
    sawOpen = reader.ID3v2Tag.Header().Exists() && reader.MPEGAudio.Valid();
  }));
  EXPECT_TRUE(sawOpen);

  // The step throws after the read. The call then returns false, and the exception's text becomes
  // the single error message.
  EXPECT_FALSE(app::ID3RefreshInformation(reader, row.Data.Path, row, 2, messages, {},
                                          [] { throw tags::ETagError("damaged"); }));
  // The first, successful call added nothing, so this one message comes from the throwing step.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, TScanMessage::mkError);
  EXPECT_EQ(messages[0].Text, "damaged");
  EXPECT_FALSE(row.Cells[app::fcTitle].isEmpty()) << "the row is refreshed all the same";
}

// A path that never existed gives false and a single error message.
TEST(ID3RefreshInformation, AMissingFileIsReported) {
  testutil::TTempFolder folder;
  app::TFileReader reader;
  std::vector<TScanMessage> messages;
  TFileRow row;
  EXPECT_FALSE(app::ID3RefreshInformation(reader, QString::fromStdString(folder.File("none.mp3")), row, 2, messages));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].Kind, TScanMessage::mkError);
}

// Halves go to the even second: 59.5 → 60 is "01:00", and 60.5 → 60 is also "01:00". Hours appear
// only from 3600 s and are not limited to two digits. Negative values and NaN show "00:00". The
// 10^15 s cap gives 277777777777 h with 2800 s left, which is 46:40.
TEST(FormatSeconds, Table) {
  const struct {
    double Seconds;
    const char* Text;
  } cases[] = {{0, "00:00"},       {59.4, "00:59"},       {59.5, "01:00"},   {60.5, "01:00"},
               {125, "02:05"},     {3599, "59:59"},       {3600, "01:00:00"}, {3725, "01:02:05"},
               {360000, "100:00:00"}, {-3, "00:00"}, {std::nan(""), "00:00"},
               {1e20, "277777777777:46:40"}};  // an absurd header is held at 10^15 s
  for (const auto& c : cases) EXPECT_EQ(app::FormatSeconds(c.Seconds).toStdString(), c.Text) << c.Seconds;
}

// Seconds are dropped (23:59:58 shows 23:59). The optional pair sets the date and time separators.
// Years are padded to four digits but never cut. An invalid QDateTime gives an empty cell.
TEST(FormatFileDate, Table) {
  const QDateTime when(QDate(2009, 12, 31), QTime(23, 59, 58));
  EXPECT_EQ(app::FormatFileDate(when).toStdString(), "31/12/2009 23:59");
  EXPECT_EQ(app::FormatFileDate(when, {u'.', u'-'}).toStdString(), "31.12.2009 23-59");
  EXPECT_EQ(app::FormatFileDate(QDateTime(QDate(1, 2, 3), QTime(4, 5))).toStdString(), "03/02/0001 04:05");
  EXPECT_EQ(app::FormatFileDate(QDateTime(QDate(345, 1, 9), QTime(0, 0))).toStdString(), "09/01/0345 00:00");
  // The last year of four digits, and the first of five.
  EXPECT_EQ(app::FormatFileDate(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))).toStdString(),
            "31/12/9999 23:59");
  EXPECT_EQ(app::FormatFileDate(QDateTime(QDate(10000, 1, 1), QTime(12, 0))).toStdString(),
            "01/01/10000 12:00");
  EXPECT_EQ(app::FormatFileDate(QDateTime()).toStdString(), "");
}

// The divisor is 2^20: 5000000 / 1048576 = 4.768, which gives "4.77 MB".
TEST(FormatMegabytes, TwoDecimalsWithTheGivenSeparator) {
  EXPECT_EQ(app::FormatMegabytes(5000000).toStdString(), "4.77 MB");
  EXPECT_EQ(app::FormatMegabytes(5000000, u',').toStdString(), "4,77 MB");
  EXPECT_EQ(app::FormatMegabytes(0).toStdString(), "0.00 MB");
}

// Each case is checked both ways round, so CompareCells must give -1, 0 or 1 and reverse its sign
// when the arguments swap.
TEST(CompareCells, Table) {
  const struct {
    app::TSortMethod Method;
    const char* A;
    const char* B;
    int Expected;
  } cases[] = {
      {app::smNumeric, "9", "10", -1},          {app::smNumeric, "3000000000", "100", 1},
      {app::smNumeric, "abc", "0", 0},          {app::smAlphaNoCase, "10", "9", -1},
      {app::smAlphaNoCase, "abc", "ABC", 0},    {app::smAlphaNoCase, "a_", "A.", 1},  // '_' > '.'
      {app::smAlphaNoCase, "ab", "abc", -1},    {app::smAlphaNoCase, "Z", "a", 1},
      {app::smAlphabetic, "Z", "a", -1},        {app::smTime, "00:59", "01:00", -1},
      {app::smTime, "59:59", "01:00:00", -1},   {app::smTime, "100:00:00", "99:59:59", 1},
      {app::smTime, "x", "00:00", 0},           {app::smDateTime, "31/12/2009 23:59", "01/01/2010 00:00", -1},
      {app::smDateTime, "01.02.2010 10-00", "31/01/2010 10:00", 1},
      {app::smFloat, "1.5", "1.25", 1},
      // A folder's subfolders come right after it, before any name that goes on with
      // another character; otherwise as smAlphaNoCase.
      {app::smPath, "A/B", "A-Z", -1},          {app::smPath, "A", "A/B", -1},
      {app::smPath, "a/b", "A/B", 0},           {app::smPath, "", "A", -1},
      {app::smPath, "CD 1/x", "CD 10", -1},     {app::smPath, "B", "a/z", 1},
  };
  // Examples: "3000000000" beats "100" as a number past 32 bits, and text that is not a number
  // compares equal to "0". smAlphabetic puts "Z" before "a", while smAlphaNoCase ranks "10" below
  // "9". smDateTime accepts either set of separators.
  for (const auto& c : cases) {
    EXPECT_EQ(app::CompareCells(c.Method, QString(c.A), QString(c.B)), c.Expected) << c.A << " vs " << c.B;
    EXPECT_EQ(app::CompareCells(c.Method, QString(c.B), QString(c.A)), -c.Expected) << c.B << " vs " << c.A;
  }
}

// soNone leaves the rows as given: "10 9 100" is not reordered.
TEST(SortRows, ByNumericColumnBothWaysAndNoneKeepsOrder) {
  std::vector<TFileRow> rows(3);
  const char* sizes[] = {"10", "9", "100"};
  for (int i = 0; i < 3; ++i) rows[size_t(i)].Cells[app::fcFileSize] = sizes[i];
  const auto order = [&rows] {
    std::string s;
    for (const auto& r : rows) s += r.Cells[app::fcFileSize].toStdString() + " ";
    return s;
  };
  app::SortRows(rows, app::fcFileSize, app::soNone);
  EXPECT_EQ(order(), "10 9 100 ");
  app::SortRows(rows, app::fcFileSize, app::soAscending);
  EXPECT_EQ(order(), "9 10 100 ");
  app::SortRows(rows, app::fcFileSize, app::soDescending);
  EXPECT_EQ(order(), "100 10 9 ");
}

// The sort works on keys computed once per row; its order must be the one the cells
// themselves give, compared two by two, with equal keys in their order before the sort.
TEST(SortRows, AgreesWithComparingTheCellsForEveryKindOfColumn) {
  const char* names[] = {"b.mp3", "A.mp3", "a.mp3", "B.MP3", "a_.mp3", "a..mp3", "", "ä.mp3", "a.mp3"};
  const char* sizes[] = {"10", "9", "x", "100", "9", "", "-5", "3000000000", "9"};
  const char* durations[] = {"01:00", "00:59", "59:59", "01:00:00", "", "100:00:00", "00:59", "x", "01:00"};
  const char* dates[] = {"31/12/2009 23:59", "01/01/2010 00:00", "01.01.2010 00-00", "", "31/12/2009 23:59",
                         "1/2/3 4:5", "junk", "01/01/2010 00:01", "31/12/2009 23:59"};
  const char* tracks[] = {"10/12", "2/12", "", "2", "x", "2/12", "1/3", "x", "10/12"};
  std::vector<TFileRow> original(std::size(names));
  for (size_t i = 0; i < original.size(); ++i) {
    original[i].Cells[app::fcFileName] = names[i];
    original[i].Cells[app::fcFileSize] = sizes[i];
    original[i].Cells[app::fcDuration] = durations[i];
    original[i].Cells[app::fcDate] = dates[i];
    original[i].Cells[app::fcTrack] = tracks[i];
    // ItemIndex records each row's place before the sort, so orders can be compared and rows
    // traced back.
    original[i].Data.ItemIndex = int(i);
  }
  // These five columns cover the five sort methods in use: text, number, time, date and
  // number/total.
  for (int column : {app::fcFileName, app::fcFileSize, app::fcDuration, app::fcDate, app::fcTrack}) {
    for (app::TSortOrder order : {app::soAscending, app::soDescending}) {
      const app::TSortMethod method = app::FileListColumns()[size_t(column)].SortMethod;
      const int sign = order == app::soDescending ? -1 : 1;
      std::vector<TFileRow> expected = original;
      // The reference is a stable sort on the signed comparison. For descending, equal cells must
      // therefore keep their input order, not be reversed.
      std::stable_sort(expected.begin(), expected.end(), [&](const TFileRow& x, const TFileRow& y) {
        return sign * app::CompareCells(method, x.Cells[size_t(column)], y.Cells[size_t(column)]) < 0;
      });
      std::vector<TFileRow> rows = original;
      app::SortRows(rows, column, order);
      std::vector<int> want, got;
      for (const TFileRow& r : expected) want.push_back(r.Data.ItemIndex);
      for (const TFileRow& r : rows) got.push_back(r.Data.ItemIndex);
      EXPECT_EQ(got, want) << "column " << column << " order " << order;
      // The rows moved whole.
      for (const TFileRow& r : rows)
        EXPECT_EQ(r.Cells[app::fcFileName], original[size_t(r.Data.ItemIndex)].Cells[app::fcFileName]);
    }
  }
}

// Sorted by folder, the files of a folder stay together, in name order whichever way the
// folders go: one album's "01.mp3" is never mixed with another's.
TEST(SortRows, ByFolderThenByName) {
  const struct {
    const char* Folder;
    const char* Name;
  } files[] = {
      {"CD2", "01.mp3"},  {"CD1", "02.mp3"},       {"", "z.mp3"},  {"CD1/Bonus", "01.mp3"},
      {"CD1", "01.mp3"},  {"CD1-Live", "01.mp3"},  {"cd2", "00.mp3"}, {"", "a.mp3"},
  };
  std::vector<TFileRow> original(std::size(files));
  for (size_t i = 0; i < original.size(); ++i) {
    original[i].Cells[app::fcFolder] = files[i].Folder;
    original[i].Cells[app::fcFileName] = files[i].Name;
  }
  const auto listed = [](const std::vector<TFileRow>& rows) {
    std::string s;
    for (const TFileRow& r : rows) s += r.Cells[app::fcFolder].toStdString() + ":" + r.Cells[app::fcFileName].toStdString() + " ";
    return s;
  };
  // In descending order the folders reverse, but names within a folder still ascend (CD1:01 before
  // CD1:02). soNone keeps the input order.
  const struct {
    app::TSortOrder Order;
    const char* Expected;
  } cases[] = {
      {app::soAscending, ":a.mp3 :z.mp3 CD1:01.mp3 CD1:02.mp3 CD1/Bonus:01.mp3 CD1-Live:01.mp3 cd2:00.mp3 CD2:01.mp3 "},
      {app::soDescending, "cd2:00.mp3 CD2:01.mp3 CD1-Live:01.mp3 CD1/Bonus:01.mp3 CD1:01.mp3 CD1:02.mp3 :a.mp3 :z.mp3 "},
      {app::soNone, "CD2:01.mp3 CD1:02.mp3 :z.mp3 CD1/Bonus:01.mp3 CD1:01.mp3 CD1-Live:01.mp3 cd2:00.mp3 :a.mp3 "},
  };
  // Only the folder column has a column to break its ties; the file name has none (-1).
  EXPECT_EQ(app::ThenSortColumn(app::fcFolder), app::fcFileName);
  EXPECT_EQ(app::ThenSortColumn(app::fcFileName), -1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    std::vector<TFileRow> rows = original;
    app::SortRows(rows, app::fcFolder, c.Order);
    EXPECT_EQ(listed(rows), c.Expected);
  }
}

// The root's trailing slash is optional and the result has none. "/music2" starts with the text
// "/music" but is not below it, so the path comes back whole, less its final slash.
TEST(RelativeFolder, Table) {
  const struct {
    const char* Root;
    const char* Path;
    const char* Expected;
  } cases[] = {
      {"/music", "/music/", ""},
      {"/music/", "/music/", ""},
      {"/music", "/music/CD1/", "CD1"},
      {"/music/", "/music/CD1/", "CD1"},
      {"/music", "/music/A/B c/", "A/B c"},
      {"/", "/music/", "music"},
      {"/music", "/music2/x/", "/music2/x"},  // not below the root: whole
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::RelativeFolder(QString(c.Root), QString(c.Path)).toStdString(), c.Expected) << c.Root << " " << c.Path;
}

// The first field is the duration in seconds and the fourth the size in bytes, as SumTotals bears
// out. The last argument is the number of rows selected after the change: 1 gives euShowFile, 2
// gives euClearAll, and 0 gives euNone.
TEST(UpdateSelectionTotals, FollowsSelectionChanges) {
  app::TFileData a{60, 0, "a", 1000, {}}, b{60, 1, "b", 500, {}};
  app::TFileTotals t;
  auto u = app::UpdateSelectionTotals(t, a, true, 1);
  EXPECT_EQ(u.Editor, app::euShowFile);
  u = app::UpdateSelectionTotals(u.Totals, b, true, 2);
  EXPECT_EQ(u.Editor, app::euClearAll);
  EXPECT_EQ(app::FormatSeconds(u.Totals.SelectedTime), "02:00");
  EXPECT_EQ(u.Totals.SelectedSize, 1500);
  u = app::UpdateSelectionTotals(u.Totals, a, false, 1);
  EXPECT_EQ(u.Editor, app::euShowFile);
  EXPECT_EQ(app::FormatSeconds(u.Totals.SelectedTime), "01:00");
  EXPECT_EQ(u.Totals.SelectedSize, 500);
  // The last deselection resets the sums exactly, whatever rounding gathered.
  u.Totals.SelectedTime = 1e-9;
  u = app::UpdateSelectionTotals(u.Totals, b, false, 0);
  EXPECT_EQ(u.Editor, app::euNone);
  EXPECT_EQ(u.Totals.SelectedTime, 0);
  EXPECT_EQ(u.Totals.SelectedSize, 0);
}

// Every row counts, whatever is selected; the selected sums stay at zero.
TEST(SumTotals, AddsSizeAndDurationOfEveryRow) {
  std::vector<TFileRow> rows(2);
  rows[0].Data = {2.5, 0, "a", 5000000, {}};
  rows[1].Data = {0, 1, "b", 10, {}};
  const app::TFileTotals t = app::SumTotals(rows);
  EXPECT_EQ(t.TotalSize, 5000010);
  EXPECT_DOUBLE_EQ(t.TotalTime, 2.5);
  EXPECT_EQ(t.SelectedSize, 0);
}

// Track and Disk hold "number/total": sorted by the number, then the total, not as text
// ("10/12" before "2/12"). Empty cells first, as the alphabetic columns put them; text
// without a leading number after every number, in its order before the sort.
TEST(SortRows, TrackAndDiskByNumberThenTotal) {
  // Ascending, the trace runs: "" first, the two "1/12" in input order, "2" before "2/10" before
  // "2/12" (no total ranks lowest), " 3 / 12", "10/12", "11/12". Last come "B-side" then "A-side",
  // in input order. Descending reverses the numbers, but the text-only cells still lead in input
  // order, and the empty cell goes last.
  const char* cells[] = {"10/12", "2/12", "", "1/12", "B-side", "2", "11/12", "2/10", "A-side", "1/12", " 3 / 12"};
  const struct {
    app::TSortOrder Order;
    std::vector<int> Expected;  // the rows' positions before the sort
  } cases[] = {
      {app::soAscending, {2, 3, 9, 5, 7, 1, 10, 0, 6, 4, 8}},
      {app::soDescending, {4, 8, 6, 0, 10, 1, 7, 5, 3, 9, 2}},
  };
  for (int column : {app::fcTrack, app::fcDisk}) {
    for (const auto& c : cases) {
      std::vector<TFileRow> rows(std::size(cells));
      for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Cells[size_t(column)] = cells[i];
        rows[i].Data.ItemIndex = int(i);
      }
      app::SortRows(rows, column, c.Order);
      std::vector<int> got;
      for (const TFileRow& r : rows) got.push_back(r.Data.ItemIndex);
      EXPECT_EQ(got, c.Expected) << "column " << column << " order " << c.Order;
    }
  }
}

// Blanks count as empty. Text after the leading number is ignored ("3a" equals "3"), and so are
// leading zeros. All cells without a number compare equal, and sort below any number that has one.
TEST(CompareCells, NumberAndTotal) {
  const struct {
    const char* A;
    const char* B;
    int Expected;
  } cases[] = {
      {"2/12", "10/12", -1}, {"1/12", "1/12", 0},  {"2", "2/1", -1},      {"2/9", "2/10", -1},
      {"", "1", -1},         {"  ", "", 0},        {"99/99", "x", -1},    {"B-side", "A-side", 0},
      {"3a", "3", 0},        {"3 /4", "3/4", 0},   {"07", "7", 0},        {"3000000000", "1", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::CompareCells(app::smNumberAndTotal, QString(c.A), QString(c.B)), c.Expected)
        << c.A << " vs " << c.B;
    EXPECT_EQ(app::CompareCells(app::smNumberAndTotal, QString(c.B), QString(c.A)), -c.Expected)
        << c.B << " vs " << c.A;
  }
}

// Only Track and Disk order by number and total; every other column keeps its order.
TEST(FileListColumns, SortMethods) {
  using enum app::TSortMethod;
  // In caption order: Year, Bitrate, Sample rate and BPM are numeric, Duration is by time, Date by
  // date and time, and Folder by the path rule.
  const app::TSortMethod expected[app::kFileColumnCount] = {
      smAlphaNoCase, smNumeric,        smAlphaNoCase, smAlphaNoCase, smAlphaNoCase, smNumeric,     smNumberAndTotal,
      smAlphaNoCase, smAlphaNoCase,    smTime,        smNumeric,     smNumeric,     smNumeric,     smNumberAndTotal,
      smAlphaNoCase, smAlphaNoCase,    smAlphaNoCase, smAlphaNoCase, smAlphaNoCase, smAlphaNoCase, smDateTime,
      smPath,
  };
  for (int column = 0; column < app::kFileColumnCount; ++column)
    EXPECT_EQ(app::FileListColumns()[size_t(column)].SortMethod, expected[column]) << "column " << column;
}

TEST(FileListColumns, CaptionsInOrder) {
  std::string all;
  for (const auto& c : app::FileListColumns()) all += std::string(c.Caption) + "|";
  // Joining the captions with '|' pins both their order and their number, 22.
  EXPECT_EQ(all,
            "File name|File size|Artist|Title|Album|Year|Track|Genre|Comment|Duration|Bitrate|Sample rate|BPM|"
            "Disk|Composer|Original artist|URL|Encoded by|Copyright|Publisher|Date|Folder|");
}

}  // namespace
