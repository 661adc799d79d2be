// The about box through the main window's About: a fresh box each time, the version of
// the program file it runs from, its texts in the interface language and uncut.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include "../tools/toolsfixture.h"
#include "aboutform.h"
#include "versionresource.h"

// The test program carries the version block as the two programs do, so the box shows
// this build's number.
SONIVEX_VERSION_RESOURCE("gui_tests", "Sonivex window tests");

namespace {

using namespace toolstest;
using app::TAboutForm;

struct TShown {
  QString Title, Version, LegalCopyright, AllLabels, Copyright, Ok;
  QSize Size, Logo;
  bool Fixed = false;
  QStringList Cut, Unnamed;
  const TAboutForm* Box = nullptr;
};

// Every label's text, one a line.
QString AllLabelTexts(const QWidget& box) {
  QStringList texts;
  for (const QLabel* label : box.findChildren<QLabel*>()) texts << label->text();
  return texts.join(u'\n');
}

// The labels whose text does not fit their room as laid out.
QStringList CutLabels(QWidget& box) {
  QStringList cut;
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const QRect room = label->contentsRect();
    const bool fits = label->wordWrap()
                          ? label->heightForWidth(room.width()) <= room.height()
                          : label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
    if (!fits) cut << label->objectName();
  }
  return cut;
}

class AboutFormTest : public TToolsTest {
 protected:
  TShown ShowAbout() {
    TShown shown;
    Run<TAboutForm>("aAbout", [&](TAboutForm& box) {
      box.show();
      QApplication::processEvents();
      shown = {box.windowTitle(), box.lbVersion->text(), box.lbLegalCopyright->text(),
               AllLabelTexts(box), box.lbCopyright->text(), box.btOK->text(),
               box.size(), box.imgLogo->pixmap().size(),
               box.minimumSize() == box.maximumSize(), CutLabels(box), Unnamed(box), &box};
      // Written into this box only: the next showing must not see it.
      box.lbVersion->setText(QStringLiteral("changed"));
    });
    return shown;
  }
};

TEST_F(AboutFormTest, ShowsThisBuildsFourPartVersionInEnglishAndGerman) {
  Put("a.mp3", mp3::Frames(1));
  Open();
  const TShown english = ShowAbout();
  EXPECT_EQ(english.Title, QStringLiteral("About Sonivex"));
  EXPECT_EQ(english.Version, QStringLiteral("Version " SONIVEX_VERSION));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+\\.\\d+$")).match(english.Version).hasMatch())
      << english.Version.toStdString();
  EXPECT_EQ(english.LegalCopyright, QStringLiteral("Copyright \u00a9 2026 Halvorin"));
  // Under the MIT licence no rights are reserved: the box does not say they are.
  EXPECT_FALSE(english.AllLabels.contains(QStringLiteral("rights reserved"), Qt::CaseInsensitive))
      << english.AllLabels.toStdString();
  EXPECT_TRUE(english.Copyright.startsWith(QStringLiteral("Sonivex is free software")));
  EXPECT_EQ(english.Logo, QSize(128, 128));
  EXPECT_TRUE(english.Fixed);
  EXPECT_GE(english.Size.width(), 457);
  EXPECT_GE(english.Size.height(), 267);
  EXPECT_EQ(english.Cut, QStringList());
  EXPECT_EQ(english.Unnamed, QStringList());

  // Every showing starts from a fresh box: the change made to the first is gone.
  const TShown again = ShowAbout();
  EXPECT_EQ(again.Version, english.Version);

  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  const TShown german = ShowAbout();
  EXPECT_EQ(german.Title, QStringLiteral("Über Sonivex"));
  EXPECT_EQ(german.Version, QStringLiteral("Version " SONIVEX_VERSION));
  EXPECT_FALSE(german.AllLabels.contains(QStringLiteral("Rechte vorbehalten"), Qt::CaseInsensitive))
      << german.AllLabels.toStdString();
  EXPECT_TRUE(german.Copyright.startsWith(QStringLiteral("Sonivex ist freie Software")));
  EXPECT_EQ(german.Cut, QStringList());
}

// The box of another program file shows that file's version: the command line built
// beside it carries the same number.
TEST(AboutForm, ReadsTheVersionOfTheProgramFileItIsGiven) {
  TAboutForm box(nullptr, {}, QStringLiteral(SONIVEX_CLI_PATH));
  ASSERT_TRUE(box.Prepare());
  EXPECT_EQ(box.lbVersion->text(), QStringLiteral("Version " SONIVEX_VERSION));
  EXPECT_EQ(box.VersionInfo.InternalName(), QStringLiteral("sonivex-cli"));
}

TEST(AboutForm, AProgramFileThatIsNotThereIsAnErrorForTheCaller) {
  testutil::TTempFolder root;
  const QString missing = QString::fromStdString(root.File("gone"));
  TAboutForm box(nullptr, {}, missing);
  EXPECT_FALSE(box.Prepare());
  EXPECT_EQ(box.Error(), QStringLiteral("File not found: ") + missing);
}

}  // namespace
