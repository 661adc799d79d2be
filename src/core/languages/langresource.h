#pragma once
// TLangResource, the language module: the name of the current language, the message
// texts in that language, the choice of the language at the first start, and the list
// of the language files a user can choose from.
//
// The language file of a language is "<Languages folder>/<name>.lng". Whatever it does
// not provide stays English; a missing folder or file simply means English everywhere.
// No file stays open: every use reads the file anew, so a file a translator is editing
// shows its latest state on the next window that opens.

#include <initializer_list>

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>

#include "langcatalogue.h"
#include "langfile.h"

namespace tags {
class TISO_639_2;
}  // namespace tags

namespace app {

// One row of the settings dialog's language list.
struct TLanguageInfo {
  QString Name;         // "Name" of section "Language"; the file's base name when absent
  QString Description;  // empty when absent
  QString Version;      // "1.5.0" when absent
  QString Author;       // empty when absent
  QString Icon;         // "Icon" as written, relative to the Languages folder
  QString IconPath;     // the icon's full path; empty unless that file exists
  QString FileName;     // the language file's full path
};

class TLangResource {
 public:
  // The name a language has when nothing else decides.
  static QString DefaultLanguage() { return QStringLiteral("English"); }
  static QString DefaultVersion() { return QStringLiteral("1.5.0"); }

  // Starts with English and the built-in English messages, in the program's own
  // Languages folder (FindDataFolder("Languages"), which needs the application object)
  // unless a folder is given.
  explicit TLangResource(const QString& languagesFolder = {});

  QString Language() const { return Language_; }
  // Takes the name as it is; an empty name means English. Messages are not reloaded:
  // LoadMessages does that, after the main window's texts were applied.
  void SetLanguage(const QString& name);

  QString LanguagesFolder() const { return Folder_; }
  void SetLanguagesFolder(const QString& folder) { Folder_ = folder; }

  // The file of a language (the current one without an argument). On a file system that
  // tells case apart, a file whose name differs only in letter case (german.LNG) is
  // still found, as translators' files come from systems that do not.
  QString LanguageFilePath(const QString& name) const;
  QString LanguageFilePath() const { return LanguageFilePath(Language_); }
  // The current language's file, read now; empty when missing.
  TLanguageFile LoadLanguageFile() const { return TLanguageFile::Load(LanguageFilePath()); }

  // Every message text from the current language file, with the built-in English text
  // for each key it lacks (so no text of an earlier language survives a switch).
  void LoadMessages();
  void LoadMessages(const TLanguageFile& file);
  // The current text of a message key ("Tag editor" 30073-30086 and 30091, "Messages"
  // 90002-90043); empty for a key that is no message.
  QString Message(int key) const;

  // The language a start without a configured value chooses from the user's interface
  // language, and the configured value otherwise; an empty result becomes English.
  static QString ChooseStartLanguage(bool configured, const QString& configuredValue,
                                     const QLocale& uiLanguage);
  // The user's interface language: the first of the desktop's UI languages (LANGUAGE,
  // LC_MESSAGES, LANG), which may differ from the locale used for numbers and dates.
  static QLocale SystemUiLanguage();
  // The interface language as the identifier the language table knows (1031 German
  // (Germany), 1038 Hungarian, 1043 Dutch (Netherlands), 1045 Polish, 1049 Russian, 3082
  // Spanish); 0 for any other language.
  static int LanguageIdentifier(const QLocale& locale);
  // The language name of an identifier; English for any identifier not in the table.
  static QString LanguageForIdentifier(int identifier);

  // The locale code of Qt's own translations (the standard buttons of message boxes, the
  // folder chooser) that go with a language: the "Locale" its file gives in section
  // "Language" ("de", "pt_BR"), so that a new language file brings Qt's texts along with
  // it. A file without one (translators' files written before it existed) or with a
  // value that is no locale code falls back on the names of the languages the first start
  // can choose ("de" for German, without regard to letter case as files are found).
  // Empty for English and for any other language, whose Qt texts then stay English.
  static QString QtLocaleName(const QString& language, const TLanguageFile& file);
  static QString QtLocaleName(const QString& language) { return QtLocaleName(language, TLanguageFile()); }
  // Whether a "Locale" value is a locale code: a language of two or three letters, then
  // optionally "_" and a territory or script ("de", "pt_BR", "zh_Hant"). Nothing else
  // may name a file in Qt's translations folder.
  static bool IsLocaleCode(const QString& code);
  // The base name of the Qt translation file of a language ("qtbase_de", which Debian's
  // qt6-translations-l10n installs in Qt's translations folder); empty when there is none.
  static QString QtTranslationName(const QString& language, const TLanguageFile& file);
  static QString QtTranslationName(const QString& language) { return QtTranslationName(language, TLanguageFile()); }
  // The conventions of dates and numbers that go with a language: German de_DE, English
  // en_GB (day, month, year, as the list has always shown dates), the others of the
  // table their country's; the desktop's own locale for a language the table does not
  // know. Chosen by the name as QtLocaleName chooses.
  static QLocale InterfaceLocale(const QString& language);
  QLocale Locale() const { return InterfaceLocale(Language_); }

  // Every "*.lng" file of the folder (the letter case of the extension aside), in the
  // order of their names, as the desktop's folder listing gives them.
  static QList<TLanguageInfo> ListLanguages(const QString& folder);
  QList<TLanguageInfo> ListLanguages() const { return ListLanguages(Folder_); }

 private:
  QString Folder_;
  QString Language_;
  QHash<int, QString> Messages_;
};

// The language of the texts the core builds itself: a save's refusal, a tool's or a file
// operation's failure, the captions of the boxes. The window publishes its language
// once its messages are loaded, and again at each switch; until then, and always in the
// command line (whose output stays the same whatever language a desktop has), they are
// English and dates and numbers follow no locale but the C one. Reading is safe from any
// thread; publishing belongs to the window's.
void PublishLanguage(const TLangResource& language);
// English again (a window going away).
void WithdrawLanguage();
// The published text of a message key, or its built-in English text.
QString LanguageText(int key);
// The published pattern of a message key filled in (FormatMessage).
QString LanguageFormat(int key, std::initializer_list<QString> args);
// The same for a message with plural forms (PluralForm): the form for `count`, filled in.
QString LanguagePlural(int key, qint64 count, std::initializer_list<QString> args);
// The published language's conventions of dates and numbers; QLocale::c() when none is.
QLocale LanguageLocale();
// The published language's name; empty when none is.
QString PublishedLanguage();
// The language choosers' entries, in the list's order (which the settings store as a
// position): "English [eng]" while English is published or none is; else each name in
// the published language where ICU knows it ("Englisch [eng]"), the English one where not.
QStringList LanguageCodeTexts(const tags::TISO_639_2& codes);

}  // namespace app
