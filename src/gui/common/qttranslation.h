#pragma once
// Qt's own texts in the chosen language: the standard buttons of message boxes and
// button boxes (Yes, No, Cancel, OK) and Qt's dialogs (the folder chooser) come from
// Qt's translation file of the language, installed on the application next to the
// program's language file.

#include <QString>

#include "langfile.h"

namespace app {

// Replaces the Qt translation installed for the previous language by the one of
// `language` and its language file `file` (TLangResource::QtTranslationName: the file's
// "Locale", else the language's name; looked up in Qt's translations folder).
// English, a language without a Qt locale, or a translation file missing on the
// machine (the package qt6-translations-l10n not installed) leaves Qt's texts English.
// Returns whether a translation is installed now. Needs the application object.
bool InstallQtTranslation(const QString& language, const TLanguageFile& file = {});

// The folder the translation files are looked up in.
QString QtTranslationsFolder();

}  // namespace app
