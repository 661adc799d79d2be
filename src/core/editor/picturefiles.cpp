/*
 * Recognizes an image kind from a picture's leading bytes, turns a kind into the texts and file
 * suffix a cover's properties use, and reads or writes whole picture files. The kind found by
 * PictureContentType is what ImageTypeText and PictureFileSuffix take. Load and save failures
 * throw tags::EFileError carrying errno, or a fixed code when errno is zero.
 */
#include "picturefiles.h"

#include <cerrno>

#include <QFile>
#include <QSaveFile>

#include "filerow.h"
#include "messageformat.h"
#include "tagerror.h"

namespace app {

tags::TImageMIMEType PictureContentType(const QByteArray& data) {
  // Compares exactly `length` bytes, so signatures holding a zero byte ("II*\0") are compared
  // whole. Data shorter than a signature never matches it.
  const auto starts = [&data](const char* signature, qsizetype length) {
    return data.size() >= length && data.first(length) == QByteArray::fromRawData(signature, length);
  };
  if (starts("\x89PNG\r\n\x1A\n", 8)) return tags::mtPng;
  if (starts("\xFF\xD8\xFF", 3)) return tags::mtJpeg;
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return tags::mtGif;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return tags::mtTiff;
  // "BM" alone starts many a text; a bitmap's header follows with its own size.
  if (starts("BM", 2) && data.size() >= 14) return tags::mtBitmap;
  return tags::mtUnknown;
}

QString ImageTypeText(tags::TImageMIMEType type, bool format22) {
  // The first table row with the kind wins. A kind the table lacks gives an empty text.
  for (const tags::TImageMIMERow& row : tags::ImageMIMETable)
    if (row.Type == type) return QString::fromLatin1(format22 ? row.Format22 : row.MIMEType);
  return {};
}

QString PictureSizeText(qint64 bytes, const QString& pattern, QChar decimalSeparator) {
  // Example: 1,536 bytes gives "1.50", and with a ',' separator "1,50".
  QString kilobytes = QString::number(double(bytes) / 1024.0, 'f', 2);
  kilobytes.replace(u'.', decimalSeparator);
  return FormatMessage(pattern, {kilobytes});
}

QString PictureFileSuffix(tags::TImageMIMEType type) {
  switch (type) {
    case tags::mtBitmap: return QStringLiteral("bmp");
    case tags::mtJpeg: return QStringLiteral("jpg");
    case tags::mtGif: return QStringLiteral("gif");
    case tags::mtPng: return QStringLiteral("png");
    case tags::mtTiff: return QStringLiteral("tif");
    case tags::mtUnknown: break;
  }
  return {};
}

QByteArray LoadPictureFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw tags::EFileError("open", NativePath(path), errno ? errno : ENOENT);
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw tags::EFileError("read", NativePath(path), errno ? errno : EIO);
  return bytes;
}

void SavePictureFile(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw tags::EFileError("create", NativePath(path), errno ? errno : EACCES);
  // A short write cancels the temporary file, so the old file stays as it was. errno is read
  // before cancelWriting, so the code reported is the write's.
  if (file.write(data) != data.size()) {
    const int error = errno ? errno : EIO;
    file.cancelWriting();
    throw tags::EFileError("write", NativePath(path), error);
  }
  if (!file.commit()) throw tags::EFileError("write", NativePath(path), errno ? errno : EIO);
}

}  // namespace app
