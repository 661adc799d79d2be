// The picture files of the cover editors: a picture's kind by its bytes, the texts of a
// cover's properties, and a cover saved byte for byte.

#include <gtest/gtest.h>

#include "picturefiles.h"
#include "qtprinters.h"
#include "tagerror.h"
#include "testutil.h"

namespace {

// Turns a path built as std::string into the QString the app functions take; fromStdString reads
// the bytes as UTF-8.
QString Q(const std::string& path) { return QString::fromStdString(path); }

// Builds the array byte by byte, so zero bytes and bytes above 0x7F go in exactly as listed; a C
// string literal would end at its first zero byte.
QByteArray Raw(std::initializer_list<uint8_t> bytes) {
  QByteArray out;
  for (uint8_t b : bytes) out.append(char(b));
  return out;
}

// The name of a file says nothing: only its first bytes tell its kind.
TEST(PictureFiles, TheKindComesFromTheSignature) {
  // Thirty-two zero bytes follow each full signature, so every known kind is judged with data
  // behind it; the cases without this tail show that a signature alone or cut short, like a bare
  // "BM", gives mtUnknown.
  const QByteArray tail(32, '\0');
  const struct {
    const char* Name;
    QByteArray Data;
    tags::TImageMIMEType Kind;
  } cases[] = {
      {"PNG", Raw({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}) + tail, tags::mtPng},
      {"JPEG", Raw({0xFF, 0xD8, 0xFF, 0xE0}) + tail, tags::mtJpeg},
      {"GIF87a", QByteArray("GIF87a") + tail, tags::mtGif},
      {"GIF89a", QByteArray("GIF89a") + tail, tags::mtGif},
      {"BMP", QByteArray("BM") + tail, tags::mtBitmap},
      {"TIFF little-endian", Raw({'I', 'I', '*', 0}) + tail, tags::mtTiff},
      {"TIFF big-endian", Raw({'M', 'M', 0, '*'}) + tail, tags::mtTiff},
      {"WebP", QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) + tail, tags::mtUnknown},
      {"a PNG cut in its signature", Raw({0x89, 'P', 'N', 'G'}), tags::mtUnknown},
      {"two letters BM and no header", QByteArray("BM"), tags::mtUnknown},
      {"GIF of another version", QByteArray("GIF90a") + tail, tags::mtUnknown},
      {"nothing", QByteArray(), tags::mtUnknown},
      {"text", QByteArray("http://c.example/a.jpg"), tags::mtUnknown},
  };
  // Each case adds its name to the failure message, so a mismatch shows which signature was
  // misread.
  for (const auto& c : cases) EXPECT_EQ(app::PictureContentType(c.Data), c.Kind) << c.Name;
}

TEST(PictureFiles, TheTextsOfACoversProperties) {
  const struct {
    tags::TImageMIMEType Kind;
    const char* Mime;
    const char* Format22;
    const char* Suffix;
  } kinds[] = {
      {tags::mtBitmap, "image/bmp", "BMP", "bmp"}, {tags::mtJpeg, "image/jpeg", "JPG", "jpg"},
      {tags::mtGif, "image/gif", "GIF", "gif"},    {tags::mtPng, "image/png", "PNG", "png"},
      {tags::mtTiff, "image/tiff", "TIF", "tif"},  {tags::mtUnknown, "", "", ""},
  };
  for (const auto& k : kinds) {
    // The second argument picks the text: false gives the MIME type, true the three-letter text of
    // the Format22 column; mtUnknown gives an empty string for both and for the suffix.
    EXPECT_EQ(app::ImageTypeText(k.Kind, false), k.Mime);
    EXPECT_EQ(app::ImageTypeText(k.Kind, true), k.Format22);
    EXPECT_EQ(app::PictureFileSuffix(k.Kind), k.Suffix);
  }
  // The %f in the pattern becomes the size in KB with two decimals: 2048 / 1024 gives 2.00, 1023 /
  // 1024 is about 0.999 and rounds to 1.00, and 5 * 1024 * 1024 + 512 = 5243392 bytes gives
  // 5120.50.
  const QString pattern = QStringLiteral("%f KB");
  EXPECT_EQ(app::PictureSizeText(2048, pattern), "2.00 KB");
  EXPECT_EQ(app::PictureSizeText(0, pattern), "0.00 KB");
  EXPECT_EQ(app::PictureSizeText(1023, pattern), "1.00 KB");
  // The optional third argument is the decimal separator: 1536 / 1024 = 1.5 is shown as "1,50".
  EXPECT_EQ(app::PictureSizeText(1536, pattern, u','), "1,50 KB");
  EXPECT_EQ(app::PictureSizeText(5 * 1024 * 1024 + 512, QStringLiteral("%f Ko")), "5120.50 Ko");
}

// Every byte goes out as it came in (zero bytes, a JPEG's own markers), an old file is
// replaced whole, and no temporary file stays behind.
TEST(PictureFiles, ASavedPictureHoldsExactlyItsBytes) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("Cover.jpg");
  // The old file has 5000 bytes, more than the new picture, so reading back exactly data shows
  // that the old file was replaced whole rather than written over in place.
  testutil::WriteFile(path, testutil::ToBytes(std::string(5000, 'x')));
  // 12 header bytes, 300 zero bytes and the FF D9 end marker make 314 bytes, and zero bytes sit
  // among them; reading them back as they were shows that nothing treated the data as text.
  QByteArray data = Raw({0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0x10, 'J', 'F', 'I', 'F', 0});
  data.append(QByteArray(300, '\0')).append(Raw({0xFF, 0xD9}));
  app::SavePictureFile(Q(path), data);
  EXPECT_EQ(app::LoadPictureFile(Q(path)), data);
  // Only the target name is in the folder, so the save left nothing of its own.
  EXPECT_EQ(folder.List(), std::vector<std::string>{"Cover.jpg"});
  // An empty array has to give an empty file, not the 314 bytes saved before.
  app::SavePictureFile(Q(path), QByteArray());
  EXPECT_EQ(app::LoadPictureFile(Q(path)), QByteArray());
}

TEST(PictureFiles, FailuresAreFileErrors) {
  testutil::TTempFolder folder;
  // A missing file and a folder that does not exist both throw tags::ETagError, and the failed
  // save creates nothing in the folder.
  EXPECT_THROW(app::LoadPictureFile(Q(folder.File("missing.png"))), tags::ETagError);
  EXPECT_THROW(app::SavePictureFile(Q(folder.File("no/such/folder/a.png")), QByteArray("x")), tags::ETagError);
  EXPECT_EQ(folder.List(), std::vector<std::string>{});
}

}  // namespace
