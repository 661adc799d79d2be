// The ribbon's captions are shown whole in every language at the window's default size:
// a long caption goes on two lines rather than being cut ("Ord…nen").

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "mainform.h"
#include "mainformparts.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

TEST(RibbonCaption, BreaksOnlyWhatIsTooWideAndWhereTheLinesComeOutEven) {
  const QFontMetrics metrics(QApplication::font());
  const int width = metrics.horizontalAdvance(QStringLiteral("Dateiliste"));
  struct TCase {
    const char* Caption;
    const char* Shown;
  };
  const TCase cases[] = {
      {"&Open", "Open"},                                          // fits: the access key's mark goes
      {"A && B", "A && B"},                                       // a shown ampersand stays doubled
      {"Dateilistenaktualisierung", "Dateilistenaktualisierung"},  // one word cannot break
      {"Dateiliste aktualisieren", "Dateiliste\naktualisieren"},
      {"Dateiliste aktualisieren jetzt", "Dateiliste\naktualisieren jetzt"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(app::RibbonCaption(QString::fromUtf8(c.Caption), metrics, width).toStdString(), c.Shown)
        << c.Caption;
}

TEST(Ribbon, EveryCaptionIsWholeAtTheDefaultSizeInEachLanguage) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  for (const char* language : {"English", "German", "English"}) {
    SCOPED_TRACE(language);
    app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(language));
    form.ApplyMainLanguage();
    // The first start opens larger on a larger screen: the captions are checked at the
    // least size the window takes, where they have the least room.
    form.resize(form.minimumSize());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.size(), QSize(860, 620));
    int buttons = 0;
    for (int tab = 1; tab < testutil::Part<QTabWidget>(form, "pcRibbon")->count(); ++tab) {
      testutil::Part<QTabWidget>(form, "pcRibbon")->setCurrentIndex(tab);
      QCoreApplication::processEvents();
      QWidget* page = testutil::Part<QTabWidget>(form, "pcRibbon")->widget(tab);
      for (const QToolButton* button : page->findChildren<QToolButton*>()) {
        ++buttons;
        const QString caption = button->defaultAction()->text();
        SCOPED_TRACE(caption.toStdString());
        // Narrower than it asks for, a tool button elides its text.
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_LE(button->geometry().right(), page->contentsRect().right());
        // Each line fits the button; the announced name is the caption on one line.
        for (const QString& line : button->text().split(u'\n'))
          EXPECT_LE(button->fontMetrics().horizontalAdvance(line), button->contentsRect().width());
        EXPECT_LE(button->text().count(u'\n'), 1);
        EXPECT_EQ(button->accessibleName(), QString(caption).remove(u'&'));
        EXPECT_FALSE(button->text().contains(u'&'));
      }
    }
    EXPECT_GT(buttons, 20);
  }
}

}  // namespace
