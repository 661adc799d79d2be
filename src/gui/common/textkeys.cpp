/*
 * Gives text boxes their own keys ahead of window shortcuts through one application-wide event
 * filter. On each ShortcutOverride the filter asks IsTextBoxKey, which classifies the widget with
 * TextBoxOf and then tests the key: selecting, copying and moving for any text box, and editing
 * keys and plain typing only for an editable one. An accepted ShortcutOverride makes Qt send the
 * key to the widget instead of firing a shortcut.
 */
#include "textkeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <span>

namespace app {

namespace {

// What a text box does with its keys: nothing (not a text box), only select and copy
// (read-only), or edit too.
enum TTextBox { tbNone, tbReadOnly, tbEditable };

// QPlainTextEdit and QTextEdit are separate classes, so each is cast on its own.
TTextBox TextBoxOf(const QWidget* widget) {
  if (!widget) return tbNone;
  const auto of = [](bool readOnly) { return readOnly ? tbReadOnly : tbEditable; };
  if (const auto* line = qobject_cast<const QLineEdit*>(widget)) return of(line->isReadOnly());
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return of(plain->isReadOnly());
  if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) return of(rich->isReadOnly());
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return of(spin->isReadOnly());
  // An editable combo box has the focus for its line edit.
  if (const auto* combo = qobject_cast<const QComboBox*>(widget))
    return combo->isEditable() && combo->lineEdit() ? TextBoxOf(combo->lineEdit()) : tbNone;
  return tbNone;
}

// Keys that select, copy and move the cursor: a read-only box uses them too.
constexpr QKeySequence::StandardKey kReadingKeys[] = {
    QKeySequence::SelectAll,           QKeySequence::Copy,
    QKeySequence::MoveToNextChar,      QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,      QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToNextLine,      QKeySequence::MoveToPreviousLine,
    QKeySequence::MoveToNextPage,      QKeySequence::MoveToPreviousPage,
    QKeySequence::MoveToStartOfLine,   QKeySequence::MoveToEndOfLine,
    QKeySequence::MoveToStartOfBlock,  QKeySequence::MoveToEndOfBlock,
    QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument,
    QKeySequence::SelectNextChar,      QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,      QKeySequence::SelectPreviousWord,
    QKeySequence::SelectNextLine,      QKeySequence::SelectPreviousLine,
    QKeySequence::SelectNextPage,      QKeySequence::SelectPreviousPage,
    QKeySequence::SelectStartOfLine,   QKeySequence::SelectEndOfLine,
    QKeySequence::SelectStartOfBlock,  QKeySequence::SelectEndOfBlock,
    QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
    QKeySequence::Deselect,
};

// Keys that change the text: only an editable box's.
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
};

// event->matches compares the event with the platform's bindings, so the same list covers each
// platform's keys.
bool Matches(const QKeyEvent* event, std::span<const QKeySequence::StandardKey> keys) {
  for (const QKeySequence::StandardKey key : keys)
    if (event->matches(key)) return true;
  return false;
}

class TTextKeysFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (IsTextBoxKey(static_cast<QWidget*>(watched), key)) key->accept();
    }
    // Returning false lets every event go on; the filter only marks a ShortcutOverride as accepted
    // and never swallows it.
    return false;
  }
};

}  // namespace

bool IsTextBoxKey(const QWidget* widget, const QKeyEvent* event) {
  const TTextBox box = TextBoxOf(widget);
  if (box == tbNone) return false;
  if (Matches(event, kReadingKeys)) return true;
  // A read-only box stops here, so Ctrl+V or Delete still reach the window's shortcuts.
  if (box != tbEditable) return false;
  if (Matches(event, kEditingKeys)) return true;
  // Typed characters and the plain keys that edit or move (Del, Backspace, Home, End,
  // the arrows), whatever the platform's bindings call them.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  // The keypad flag is dropped so that keypad digits count as plain keys. Shift+A goes on, while
  // Ctrl+S or Alt+X returns false and stays with the shortcuts.
  if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) return false;
  // Qt numbers printable keys below Key_Escape, the first of its special keys, so Key_A or
  // Key_Space counts as typing.
  if (event->key() < Qt::Key_Escape) return true;
  switch (event->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return false;
  }
}

void KeepTextKeysInTextBoxes() {
  static QPointer<QObject> installed;
  QCoreApplication* application = QCoreApplication::instance();
  // Without an application nothing is installed, and a later call can still install the filter;
  // the QPointer turns null if the filter is deleted with its application, so a new application
  // gets its own.
  if (installed || !application) return;
  installed = new TTextKeysFilter(application);
  application->installEventFilter(installed);
}

}  // namespace app
