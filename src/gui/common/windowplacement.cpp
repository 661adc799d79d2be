#include "windowplacement.h"

#include <QWidget>

namespace app {

void CentreOnOwner(QWidget& window) {
  QWidget* owner = window.parentWidget();
  if (!owner) return;
  QRect frame = window.frameGeometry();
  frame.moveCenter(owner->window()->frameGeometry().center());
  window.move(frame.topLeft());
}

}  // namespace app
