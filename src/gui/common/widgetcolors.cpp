#include "widgetcolors.h"

namespace app {

TColorValue ToColorValue(const QColor& c) { return TColorValue(c.red() | (c.green() << 8) | (c.blue() << 16)); }

QColor FromColorValue(TColorValue value, const QPalette& palette) {
  if ((value & 0xFF000000u) == 0xFF000000u) {
    // System colours: the window colour and the rest by their nearest palette role.
    switch (value & 0xFF) {
      case 5: return palette.color(QPalette::Base);
      case 15: return palette.color(QPalette::Button);
      default: return palette.color(QPalette::Window);
    }
  }
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace app
