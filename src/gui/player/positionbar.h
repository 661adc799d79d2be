#pragma once
// The position bar under the spectrum (pTrackLength, 280 x 12) with its thumb (TrackPos,
// 16 x 9, hidden while nothing plays): a click on the bar jumps there, the thumb can be
// dragged; either asks for a seek to the thumb's new place.

#include <QFrame>

namespace app {

class TPositionBar : public QFrame {
  Q_OBJECT

 public:
  explicit TPositionBar(QWidget* parent = nullptr);

  QWidget* Thumb() const { return TrackPos_; }
  // How far the thumb's left edge can move: bar width minus thumb width.
  int Travel() const;
  int ThumbLeft() const;
  void SetThumbLeft(int left);  // clamped to 0 .. Travel()
  // The thumb is being dragged (TrackThumbClick): the player leaves it alone meanwhile.
  bool Dragging() const { return Dragging_; }
  // Whether a click on the bar seeks (only while playing).
  void SetSeekable(bool seekable) { Seekable_ = seekable; }

 signals:
  // The thumb was put at `thumbLeft` by the user; the window seeks there.
  void SeekRequested(int thumbLeft);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* TrackPos_;
  int TrackPosX_ = 0;  // where inside the thumb the mouse went down
  bool Dragging_ = false;
  bool Seekable_ = false;
};

}  // namespace app
