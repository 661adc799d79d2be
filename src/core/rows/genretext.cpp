/*
 * Turns a stored genre frame text into what the list shows, and decides what to save back.
 * ShownGenre splits the text at nulls and passes each value to ShownValue, which reads its leading
 * parenthesised references one by one through ReferenceName. GenreToStore compares the edited text
 * with ShownGenre's result to keep the stored form.
 */
#include "genretext.h"

#include <QStringList>

#include "genres.h"

namespace app {

namespace {

// The name of one reference between parentheses; empty when there is none of it.
QString ReferenceName(QStringView reference) {
  if (reference == u"RX") return QStringLiteral("Remix");
  if (reference == u"CR") return QStringLiteral("Cover");
  // Only one to three digits can be a table number, so "()" or "(1234)" give no name and the whole
  // value is shown as stored.
  if (reference.isEmpty() || reference.size() > 3) return {};
  int number = 0;
  for (QChar c : reference) {
    if (c < u'0' || c > u'9') return {};
    number = number * 10 + (c.unicode() - u'0');
  }
  // A number past the end of the table, such as "(300)", is not a name either.
  if (number >= tags::kGenreCount) return {};
  const std::string_view name = tags::kGenreNames[size_t(number)];
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

QString ShownValue(QStringView value) {
  QStringList names;
  qsizetype at = 0;
  while (at < value.size() && value[at] == u'(') {
    // "((" begins a refinement that starts with "(".
    if (at + 1 < value.size() && value[at + 1] == u'(') return value.mid(at + 1).toString();
    const qsizetype close = value.indexOf(u')', at + 1);
    if (close < 0) return value.toString();
    const QString name = ReferenceName(value.mid(at + 1, close - at - 1));
    if (name.isEmpty()) return value.toString();
    names << name;
    at = close + 1;
  }
  // Text after the last reference is the refinement and replaces the names: "(4)Eurodisco" gives
  // "Eurodisco".
  if (at < value.size()) return value.mid(at).toString();
  return names.join(QStringLiteral("; "));
}

}  // namespace

QString ShownGenre(QStringView stored) {
  // A text with no "(" and no null separator cannot hold a reference, so it is returned without
  // being split.
  if (!stored.contains(u'(') && !stored.contains(QChar(0))) return stored.toString();
  QStringList shown;
  for (QStringView value : stored.split(QChar(0), Qt::SkipEmptyParts)) shown << ShownValue(value);
  return shown.join(QStringLiteral("; "));
}

QString GenreToStore(const QString& shown, const QString& stored) {
  return shown == ShownGenre(stored) ? stored : shown;
}

}  // namespace app
