#pragma once
// Pictures for the cover editors' tests, built in code with QImage: their bytes as a
// file or a tag would hold them.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include "testutil.h"

namespace picturetest {

inline QByteArray Encoded(int width, int height, const char* format, QColor colour = Qt::red) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  // A second colour, so an encoder has something to choose about.
  for (int x = 0; x < width / 2; ++x) image.setPixelColor(x, 0, Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

inline QByteArray Jpeg(int width, int height) { return Encoded(width, height, "JPEG"); }
inline QByteArray Png(int width, int height) { return Encoded(width, height, "PNG"); }

// A PNG of exactly `size` bytes: a text chunk in front of IEND pads it. Its bytes are
// not what an encoder would write again, so a re-encoded copy shows.
inline QByteArray PngOfSize(int width, int height, qsizetype size) {
  QByteArray png = Png(width, height);
  const qsizetype text = size - png.size() - 12;  // length, type and CRC around the data
  QByteArray data = QByteArray("Comment") + '\0';
  data += QByteArray(text - data.size(), 'x');
  QByteArray typed = QByteArray("tEXt") + data;
  const uint32_t crc = testutil::Crc32(testutil::Bytes(typed.begin(), typed.end()));
  const auto bigEndian = [](uint32_t value) {
    QByteArray out;
    for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift & 0xFF);
    return out;
  };
  const QByteArray chunk = bigEndian(uint32_t(data.size())) + typed + bigEndian(crc);
  png.insert(png.size() - 12, chunk);
  return png;
}

}  // namespace picturetest
