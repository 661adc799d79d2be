/*
 * Turns the bytes of a language file into sections of case-folded keys. Load reads at most one
 * byte beyond the size limit, FromBytes picks a decoding by byte-order mark, and Parse walks the
 * text line by line into Sections_ and Index_. Lookups fold names the same way, so a section or
 * key matches whatever its letter case. The spelling first written is kept only for Sections and
 * Keys.
 */
#include "langfile.h"

#include <QFile>
#include <QStringDecoder>

#include "textcodec.h"

namespace app {

namespace {

// A complete language file is some 40 KB; anything beyond this is no language file, and
// reading it whole would only cost memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Line breaks are not blanks here, since Parse splits them off before trimming.
bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Returns a view into s, so the text it came from must outlive the result.
QStringView Trimmed(QStringView s) {
  qsizetype begin = 0, end = s.size();
  while (begin < end && IsBlank(s[begin])) ++begin;
  while (end > begin && IsBlank(s[end - 1])) --end;
  return s.sliced(begin, end - begin);
}

QString Folded(QStringView s) {
  return s.toString().toCaseFolded();
}

// Trimming comes before unquoting, so blanks inside the quotes stay: the raw text  "Hi "  gives Hi
// followed by its trailing blank.
QString CleanValue(QStringView raw) {
  QStringView value = Trimmed(raw);
  // One pair of matching quotes goes; a lone quote stays, as does a mismatched pair.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.sliced(1, value.size() - 2);
  if (value.size() > TLanguageFile::kMaxValueLength) {
    // With 3000 units and a high surrogate at index 2046, 2046 units remain, not 2047.
    qsizetype n = TLanguageFile::kMaxValueLength;
    // Never keep half of a surrogate pair.
    if (value[n - 1].isHighSurrogate()) --n;
    value = value.first(n);
  }
  return value.toString();
}

}  // namespace

QString TLanguageFile::DecodeText(const QByteArray& bytes) {
  // The mark itself is cut off before decoding, so it never reaches the parsed text.
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
    return decoder(QByteArrayView(bytes).sliced(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
    return decoder(QByteArrayView(bytes).sliced(2));
  }
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
  // Bytes with no mark go through tags::AnsiToWide whole.
  const std::u16string wide =
      tags::AnsiToWide(std::string_view(bytes.constData(), size_t(bytes.size())));
  return QString::fromStdU16String(wide);
}

TLanguageFile TLanguageFile::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Asking for one byte more than the limit is how an oversized file shows: exactly 16 MiB is
  // kept, while 16 MiB plus one byte is refused as an empty file.
  const QByteArray bytes = file.read(kMaxFileSize + 1);
  if (bytes.size() > kMaxFileSize) return {};
  return FromBytes(bytes);
}

TLanguageFile TLanguageFile::FromBytes(const QByteArray& bytes) {
  TLanguageFile file;
  file.Parse(DecodeText(bytes));
  return file;
}

void TLanguageFile::Parse(const QString& text) {
  TSection* current = nullptr;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  while (pos < n) {
    qsizetype end = pos;
    while (end < n && text[end] != u'\n' && text[end] != u'\r') ++end;
    const QStringView line = Trimmed(QStringView(text).sliced(pos, end - pos));
    pos = end;
    if (pos < n && text[pos] == u'\r') ++pos;
    if (pos < n && text[pos] == u'\n') ++pos;

    if (line.isEmpty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const qsizetype close = line.lastIndexOf(u']');
      if (close < 0) continue;
      // lastIndexOf takes the last bracket, so "[a]b]" names section "a]b"; any text after it is
      // ignored.
      const QStringView name = Trimmed(line.sliced(1, close - 1));
      const QString folded = Folded(name);
      auto it = Index_.constFind(folded);
      if (it == Index_.constEnd()) {
        // A repeated header reuses the first section, so its keys merge into it.
        it = Index_.insert(folded, int(Sections_.size()));
        Sections_.append(TSection{name.toString(), {}, {}});
      }
      current = &Sections_[*it];
      continue;
    }
    // Text before the first section belongs to no section a reader could name.
    const qsizetype equals = line.indexOf(u'=');
    if (!current || equals < 0) continue;
    const QStringView key = Trimmed(line.first(equals));
    if (key.isEmpty()) continue;
    const QString folded = Folded(key);
    if (current->Values.contains(folded)) continue;  // the first one counts
    current->Values.insert(folded, CleanValue(line.sliced(equals + 1)));
    // KeyOrder gets only the first spelling of a key, which keeps it in step with Values.
    current->KeyOrder.append(key.toString());
  }
}

const TLanguageFile::TSection* TLanguageFile::Find(const QString& section) const {
  // Unlike the key in Has and Value, the section name is folded but not trimmed.
  const auto it = Index_.constFind(section.toCaseFolded());
  return it == Index_.constEnd() ? nullptr : &Sections_[*it];
}

bool TLanguageFile::Has(const QString& section, const QString& key) const {
  const TSection* s = Find(section);
  return s && s->Values.contains(key.trimmed().toCaseFolded());
}

QString TLanguageFile::Value(const QString& section, const QString& key, const QString& def) const {
  const TSection* s = Find(section);
  if (!s) return def;
  const auto it = s->Values.constFind(key.trimmed().toCaseFolded());
  return it == s->Values.constEnd() ? def : *it;
}

QStringList TLanguageFile::Sections() const {
  QStringList names;
  for (const TSection& s : Sections_) names << s.Name;
  return names;
}

QStringList TLanguageFile::Keys(const QString& section) const {
  const TSection* s = Find(section);
  return s ? s->KeyOrder : QStringList();
}

}  // namespace app
