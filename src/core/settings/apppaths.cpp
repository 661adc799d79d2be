#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {

QStringList DataFolderCandidates(const QString& name) {
  const QString program = QCoreApplication::applicationDirPath();
  QStringList candidates{QDir(program).filePath(name),
                         QDir::cleanPath(program + QStringLiteral("/../share/sonivex/") + name)};
#ifdef SONIVEX_SOURCE_DATA_DIR
  candidates << QDir(QStringLiteral(SONIVEX_SOURCE_DATA_DIR)).filePath(name);
#endif
  return candidates;
}

QString FindDataFolder(const QString& name) {
  const QStringList candidates = DataFolderCandidates(name);
  for (const QString& c : candidates)
    if (QFileInfo(c).isDir()) return c;
  return candidates.first();
}

}  // namespace app
