#include "textfiles.h"

#include <cerrno>
#include <stdexcept>
#include <string>

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "filerow.h"
#include "tagerror.h"
#include "textcodec.h"
#include "langcatalogue.h"
#include "langresource.h"

namespace app {

namespace {

// The byte-order mark each encoding begins a file with (ANSI has none).
QByteArray ByteOrderMark(TTextFileEncoding encoding) {
  switch (encoding) {
    case teUnicode: return QByteArray("\xFF\xFE", 2);
    case teBigEndianUnicode: return QByteArray("\xFE\xFF", 2);
    case teUTF8: return QByteArray("\xEF\xBB\xBF", 3);
    case teAnsi: break;
  }
  return {};
}

// The text with every line ending as CR LF: a lone CR or LF from the text box or from a
// file of another system counts as one line end.
QString WithCrLf(const QString& text) {
  QString lines = text;
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(u'\r', u'\n');
  lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return lines;
}

QString EncodingName(TTextFileEncoding encoding, tags::TCodePage page) {
  const QString name = TextFileEncodingNames().value(int(encoding));
  if (encoding != teAnsi) return name;
  const std::string_view pageName = tags::CodePageName(page);
  return name + QStringLiteral(" (") + QString::fromLatin1(pageName.data(), qsizetype(pageName.size())) + u')';
}

// The bytes of `text` in the encoding, or std::invalid_argument naming the encoding and
// the first character it cannot hold: a letter silently turned into "?" would be lost
// the next time the file is loaded.
QByteArray Encode(const QString& text, TTextFileEncoding encoding, tags::TCodePage page) {
  const std::u16string wide = text.toStdU16String();
  const auto refuse = [&](size_t at) {
    // A whole character, also one outside the basic plane.
    const qsizetype length = QChar::isHighSurrogate(wide[at]) && at + 1 < wide.size() ? 2 : 1;
    throw std::invalid_argument(
        LanguageFormat(kMessageEncodingCannotHold, {EncodingName(encoding, page), text.mid(qsizetype(at), length)})
            .toStdString());
  };
  switch (encoding) {
    case teAnsi: {
      // EncodeCodePage drops a leading U+FEFF; in a saved text it is a character like any other.
      if (!wide.empty() && wide.front() == 0xFEFF) refuse(0);
      std::optional<std::string> bytes = tags::EncodeCodePage(wide, page);
      if (!bytes) refuse(tags::FirstUnencodable(wide, page));
      return QByteArray::fromStdString(*bytes);
    }
    case teUnicode:
    case teBigEndianUnicode: {
      QByteArray bytes;
      bytes.reserve(text.size() * 2);
      for (QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        if (encoding == teUnicode) bytes.append(low).append(high);
        else bytes.append(high).append(low);
      }
      return bytes;
    }
    case teUTF8: {
      for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone surrogate has no UTF-8 form: it would be written as a replacement character.
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        else if (c.isSurrogate()) refuse(size_t(i));
      }
      return text.toUtf8();
    }
  }
  return {};
}

}  // namespace

QStringList TextFileEncodingNames() {
  return {QStringLiteral("ANSI"), QStringLiteral("Unicode"), QStringLiteral("Big Endian Unicode"),
          QStringLiteral("UTF-8")};
}

QString LoadTextFile(const QString& path, TTextFileEncoding encoding, tags::TCodePage page) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw tags::EFileError("open", NativePath(path), errno ? errno : ENOENT);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw tags::EFileError("read", NativePath(path), errno ? errno : EIO);
  const QByteArray mark = ByteOrderMark(encoding);
  if (!mark.isEmpty() && bytes.startsWith(mark)) bytes.remove(0, mark.size());

  QString text;
  switch (encoding) {
    case teAnsi:
      text = QString::fromStdU16String(
          tags::DecodeCodePage(std::string_view(bytes.constData(), size_t(bytes.size())), page));
      break;
    case teUnicode:
      text = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless).decode(bytes);
      break;
    case teBigEndianUnicode:
      text = QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless).decode(bytes);
      break;
    case teUTF8: text = QString::fromUtf8(bytes); break;
  }
  // The text boxes end their lines with LF; the file's CR LF would show as two ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

void SaveTextFile(const QString& path, const QString& text, TTextFileEncoding encoding, tags::TCodePage page) {
  // Refused before the file is opened: the file already there stays as it was.
  const QByteArray bytes = ByteOrderMark(encoding) + Encode(WithCrLf(text), encoding, page);
  // The new text goes into a temporary file beside the old one and replaces it only once
  // it is written whole: a full disk or a failure midway leaves the old file.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw tags::EFileError("create", NativePath(path), errno ? errno : EACCES);
  if (file.write(bytes) != bytes.size()) {
    const int error = errno ? errno : EIO;
    file.cancelWriting();
    throw tags::EFileError("write", NativePath(path), error);
  }
  if (!file.commit()) throw tags::EFileError("write", NativePath(path), errno ? errno : EIO);
}

QString ProposedFileName(const QString& description, const QString& fallback) {
  static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
  QString name;
  for (QChar c : description)
    if (!forbidden.contains(c) && c.unicode() >= 0x20 && c.unicode() != 0x7F) name += c;
  // A name of dots alone ("..") steps out of the folder; a leading dot hides the file.
  qsizetype dots = 0;
  while (dots < name.size() && name[dots] == u'.') ++dots;
  name.remove(0, dots);
  return name.isEmpty() ? fallback : name;
}

}  // namespace app
