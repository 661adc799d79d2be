// The genre as the list and the editor panel show it, and what the panel saves back.

#include <gtest/gtest.h>

#include "genretext.h"

namespace {

TEST(ShownGenre, Table) {
  using namespace Qt::StringLiterals;
  const struct {
    QString Stored;
    QString Shown;
  } cases[] = {
      {u""_s, u""_s},
      {u"Rock"_s, u"Rock"_s},
      {u"(17)"_s, u"Rock"_s},
      {u"(4)"_s, u"Disco"_s},
      {u"(0)"_s, u"Blues"_s},
      {u"(147)"_s, u"Synthpop"_s},
      {u"(4)Eurodisco"_s, u"Eurodisco"_s},  // the refinement wins
      {u"(17)Rock"_s, u"Rock"_s},
      {u"(51)(39)"_s, u"Techno-Industrial; Noise"_s},
      {u"(RX)"_s, u"Remix"_s},
      {u"(CR)"_s, u"Cover"_s},
      {u"(CR)Unplugged"_s, u"Unplugged"_s},
      {u"((Foo)"_s, u"(Foo)"_s},  // "((" stands for "("
      {u"(17)((Foo) Bar"_s, u"(Foo) Bar"_s},
      {u"(300)"_s, u"(300)"_s},  // not in the table: as stored
      {u"(148)"_s, u"(148)"_s},
      {u"(300)Rock"_s, u"(300)Rock"_s},
      {u"(17"_s, u"(17"_s},
      {u"()"_s, u"()"_s},
      {u"(rx)"_s, u"(rx)"_s},
      {u"Rock (live)"_s, u"Rock (live)"_s},
      {u"17"_s, u"17"_s},
      // 2.4: several values, each resolved on its own.
      {u"Rock\0Pop"_s, u"Rock; Pop"_s},
      {u"(17)\0(4)"_s, u"Rock; Disco"_s},
      {u"(4)Eurodisco\0(300)\0Jazz"_s, u"Eurodisco; (300); Jazz"_s},
      {u"Rock\0\0Pop"_s, u"Rock; Pop"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(app::ShownGenre(c.Stored), c.Shown) << c.Stored.toStdString();
}

TEST(GenreToStore, TheStoredTextWhileTheFieldShowsItElseTheUsersText) {
  using namespace Qt::StringLiterals;
  const struct {
    QString Shown;
    QString Stored;
    QString Saved;
  } cases[] = {
      {u"Rock"_s, u"(17)Rock"_s, u"(17)Rock"_s},
      {u"Rock"_s, u"(17)"_s, u"(17)"_s},
      {u"Rock; Disco"_s, u"(17)\0(4)"_s, u"(17)\0(4)"_s},
      {u"Jazz"_s, u"(17)Rock"_s, u"Jazz"_s},
      {u""_s, u"(17)"_s, u""_s},
      {u"(17)"_s, u"(17)"_s, u"(17)"_s},  // typed as the reference: kept as typed
      {u"Pop"_s, u""_s, u"Pop"_s},
  };
  for (const auto& c : cases) EXPECT_EQ(app::GenreToStore(c.Shown, c.Stored), c.Saved) << c.Shown.toStdString();
}

}  // namespace
