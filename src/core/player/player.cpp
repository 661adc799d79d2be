#include "player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFileInfo>

#include "filerow.h"

namespace app {

TPlayer::TPlayer(TAudioEngine& engine, TPlayerRows rows) : Engine_(engine), Rows_(std::move(rows)) {}

void TPlayer::ShowAudioError(const QString& message) {
  if (OnAudioError) OnAudioError(message + QStringLiteral("\n(Error code: ") + QString::number(Engine_.ErrorCode()) + u')');
}

void TPlayer::Changed() {
  if (OnStateChanged) OnStateChanged();
}

// The handle goes with its stream, so that no later step stops, frees or reads a stream
// that is gone (or, once the engine hands the number out again, someone else's).
void TPlayer::FreeStream() {
  if (BassStream_ == 0) return;
  Engine_.ChannelStop(BassStream_);
  Engine_.StreamFree(BassStream_);
  BassStream_ = 0;
}

namespace {

// The row being played, or -1 when it is none or no longer in the list (the list was
// loaded again or rows went): such a row is never read.
int RowInList(int row, const TPlayerRows& rows) {
  return row >= 0 && row < rows.Count() ? row : -1;
}

}  // namespace

bool TPlayer::Start() {
  // A machine without a sound server is no error of the user's: the window says so in
  // its player area, and Play asks again (the server may have started since).
  SoundReady_ = Engine_.Init();
  SoundError_ = SoundReady_ ? int(aeOk) : Engine_.ErrorCode();
  FailedStarts_ = SoundReady_ ? 0 : FailedStarts_ + 1;
  Changed();
  return SoundReady_;
}

void TPlayer::Close() {
  FreeStream();
  Engine_.Stop();
  Engine_.Free();
  // The device is released: a later Play opens it again.
  SoundReady_ = false;
  SoundError_ = aeOk;
  FailedStarts_ = 0;
  ResetToIdle();
}

void TPlayer::ResetToIdle() {
  FreeStream();
  PlayerMode_ = bpmStop;
  PlayingTrackNumber_ = -1;
  ThumbVisible_ = false;
  TimerActive_ = false;
  DisplayActive_ = false;
  Changed();
}

bool TPlayer::PlayTrack() {
  // Every way of playing a row asks for the output again while there is none; without
  // it nothing is tried on the file, so no file is blamed for the missing sound.
  if (!SoundReady_ && !Start()) return false;
  const int selected = Rows_.FirstSelected();
  if (selected < 0) return false;
  PlayingTrackNumber_ = RowInList(PlayingTrackNumber_, Rows_);
  if (PlayingTrackNumber_ < 0) PlayingTrackNumber_ = selected;

  // A row that cannot play is forgotten once nothing plays any more: the next Play takes
  // the selected row again instead of failing on this one for ever.
  const auto fail = [this] {
    if (BassStream_ != 0 && Engine_.ChannelIsActive(BassStream_) != caStopped) return false;
    ResetToIdle();
    return false;
  };

  const QString path = Rows_.Path(PlayingTrackNumber_);
  // A file gone since the list was read plays nothing and tells nothing.
  if (!QFileInfo(path).isFile()) return fail();

  FreeStream();
  BassStream_ = Engine_.StreamCreateFile(path);
  if (BassStream_ == 0) {
    ShowAudioError(ErrorLoadingText);
    return fail();
  }
  if (!Engine_.ChannelPlay(BassStream_, false)) {
    ShowAudioError(ErrorPlayingText);
    FreeStream();
    return fail();
  }
  // The bar counts in 32 bits: a track longer than that (over three hours of CD audio)
  // shows its later part at the right end. An unknown length stays unknown (-1 or less).
  const int64_t length = Engine_.ChannelGetLength(BassStream_);
  TrackPosMax_ = int32_t(std::clamp<int64_t>(length - 1, -1, std::numeric_limits<int32_t>::max()));
  Engine_.ChannelSetVolume(BassStream_, Volume());
  ThumbVisible_ = true;
  TimerActive_ = true;
  PlayerMode_ = bpmPlay;
  DisplayActive_ = ShowVisualization;
  Changed();
  return true;
}

void TPlayer::Play() {
  if (PlayerMode_ == bpmPaused)
    Pause();
  else
    PlayTrack();
}

void TPlayer::Pause() {
  switch (PlayerMode_) {
    case bpmStop:
      // Only the button goes back up.
      break;
    case bpmPlay:
      Engine_.ChannelPause(BassStream_);
      PlayerMode_ = bpmPaused;
      TimerActive_ = false;
      break;
    case bpmPaused:
      Engine_.ChannelPlay(BassStream_, false);
      PlayerMode_ = bpmPlay;
      TimerActive_ = true;
      break;
  }
  Changed();
}

void TPlayer::StopPlay() {
  if (PlayerMode_ != bpmPlay && PlayerMode_ != bpmPaused) return;
  ResetToIdle();
}

void TPlayer::PlayNext() {
  if (Rows_.FirstSelected() < 0) return;
  const int t = RowInList(PlayingTrackNumber_, Rows_);
  StopPlay();
  // Nothing playing: the selected row; the last row: itself again.
  PlayingTrackNumber_ = t < 0 || t >= Rows_.Count() - 1 ? t : t + 1;
  PlayTrack();
}

void TPlayer::PlayPrevious() {
  if (Rows_.FirstSelected() < 0) return;
  const int t = RowInList(PlayingTrackNumber_, Rows_);
  StopPlay();
  PlayingTrackNumber_ = t <= 0 ? t : t - 1;
  PlayTrack();
}

void TPlayer::PlayFromList() {
  if (Rows_.FirstSelected() < 0) return;
  StopPlay();
  Play();
}

void TPlayer::PlayPauseKey() {
  if (PlayerMode_ == bpmPlay)
    Pause();
  else
    Play();
}

TPlaybackTick TPlayer::Tick(bool showVisualization, bool dragging, int travel, std::span<float, kFFTBins> fft) {
  TPlaybackTick tick;
  if (BassStream_ == 0 || Engine_.ChannelIsActive(BassStream_) == caStopped) {
    // The end of the track: nothing plays next, and Play starts this row again.
    TimerActive_ = false;
    ThumbVisible_ = false;
    DisplayActive_ = false;
    std::fill(fft.begin(), fft.end(), 0.0f);
    tick.Ended = true;
    tick.Hint = FormatSeconds(0);
    Changed();
    return tick;
  }
  const int64_t position = std::max<int64_t>(Engine_.ChannelGetPosition(BassStream_), 0);
  // Without a length there is nowhere to put the thumb but the start.
  if (!dragging && TrackPosMax_ > 0 && travel > 0)
    tick.ThumbLeft = int(std::clamp<int64_t>(std::llround(double(position) / double(TrackPosMax_) * travel), 0, travel));
  tick.Hint = FormatSeconds(std::max(Engine_.ChannelBytesToSeconds(BassStream_, position), 0.0));
  Engine_.ChannelGetFFT(BassStream_, fft);
  tick.DisplayActive = showVisualization;
  if (DisplayActive_ != showVisualization) {
    DisplayActive_ = showVisualization;
    Changed();
  }
  return tick;
}

int64_t TPlayer::SeekToThumb(int thumbLeft, int travel) {
  if (TrackPosMax_ <= 0 || travel <= 0 || BassStream_ == 0) return 0;
  const int left = std::clamp(thumbLeft, 0, travel);
  const auto bytes = int64_t(std::llround(double(left) / double(travel) * TrackPosMax_));
  Engine_.ChannelSetPosition(BassStream_, bytes);
  return bytes;
}

void TPlayer::SetVolumePosition(int position) {
  VolumePosition_ = std::clamp(position, 0, 100);
  if (BassStream_ != 0) Engine_.ChannelSetVolume(BassStream_, Volume());
  Changed();
}

}  // namespace app
