#include "positionbar.h"

#include <algorithm>

#include <QMouseEvent>

namespace app {

namespace {

constexpr int kThumbWidth = 16;
constexpr int kThumbHeight = 9;

}  // namespace

TPositionBar::TPositionBar(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAccessibleName(QStringLiteral("Playback position"));

  auto* thumb = new QFrame(this);
  thumb->setObjectName(QStringLiteral("TrackPos"));
  thumb->setFrameShape(QFrame::Panel);
  thumb->setFrameShadow(QFrame::Raised);
  thumb->setAutoFillBackground(true);
  thumb->setBackgroundRole(QPalette::Button);
  thumb->setFixedSize(kThumbWidth, kThumbHeight);
  thumb->setAccessibleName(QStringLiteral("Position"));
  thumb->hide();  // the window shows it while something plays
  TrackPos_ = thumb;
  TrackPos_->installEventFilter(this);
  // The bar's own resizes keep the thumb centred and inside; the header has no resize
  // handler, so they come through the same filter.
  installEventFilter(this);
  SetThumbLeft(0);
}

int TPositionBar::Travel() const {
  return std::max(0, width() - TrackPos_->width());
}

int TPositionBar::ThumbLeft() const {
  return TrackPos_->x();
}

void TPositionBar::SetThumbLeft(int left) {
  TrackPos_->move(std::clamp(left, 0, Travel()), (height() - TrackPos_->height()) / 2);
}

void TPositionBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !Seekable_) {
    QFrame::mousePressEvent(event);
    return;
  }
  // The thumb's right edge goes under the pointer.
  SetThumbLeft(int(event->position().x()) - TrackPos_->width());
  emit SeekRequested(ThumbLeft());
}

bool TPositionBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    if (event->type() == QEvent::Resize) SetThumbLeft(ThumbLeft());
    return QFrame::eventFilter(watched, event);
  }
  if (watched != TrackPos_) return QFrame::eventFilter(watched, event);

  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      TrackPosX_ = int(mouse->position().x());
      Dragging_ = true;
      return true;
    }
    case QEvent::MouseMove: {
      if (!Dragging_) break;
      // The position is inside the thumb, which moves with the drag: the step is how far
      // the pointer left the spot it grabbed.
      auto* mouse = static_cast<QMouseEvent*>(event);
      SetThumbLeft(ThumbLeft() + int(mouse->position().x()) - TrackPosX_);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!Dragging_) break;
      Dragging_ = false;
      emit SeekRequested(ThumbLeft());
      return true;
    }
    case QEvent::Hide:
      // Hidden mid-drag (the track ended): the release will never come, and a drag left
      // on would keep the player from moving the thumb on the next track.
      Dragging_ = false;
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace app
