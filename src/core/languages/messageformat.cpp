/*
 * Fills printf-style patterns with strings the caller has already formatted, and picks plural
 * forms. FormatMessage walks the pattern once, copying plain text and putting the next argument in
 * place of each recognised placeholder. PluralRuleFor maps a language name to a rule.
 * PluralFormIndex maps a count to a form position under that rule. PluralForm splits the
 * "|"-separated forms and clamps that position to the last form given.
 */
#include "messageformat.h"

#include <algorithm>

#include <QStringList>

namespace app {

QString FormatMessage(const QString& pattern, std::initializer_list<QString> args) {
  QString out;
  out.reserve(pattern.size() + 16);
  auto next = args.begin();
  const qsizetype n = pattern.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = pattern[i];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (i + 1 < n && pattern[i + 1] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    // Flags, width and precision are skipped. In "%-5.2f", j stops on 'f' and i jumps there, so
    // the whole code is consumed.
    qsizetype j = i + 1;
    while (j < n && QStringView(u"-+ #0").contains(pattern[j])) ++j;
    while (j < n && pattern[j].isDigit()) ++j;
    if (j < n && pattern[j] == u'.') {
      ++j;
      while (j < n && pattern[j].isDigit()) ++j;
    }
    if (j < n && QStringView(u"diuxsfg").contains(pattern[j])) {
      if (next != args.end()) out += *next++;
      i = j;
    } else {
      out += c;  // not a placeholder: the percent sign stays
    }
  }
  return out;
}

TPluralRule PluralRuleFor(const QString& language) {
  const QString name = language.trimmed();
  if (name.compare(QLatin1String("French"), Qt::CaseInsensitive) == 0) return prFrench;
  for (const char* slavic : {"Russian", "Ukrainian", "Belarusian"})
    if (name.compare(QLatin1String(slavic), Qt::CaseInsensitive) == 0) return prRussian;
  return prOneOther;
}

int PluralFormIndex(qint64 count, TPluralRule rule) {
  // A negative count takes the form of its magnitude, so -1 counts as one.
  const qint64 n = count < 0 ? -count : count;
  switch (rule) {
    case prFrench:
      return n <= 1 ? 0 : 1;
    case prRussian:
      // Examples: 21 gives 0, 22 gives 1, 12 gives 2 (12 % 100 lies in 12..14), and 111 gives 2.
      if (n % 10 == 1 && n % 100 != 11) return 0;
      if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
      return 2;
    case prOneOther:
      break;
  }
  return n == 1 ? 0 : 1;
}

QString PluralForm(const QString& forms, qint64 count, TPluralRule rule) {
  const QStringList parts = forms.split(u'|');
  // Under prRussian a count of 5 has index 2, but "file|files" has two parts, so parts[1] is used.
  return parts.at(std::min<qsizetype>(PluralFormIndex(count, rule), parts.size() - 1));
}

}  // namespace app
