// Every shipped language shows its texts whole: the main window at its default size, with
// a folder loaded and every page of its editor panel, and each dialog its actions open,
// every page of it, show no label, button, check or radio box, group title, tab, column
// header or table cell cut by the room its control got; nor do the progress windows.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "layoutchecks.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "progressforms.h"
#include "readtagform.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "tabmenuframe.h"
#include "testutil.h"

namespace {

QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\n")); }

void Settle() {
  // Layouts asked for by a page switch or a polish settle over a few passes.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The stacks of `root` whose nearest enclosing stack is `outer` (none: the top ones).
QList<QStackedWidget*> StacksIn(QWidget& root, const QStackedWidget* outer) {
  QList<QStackedWidget*> found;
  for (QStackedWidget* stack : root.findChildren<QStackedWidget*>()) {
    const QStackedWidget* enclosing = nullptr;
    for (QWidget* p = stack->parentWidget(); p && p != &root; p = p->parentWidget())
      if (auto* s = qobject_cast<QStackedWidget*>(p)) {
        enclosing = s;
        break;
      }
    if (enclosing == outer) found << stack;
  }
  return found;
}

// Shows every page of every stack (tab widgets through their tabs, so the tab bar shows
// the page too), the pages inside a page included, and calls `check` on each view.
void VisitStack(QWidget& root, QStackedWidget* stack, const std::function<void(const QString&)>& check) {
  auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  for (int i = 0; i < stack->count(); ++i) {
    if (tabs)
      tabs->setCurrentIndex(i);
    else
      stack->setCurrentIndex(i);
    Settle();
    const QString where = (tabs ? tabs->objectName() + u' ' + tabs->tabText(i) : stack->objectName() + u' ' +
                                                                                     QString::number(i));
    check(where);
    for (QStackedWidget* inner : StacksIn(root, stack))
      if (stack->widget(i)->isAncestorOf(inner)) VisitStack(root, inner, check);
  }
}

void VisitPages(QWidget& root, const std::function<void(const QString&)>& check) {
  check(QStringLiteral("as opened"));
  for (QStackedWidget* stack : StacksIn(root, nullptr)) VisitStack(root, stack, check);
  // The extended editor's pages are chosen by buttons of their own.
  for (app::TPageButton* button : root.findChildren<app::TPageButton*>()) {
    button->click();
    Settle();
    check(button->objectName());
  }
}

// Every kind of text the checks measure, cut in a small window and whole in a big one.
TEST(WholeTextChecks, HeadersAndCellsAreMeasured) {
  const QString longText = QStringLiteral("A column title far too long for its section");
  QWidget window;
  auto* tree = new QTreeWidget(&window);
  tree->setHeaderLabels({longText, QStringLiteral("x")});
  tree->header()->setStretchLastSection(false);
  tree->setColumnWidth(0, 40);
  auto* table = new QTableWidget(1, 1, &window);
  table->setItem(0, 0, new QTableWidgetItem(longText));
  table->horizontalHeader()->hide();
  table->setColumnWidth(0, 40);
  tree->setGeometry(0, 0, 600, 100);
  table->setGeometry(0, 110, 600, 100);
  window.resize(640, 220);
  window.show();
  Settle();
  int sections = 0, cells = 0;
  EXPECT_EQ(testutil::CutSections(window, &sections).size(), 1);
  EXPECT_EQ(testutil::CutCells(window, &cells).size(), 1);
  EXPECT_EQ(sections, 2);
  EXPECT_EQ(cells, 1);

  tree->setColumnWidth(0, tree->fontMetrics().horizontalAdvance(longText) + 60);
  table->setColumnWidth(0, table->fontMetrics().horizontalAdvance(longText) + 20);
  Settle();
  EXPECT_EQ(Lines(testutil::CutSections(window)), QString());
  EXPECT_EQ(Lines(testutil::CutCells(window)), QString());
}

// A language and whether the default skin is on (the plain desktop style otherwise).
class WholeTexts : public testing::TestWithParam<std::tuple<const char*, bool>> {
 protected:
  void TearDown() override { qApp->setStyleSheet(QString()); }
};

TEST_P(WholeTexts, WindowAndDialogsShowEveryTextWhole) {
  const QString language = QString::fromLatin1(std::get<0>(GetParam()));
  const bool skinned = std::get<1>(GetParam());
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  std::filesystem::create_directories(root.Path() + "/music");
  for (const char* name : {"a.mp3", "b.mp3"})
    testutil::WriteFile(root.Path() + "/music/" + name,
                        mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "p"}, {"TRCK", "1/2"}}), mp3::Frames(3)}));
  {
    QSettings store(QString::fromStdString(root.File("Sonivex.ini")), QSettings::IniFormat);
    store.setValue("UseSkins", skinned);
  }
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  form.Language().SetLanguage(language);
  form.ApplyMainLanguage();
  form.show();
  Settle();
  form.LoadFolder(QString::fromStdString(root.Path() + "/music"));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  testutil::FileList(form)->SetSelected(0, true);
  Settle();
  // The window's least size, where texts are the most likely to be cut.
  form.resize(860, 620);
  Settle();
  ASSERT_EQ(form.size(), QSize(860, 620));

  const auto checkAll = [](QWidget& widget, const QString& where, int& measured) {
    const QStringList cut = testutil::CutTexts(widget, &measured) + testutil::CutSections(widget, &measured) +
                            testutil::CutCells(widget, &measured);
    EXPECT_EQ(Lines(cut), QString()) << where.toStdString();
  };
  int measured = 0;
  VisitPages(form, [&](const QString& where) { checkAll(form, QStringLiteral("main window, ") + where, measured); });
  // The ribbon, the panel's pages with their fields and the Properties grid, the list's
  // headers: far more than a handful.
  EXPECT_GT(measured, 150);

  testutil::FileList(form)->SetSelected(1, true);
  Settle();
  const char* const actions[] = {"aSettings",        "aSelectSkin",      "aAbout",           "aEditComment",
                                 "aEditLyrics",      "aEditCoverArt",    "aGetTags",         "aRenameFiles",
                                 "aNumberingTracks", "aCreatePlaylist",  "aExtendedTagsEdit", "aSynchronizeTags",
                                 "aShowHistoryList"};
  for (const char* action : actions) {
    SCOPED_TRACE(action);
    int opened = 0, dialogMeasured = 0;
    dialogs->ExecDialog = [&](QDialog& dialog) -> int {
      ++opened;
      dialog.show();
      Settle();
      VisitPages(dialog, [&](const QString& where) {
        checkAll(dialog, QString::fromLatin1(action) + QStringLiteral(", ") + where, dialogMeasured);
      });
      dialog.done(QDialog::Rejected);
      return dialog.result();
    };
    testutil::FindAction(form, action)->trigger();
    dialogs->ExecDialog = nullptr;
    EXPECT_EQ(opened, 1);
    // Each dialog has at least its title-less buttons and a label or two.
    EXPECT_GE(dialogMeasured, 3);
    std::printf("%s%s %s: %d texts measured\n", qPrintable(language), skinned ? " skinned" : "", action,
                dialogMeasured);
  }
  form.close();
}

// The progress windows of a load and of the batches, at the widest count they show.
TEST_P(WholeTexts, ProgressWindowsShowTheirTextsWhole) {
  const QString language = QString::fromLatin1(std::get<0>(GetParam()));
  if (std::get<1>(GetParam())) {
    QFile sheet(QStringLiteral(SONIVEX_SKINS_DIR "/Black Box.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
  }
  app::TLangResource resource(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  resource.SetLanguage(language);
  const app::TLanguageFile file = resource.LoadLanguageFile();
  resource.LoadMessages(file);
  std::vector<std::unique_ptr<app::TProgressForm>> forms;
  forms.push_back(std::make_unique<app::TSaveTagForm>(nullptr, resource.Message(90031), file));
  forms.push_back(std::make_unique<app::TPasteTagForm>(nullptr, resource.Message(90016), file));
  forms.push_back(std::make_unique<app::TRemoveTagForm>(nullptr, resource.Message(90021), file));
  forms.push_back(std::make_unique<app::TReadTagForm>(nullptr, file, resource.Message(90019)));
  for (const auto& form : forms) {
    form->show();
    form->SetProgress(99999, 99999);
    Settle();
    int measured = 0;
    EXPECT_EQ(Lines(testutil::CutTexts(*form, &measured)), QString()) << form->objectName().toStdString();
    // The progress text and Cancel.
    EXPECT_GE(measured, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeTexts,
                         testing::Combine(testing::Values("English", "German", "Russian", "French"), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
                           return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Skinned" : "Plain");
                         });

}  // namespace
