/*
 * Sets up the desktop application's names and window icon, shows any exception that escapes an
 * event's delivery in an error box over the active window instead of ending the program, and sends
 * the tag engine's error reports to the same kind of box.
 */
#include "application.h"

#include <QIcon>

#include "batchrunner.h"
#include "modaldialog.h"
#include "tagerror.h"

namespace app {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Sonivex"));
  setApplicationDisplayName(QStringLiteral("Sonivex"));
  setOrganizationName(QStringLiteral("Halvorin"));
  // The desktop matches the windows to the menu entry by this name (Wayland above all).
  setDesktopFileName(QStringLiteral("sonivex"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/sonivex-%1.png").arg(size));
  setWindowIcon(icon);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ErrorBox(activeWindow(), CurrentFailureMessage());
  }
  // Reached only after a caught exception, so that event counts as not handled.
  return false;
}

void InstallTagErrorBox() {
  tags::SetTagErrorHandler([](const std::string& caption, const std::string& text) {
    ErrorBox(QApplication::activeWindow(), QString::fromStdString(text), QString::fromStdString(caption));
  });
}

}  // namespace app
