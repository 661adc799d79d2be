// Message patterns from language files fill in the caller's values without printf.

#include <gtest/gtest.h>

#include "messageformat.h"

namespace {

struct TCase {
  const char* Pattern;
  std::vector<QString> Args;
  const char* Expected;
};

TEST(FormatMessage, PlaceholdersTakeTheValuesInOrder) {
  const TCase cases[] = {
      {"Total files: %d", {"12"}, "Total files: 12"},
      {"%f MB", {"4.77"}, "4.77 MB"},
      {"%.2f MB", {"4.77"}, "4.77 MB"},
      {"Datei %d von %d", {"3", "10"}, "Datei 3 von 10"},
      {"100%% done", {}, "100% done"},
      {"%s%s", {"a"}, "a"},                       // a missing argument is empty
      {"%d", {"1", "2"}, "1"},                    // extra arguments are dropped
      {"50% off %d", {"7"}, "50% off 7"},         // "% o" is no placeholder
      {"%n%p%", {"x"}, "%n%p%"},                  // nor are %n and %p, nor a final %
      {"%-5s|", {"ab"}, "ab|"},                   // width and flags are the caller's business
      {"", {"x"}, ""},
  };
  for (const TCase& c : cases) {
    QString text;
    switch (c.Args.size()) {
      case 0: text = app::FormatMessage(QString::fromUtf8(c.Pattern), {}); break;
      case 1: text = app::FormatMessage(QString::fromUtf8(c.Pattern), {c.Args[0]}); break;
      default: text = app::FormatMessage(QString::fromUtf8(c.Pattern), {c.Args[0], c.Args[1]}); break;
    }
    EXPECT_EQ(text.toStdString(), c.Expected) << c.Pattern;
  }
}

// The form of a counted text follows the language's rule, and a file that gives fewer
// forms than its rule has uses its last one for the rest.
TEST(PluralForm, EachLanguageItsFormsByItsRule) {
  struct TPluralCase {
    const char* Language;
    const char* Forms;
    qint64 Count;
    const char* Expected;
  };
  const TPluralCase cases[] = {
      {"English", "%d file|%d files", 1, "%d file"},
      {"English", "%d file|%d files", 0, "%d files"},
      {"English", "%d file|%d files", 21, "%d files"},
      {"german", "%d Datei|%d Dateien", 1, "%d Datei"},
      {"German", "%d Datei|%d Dateien", 2, "%d Dateien"},
      {"French", "%d fichier|%d fichiers", 0, "%d fichier"},
      {"French", "%d fichier|%d fichiers", 1, "%d fichier"},
      {"French", "%d fichier|%d fichiers", 2, "%d fichiers"},
      {"Russian", "one|few|many", 1, "one"},
      {"Russian", "one|few|many", 21, "one"},
      {"Russian", "one|few|many", 11, "many"},
      {"Russian", "one|few|many", 3, "few"},
      {"Russian", "one|few|many", 24, "few"},
      {"Russian", "one|few|many", 14, "many"},
      {"Russian", "one|few|many", 0, "many"},
      {"Russian", "one|few|many", 105, "many"},
      {"Russian", "one|other", 5, "other"},  // two forms given: the last serves "many"
      {"Klingon", "a|b", 1, "a"},              // an unknown language counts as English does
      {"English", "only", 7, "only"},          // one form serves every count
  };
  for (const TPluralCase& c : cases)
    EXPECT_EQ(app::PluralForm(QString::fromUtf8(c.Forms), c.Count, app::PluralRuleFor(QString::fromUtf8(c.Language))),
              QString::fromUtf8(c.Expected))
        << c.Language << " " << c.Count;
}

}  // namespace
