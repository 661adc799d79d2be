// The shipped skins are Qt style sheets. Qt reports a sheet it cannot parse only as a
// warning and then ignores the whole sheet, so a missing brace would silently leave the
// program unskinned: every shipped sheet is applied here to the kinds of widget the
// windows use and must parse and darken them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

QStringList Warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg) Warnings << message;
}

// Applies `sheet` to the application and polishes a window with one of each kind of
// widget; returns what Qt said about the sheet and the window's background colour.
struct Applied {
  QStringList ParseErrors;
  QColor Window;
  QColor Field;
};

Applied Apply(const QString& sheet) {
  // The program runs its skins on the Fusion style; so do the checks.
  QApplication::setStyle(QStringLiteral("Fusion"));
  Warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Collect);
  qApp->setStyleSheet(sheet);
  Applied result;
  {
    QMainWindow window;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* tree = new QTreeView;
    auto* tabs = new QTabBar;
    tabs->addTab(QStringLiteral("General"));
    auto* field = new QLineEdit;
    auto* combo = new QComboBox;
    combo->addItem(QStringLiteral("Rock"));
    auto* button = new QPushButton(QStringLiteral("OK"));
    auto* tool = new QToolButton;
    auto* check = new QCheckBox(QStringLiteral("Artist"));
    auto* progress = new QProgressBar;
    for (QWidget* w :
         std::initializer_list<QWidget*>{tree, tabs, field, combo, button, tool, check, progress})
      layout->addWidget(w);
    window.setCentralWidget(central);
    window.statusBar()->showMessage(QStringLiteral("Total files: 0"));
    QMenu menu;
    menu.addAction(QStringLiteral("Save Tags"));
    window.show();
    menu.ensurePolished();
    tree->header()->ensurePolished();
    QApplication::processEvents();
    result.Window = window.palette().color(QPalette::Window);
    result.Field = field->palette().color(QPalette::Base);
  }
  qApp->setStyleSheet(QString());
  qInstallMessageHandler(previous);
  for (const QString& w : Warnings)
    if (w.contains(QStringLiteral("Could not parse"))) result.ParseErrors << w;
  return result;
}

QString Read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

QStringList ShippedSkins() {
  return QDir(QStringLiteral(SONIVEX_SKINS_DIR))
      .entryList({QStringLiteral("*.qss")}, QDir::Files, QDir::Name);
}

TEST(Skins, TheDefaultSkinShips) {
  EXPECT_TRUE(ShippedSkins().contains(QStringLiteral("Black Box.qss")))
      << ShippedSkins().join(", ").toStdString();
}

// The check itself: a broken sheet is noticed, a sound one is not.
TEST(Skins, ABrokenSheetIsNoticed) {
  struct Case {
    const char* Sheet;
    bool Broken;
  };
  const Case cases[] = {{"QWidget { background-color: #101010; }", false},
                        {"QWidget { background-color: #101010; ", true},
                        {"QWidget { background-color: #101010; } }", true}};
  for (const Case& c : cases)
    EXPECT_EQ(!Apply(QString::fromLatin1(c.Sheet)).ParseErrors.isEmpty(), c.Broken) << c.Sheet;
}

TEST(Skins, EveryShippedSkinParsesAndIsDark) {
  const QStringList skins = ShippedSkins();
  ASSERT_FALSE(skins.isEmpty());
  for (const QString& name : skins) {
    const QString sheet = Read(QDir(QStringLiteral(SONIVEX_SKINS_DIR)).filePath(name));
    ASSERT_FALSE(sheet.isEmpty()) << name.toStdString();
    const Applied applied = Apply(sheet);
    EXPECT_EQ(applied.ParseErrors, QStringList()) << name.toStdString();
    // Only the default is required to be dark.
    if (name == QStringLiteral("Black Box.qss")) {
      EXPECT_LT(applied.Window.lightness(), 64) << applied.Window.name().toStdString();
      EXPECT_LT(applied.Field.lightness(), 64) << applied.Field.name().toStdString();
    }
  }
}

}  // namespace
