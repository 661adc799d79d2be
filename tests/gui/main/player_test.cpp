// The window's player through its named controls, on the null engine: the actions, the
// playback timer, the thumb, the volume bar, the display, a double click, the start-up
// errors and the close.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QItemSelectionModel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "listviewext.h"
#include "mainform.h"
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
  explicit TEngineScope(std::function<void(app::TNullAudioEngine&)> arrange = {}) {
    app::SetAudioEngineFactory([this, arrange]() -> std::unique_ptr<app::TAudioEngine> {
      auto engine = std::make_unique<app::TNullAudioEngine>();
      if (arrange) arrange(*engine);
      Engine = engine.get();
      return engine;
    });
  }
  ~TEngineScope() { app::SetAudioEngineFactory({}); }
  app::TNullAudioEngine* Engine = nullptr;
};

class PlayerWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Root.Path() + "/music");
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      testutil::WriteFile(Root.Path() + "/music/" + name, mp3::Frames(40));
  }
  std::unique_ptr<app::TMainForm> Open() {
    auto form = std::make_unique<app::TMainForm>(QString::fromStdString(Root.File("Sonivex.ini")));
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->LoadFolder(QString::fromStdString(Root.Path() + "/music"));
    EXPECT_EQ(form->lvFileList->Model()->Count(), 3);
    return form;
  }
  void Select(app::TMainForm& form, int row) {
    form.lvFileList->selectionModel()->select(form.lvFileList->model()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

TEST_F(PlayerWindowTest, PlayPauseResumeAndStopDriveTheControls) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 1);
  form->Action("aPlay")->trigger();
  app::TPlayer& player = form->Player();
  EXPECT_EQ(player.PlayerMode(), app::bpmPlay);
  EXPECT_EQ(player.PlayingTrackNumber(), 1);
  EXPECT_EQ(scope.Engine->LiveStreams(), 1);
  EXPECT_TRUE(form->tmPlayback->isActive());
  EXPECT_TRUE(!form->pTrackLength->Thumb()->isHidden());
  EXPECT_TRUE(form->Visualization->Active());
  EXPECT_FALSE(form->Action("aPause")->isChecked());

  form->Action("aPause")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmPaused);
  EXPECT_TRUE(form->Action("aPause")->isChecked());
  EXPECT_FALSE(form->tmPlayback->isActive());
  // Play while paused resumes.
  form->Action("aPlay")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmPlay);
  EXPECT_FALSE(form->Action("aPause")->isChecked());
  EXPECT_TRUE(form->tmPlayback->isActive());

  form->Action("aStopPlay")->trigger();
  EXPECT_EQ(player.PlayerMode(), app::bpmStop);
  EXPECT_EQ(player.PlayingTrackNumber(), -1);
  EXPECT_EQ(scope.Engine->LiveStreams(), 0);
  EXPECT_FALSE(form->tmPlayback->isActive());
  EXPECT_FALSE(!form->pTrackLength->Thumb()->isHidden());
  EXPECT_FALSE(form->Visualization->Active());
  // Pause while stopped leaves the button up.
  form->Action("aPause")->trigger();
  EXPECT_FALSE(form->Action("aPause")->isChecked());
}

TEST_F(PlayerWindowTest, TheTimerMovesTheThumbFeedsTheDisplayAndStopsAtTheEnd) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  form->Action("aPlay")->trigger();
  app::TPlayer& player = form->Player();
  const int64_t length = form->Audio().ChannelGetLength(player.BassStream());
  ASSERT_GT(length, 0);
  scope.Engine->FFT.fill(0.02f);
  scope.Engine->Advance(length / 2);
  form->PlaybackTick();
  EXPECT_NEAR(form->pTrackLength->ThumbLeft(), form->pTrackLength->Travel() / 2, 1);
  EXPECT_FLOAT_EQ(form->Visualization->FFTData[10], 0.02f);
  EXPECT_FALSE(form->pTrackLength->Thumb()->toolTip().isEmpty());

  // The visualisation switched off takes effect within one tick.
  form->Action("aShowVisualization")->trigger();
  EXPECT_FALSE(form->Settings.ShowVisualization);
  form->PlaybackTick();
  EXPECT_FALSE(form->Visualization->Active());

  scope.Engine->Advance(length);
  form->PlaybackTick();
  EXPECT_FALSE(form->tmPlayback->isActive());
  EXPECT_FALSE(!form->pTrackLength->Thumb()->isHidden());
  EXPECT_EQ(form->pTrackLength->ThumbLeft(), 0);
  // The row stays the playing one: Play starts it again from its beginning.
  EXPECT_EQ(player.PlayingTrackNumber(), 0);
  form->Action("aPlay")->trigger();
  EXPECT_TRUE(form->tmPlayback->isActive());
  EXPECT_EQ(form->Audio().ChannelGetPosition(player.BassStream()), 0);
}

TEST_F(PlayerWindowTest, TheVolumeBarSetsTheStreamAndItsHint) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  form->Action("aPlay")->trigger();
  form->tbrVolume->setValue(20);
  EXPECT_FLOAT_EQ(scope.Engine->VolumeOf(form->Player().BassStream()), 0.8f);
  EXPECT_EQ(form->tbrVolume->toolTip(), "80%");
  EXPECT_EQ(form->Settings.Volume, 20);
}

TEST_F(PlayerWindowTest, ADoubleClickPlaysTheRowAndAReloadLeavesNoRowBehind) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 2);
  form->Action("aPlay")->trigger();
  ASSERT_EQ(form->Player().PlayingTrackNumber(), 2);
  Select(*form, 1);
  emit form->lvFileList->doubleClicked(form->lvFileList->model()->index(1, 0));
  EXPECT_EQ(form->Player().PlayingTrackNumber(), 1);

  // The folder shrinks under the playing row: Next finds no row 2 and plays the first
  // selected one instead of reading past the list.
  form->Action("aPlayNext")->trigger();
  ASSERT_EQ(form->Player().PlayingTrackNumber(), 2);
  std::filesystem::remove(Root.Path() + "/music/c.mp3");
  std::filesystem::remove(Root.Path() + "/music/b.mp3");
  form->LoadFolder(QString::fromStdString(Root.Path() + "/music"));
  ASSERT_EQ(form->lvFileList->Model()->Count(), 1);
  Select(*form, 0);
  form->Action("aPlayNext")->trigger();
  EXPECT_EQ(form->Player().PlayingTrackNumber(), 0);
  EXPECT_EQ(form->Player().PlayerMode(), app::bpmPlay);
}

TEST_F(PlayerWindowTest, ClickingTheBarWhilePlayingSeeks) {
  TEngineScope scope;
  auto form = Open();
  Select(*form, 0);
  form->Action("aPlay")->trigger();
  const app::TAudioHandle stream = form->Player().BassStream();
  const int64_t length = form->Audio().ChannelGetLength(stream);
  QTest::mouseClick(form->pTrackLength, Qt::LeftButton, {}, QPoint(form->pTrackLength->width() - 2, 6));
  EXPECT_GT(form->Audio().ChannelGetPosition(stream), length / 2);
  QTest::mouseClick(form->pTrackLength, Qt::LeftButton, {}, QPoint(10, 6));
  EXPECT_EQ(form->Audio().ChannelGetPosition(stream), 0);
}

TEST_F(PlayerWindowTest, WithoutSoundTheWindowSaysSoOnceAndRunsOn) {
  TEngineScope scope([](app::TNullAudioEngine& engine) { engine.InitFails = true; });
  auto form = Open();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith("Error initialization audio.\n(Error code: "))
      << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_FALSE(form->FatalStartError());
  // Play then reports why the file does not play, and nothing is left half started.
  Select(*form, 0);
  form->Action("aPlay")->trigger();
  EXPECT_EQ(form->Player().PlayerMode(), app::bpmStop);
  EXPECT_EQ(form->Player().PlayingTrackNumber(), -1);
  EXPECT_FALSE(form->tmPlayback->isActive());
}

TEST_F(PlayerWindowTest, NoAudioBackEndIsAFatalStart) {
  app::SetAudioEngineFactory([]() -> std::unique_ptr<app::TAudioEngine> { return nullptr; });
  app::TMainForm form(QString::fromStdString(Root.File("Sonivex.ini")));
  app::SetAudioEngineFactory({});
  EXPECT_TRUE(form.FatalStartError());
  ASSERT_FALSE(Dialogs->Boxes.empty());
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Can not load bass.dll");
}

TEST_F(PlayerWindowTest, ClosingTheWindowFreesTheStreamAndKeepsThePlayerSettings) {
  TEngineScope scope;
  {
    auto form = Open();
    Select(*form, 0);
    form->Action("aPlay")->trigger();
    form->tbrVolume->setValue(30);
    form->pmiLines->trigger();
    EXPECT_EQ(form->Visualization->DrawMode(), app::dmLine);
    ASSERT_EQ(scope.Engine->LiveStreams(), 1);
    form->close();
    EXPECT_EQ(scope.Engine->LiveStreams(), 0);
  }
  auto again = Open();
  EXPECT_EQ(again->tbrVolume->value(), 30);
  EXPECT_EQ(again->Visualization->DrawMode(), app::dmLine);
  EXPECT_EQ(again->Visualization->objectName(), "Visualization");
  EXPECT_EQ(again->Visualization->size(), QSize(280, 35));
}

}  // namespace
