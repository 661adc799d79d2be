/*
 * Opens a help topic through its URL and, when no viewer takes it, shows an information box in the
 * chosen language naming the page's file on disk.
 */
#include "helppage.h"

#include <QDir>
#include <QFileInfo>

#include "helppages.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "messageformat.h"
#include "modaldialog.h"

namespace app {

void OpenHelpPage(QWidget* parent, const QString& topic, const TLanguageFile& language) {
  if (Dialogs().OpenUrl(HelpTopicUrl(topic))) return;
  const QString path = HelpTopicPath(topic);
  TLangResource messages;
  messages.LoadMessages(language);
  // A folder or absent path counts as missing; only a regular file gets the no-viewer message.
  const int key = QFileInfo(path).isFile() ? kMessageHelpNoViewer : kMessageHelpMissing;
  InformationBox(parent, FormatMessage(messages.Message(key), {QDir::toNativeSeparators(path)}));
}

}  // namespace app
