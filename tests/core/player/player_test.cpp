// The player without its window, driven through the engine without sound: which row
// plays, what Play, Pause, Stop, Next and Previous do in each state, what a tick shows,
// seeking, the volume, and the cases where a row or a stream is no longer there.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFile>
#include <QString>

#include "mp3builder.h"
#include "nullaudioengine.h"
#include "player.h"
#include "testutil.h"

namespace {

using namespace app;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The null engine, telling when a stream that is gone is driven again, and able to
// report a length other than the stream's.
class TWatchedEngine : public TNullAudioEngine {
 public:
  mutable int StaleCalls = 0;       // calls on a handle that is no live stream
  std::optional<int64_t> Length;    // what ChannelGetLength answers instead

  bool ChannelPlay(TAudioHandle s, bool restart) override { return Check(TNullAudioEngine::ChannelPlay(s, restart)); }
  bool ChannelPause(TAudioHandle s) override { return Check(TNullAudioEngine::ChannelPause(s)); }
  bool ChannelStop(TAudioHandle s) override { return Check(TNullAudioEngine::ChannelStop(s)); }
  bool StreamFree(TAudioHandle s) override { return Check(TNullAudioEngine::StreamFree(s)); }
  int64_t ChannelGetLength(TAudioHandle s) const override {
    const int64_t length = TNullAudioEngine::ChannelGetLength(s);
    Check(length >= 0);
    return Length && length >= 0 ? *Length : length;
  }
  int64_t ChannelGetPosition(TAudioHandle s) const override {
    const int64_t position = TNullAudioEngine::ChannelGetPosition(s);
    Check(position >= 0);
    return position;
  }
  bool ChannelSetPosition(TAudioHandle s, int64_t bytes) override {
    return Check(TNullAudioEngine::ChannelSetPosition(s, bytes));
  }
  TChannelActivity ChannelIsActive(TAudioHandle s) const override {
    const TChannelActivity activity = TNullAudioEngine::ChannelIsActive(s);
    Check(activity != caStopped);
    return activity;
  }
  bool ChannelSetVolume(TAudioHandle s, float volume) override {
    return Check(TNullAudioEngine::ChannelSetVolume(s, volume));
  }
  bool ChannelGetFFT(TAudioHandle s, std::span<float, kFFTBins> magnitudes) override {
    return Check(TNullAudioEngine::ChannelGetFFT(s, magnitudes));
  }

 private:
  bool Check(bool ok) const {
    if (!ok && ErrorCode() == aeHandle) ++StaleCalls;
    return ok;
  }
};

constexpr int kTravel = 280 - 16;  // the bar's width less the thumb's

// Four rows of short songs (about 2.6 s each) and the list as the window shows it.
struct TPlayerTest : ::testing::Test {
  testutil::TTempFolder Folder;
  std::vector<QString> Paths;
  int Selected = 0;
  int RowsReadOutside = 0;
  TWatchedEngine Engine;
  std::vector<QString> Errors;
  int Changes = 0;
  std::unique_ptr<TPlayer> Player;
  std::array<float, kFFTBins> FFT{};

  void SetUp() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) Paths.push_back(Q(Folder.Put(name, mp3::Frames(100))));
    Player = std::make_unique<TPlayer>(Engine, TPlayerRows{
        [this] { return int(Paths.size()); },
        [this] { return Selected; },
        [this](int row) {
          if (row >= 0 && row < int(Paths.size())) return Paths[size_t(row)];
          ++RowsReadOutside;
          return QString();
        },
    });
    Player->OnAudioError = [this](const QString& text) { Errors.push_back(text); };
    Player->OnStateChanged = [this] { ++Changes; };
  }
  void TearDown() override {
    EXPECT_EQ(RowsReadOutside, 0) << "a row outside the list was read";
    EXPECT_EQ(Engine.StaleCalls, 0) << "a stream that was gone was driven";
  }

  void Start() { ASSERT_TRUE(Player->Start()); }
  TAudioHandle Stream() const { return Player->BassStream(); }
  int64_t Position() const { return Engine.ChannelGetPosition(Stream()); }
  TPlaybackTick Tick(bool show = true, bool dragging = false) { return Player->Tick(show, dragging, kTravel, FFT); }
  // Plays `row` as a click on it and Play would.
  void PlayRow(int row) {
    Selected = row;
    Player->PlayFromList();
    ASSERT_EQ(Player->PlayerMode(), bpmPlay);
    ASSERT_EQ(Player->PlayingTrackNumber(), row);
  }
  // Nothing plays and nothing is left to drive.
  void ExpectIdle(const std::string& what) {
    EXPECT_EQ(Player->PlayerMode(), bpmStop) << what;
    EXPECT_EQ(Player->PlayingTrackNumber(), -1) << what;
    EXPECT_EQ(Player->BassStream(), 0u) << what;
    EXPECT_EQ(Engine.LiveStreams(), 0) << what;
    EXPECT_FALSE(Player->TimerActive()) << what;
    EXPECT_FALSE(Player->ThumbVisible()) << what;
    EXPECT_FALSE(Player->DisplayActive()) << what;
    EXPECT_FALSE(Player->PauseDown()) << what;
  }
};

TEST_F(TPlayerTest, StartsIdle) {
  Start();
  ExpectIdle("at start");
  EXPECT_EQ(Player->VolumePosition(), 50);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TPlayerTest, PlayPauseResumeStop) {
  Start();
  Selected = 1;
  Player->SetVolumePosition(30);
  Player->Play();
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_NE(Stream(), 0u);
  EXPECT_EQ(Engine.ChannelIsActive(Stream()), caPlaying);
  EXPECT_EQ(Player->TrackPosMax(), Engine.ChannelGetLength(Stream()) - 1);
  EXPECT_FLOAT_EQ(Engine.VolumeOf(Stream()), 0.7f);
  EXPECT_TRUE(Player->ThumbVisible());
  EXPECT_TRUE(Player->TimerActive());
  EXPECT_FALSE(Player->PauseDown());
  Engine.Advance(1000);

  int changes = Changes;
  Player->Pause();
  EXPECT_GT(Changes, changes);
  EXPECT_EQ(Player->PlayerMode(), bpmPaused);
  EXPECT_TRUE(Player->PauseDown());
  EXPECT_FALSE(Player->TimerActive());
  EXPECT_TRUE(Player->ThumbVisible());
  EXPECT_EQ(Engine.ChannelIsActive(Stream()), caPaused);
  Engine.Advance(1000);
  EXPECT_EQ(Position(), 1000);

  Player->Pause();  // the button again: resumes where it was
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_FALSE(Player->PauseDown());
  EXPECT_TRUE(Player->TimerActive());
  EXPECT_EQ(Position(), 1000);
  Engine.Advance(1000);

  Player->Pause();
  Selected = 3;
  Player->Play();  // Play while paused resumes too, whatever is selected
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Position(), 2000);
  EXPECT_EQ(Engine.LiveStreams(), 1);

  changes = Changes;
  Player->StopPlay();
  EXPECT_GT(Changes, changes);
  ExpectIdle("after Stop");
  Player->StopPlay();  // nothing to stop
  ExpectIdle("after a second Stop");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TPlayerTest, PlayWhilePlayingStartsThePlayingRowAgain) {
  Start();
  PlayRow(2);
  Engine.Advance(1000);
  Selected = 0;
  Player->Play();
  EXPECT_EQ(Player->PlayingTrackNumber(), 2);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Engine.LiveStreams(), 1);
}

TEST_F(TPlayerTest, PauseWhileStoppedLeavesTheButtonUp) {
  Start();
  const int changes = Changes;
  Player->Pause();
  ExpectIdle("after Pause");
  // The window is told, so a button pressed down goes up again.
  EXPECT_GT(Changes, changes);
}

TEST_F(TPlayerTest, NothingPlaysWithoutASelectedRow) {
  Start();
  Selected = -1;
  for (const auto& [name, action] : std::vector<std::pair<const char*, void (TPlayer::*)()>>{
           {"Play", &TPlayer::Play},
           {"Next", &TPlayer::PlayNext},
           {"Previous", &TPlayer::PlayPrevious},
           {"double click", &TPlayer::PlayFromList},
           {"play key", &TPlayer::PlayPauseKey}}) {
    ((*Player).*action)();
    ExpectIdle(name);
  }
  // And a playing row goes on when the selection goes.
  PlayRow(1);
  Selected = -1;
  Player->PlayNext();
  Player->PlayPrevious();
  Player->PlayFromList();
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Engine.ChannelIsActive(Stream()), caPlaying);
}

TEST_F(TPlayerTest, NextAndPrevious) {
  struct TCase {
    const char* Name;
    int Playing;  // -1: nothing plays
    bool Paused;
    int Selected;
    void (TPlayer::*Action)();
    int Expected;
  };
  const TCase cases[] = {
      {"next while idle plays the selected row", -1, false, 2, &TPlayer::PlayNext, 2},
      {"previous while idle plays the selected row", -1, false, 2, &TPlayer::PlayPrevious, 2},
      {"next", 0, false, 0, &TPlayer::PlayNext, 1},
      {"next from a paused row", 1, true, 0, &TPlayer::PlayNext, 2},
      {"next ignores the selection", 1, false, 3, &TPlayer::PlayNext, 2},
      {"next on the last row restarts it", 3, false, 3, &TPlayer::PlayNext, 3},
      {"previous", 2, false, 2, &TPlayer::PlayPrevious, 1},
      {"previous from a paused row", 2, true, 0, &TPlayer::PlayPrevious, 1},
      {"previous on row 0 restarts it", 0, false, 0, &TPlayer::PlayPrevious, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWatchedEngine engine;
    Player = std::make_unique<TPlayer>(engine, TPlayerRows{[this] { return int(Paths.size()); },
                                                           [this] { return Selected; },
                                                           [this](int row) { return Paths.at(size_t(row)); }});
    ASSERT_TRUE(Player->Start());
    if (c.Playing >= 0) {
      PlayRow(c.Playing);
      engine.Advance(1000);
      if (c.Paused) Player->Pause();
    }
    Selected = c.Selected;
    ((*Player).*c.Action)();
    EXPECT_EQ(Player->PlayerMode(), bpmPlay);
    EXPECT_EQ(Player->PlayingTrackNumber(), c.Expected);
    EXPECT_EQ(engine.LiveStreams(), 1);
    EXPECT_EQ(engine.ChannelGetPosition(Stream()), 0);  // from its start
    EXPECT_EQ(engine.ChannelIsActive(Stream()), caPlaying);
    EXPECT_TRUE(Player->TimerActive());
    EXPECT_EQ(engine.StaleCalls, 0);
    Player.reset();
  }
}

TEST_F(TPlayerTest, DoubleClickPlaysTheClickedRowFromItsStart) {
  Start();
  Selected = 0;
  Player->PlayFromList();
  EXPECT_EQ(Player->PlayingTrackNumber(), 0);
  Engine.Advance(1000);
  Player->Pause();
  Selected = 2;
  Player->PlayFromList();  // even while paused
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 2);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Engine.LiveStreams(), 1);
  Player->PlayFromList();  // the same row again: from its start
  EXPECT_EQ(Player->PlayingTrackNumber(), 2);
  EXPECT_EQ(Engine.LiveStreams(), 1);
}

TEST_F(TPlayerTest, PlayPauseKeyFollowsTheMode) {
  Start();
  Selected = 1;
  Player->PlayPauseKey();
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  Player->PlayPauseKey();
  EXPECT_EQ(Player->PlayerMode(), bpmPaused);
  Player->PlayPauseKey();
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Engine.LiveStreams(), 1);
}

TEST_F(TPlayerTest, AtTheEndOfATrackTheTimerStopsAndNothingPlaysNext) {
  Start();
  PlayRow(1);
  Tick(true);
  ASSERT_TRUE(Player->DisplayActive());
  Engine.Advance(Engine.ChannelGetLength(Stream()));
  const int changes = Changes;
  const TPlaybackTick tick = Tick(true);
  EXPECT_TRUE(tick.Ended);
  EXPECT_EQ(tick.ThumbLeft, 0);
  EXPECT_FALSE(tick.DisplayActive);
  EXPECT_GT(Changes, changes);
  EXPECT_FALSE(Player->TimerActive());
  EXPECT_FALSE(Player->ThumbVisible());
  EXPECT_FALSE(Player->DisplayActive());
  // The mode and the row stay: Play starts the same row again from its start.
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Engine.LiveStreams(), 1);
  Selected = 3;
  Player->Play();
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Engine.ChannelIsActive(Stream()), caPlaying);
  EXPECT_TRUE(Player->TimerActive());
  EXPECT_EQ(Engine.LiveStreams(), 1);
}

TEST_F(TPlayerTest, ATickShowsThePositionTheTimeAndTheSpectrum) {
  Paths[3] = Q(Folder.Put("long.mp3", mp3::Frames(3000)));  // about 78 s
  Start();
  PlayRow(3);
  const int64_t max = Player->TrackPosMax();
  ASSERT_EQ(max, 13792275);  // round(78.1875 s * 44,100) stereo samples of 4 bytes, less one
  for (int i = 0; i < kFFTBins; ++i) Engine.FFT[size_t(i)] = 0.25f;

  struct TCase {
    int64_t Position;
    int ThumbLeft;
    const char* Hint;
  };
  const TCase cases[] = {
      {0, 0, "00:00"},
      {44100 * 4 * 65, 219, "01:05"},  // 65 s of about 78.19 s over 264 pixels
      {max / 2, kTravel / 2, nullptr},
      {max, kTravel, nullptr},
  };
  for (const TCase& c : cases) {
    ASSERT_TRUE(Engine.ChannelSetPosition(Stream(), c.Position));
    FFT.fill(-1);
    const TPlaybackTick tick = Tick(true);
    EXPECT_FALSE(tick.Ended) << c.Position;
    EXPECT_EQ(tick.ThumbLeft, c.ThumbLeft) << c.Position;
    if (c.Hint) {
      EXPECT_EQ(tick.Hint, c.Hint) << c.Position;
    }
    EXPECT_TRUE(tick.DisplayActive);
    EXPECT_EQ(FFT, Engine.FFT) << c.Position;
  }

  // While the thumb is held it stays where the hand puts it; the time still moves.
  ASSERT_TRUE(Engine.ChannelSetPosition(Stream(), 44100 * 4 * 10));
  const TPlaybackTick held = Tick(true, true);
  EXPECT_EQ(held.ThumbLeft, 0);
  EXPECT_EQ(held.Hint, "00:10");
}

TEST_F(TPlayerTest, TheDisplayFollowsTheSettingWithinOneTick) {
  Start();
  PlayRow(0);
  // A track that starts switches the display on at once when the setting asks for it.
  EXPECT_TRUE(Player->DisplayActive());
  for (const bool show : {false, true}) {
    const int changes = Changes;
    EXPECT_EQ(Tick(show).DisplayActive, show);
    EXPECT_EQ(Player->DisplayActive(), show);
    EXPECT_EQ(Changes, changes + 1) << show;
    Tick(show);
    EXPECT_EQ(Changes, changes + 1) << "no change, nothing to redraw";
  }
  Player->Pause();
  Player->Pause();
  EXPECT_TRUE(Player->DisplayActive());
  Player->StopPlay();
  EXPECT_FALSE(Player->DisplayActive());
}

TEST_F(TPlayerTest, ATrackStartsWithTheDisplayOffWhenTheSettingSaysSo) {
  Start();
  Player->ShowVisualization = false;
  PlayRow(0);
  EXPECT_EQ(Player->PlayerMode(), app::bpmPlay);
  EXPECT_FALSE(Player->DisplayActive());
}

TEST_F(TPlayerTest, SeekingGoesWhereTheThumbPoints) {
  Start();
  PlayRow(0);
  const int64_t max = Player->TrackPosMax();
  ASSERT_EQ(max % 2, 1);  // a whole number of stereo samples, less one
  struct TCase {
    int ThumbLeft;
    int64_t Bytes;
  };
  const TCase cases[] = {
      {kTravel / 2, std::llround(double(max) / 2)}, {0, 0}, {kTravel, max}, {-20, 0}, {kTravel + 20, max},
      {kTravel / 4, std::llround(double(max) / 4)},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Player->SeekToThumb(c.ThumbLeft, kTravel), c.Bytes) << c.ThumbLeft;
    EXPECT_EQ(Position(), c.Bytes) << c.ThumbLeft;
  }
  EXPECT_EQ(std::llround(double(max) / 2), (max + 1) / 2);
  // Paused, a dropped thumb seeks too, and the stream stays paused there.
  Player->Pause();
  Player->SeekToThumb(kTravel / 2, kTravel);
  EXPECT_EQ(Position(), (max + 1) / 2);
  EXPECT_EQ(Engine.ChannelIsActive(Stream()), caPaused);
}

TEST_F(TPlayerTest, VolumeFollowsTheBar) {
  Start();
  PlayRow(0);
  EXPECT_FLOAT_EQ(Engine.VolumeOf(Stream()), 0.5f);
  EXPECT_EQ(Player->VolumeHint(), "50%");
  struct TCase {
    int Position;
    float Volume;
    const char* Hint;
  };
  const TCase cases[] = {{20, 0.8f, "80%"}, {0, 1.0f, "100%"}, {100, 0.0f, "0%"}, {-1, 1.0f, "100%"},
                         {101, 0.0f, "0%"}};
  for (const TCase& c : cases) {
    const int changes = Changes;
    Player->SetVolumePosition(c.Position);
    EXPECT_FLOAT_EQ(Player->Volume(), c.Volume) << c.Position;
    EXPECT_FLOAT_EQ(Engine.VolumeOf(Stream()), c.Volume) << c.Position;
    EXPECT_EQ(Player->VolumeHint(), c.Hint) << c.Position;
    EXPECT_GT(Changes, changes);
  }
  // A volume set while nothing plays is the next stream's.
  Player->StopPlay();
  Player->SetVolumePosition(20);
  PlayRow(1);
  EXPECT_FLOAT_EQ(Engine.VolumeOf(Stream()), 0.8f);
}

// A machine without a sound server: no box is told, the player says why through its
// state, and every way of playing a row asks the engine again without blaming the file.
TEST_F(TPlayerTest, WithoutSoundNoBoxIsToldAndEveryWayOfPlayingAsksAgain) {
  Engine.InitFails = true;
  EXPECT_FALSE(Player->Start());
  EXPECT_TRUE(Errors.empty());
  EXPECT_FALSE(Player->SoundReady());
  EXPECT_EQ(Player->SoundError(), aeDriver);
  EXPECT_EQ(Player->FailedStarts(), 1);
  EXPECT_EQ(Engine.Inits, 1);
  EXPECT_GT(Changes, 0) << "the window is told the state changed";

  const struct {
    const char* Name;
    void (TPlayer::*Action)();
  } ways[] = {{"Play", &TPlayer::Play},          {"Next", &TPlayer::PlayNext},
              {"Previous", &TPlayer::PlayPrevious}, {"double click", &TPlayer::PlayFromList},
              {"media key", &TPlayer::PlayPauseKey}};
  int tries = 1;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Name);
    Selected = 1;
    const int changes = Changes;
    ((*Player).*way.Action)();
    ++tries;
    EXPECT_EQ(Engine.Inits, tries);
    EXPECT_EQ(Player->FailedStarts(), tries);
    EXPECT_GT(Changes, changes);
    EXPECT_TRUE(Errors.empty()) << Errors.front().toStdString();
    ExpectIdle(way.Name);
  }

  // The server came up: the next Play opens the output and plays the row.
  Engine.InitFails = false;
  Selected = 2;
  Player->Play();
  EXPECT_EQ(Engine.Inits, tries + 1);
  EXPECT_TRUE(Player->SoundReady());
  EXPECT_EQ(Player->SoundError(), aeOk);
  EXPECT_EQ(Player->FailedStarts(), 0);
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 2);
  EXPECT_TRUE(Errors.empty());
  // Once open, the output is not asked for again.
  Player->PlayNext();
  EXPECT_EQ(Engine.Inits, tries + 1);
}

TEST_F(TPlayerTest, TheReasonIsTheEnginesCode) {
  for (const int code : {int(aeDriver), int(aeMemory), int(aeUnknown)}) {
    SCOPED_TRACE(code);
    Engine.InitFails = true;
    Engine.InitError = code;
    EXPECT_FALSE(Player->Start());
    EXPECT_EQ(Player->SoundError(), code);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(TPlayerTest, MessagesUseTheWindowsLanguage) {
  Player->ErrorLoadingText = "Fehler beim Laden.";
  Player->ErrorPlayingText = "Fehler beim Abspielen.";
  Start();
  Engine.CreateFails = true;
  Player->Play();
  Engine.CreateFails = false;
  Engine.PlayFails = true;
  Player->Play();
  ASSERT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Errors[0], "Fehler beim Laden.\n(Error code: 6)");
  EXPECT_EQ(Errors[1], "Fehler beim Abspielen.\n(Error code: 9)");
}

TEST_F(TPlayerTest, CloseFreesTheStreamAndTheDevice) {
  Start();
  PlayRow(0);
  Player->Close();
  ExpectIdle("after Close");
  EXPECT_EQ(Engine.StreamCreateFile(Paths[0]), 0u);
  EXPECT_EQ(Engine.ErrorCode(), aeInit);
  Player->Close();  // a second close drives nothing
}

// --- A row or a stream that is no longer there ---

// The list was loaded again with fewer rows while row 3 played: its number means nothing
// now, and the first selected row plays instead of a row outside the list being read.
TEST_F(TPlayerTest, APlayingRowNoLongerInTheListCountsAsNone) {
  struct TCase {
    const char* Name;
    bool Ended;  // the track had played to its end before the list changed
    void (TPlayer::*Action)();
  };
  const TCase cases[] = {
      {"Play", false, &TPlayer::Play},         {"Next", false, &TPlayer::PlayNext},
      {"Previous", false, &TPlayer::PlayPrevious}, {"Play after the end", true, &TPlayer::Play},
      {"Previous after the end", true, &TPlayer::PlayPrevious},
      {"Next after the end", true, &TPlayer::PlayNext},
  };
  Start();
  const std::vector<QString> all = Paths;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Paths = all;
    PlayRow(3);
    if (c.Ended) {
      Engine.Advance(Engine.ChannelGetLength(Stream()));
      ASSERT_TRUE(Tick().Ended);
    }
    Paths.resize(2);
    Selected = 1;
    ((*Player).*c.Action)();
    EXPECT_EQ(Player->PlayerMode(), bpmPlay);
    EXPECT_EQ(Player->PlayingTrackNumber(), 1);
    EXPECT_EQ(Engine.LiveStreams(), 1);
    EXPECT_EQ(RowsReadOutside, 0);
    Player->StopPlay();
  }
}

// A row that fails to play is not kept as the playing row: the next Play takes the
// selected row instead of failing on the same one again and again.
TEST_F(TPlayerTest, ARowThatFailsIsForgottenOnceNothingPlays) {
  struct TCase {
    const char* Name;
    int Playing;  // -1: nothing plays when the row is tried
    void (TPlayer::*Action)();
    bool Missing, CreateFails, PlayFails;
    const char* Error;
  };
  const TCase cases[] = {
      {"missing file", -1, &TPlayer::Play, true, false, false, nullptr},
      {"load error", -1, &TPlayer::Play, false, true, false, "Error loading file.\n(Error code: 6)"},
      {"play error", -1, &TPlayer::Play, false, false, true, "Error playing file.\n(Error code: 9)"},
      {"missing file next", 0, &TPlayer::PlayNext, true, false, false, nullptr},
      {"load error next", 0, &TPlayer::PlayNext, false, true, false, "Error loading file.\n(Error code: 6)"},
      {"play error next", 0, &TPlayer::PlayNext, false, false, true, "Error playing file.\n(Error code: 9)"},
      {"load error on Play while playing", 1, &TPlayer::Play, false, true, false,
       "Error loading file.\n(Error code: 6)"},
      {"play error on Play while playing", 1, &TPlayer::Play, false, false, true,
       "Error playing file.\n(Error code: 9)"},
      {"missing file after the double click", 0, &TPlayer::PlayFromList, true, false, false, nullptr},
  };
  Start();
  const QString good = Paths[1];
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Paths[1] = good;
    Engine.CreateFails = Engine.PlayFails = false;
    Errors.clear();
    if (c.Playing >= 0) PlayRow(c.Playing);
    Selected = 1;
    if (c.Missing) Paths[1] = Q(Folder.File("gone.mp3"));
    Engine.CreateFails = c.CreateFails;
    Engine.PlayFails = c.PlayFails;
    ((*Player).*c.Action)();
    ExpectIdle(c.Name);
    if (c.Error) {
      ASSERT_EQ(Errors.size(), 1u);
      EXPECT_EQ(Errors[0], c.Error);
    } else {
      EXPECT_TRUE(Errors.empty());
    }
    // Another row is chosen: that row plays, not the one that failed.
    Engine.CreateFails = Engine.PlayFails = false;
    Selected = 2;
    Player->Play();
    EXPECT_EQ(Player->PlayerMode(), bpmPlay);
    EXPECT_EQ(Player->PlayingTrackNumber(), 2);
    Player->StopPlay();
  }
}

TEST_F(TPlayerTest, AFileGoneWhileItPlaysGoesOnPlaying) {
  Start();
  PlayRow(1);
  Engine.Advance(1000);
  ASSERT_TRUE(QFile::remove(Paths[1]));
  Player->Play();
  EXPECT_EQ(Player->PlayerMode(), bpmPlay);
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Position(), 1000);
  EXPECT_TRUE(Player->TimerActive());
  EXPECT_TRUE(Errors.empty());
}

// A stream whose length is empty or unknown has nowhere to put the thumb: it stays at
// the start, and a dropped thumb does not move the stream.
TEST_F(TPlayerTest, AnEmptyOrUnknownLengthKeepsTheThumbAtTheStart) {
  Start();
  for (const int64_t length : {int64_t(1), int64_t(0), int64_t(-1)}) {
    SCOPED_TRACE(length);
    Engine.Length = length;
    PlayRow(0);
    EXPECT_LE(Player->TrackPosMax(), 0);
    Engine.Advance(1000);
    const TPlaybackTick tick = Tick();
    EXPECT_FALSE(tick.Ended);
    EXPECT_EQ(tick.ThumbLeft, 0);
    EXPECT_EQ(Player->SeekToThumb(kTravel / 2, kTravel), 0);
    EXPECT_EQ(Player->SeekToThumb(kTravel, kTravel), 0);
    EXPECT_EQ(Position(), 1000);
    Player->StopPlay();
  }
}

// Every way a stream goes takes its handle with it: no later step stops, frees, asks or
// drives it again (TearDown counts such calls).
TEST_F(TPlayerTest, AFreedStreamIsNeverDrivenAgain) {
  Start();
  PlayRow(0);
  Player->StopPlay();
  Tick();  // a tick that was already due when Stop came
  Player->SeekToThumb(10, kTravel);
  Player->SetVolumePosition(10);
  Player->Pause();
  Player->PlayNext();  // plays row 0 (the selection), freeing nothing
  Player->PlayNext();  // frees row 0's stream for row 1's
  EXPECT_EQ(Player->PlayingTrackNumber(), 1);
  EXPECT_EQ(Engine.LiveStreams(), 1);

  Engine.CreateFails = true;
  Player->Play();  // the old stream is freed, the new one fails
  EXPECT_EQ(Player->BassStream(), 0u);
  Tick();
  Player->StopPlay();
  Player->Close();
  Player->Close();
  EXPECT_EQ(Engine.LiveStreams(), 0);
}

}  // namespace
