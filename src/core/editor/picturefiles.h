#pragma once
// Picture files of the cover editors: what kind of image a file's bytes hold, the texts
// a cover's properties show (its image type, its size), and the file a saved cover is
// written to. QtCore only: the windows decode the images for the preview.

#include <QByteArray>
#include <QString>

#include "pictures.h"

namespace app {

// The image kind the bytes hold, by their signature (BMP "BM", GIF "GIF87a"/"GIF89a",
// JPEG FF D8 FF, PNG's eight bytes, TIFF "II*\0"/"MM\0*"); mtUnknown for anything else.
// A file named .jpg that holds a PNG is a PNG: the name may lie, the bytes do not.
tags::TImageMIMEType PictureContentType(const QByteArray& data);

// What a cover's "Image Type" shows: the MIME type of the engine's table for the kind
// ("image/png"), or its 2.2 image format ("PNG") when `format22`; empty for mtUnknown.
QString ImageTypeText(tags::TImageMIMEType type, bool format22);

// What its "File Size" shows: `pattern` ("%f KB") with the size in kilobytes, two
// decimals and `decimalSeparator` ("2.00 KB" for 2,048 bytes).
QString PictureSizeText(qint64 bytes, const QString& pattern, QChar decimalSeparator = u'.');

// The file extension of a kind ("bmp", "gif", "jpg", "png", "tif"); empty for mtUnknown.
QString PictureFileSuffix(tags::TImageMIMEType type);

// The whole file as it is on disk. Throws tags::ETagError when it cannot be read.
QByteArray LoadPictureFile(const QString& path);

// Writes `data` byte for byte into `path` through a temporary file beside it, renamed
// over an old file only once complete, so a failure midway leaves the old file whole.
// Platform failures are tags::ETagError.
void SavePictureFile(const QString& path, const QByteArray& data);

}  // namespace app
