// The recent folders of the main window: every folder it opens goes to the top of the
// history menu, an item opens its folder again (or offers to drop one that is gone), the
// recent folders dialog edits the list and its maximum, and the list is there at the
// next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "recentfoldersform.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromStdString(s); }

class History : public testing::Test {
 protected:
  // A folder under the test's root with `files` MP3 files in it; its full path.
  QString Folder(const std::string& name, int files = 0) {
    const fs::path path = fs::path(Root.Path()) / name;
    fs::create_directories(path);
    for (int i = 0; i < files; ++i) testutil::WriteFile((path / ("t" + std::to_string(i) + ".mp3")).string(), mp3::Frames(3));
    return Q(path.string());
  }
  QString Ini() const { return Q(Root.File("Sonivex.ini")); }
  app::TMainForm& Open() {
    Form = std::make_unique<app::TMainForm>(Ini());
    Form->SetEventInterval(0);
    return *Form;
  }

  // The history menu's items: what each shows, and the path it keeps.
  QStringList Captions() const {
    QStringList captions;
    for (QAction* a : testutil::Part<QMenu>(*Form, "pmHistoryList")->actions()) captions << a->text();
    return captions;
  }
  QStringList Paths() const {
    QStringList paths;
    for (QAction* a : testutil::Part<QMenu>(*Form, "pmHistoryList")->actions()) paths << a->data().toString();
    return paths;
  }
  QAction* Item(const QString& path) const {
    for (QAction* a : testutil::Part<QMenu>(*Form, "pmHistoryList")->actions())
      if (a->data().toString() == path) return a;
    return nullptr;
  }
  // Answers the recent folders dialog with `step` each time it opens.
  void AnswerDialog(std::function<void(app::TRecentFoldersForm&)> step) {
    Dialogs->ExecDialog = [this, step](QDialog& dialog) {
      ++DialogsOpened;
      auto& recent = dynamic_cast<app::TRecentFoldersForm&>(dialog);
      step(recent);
      return dialog.result();
    };
  }
  static QStringList Shown(const app::TRecentFoldersForm& dialog) {
    QStringList shown;
    for (int i = 0; i < dialog.lbxRecentFolders->count(); ++i) shown << dialog.lbxRecentFolders->item(i)->text();
    return shown;
  }
  QString IniText() const {
    QFile file(Ini());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
  int DialogsOpened = 0;
};

TEST_F(History, EveryFolderOpenedGoesToTheTopOfTheMenu) {
  const QString a = Folder("A"), b = Folder("B"), c = Folder("C"), d = Folder("D");
  QSettings(Ini(), QSettings::IniFormat).setValue("NumberRecentFolders", 3);
  app::TMainForm& form = Open();
  EXPECT_TRUE(testutil::Part<QMenu>(form, "pmHistoryList")->actions().isEmpty());
  form.SelectFolder(a);
  form.SelectFolder(b + "/");  // the same folder however its path is written
  // Open Folder's chooser, the tree and the menu are all ways of opening a folder.
  Dialogs->FolderAnswers.push_back(c);
  testutil::FindAction(form, "aOpenFolder")->trigger();
  form.SelectFolder(d);
  EXPECT_EQ(Paths(), (QStringList{d, c, b}));
  EXPECT_EQ(form.Settings().HistoryList, (QStringList{d, c, b}));
  // A listed folder moves to the top; the menu has no item twice.
  form.SelectFolder(b);
  EXPECT_EQ(Paths(), (QStringList{b, d, c}));
  EXPECT_EQ(Captions(), (QStringList{b, d, c}));
  for (QAction* item : testutil::Part<QMenu>(form, "pmHistoryList")->actions()) EXPECT_EQ(item->toolTip(), item->data().toString());
  Item(c)->trigger();
  EXPECT_EQ(Paths(), (QStringList{c, b, d}));
  EXPECT_EQ(form.SelectedFolder(), c);
}

TEST_F(History, AFolderWithAnAmpersandShowsItAndOpensItsExactPath) {
  const QString rock = Folder("Rock & Roll", 2);
  const QString other = Folder("Other", 1);
  // A folder of nearly the same name: "&R" read as an access key would make it
  // "Rock Roll" or worse; the item must open the folder it names.
  Folder("Rock  Roll", 3);
  app::TMainForm& form = Open();
  form.show();
  form.SelectFolder(rock);
  form.SelectFolder(other);
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 1);
  QAction* item = Item(rock);
  ASSERT_NE(item, nullptr);
  // The menu takes a lone "&" for an access key: the caption doubles it, and what the
  // menu shows (the text without access keys) is the folder's name.
  EXPECT_EQ(item->text(), Q(Root.Path() + "/Rock && Roll"));
  EXPECT_EQ(item->iconText(), rock);
  EXPECT_EQ(item->toolTip(), rock);
  item->trigger();
  EXPECT_EQ(form.SelectedFolder(), rock);
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  EXPECT_EQ(form.Settings().LastFolder, rock);
  // Selected in the tree and brought into view: its parents are open.
  const QModelIndex current = testutil::Part<QTreeView>(form, "tvFolders")->currentIndex();
  ASSERT_TRUE(current.isValid());
  for (QModelIndex up = current.parent(); up.isValid(); up = up.parent())
    EXPECT_TRUE(testutil::Part<QTreeView>(form, "tvFolders")->isExpanded(up)) << up.data().toString().toStdString();
  EXPECT_EQ(Paths(), (QStringList{rock, other}));
}

TEST_F(History, AFolderThatIsGoneIsDroppedOnlyWhenTheUserSaysSo) {
  const QString gone = Folder("Gone");
  const QString kept = Folder("Kept", 1);
  app::TMainForm& form = Open();
  form.SelectFolder(gone);
  form.SelectFolder(kept);
  fs::remove_all(gone.toStdString());
  const QString question = "The folder " + gone + " no longer exists. Remove it from the list of recent folders?";

  Dialogs->BoxAnswers = {false};
  Item(gone)->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
  EXPECT_EQ(Dialogs->Boxes[0].Text, question);
  EXPECT_EQ(Paths(), (QStringList{kept, gone}));
  // Nothing else moves: the folder open stays open.
  EXPECT_EQ(form.SelectedFolder(), kept);
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 1);

  Dialogs->BoxAnswers = {true};
  Item(gone)->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(Dialogs->Boxes[1].Text, question);
  EXPECT_EQ(Paths(), QStringList{kept});
  EXPECT_EQ(form.Settings().HistoryList, QStringList{kept});
  EXPECT_EQ(form.SelectedFolder(), kept);
  EXPECT_EQ(testutil::FileList(form)->Model()->Count(), 1);
}

TEST_F(History, TheDialogDeletesTheSelectedFoldersAndOKStoresTheList) {
  const QString a = Folder("A"), b = Folder("B"), c = Folder("C"), d = Folder("D");
  app::TMainForm& form = Open();
  for (const QString& folder : {a, b, c, d}) form.SelectFolder(folder);
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Recent folders");
    EXPECT_EQ(Shown(dialog), (QStringList{d, c, b, a}));
    EXPECT_EQ(dialog.edNumberFolders->value(), 10);
    EXPECT_EQ(dialog.edNumberFolders->minimum(), 0);
    EXPECT_EQ(dialog.edNumberFolders->maximum(), 100);
    // Nothing selected: Delete does nothing.
    EXPECT_FALSE(dialog.btDelete->isEnabled());
    dialog.btDelete->click();
    EXPECT_EQ(Shown(dialog), (QStringList{d, c, b, a}));
    dialog.lbxRecentFolders->item(0)->setSelected(true);
    dialog.lbxRecentFolders->item(2)->setSelected(true);
    EXPECT_TRUE(dialog.btDelete->isEnabled());
    dialog.btDelete->click();
    EXPECT_EQ(Shown(dialog), (QStringList{c, a}));
    // The list's own menu deletes too.
    dialog.lbxRecentFolders->item(1)->setSelected(true);
    EXPECT_TRUE(dialog.pmRecentFolders->actions().contains(dialog.aDeleteItem));
    dialog.aDeleteItem->trigger();
    EXPECT_EQ(Shown(dialog), QStringList{c});
    EXPECT_EQ(dialog.aDeleteItem->shortcut(), QKeySequence(QKeySequence::Delete));
    EXPECT_TRUE(Dialogs->Boxes.empty());
    dialog.btOK->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  EXPECT_EQ(DialogsOpened, 1);
  EXPECT_EQ(form.Settings().HistoryList, QStringList{c});
  EXPECT_EQ(Paths(), QStringList{c});
  // The next folder goes on top of what the dialog left.
  form.SelectFolder(b);
  EXPECT_EQ(Paths(), (QStringList{b, c}));

  // The folder panel's history button opens the dialog too.
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    EXPECT_EQ(Shown(dialog), (QStringList{b, c}));
    dialog.btCancel->click();
  });
  testutil::Part<QToolButton>(form, "sbHistoryList")->click();
  EXPECT_EQ(DialogsOpened, 2);
}

TEST_F(History, ClearAsksAndCancelKeepsTheHistory) {
  const QString a = Folder("A"), b = Folder("B");
  app::TMainForm& form = Open();
  form.SelectFolder(a);
  form.SelectFolder(b);
  const QString question = "Are you sure you want to clear the recent folders list?";

  // Clear refused: the list stays. Clear confirmed, then Cancel: the history stays.
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    Dialogs->BoxAnswers = {false};
    dialog.btClear->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Confirm");
    EXPECT_EQ(Dialogs->Boxes[0].Text, question);
    EXPECT_EQ(Shown(dialog), (QStringList{b, a}));
    Dialogs->BoxAnswers = {true};
    dialog.btClear->click();
    EXPECT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_TRUE(Shown(dialog).isEmpty());
    // An empty list has nothing to clear: no question.
    EXPECT_FALSE(dialog.btClear->isEnabled());
    dialog.btCancel->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  EXPECT_EQ(form.Settings().HistoryList, (QStringList{b, a}));
  EXPECT_EQ(Paths(), (QStringList{b, a}));

  // Clear confirmed, then OK: the history is empty, and so is the menu.
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    Dialogs->BoxAnswers = {true};
    dialog.aClearItems->trigger();
    dialog.btOK->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  EXPECT_TRUE(form.Settings().HistoryList.isEmpty());
  EXPECT_TRUE(testutil::Part<QMenu>(form, "pmHistoryList")->actions().isEmpty());
}

TEST_F(History, TheDialogsMaximumIsStoredAndAppliesAtTheNextFolder) {
  QStringList folders;
  for (const char* name : {"1", "2", "3", "4", "5"}) folders << Folder(name);
  app::TMainForm& form = Open();
  for (const QString& folder : folders) form.SelectFolder(folder);
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    dialog.edNumberFolders->setValue(2);
    dialog.btOK->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  EXPECT_EQ(form.Settings().NumberRecentFolders, 2);
  // Written when the dialog closes with OK, not only at close.
  EXPECT_EQ(QSettings(Ini(), QSettings::IniFormat).value("NumberRecentFolders").toInt(), 2);
  // The list is as long as before until a folder is opened.
  EXPECT_EQ(Paths().size(), 5);
  const QString next = Folder("6");
  form.SelectFolder(next);
  EXPECT_EQ(Paths(), (QStringList{next, folders[4]}));

  // Cancel leaves the number as it was.
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    EXPECT_EQ(dialog.edNumberFolders->value(), 2);
    dialog.edNumberFolders->setValue(7);
    dialog.btCancel->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  EXPECT_EQ(form.Settings().NumberRecentFolders, 2);

  // 0 records nothing more.
  AnswerDialog([&](app::TRecentFoldersForm& dialog) {
    dialog.edNumberFolders->setValue(0);
    dialog.btOK->click();
  });
  testutil::FindAction(form, "aShowHistoryList")->trigger();
  form.SelectFolder(folders[0]);
  EXPECT_EQ(Paths(), (QStringList{next, folders[4]}));
}

TEST_F(History, TheListIsWrittenAtCloseAndThereAtTheNextStart) {
  const QString a = Folder("A"), b = Folder("Rock, Pop & More");
  {
    app::TMainForm& form = Open();
    form.show();
    form.SelectFolder(a);
    form.SelectFolder(b);
    form.close();
    Form.reset();
  }
  // A list of the two folders, not an empty value.
  const QString text = IniText();
  EXPECT_TRUE(text.contains("HistoryList=\"" + b + "\", " + a + "\n")) << text.toStdString();
  EXPECT_FALSE(text.contains("@Invalid()")) << text.toStdString();

  app::TMainForm& form = Open();
  EXPECT_EQ(form.Settings().HistoryList, (QStringList{b, a}));
  EXPECT_EQ(Paths(), (QStringList{b, a}));
  Item(b)->trigger();
  EXPECT_EQ(form.SelectedFolder(), b);
}

// The controls of `dialog` a user can reach without an object name or an accessible
// name, by object name (or class).
QStringList Unnamed(QWidget& dialog) {
  const auto insideAnother = [](const QWidget* widget) {
    for (const QObject* parent = widget->parent(); parent; parent = parent->parent())
      if (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QAbstractItemView*>(parent)) return true;
    return false;
  };
  QStringList unnamed;
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                         qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                         qobject_cast<QGroupBox*>(widget);
    if (!control || insideAnother(widget)) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (widget->objectName().isEmpty() || !accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                 : widget->objectName());
  }
  return unnamed;
}

TEST_F(History, EveryControlOfTheDialogHasANameInEveryLanguage) {
  const QString a = Folder("A");
  app::TMainForm& form = Open();
  form.SelectFolder(a);
  for (const char* language : {"", "German"}) {
    SCOPED_TRACE(language);
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(language));
    form.ApplyMainLanguage();
    AnswerDialog([&](app::TRecentFoldersForm& dialog) {
      dialog.show();
      EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
      EXPECT_GE(dialog.minimumWidth(), 500);
      EXPECT_GE(dialog.minimumHeight(), 338);
      EXPECT_EQ(dialog.lbxRecentFolders->accessibleName(), dialog.gbManageRecentFolders->title());
      EXPECT_EQ(dialog.lbNumberFolders->buddy(), dialog.edNumberFolders);
      EXPECT_EQ(dialog.aDeleteItem->text(), dialog.btDelete->text());
      EXPECT_EQ(dialog.aClearItems->text(), dialog.btClear->text());
      if (QByteArray(language) == "German") {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zuletzt geöffnete Ordner"));
        EXPECT_EQ(dialog.lbNumberFolders->text(), QStringLiteral("Anzahl der Ordner:"));
        EXPECT_EQ(dialog.btClear->text(), QStringLiteral("Leeren"));
        Dialogs->BoxAnswers = {false};
        dialog.btClear->click();
        ASSERT_FALSE(Dialogs->Boxes.empty());
        EXPECT_EQ(Dialogs->Boxes.back().Text,
                  QStringLiteral("Möchten Sie die Liste der zuletzt geöffneten Ordner wirklich leeren?"));
      } else {
        EXPECT_EQ(dialog.gbManageRecentFolders->title(), "Manage recent folders");
        EXPECT_EQ(dialog.lbNumberFolders->text(), "Number of folders:");
      }
      dialog.btCancel->click();
    });
    testutil::FindAction(form, "aShowHistoryList")->trigger();
  }
  // The question about a folder that is gone speaks the language too.
  fs::remove_all(a.toStdString());
  Dialogs->BoxAnswers = {false};
  Item(a)->trigger();
  EXPECT_EQ(Dialogs->Boxes.back().Text, "Den Ordner " + a +
                                            QStringLiteral(" gibt es nicht mehr. Aus der Liste der zuletzt "
                                                           "geöffneten Ordner entfernen?"));
}

}  // namespace
