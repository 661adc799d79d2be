// A window in German shows German wherever the language file has the words: the frame
// kinds of the Frames tab, the stream's channel mode and emphasis, the questions of the
// newer boxes, the names a screen reader announces; and the Properties tab's cells are
// whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "editorpanelframe.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

TEST(GermanWindow, FramesPropertiesAndQuestionsSpeakGerman) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  std::filesystem::create_directories(root.Path() + "/music");
  for (const char* name : {"a.mp3", "b.mp3"})
    testutil::WriteFile(root.Path() + "/music/" + name,
                        mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "p"}}), mp3::Frames(3)}));
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  form.Language().SetLanguage(QStringLiteral("German"));
  form.ApplyMainLanguage();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.LoadFolder(QString::fromStdString(root.Path() + "/music"));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  testutil::FileList(form)->SetSelected(0, true);
  app::TEditorPanelFrame* editor = testutil::EditorPanel(form);

  const app::TListModel* frames = editor->lvAllFrames->Model();
  ASSERT_EQ(frames->Count(), 2);
  EXPECT_EQ(frames->Item(0).Texts[2], QStringLiteral("Titel/Liedname/Inhaltsbeschreibung"));
  EXPECT_EQ(frames->Item(1).Texts[2], QStringLiteral("Hauptinterpret(en)/Solist(en)"));

  QTableWidget* grid = editor->sgFileInformation;
  EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("Verbundenes Stereo"));
  EXPECT_EQ(grid->item(2, 3)->text(), QStringLiteral("Keine"));
  editor->findChild<QTabWidget*>()->setCurrentWidget(editor->findChild<QWidget*>(QStringLiteral("tsProperties")));
  QCoreApplication::processEvents();
  for (int row = 0; row < grid->rowCount(); ++row)
    for (int column = 0; column < grid->columnCount(); ++column) {
      const QString text = grid->item(row, column)->text();
      EXPECT_LT(grid->fontMetrics().horizontalAdvance(text), grid->columnWidth(column)) << text.toStdString();
    }

  EXPECT_EQ(testutil::Part<QSlider>(form, "tbrVolume")->accessibleName(), QStringLiteral("Lautstärke"));

  // The properties' labels and the header's position, the frames list's number column,
  // and the files' dates as German writes them.
  EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("Vorverzerrung"));
  EXPECT_TRUE(grid->item(2, 1)->text().startsWith(QStringLiteral("Byte "))) << grid->item(2, 1)->text().toStdString();
  EXPECT_EQ(editor->lvAllFrames->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr."));
  const QString date = testutil::FileList(form)->Model()->Row(0).Cells[app::fcDate];
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d$")).match(date).hasMatch())
      << date.toStdString();

  // An unsaved edit: the question is German too.
  editor->edTitle->setFocus();
  QTest::keyClicks(editor->edTitle, QStringLiteral("neu"));
  testutil::FileList(form)->selectionModel()->select(testutil::FileList(form)->model()->index(1, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_FALSE(dialogs->Boxes.empty());
  EXPECT_TRUE(dialogs->Boxes.back().Text.startsWith(QStringLiteral("Änderungen an "))) << dialogs->Boxes.back().Text.toStdString();
  EXPECT_TRUE(dialogs->Boxes.back().Text.endsWith(QStringLiteral("a.mp3 speichern?")));
}

}  // namespace
