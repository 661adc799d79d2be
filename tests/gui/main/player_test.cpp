// The window's player through its named controls, on the null engine: the actions, the
// playback timer, the thumb, the volume bar, the display, a double click, the start-up
// errors and the close.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "nullaudioengine.h"
#include "positionbar.h"
#include "scripteddialogs.h"
#include "testutil.h"
#include "visualization.h"

namespace {

// Every window made while it lives plays through one null engine the test can drive.
class TEngineScope {
 public:
  // Installs a factory that every window made while this scope lives calls for its engine. The
  // factory runs the optional arrange step on each new engine before handing it over, and it keeps
  // the last engine made in Engine. The window owns the engine, while Engine only points at it.
  // The lambda captures this, so the scope must outlive every window built under it.
  explicit TEngineScope(std::function<void(app::TNullAudioEngine&)> arrange = {}) {
    app::SetAudioEngineFactory([this, arrange]() -> std::unique_ptr<app::TAudioEngine> {
      auto engine = std::make_unique<app::TNullAudioEngine>();
      if (arrange) arrange(*engine);
      Engine = engine.get();
      return engine;
    });
  }
  // Clears the factory, so no later window can call a lambda that points at this scope after it is
  // destroyed.
  ~TEngineScope() { app::SetAudioEngineFactory({}); }
  // Points to the newest engine the factory made and does not own it. It stays null until a window
  // asks the factory for an engine.
  app::TNullAudioEngine* Engine = nullptr;
};

// Each test gets a temporary folder, which holds the music files and the settings file, and a
// dialog script whose Boxes list the tests check to see whether any message box was shown.
class PlayerWindowTest : public testing::Test {
 protected:
  // Writes three small files, each built from 40 frames, so every test starts with a list of three
  // rows.
  void SetUp() override {
    std::filesystem::create_directories(Root.Path() + "/music");
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      testutil::WriteFile(Root.Path() + "/music/" + name, mp3::Frames(40));
  }
  // Every window is built on the same settings file in Root, so a second Open in one test reads
  // what the first window saved. The wait for exposure lets mouse clicks and visibility checks act
  // on a window that is really on screen. The row count of 3 only holds while all three files
  // still exist.
  std::unique_ptr<app::TMainForm> Open() {
    auto form = std::make_unique<app::TMainForm>(QString::fromStdString(Root.File("Sonivex.ini")));
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->LoadFolder(QString::fromStdString(Root.Path() + "/music"));
    EXPECT_EQ(testutil::FileList(*form)->Model()->Count(), 3);
    return form;
  }
  // ClearAndSelect with Rows replaces any earlier selection with the whole row, and the player
  // actions act on that selection.
  void Select(app::TMainForm& form, int row) {
    testutil::FileList(form)->selectionModel()->select(testutil::FileList(form)->model()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

TEST_F(PlayerWindowTest, PlayPauseResumeAndStopDriveTheControls) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 1);
  testutil::FindAction(*form, "aPlay")->trigger();
  app::TPlayer& player = form->Player();
  EXPECT_EQ(player.PlayerMode(), app::bpmPlay);
  EXPECT_EQ(player.PlayingTrackNumber(), 1);
  // Playing opened exactly one stream in the engine.
  EXPECT_EQ(scope.Engine->LiveStreams(), 1);
  EXPECT_TRUE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  // The thumb on the position bar is shown only while a track plays.
  EXPECT_TRUE(!testutil::Part<app::TPositionBar>(*form, "pTrackLength")->Thumb()->isHidden());
  EXPECT_TRUE(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->Active());
  EXPECT_FALSE(testutil::FindAction(*form, "aPause")->isChecked());

  // Pausing checks the Pause button and stops the timer, but the stream stays open.
  testutil::FindAction(*form, "aPause")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmPaused);
  EXPECT_TRUE(testutil::FindAction(*form, "aPause")->isChecked());
  EXPECT_FALSE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  // Play while paused resumes.
  testutil::FindAction(*form, "aPlay")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmPlay);
  EXPECT_FALSE(testutil::FindAction(*form, "aPause")->isChecked());
  EXPECT_TRUE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());

  testutil::FindAction(*form, "aStopPlay")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmStop);
  EXPECT_EQ(player.PlayingTrackNumber(), -1);
  // Stop frees the stream and sets the playing row back to -1.
  EXPECT_EQ(scope.Engine->LiveStreams(), 0);
  EXPECT_FALSE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  EXPECT_FALSE(!testutil::Part<app::TPositionBar>(*form, "pTrackLength")->Thumb()->isHidden());
  EXPECT_FALSE(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->Active());
  // Pause while stopped leaves the button up.
  testutil::FindAction(*form, "aPause")->trigger();
  EXPECT_FALSE(testutil::FindAction(*form, "aPause")->isChecked());
}

TEST_F(PlayerWindowTest, TheTimerMovesTheThumbFeedsTheDisplayAndStopsAtTheEnd) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  testutil::FindAction(*form, "aPlay")->trigger();
  app::TPlayer& player = form->Player();
  const int64_t length = form->Audio().ChannelGetLength(player.BassStream());
  ASSERT_GT(length, 0);
  // Every bin is filled with the same value, so bin 10 reads 0.02 whichever bins the display
  // copies.
  scope.Engine->FFT.fill(0.02f);
  // This moves the null engine to the halfway point. The tick then maps that position onto the
  // bar, so the thumb sits at half its travel, with one pixel allowed for rounding.
  scope.Engine->Advance(length / 2);
  form->PlaybackTick();
  EXPECT_NEAR(testutil::Part<app::TPositionBar>(*form, "pTrackLength")->ThumbLeft(), testutil::Part<app::TPositionBar>(*form, "pTrackLength")->Travel() / 2, 1);
  EXPECT_FLOAT_EQ(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->FFTData[10], 0.02f);
  EXPECT_FALSE(testutil::Part<app::TPositionBar>(*form, "pTrackLength")->Thumb()->toolTip().isEmpty());

  // The visualisation switched off takes effect within one tick.
  testutil::FindAction(*form, "aShowVisualization")->trigger();
  EXPECT_FALSE(form->Settings().ShowVisualization);
  form->PlaybackTick();
  EXPECT_FALSE(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->Active());

  // Added to the earlier half, this puts the position at 1.5 lengths, past the end. On the next
  // tick the timer stops and the thumb is hidden and reset to 0.
  scope.Engine->Advance(length);
  form->PlaybackTick();
  EXPECT_FALSE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  EXPECT_FALSE(!testutil::Part<app::TPositionBar>(*form, "pTrackLength")->Thumb()->isHidden());
  EXPECT_EQ(testutil::Part<app::TPositionBar>(*form, "pTrackLength")->ThumbLeft(), 0);
  // The row stays the playing one: Play starts it again from its beginning.
  EXPECT_EQ(player.PlayingTrackNumber(), 0);
  testutil::FindAction(*form, "aPlay")->trigger();
  EXPECT_TRUE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  // Play on the finished row starts the same row again at position 0.
  EXPECT_EQ(form->Audio().ChannelGetPosition(player.BassStream()), 0);
}

TEST_F(PlayerWindowTest, TheVolumeBarSetsTheStreamAndItsHint) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  testutil::FindAction(*form, "aPlay")->trigger();
  // The slider's value of 20 is stored in the settings as it is, while the stream gets a volume of
  // 0.8 and the hint reads 80%.
  testutil::Part<QSlider>(*form, "tbrVolume")->setValue(20);
  EXPECT_FLOAT_EQ(scope.Engine->VolumeOf(form->Player().BassStream()), 0.8f);
  EXPECT_EQ(testutil::Part<QSlider>(*form, "tbrVolume")->toolTip(), "80%");
  EXPECT_EQ(form->Settings().Volume, 20);
}

TEST_F(PlayerWindowTest, ADoubleClickPlaysTheRowAndAReloadLeavesNoRowBehind) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 2);
  testutil::FindAction(*form, "aPlay")->trigger();
  ASSERT_EQ(form->Player().PlayingTrackNumber(), 2);
  Select(*form, 1);
  // The signal is emitted directly, so the test needs no row geometry to aim a mouse click.
  emit testutil::FileList(*form)->doubleClicked(testutil::FileList(*form)->model()->index(1, 0));
  EXPECT_EQ(form->Player().PlayingTrackNumber(), 1);

  // The folder shrinks under the playing row: Next finds no row 2 and plays the first
  // selected one instead of reading past the list.
  testutil::FindAction(*form, "aPlayNext")->trigger();
  ASSERT_EQ(form->Player().PlayingTrackNumber(), 2);
  std::filesystem::remove(Root.Path() + "/music/c.mp3");
  std::filesystem::remove(Root.Path() + "/music/b.mp3");
  form->LoadFolder(QString::fromStdString(Root.Path() + "/music"));
  ASSERT_EQ(testutil::FileList(*form)->Model()->Count(), 1);
  Select(*form, 0);
  // The playing index 2 no longer exists in a one-row list, so Next falls back to the selected row
  // 0 and keeps playing.
  testutil::FindAction(*form, "aPlayNext")->trigger();
  EXPECT_EQ(form->Player().PlayingTrackNumber(), 0);
  EXPECT_EQ(form->Player().PlayerMode(), app::bpmPlay);
}

TEST_F(PlayerWindowTest, ClickingTheBarWhilePlayingSeeks) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  testutil::FindAction(*form, "aPlay")->trigger();
  // The handle is kept so that both seeks are read back from the same stream.
  const app::TAudioHandle stream = form->Player().BassStream();
  const int64_t length = form->Audio().ChannelGetLength(stream);
  // A click two pixels from the right end, at y 6 inside the bar, has to seek past the middle of
  // the track.
  QTest::mouseClick(testutil::Part<app::TPositionBar>(*form, "pTrackLength"), Qt::LeftButton, {}, QPoint(testutil::Part<app::TPositionBar>(*form, "pTrackLength")->width() - 2, 6));
  EXPECT_GT(form->Audio().ChannelGetPosition(stream), length / 2);
  // A click at x 10 is expected to land on position 0 exactly, not on a share of the track in
  // proportion to 10 pixels of the width.
  QTest::mouseClick(testutil::Part<app::TPositionBar>(*form, "pTrackLength"), Qt::LeftButton, {}, QPoint(10, 6));
  EXPECT_EQ(form->Audio().ChannelGetPosition(stream), 0);
}

// What the window shows about the sound output: the line in the Player page (empty
// while hidden), the status bar's message, and which player actions can be used.
struct TSoundShown {
  // Empty unless the label is not hidden itself.
  QString Page;
  QString Status;
  // Whether each of the five player actions is enabled.
  bool Play, Pause, Stop, Previous, Next;
};

// Reads the label only when its own hidden flag is clear, and then also checks that its accessible
// name carries the same line. The status bar message and the enabled flags of the actions are read
// whether the label is shown or not.
TSoundShown SoundShown(app::TMainForm& form) {
  auto* label = form.findChild<QLabel*>(QStringLiteral("lblNoSound"));
  EXPECT_NE(label, nullptr);
  QString page;
  if (label && !label->isHidden()) {
    page = label->text();
    EXPECT_EQ(label->accessibleName(), page);
  }
  const auto enabled = [&form](const char* name) { return testutil::FindAction(form, name)->isEnabled(); };
  return {page,
          form.statusBar()->currentMessage(),
          enabled("aPlay"),
          enabled("aPause"),
          enabled("aStopPlay"),
          enabled("aPlayPrevious"),
          enabled("aPlayNext")};
}

// The English line for a missing device. The status bar shows it as it is.
const QString kNoDevice = QStringLiteral("No sound output: no audio device or sound server was found.");
// The Player page adds to the status line what the user can still do.
const QString kNoDeviceHint = kNoDevice + QStringLiteral(" Files can be edited; press Play to try again.");

// A machine without a sound server: the window comes up without a box, says why in the
// Player page and the status bar, keeps Play as the way to try again (Pause, Stop,
// Previous and Next need a stream and wait), and a Play that finds the server opens it,
// plays, and the line goes.
TEST_F(PlayerWindowTest, WithoutSoundTheWindowSaysWhyAndPlayTriesAgain) {
  // The engine fails its first initialization. Inits counts every attempt, so the test can tell
  // when Play asks again.
  TEngineScope scope([](app::TNullAudioEngine& engine) { engine.InitFails = true; });
  auto form = Open();  // loads a folder too: the load gives the actions back, not these
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_FALSE(form->FatalStartError());
  ASSERT_EQ(scope.Engine->Inits, 1);
  TSoundShown shown = SoundShown(*form);
  EXPECT_EQ(shown.Page, kNoDeviceHint);
  EXPECT_EQ(shown.Status, kNoDevice);
  // The spectrum has nothing to show: the line takes its room.
  EXPECT_TRUE(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->isHidden() || testutil::Part<app::TBASSVisualization>(*form, "Visualization")->parentWidget()->isHidden());
  EXPECT_TRUE(shown.Play);
  EXPECT_FALSE(shown.Pause || shown.Stop || shown.Previous || shown.Next);

  // Play asks the engine again; still nothing: no box, and the line tells it tried.
  Select(*form, 0);
  testutil::FindAction(*form, "aPlay")->trigger();
  EXPECT_EQ(scope.Engine->Inits, 2);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(form->Player().PlayerMode(), app::bpmStop);
  EXPECT_FALSE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  shown = SoundShown(*form);
  // The line keeps the hint and adds a note that it tried again, followed by the time of the
  // attempt.
  EXPECT_TRUE(shown.Page.startsWith(kNoDeviceHint + QStringLiteral(" Tried again at "))) << shown.Page.toStdString();
  EXPECT_TRUE(shown.Status.startsWith(kNoDevice + QStringLiteral(" Tried again at "))) << shown.Status.toStdString();
  EXPECT_FALSE(shown.Pause || shown.Stop || shown.Previous || shown.Next);

  // The sound server has started: Play opens it and plays the row.
  scope.Engine->InitFails = false;
  testutil::FindAction(*form, "aPlay")->trigger();
  EXPECT_EQ(scope.Engine->Inits, 3);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(form->Player().PlayerMode(), app::bpmPlay);
  EXPECT_EQ(form->Player().PlayingTrackNumber(), 0);
  EXPECT_TRUE(testutil::Part<QTimer>(*form, "tmPlayback")->isActive());
  shown = SoundShown(*form);
  // When the output opens, both the page line and the status message are cleared.
  EXPECT_EQ(shown.Page, QString());
  EXPECT_EQ(shown.Status, QString());
  EXPECT_TRUE(shown.Play && shown.Pause && shown.Stop && shown.Previous && shown.Next);
  EXPECT_FALSE(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->isHidden() || testutil::Part<app::TBASSVisualization>(*form, "Visualization")->parentWidget()->isHidden());
}

TEST_F(PlayerWindowTest, TheLineSaysWhyInTheWindowsLanguage) {
  const struct {
    const char* Language;
    int Code;
    const char* Starts;
  } cases[] = {
      {"English", app::aeDriver, "No sound output: no audio device or sound server was found."},
      {"English", app::aeMemory, "No sound output: there was not enough memory to open it."},
      {"English", app::aeStart, "No sound output: the sound output could not be opened."},
      {"German", app::aeDriver, "Keine Tonausgabe: Es wurde kein Audioger\u00e4t und kein Soundserver gefunden."},
      {"German", app::aeUnknown, "Keine Tonausgabe: Die Tonausgabe lie\u00df sich nicht \u00f6ffnen."},
  };
  for (const auto& c : cases) {
    // Tags any failure with the language and error code of the case that failed.
    SCOPED_TRACE(std::string(c.Language) + " " + std::to_string(c.Code));
    // A new scope in each pass gives each window a fresh engine that fails with that case's code.
    TEngineScope scope([&c](app::TNullAudioEngine& engine) {
      engine.InitFails = true;
      engine.InitError = c.Code;
    });
    // The window is never shown. The label's own hidden flag still tells whether the line is on
    // display.
    app::TMainForm form(QString::fromStdString(Root.File("Sonivex.ini")));
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(c.Language));
    form.ApplyMainLanguage();
    const TSoundShown shown = SoundShown(form);
    // The page repeats the status text, then a space and the hint, so it is longer than the
    // status.
    EXPECT_TRUE(shown.Page.startsWith(QString::fromUtf8(c.Starts) + u' ')) << shown.Page.toStdString();
    EXPECT_GT(shown.Page.size(), shown.Status.size());  // the page says what to do too
    EXPECT_EQ(shown.Status, QString::fromUtf8(c.Starts));
    // The line gives no numeric error code.
    EXPECT_FALSE(shown.Page.contains(QStringLiteral("code"), Qt::CaseInsensitive));
  }
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(PlayerWindowTest, NoAudioBackEndIsAFatalStart) {
  // A factory that returns no engine makes the constructor report a fatal start and show a box.
  app::SetAudioEngineFactory([]() -> std::unique_ptr<app::TAudioEngine> { return nullptr; });
  app::TMainForm form(QString::fromStdString(Root.File("Sonivex.ini")));
  // Only the constructor calls the factory, so it is reset at once and later windows are not
  // affected.
  app::SetAudioEngineFactory({});
  EXPECT_TRUE(form.FatalStartError());
  ASSERT_FALSE(Dialogs->Boxes.empty());
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Can not load bass.dll");
}

TEST_F(PlayerWindowTest, ClosingTheWindowFreesTheStreamAndKeepsThePlayerSettings) {
  // The scope outlives both windows, and after the second Open, Engine points to the second
  // window's engine.
  TEngineScope scope;
  {
    // The inner block destroys the first window before the second one reads the settings file.
    auto form = Open();
    Select(*form, 0);
    testutil::FindAction(*form, "aPlay")->trigger();
    testutil::Part<QSlider>(*form, "tbrVolume")->setValue(30);
    testutil::Part<QAction>(*form, "pmiLines")->trigger();
    EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*form, "Visualization")->DrawMode(), app::dmLine);
    ASSERT_EQ(scope.Engine->LiveStreams(), 1);
    // Closing the window frees the stream before the window itself is destroyed.
    form->close();
    EXPECT_EQ(scope.Engine->LiveStreams(), 0);
  }
  auto again = Open();
  EXPECT_EQ(testutil::Part<QSlider>(*again, "tbrVolume")->value(), 30);
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*again, "Visualization")->DrawMode(), app::dmLine);
  // The spectrum built on reload keeps its object name and its 280 by 35 size.
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*again, "Visualization")->objectName(), "Visualization");
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*again, "Visualization")->size(), QSize(280, 35));
}

}  // namespace
