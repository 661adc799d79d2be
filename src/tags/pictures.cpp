/*
 * Builds and parses the payload of ID3v2 picture frames, and converts between image types, MIME
 * types and the three-letter formats of version 2.2. Add writes the encoding byte, the format or
 * MIME type, the picture-type byte, the description and the picture bytes, and Find reads them
 * back in the same order. Each getter and setter of the current item goes through Current, which
 * calls Find for ItemIndex; a setter hands the decoded fields, with its one change, back to Add at
 * that index.
 */
#include "pictures.h"

#include <algorithm>

#include "id3v2tag.h"
#include "textcodec.h"
#include "versionconvert.h"
#include "webframes.h"

namespace tags {

// One name per picture-type byte, in the order of the ID3v2 picture types 0 to 20.
const std::array<const char*, 21> PictureTypeNames = {
    "Other",
    "32x32 pixels 'file icon' (PNG only)",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. lable side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

// Several aliases share one type. ImageTypeToMIMEType returns the first row of a type, so mtTiff
// gives "image/tiff", or "TIF" for version 2.2.
const std::array<TImageMIMERow, 12> ImageMIMETable = {{
    {mtBitmap, "image/bmp", "BMP"},
    {mtBitmap, "image/x-ms-bmp", "BMP"},
    {mtBitmap, "image/ms-bmp", "BMP"},
    {mtBitmap, "image/x-bmp", "BMP"},
    {mtJpeg, "image/jpeg", "JPG"},
    {mtJpeg, "image/jpg", "JPG"},
    {mtGif, "image/gif", "GIF"},
    {mtPng, "image/png", "PNG"},
    {mtPng, "image/x-png", "PNG"},
    {mtTiff, "image/tiff", "TIF"},
    {mtTiff, "image/tif", "TIF"},
    {mtTiff, "image/x-tif", "TIF"},
}};

int TID3v2Pictures::Add(std::string mimeType, TID3v2PictureType pictureType, std::u16string description,
                        const TMemoryStream& pictureData, int index) const {
  // PrepareAdd is told whether the picture is empty. When it gives no frame, nothing is written
  // and -1 is returned.
  TID3v2Frame* frame = PrepareAdd(pictureData.Size() == 0, index);
  if (frame == nullptr) return -1;
  const TID3v2Encoding encoding = TagEncoding();
  TMemoryStream payload;
  payload.WriteByte(encoding);
  // 2.2 has a fixed 3-byte image format where the later versions have a terminated MIME
  // type. The field given may be of the other kind (read from a tag of the other
  // version, and re-added): it is written in the kind of the version to save.
  const bool to22 = Owner()->VersionToSave() == ive2_2;
  const bool isMIME = mimeType.find('/') != std::string::npos;
  // For 2.2, "image/png" goes through MIMETypeToPictureFormat while "PNG" stays as it is. For a
  // later version, "jpg" (matched as "JPG") becomes a MIME type, and an unknown word such as "abc"
  // is kept as given.
  if (to22 && (isMIME || mimeType.size() != 3)) mimeType = MIMETypeToPictureFormat(mimeType);
  else if (!to22 && !isMIME && MIMETypeToImageType(mimeType) != mtUnknown) mimeType = PictureFormatToMIMEType(mimeType);
  payload.Write(mimeType.data(), mimeType.size());
  // Only the MIME type is zero-terminated; Find reads the 2.2 format back as exactly three bytes.
  if (!to22) payload.WriteByte(0);
  payload.WriteByte(pictureType);
  WriteEncodedText(payload, encoding, description);
  WriteTerminator(payload, encoding);
  payload.Write(pictureData.Span());
  return FinishAdd(*frame, std::move(payload.Bytes()));
}

bool TID3v2Pictures::Find(std::string& mimeType, TID3v2PictureType& pictureType, std::u16string& description,
                          TMemoryStream& pictureData, int index) const {
  if (ItemCount() == 0) return false;
  if (const TID3v2Frame* frame = NthFrame(Kind(), index)) {
    TMemoryStream payload(frame->Data().Bytes());
    uint8_t encoding = 0;
    payload.ReadByte(encoding);
    // Reading follows the version whose layout the payload is in.
    const int layout = frame->LayoutVersion() != 0 ? frame->LayoutVersion() : Owner()->Header().MajorVersion();
    if (layout == 2) {
      char format[3];
      mimeType.assign(format, payload.Read(format, 3));
    } else {
      mimeType = BytesUpToZero(payload.Bytes(), payload.Position());
      // Skips the type and its zero, clamped to the size so that a type with no terminator leaves
      // the position at the end. For example, "image/png" read from position 1 moves the position
      // to 11.
      payload.Seek(std::min(payload.Size(), payload.Position() + mimeType.size() + 1));
    }
    uint8_t type = 0;
    payload.ReadByte(type);
    pictureType = TID3v2PictureType(type);
    description = ReadTerminatedText(payload, encoding);
    // Whatever follows the description is the picture, appended at the stream's position; Current
    // passes an empty stream.
    if (!payload.AtEnd()) pictureData.Write(payload.Data() + payload.Position(), payload.Remaining());
  }
  // Rewound for the caller. A frame with no picture bytes returns false, but its other fields are
  // already filled.
  pictureData.Seek(0);
  return pictureData.Size() > 0;
}

bool TID3v2Pictures::Current(TFields& f) const {
  return ItemIndex() >= 0 && Find(f.MIMEType, f.PictureType, f.Description, f.Data, ItemIndex());
}

void TID3v2Pictures::Rewrite(const TFields& f) const {
  if (ItemIndex() >= 0) Add(f.MIMEType, f.PictureType, f.Description, f.Data, ItemIndex());
}

std::string TID3v2Pictures::MIMEType() const {
  // Each getter decodes the whole current frame, picture bytes included, and keeps one field. With
  // no selection, the field stays as TFields sets it.
  TFields f;
  Current(f);
  return f.MIMEType;
}

TID3v2PictureType TID3v2Pictures::PictureType() const {
  TFields f;
  Current(f);
  return f.PictureType;
}

std::u16string TID3v2Pictures::Description() const {
  TFields f;
  Current(f);
  return f.Description;
}

std::unique_ptr<TMemoryStream> TID3v2Pictures::PictureData() const {
  if (ItemIndex() < 0) return nullptr;
  TFields f;
  Current(f);
  return std::make_unique<TMemoryStream>(std::move(f.Data));
}

void TID3v2Pictures::SetMIMEType(std::string mimeType) const {
  // Read, change one field, write back. The other fields, picture bytes included, are kept as they
  // were read, even when Current returned false for an empty picture.
  TFields f;
  Current(f);
  f.MIMEType = std::move(mimeType);
  Rewrite(f);
}

void TID3v2Pictures::SetPictureType(TID3v2PictureType pictureType) const {
  TFields f;
  Current(f);
  f.PictureType = pictureType;
  Rewrite(f);
}

void TID3v2Pictures::SetDescription(std::u16string description) const {
  TFields f;
  Current(f);
  f.Description = std::move(description);
  Rewrite(f);
}

void TID3v2Pictures::SetPictureData(const TMemoryStream& pictureData) const {
  if (ItemIndex() < 0) return;
  TFields f;
  // The old picture bytes are read but replaced by pictureData.
  Current(f);
  Add(f.MIMEType, f.PictureType, f.Description, pictureData, ItemIndex());
}

std::string TID3v2Pictures::ImageTypeToMIMEType(TImageMIMEType type) const {
  for (const TImageMIMERow& row : ImageMIMETable)
    if (row.Type == type)
      return (Owner() != nullptr && Owner()->VersionToSave() == ive2_2) ? row.Format22 : row.MIMEType;
  return {};
}

TImageMIMEType TID3v2Pictures::MIMETypeToImageType(std::string_view mimeType) {
  std::string lower(mimeType), upper(mimeType);
  // Case folding covers ASCII only. The lower copy is matched against MIME types and the upper
  // copy against the 2.2 formats, so "Image/PNG" and "png" both give mtPng.
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  for (const TImageMIMERow& row : ImageMIMETable)
    if (lower == row.MIMEType || upper == row.Format22) return row.Type;
  return mtUnknown;
}

}  // namespace tags
