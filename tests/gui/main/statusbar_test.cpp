// The status bar's cells show their whole text in every language at the window's
// default size: "Ausgewählte Dateien: 1" must not end as "Ausgewählte Datei".

#include <gtest/gtest.h>

#include <string>

#include <QLabel>
#include <QTest>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

TEST(StatusBar, EveryCellShowsItsWholeTextInEachLanguage) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  for (const char* name : {"a.mp3", "b.mp3"}) testutil::WriteFile(root.Path() + "/" + name, mp3::Frames(3));
  for (const char* language : {"English", "German"}) {
    SCOPED_TRACE(language);
    app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(language));
    form.ApplyMainLanguage();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.LoadFolder(QString::fromStdString(root.Path()));
    testutil::FileList(form)->SetSelected(0, true);
    QCoreApplication::processEvents();
    for (int i = 0; i < 6; ++i) {
      const auto* cell = form.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
      ASSERT_NE(cell, nullptr);
      SCOPED_TRACE(cell->text().toStdString());
      EXPECT_GE(cell->contentsRect().width(), cell->fontMetrics().horizontalAdvance(cell->text()));
    }
  }
}

// A load that removed copies left by an interrupted save says so in a line of its own,
// in the window's language; the next load, with none to remove, takes the line away.
TEST(StatusBar, ALoadTellsOfTheCopiesAnInterruptedSaveLeft) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  testutil::WriteFile(root.Path() + "/a.mp3", mp3::Frames(3));
  testutil::WriteFile(root.Path() + "/.a.mp3.sonivex-Ab12Cd", mp3::Frames(3));
  testutil::WriteFile(root.Path() + "/.a.mp3.sonivex-Zz99zZ", mp3::Frames(3));
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  auto* line = form.findChild<QLabel*>(QStringLiteral("StatusRemovedCopies"));
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->isHidden());
  const QString folder = QString::fromStdString(root.Path());
  form.LoadFolder(folder);
  EXPECT_EQ(root.List(), (std::vector<std::string>{"Sonivex.ini", "a.mp3"}));
  EXPECT_FALSE(line->isHidden());
  EXPECT_EQ(line->text(), "Removed 2 hidden copy(ies) left by an interrupted save in " + folder);
  EXPECT_EQ(line->accessibleName(), line->text());
  EXPECT_TRUE(dialogs->Boxes.empty());  // a line, not a box
  form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  form.Language().SetLanguage(QStringLiteral("German"));
  form.ApplyMainLanguage();
  EXPECT_EQ(line->text(), "2 verborgene Kopie(n) eines unterbrochenen Speicherns in " + folder + " entfernt");
  form.LoadFolder(folder);
  EXPECT_TRUE(line->isHidden());
}

}  // namespace
