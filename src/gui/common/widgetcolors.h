#pragma once
// The colours the settings store, as the windows show them.

#include <QColor>
#include <QPalette>

#include "mainsettings.h"

namespace app {

// A colour of the store (0x00BBGGRR; 0xFF0000nn a system colour) as shown, and back.
QColor FromColorValue(TColorValue value, const QPalette& palette);
TColorValue ToColorValue(const QColor& c);

}  // namespace app
