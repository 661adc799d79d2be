// The engine without sound that the command line and the tests play with: streams as long
// as their files, time that passes only when told, and quiet failures with their codes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include <QString>

#include "mp3builder.h"
#include "mpegaudio.h"
#include "nullaudioengine.h"
#include "testutil.h"

namespace {

using namespace app;

// Exercises the soundless engine through its public calls, with ErrorCode read after each call to
// see what that call reported. The fixture writes a 100-frame file when it is constructed,
// initializes the engine in SetUp, and hands out streams through Create. A stream's position moves
// only when the test calls Advance, and only while the stream plays. The InitFails, CreateFails
// and PlayFails switches turn a call into a failure with a chosen code. The last test replaces the
// global engine factory and puts the default back before it ends.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// 100 frames of MPEG-1 Layer III at 128 kbit/s, 44.1 kHz.
struct NullAudioEngineTest : ::testing::Test {
  // Folder must be declared before Song, because members are initialized in declaration order and
  // Song's initializer writes into Folder.
  testutil::TTempFolder Folder;
  TNullAudioEngine Engine;
  std::string Song = Folder.Put("song.mp3", mp3::Frames(100));

  // An ASSERT here ends the test before its body runs, so no test starts with an engine that
  // failed to initialize.
  void SetUp() override { ASSERT_TRUE(Engine.Init()); }
  TAudioHandle Create() {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void.
    const TAudioHandle h = Engine.StreamCreateFile(Q(Song));
    EXPECT_NE(h, 0u);
    return h;
  }
};

TEST_F(NullAudioEngineTest, LengthIsTheFilesDurationInStereoSamples) {
  tags::TMPEGAudio mpeg;
  mpeg.SetFileName(Song);
  mpeg.Open();
  ASSERT_TRUE(mpeg.Valid());
  const TAudioHandle h = Create();
  const int64_t length = Engine.ChannelGetLength(h);
  // Length is the duration rounded to whole samples at 44,100 Hz, times four bytes per stereo
  // sample; 100 frames of 1,152 samples come to about 460,800 bytes.
  EXPECT_EQ(length, std::llround(mpeg.Duration() * 44100) * 4);
  // About 100 frames of 1,152 samples, four bytes each.
  EXPECT_NEAR(double(length), 100 * 1152 * 4, 1152 * 4);
  EXPECT_EQ(length % 4, 0);
  EXPECT_EQ(Engine.ChannelGetPosition(h), 0);
  // Bytes convert to seconds at 44,100 × 4 = 176,400 bytes per second.
  EXPECT_DOUBLE_EQ(Engine.ChannelBytesToSeconds(h, length), double(length) / (44100 * 4));
  EXPECT_EQ(Engine.ChannelIsActive(h), caStopped);
  EXPECT_EQ(Engine.ErrorCode(), aeOk);
}

TEST_F(NullAudioEngineTest, FilesItCannotPlayGiveTheirCodes) {
  struct TCase {
    const char* Name;
    std::string Path;
    int Code;
  };
  // Paths that cannot be opened give aeFileOpen; files that open but hold no audio frame give
  // aeFormat.
  const TCase cases[] = {
      {"missing", Folder.File("gone.mp3"), aeFileOpen},
      {"folder", Folder.Path(), aeFileOpen},
      {"text", Folder.Put("notes.mp3", mp3::Text(std::string(3000, 'n'))), aeFormat},
      {"tags only", Folder.Put("tags.mp3", mp3::V2Tag({{"TIT2", "Tags"}})), aeFormat},
      {"empty", Folder.Put("empty.mp3", {}), aeFormat},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Engine.StreamCreateFile(Q(c.Path)), 0u) << c.Name;
    EXPECT_EQ(Engine.ErrorCode(), c.Code) << c.Name;
  }
  // A failed create leaves no stream behind.
  EXPECT_EQ(Engine.LiveStreams(), 0);
  // CreateFails makes even the valid song fail, and it reports aeFormat.
  Engine.CreateFails = true;
  EXPECT_EQ(Engine.StreamCreateFile(Q(Song)), 0u);
  EXPECT_EQ(Engine.ErrorCode(), aeFormat);
}

// Every call on a handle the engine does not know.
void ExpectEveryCallFailsQuietly(TNullAudioEngine& engine, TAudioHandle h, int code, const std::string& what) {
  // The buffer is filled with 7 so the final check shows that the failing ChannelGetFFT calls left
  // no 7 and no positive value behind.
  std::array<float, kFFTBins> fft;
  fft.fill(7);
  // Each lambda returns true only on success: -1 marks failure for length and position, a negative
  // value for seconds, and caStopped for activity.
  const std::pair<const char*, std::function<bool()>> calls[] = {
      {"ChannelPlay", [&] { return engine.ChannelPlay(h, false); }},
      {"ChannelPause", [&] { return engine.ChannelPause(h); }},
      {"ChannelStop", [&] { return engine.ChannelStop(h); }},
      {"StreamFree", [&] { return engine.StreamFree(h); }},
      {"ChannelGetLength", [&] { return engine.ChannelGetLength(h) != -1; }},
      {"ChannelGetPosition", [&] { return engine.ChannelGetPosition(h) != -1; }},
      {"ChannelSetPosition", [&] { return engine.ChannelSetPosition(h, 0); }},
      {"ChannelBytesToSeconds", [&] { return engine.ChannelBytesToSeconds(h, 0) >= 0; }},
      {"ChannelIsActive", [&] { return engine.ChannelIsActive(h) != caStopped; }},
      {"ChannelSetVolume", [&] { return engine.ChannelSetVolume(h, 0.5f); }},
      {"ChannelGetFFT", [&] { return engine.ChannelGetFFT(h, fft); }},
  };
  for (const auto& [name, call] : calls) {
    EXPECT_FALSE(call()) << what << ": " << name;
    // The code is checked after every call, so each call must set it itself and cannot rely on an
    // earlier one.
    EXPECT_EQ(engine.ErrorCode(), code) << what << ": " << name;
  }
  EXPECT_EQ(*std::max_element(fft.begin(), fft.end()), 0.0f) << what;
}

TEST_F(NullAudioEngineTest, HandlesThatAreZeroFreedOrUnknownFailQuietly) {
  const TAudioHandle live = Create();
  const TAudioHandle freed = Create();
  ASSERT_TRUE(Engine.StreamFree(freed));
  ExpectEveryCallFailsQuietly(Engine, 0, aeHandle, "zero");
  ExpectEveryCallFailsQuietly(Engine, freed, aeHandle, "freed");
  ExpectEveryCallFailsQuietly(Engine, 4711, aeHandle, "unknown");
  // The live stream went through all that untouched, and a new one gets a new number.
  EXPECT_EQ(Engine.LiveStreams(), 1);
  EXPECT_EQ(Engine.ChannelGetPosition(live), 0);
  const TAudioHandle next = Create();
  // The next stream gets a new number, not the freed handle or the live one.
  EXPECT_NE(next, freed);
  EXPECT_NE(next, live);
}

TEST(NullAudioEngine, EveryCallBeforeASuccessfulInitFailsWithItsCode) {
  testutil::TTempFolder folder;
  const std::string song = folder.Put("song.mp3", mp3::Frames(10));
  TNullAudioEngine engine;
  engine.InitFails = true;
  // A failed Init reports aeDriver, and every later call reports aeInit because the engine never
  // came up.
  EXPECT_FALSE(engine.Init());
  EXPECT_EQ(engine.ErrorCode(), aeDriver);
  EXPECT_EQ(engine.StreamCreateFile(Q(song)), 0u);
  EXPECT_EQ(engine.ErrorCode(), aeInit);
  ExpectEveryCallFailsQuietly(engine, 1, aeInit, "before Init");
  // Stop and Free before a successful Init also report aeInit.
  engine.Stop();
  EXPECT_EQ(engine.ErrorCode(), aeInit);
  engine.Free();
  EXPECT_EQ(engine.ErrorCode(), aeInit);

  // A failed Init does not block a later one; clearing the switch lets the engine start.
  engine.InitFails = false;
  ASSERT_TRUE(engine.Init());
  EXPECT_EQ(engine.ErrorCode(), aeOk);
  EXPECT_NE(engine.StreamCreateFile(Q(song)), 0u);
}

TEST_F(NullAudioEngineTest, TimePassesOnlyForPlayingStreams) {
  const TAudioHandle playing = Create();
  const TAudioHandle idle = Create();
  // Advance counts bytes and moves only playing streams, so this call changes nothing.
  Engine.Advance(1000);
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 0);
  ASSERT_TRUE(Engine.ChannelPlay(playing, false));
  EXPECT_EQ(Engine.ChannelIsActive(playing), caPlaying);
  Engine.Advance(1000);
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 1000);
  EXPECT_EQ(Engine.ChannelGetPosition(idle), 0);

  ASSERT_TRUE(Engine.ChannelPause(playing));
  EXPECT_EQ(Engine.ChannelIsActive(playing), caPaused);
  Engine.Advance(1000);
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 1000);
  ASSERT_TRUE(Engine.ChannelPlay(playing, false));  // resumes where it was
  Engine.Advance(500);
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 1500);

  ASSERT_TRUE(Engine.ChannelStop(playing));  // the position stays
  EXPECT_EQ(Engine.ChannelIsActive(playing), caStopped);
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 1500);
  // With restart set, Play moves back to position 0 before playing.
  ASSERT_TRUE(Engine.ChannelPlay(playing, true));  // from the start
  EXPECT_EQ(Engine.ChannelGetPosition(playing), 0);
  EXPECT_EQ(Engine.ChannelIsActive(playing), caPlaying);
}

TEST_F(NullAudioEngineTest, AStreamStopsAtItsEnd) {
  const TAudioHandle h = Create();
  const int64_t length = Engine.ChannelGetLength(h);
  ASSERT_TRUE(Engine.ChannelPlay(h, false));
  // length - 4 leaves one stereo sample; the next Advance goes past the end, the position stops at
  // length and the stream stops.
  Engine.Advance(length - 4);
  EXPECT_EQ(Engine.ChannelIsActive(h), caPlaying);
  Engine.Advance(1000);
  EXPECT_EQ(Engine.ChannelIsActive(h), caStopped);
  EXPECT_EQ(Engine.ChannelGetPosition(h), length);
  // Played again without a restart it has nothing left to give.
  ASSERT_TRUE(Engine.ChannelPlay(h, false));
  EXPECT_EQ(Engine.ChannelIsActive(h), caStopped);
  ASSERT_TRUE(Engine.ChannelPlay(h, true));
  EXPECT_EQ(Engine.ChannelIsActive(h), caPlaying);
}

TEST_F(NullAudioEngineTest, PositionsOutsideTheStreamAreRefused) {
  const TAudioHandle h = Create();
  const int64_t length = Engine.ChannelGetLength(h);
  ASSERT_TRUE(Engine.ChannelPlay(h, false));
  EXPECT_TRUE(Engine.ChannelSetPosition(h, length / 2));
  EXPECT_EQ(Engine.ChannelGetPosition(h), length / 2);
  // Values past length and below zero are refused with aePosition, and the position stays where it
  // was.
  for (const int64_t bad : {length + 1, length + 100000, int64_t(-1)}) {
    EXPECT_FALSE(Engine.ChannelSetPosition(h, bad)) << bad;
    EXPECT_EQ(Engine.ErrorCode(), aePosition) << bad;
    EXPECT_EQ(Engine.ChannelGetPosition(h), length / 2) << bad;
  }
  EXPECT_EQ(Engine.ChannelIsActive(h), caPlaying);
  // Setting the position to length itself is allowed and stops a playing stream.
  EXPECT_TRUE(Engine.ChannelSetPosition(h, length));  // the very end: played out
  EXPECT_EQ(Engine.ChannelIsActive(h), caStopped);
  EXPECT_EQ(Engine.ErrorCode(), aeOk);
}

TEST_F(NullAudioEngineTest, TheSpectrumIsHeardOnlyWhilePlaying) {
  const TAudioHandle h = Create();
  // Engine.FFT is the spectrum a playing stream returns; the ramp gives each bin a different
  // value.
  for (int i = 0; i < kFFTBins; ++i) Engine.FFT[size_t(i)] = float(i) / kFFTBins;
  std::array<float, kFFTBins> fft;
  const auto fetch = [&] {
    // Filling with -1 makes the zero results prove the buffer was overwritten, not left alone.
    fft.fill(-1);
    EXPECT_TRUE(Engine.ChannelGetFFT(h, fft));
    return fft;
  };
  const std::array<float, kFFTBins> zeros{};
  EXPECT_EQ(fetch(), zeros) << "stopped";
  ASSERT_TRUE(Engine.ChannelPlay(h, false));
  EXPECT_EQ(fetch(), Engine.FFT) << "playing";
  ASSERT_TRUE(Engine.ChannelPause(h));
  EXPECT_EQ(fetch(), zeros) << "paused";
}

TEST_F(NullAudioEngineTest, VolumeIsKeptPerStreamWithinItsRange) {
  const TAudioHandle a = Create();
  const TAudioHandle b = Create();
  // A new stream starts at full volume.
  EXPECT_FLOAT_EQ(Engine.VolumeOf(a), 1.0f);
  EXPECT_TRUE(Engine.ChannelSetVolume(a, 0.8f));
  EXPECT_FLOAT_EQ(Engine.VolumeOf(a), 0.8f);
  EXPECT_FLOAT_EQ(Engine.VolumeOf(b), 1.0f);
  // Out-of-range volumes are accepted, clamped to 0..1, and still return true.
  EXPECT_TRUE(Engine.ChannelSetVolume(b, 1.5f));
  EXPECT_FLOAT_EQ(Engine.VolumeOf(b), 1.0f);
  EXPECT_TRUE(Engine.ChannelSetVolume(b, -0.5f));
  EXPECT_FLOAT_EQ(Engine.VolumeOf(b), 0.0f);
}

TEST_F(NullAudioEngineTest, StopHoldsThePlayingStreamsAndFreeReleasesThemAll) {
  const TAudioHandle a = Create();
  const TAudioHandle b = Create();
  ASSERT_TRUE(Engine.ChannelPlay(a, false));
  // Engine Stop pauses playing streams and leaves stopped ones alone; a paused stream does not
  // move on Advance.
  Engine.Stop();
  EXPECT_EQ(Engine.ChannelIsActive(a), caPaused);
  EXPECT_EQ(Engine.ChannelIsActive(b), caStopped);
  Engine.Advance(1000);
  EXPECT_EQ(Engine.ChannelGetPosition(a), 0);

  // Free releases every stream and puts the engine back into its state before Init, so later calls
  // report aeInit.
  Engine.Free();
  EXPECT_EQ(Engine.ErrorCode(), aeOk);
  EXPECT_EQ(Engine.LiveStreams(), 0);
  EXPECT_FALSE(Engine.StreamFree(a));
  EXPECT_EQ(Engine.ErrorCode(), aeInit);
  EXPECT_EQ(Engine.StreamCreateFile(Q(Song)), 0u);
  EXPECT_EQ(Engine.ErrorCode(), aeInit);
}

TEST_F(NullAudioEngineTest, PlayFailsWhenToldAndTheStreamStaysIdle) {
  const TAudioHandle h = Create();
  // PlayFails reports aeStart and leaves the stream stopped.
  Engine.PlayFails = true;
  EXPECT_FALSE(Engine.ChannelPlay(h, false));
  EXPECT_EQ(Engine.ErrorCode(), aeStart);
  EXPECT_EQ(Engine.ChannelIsActive(h), caStopped);
}

TEST(NullAudioEngine, IsWhatTheFactoryGivesUntilAnotherIsInstalled) {
  EXPECT_NE(dynamic_cast<TNullAudioEngine*>(CreateAudioEngine().get()), nullptr);
  int made = 0;
  // The installed factory runs once for each CreateAudioEngine call; made counts those calls.
  SetAudioEngineFactory([&made] {
    ++made;
    auto engine = std::make_unique<TNullAudioEngine>();
    engine->InitFails = true;
    return engine;
  });
  auto engine = CreateAudioEngine();
  EXPECT_EQ(made, 1);
  EXPECT_FALSE(engine->Init());
  // An empty function puts the default factory back; without this the lambda, which captures the
  // local made by reference, would outlive it.
  SetAudioEngineFactory({});
  EXPECT_NE(dynamic_cast<TNullAudioEngine*>(CreateAudioEngine().get()), nullptr);
}

}  // namespace
