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

}  // namespace
