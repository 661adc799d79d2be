#pragma once
// The help pages: plain HTML files in the "Help" data folder, one page per topic that
// a dialog's Help button opens, and "index.html" as the contents. The window opens the
// URL in the desktop's browser.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace app {

// The contents page; an empty topic means it too.
inline constexpr char kHelpContents[] = "index.html";
// About Sonivex: what it is, its licence, where the help lives.
inline constexpr char kHelpAbout[] = "about.html";

// The page of each fixed topic, the contents first.
QStringList HelpTopicNames();
// The path of the page `topic` (a file name such as "get_tags.html") in the help
// folder; the contents page for an empty topic. The file may be missing: the caller
// decides what to tell the user then.
QString HelpTopicPath(const QString& topic);
// The same page as a local file URL.
QUrl HelpTopicUrl(const QString& topic);

}  // namespace app
