// Qt's own texts (the standard buttons of message boxes and button boxes) follow the
// window's language: German once the window applies German, English again after a
// switch back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>

#include "mainform.h"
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

TEST(QtTranslation, StandardButtonsFollowTheWindowsLanguage) {
  const QString file = app::QtTranslationsFolder() + QStringLiteral("/qtbase_de.qm");
  if (!QFileInfo::exists(file))
    GTEST_SKIP() << "Qt's German translation " << file.toStdString()
                 << " is missing (Debian package qt6-translations-l10n not installed)";

  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  form.LangResource.SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  const QDialogButtonBox earlier(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
  const TButtonTexts english{"&Yes", "&No", "Cancel"};
  const TButtonTexts german{"&Ja", "&Nein", "Abbrechen"};

  form.LangResource.SetLanguage(QStringLiteral("English"));
  form.ApplyMainLanguage();
  ExpectQtTexts(english, earlier);

  form.LangResource.SetLanguage(QStringLiteral("German"));
  form.ApplyMainLanguage();
  EXPECT_EQ(form.Action("aOpenFolder")->text(), QStringLiteral("Ordner öffnen"));
  ExpectQtTexts(german, earlier);

  form.LangResource.SetLanguage(QStringLiteral("English"));
  form.ApplyMainLanguage();
  ExpectQtTexts(english, earlier);
}

// A language whose Qt translation is not on the machine leaves Qt's texts English.
TEST(QtTranslation, AMissingTranslationLeavesQtEnglish) {
  EXPECT_FALSE(app::InstallQtTranslation(QStringLiteral("Klingon")));
  EXPECT_FALSE(app::InstallQtTranslation(QStringLiteral("English")));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

}  // namespace
