#pragma once
// The keys a text box uses itself win over the window's shortcuts. A window's actions
// take their keys wherever the focus is in the window, and Qt asks the focused widget
// first (ShortcutOverride); but a read-only memo asks for none of its keys, so Ctrl+A
// in the panel's Comment box would select every file, and so would any key a window
// gives an action that a text box also uses. One filter on the application answers for
// every text box of every window: the box's standard keys (select all, copy, moving
// the cursor, and in an editable box cut, paste, undo, redo, deleting and typing) are
// the box's.

class QKeyEvent;
class QWidget;

namespace app {

// Installs the filter on the application once; later calls do nothing.
void KeepTextKeysInTextBoxes();

// Whether `widget` is a text box whose own key `event` is (what the filter answers).
bool IsTextBoxKey(const QWidget* widget, const QKeyEvent* event);

}  // namespace app
