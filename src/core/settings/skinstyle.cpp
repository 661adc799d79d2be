/*
 * Builds the chosen skin's file path from the general settings and, when skins are on and both the
 * folder and the file exist, reads that file as UTF-8 style sheet text.
 */
#include "skinstyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

QString SkinFileName(const TGeneralSettings& settings) {
  return QDir(settings.SkinsFolder).filePath(settings.SkinName + QStringLiteral(".qss"));
}

std::optional<QString> ReadSkinStyleSheet(const TGeneralSettings& settings) {
  if (!settings.UseSkins || !QFileInfo(settings.SkinsFolder).isDir()) return std::nullopt;
  const QString file = SkinFileName(settings);
  if (!QFileInfo::exists(file)) return std::nullopt;
  QFile sheet(file);
  if (!sheet.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(sheet.readAll());
}

}  // namespace app
