// Opening a help page: the desktop's viewer when one takes it, else an information box
// that names the page's file (or says it is missing), in the interface language.

#include <gtest/gtest.h>

#include <QDir>

#include "helppage.h"
#include "helppages.h"
#include "langfile.h"
#include "scripteddialogs.h"

namespace {

TEST(HelpPage, WithoutAViewerTheBoxNamesThePagesFile) {
  const app::TLanguageFile german =
      app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR) + QStringLiteral("/German.lng"));
  ASSERT_FALSE(german.IsEmpty());
  const struct {
    const char* Name;
    const char* Topic;
    bool Viewer;  // a viewer takes the page
    bool German;
    const char* Before;  // the box's text up to the path; nullptr: no box
    const char* After;
  } cases[] = {
      {"viewer", "get_tags.html", true, false, nullptr, nullptr},
      {"contents", "", false, false, "No program to show the help was found. The help page is the file ",
       ": open it in a web browser."},
      {"about", "about.html", false, false, "No program to show the help was found. The help page is the file ",
       ": open it in a web browser."},
      {"German", "create_playlist.html", false, true,
       "Es wurde kein Programm gefunden, das die Hilfe anzeigt. Die Hilfeseite ist die Datei ",
       ": \u00d6ffnen Sie sie in einem Webbrowser."},
      {"missing", "no_such_page.html", false, false, "The help page ",
       " is missing: the help was not installed with Sonivex."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    testutil::TDialogScript dialogs;
    dialogs->OpenUrlAnswers = {c.Viewer};
    const QString topic = QString::fromLatin1(c.Topic);
    app::OpenHelpPage(nullptr, topic, c.German ? german : app::TLanguageFile());
    ASSERT_EQ(dialogs->OpenedUrls.size(), 1u);
    EXPECT_EQ(dialogs->OpenedUrls[0], app::HelpTopicUrl(topic));
    if (!c.Before) {
      EXPECT_TRUE(dialogs->Boxes.empty());
      continue;
    }
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Kind, app::bkInformation);
    EXPECT_EQ(dialogs->Boxes[0].Text, QString::fromUtf8(c.Before) +
                                          QDir::toNativeSeparators(app::HelpTopicPath(topic)) +
                                          QString::fromUtf8(c.After));
  }
}

}  // namespace
