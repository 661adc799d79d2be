#pragma once
// Opening a help page from Help, a dialog's Help button or Visit Website.

#include <QString>

#include "langfile.h"

class QWidget;

namespace app {

// Hands help page `topic` (a file name in the help folder, the contents when empty) to
// the desktop's viewer. Where none takes it (no browser installed, a bare session), an
// information box in `language` names the page's file so that the user can open it by
// hand: Help never does nothing. A page that is not there is told as missing.
void OpenHelpPage(QWidget* parent, const QString& topic, const TLanguageFile& language);

}  // namespace app
