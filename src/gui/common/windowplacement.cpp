#include "windowplacement.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace app {

void CentreOnOwner(QWidget& window) {
  QWidget* owner = window.parentWidget();
  if (!owner) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(owner->window()->frameGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace app

namespace app {

QRect FirstStartGeometry(const QRect& available, const QSize& minimum, double share) {
  const QSize size(std::max(minimum.width(), int(std::lround(available.width() * share))),
                   std::max(minimum.height(), int(std::lround(available.height() * share))));
  QRect geometry(QPoint(0, 0), size);
  geometry.moveCenter(available.center());
  // A screen smaller than the least size: the title bar and the left edge stay on it.
  geometry.moveTopLeft(QPoint(std::max(geometry.left(), available.left()), std::max(geometry.top(), available.top())));
  return geometry;
}

}  // namespace app
