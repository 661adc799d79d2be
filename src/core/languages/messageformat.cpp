#include "messageformat.h"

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

}  // namespace app
