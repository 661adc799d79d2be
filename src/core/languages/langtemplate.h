#pragma once
// Language files and the key catalogue: writing complete files (the English file that
// ships as the translators' template, and marked copies that show in a window which
// texts come from a language file), and checking a translation against the catalogue.
//
// Files are UTF-8 with a byte-order mark and LF line ends: readable in any editor and
// in a diff, and read back by TLanguageFile like a Unicode file.

#include <functional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "langcatalogue.h"
#include "langfile.h"

namespace app {

struct TLanguageMeta {
  QString Name;
  QString Description;
  QString Version;
  QString Author;
  QString Locale;  // of Qt's own texts in this language ("de"); omitted when empty
  QString Icon;    // omitted when empty
};

// Section "Language" with the metadata, then every section of the catalogue with every
// key, each valued by `text`.
QByteArray MakeLanguageFile(const TLanguageMeta& meta,
                            const std::function<QString(const TLangKey&)>& text,
                            const QString& comment = {});
// The built-in texts: every key with the English text of its first element.
QByteArray MakeEnglishLanguageFile();
// Every English value behind `marker` ("¤Open Folder"), under the language name given.
QByteArray MakePseudoLanguageFile(const QString& marker, const QString& name);

// A value as a file line carries it, so that reading gives the value back: quoted when
// blanks around it or a pair of enclosing quotes would otherwise be lost. Line breaks
// cannot be carried and become blanks.
QString LanguageFileValue(const QString& value);

// The placeholders of a text in order: "%s", "%d", "%f" and the mask codes "%0" to "%9".
QStringList LanguagePlaceholders(const QString& text);
// What keeps a translation from being complete, one line each: a missing "Language"
// section or "Name", a "Locale" that is no locale code, a section or key the catalogue lacks or the file lacks, a value
// whose placeholders differ from the English text's (the format codes in the same order,
// the mask codes in any order). Empty for a complete file.
QStringList TranslationProblems(const TLanguageFile& file);

}  // namespace app
