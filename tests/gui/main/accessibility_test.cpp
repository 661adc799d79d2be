// A screen reader announces a control by its accessible name: every text field,
// drop-down, check box, slider, spin box and button the user can reach in the main
// window must have one, in every language the window is shown in.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>

#include "editorpanelframe.h"
#include "mainform.h"
#include "mainformparts.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

// Parts Qt builds inside another control (a drop-down's edit, a spin box's edit, the
// tab bar's arrows, scroll bars) are announced as that control.
bool InsideAnotherControl(const QWidget* widget) {
  for (const QObject* parent = widget->parent(); parent; parent = parent->parent())
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QTabBar*>(parent) || qobject_cast<const QHeaderView*>(parent) ||
        qobject_cast<const QScrollBar*>(parent))
      return true;
  return false;
}

bool IsControl(const QWidget* widget) {
  // The corner button of a table selects all of it; it is part of the table.
  if (qobject_cast<const QScrollBar*>(widget) || widget->inherits("QTableCornerButton")) return false;
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// The controls of `form` without an accessible name, by object name (or class).
QStringList Unnamed(QWidget& form) {
  QStringList unnamed;
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (!IsControl(widget) || InsideAnotherControl(widget)) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                 : widget->objectName());
  }
  return unnamed;
}

TEST(Accessibility, EveryControlOfTheMainWindowHasAName) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  form.show();
  EXPECT_EQ(Unnamed(form).join(u' ').toStdString(), "");
}

// The names follow the language: a box is named by its field's label as the language
// file gives it.
TEST(Accessibility, TheNamesFollowTheLanguage) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  app::TMainForm form(QString::fromStdString(root.File("Sonivex.ini")));
  const QString albumLabel = form.findChild<QLabel*>(QStringLiteral("lbAlbum"))->text();
  EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("cbxAlbum"))->accessibleName(), albumLabel);
  form.findChild<QLabel*>(QStringLiteral("lbAlbum"))->setText(QStringLiteral("Albumtitel"));
  testutil::EditorPanel(form)->UpdateAccessibleNames();
  EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("cbxAlbum"))->accessibleName(), "Albumtitel");
  EXPECT_EQ(form.findChild<QToolButton*>(QStringLiteral("sbCloseExplorer"))->accessibleName(),
            form.findChild<QToolButton*>(QStringLiteral("sbCloseExplorer"))->toolTip());
}

}  // namespace
