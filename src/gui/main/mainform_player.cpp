// The main window's player: its actions, the playback timer, the volume bar, the
// position bar, the spectrum display, the media keys (window shortcuts and the desktop's
// MPRIS service). What plays and how is the core's TPlayer; this file only wires the
// window's controls to it.

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "langcatalogue.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "nullaudioengine.h"
#include "positionbar.h"
#include "visualization.h"

namespace app {

void TMainForm::CreatePlayer() {
  tmPlayback = new QTimer(this);
  tmPlayback->setObjectName(QStringLiteral("tmPlayback"));
  tmPlayback->setInterval(30);

  Audio_ = CreateAudioEngine();
  if (!Audio_) {
    // Without any back end the program has nothing to play with and ends; the window
    // still needs an engine to stand on until it goes.
    ErrorBox(this, LangResource_.Message(90043), QStringLiteral("Sonivex"));
    FatalStartError_ = true;
    Audio_ = std::make_unique<TNullAudioEngine>();
  }
  TPlayerRows rows;
  rows.Count = [this] { return lvFileList->Model()->Count(); };
  rows.FirstSelected = [this] {
    const std::vector<int> selected = lvFileList->SelectedRows();
    return selected.empty() ? -1 : selected.front();
  };
  rows.Path = [this](int row) {
    const TFileData* data = FileData(row);
    return data ? data->Path : QString();
  };
  Player_ = std::make_unique<TPlayer>(*Audio_, std::move(rows));
  Player_->OnAudioError = [this](const QString& text) { ErrorBox(this, text, QStringLiteral("Sonivex")); };
  Player_->OnStateChanged = [this] { SyncPlayerControls(); };
  Player_->ShowVisualization = Settings_.ShowVisualization;
  // Without a sound device or server no box holds the window up: the Player page and
  // the status bar say why (ShowSoundState), and the program runs on.
  Player_->Start();

  const TPlayerSettings& p = Settings_;
  Visualization->SetColor(FromColorValue(p.BackgroundColor, palette()));
  Visualization->SetBandsColor(FromColorValue(p.BandsColor, palette()));
  Visualization->SetPeaksColor(FromColorValue(p.PeaksColor, palette()));
  Visualization->SetBandWidth(p.BandWidth);
  Visualization->SetPeakFall(p.PeakFall);
  Visualization->SetBandFall(p.BandFall);
  Visualization->SetShowPeaks(p.ShowPeaks);
}

void TMainForm::ConnectPlayer() {
  const auto on = [this](TActionId id, auto&& slot) { connect(Act(id), &QAction::triggered, this, slot); };
  on(aPlay, [this] { Player_->Play(); });
  on(aPause, [this] { Player_->Pause(); });
  on(aStopPlay, [this] { Player_->StopPlay(); });
  on(aPlayNext, [this] { Player_->PlayNext(); });
  on(aPlayPrevious, [this] { Player_->PlayPrevious(); });
  on(aShowVisualization, [this](bool checked) {
    Settings_.ShowVisualization = checked;
    Player_->ShowVisualization = checked;
  });
  connect(lvFileList, &QAbstractItemView::doubleClicked, this, [this] { Player_->PlayFromList(); });
  connect(tmPlayback, &QTimer::timeout, this, [this] { PlaybackTick(); });
  connect(tbrVolume, &QSlider::valueChanged, this, [this](int value) {
    Settings_.Volume = value;
    Player_->SetVolumePosition(value);
    tbrVolume->setToolTip(Player_->VolumeHint());
    if (Mpris_) Mpris_->NotifyChanged();
  });
  connect(pTrackLength, &TPositionBar::SeekRequested, this,
          [this](int thumbLeft) { Player_->SeekToThumb(thumbLeft, pTrackLength->Travel()); });

  // The keyboard's media keys while the window has the focus; the desktop's media keys
  // reach the player through MPRIS below.
  const auto key = [this](Qt::Key k, auto&& slot) {
    auto* shortcut = new QShortcut(QKeySequence(k), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, slot);
  };
  key(Qt::Key_MediaTogglePlayPause, [this] { Player_->PlayPauseKey(); });
  key(Qt::Key_MediaPlay, [this] { Player_->PlayPauseKey(); });
  key(Qt::Key_MediaPause, [this] { Player_->Pause(); });
  key(Qt::Key_MediaStop, [this] { Player_->StopPlay(); });
  key(Qt::Key_MediaPrevious, [this] { Player_->PlayPrevious(); });
  key(Qt::Key_MediaNext, [this] { Player_->PlayNext(); });
  key(Qt::Key_VolumeUp, [this] { tbrVolume->setValue(tbrVolume->value() - 1); });
  key(Qt::Key_VolumeDown, [this] { tbrVolume->setValue(tbrVolume->value() + 1); });

  RegisterMpris(QDBusConnection::sessionBus());
}

bool TMainForm::RegisterMpris(QDBusConnection bus) {
  delete Mpris_;
  Mpris_ = nullptr;
  TMprisControl control;
  control.PlayPause = [this] { Player_->PlayPauseKey(); };
  control.Play = [this] { Player_->Play(); };
  control.Pause = [this] {
    if (Player_->PlayerMode() == bpmPlay) Player_->Pause();
  };
  control.Stop = [this] { Player_->StopPlay(); };
  control.Next = [this] { Player_->PlayNext(); };
  control.Previous = [this] { Player_->PlayPrevious(); };
  control.Raise = [this] {
    showNormal();
    raise();
    activateWindow();
  };
  control.PlaybackStatus = [this] {
    switch (Player_->PlayerMode()) {
      case bpmPlay: return Player_->TimerActive() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
      case bpmPaused: return QStringLiteral("Paused");
      default: return QStringLiteral("Stopped");
    }
  };
  control.Volume = [this] { return double(Player_->Volume()); };
  control.SetVolume = [this](double volume) {
    tbrVolume->setValue(100 - int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
  };
  control.PositionMicroseconds = [this] {
    const TAudioHandle stream = Player_->BassStream();
    const int64_t bytes = Audio_->ChannelGetPosition(stream);
    return bytes < 0 ? qint64(0) : qint64(Audio_->ChannelBytesToSeconds(stream, bytes) * 1e6);
  };
  control.Track = [this] { return PlayingTrack(); };
  Mpris_ = new TMprisService(std::move(control), this);
  if (!Mpris_->Register(bus)) {
    delete Mpris_;
    Mpris_ = nullptr;
    return false;
  }
  return true;
}

TMprisTrack TMainForm::PlayingTrack() const {
  TMprisTrack track;
  const int row = Player_->PlayingTrackNumber();
  const TFileData* data = Player_->BassStream() != 0 ? FileData(row) : nullptr;
  if (!data) return track;
  const TFileListModel& rows = *lvFileList->Model();
  track.Valid = true;
  track.Row = row;
  track.Title = rows.Cell(row, fcTitle);
  track.Artist = rows.Cell(row, fcArtist);
  track.Album = rows.Cell(row, fcAlbum);
  track.Path = data->Path;
  const TAudioHandle stream = Player_->BassStream();
  const int64_t length = Audio_->ChannelGetLength(stream);
  if (length > 0) track.LengthMicroseconds = qint64(Audio_->ChannelBytesToSeconds(stream, length) * 1e6);
  return track;
}

void TMainForm::PlaybackTick() {
  const TPlaybackTick tick =
      Player_->Tick(Settings_.ShowVisualization, pTrackLength->Dragging(), pTrackLength->Travel(), Visualization->FFTData);
  if (!tick.Ended) {
    if (!pTrackLength->Dragging()) pTrackLength->SetThumbLeft(tick.ThumbLeft);
    pTrackLength->Thumb()->setToolTip(tick.Hint);
  }
  SyncPlayerControls();
}

namespace {

// "4:05", or "1:02:03" from an hour on.
QString ClockText(double seconds) {
  const qint64 whole = seconds > 0 ? qint64(seconds) : 0;
  const qint64 h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1:%2").arg(m).arg(s, 2, 10, QLatin1Char('0'));
}

}  // namespace

void TMainForm::ShowNowPlaying() {
  const TMprisTrack track = PlayingTrack();
  QString title, time;
  if (track.Valid) {
    if (!track.Artist.isEmpty() && !track.Title.isEmpty())
      title = track.Artist + QStringLiteral(" \u2013 ") + track.Title;
    else if (!track.Title.isEmpty()) title = track.Title;
    else title = QFileInfo(track.Path).fileName();
    const TAudioHandle stream = Player_->BassStream();
    const int64_t position = Audio_->ChannelGetPosition(stream);
    const double elapsed = position > 0 ? Audio_->ChannelBytesToSeconds(stream, position) : 0.0;
    time = ClockText(elapsed) + QStringLiteral(" / ") + ClockText(double(track.LengthMicroseconds) / 1e6);
  }
  if (lblNowPlaying->text() != title) {
    lblNowPlaying->setText(title);
    lblNowPlaying->setToolTip(title);
  }
  if (lblPlayingTime->text() != time) lblPlayingTime->setText(time);
}

void TMainForm::SyncPlayerControls() {
  if (Player_->TimerActive() != tmPlayback->isActive()) {
    if (Player_->TimerActive()) tmPlayback->start();
    else tmPlayback->stop();
  }
  pTrackLength->Thumb()->setVisible(Player_->ThumbVisible());
  if (!Player_->ThumbVisible()) pTrackLength->SetThumbLeft(0);
  pTrackLength->SetSeekable(Player_->PlayerMode() == bpmPlay && Player_->BassStream() != 0);
  Act(aPause)->setChecked(Player_->PauseDown());
  Visualization->SetActive(Player_->DisplayActive());
  ShowNowPlaying();
  ShowSoundState();
  if (Mpris_) Mpris_->NotifyChanged();
}

QString TMainForm::NoSoundText(bool hint) const {
  if (Player_->SoundReady() || Player_->FailedStarts() == 0) return {};
  int reason = kMessageNoSoundOther;
  if (Player_->SoundError() == aeDriver) reason = kMessageNoSoundDevice;
  else if (Player_->SoundError() == aeMemory) reason = kMessageNoSoundMemory;
  QString text = LangResource_.Message(reason);
  if (hint) text += u' ' + LangResource_.Message(kMessageNoSoundHint);
  // A Play that asked again and found nothing either: the line shows it was tried.
  if (Player_->FailedStarts() > 1)
    text += u' ' + FormatMessage(LangResource_.Message(kMessageNoSoundRetried), {SoundRetryTime_});
  return text;
}

void TMainForm::ShowSoundState() {
  if (!Player_ || !NoSoundLabel_) return;
  if (Player_->FailedStarts() != SoundTriesShown_) {
    SoundTriesShown_ = Player_->FailedStarts();
    SoundRetryTime_ = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
  }
  const QString text = NoSoundText(true);
  if (text != NoSoundLabel_->text()) {
    NoSoundLabel_->setText(text);
    NoSoundLabel_->setToolTip(text);
    NoSoundLabel_->setAccessibleName(text);
    NoSoundLabel_->setVisible(!text.isEmpty());
    PlayerDisplay_->setVisible(text.isEmpty());
  }
  // The status bar is seen whatever page the ribbon shows, but its cells leave no room
  // for a line of its own at the window's size: the line (without the hint, so that it
  // fits) is its message, which covers the cells until the pointer shows another hint,
  // and is said again only when it changes.
  const QString line = NoSoundText(false);
  if (line != SoundLineShown_) {
    if (!line.isEmpty()) statusBar()->showMessage(line);
    else if (statusBar()->currentMessage() == SoundLineShown_) statusBar()->clearMessage();
    SoundLineShown_ = line;
  }
  // Play stays the way to ask for the output again; what needs a playing stream waits
  // for one.
  const bool ready = Player_->SoundReady() || Player_->FailedStarts() == 0;
  for (TActionId id : {aPause, aStopPlay, aPlayPrevious, aPlayNext}) Act(id)->setEnabled(ready && !ActionsHeld_);
}

}  // namespace app
