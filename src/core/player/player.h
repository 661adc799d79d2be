#pragma once
// The main window's player without the window: which row plays, the stream it plays
// from, play, pause, stop, next and previous, what each tick of the 30 ms playback timer
// shows (the thumb, its hint, the spectrum), seeking from the position bar and the
// volume. The window wires its actions, timer, bar and display to it.

#include <array>
#include <cstdint>
#include <functional>

#include <QString>

#include "audioengine.h"

namespace app {

enum TBassPlayerMode : int { bpmStop = 0, bpmPlay = 1, bpmPaused = 2 };

// What the player reads of the file list.
struct TPlayerRows {
  std::function<int()> Count;               // rows in the list
  std::function<int()> FirstSelected;       // position of the first selected row, -1 for none
  std::function<QString(int row)> Path;     // the row's file
};

// What one tick shows.
struct TPlaybackTick {
  bool Ended = false;           // the stream stopped: thumb hidden at the left end, display off
  int ThumbLeft = 0;            // unless dragging
  QString Hint;                 // the position as "mm:ss"
  bool DisplayActive = false;
};

class TPlayer {
 public:
  TPlayer(TAudioEngine& engine, TPlayerRows rows);

  // Opens the output; false when there is none. The player runs on without sound and
  // tells no box: SoundReady() is false and SoundError() says why until a Play (or
  // Next, Previous, a double click) asks the engine again and it opens.
  bool Start();
  // Whether the output is open.
  bool SoundReady() const { return SoundReady_; }
  // Why it is not: the engine's code from the last failed opening (aeOk while open).
  int SoundError() const { return SoundError_; }
  // How many openings failed since the last that succeeded: more than one means a
  // retry failed too.
  int FailedStarts() const { return FailedStarts_; }
  // At the window's close: stops and frees the stream and releases the device.
  void Close();

  TAudioHandle BassStream() const { return BassStream_; }
  TBassPlayerMode PlayerMode() const { return PlayerMode_; }
  int PlayingTrackNumber() const { return PlayingTrackNumber_; }
  int32_t TrackPosMax() const { return TrackPosMax_; }
  bool PauseDown() const { return PlayerMode_ == bpmPaused; }
  // The thumb shows while a stream plays or is paused.
  bool ThumbVisible() const { return ThumbVisible_; }
  bool TimerActive() const { return TimerActive_; }
  bool DisplayActive() const { return DisplayActive_; }

  bool PlayTrack();
  void Play();
  void Pause();
  void StopPlay();
  void PlayNext();
  void PlayPrevious();
  // A double click on a row: the first selected row plays from its start.
  void PlayFromList();
  // The media keys.
  void PlayPauseKey();

  // One tick of the playback timer. `dragging`: the thumb is held; `travel`: bar width
  // minus thumb width.
  TPlaybackTick Tick(bool showVisualization, bool dragging, int travel, std::span<float, kFFTBins> fft);
  // Where a thumb left of `thumbLeft` over `travel` pixels points, in bytes, and the seek
  // there (nothing with an unknown or empty length).
  int64_t SeekToThumb(int thumbLeft, int travel);

  // The volume bar: 0 (top) loudest, 100 silent.
  void SetVolumePosition(int position);
  int VolumePosition() const { return VolumePosition_; }
  float Volume() const { return 1.0f - float(VolumePosition_) / 100.0f; }
  QString VolumeHint() const { return QString::number(100 - VolumePosition_) + u'%'; }

  // An error box for the user: the message, a line break, "(Error code: N)".
  std::function<void(const QString& text)> OnAudioError;
  // Anything the window shows changed (mode, thumb, timer, display).
  std::function<void()> OnStateChanged;
  // Whether a track that starts switches the display on (the window's setting; each
  // tick follows it too).
  bool ShowVisualization = true;
  // The message texts in the window's language (built-in English by default).
  QString ErrorLoadingText = QStringLiteral("Error loading file.");
  QString ErrorPlayingText = QStringLiteral("Error playing file.");

 private:
  void ShowAudioError(const QString& message);
  void FreeStream();
  // Nothing plays and no row is playing: the stream freed, thumb, timer and display off.
  void ResetToIdle();
  void Changed();

  TAudioEngine& Engine_;
  TPlayerRows Rows_;
  TAudioHandle BassStream_ = 0;
  TBassPlayerMode PlayerMode_ = bpmStop;
  int PlayingTrackNumber_ = -1;
  int32_t TrackPosMax_ = 0;
  int VolumePosition_ = 50;
  bool SoundReady_ = false;
  int SoundError_ = aeOk;
  int FailedStarts_ = 0;
  bool ThumbVisible_ = false;
  bool TimerActive_ = false;
  bool DisplayActive_ = false;
};

}  // namespace app
