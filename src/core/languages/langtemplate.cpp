#include "langtemplate.h"
#include "langcatalogue.h"

#include <algorithm>

#include <QRegularExpression>
#include <QSet>

#include "langresource.h"

namespace app {

QString LanguageFileValue(const QString& value) {
  QString v = value;
  v.replace(QLatin1String("\r\n"), QLatin1String(" "));
  v.replace(QLatin1Char('\r'), QLatin1Char(' '));
  v.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (v.isEmpty()) return v;
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; };
  const bool quoted =
      v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front();
  if (blank(v.front()) || blank(v.back()) || quoted) return QLatin1Char('"') + v + QLatin1Char('"');
  return v;
}

QByteArray MakeLanguageFile(const TLanguageMeta& meta,
                            const std::function<QString(const TLangKey&)>& text,
                            const QString& comment) {
  QString out;
  if (!comment.isEmpty()) {
    for (const QString& line : comment.split(QLatin1Char('\n')))
      out += QLatin1String("; ") + line + QLatin1Char('\n');
    out += QLatin1Char('\n');
  }
  const auto pair = [&out](const QString& key, const QString& value) {
    out += key + QLatin1Char('=') + LanguageFileValue(value) + QLatin1Char('\n');
  };
  out += QLatin1String("[Language]\n");
  pair(QStringLiteral("Name"), meta.Name);
  pair(QStringLiteral("Description"), meta.Description);
  pair(QStringLiteral("Version"), meta.Version);
  pair(QStringLiteral("Author"), meta.Author);
  if (!meta.Locale.isEmpty()) pair(QStringLiteral("Locale"), meta.Locale);
  if (!meta.Icon.isEmpty()) pair(QStringLiteral("Icon"), meta.Icon);

  int section = -1;
  for (const TLangKey& key : LangKeys()) {
    if (key.Section != section) {
      section = key.Section;
      out += QLatin1String("\n[") + LangSectionName(key.Section) + QLatin1String("]\n");
    }
    pair(QString::number(key.Key), text(key));
  }
  return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray MakeEnglishLanguageFile() {
  const TLanguageMeta meta{QStringLiteral("English"),
                           QStringLiteral("English"),
                           QStringLiteral("1.5.0"),
                           QStringLiteral("The Sonivex developers"),
                           QStringLiteral("en"),
                           {}};
  return MakeLanguageFile(
      meta, [](const TLangKey& k) { return k.English; },
      QStringLiteral(
          "Sonivex language file: the built-in English texts, a template for translations.\n"
          "Generated from src/core/languages/langcatalogue.cpp by scripts/make-languages; do not edit.\n"
          "Plural forms: a text that counts something (90640, 90641) gives its forms separated by \"|\",\n"
          "each with the same placeholders, in the order of the language's rule: English and German\n"
          "one|other (\"%d file was written.|%d files were written.\"), French one (0 and 1)|other,\n"
          "Russian one (1, 21, ...)|few (2-4, 22-24, ...)|many (0, 5-20, ...). Fewer forms than the rule\n"
          "has are fine: the last one given serves the counts after it."));
}

QByteArray MakePseudoLanguageFile(const QString& marker, const QString& name) {
  const TLanguageMeta meta{name, QStringLiteral("Marked English"), QStringLiteral("1.5.0"), {}, {}, {}};
  return MakeLanguageFile(meta, [&marker](const TLangKey& k) {
    // Each plural form behind the marker, as each is a text of its own in the window.
    if (!IsPluralMessage(k.Key)) return marker + k.English;
    QStringList forms = k.English.split(u'|');
    for (QString& form : forms) form.prepend(marker);
    return forms.join(u'|');
  });
}

QStringList LanguagePlaceholders(const QString& text) {
  static const QRegularExpression code(QStringLiteral("%[sdf0-9]"));
  QStringList found;
  for (const QRegularExpressionMatch& m : code.globalMatch(text)) found << m.captured();
  return found;
}

QStringList TranslationProblems(const TLanguageFile& file) {
  QStringList problems;
  const QString language = QStringLiteral("Language");
  if (!file.Has(language, QStringLiteral("Name")))
    problems << QStringLiteral("[Language] has no Name");
  if (file.Has(language, QStringLiteral("Locale")) &&
      !TLangResource::IsLocaleCode(file.Value(language, QStringLiteral("Locale")).trimmed()))
    problems << QStringLiteral("[Language] Locale \"%1\" is no locale code (such as de or pt_BR)")
                    .arg(file.Value(language, QStringLiteral("Locale")));

  QSet<QString> known{language.toCaseFolded()};
  for (int s = 0; s < kLangSectionCount; ++s)
    known.insert(LangSectionName(TLangSection(s)).toCaseFolded());
  for (const QString& section : file.Sections())
    if (!known.contains(section.toCaseFolded()))
      problems << QStringLiteral("[%1] is no section of a language file").arg(section);

  for (int s = 0; s < kLangSectionCount; ++s) {
    const QString section = LangSectionName(TLangSection(s));
    QSet<QString> expected;
    for (const TLangKey& key : LangKeys(TLangSection(s))) {
      expected.insert(QString::number(key.Key));
      if (!file.Has(section, key.Key)) {
        problems << QStringLiteral("[%1] %2 is missing").arg(section).arg(key.Key);
        continue;
      }
      // Each plural form has the placeholders of the English first one.
      const bool plural = IsPluralMessage(key.Key);
      const QString value = file.Value(section, key.Key);
      const QStringList english = LanguagePlaceholders(plural ? key.English.section(u'|', 0, 0) : key.English);
      const QStringList forms = plural ? value.split(u'|') : QStringList{value};
      for (const QString& form : forms) {
        const QStringList translated = LanguagePlaceholders(form);
        // Format codes are filled in order; mask codes by their digit.
        const auto formats = [](const QStringList& l) {
          QStringList f;
          for (const QString& p : l)
            if (!p[1].isDigit()) f << p;
          return f;
        };
        const auto masks = [](const QStringList& l) {
          QStringList m;
          for (const QString& p : l)
            if (p[1].isDigit()) m << p;
          std::sort(m.begin(), m.end());
          return m;
        };
        if (formats(english) != formats(translated) || masks(english) != masks(translated))
          problems << QStringLiteral("[%1] %2 has the placeholders \"%3\", the English text \"%4\"")
                          .arg(section)
                          .arg(key.Key)
                          .arg(translated.join(QLatin1Char(' ')), english.join(QLatin1Char(' ')));
      }
    }
    for (const QString& key : file.Keys(section))
      if (!expected.contains(key.trimmed()))
        problems << QStringLiteral("[%1] %2 is no key of this section").arg(section, key);
  }
  return problems;
}

}  // namespace app
