#include "positionbar.h"

// Stand-in until the bar is built.
namespace app {
TPositionBar::TPositionBar(QWidget* parent) : QFrame(parent), TrackPos_(new QWidget(this)) {}
int TPositionBar::Travel() const { return 0; }
int TPositionBar::ThumbLeft() const { return 0; }
void TPositionBar::SetThumbLeft(int) {}
void TPositionBar::mousePressEvent(QMouseEvent*) {}
bool TPositionBar::eventFilter(QObject*, QEvent*) { return false; }
}  // namespace app
