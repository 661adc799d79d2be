// The language module: the language of the first start, the message texts across a
// language switch, and the list of language files the settings dialog shows.

#include <gtest/gtest.h>

#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "iso639.h"
#include "langresource.h"
#include "qtprinters.h"

namespace app {
namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

TEST(LangResource, StartLanguage) {
  const struct {
    const char* Name;
    bool Configured;
    QString Value;
    QLocale Ui;
    const char* Want;
  } cases[] = {
      {"configured wins", true, QStringLiteral("Polish"),
       QLocale(QLocale::German, QLocale::Germany), "Polish"},
      {"configured but empty", true, QString(), QLocale(QLocale::German, QLocale::Germany),
       "English"},
      {"configured, unknown file", true, QStringLiteral("Klingon"), QLocale(QLocale::English),
       "Klingon"},
      {"German (Germany)", false, QString(), QLocale(QLocale::German, QLocale::Germany), "German"},
      {"German (Austria) is no 1031", false, QString(), QLocale(QLocale::German, QLocale::Austria),
       "English"},
      {"Hungarian", false, QString(), QLocale(QLocale::Hungarian, QLocale::Hungary), "Hungarian"},
      {"Dutch (Netherlands)", false, QString(), QLocale(QLocale::Dutch, QLocale::Netherlands),
       "Dutch"},
      {"Dutch (Belgium) is no 1043", false, QString(), QLocale(QLocale::Dutch, QLocale::Belgium),
       "English"},
      {"Polish", false, QString(), QLocale(QLocale::Polish, QLocale::Poland), "Polish"},
      {"Russian", false, QString(), QLocale(QLocale::Russian, QLocale::Russia), "Russian"},
      {"Spanish", false, QString(), QLocale(QLocale::Spanish, QLocale::Spain), "Spanish"},
      {"French", false, QString(), QLocale(QLocale::French, QLocale::France), "English"},
      {"C locale", false, QString(), QLocale::c(), "English"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TLangResource::ChooseStartLanguage(c.Configured, c.Value, c.Ui),
              QLatin1String(c.Want));
  }
  const struct {
    QLocale Locale;
    int Id;
  } ids[] = {{QLocale(QLocale::German, QLocale::Germany), 1031},
             {QLocale(QLocale::Hungarian), 1038},
             {QLocale(QLocale::Dutch, QLocale::Netherlands), 1043},
             {QLocale(QLocale::Polish), 1045},
             {QLocale(QLocale::Russian), 1049},
             {QLocale(QLocale::Spanish, QLocale::Mexico), 3082},
             {QLocale(QLocale::Italian), 0}};
  for (const auto& c : ids) EXPECT_EQ(TLangResource::LanguageIdentifier(c.Locale), c.Id) << c.Id;
  EXPECT_EQ(TLangResource::LanguageForIdentifier(2057), QStringLiteral("English"));
}

// Qt's own texts (standard buttons, the folder chooser) come from Qt's translation file of
// the language's locale; English and unknown languages have none and stay English.
TEST(LangResource, QtTranslationOfALanguage) {
  const struct {
    const char* Language;
    const char* Locale;
    const char* File;
  } cases[] = {
      {"German", "de", "qtbase_de"},   {"german", "de", "qtbase_de"},  {"Hungarian", "hu", "qtbase_hu"},
      {"Dutch", "nl", "qtbase_nl"},    {"Polish", "pl", "qtbase_pl"},  {"Russian", "ru", "qtbase_ru"},
      {"Spanish", "es", "qtbase_es"},  {"English", "", ""},            {"", "", ""},
      {"Klingon", "", ""},             {"Pseudo", "", ""},
      // A language outside the first start's table has its locale only from its file.
      {"French", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLangResource::QtLocaleName(QString::fromLatin1(c.Language)), QLatin1String(c.Locale)) << c.Language;
    EXPECT_EQ(TLangResource::QtTranslationName(QString::fromLatin1(c.Language)), QLatin1String(c.File)) << c.Language;
  }
  // Every language the first start can choose has the locale of its own name.
  for (const int id : {1031, 1038, 1043, 1045, 1049, 3082}) {
    const QString language = TLangResource::LanguageForIdentifier(id);
    const QLocale locale(TLangResource::QtLocaleName(language));
    EXPECT_EQ(QLocale::languageToString(locale.language()), language) << id;
  }
}

// Dates and numbers in the window follow the interface language, not the desktop's.
TEST(LangResource, InterfaceLocaleOfALanguage) {
  const struct {
    const char* Language;
    const char* Locale;
  } cases[] = {
      {"German", "de_DE"}, {"german", "de_DE"}, {"English", "en_GB"}, {"", "en_GB"},
      {"French", "fr_FR"}, {"Russian", "ru_RU"}, {"Polish", "pl_PL"}, {"Dutch", "nl_NL"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLangResource::InterfaceLocale(QString::fromLatin1(c.Language)).name(), QLatin1String(c.Locale))
        << c.Language;
}

// The core's own texts speak the published language; the command line, which publishes
// none, keeps English, and so do the windows once the language is withdrawn.
TEST(LangResource, PublishedLanguageReachesTheCore) {
  EXPECT_EQ(LanguageText(kMessageNotInteger), QStringLiteral("'%s' is not a valid integer value"));
  EXPECT_EQ(LanguageLocale(), QLocale::c());
  TLangResource german(QStringLiteral("/nonexistent"));
  german.SetLanguage(QStringLiteral("German"));
  german.LoadMessages(TLanguageFile::FromBytes("[Messages]\n90644='%s' ist keine ganze Zahl\n"));
  PublishLanguage(german);
  EXPECT_EQ(LanguageFormat(kMessageNotInteger, {QStringLiteral("300")}), QStringLiteral("'300' ist keine ganze Zahl"));
  // A key the file lacks stays English.
  EXPECT_EQ(LanguageText(kMessageIsFolder), QStringLiteral("it is a folder"));
  EXPECT_EQ(LanguageLocale().name(), QStringLiteral("de_DE"));
  // The language choosers name the languages in the interface language.
  tags::TISO_639_2 codes;
  const QStringList names = LanguageCodeTexts(codes);
  ASSERT_EQ(size_t(names.size()), codes.LanguageList().size());
  EXPECT_EQ(names[codes.CodeToIndex("eng")], QStringLiteral("Englisch [eng]"));
  EXPECT_EQ(names[codes.CodeToIndex("fre")], QStringLiteral("Franz\u00f6sisch [fre]"));
  WithdrawLanguage();
  EXPECT_EQ(LanguageFormat(kMessageNotInteger, {QStringLiteral("300")}), QStringLiteral("'300' is not a valid integer value"));
  EXPECT_EQ(LanguageCodeTexts(codes)[codes.CodeToIndex("eng")], QStringLiteral("English [eng]"));
}

// A language file names the locale of its Qt texts itself, so a new translation needs no
// change to the program; a file without one, or with a value that is no locale code, is
// taken by its language's name as before.
TEST(LangResource, QtTranslationFromTheLanguageFile) {
  const struct {
    const char* Language;
    const char* Header;  // the lines of section "Language" after its Name
    const char* Locale;
  } cases[] = {
      {"French", "Locale=fr", "fr"},
      {"Brazilian", "Locale=pt_BR", "pt_BR"},
      {"Chinese", "Locale= zh_Hant ", "zh_Hant"},
      {"Klingon", "", ""},
      {"German", "", "de"},                          // a file from before locales
      {"German", "Locale=../../../tmp/x", "de"},     // no path out of Qt's folder
      {"German", "Locale=de/../../x", "de"},
      {"Russian", "Locale=", "ru"},
      {"English", "Locale=en", ""},                  // Qt's texts are English already
      {"British", "Locale=en_GB", ""},
      {"Nonsense", "Locale=12", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Language) + " " + c.Header);
    const TLanguageFile file = TLanguageFile::FromBytes(
        QByteArray("[Language]\nName=") + c.Language + "\n" + c.Header + "\n[Buttons]\n80004=OK\n");
    EXPECT_EQ(TLangResource::QtLocaleName(QString::fromLatin1(c.Language), file), QLatin1String(c.Locale));
    EXPECT_EQ(TLangResource::QtTranslationName(QString::fromLatin1(c.Language), file),
              *c.Locale ? QStringLiteral("qtbase_") + QLatin1String(c.Locale) : QString());
  }
}

class LangResourceFolder : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return Dir_.filePath(name); }
  QTemporaryDir Dir_;
};

TEST_F(LangResourceFolder, MessagesFollowTheCurrentLanguage) {
  WriteFile(
      Path(QStringLiteral("German.lng")),
      "\xEF\xBB\xBF[Messages]\n90014=Keine Dateien ausgew\xC3\xA4hlt!\n90003=Best\xC3\xA4tigen\n"
      "[Tag editor]\n30081=Dateien gesamt: %d\n");
  WriteFile(Path(QStringLiteral("French.lng")),
            "[Messages]\n90014=Aucun fichier s\xE9lectionn\xE9 !\n90003=\n");

  TLangResource lang(Dir_.path());
  EXPECT_EQ(lang.Language(), QStringLiteral("English"));
  EXPECT_EQ(lang.Message(90014), QStringLiteral("No files selected!"));
  EXPECT_EQ(lang.Message(30081), QStringLiteral("Total files: %d"));
  EXPECT_TRUE(lang.Message(10001).isEmpty());

  lang.SetLanguage(QStringLiteral("German"));
  EXPECT_EQ(lang.LanguageFilePath(), Path(QStringLiteral("German.lng")));
  EXPECT_EQ(lang.Message(90014), QStringLiteral("No files selected!"));  // not reloaded yet
  lang.LoadMessages();
  EXPECT_EQ(lang.Message(90014), QStringLiteral(u"Keine Dateien ausgew\u00E4hlt!"));
  EXPECT_EQ(lang.Message(30081), QStringLiteral("Dateien gesamt: %d"));

  // French lacks 30081: the English text comes back, not the German one; an empty value
  // is an empty text.
  lang.SetLanguage(QStringLiteral("French"));
  lang.LoadMessages();
  EXPECT_EQ(lang.Message(90014), QStringLiteral(u"Aucun fichier s\u00E9lectionn\u00E9 !"));
  EXPECT_EQ(lang.Message(30081), QStringLiteral("Total files: %d"));
  EXPECT_EQ(lang.Message(90003), QString());

  // A language without a file is English throughout.
  lang.SetLanguage(QStringLiteral("Hungarian"));
  lang.LoadMessages();
  EXPECT_EQ(lang.Message(90003), QStringLiteral("Confirm"));

  lang.SetLanguage(QString());
  EXPECT_EQ(lang.Language(), QStringLiteral("English"));
}

TEST_F(LangResourceFolder, FileNameLetterCase) {
  WriteFile(Path(QStringLiteral("german.LNG")), "[Messages]\n90024=Warnung\n");
  TLangResource lang(Dir_.path());
  lang.SetLanguage(QStringLiteral("German"));
  EXPECT_EQ(lang.LanguageFilePath(), Path(QStringLiteral("german.LNG")));
  lang.LoadMessages();
  EXPECT_EQ(lang.Message(90024), QStringLiteral("Warnung"));
  EXPECT_EQ(lang.LanguageFilePath(QStringLiteral("Dutch")), Path(QStringLiteral("Dutch.lng")));
}

TEST_F(LangResourceFolder, ListingWithDefaults) {
  ASSERT_TRUE(QDir(Dir_.path()).mkpath(QStringLiteral("flags")));
  WriteFile(Path(QStringLiteral("flags/de.png")), "not really a picture");
  WriteFile(Path(QStringLiteral("German.lng")),
            "\xEF\xBB\xBF[Language]\nName=German\nDescription=Deutsch\nVersion=2.0\nAuthor=Jemand\n"
            "Icon=flags/de.png\n");
  WriteFile(Path(QStringLiteral("Plain.lng")), "[Buttons]\n80005=Cancel\n");
  WriteFile(Path(QStringLiteral("Named.lng")),
            "[Language]\nName=Something else\nIcon=flags/none.png\n");
  WriteFile(Path(QStringLiteral("apple.LNG")), "");
  WriteFile(Path(QStringLiteral("my.lang.lng")), "[language]\nversion=\n");
  WriteFile(Path(QStringLiteral("notes.txt")), "[Language]\nName=Not listed\n");
  ASSERT_TRUE(QDir(Dir_.path()).mkpath(QStringLiteral("Folder.lng")));

  const QList<TLanguageInfo> list = TLangResource::ListLanguages(Dir_.path());
  const struct {
    const char* Name;
    const char* Description;
    const char* Version;
    const char* Author;
    bool Icon;
  } want[] = {
      {"apple", "", "1.5.0", "", false},
      {"German", "Deutsch", "2.0", "Jemand", true},
      {"my.lang", "", "", "", false},  // present but empty: no default
      {"Something else", "", "1.5.0", "", false},
      {"Plain", "", "1.5.0", "", false},
  };
  ASSERT_EQ(list.size(), int(std::size(want)));
  for (int i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(want[i].Name);
    EXPECT_EQ(list[i].Name, QString::fromUtf8(want[i].Name));
    EXPECT_EQ(list[i].Description, QString::fromUtf8(want[i].Description));
    EXPECT_EQ(list[i].Version, QString::fromUtf8(want[i].Version));
    EXPECT_EQ(list[i].Author, QString::fromUtf8(want[i].Author));
    EXPECT_EQ(!list[i].IconPath.isEmpty(), want[i].Icon);
  }
  EXPECT_EQ(QFileInfo(list[1].IconPath), QFileInfo(Path(QStringLiteral("flags/de.png"))));
  EXPECT_EQ(list[1].Icon, QStringLiteral("flags/de.png"));
  EXPECT_EQ(list[3].Icon, QStringLiteral("flags/none.png"));
  EXPECT_EQ(QFileInfo(list[4].FileName).fileName(), QStringLiteral("Plain.lng"));

  // No folder: no languages.
  EXPECT_TRUE(TLangResource::ListLanguages(Path(QStringLiteral("missing"))).isEmpty());
}

}  // namespace
}  // namespace app
