#pragma once
// The desktop program's application object. An exception that escapes an operation
// (an event handler, a slot) is shown in the application's error box; the program
// then lives on, as it would after any failed operation.

#include <QApplication>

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
