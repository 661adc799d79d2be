// The application icon reaches every program that links the windows through its
// resource paths, at each size and byte for byte as shipped in data/icons: a resource
// compiled into a static library can drop out at link time without a word.

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ApplicationIcon, EverySizeIsCompiledIn) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const QString resource = QStringLiteral(":/icons/sonivex-%1.png").arg(size);
    const QImage image(resource);
    ASSERT_FALSE(image.isNull()) << resource.toStdString();
    EXPECT_EQ(image.size(), QSize(size, size)) << resource.toStdString();
    EXPECT_TRUE(image.hasAlphaChannel()) << resource.toStdString();
    const QByteArray shipped = Bytes(QStringLiteral(SONIVEX_ICONS_DIR "/sonivex-%1.png").arg(size));
    EXPECT_FALSE(shipped.isEmpty());
    EXPECT_EQ(Bytes(resource), shipped) << resource.toStdString();
  }
}

TEST(ApplicationIcon, AWindowIconOffersTheSizes) {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/sonivex-%1.png").arg(size));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.availableSizes().size(), 6);
  EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

}  // namespace
