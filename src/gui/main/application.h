#pragma once
// The desktop program's application object. Every operation catches its own failures
// at its boundary (a batch per file, a single action around its work) and tells the
// user there; an exception that still escapes an event handler or a slot is shown in
// the application's error box as a last resort, and the program then lives on.

#include <functional>

#include <QApplication>

#include "modaldialog.h"

namespace app {

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The tag engine's reports become a modal box titled "Error" holding the component's
// name, ": " and the message.
void InstallTagErrorBox();

}  // namespace app
