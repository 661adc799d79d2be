// Writing language files from the catalogue and checking translations against it.

#include <gtest/gtest.h>

#include "langresource.h"
#include "langtemplate.h"
#include "qtprinters.h"

namespace app {
namespace {

TEST(LangTemplate, ValuesSurviveTheFile) {
  const QString cases[] = {
      QStringLiteral("plain"),
      QStringLiteral(" leading blank"),
      QStringLiteral("trailing blank\t"),
      QStringLiteral("\"quoted\""),
      QStringLiteral("'single'"),
      QStringLiteral("\"half"),
      QStringLiteral("a = b ; c"),
      QStringLiteral("[not a section]"),
      QStringLiteral(u"\u00A4 \u20AC"),
      QStringLiteral("\""),
      QString(),
  };
  for (const QString& value : cases) {
    const QByteArray bytes = "\xEF\xBB\xBF[S]\nk=" + LanguageFileValue(value).toUtf8() + "\n";
    EXPECT_EQ(TLanguageFile::FromBytes(bytes).Value(QStringLiteral("S"), QStringLiteral("k")),
              value)
        << value.toStdString();
  }
  EXPECT_EQ(LanguageFileValue(QStringLiteral("two\nlines")), QStringLiteral("two lines"));
}

TEST(LangTemplate, EnglishFileHoldsEveryKey) {
  const QByteArray bytes = MakeEnglishLanguageFile();
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  const TLanguageFile file = TLanguageFile::FromBytes(bytes);
  EXPECT_EQ(file.Value(QStringLiteral("Language"), QStringLiteral("Name")),
            QStringLiteral("English"));
  EXPECT_TRUE(TranslationProblems(file).isEmpty())
      << TranslationProblems(file).join(u'\n').toStdString();
  for (const TLangKey& k : LangKeys())
    EXPECT_EQ(file.Value(LangSectionName(k.Section), k.Key), k.English) << k.Key;
  // Where the elements of a key differ, the file has the first element's text.
  EXPECT_EQ(file.Value(QStringLiteral("Tag editor"), 30005), QStringLiteral("Cover Art"));

  const TLanguageFile pseudo =
      TLanguageFile::FromBytes(MakePseudoLanguageFile(QStringLiteral("#"), QStringLiteral("X")));
  EXPECT_TRUE(TranslationProblems(pseudo).isEmpty());
  EXPECT_EQ(pseudo.Value(QStringLiteral("Messages"), 90014), QStringLiteral("#No files selected!"));
}

TEST(LangTemplate, TranslationProblemsFound) {
  QByteArray bytes = MakeEnglishLanguageFile();
  bytes.replace("Name=English\n", "");
  bytes.replace("10001=Open Folder\n", "");
  bytes.replace("90004=Do you really want to copy the %d file(s) to the folder %s?",
                "90004=In den Ordner %s kopieren: %d Datei(en)?");
  bytes.replace("80012=Artist (%1)", "80012=Interpret");
  bytes.replace("50067=Possible file name variables: %1 - artist; %2 - album; %3 - year.",
                "50067=%3 Jahr, %2 Album, %1 Interpret");  // mask codes in another order are fine
  bytes += "10001=Ordner\n[Extra]\n1=x\n[Buttons]\n80099=Nothing\n";
  const QStringList problems = TranslationProblems(TLanguageFile::FromBytes(bytes));
  const QStringList want{
      QStringLiteral("[Language] has no Name"),
      QStringLiteral("[Extra] is no section of a language file"),
      QStringLiteral("[Main window] 10001 is missing"),
      QStringLiteral("[Buttons] 80012 has the placeholders \"\", the English text \"%1\""),
      QStringLiteral("[Buttons] 80099 is no key of this section"),
      QStringLiteral("[Messages] 90004 has the placeholders \"%s %d\", the English text \"%d %s\""),
      QStringLiteral("[Messages] 10001 is no key of this section"),
  };
  EXPECT_EQ(problems, want) << problems.join(u'\n').toStdString();
}

TEST(LangTemplate, ShippedGermanIsATranslation) {
  TLangResource lang(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  const QList<TLanguageInfo> languages = lang.ListLanguages();
  QStringList names;
  for (const TLanguageInfo& l : languages) names << l.Name;
  EXPECT_TRUE(names.contains(QStringLiteral("English")));
  ASSERT_TRUE(names.contains(QStringLiteral("German")));

  lang.SetLanguage(QStringLiteral("German"));
  const TLanguageFile file = lang.LoadLanguageFile();
  EXPECT_TRUE(TranslationProblems(file).isEmpty());
  // Nearly every text differs from its English one; the few that are the same in both
  // languages (units, "OK", "ISRC", ...) are a small share.
  int same = 0;
  for (const TLangKey& k : LangKeys())
    if (file.Value(LangSectionName(k.Section), k.Key) == k.English) ++same;
  EXPECT_LT(same, int(LangKeys().size()) / 10);
  lang.LoadMessages();
  EXPECT_EQ(lang.Message(90014), QStringLiteral(u"Keine Dateien ausgew\u00E4hlt!"));
}

}  // namespace
}  // namespace app
