// Qt's own texts (the standard buttons of message boxes and button boxes) follow the
// window's language: German, Russian or French once the window applies it, English
// again after a switch back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>

#include "mainform.h"
#include "mainformparts.h"
#include "qttranslation.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

struct TButtonTexts {
  const char* Yes;
  const char* No;
  const char* Cancel;
};

void ExpectButtons(const QDialogButtonBox& box, const TButtonTexts& want, const char* where) {
  EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QString::fromUtf8(want.Yes)) << where;
  EXPECT_EQ(box.button(QDialogButtonBox::No)->text(), QString::fromUtf8(want.No)) << where;
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(want.Cancel)) << where;
}

void ExpectQtTexts(const TButtonTexts& want, const QDialogButtonBox& earlier) {
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(want.Yes));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(want.Cancel));
  const QDialogButtonBox fresh(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  ExpectButtons(fresh, want, "a box made now");
  // A box already open takes the new language as well, once the application's posted
  // language-change events reach it (the event loop delivers them in the program).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  ExpectButtons(earlier, want, "a box made before the switch");
}

// Each shipped language in turn, then English again: the window's own texts and Qt's
// standard buttons change together, and nothing of the language before stays. The locale
// of Qt's texts comes from each language file.
TEST(QtTranslation, StandardButtonsFollowTheWindowsLanguage) {
  const struct {
    const char* Language;
    const char* OpenFolder;  // the window's own text of aOpenFolder
    TButtonTexts Buttons;
    const char* QtFile;  // Qt's translation, "" for English
  } languages[] = {
      {"English", "Open Folder", {"&Yes", "&No", "Cancel"}, ""},
      {"German", "Ordner öffnen", {"&Ja", "&Nein", "Abbrechen"}, "qtbase_de.qm"},
      {"Russian", "Открыть папку", {"&Да", "&Нет", "Отмена"}, "qtbase_ru.qm"},
      {"French", "Ouvrir un dossier", {"&Oui", "&Non", "Annuler"}, "qtbase_fr.qm"},
      {"English", "Open Folder", {"&Yes", "&No", "Cancel"}, ""},
  };
  for (const auto& l : languages) {
    const QString file = app::QtTranslationsFolder() + u'/' + QString::fromLatin1(l.QtFile);
    if (*l.QtFile && !QFileInfo::exists(file))
      GTEST_SKIP() << "Qt's translation " << file.toStdString()
                   << " is missing (Debian package qt6-translations-l10n not installed)";
  }

  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  const QDialogButtonBox earlier(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  for (const auto& l : languages) {
    SCOPED_TRACE(l.Language);
    form.Language().SetLanguage(QString::fromLatin1(l.Language));
    form.ApplyMainLanguage();
    EXPECT_EQ(testutil::FindAction(form, "aOpenFolder")->text(), QString::fromUtf8(l.OpenFolder));
    ExpectQtTexts(l.Buttons, earlier);
  }
}

// A language whose Qt translation is not on the machine leaves Qt's texts English.
TEST(QtTranslation, AMissingTranslationLeavesQtEnglish) {
  EXPECT_FALSE(app::InstallQtTranslation(QStringLiteral("Klingon")));
  EXPECT_FALSE(app::InstallQtTranslation(QStringLiteral("English")));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

}  // namespace
