#include "langresource.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "apppaths.h"

namespace app {

namespace {

const QString kLanguageSection = QStringLiteral("Language");
const QString kExtension = QStringLiteral(".lng");

}  // namespace

TLangResource::TLangResource(const QString& languagesFolder)
    : Folder_(languagesFolder.isEmpty() ? FindDataFolder(QStringLiteral("Languages"))
                                        : languagesFolder),
      Language_(DefaultLanguage()) {
  LoadMessages(TLanguageFile());
}

void TLangResource::SetLanguage(const QString& name) {
  Language_ = name.isEmpty() ? DefaultLanguage() : name;
}

QString TLangResource::LanguageFilePath(const QString& name) const {
  const QString path = Folder_ + QLatin1Char('/') + name + kExtension;
  if (QFileInfo::exists(path)) return path;
  const QString wanted = (name + kExtension).toCaseFolded();
  const QStringList files = QDir(Folder_).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& f : files)
    if (f.toCaseFolded() == wanted) return Folder_ + QLatin1Char('/') + f;
  return path;
}

void TLangResource::LoadMessages() {
  LoadMessages(LoadLanguageFile());
}

void TLangResource::LoadMessages(const TLanguageFile& file) {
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
  static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z0-9]{2,4})?$"));
  return form.match(code).hasMatch();
}

QString TLangResource::QtLocaleName(const QString& language, const TLanguageFile& file) {
  QString locale = file.Value(kLanguageSection, QStringLiteral("Locale")).trimmed();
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
  return locale.isEmpty() ? QString() : QStringLiteral("qtbase_") + locale;
}

QString TLangResource::ChooseStartLanguage(bool configured, const QString& configuredValue,
                                           const QLocale& uiLanguage) {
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
    language.Name = file.Value(kLanguageSection, QStringLiteral("Name"), info.completeBaseName());
    language.Description = file.Value(kLanguageSection, QStringLiteral("Description"));
    language.Version = file.Value(kLanguageSection, QStringLiteral("Version"), DefaultVersion());
    language.Author = file.Value(kLanguageSection, QStringLiteral("Author"));
    language.Icon = file.Value(kLanguageSection, QStringLiteral("Icon"));
    if (!language.Icon.isEmpty()) {
      const QFileInfo icon(dir.filePath(language.Icon));
      if (icon.isFile()) language.IconPath = icon.filePath();
    }
    languages.append(language);
  }
  return languages;
}

}  // namespace app
