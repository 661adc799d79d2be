#pragma once
// The bytes a typed URL is stored as. Web frames (WOAF, WOAR, WXXX's URL, ...) hold
// ISO-8859-1 byte text, which has no place for most characters a user may type or paste
// (an address in Cyrillic, a path with an emoji). Such a character is written as URLs
// write it, its UTF-8 bytes as %XX, so the address keeps every character and still
// leads where it did; a character ISO-8859-1 holds stays as typed, and so does a '%'
// (the text may already be percent-encoded). The window's URL fields and
// `sonivex-cli set` both store through this.

#include <QByteArray>
#include <QString>

namespace app {

// `url` as the ISO-8859-1 bytes of a web frame, every other character as the %XX of
// its UTF-8 bytes (upper-case hex digits). A lone surrogate, which no UTF-8 byte
// sequence stands for, becomes %EF%BF%BD (U+FFFD), never a '?' or nothing.
QByteArray URLFrameBytes(const QString& url);

// Whether URLFrameBytes percent-encodes a character of `url`: the window tells the user
// that the address is stored differently from how it was typed.
bool URLNeedsPercentEncoding(const QString& url);

}  // namespace app
