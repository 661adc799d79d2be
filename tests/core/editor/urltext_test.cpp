// The bytes a typed URL is stored as: every character ISO-8859-1 holds as typed, every
// other one as the %XX of its UTF-8 bytes, never lost.

#include <gtest/gtest.h>

#include <QUrl>

#include "textcodec.h"
#include "urltext.h"

namespace {

struct TUrlCase {
  const char16_t* Typed;
  const char* Stored;
  bool Encoded;
};

TEST(URLFrameBytes, KeepsWhatTheFrameHoldsAndPercentEncodesTheRest) {
  const TUrlCase cases[] = {
      {u"", "", false},
      {u"https://example.org/a?b=c&d=%20e#f", "https://example.org/a?b=c&d=%20e#f", false},
      // ISO-8859-1 holds these: stored as their single bytes.
      {u"http://caf\u00E9.example/\u00A9 \u00FF", "http://caf\xE9.example/\xA9 \xFF", false},
      {u"http://example.org/\u041F\u0440\u0438", "http://example.org/%D0%9F%D1%80%D0%B8", true},
      {u"http://example.org/\u65E5\u672C", "http://example.org/%E6%97%A5%E6%9C%AC", true},
      // A character beyond the basic plane, written as a surrogate pair: its four bytes.
      {u"http://example.org/\U0001F3B5", "http://example.org/%F0%9F%8E%B5", true},
      // Windows-1252 would store a euro sign as 0x80, which readers of ISO-8859-1 take for
      // a control character; the C1 controls themselves are encoded too.
      {u"http://example.org/\u20AC\u0085", "http://example.org/%E2%82%AC%C2%85", true},
      // A lone surrogate stands for no character: the replacement character, not nothing.
      {u"a\xD800" u"b", "a%EF%BF%BDb", true},
  };
  for (const TUrlCase& c : cases) {
    const QString typed = QString::fromUtf16(c.Typed);
    SCOPED_TRACE(typed.toStdString());
    EXPECT_EQ(app::URLFrameBytes(typed), QByteArray(c.Stored));
    EXPECT_EQ(app::URLNeedsPercentEncoding(typed), c.Encoded);
  }
}

TEST(URLFrameBytes, LosesNoCharacterWhereTheSingleByteTextWould) {
  const QString typed = QStringLiteral(u"http://пример.рф/путь?q=\U0001F3B5");
  // The engine's single-byte text makes every such character a '?': the address is gone.
  const std::string lossy = tags::WideToAnsi(typed.toStdU16String());
  EXPECT_NE(QString::fromStdString(lossy), typed);
  // Stored as URLs are written, it decodes to what was typed.
  const QByteArray stored = app::URLFrameBytes(typed);
  EXPECT_EQ(QUrl::fromPercentEncoding(stored), typed);
  for (const char byte : stored) EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
}

}  // namespace
