#pragma once
// The small records that carry one comment, lyrics text, picture or URL between the
// editor panel, its list dialogs and the extended editor. A list owns its records
// (std::vector of values); Assign copies every field from a record of the same class.

#include <QByteArray>
#include <QString>

#include "pictures.h"

namespace app {

struct TID3Comments {
  QString Content;
  QString Description;
  QByteArray Language;  // ISO 639-2 code, 8-bit text
  void Assign(const TID3Comments& source) { *this = source; }
};

struct TID3Lyrics {
  QString Content;
  QString Description;
  QByteArray Language;
  void Assign(const TID3Lyrics& source) { *this = source; }
};

struct TID3Pictures {
  QString Description;
  tags::TImageMIMEType ImageType = tags::mtUnknown;
  tags::TID3v2PictureType PictureType = tags::ptOther;
  QByteArray PictureData;  // the whole picture, as stored
  // The MIME type (or 2.2 image format) as read: written back for an mtUnknown image,
  // whose type the table cannot name again.
  QByteArray MIMEType;
  // Empties its own data and takes the source's whole picture.
  void Assign(const TID3Pictures& source) { *this = source; }
};

struct TID3UserText {
  QString Description;
  QString Text;
  void Assign(const TID3UserText& source) { *this = source; }
};

struct TID3UserUrl {
  QString Description;
  QByteArray Url;
  void Assign(const TID3UserUrl& source) { *this = source; }
};

struct TID3CommercialInfo {
  QByteArray Url;
  void Assign(const TID3CommercialInfo& source) { *this = source; }
};

struct TID3OfficialArtist {
  QByteArray Url;
  void Assign(const TID3OfficialArtist& source) { *this = source; }
};

}  // namespace app
