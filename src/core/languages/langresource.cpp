/*
 * Holds the chosen language's name and its message texts, maps the desktop's interface language
 * and language names to the table's identifiers, Qt translation codes and locales, and lists a
 * folder's language files. A window sets the language, then calls LoadMessages, which reads the
 * file anew and fills every catalogue message, English where the file is silent. PublishLanguage
 * copies that state into one process-wide snapshot behind a read/write lock. LanguageText,
 * LanguagePlural, LanguageLocale and LanguageCodeTexts read that snapshot from any thread, falling
 * back to English and the C locale before a publish and after WithdrawLanguage.
 */
#include "langresource.h"

#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QDir>
#include <QFileInfo>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>
#include <QRegularExpression>

#include "apppaths.h"
#include "iso639.h"
#include "messageformat.h"

namespace app {

namespace {

const QString kLanguageSection = QStringLiteral("Language");
const QString kExtension = QStringLiteral(".lng");

}  // namespace

TLangResource::TLangResource(const QString& languagesFolder)
    : Folder_(languagesFolder.isEmpty() ? FindDataFolder(QStringLiteral("Languages"))
                                        : languagesFolder),
      Language_(DefaultLanguage()) {
  // An empty file makes every lookup return its English default, so Messages_ holds the built-in
  // texts before any language is loaded.
  LoadMessages(TLanguageFile());
}

void TLangResource::SetLanguage(const QString& name) {
  Language_ = name.isEmpty() ? DefaultLanguage() : name;
}

QString TLangResource::LanguageFilePath(const QString& name) const {
  const QString path = Folder_ + QLatin1Char('/') + name + kExtension;
  // The exact name wins; the folder scan runs only when that file is absent.
  if (QFileInfo::exists(path)) return path;
  const QString wanted = (name + kExtension).toCaseFolded();
  // The first case-insensitive match in name order is taken, and hidden files count too.
  const QStringList files = QDir(Folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& f : files)
    if (f.toCaseFolded() == wanted) return Folder_ + QLatin1Char('/') + f;
  // With no match the exact path comes back anyway; loading it yields an empty file and so
  // English.
  return path;
}

void TLangResource::LoadMessages() {
  LoadMessages(LoadLanguageFile());
}

void TLangResource::LoadMessages(const TLanguageFile& file) {
  // Every message key is written afresh from the catalogue; a key the file gives with an empty
  // value becomes empty text, not English.
  Messages_.clear();
  for (const TLangEntry& e : LangCatalogue())
    if (e.Target == ltMessage)
      Messages_.insert(e.Key, file.Value(LangSectionName(e.Section), e.Key, e.EnglishText()));
}

QString TLangResource::Message(int key) const {
  return Messages_.value(key);
}

QLocale TLangResource::SystemUiLanguage() {
  const QStringList languages = QLocale::system().uiLanguages();
  return languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
}

int TLangResource::LanguageIdentifier(const QLocale& locale) {
  switch (locale.language()) {
    case QLocale::German:
      // Only German of Germany counts: de_AT gives 0 and so, through LanguageForIdentifier,
      // English; Spanish of any territory gives 3082.
      return locale.territory() == QLocale::Germany ? 1031 : 0;
    case QLocale::Hungarian:
      return 1038;
    case QLocale::Dutch:
      return locale.territory() == QLocale::Netherlands ? 1043 : 0;
    case QLocale::Polish:
      return 1045;
    case QLocale::Russian:
      return 1049;
    case QLocale::Spanish:
      return 3082;
    default:
      return 0;
  }
}

QString TLangResource::LanguageForIdentifier(int identifier) {
  switch (identifier) {
    case 1031:
      return QStringLiteral("German");
    case 1038:
      return QStringLiteral("Hungarian");
    case 1043:
      return QStringLiteral("Dutch");
    case 1045:
      return QStringLiteral("Polish");
    case 1049:
      return QStringLiteral("Russian");
    case 3082:
      return QStringLiteral("Spanish");
    default:
      return DefaultLanguage();
  }
}

bool TLangResource::IsLocaleCode(const QString& code) {
  // Anchored, so "pt_BR" and "zh_Hant" pass while "de-DE", "../de" or "de_" fail.
  static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z0-9]{2,4})?$"));
  return form.match(code).hasMatch();
}

QLocale TLangResource::InterfaceLocale(const QString& language) {
  static const std::pair<const char*, QLocale::Territory> kTerritories[] = {
      {"de", QLocale::Germany}, {"hu", QLocale::Hungary}, {"nl", QLocale::Netherlands},
      {"pl", QLocale::Poland},  {"ru", QLocale::Russia},  {"es", QLocale::Spain},
  };
  const QString name = language.trimmed();
  if (name.isEmpty() || name.compare(DefaultLanguage(), Qt::CaseInsensitive) == 0)
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
  // French takes fr_FR here although QtLocaleName has no code for it.
  if (name.compare(QLatin1String("French"), Qt::CaseInsensitive) == 0) return QLocale(QLocale::French, QLocale::France);
  const QString code = QtLocaleName(name);
  // QtLocaleName without a file uses only its name table, so only the six table languages reach
  // this loop: "german" gives de and then QLocale(German, Germany).
  for (const auto& [locale, territory] : kTerritories)
    if (code == QLatin1String(locale)) return QLocale(QLocale(code).language(), territory);
  return QLocale::system();
}

QString TLangResource::QtLocaleName(const QString& language, const TLanguageFile& file) {
  QString locale = file.Value(kLanguageSection, QStringLiteral("Locale")).trimmed();
  // A Locale value of the wrong form, such as "de-DE", is dropped entirely and the name table
  // decides instead.
  if (!IsLocaleCode(locale)) {
    static const std::pair<const char*, const char*> kLocales[] = {
        {"German", "de"}, {"Hungarian", "hu"}, {"Dutch", "nl"},
        {"Polish", "pl"}, {"Russian", "ru"}, {"Spanish", "es"},
    };
    locale.clear();
    const QString name = language.trimmed();
    for (const auto& [languageName, code] : kLocales)
      if (name.compare(QLatin1String(languageName), Qt::CaseInsensitive) == 0) locale = QLatin1String(code);
  }
  // Qt's texts are English already: an English file needs no translation of them.
  if (locale.isEmpty() || QLocale(locale).language() == QLocale::English) return {};
  return locale;
}

QString TLangResource::QtTranslationName(const QString& language, const TLanguageFile& file) {
  const QString locale = QtLocaleName(language, file);
  // "pt_BR" becomes "qtbase_pt_BR".
  return locale.isEmpty() ? QString() : QStringLiteral("qtbase_") + locale;
}

QString TLangResource::ChooseStartLanguage(bool configured, const QString& configuredValue,
                                           const QLocale& uiLanguage) {
  // A configured value is taken as it is. With none, nl_BE gives identifier 0 and so English.
  const QString name =
      configured ? configuredValue : LanguageForIdentifier(LanguageIdentifier(uiLanguage));
  return name.isEmpty() ? DefaultLanguage() : name;
}

QList<TLanguageInfo> TLangResource::ListLanguages(const QString& folder) {
  QList<TLanguageInfo> languages;
  const QDir dir(folder);
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& info : files) {
    // QDir matches the pattern without regard to case, as the desktop does.
    const TLanguageFile file = TLanguageFile::Load(info.filePath());
    TLanguageInfo language;
    language.FileName = info.filePath();
    // Each file is read in full here. A missing or oversized one reads as empty, so every field
    // takes its default, with Name becoming "German" for German.lng.
    language.Name = file.Value(kLanguageSection, QStringLiteral("Name"), info.completeBaseName());
    language.Description = file.Value(kLanguageSection, QStringLiteral("Description"));
    language.Version = file.Value(kLanguageSection, QStringLiteral("Version"), DefaultVersion());
    language.Author = file.Value(kLanguageSection, QStringLiteral("Author"));
    language.Icon = file.Value(kLanguageSection, QStringLiteral("Icon"));
    if (!language.Icon.isEmpty()) {
      // The icon is resolved against the listed folder, not the working directory; IconPath stays
      // empty unless it names a regular file.
      const QFileInfo icon(dir.filePath(language.Icon));
      if (icon.isFile()) language.IconPath = icon.filePath();
    }
    languages.append(language);
  }
  return languages;
}

namespace {

struct TPublished {
  QReadWriteLock Lock;
  bool Set = false;
  QString Language;
  QHash<int, QString> Messages;
  QLocale Locale = QLocale::c();
  TPluralRule Plural = prOneOther;
};

// A function-local static is built once, on first use, even with several threads calling.
TPublished& Published() {
  static TPublished published;
  return published;
}

}  // namespace

void PublishLanguage(const TLangResource& language) {
  // The copy is built before the write lock is taken, so readers wait only for the swap. Its keys
  // come from the catalogue, so every message key is present.
  QHash<int, QString> messages;
  for (const TLangEntry& e : LangCatalogue())
    if (e.Target == ltMessage) messages.insert(e.Key, language.Message(e.Key));
  TPublished& p = Published();
  QWriteLocker lock(&p.Lock);
  // All fields change under one lock, so a reader never sees one language's texts with another's
  // locale.
  p.Set = true;
  p.Language = language.Language();
  p.Messages = std::move(messages);
  p.Locale = language.Locale();
  p.Plural = PluralRuleFor(p.Language);
}

void WithdrawLanguage() {
  TPublished& p = Published();
  QWriteLocker lock(&p.Lock);
  // Restores the state TPublished starts with.
  p.Set = false;
  p.Language.clear();
  p.Messages.clear();
  p.Locale = QLocale::c();
  p.Plural = prOneOther;
}

QString LanguageText(int key) {
  {
    TPublished& p = Published();
    QReadLocker lock(&p.Lock);
    const auto found = p.Messages.constFind(key);
    if (found != p.Messages.constEnd()) return *found;
  }
  return EnglishMessage(key);
}

QString LanguageFormat(int key, std::initializer_list<QString> args) {
  return FormatMessage(LanguageText(key), args);
}

QString LanguagePlural(int key, qint64 count, std::initializer_list<QString> args) {
  TPluralRule rule = prOneOther;
  {
    TPublished& p = Published();
    QReadLocker lock(&p.Lock);
    // Only the rule is read here; LanguageText takes the lock again on its own.
    rule = p.Plural;
  }
  return FormatMessage(PluralForm(LanguageText(key), count, rule), args);
}

QLocale LanguageLocale() {
  TPublished& p = Published();
  QReadLocker lock(&p.Lock);
  return p.Locale;
}

QStringList LanguageCodeTexts(const tags::TISO_639_2& codes) {
  const QLocale locale = LanguageLocale();
  // With nothing published the locale is C, which counts as English.
  const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
  // The display locale comes from the published locale's name, for example de_DE.
  const icu::Locale display(locale.name().toLatin1().constData());
  QStringList texts;
  texts.reserve(qsizetype(codes.LanguageList().size()));
  for (const auto& entry : codes.LanguageList()) {
    QString text = QString::fromStdU16String(entry.Text);
    if (!english) {
      // ICU knows a language by its two-letter code where it has one: "eng" is "en".
      const icu::Locale language = icu::Locale::createCanonical(entry.Lang.Code.c_str());
      icu::UnicodeString name;
      language.getDisplayLanguage(display, name);
      const QString shown = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.getBuffer()), name.length());
      // Without a name of its own ICU gives the code back.
      if (!shown.isEmpty() && shown.compare(QString::fromStdString(entry.Lang.Code), Qt::CaseInsensitive) != 0 &&
          shown.compare(QLatin1String(language.getLanguage()), Qt::CaseInsensitive) != 0)
        text = shown + QStringLiteral(" [") + QString::fromStdString(entry.Lang.Code) + u']';
    }
    texts << text;
  }
  return texts;
}

QString PublishedLanguage() {
  TPublished& p = Published();
  QReadLocker lock(&p.Lock);
  // Empty until a publish, and again after WithdrawLanguage.
  return p.Language;
}

}  // namespace app
