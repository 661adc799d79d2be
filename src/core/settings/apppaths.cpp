/*
 * Lists the places a shipped data folder may be, in a fixed order, and picks the first that
 * exists. Also moves an unusable database aside under a time-stamped name, taking its SQLite side
 * files with it.
 */
#include "apppaths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace app {

QStringList DataFolderCandidates(const QString& name) {
  const QString program = QCoreApplication::applicationDirPath();
  // The first candidate sits beside the program. The second is the share folder one level above
  // the program's folder, cleaned to a plain path.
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

QString SetDatabaseAside(const QString& path, const char* why, QString& error) {
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
  QString aside = path + u'.' + QLatin1String(why) + u'-' + stamp;
  // Appends -2, -3 and so on until the name is free, so two set-asides in the same second never
  // collide.
  for (int n = 2; QFile::exists(aside); ++n)
    aside = path + u'.' + QLatin1String(why) + u'-' + stamp + u'-' + QString::number(n);
  const QByteArray from = QFile::encodeName(path);
  const QByteArray to = QFile::encodeName(aside);
  // ENOENT means the file is already gone, which counts as moved, so the new name is still
  // returned.
  if (std::rename(from.constData(), to.constData()) != 0 && errno != ENOENT) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  // The log and index of the old database belong to it, not to the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    std::rename((from + suffix).constData(), (to + suffix).constData());
  return aside;
}

}  // namespace app
