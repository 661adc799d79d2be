/*
 * Lists the fixed help topics and turns a topic into a path or file URL in the Help data folder,
 * with the contents page standing in for an empty topic.
 */
#include "helppages.h"

#include <QDir>

#include "apppaths.h"

namespace app {

QStringList HelpTopicNames() {
  return {QString::fromLatin1(kHelpContents),      QStringLiteral("get_tags.html"),
          QStringLiteral("renaming_files.html"),   QStringLiteral("create_playlist.html"),
          QStringLiteral("setting_general.html"),  QStringLiteral("setting_tags.html"),
          QStringLiteral("setting_advanced.html"), QStringLiteral("setting_genres.html"),
          QStringLiteral("setting_player.html"),   QStringLiteral("setting_language.html"),
          QString::fromLatin1(kHelpAbout)};
}

QString HelpTopicPath(const QString& topic) {
  const QString page = topic.isEmpty() ? QString::fromLatin1(kHelpContents) : topic;
  // The folder is looked up on each call. When no candidate exists, the path lies beside the
  // program.
  return QDir(FindDataFolder(QStringLiteral("Help"))).filePath(page);
}

QUrl HelpTopicUrl(const QString& topic) {
  return QUrl::fromLocalFile(HelpTopicPath(topic));
}

}  // namespace app
