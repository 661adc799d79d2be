#include "mpegdecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <vector>

#include "mp3builder.h"
#include "testutil.h"
#include "tonemp3.h"

namespace {

using app::TMpegDecoder;

constexpr double kToneHz = 1000;

struct TToneCase {
  int Rate;
  int Channels;
  int Kbps;
  int SamplesPerFrame;  // MPEG-1 Layer III 1152, MPEG-2 576
};

std::string Name(const TToneCase& c) {
  return std::to_string(c.Rate) + (c.Channels == 1 ? "Mono" : "Stereo");
}

// Decodes what is left of the stream in pieces of an odd size, so that reads ending
// inside a frame are covered too.
std::vector<int16_t> DecodeRest(TMpegDecoder& decoder) {
  std::vector<int16_t> out;
  std::vector<uint8_t> buffer(4 * 1000 + 2);
  for (;;) {
    const size_t got = decoder.Read(buffer);
    EXPECT_EQ(got % 4, 0u);
    if (got == 0) break;
    const size_t at = out.size();
    out.resize(at + got / 2);
    std::memcpy(out.data() + at, buffer.data(), got);
  }
  return out;
}

class MpegDecoderTone : public ::testing::TestWithParam<TToneCase> {
 protected:
  void SetUp() override {
    if (!tone::HaveLame()) GTEST_SKIP() << "lame is not installed";
    const TToneCase& c = GetParam();
    const std::string wav = Folder_.File("tone.wav");
    Mp3_ = Folder_.File("tone.mp3");
    ASSERT_TRUE(tone::WriteWav(wav, c.Rate, c.Channels, 1.0, kToneHz));
    ASSERT_TRUE(tone::Encode(wav, Mp3_, c.Kbps));
  }

  testutil::TTempFolder Folder_;
  std::string Mp3_;
};

TEST_P(MpegDecoderTone, DecodesTheToneAtItsRateAndLength) {
  const TToneCase& c = GetParam();
  TMpegDecoder decoder;
  ASSERT_TRUE(decoder.Open(QString::fromStdString(Mp3_)));
  EXPECT_TRUE(decoder.IsOpen());
  EXPECT_EQ(decoder.Rate(), c.Rate);
  // One second of source; the encoder's delay and padding are cut away by the
  // library, to within one frame.
  const int64_t sourceBytes = int64_t(c.Rate) * 4;
  EXPECT_NEAR(double(decoder.LengthBytes()), double(sourceBytes), double(c.SamplesPerFrame) * 4);
  EXPECT_EQ(decoder.LengthBytes() % 4, 0);
  EXPECT_EQ(decoder.PositionBytes(), 0);

  const std::vector<int16_t> pcm = DecodeRest(decoder);
  EXPECT_FALSE(decoder.Failed());
  EXPECT_EQ(int64_t(pcm.size()) * 2, decoder.LengthBytes());
  EXPECT_EQ(decoder.PositionBytes(), decoder.LengthBytes());
  // Both channels carry the tone, a mono file too (doubled by the library).
  for (int channel = 0; channel < 2; ++channel) {
    std::vector<int16_t> samples = tone::Channel(pcm, channel);
    // The middle half: clear of the encoder's fade-in and the end.
    const std::span<const int16_t> middle(samples.data() + samples.size() / 4, samples.size() / 2);
    EXPECT_GT(tone::Rms(middle), 0.5 * 32767 * 0.5) << "channel " << channel;  // sine RMS is 0.707 of its peak
    EXPECT_NEAR(tone::ZeroCrossingFrequency(middle, c.Rate), kToneHz, 10) << "channel " << channel;
  }
  // At the end: nothing more, and no error.
  std::vector<uint8_t> more(4096);
  EXPECT_EQ(decoder.Read(more), 0u);
  EXPECT_FALSE(decoder.Failed());
}

TEST_P(MpegDecoderTone, SeekRoundsDownToTheStartOfAFrame) {
  const TToneCase& c = GetParam();
  TMpegDecoder decoder;
  ASSERT_TRUE(decoder.Open(QString::fromStdString(Mp3_)));
  const std::vector<int16_t> whole = DecodeRest(decoder);
  const int64_t frameBytes = int64_t(c.SamplesPerFrame) * 4;

  const int64_t wanted = decoder.LengthBytes() / 2 + 6;  // not on a sample boundary
  const int64_t at = decoder.SeekBytes(wanted);
  ASSERT_GE(at, 0);
  EXPECT_LE(at, wanted);
  EXPECT_GT(at, wanted - frameBytes);
  EXPECT_EQ(at % 4, 0);
  EXPECT_EQ(decoder.PositionBytes(), at);
  // A frame start: seeking to it stays there, one sample before it goes a whole
  // frame back.
  EXPECT_EQ(decoder.SeekBytes(at), at);
  EXPECT_EQ(decoder.SeekBytes(at - 4), at - frameBytes);
  ASSERT_EQ(decoder.SeekBytes(at), at);

  // Decoding goes on from there with the same tone and ends at the same length.
  const std::vector<int16_t> rest = DecodeRest(decoder);
  EXPECT_EQ(int64_t(rest.size()) * 2, decoder.LengthBytes() - at);
  const std::vector<int16_t> left = tone::Channel(rest, 0);
  const std::span<const int16_t> head(left.data(), std::min<size_t>(left.size(), size_t(c.Rate / 10)));
  EXPECT_NEAR(tone::ZeroCrossingFrequency(head, c.Rate), kToneHz, 20);
  // Sample for sample what the decode from the start gave there, but for rounding.
  const size_t offset = size_t(at / 2);
  int worst = 0;
  for (size_t i = 0; i < rest.size() && offset + i < whole.size(); ++i)
    worst = std::max(worst, std::abs(int(rest[i]) - int(whole[offset + i])));
  EXPECT_LE(worst, 2);

  // Back to the start, to the very end, and out of range.
  EXPECT_EQ(decoder.SeekBytes(0), 0);
  EXPECT_GE(decoder.SeekBytes(decoder.LengthBytes()), decoder.LengthBytes() - frameBytes);
  EXPECT_EQ(decoder.SeekBytes(decoder.LengthBytes() + 4), -1);
  EXPECT_EQ(decoder.SeekBytes(-4), -1);
}

INSTANTIATE_TEST_SUITE_P(Files, MpegDecoderTone,
                         ::testing::Values(TToneCase{44100, 1, 128, 1152}, TToneCase{44100, 2, 128, 1152},
                                           TToneCase{22050, 1, 64, 576}, TToneCase{22050, 2, 64, 576}),
                         [](const auto& info) { return Name(info.param); });

TEST(MpegDecoder, OpensBuiltFramesAfterATag) {
  testutil::TTempFolder folder;
  testutil::Bytes bytes = mp3::V2Tag({{"TIT2", "Title"}});
  const testutil::Bytes frames = mp3::Frames(20);
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  const std::string path = folder.Put("built.mp3", bytes);
  TMpegDecoder decoder;
  ASSERT_TRUE(decoder.Open(QString::fromStdString(path)));
  EXPECT_EQ(decoder.Rate(), 44100);
  EXPECT_GT(decoder.LengthBytes(), 0);
  EXPECT_LE(decoder.LengthBytes(), 20 * 1152 * 4);
  EXPECT_EQ(int64_t(DecodeRest(decoder).size()) * 2, decoder.LengthBytes());
  decoder.Close();
  EXPECT_FALSE(decoder.IsOpen());
  EXPECT_EQ(decoder.LengthBytes(), 0);
  std::vector<uint8_t> buffer(64);
  EXPECT_EQ(decoder.Read(buffer), 0u);
  EXPECT_EQ(decoder.SeekBytes(0), -1);
}

TEST(MpegDecoder, RefusesWhatIsNoMpegAudio) {
  testutil::TTempFolder folder;
  const std::string text = folder.Put("notes.mp3", testutil::ToBytes(std::string(5000, 'x') + "plain text\n"));
  const std::string empty = folder.Put("empty.mp3", {});
  for (const std::string& path : {text, empty, folder.File("missing.mp3"), folder.Path()}) {
    TMpegDecoder decoder;
    EXPECT_FALSE(decoder.Open(QString::fromStdString(path))) << path;
    EXPECT_FALSE(decoder.IsOpen()) << path;
    EXPECT_EQ(decoder.LengthBytes(), 0) << path;
  }
  // A decoder that failed once opens the next file.
  TMpegDecoder decoder;
  EXPECT_FALSE(decoder.Open(QString::fromStdString(text)));
  EXPECT_TRUE(decoder.Open(QString::fromStdString(folder.Put("good.mp3", mp3::Frames(4)))));
}

TEST(MpegDecoder, ManyDecodersOpenAtOnceOnSeveralThreads) {
  testutil::TTempFolder folder;
  const std::string path = folder.Put("built.mp3", mp3::Frames(10));
  std::vector<std::future<int64_t>> runs;
  for (int i = 0; i < 8; ++i)
    runs.push_back(std::async(std::launch::async, [&path] {
      TMpegDecoder decoder;
      if (!decoder.Open(QString::fromStdString(path))) return int64_t(-1);
      return int64_t(DecodeRest(decoder).size()) * 2;
    }));
  std::vector<int64_t> lengths;
  for (auto& run : runs) lengths.push_back(run.get());
  for (const int64_t length : lengths) {
    EXPECT_GT(length, 0);
    EXPECT_EQ(length, lengths.front());
  }
}

}  // namespace
