#pragma once
// The row of buttons at the foot of a dialog: the confirming button and Cancel on the
// right, the confirming one the default (Enter presses it from any field), Cancel
// rejecting the dialog. What the confirming button does is the dialog's own (accept, or
// a check before it), so the dialog connects it. Tests find both by their names.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;

namespace app {

struct TOkCancelRow {
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;  // "btCancel"
  // The row, for the dialog's own layout; a button of the dialog's own (Help) goes in
  // front of the stretch with insertWidget(0, ...).
  QHBoxLayout* Layout = nullptr;
};

// The confirming button says `okText` and is named `okName` (a dialog whose button says
// what it does: "Synchronize", btSynchronize); both buttons are children of `dialog`.
TOkCancelRow MakeOkCancelRow(QDialog* dialog, const QString& okText = QStringLiteral("OK"),
                             const char* okName = "btOK");

}  // namespace app
