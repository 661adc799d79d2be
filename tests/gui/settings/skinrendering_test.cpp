// Every shipped skin rendered offscreen, in English and in German: the main window at its
// default size, the skin dialog and its preview show no cut text, and body text reaches
// WCAG AA contrast (4.5:1) on its background. The preview of each skin over each other
// one is checked too, since the preview's sheet is merged over the application's.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <set>
#include <vector>
#include <memory>

#include "layoutchecks.h"
#include "mainform.h"
#include "mainformparts.h"
#include "scripteddialogs.h"
#include "selectskinform.h"
#include "skinpreviewform.h"

namespace {

QStringList ShippedSkins() {
  QStringList names;
  for (const QFileInfo& file :
       QDir(QStringLiteral(SONIVEX_SKINS_DIR)).entryInfoList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name))
    names << file.completeBaseName();
  return names;
}

QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\n")); }

class SkinRendering : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override { qApp->setStyleSheet(QString()); }
  QTemporaryDir Root;
  testutil::TDialogScript Dialogs;
};

// The checks themselves: each kind of control with a text too long for its room is seen,
// and so is grey text on white; given room and a dark grey, nothing is.
TEST(SkinRenderingChecks, TheChecksSeeCutTextsAndPoorContrast) {
  const QString longText = QStringLiteral("A text far too long for the room it is given");
  QWidget window;
  window.setStyleSheet(QStringLiteral("QWidget { background-color: #ffffff; color: #999999; }"));
  auto* label = new QLabel(longText, &window);
  auto* button = new QPushButton(longText, &window);
  auto* check = new QCheckBox(longText, &window);
  auto* group = new QGroupBox(longText, &window);
  auto* tabs = new QTabBar(&window);
  tabs->setUsesScrollButtons(false);
  tabs->setElideMode(Qt::ElideRight);
  tabs->addTab(longText);
  tabs->addTab(longText);
  int y = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, group, tabs}) {
    w->setGeometry(0, y, 60, 40);
    y += 45;
  }
  window.resize(800, y);
  window.show();
  QApplication::processEvents();
  const QStringList cut = testutil::CutTexts(window);
  for (const char* kind : {"QLabel", "QPushButton", "QCheckBox", "QGroupBox", "QTabBar"})
    EXPECT_TRUE(cut.filter(QString::fromLatin1(kind)).size() >= 1) << kind << "\n" << Lines(cut).toStdString();
  // #999 on white is 2.85:1.
  EXPECT_EQ(testutil::LowContrastTexts(window).size(), 5) << Lines(testutil::LowContrastTexts(window)).toStdString();

  window.setStyleSheet(QStringLiteral("QWidget { background-color: #ffffff; color: #595959; }"));
  y = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{label, button, check, group, tabs}) {
    w->setGeometry(0, y, std::max(w->sizeHint().width(), 700), std::max(w->sizeHint().height(), 40));
    y += std::max(w->sizeHint().height(), 40) + 5;
  }
  window.resize(800, y);
  QApplication::processEvents();
  EXPECT_EQ(Lines(testutil::CutTexts(window)), QString());
  EXPECT_EQ(Lines(testutil::LowContrastTexts(window)), QString());  // 7.0:1
  EXPECT_NEAR(testutil::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(testutil::ContrastRatio(QColor("#595959"), Qt::white), 7.0, 0.01);
}

TEST_P(SkinRendering, EveryShippedSkinFitsAndReads) {
  const QString language = QString::fromLatin1(GetParam());
  const QStringList skins = ShippedSkins();
  ASSERT_GE(skins.size(), 3);
  for (const QString& skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    const QString ini = Root.filePath(skin + language + ".ini");
    {
      QSettings store(ini, QSettings::IniFormat);
      store.setValue("SkinsFolder", QStringLiteral(SONIVEX_SKINS_DIR));
      store.setValue("SkinName", skin);
      store.setValue("Language", language);
    }
    app::TMainForm form(ini);
    form.Skins().SetUserSkinsFolder(Root.filePath("user"));
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(language);
    form.ApplyMainLanguage();
    ASSERT_TRUE(form.Skins().Active());
    ASSERT_EQ(qApp->styleSheet(), *form.Skins().StyleSheet());
    // At the least size the window takes (a first start on a larger screen opens
    // larger), where the texts have the least room.
    form.resize(form.minimumSize());
    form.show();
    // The sheet's polish and the layouts it asks for settle over a few passes.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    EXPECT_EQ(form.size(), QSize(860, 620));
    int measured = 0, read = 0;
    EXPECT_EQ(Lines(testutil::CutTexts(form, &measured)), QString()) << "main window";
    EXPECT_EQ(Lines(testutil::LowContrastTexts(form, 4.5, &read)), QString()) << "main window";
    // The checks saw the window's texts: its tabs, panel labels, check boxes and buttons.
    EXPECT_GT(measured, 40);
    EXPECT_GE(read, 30);
    std::printf("%s %s: %d sizes, %d contrasts\n", qPrintable(skin), qPrintable(language), measured, read);

    int opened = 0;
    Dialogs->ExecDialog = [&](QDialog& dialog) -> int {
      ++opened;
      auto& select = dynamic_cast<app::TSelectSkinForm&>(dialog);
      dialog.show();
      QApplication::processEvents();
      EXPECT_EQ(select.SelectedSkin(), skin);
      int dialogMeasured = 0, dialogRead = 0;
      EXPECT_EQ(Lines(testutil::CutTexts(dialog, &dialogMeasured)), QString()) << "skin dialog";
      EXPECT_EQ(Lines(testutil::LowContrastTexts(dialog, 4.5, &dialogRead)), QString()) << "skin dialog";
      // The label, the title, the buttons and the preview's sample controls.
      EXPECT_GE(dialogMeasured, 10);
      EXPECT_GE(dialogRead, 10);
      // Each skin previewed over this one.
      for (const QString& previewed : skins) {
        SCOPED_TRACE("preview of " + previewed.toStdString());
        select.lbxSkinList->setCurrentItem(select.lbxSkinList->findItems(previewed, Qt::MatchExactly).value(0));
        QApplication::processEvents();
        EXPECT_TRUE(select.Preview()->isVisible());
        EXPECT_EQ(Lines(testutil::CutTexts(*select.Preview())), QString());
        EXPECT_EQ(Lines(testutil::LowContrastTexts(*select.Preview())), QString());
      }
      dialog.done(QDialog::Rejected);
      return dialog.result();
    };
    testutil::FindAction(form, "aSelectSkin")->trigger();
    Dialogs->ExecDialog = nullptr;
    EXPECT_EQ(opened, 1);
    form.close();
  }
}

// The colours a skin gives parts of controls (tabs, header sections, menu items, list
// selections, the group box title) reach no widget's palette, so the rendered check above
// cannot see them: they are read from the sheet itself. Each pair is a text colour and the
// background it is drawn on, by selector and property; a selector without the property
// falls back to the next one named (ending at the sheet's QWidget rule).
struct TSheetPair {
  const char* Part;
  std::vector<const char*> Foreground;  // selectors tried in turn for `color`
  const char* ForegroundProperty;
  std::vector<const char*> Background;  // selectors tried in turn for `background-color`
  const char* BackgroundProperty;
};

using TSheetRules = std::map<QString, std::map<QString, QString>>;

// Selector -> property -> value; later rules override earlier ones, as in the sheet.
TSheetRules ParseSheet(QString sheet) {
  sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
  TSheetRules rules;
  QRegularExpressionMatchIterator blocks =
      QRegularExpression(QStringLiteral("([^{}]+)\\{([^{}]*)\\}")).globalMatch(sheet);
  while (blocks.hasNext()) {
    const QRegularExpressionMatch block = blocks.next();
    for (QString selector : block.captured(1).split(u',')) {
      selector = selector.simplified();
      for (const QString& declaration : block.captured(2).split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) continue;
        rules[selector][declaration.left(colon).trimmed()] = declaration.mid(colon + 1).trimmed();
      }
    }
  }
  return rules;
}

QString Look(const TSheetRules& rules, const std::vector<const char*>& selectors, const char* property) {
  for (const char* selector : selectors) {
    const auto rule = rules.find(QString::fromLatin1(selector));
    if (rule == rules.end()) continue;
    const auto value = rule->second.find(QString::fromLatin1(property));
    if (value != rule->second.end()) return value->second;
  }
  return {};
}

TEST(SkinSheets, TextOnThePartsOfControlsReads) {
  const std::vector<TSheetPair> pairs = {
      {"body text", {"QWidget"}, "color", {"QWidget"}, "background-color"},
      {"selected text", {"QWidget"}, "selection-color", {"QWidget"}, "selection-background-color"},
      {"fields", {"QLineEdit", "QWidget"}, "color", {"QLineEdit"}, "background-color"},
      {"buttons", {"QPushButton", "QWidget"}, "color", {"QPushButton"}, "background-color"},
      {"tool tips", {"QToolTip"}, "color", {"QToolTip"}, "background-color"},
      {"lists", {"QTreeView", "QWidget"}, "color", {"QTreeView"}, "background-color"},
      {"selected rows", {"QTreeView::item:selected"}, "color", {"QTreeView::item:selected"}, "background-color"},
      {"selected rows, window inactive", {"QTreeView::item:selected:!active"}, "color",
       {"QTreeView::item:selected:!active"}, "background-color"},
      {"drop-down lists", {"QComboBox QAbstractItemView"}, "selection-color", {"QComboBox QAbstractItemView"},
       "selection-background-color"},
      {"column headers", {"QHeaderView::section"}, "color", {"QHeaderView::section"}, "background-color"},
      {"tabs", {"QTabBar::tab"}, "color", {"QTabBar::tab"}, "background-color"},
      {"tabs under the mouse", {"QTabBar::tab:hover"}, "color", {"QTabBar::tab:hover"}, "background-color"},
      {"the selected tab", {"QTabBar::tab:selected"}, "color", {"QTabBar::tab:selected"}, "background-color"},
      {"group box titles", {"QGroupBox::title"}, "color", {"QGroupBox", "QWidget"}, "background-color"},
      {"menus", {"QMenu", "QWidget"}, "color", {"QMenu"}, "background-color"},
      {"menu items selected", {"QMenu::item:selected"}, "color", {"QMenu::item:selected"}, "background-color"},
      {"the status bar", {"QStatusBar"}, "color", {"QStatusBar"}, "background-color"},
      {"progress text", {"QProgressBar"}, "color", {"QProgressBar"}, "background-color"},
  };
  const QStringList skins = ShippedSkins();
  ASSERT_GE(skins.size(), 3);
  for (const QString& skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    QFile file(QDir(QStringLiteral(SONIVEX_SKINS_DIR)).filePath(skin + ".qss"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const TSheetRules rules = ParseSheet(QString::fromUtf8(file.readAll()));
    for (const TSheetPair& pair : pairs) {
      const QColor fg(Look(rules, pair.Foreground, pair.ForegroundProperty));
      const QColor bg(Look(rules, pair.Background, pair.BackgroundProperty));
      ASSERT_TRUE(fg.isValid() && bg.isValid()) << pair.Part;
      EXPECT_GE(testutil::ContrastRatio(fg, bg), 4.5)
          << pair.Part << ": " << fg.name().toStdString() << " on " << bg.name().toStdString();
    }
  }
}

// A preview's sheet is merged over the application's: a rule one skin has and another
// lacks would leave the other's colours showing in the preview. So every shipped skin
// styles the same selectors with the same properties.
TEST(SkinSheets, EverySkinStylesTheSameParts) {
  const QStringList skins = ShippedSkins();
  ASSERT_GE(skins.size(), 3);
  std::map<QString, std::set<QString>> first;
  for (const QString& skin : skins) {
    SCOPED_TRACE(skin.toStdString());
    QFile file(QDir(QStringLiteral(SONIVEX_SKINS_DIR)).filePath(skin + ".qss"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<QString, std::set<QString>> parts;
    for (const auto& [selector, properties] : ParseSheet(QString::fromUtf8(file.readAll())))
      for (const auto& [property, value] : properties) parts[selector].insert(property);
    if (skin == skins.first())
      first = parts;
    else
      EXPECT_TRUE(parts == first);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, SkinRendering, testing::Values("English", "German", "Russian", "French"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
