// What ID3v1 and Lyrics3 get of a text their code page cannot hold: a transliterated
// spelling of only the characters the page lacks, so a text the page holds stays as it
// is; and the three choices (approximate, refuse, keep) through the writer's save and
// Synchronize, with the approximated fields told.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <QString>

#include "id3v1tag.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "tagsave.h"
#include "testutil.h"
#include "v1text.h"

namespace {

using tags::TCodePage;

TEST(ApproximateForCodePage, SpellsOnlyWhatThePageCannotHold) {
  const struct {
    std::u16string Text;
    TCodePage Page;
    std::u16string Expected;
  } cases[] = {
      {u"Кино", TCodePage::Windows1252, u"Kino"},
      {u"Ωmega", TCodePage::Windows1252, u"Omega"},
      {u"Αθήνα", TCodePage::Windows1252, u"Athena"},
      // Japanese kana read as syllables.
      {u"さくら", TCodePage::Windows1252, u"sakura"},
      {u"カラオケ", TCodePage::ISO8859_1, u"karaoke"},
      // The page holds every character: nothing changes, not even the accents.
      {u"Café", TCodePage::Windows1252, u"Café"},
      {u"Ærø – “Ça”", TCodePage::Windows1252, u"Ærø – “Ça”"},
      // A page that holds Cyrillic keeps it; only the letter it lacks is spelled.
      {u"Кино", TCodePage::Windows1251, u"Кино"},
      {u"Кино Café", TCodePage::Windows1251, u"Кино Cafe"},
      {u"Αθήνα", TCodePage::Windows1253, u"Αθήνα"},
      // Mixed: the accents the page holds stay, the rest is spelled in place.
      {u"Café Кино Ωmega", TCodePage::Windows1252, u"Café Kino Omega"},
      {u"Ωmega Кино", TCodePage::ISO8859_5, u"Omega Кино"},
      // Nothing Latin to spell it with: a question mark.
      {u"a😀b", TCodePage::Windows1252, u"a?b"},
      {u"", TCodePage::Windows1252, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.Text).toStdString() + " in " + std::string(tags::CodePageName(c.Page)));
    EXPECT_EQ(QString::fromStdU16String(app::ApproximateForCodePage(c.Text, c.Page)),
              QString::fromStdU16String(c.Expected));
  }
}

TEST(ApproximateForCodePage, EachThreadHasATransliteratorThatWorks) {
  std::u16string other;
  std::thread([&other] { other = app::ApproximateForCodePage(u"Кино", TCodePage::Windows1252); }).join();
  EXPECT_EQ(other, u"Kino");
  EXPECT_EQ(app::ApproximateForCodePage(u"Кино", TCodePage::Windows1252), u"Kino");
}

TEST(V1TextWords, EachChoiceHasItsWordAndOtherWordsAreRefused) {
  for (app::TV1Text c : {app::TV1Text::Approximate, app::TV1Text::Refuse, app::TV1Text::Keep}) {
    app::TV1Text read = c == app::TV1Text::Keep ? app::TV1Text::Refuse : app::TV1Text::Keep;
    EXPECT_TRUE(app::V1TextOfWord(app::V1TextWord(c), read));
    EXPECT_EQ(read, c);
  }
  app::TV1Text read = app::TV1Text::Keep;
  EXPECT_FALSE(app::V1TextOfWord("question", read));
  EXPECT_FALSE(app::V1TextOfWord("", read));
  EXPECT_EQ(read, app::TV1Text::Keep);
}

class V1TextSave : public ::testing::Test {
 protected:
  std::string WriteWithV1(const std::string& title) {
    return Folder_.Put("a.mp3", mp3::Cat({mp3::Frames(6), mp3::V1Tag({title, "Band", "", "1999", "", 2, 255})}));
  }
  // The 30-byte title of the ID3v1 tag at the end, without its padding.
  static std::string V1Title(const std::string& path) {
    const mp3::Bytes bytes = testutil::ReadFile(path);
    std::string title(bytes.end() - 125, bytes.end() - 95);
    return title.substr(0, title.find('\0'));
  }
  static std::u16string V2Title(const std::string& path) {
    tags::TID3v2Tag tag;
    tag.SetFileName(path);
    tag.Open();
    return tag.TextFrames().Title();
  }

  testutil::TTempFolder Folder_;
  testutil::TErrorCapture Messages_;
};

TEST_F(V1TextSave, EachChoiceDecidesWhatID3v1GetsWhileID3v2GetsTheWholeText) {
  const struct {
    app::TV1Text Choice;
    bool Saved;
    std::string V1Title;
    std::vector<std::string> Approximated;
  } cases[] = {
      {app::TV1Text::Approximate, true, "Kino", {"Title"}},
      {app::TV1Text::Keep, true, "Old", {}},
      {app::TV1Text::Refuse, false, "Old", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(app::V1TextWord(c.Choice)));
    const std::string path = WriteWithV1("Old");
    const mp3::Bytes before = testutil::ReadFile(path);
    app::TTagWriter writer;
    writer.Settings.WriteTag = app::rtBoth;
    writer.Settings.V1Text = c.Choice;
    writer.Settings.WidenEncoding = true;
    app::TEditorValues values;
    values.Title = QStringLiteral("Кино");
    values.Artist = QStringLiteral("Café");
    app::TEditorChecks checks{};
    checks[app::efTitle] = checks[app::efArtist] = true;
    if (c.Saved) {
      writer.SaveCheckedTags(QString::fromStdString(path), values, checks);
      EXPECT_EQ(V2Title(path), u"Кино");
    } else {
      EXPECT_THROW(writer.SaveCheckedTags(QString::fromStdString(path), values, checks), std::invalid_argument);
      EXPECT_EQ(testutil::ReadFile(path), before);
    }
    EXPECT_EQ(V1Title(path), c.V1Title);
    EXPECT_EQ(writer.Approximated, c.Approximated);
  }
}

TEST_F(V1TextSave, SynchronizingIntoID3v1FollowsTheChoice) {
  const struct {
    app::TV1Text Choice;
    bool Done;
    std::string V1Title;
    std::vector<std::string> Approximated;
  } cases[] = {
      {app::TV1Text::Approximate, true, "Omega", {"Title"}},
      {app::TV1Text::Keep, true, "Old", {}},
      {app::TV1Text::Refuse, false, "Old", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(app::V1TextWord(c.Choice)));
    const std::string path = WriteWithV1("Old");
    {
      app::TTagWriter v2Only;
      v2Only.Settings.WriteTag = app::rtID3v2;
      v2Only.Settings.WidenEncoding = true;
      app::TEditorValues values;
      values.Title = QStringLiteral("Ωmega");
      v2Only.SaveFileTags(QString::fromStdString(path), values);
    }
    app::TTagWriter writer;
    writer.Settings.V1Text = c.Choice;
    app::TTagOperations operations(writer);
    if (c.Done) {
      EXPECT_EQ(operations.SynchronizeFileTags(QString::fromStdString(path), app::sdV2ToV1, true), app::srDone);
    } else {
      EXPECT_THROW(operations.SynchronizeFileTags(QString::fromStdString(path), app::sdV2ToV1, true),
                   std::invalid_argument);
    }
    EXPECT_EQ(V1Title(path), c.V1Title);
    EXPECT_EQ(writer.Approximated, c.Approximated);
  }
}

}  // namespace
