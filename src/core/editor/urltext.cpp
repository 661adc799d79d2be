#include "urltext.h"

namespace app {

namespace {

// ISO-8859-1 holds U+0000 to U+00FF. U+0080 to U+009F are control characters that the
// engine's single-byte text (Windows-1252) would turn into other characters or '?', so
// they are encoded like any character outside the page.
bool KeptAsIs(char32_t c) { return c < 0x80 || (c >= 0xA0 && c <= 0xFF); }

void AppendPercentEncoded(QByteArray& out, char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
  for (const char byte : utf8) {
    const auto b = static_cast<unsigned char>(byte);
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
}

}  // namespace

QByteArray URLFrameBytes(const QString& url) {
  QByteArray out;
  out.reserve(url.size());
  for (qsizetype i = 0; i < url.size(); ++i) {
    const QChar unit = url.at(i);
    char32_t c = unit.unicode();
    if (unit.isHighSurrogate() && i + 1 < url.size() && url.at(i + 1).isLowSurrogate()) {
      c = QChar::surrogateToUcs4(unit, url.at(i + 1));
      ++i;
    } else if (unit.isSurrogate()) {
      c = 0xFFFD;
    }
    if (KeptAsIs(c)) out += static_cast<char>(c);
    else AppendPercentEncoded(out, c);
  }
  return out;
}

bool URLNeedsPercentEncoding(const QString& url) {
  for (const QChar unit : url)
    if (!KeptAsIs(unit.unicode())) return true;
  return false;
}

}  // namespace app
