// Writing language files from the catalogue and checking translations against it.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QLocale>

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
  // A locale names a file in Qt's translations folder: nothing but a code may stand there.
  bytes.replace("Locale=en\n", "Locale=../../etc/de\n");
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
      QStringLiteral("[Language] Locale \"../../etc/de\" is no locale code (such as de or pt_BR)"),
      QStringLiteral("[Extra] is no section of a language file"),
      QStringLiteral("[Main window] 10001 is missing"),
      QStringLiteral("[Buttons] 80012 has the placeholders \"\", the English text \"%1\""),
      QStringLiteral("[Buttons] 80099 is no key of this section"),
      QStringLiteral("[Messages] 90004 has the placeholders \"%s %d\", the English text \"%d %s\""),
      QStringLiteral("[Messages] 10001 is no key of this section"),
  };
  EXPECT_EQ(problems, want) << problems.join(u'\n').toStdString();
}

// Every language file that ships is a whole translation, so a file added to the folder
// is checked as it arrives: every key with the English placeholders, its name that of its
// file, a locale for Qt's own texts that is the same language, and texts of its own
// rather than English ones.
TEST(LangTemplate, EveryShippedLanguageIsATranslation) {
  TLangResource lang(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  const QList<TLanguageInfo> languages = lang.ListLanguages();
  QStringList names;
  for (const TLanguageInfo& l : languages) names << l.Name;
  for (const char* shipped : {"English", "French", "German", "Russian"})
    EXPECT_TRUE(names.contains(QLatin1String(shipped))) << shipped;

  // The message of key 90014 in each language the program ships.
  const QHash<QString, QString> noFiles{
      {QStringLiteral("German"), QStringLiteral(u"Keine Dateien ausgew\u00E4hlt!")},
      {QStringLiteral("Russian"), QStringLiteral(u"\u0424\u0430\u0439\u043B\u044B \u043D\u0435 "
                                                 u"\u0432\u044B\u0431\u0440\u0430\u043D\u044B!")},
      {QStringLiteral("French"), QStringLiteral(u"Aucun fichier s\u00E9lectionn\u00E9\u00A0!")},
  };
  for (const TLanguageInfo& info : languages) {
    if (info.Name == QLatin1String("English")) continue;
    SCOPED_TRACE(info.Name.toStdString());
    EXPECT_EQ(QFileInfo(info.FileName).completeBaseName(), info.Name);
    EXPECT_FALSE(info.Description.isEmpty());
    lang.SetLanguage(info.Name);
    const TLanguageFile file = lang.LoadLanguageFile();
    const QStringList problems = TranslationProblems(file);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QString locale = file.Value(QStringLiteral("Language"), QStringLiteral("Locale"));
    EXPECT_EQ(TLangResource::QtLocaleName(info.Name, file), locale);
    EXPECT_EQ(QLocale::languageToString(QLocale(locale).language()), info.Name) << locale.toStdString();
    // Nearly every text differs from its English one; the few that are the same in both
    // languages (units, "OK", "ISRC", ...) are a small share.
    int same = 0;
    for (const TLangKey& k : LangKeys())
      if (file.Value(LangSectionName(k.Section), k.Key) == k.English) ++same;
    EXPECT_LT(same, int(LangKeys().size()) / 10);
    lang.LoadMessages();
    EXPECT_NE(lang.Message(90014), QStringLiteral("No files selected!"));
    if (noFiles.contains(info.Name)) {
      EXPECT_EQ(lang.Message(90014), noFiles.value(info.Name));
    }
  }
}

}  // namespace
}  // namespace app
