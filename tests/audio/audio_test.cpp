// The real sound output, played into a private PulseAudio server with one null sink and
// recorded from that sink's monitor. Without a sound server only the engine's start-up
// failure is checked.

#include "qtaudioengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "testutil.h"
#include "tonemp3.h"

namespace {

using namespace app;
using namespace std::chrono_literals;

constexpr double kToneHz = 1000;
constexpr int kRate = 44100;

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Lets the sink's timers run for `ms` on this thread, the window's thread of a program.
void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

// Pumps until `done` or `limitMs`; true when `done`.
template <typename F>
bool PumpUntil(F done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

// The private server, its folder and the application object, shared by every test of
// the program: Qt's audio back end connects once, to the server named when it starts.
struct TSoundWorld {
  std::unique_ptr<testutil::TTempFolder> Folder;
  std::string Dir;
  bool ServerUp = false;
  bool NoServer = false;  // none could be started: Init must fail
  bool HaveLame = false;
  std::unique_ptr<QCoreApplication> App;

  std::string Environment() const {
    return "HOME='" + Dir + "' PULSE_RUNTIME_PATH='" + Dir + "/run' PULSE_STATE_PATH='" + Dir +
           "/state' PULSE_CONFIG_PATH='" + Dir + "/config' XDG_RUNTIME_DIR='" + Dir + "' ";
  }

  void Start() {
    if (App) return;
    Folder = std::make_unique<testutil::TTempFolder>();
    Dir = Folder->Path() + "/pa";
    std::filesystem::create_directories(Dir);
    ::chmod(Dir.c_str(), 0700);
    HaveLame = tone::HaveLame();
    // Set for this process before any Qt audio object exists; the server gets them too.
    qputenv("HOME", QByteArray::fromStdString(Dir));
    qputenv("PULSE_RUNTIME_PATH", QByteArray::fromStdString(Dir + "/run"));
    qputenv("PULSE_STATE_PATH", QByteArray::fromStdString(Dir + "/state"));
    qputenv("PULSE_CONFIG_PATH", QByteArray::fromStdString(Dir + "/config"));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Dir));
    const std::string socket = Dir + "/native";
    if (Run("pulseaudio --version")) {
      Run(Environment() + "pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-target=stderr "
                          "-L 'module-native-protocol-unix auth-anonymous=1 socket=" +
          socket + "' -L 'module-null-sink sink_name=nullsink sink_properties=device.description=NullSink'");
      qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + socket));
      for (int i = 0; i < 100 && !ServerUp; ++i) {
        ServerUp = Run("pactl info");
        if (!ServerUp) std::this_thread::sleep_for(50ms);
      }
    }
    NoServer = !ServerUp;
    if (!ServerUp) qputenv("PULSE_SERVER", QByteArray::fromStdString("unix:" + Dir + "/no-server"));
    static int argc = 1;
    static char name[] = "audio_tests";
    static char* argv[] = {name, nullptr};
    App = std::make_unique<QCoreApplication>(argc, argv);
  }

  void Stop() {
    if (ServerUp) {
      if (!Run(Environment() + "pulseaudio --kill")) {
        std::ifstream pid(Dir + "/run/pid");
        int id = 0;
        if (pid >> id && id > 0) ::kill(id, SIGTERM);
      }
      ServerUp = false;
    }
    Folder.reset();
  }
};

TSoundWorld& World() {
  // Never destroyed: Qt's audio back end keeps objects of the application's thread
  // until the process ends, later than any static of this file would live.
  static auto* world = new TSoundWorld;
  return *world;
}

// The server goes when the tests are done, whichever of them ran.
class TSoundEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { World().Stop(); }
};
[[maybe_unused]] const auto* const kSoundEnvironment = ::testing::AddGlobalTestEnvironment(new TSoundEnvironment);

// Records the null sink's monitor as 16-bit stereo at 44.1 kHz into a file until
// stopped.
class TRecorder {
 public:
  explicit TRecorder(const std::string& path) : Path_(path) {
    const std::string pidFile = path + ".pid";
    Run("parec --device=nullsink.monitor --latency-msec=20 --format=s16le --rate=44100 --channels=2 --raw > '" + path +
        "' 2>/dev/null & echo $! > '" + pidFile + "'");
    std::ifstream pid(pidFile);
    pid >> Pid_;
    // The recorder connects within a moment; what it misses is silence before the play.
    std::this_thread::sleep_for(300ms);
  }
  ~TRecorder() { Stop(); }

  std::vector<int16_t> Stop() {
    if (Pid_ > 0) {
      ::kill(Pid_, SIGTERM);
      Pid_ = 0;
      std::this_thread::sleep_for(100ms);
    }
    std::vector<int16_t> out;
    std::ifstream in(Path_, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out.resize(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
  }

 private:
  std::string Path_;
  int Pid_ = 0;
};

// The part of a recording that is not silence, trimmed to whole stereo frames.
std::vector<int16_t> Audible(const std::vector<int16_t>& recording) {
  size_t first = recording.size(), last = 0;
  for (size_t i = 0; i < recording.size(); ++i)
    if (std::abs(int(recording[i])) > 200) {
      first = std::min(first, i);
      last = i;
    }
  if (first >= last) return {};
  first -= first % 2;
  last += 2 - last % 2;
  return {recording.begin() + long(first), recording.begin() + long(std::min(last, recording.size()))};
}

// The samples of one channel without stretches of silence, should the sink have run dry
// for a moment on a busy machine: the pitch is measured over what sounded.
std::vector<int16_t> Sounding(const std::vector<int16_t>& samples) {
  constexpr size_t kQuietRun = 32;  // a 1 kHz tone is near zero for a sample or two
  std::vector<int16_t> out;
  size_t quiet = 0;
  for (const int16_t s : samples) {
    quiet = std::abs(int(s)) < 200 ? quiet + 1 : 0;
    out.push_back(s);
    if (quiet == kQuietRun) out.resize(out.size() - kQuietRun);
    else if (quiet > kQuietRun) out.pop_back();
  }
  return out;
}

class AudioOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { World().Start(); }

  void SetUp() override {
    if (!World().ServerUp) GTEST_SKIP() << "no PulseAudio server could be started";
    if (!World().HaveLame) GTEST_SKIP() << "lame is not installed";
  }

  // A tone MP3 of `seconds` at 44.1 kHz stereo.
  std::string Tone(double seconds, const std::string& name = "tone") {
    const std::string wav = Folder_.File(name + ".wav"), mp3 = Folder_.File(name + ".mp3");
    EXPECT_TRUE(tone::WriteWav(wav, kRate, 2, seconds, kToneHz));
    EXPECT_TRUE(tone::Encode(wav, mp3, 128));
    return mp3;
  }

  testutil::TTempFolder Folder_;
};

TEST_F(AudioOutput, PlaysTheToneIntoTheSinkToItsEnd) {
  TQtAudioEngine engine;
  ASSERT_TRUE(engine.Init()) << engine.ErrorCode();
  EXPECT_EQ(engine.ErrorCode(), aeOk);
  const TAudioHandle stream = engine.StreamCreateFile(QString::fromStdString(Tone(1.0)));
  ASSERT_NE(stream, 0u) << engine.ErrorCode();
  const int64_t length = engine.ChannelGetLength(stream);
  EXPECT_NEAR(double(length), kRate * 4.0, 1152 * 4);
  EXPECT_NEAR(engine.ChannelBytesToSeconds(stream, length), 1.0, 0.03);
  EXPECT_EQ(engine.ChannelGetPosition(stream), 0);
  EXPECT_EQ(engine.ChannelIsActive(stream), caStopped);

  TRecorder recorder(Folder_.File("heard.raw"));
  QElapsedTimer sincePlay;
  sincePlay.start();
  ASSERT_TRUE(engine.ChannelPlay(stream, false)) << engine.ErrorCode();
  EXPECT_NE(engine.ChannelIsActive(stream), caStopped);
  // The position only moves on and never passes the end; the spectrum is asked while
  // it plays as the display does.
  int64_t last = 0;
  bool moved = false;
  std::array<float, kFFTBins> magnitudes{};
  // The tone's bin of a 1,024-point transform, and how often the spectrum peaked there
  // (or beside it) while something was heard.
  const int toneBin = int(std::lround(kToneHz * 1024.0 / kRate));
  int spectra = 0;
  int peaksAtTheTone = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const int64_t now = engine.ChannelGetPosition(stream);
        // What was heard, not what was handed to the sink ahead of it: never more than
        // the time since the start (a slow machine only makes that bound looser).
        const int64_t bound = (sincePlay.elapsed() + 50) * kRate * 4 / 1000;
        EXPECT_LE(now, std::max(bound, length * int64_t(now == length)));
        EXPECT_GE(now, last);
        EXPECT_LE(now, length);
        EXPECT_EQ(now % 4, 0);
        moved = moved || (now > 0 && now < length);
        last = now;
        EXPECT_TRUE(engine.ChannelGetFFT(stream, magnitudes));
        const auto peak = std::max_element(magnitudes.begin(), magnitudes.end());
        if (*peak > 0.05f) {
          ++spectra;
          peaksAtTheTone += std::abs(int(peak - magnitudes.begin()) - toneBin) <= 1;
        }
        return engine.ChannelIsActive(stream) == caStopped;
      },
      15000))
      << "the stream never ended";
  EXPECT_TRUE(moved);
  EXPECT_EQ(engine.ChannelGetPosition(stream), length);
  // The display's spectrum of what was heard peaks at the tone.
  EXPECT_GT(spectra, 5);
  EXPECT_EQ(peaksAtTheTone, spectra) << toneBin;
  Pump(300);  // the sink's last bytes reach the monitor
  const std::vector<int16_t> audible = Audible(recorder.Stop());

  // All of the tone was heard, at its pitch, in both channels.
  EXPECT_GT(audible.size() / 2, size_t(kRate * 0.9)) << "frames heard";
  for (int channel = 0; channel < 2; ++channel) {
    const std::vector<int16_t> samples = Sounding(tone::Channel(audible, channel));
    EXPECT_GT(tone::Rms(samples), 0.3 * 32767 * 0.5) << "channel " << channel;
    EXPECT_NEAR(tone::ZeroCrossingFrequency(samples, kRate), kToneHz, 15) << "channel " << channel;
  }
  // Played again after its end, it starts from the beginning.
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  EXPECT_LT(engine.ChannelGetPosition(stream), length / 2);
  EXPECT_TRUE(engine.StreamFree(stream));
}

TEST_F(AudioOutput, PausesSeeksStopsAndRestarts) {
  TQtAudioEngine engine;
  ASSERT_TRUE(engine.Init());
  const TAudioHandle stream = engine.StreamCreateFile(QString::fromStdString(Tone(4.0)));
  ASSERT_NE(stream, 0u);
  const int64_t length = engine.ChannelGetLength(stream);
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  ASSERT_TRUE(PumpUntil([&] { return engine.ChannelGetPosition(stream) > 0; }, 5000));

  // Paused, it holds still.
  ASSERT_TRUE(engine.ChannelPause(stream));
  EXPECT_EQ(engine.ChannelIsActive(stream), caPaused);
  const int64_t paused = engine.ChannelGetPosition(stream);
  Pump(300);
  EXPECT_EQ(engine.ChannelGetPosition(stream), paused);
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  EXPECT_NE(engine.ChannelIsActive(stream), caPaused);
  EXPECT_GE(engine.ChannelGetPosition(stream), paused);

  // A seek goes to the start of the frame holding the byte, while playing and paused.
  const int64_t frameBytes = 1152 * 4;
  for (const bool whilePaused : {false, true}) {
    if (whilePaused) {
      ASSERT_TRUE(engine.ChannelPause(stream));
    }
    const int64_t wanted = length / 2 + (whilePaused ? 10000 : 0) + 6;
    ASSERT_TRUE(engine.ChannelSetPosition(stream, wanted)) << engine.ErrorCode();
    const int64_t at = engine.ChannelGetPosition(stream);
    EXPECT_LE(at, wanted);
    EXPECT_GT(at, wanted - frameBytes);
    EXPECT_EQ(at % 4, 0);
    EXPECT_EQ(engine.ChannelIsActive(stream) == caPaused, whilePaused);
  }
  // Resumed from the paused place.
  const int64_t seekPaused = engine.ChannelGetPosition(stream);
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  ASSERT_TRUE(PumpUntil([&] { return engine.ChannelGetPosition(stream) > seekPaused; }, 5000));
  EXPECT_LT(engine.ChannelGetPosition(stream), length);
  // Out of the stream: refused, nothing moves.
  EXPECT_FALSE(engine.ChannelSetPosition(stream, length + 4));
  EXPECT_EQ(engine.ErrorCode(), aePosition);
  EXPECT_FALSE(engine.ChannelSetPosition(stream, -4));
  EXPECT_EQ(engine.ErrorCode(), aePosition);
  EXPECT_GE(engine.ChannelGetPosition(stream), seekPaused);

  // Stopped, it keeps its place; played again it goes on from there; restarted it
  // starts over.
  ASSERT_TRUE(engine.ChannelStop(stream));
  EXPECT_EQ(engine.ChannelIsActive(stream), caStopped);
  const int64_t stopped = engine.ChannelGetPosition(stream);
  EXPECT_GT(stopped, seekPaused);
  Pump(200);
  EXPECT_EQ(engine.ChannelGetPosition(stream), stopped);
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  EXPECT_GT(engine.ChannelGetPosition(stream), stopped - frameBytes);
  ASSERT_TRUE(engine.ChannelPlay(stream, true));
  EXPECT_LT(engine.ChannelGetPosition(stream), frameBytes);
  EXPECT_EQ(engine.ChannelIsActive(stream) == caPlaying || engine.ChannelIsActive(stream) == caStalled, true);

  // The engine's Stop silences every stream; Free lets go of them.
  engine.Stop();
  EXPECT_EQ(engine.ChannelIsActive(stream), caStopped);
  engine.Free();
  EXPECT_EQ(engine.ChannelGetLength(stream), -1);
  EXPECT_EQ(engine.ErrorCode(), aeInit);
}

TEST_F(AudioOutput, VolumeScalesWhatIsHeard) {
  TQtAudioEngine engine;
  ASSERT_TRUE(engine.Init());
  const std::string mp3 = Tone(0.6);
  std::array<double, 2> rms{};
  const std::array<float, 2> volumes{1.0f, 0.25f};
  for (size_t i = 0; i < volumes.size(); ++i) {
    const TAudioHandle stream = engine.StreamCreateFile(QString::fromStdString(mp3));
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(engine.ChannelSetVolume(stream, volumes[i]));
    TRecorder recorder(Folder_.File("volume" + std::to_string(i) + ".raw"));
    ASSERT_TRUE(engine.ChannelPlay(stream, false));
    ASSERT_TRUE(PumpUntil([&] { return engine.ChannelIsActive(stream) == caStopped; }, 10000));
    Pump(300);
    const std::vector<int16_t> audible = Audible(recorder.Stop());
    ASSERT_FALSE(audible.empty());
    rms[i] = tone::Rms(audible);
    EXPECT_TRUE(engine.StreamFree(stream));
  }
  EXPECT_LT(rms[1], rms[0] * 0.6);
  EXPECT_GT(rms[1], rms[0] * 0.02);
  // Out of range values are clamped, not refused.
  const TAudioHandle stream = engine.StreamCreateFile(QString::fromStdString(mp3));
  EXPECT_TRUE(engine.ChannelSetVolume(stream, 2.0f));
  EXPECT_TRUE(engine.ChannelSetVolume(stream, -1.0f));
}

TEST_F(AudioOutput, BadHandlesAndFilesFailQuietly) {
  TQtAudioEngine engine;
  ASSERT_TRUE(engine.Init());
  const std::string text = Folder_.Put("text.mp3", testutil::ToBytes(std::string(4000, 'x')));
  EXPECT_EQ(engine.StreamCreateFile(QString::fromStdString(text)), 0u);
  EXPECT_EQ(engine.ErrorCode(), aeFormat);
  EXPECT_EQ(engine.StreamCreateFile(QString::fromStdString(Folder_.File("missing.mp3"))), 0u);
  EXPECT_EQ(engine.ErrorCode(), aeFileOpen);

  const TAudioHandle stream = engine.StreamCreateFile(QString::fromStdString(Tone(0.3)));
  ASSERT_NE(stream, 0u);
  ASSERT_TRUE(engine.ChannelPlay(stream, false));
  ASSERT_TRUE(engine.StreamFree(stream));
  std::array<float, kFFTBins> magnitudes{};
  magnitudes.fill(5);
  for (const TAudioHandle bad : {TAudioHandle(0), stream, TAudioHandle(12345)}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(engine.ChannelPlay(bad, false));
    EXPECT_EQ(engine.ErrorCode(), aeHandle);
    EXPECT_FALSE(engine.ChannelPause(bad));
    EXPECT_FALSE(engine.ChannelStop(bad));
    EXPECT_FALSE(engine.StreamFree(bad));
    EXPECT_EQ(engine.ChannelGetLength(bad), -1);
    EXPECT_EQ(engine.ChannelGetPosition(bad), -1);
    EXPECT_FALSE(engine.ChannelSetPosition(bad, 0));
    EXPECT_EQ(engine.ChannelIsActive(bad), caStopped);
    EXPECT_FALSE(engine.ChannelSetVolume(bad, 0.5f));
    EXPECT_FALSE(engine.ChannelGetFFT(bad, magnitudes));
    EXPECT_EQ(magnitudes[0], 0.0f);
    EXPECT_EQ(engine.ErrorCode(), aeHandle);
  }
  // A stream still playing when the engine goes is released with it.
  const TAudioHandle playing = engine.StreamCreateFile(QString::fromStdString(Tone(2.0, "long")));
  ASSERT_TRUE(engine.ChannelPlay(playing, false));
  Pump(100);
}

// Without a server (or before a successful Init) the engine refuses everything
// quietly.
TEST(AudioEngineWithoutInit, EveryCallFailsQuietly) {
  World().Start();
  testutil::TTempFolder folder;
  TQtAudioEngine engine;
  if (World().NoServer) {
    EXPECT_FALSE(engine.Init());
    EXPECT_EQ(engine.ErrorCode(), aeDriver);
  }
  const std::string file = folder.Put("a.mp3", testutil::ToBytes("x"));
  EXPECT_EQ(engine.StreamCreateFile(QString::fromStdString(file)), 0u);
  EXPECT_EQ(engine.ErrorCode(), aeInit);
  std::array<float, kFFTBins> magnitudes{};
  EXPECT_FALSE(engine.ChannelPlay(1, false));
  EXPECT_EQ(engine.ErrorCode(), aeInit);
  EXPECT_EQ(engine.ChannelGetLength(1), -1);
  EXPECT_EQ(engine.ChannelGetPosition(1), -1);
  EXPECT_EQ(engine.ChannelIsActive(1), caStopped);
  EXPECT_FALSE(engine.ChannelSetVolume(1, 1));
  EXPECT_FALSE(engine.ChannelGetFFT(1, magnitudes));
  EXPECT_EQ(engine.ErrorCode(), aeInit);
  engine.Stop();
  engine.Free();
}

}  // namespace
