#pragma once
// Where a window of the program opens: centred on the window that owns it.

class QWidget;

namespace app {

// Moves `window` so that its frame is centred on its owner's window; nothing without an
// owner. The frame is known only once the window is shown, so call it after show.
void CentreOnOwner(QWidget& window);

}  // namespace app
