#pragma once
// Where a window of the program opens: centred on the window that owns it.

#include <QRect>
#include <QSize>

class QWidget;

namespace app {

// Moves `window` so that its frame is centred on its owner's window; nothing without an
// owner. The frame is known only once the window is shown, so call it after show.
void CentreOnOwner(QWidget& window);

// Where the main window opens when no size of it is stored (the first start): `share` of
// the screen's available area in each direction, no smaller than `minimum`, centred on
// that area (its top left corner kept on it when the area is smaller). A fixed size would leave most of a large screen unused, the file names cut
// and only a few rows in the list.
QRect FirstStartGeometry(const QRect& available, const QSize& minimum, double share = 0.85);

}  // namespace app
