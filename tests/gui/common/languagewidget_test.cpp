// Applying language files to windows. Each window of the catalogue is stood in for by a
// window built here from its catalogue elements, with the controls the real windows use
// (actions, tab pages, labels with buddies, list views, radio groups, grids), all showing
// their built-in English texts as a freshly made window does.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "langtemplate.h"
#include "languagewidget.h"
#include "listviewext.h"
#include "qtprinters.h"

namespace app {
namespace {

bool HasPrefix(const QString& name, const char* prefix) {
  const QLatin1String p(prefix);
  return name.startsWith(p) && name.size() > p.size() && name[p.size()].isUpper();
}

// What one control of a stand-in window needs: how many columns, items, rows.
struct TControlShape {
  // One past the highest column or cell index seen for the control; entries with indexes 0 and 2
  // give 3.
  int Columns = 0;
  // One past the highest item or group-title index: combo box items, radio buttons of a group, or
  // tool box pages.
  int Items = 0;
  // One past the highest cell row; only grids use it.
  int Rows = 0;
  // Set when any entry targets the control's label, so Make adds a buddy label that Read and Write
  // can find.
  bool Buddy = false;
};

// Owns the window; controls are parented to it through the layout, the tab widget or the action
// parent, so one destruction frees all of them. Controls_ and Buddies_ only index them by name.
class TStandIn {
 public:
  // Runs two passes over the entries: the first sizes every control, the second writes texts.
  // Write indexes existing items, columns and radio buttons, so every control must be built at
  // full size before any text goes in.
  explicit TStandIn(const QString& windowClass)
      : Class_(windowClass), Window_(std::make_unique<QWidget>()) {
    Window_->setObjectName(windowClass);
    auto* layout = new QVBoxLayout(Window_.get());
    Tabs_ = new QTabWidget(Window_.get());
    layout->addWidget(Tabs_);

    // Keyed by control name so that several entries for one control merge into one shape; std::map
    // also makes controls in name order.
    std::map<QString, TControlShape> shapes;
    for (const TLangEntry* e : LangWindowEntries(windowClass)) {
      // The caption belongs to the window itself and needs no control.
      if (e->Target == ltWindowCaption) continue;
      TControlShape& s = shapes[e->ControlName()];
      if (e->Target == ltColumn) s.Columns = std::max(s.Columns, e->Index + 1);
      if (e->Target == ltItem) s.Items = std::max(s.Items, e->Index + 1);
      // Tool box page titles share the Items count with combo and radio items; a control has only
      // one of the two kinds.
      if (e->Target == ltGroupTitle) s.Items = std::max(s.Items, e->Index + 1);
      if (e->Target == ltCell) {
        s.Columns = std::max(s.Columns, e->Index + 1);
        s.Rows = std::max(s.Rows, e->Row + 1);
      }
      if (e->Target == ltLabel) s.Buddy = true;
    }
    for (const auto& [name, shape] : shapes) Make(name, shape, layout);
    // Show the built-in texts, as every window does when it is made.
    for (const TLangEntry* e : LangWindowEntries(windowClass)) Write(*e, e->EnglishText());
  }

  QWidget* Window() const { return Window_.get(); }
  QObject* Control(const QString& name) const { return Controls_.value(name); }

  // The text an element shows, read through each control's own interface.
  QString Read(const TLangEntry& e) const {
    // The window caption is read off the window without looking up a control.
    if (e.Target == ltWindowCaption) return Window_->windowTitle();
    QObject* o = Control(e.ControlName());
    switch (e.Target) {
      case ltCaption:
        if (auto* a = qobject_cast<QAction*>(o)) return a->text();
        // A tab page is a bare QWidget whose text lives in the tab widget, so tab membership is
        // checked before the button, label, group and edit casts.
        if (auto* w = qobject_cast<QWidget*>(o); w && Tabs_->indexOf(w) >= 0)
          return Tabs_->tabText(Tabs_->indexOf(w));
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
        if (auto* ed = qobject_cast<QLineEdit*>(o)) return ed->text();
        break;
      case ltHint:
        if (auto* a = qobject_cast<QAction*>(o)) {
          // An action's hint must land in both the status tip and the tool tip; this checks they
          // agree while reading.
          EXPECT_EQ(a->statusTip(), a->toolTip());
          return a->toolTip();
        }
        // Assumes any non-action control with a hint is a widget.
        return static_cast<QWidget*>(o)->toolTip();
      case ltLabel:
        // Label elements are read from the buddy label Make built, not from the control.
        return Buddies_.value(e.ControlName())->text();
      case ltColumn:
        return qobject_cast<TListViewExt*>(o)
            ->Model()
            ->headerData(e.Index, Qt::Horizontal, Qt::DisplayRole)
            .toString();
      case ltItem:
        if (auto* c = qobject_cast<QComboBox*>(o)) return c->itemText(e.Index);
        // The index picks a radio button among the group's children.
        return o->findChildren<QRadioButton*>()[e.Index]->text();
      case ltCell:
        return qobject_cast<QTableWidget*>(o)->item(e.Row, e.Index)->text();
      case ltGroupTitle:
        return qobject_cast<QToolBox*>(o)->itemText(e.Index);
      default:
        break;
    }
    // Reached when no cast matched the control kind. It records a non-fatal failure and returns an
    // empty string, so the loop goes on to the next element.
    ADD_FAILURE() << "cannot read " << e.Key;
    return {};
  }

 private:
  // Names with no known prefix stop the test through ASSERT_NE. Actions get the window as parent
  // and are added to it. Tab pages are parented by addTab. All other widgets are parented when the
  // layout takes them.
  void Make(const QString& name, const TControlShape& shape, QVBoxLayout* layout) {
    QObject* made = nullptr;
    QWidget* widget = nullptr;
    if (HasPrefix(name, "a") || HasPrefix(name, "pmi")) {
      auto* action = new QAction(Window_.get());
      Window_->addAction(action);
      made = action;
    } else if (HasPrefix(name, "ts") || HasPrefix(name, "tbs")) {
      auto* page = new QWidget;
      Tabs_->addTab(page, QString());
      made = page;
    } else if (HasPrefix(name, "lb")) {
      made = widget = new QLabel;
    } else if (HasPrefix(name, "gb") || HasPrefix(name, "rg") || HasPrefix(name, "p")) {
      auto* group = new QGroupBox;
      auto* radios = new QVBoxLayout(group);
      // One radio button per catalogue item, so Read and Write can index them by e.Index.
      for (int i = 0; i < shape.Items; ++i) radios->addWidget(new QRadioButton(group));
      made = widget = group;
    } else if (HasPrefix(name, "cbx")) {
      made = widget = new QCheckBox;
    } else if (HasPrefix(name, "cb")) {
      auto* combo = new QComboBox;
      // Items start empty; the constructor's second pass fills in the English texts.
      for (int i = 0; i < shape.Items; ++i) combo->addItem(QString());
      made = widget = combo;
    } else if (HasPrefix(name, "rb")) {
      made = widget = new QRadioButton;
    } else if (HasPrefix(name, "bt") || HasPrefix(name, "btn")) {
      made = widget = new QPushButton;
    } else if (HasPrefix(name, "sb")) {
      made = widget = new QToolButton;
    } else if (HasPrefix(name, "ed")) {
      made = widget = new QLineEdit;
    } else if (HasPrefix(name, "lv")) {
      auto* list = new TListViewExt;
      for (int i = 0; i < shape.Columns; ++i) list->AddColumn(TListColumn{});
      made = widget = list;
    } else if (HasPrefix(name, "sg")) {
      made = widget = new QTableWidget(shape.Rows, shape.Columns);
    } else if (HasPrefix(name, "fb")) {
      auto* bar = new QToolBox;
      for (int i = 0; i < shape.Items; ++i) bar->addItem(new QWidget, QString());
      made = widget = bar;
    }
    ASSERT_NE(made, nullptr) << "no stand-in for " << name.toStdString();
    made->setObjectName(name);
    if (widget) layout->addWidget(widget);
    // The buddy label is made after the control so the pair sits together in the layout.
    if (shape.Buddy) {
      auto* label = new QLabel;
      label->setBuddy(widget);
      layout->addWidget(label);
      Buddies_.insert(name, label);
    }
    Controls_.insert(name, made);
  }

  // Mirrors Read, with the same cast order, so a text written here is read back from the same
  // property.
  void Write(const TLangEntry& e, const QString& text) {
    if (e.Target == ltWindowCaption) return Window_->setWindowTitle(text);
    QObject* o = Control(e.ControlName());
    switch (e.Target) {
      case ltCaption:
        if (auto* a = qobject_cast<QAction*>(o)) return a->setText(text);
        if (auto* w = qobject_cast<QWidget*>(o); w && Tabs_->indexOf(w) >= 0)
          return Tabs_->setTabText(Tabs_->indexOf(w), text);
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text);
        if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text);
        if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text);
        if (auto* ed = qobject_cast<QLineEdit*>(o)) return ed->setText(text);
        break;
      case ltHint:
        // Only the tool tip is set here; the status tip Read checks comes from ApplyLanguage.
        if (auto* a = qobject_cast<QAction*>(o)) return a->setToolTip(text);
        return static_cast<QWidget*>(o)->setToolTip(text);
      case ltLabel:
        return Buddies_.value(e.ControlName())->setText(text);
      case ltColumn:
        return qobject_cast<TListViewExt*>(o)->SetColumnCaption(e.Index, text);
      case ltItem:
        if (auto* c = qobject_cast<QComboBox*>(o)) return c->setItemText(e.Index, text);
        return o->findChildren<QRadioButton*>()[e.Index]->setText(text);
      case ltCell:
        // A fresh QTableWidget has no items, so each cell gets a new item; reading a cell never
        // written would dereference null.
        return qobject_cast<QTableWidget*>(o)->setItem(e.Row, e.Index, new QTableWidgetItem(text));
      case ltGroupTitle:
        return qobject_cast<QToolBox*>(o)->setItemText(e.Index, text);
      default:
        break;
    }
    ADD_FAILURE() << "cannot write " << e.Key;
  }

  QString Class_;
  std::unique_ptr<QWidget> Window_;
  QTabWidget* Tabs_;
  QHash<QString, QObject*> Controls_;
  QHash<QString, QLabel*> Buddies_;
};

// Counts the caption and every control element, leaving out message entries. For a fully built
// window this equals what ApplyLanguage reports as applied.
int WindowElementCount(const QString& windowClass) {
  int n = 0;
  for (const TLangEntry* e : LangWindowEntries(windowClass)) n += e->Target != ltMessage;
  return n;
}

// "German" loads German.lng from the languages folder given at build time.
TLanguageFile Shipped(const char* name) {
  return TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR "/") + QLatin1String(name) +
                             QStringLiteral(".lng"));
}

TEST(ApplyLanguage, EveryElementOfEveryWindow) {
  // A pseudo file from the catalogue template marks every text with the currency sign, so no value
  // can match its English text by chance.
  const TLanguageFile pseudo = TLanguageFile::FromBytes(
      MakePseudoLanguageFile(QStringLiteral(u"\u00A4"), QStringLiteral("Pseudo")));
  const TLanguageFile german = Shipped("German");
  ASSERT_FALSE(german.IsEmpty());
  const QStringList windows = LangWindows();
  // The catalogue is expected to hold 28 windows.
  EXPECT_EQ(windows.size(), 28);
  for (const QString& w : windows) {
    SCOPED_TRACE(w.toStdString());
    for (const TLanguageFile* file : {&pseudo, &german}) {
      TStandIn standIn(w);
      EXPECT_EQ(ApplyLanguage(standIn.Window(), w, *file), WindowElementCount(w));
      for (const TLangEntry* e : LangWindowEntries(w)) {
        if (e->Target == ltMessage) continue;
        // The "<missing>" default makes a key absent from the file fail the check instead of
        // matching an empty text.
        const QString want =
            file->Value(LangSectionName(e->Section), e->Key, QStringLiteral("<missing>"));
        EXPECT_EQ(standIn.Read(*e), want) << e->Key << " " << e->Control;
      }
    }
  }
}

TEST(ApplyLanguage, MainWindowGetsEnglishBackForMissingKeys) {
  const QString main = QStringLiteral("TMainForm");
  TStandIn standIn(main);
  const TLanguageFile german = Shipped("German");
  // German goes in first so that "Open Folder" has been replaced before the French file is tested.
  ApplyLanguage(standIn.Window(), main, german, ldBuiltInText);
  auto* open = qobject_cast<QAction*>(standIn.Control(QStringLiteral("aOpenFolder")));
  ASSERT_TRUE(open);
  EXPECT_EQ(open->text(), german.Value(QStringLiteral("Main window"), 10001));
  EXPECT_NE(open->text(), QStringLiteral("Open Folder"));

  // French lacks 10001 and everything else but one hint.
  const TLanguageFile french =
      TLanguageFile::FromBytes("[Main window]\n10002=Ouvrir un dossier de fichiers musicaux\n");
  // The count is still every element: under the built-in rule each element is written, from the
  // file or in English.
  EXPECT_EQ(ApplyLanguage(standIn.Window(), main, french), WindowElementCount(main));
  EXPECT_EQ(open->text(), QStringLiteral("Open Folder"));
  // Setting an action's text also sets its icon text.
  EXPECT_EQ(open->iconText(), QStringLiteral("Open Folder"));
  EXPECT_EQ(open->toolTip(), QStringLiteral("Ouvrir un dossier de fichiers musicaux"));
  for (const TLangEntry* e : LangWindowEntries(main))
    if (e->Key != 10002 && e->Target != ltMessage) {
      EXPECT_EQ(standIn.Read(*e), e->EnglishText()) << e->Key << " " << e->Control;
    }
}

TEST(ApplyLanguage, DialogsKeepTheirCurrentTextForMissingKeys) {
  // Each element keeps the text it had: a caption set by hand stays, and a key in the file
  // replaces its text.
  const QString form = QStringLiteral("TNumberingTracksForm");
  TStandIn standIn(form);
  auto* cancel = qobject_cast<QPushButton*>(standIn.Control(QStringLiteral("btCancel")));
  auto* ok = qobject_cast<QPushButton*>(standIn.Control(QStringLiteral("btOK")));
  cancel->setText(QStringLiteral("&Cancel"));
  cancel->setToolTip(QStringLiteral("kept"));
  ApplyLanguage(standIn.Window(), form, TLanguageFile::FromBytes("[Buttons]\n80004=Weiter\n"));
  EXPECT_EQ(cancel->text(), QStringLiteral("&Cancel"));
  EXPECT_EQ(cancel->toolTip(), QStringLiteral("kept"));
  EXPECT_EQ(ok->text(), QStringLiteral("Weiter"));
  // The English caption written at construction stays because the file has no caption key.
  EXPECT_EQ(standIn.Window()->windowTitle(), QStringLiteral("Auto numbering tracks"));

  // The same file under the built-in rule puts the English caption back.
  ApplyLanguage(standIn.Window(), form, TLanguageFile::FromBytes("[Buttons]\n80004=Weiter\n"),
                ldBuiltInText);
  // Under the built-in rule the caption goes back to the catalogue's English text, dropping the
  // hand-set ampersand.
  EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
}

TEST(ApplyLanguage, OneCancelKeyServesEveryDialog) {
  // Every dialog's Cancel button reads key 80005 of the Buttons section, so one value reaches all
  // of them.
  const TLanguageFile file = TLanguageFile::FromBytes("[Buttons]\n80005=Abbrechen\n");
  int cancels = 0;
  for (const QString& w : LangWindows()) {
    SCOPED_TRACE(w.toStdString());
    TStandIn standIn(w);
    ApplyLanguage(standIn.Window(), w, file);
    for (const TLangEntry* e : LangWindowEntries(w)) {
      if (e->Target == ltMessage) continue;
      if (e->Key == 80005) {
        EXPECT_EQ(standIn.Read(*e), QStringLiteral("Abbrechen"));
        ++cancels;
      } else {
        EXPECT_EQ(standIn.Read(*e), e->EnglishText()) << e->Key << " " << e->Control;
      }
    }
  }
  // Fifteen elements across all windows use the shared key.
  EXPECT_EQ(cancels, 15);
}

TEST(ApplyLanguage, EmptyValueBlanksTheText) {
  // Both a bare "=" and a quoted empty string count as present, empty values, so they blank the
  // text instead of keeping it.
  const TLanguageFile file = TLanguageFile::FromBytes(
      "[Main window]\n10001=\n10002=\"\"\n[Settings]\n40038=\n40021=\n[File list]\n20002=\n");
  {
    TStandIn main(QStringLiteral("TMainForm"));
    ApplyLanguage(main.Window(), QStringLiteral("TMainForm"), file);
    auto* open = qobject_cast<QAction*>(main.Control(QStringLiteral("aOpenFolder")));
    EXPECT_EQ(open->text(), QString());
    EXPECT_EQ(open->toolTip(), QString());  // with the caption blank too: an action shows its
                                            // caption where it has no tip
    EXPECT_EQ(qobject_cast<TListViewExt*>(main.Control(QStringLiteral("lvFileList")))
                  ->Model()
                  ->headerData(1, Qt::Horizontal, Qt::DisplayRole)
                  .toString(),
              QString());
  }
  // Keys 40038 and 40021 check that blank values reach the settings dialog's elements too.
  TStandIn settings(QStringLiteral("TSettingsForm"));
  ApplyLanguage(settings.Window(), QStringLiteral("TSettingsForm"), file);
  for (const TLangEntry* e : LangWindowEntries(QStringLiteral("TSettingsForm")))
    if (e->Key == 40038 || e->Key == 40021) {
      EXPECT_EQ(settings.Read(*e), QString()) << e->Key;
    }
}

// Controls the stand-ins above do not use, each as a window may build it.
TEST(ApplyLanguage, OtherControlConventions) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);

  // Tabs of a bare tab bar: one named by a page object's "tabIndex", one by its tabData.
  auto* bar = new QTabBar;
  bar->addTab(QStringLiteral("File"));
  bar->addTab(QStringLiteral("Edit Tags"));
  bar->addTab(QStringLiteral("View"));
  bar->setTabData(2, QStringLiteral("tbsView"));
  layout->addWidget(bar);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tbsEditTags"));
  page->setProperty("tabIndex", 1);
  layout->addWidget(page);
  // A toolbar named like a tab takes the value as its window title.
  auto* toolbar = new QToolBar;
  toolbar->setObjectName(QStringLiteral("tbsFile"));
  layout->addWidget(toolbar);

  // A plain tree view over a standard model, a table view with fixed cells.
  auto* tree = new QTreeView;
  tree->setObjectName(QStringLiteral("lvFileList"));
  // Three columns, so the file's fourth column key has no column to go to.
  auto* model = new QStandardItemModel(0, 3, tree);
  tree->setModel(model);
  layout->addWidget(tree);
  auto* grid = new QTableView;
  grid->setObjectName(QStringLiteral("sgFileInformation"));
  // A 9 by 3 grid covers every cell the file names, up to row 8 and column 2.
  grid->setModel(new QStandardItemModel(9, 3, grid));
  layout->addWidget(grid);

  // A menu for a caption, an action owned elsewhere but added to the window.
  auto* menu = new QMenu(&window);
  menu->setObjectName(QStringLiteral("pmiDrawMode"));
  QObject owner;
  // The action is owned by another object, so it is reached only through the window's action list.
  auto* play = new QAction(&owner);
  play->setObjectName(QStringLiteral("aPlay"));
  window.addAction(play);

  // The file starts with a UTF-8 byte order mark, which must be skipped for the first section name
  // to match.
  const TLanguageFile file = TLanguageFile::FromBytes(
      "\xEF\xBB\xBF[Main window]\n10071=Datei\n10072=Tags "
      "bearbeiten\n10073=Ansicht\n10037=Wiedergabe\n"
      "[File "
      "list]\n20001=Dateiname\n20002=Dateigr\xC3\xB6\xC3\x9F\x65\n20003=Interpret\n20004=Titel\n"
      "[Tag editor]\n30057=Kopf gefunden bei\n30072=ID3v2-Tag\n"
      "[Settings]\n40060=Zeichenmodus\n");
  ApplyLanguage(&window, QStringLiteral("TMainForm"), file);
  EXPECT_EQ(bar->tabText(0), QStringLiteral("File"));  // a toolbar's title, not a tab
  EXPECT_EQ(toolbar->windowTitle(), QStringLiteral("Datei"));
  EXPECT_EQ(bar->tabText(1), QStringLiteral("Tags bearbeiten"));
  EXPECT_EQ(bar->tabText(2), QStringLiteral("Ansicht"));
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dateiname"));
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral(u"Dateigr\u00F6\u00DFe"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Interpret"));
  EXPECT_EQ(model->columnCount(), 3);  // column 3 and on do not exist here: skipped
  // Grid cells are written into the model of a plain table view, which has no items of its own.
  EXPECT_EQ(grid->model()->index(2, 0).data().toString(), QStringLiteral("Kopf gefunden bei"));
  EXPECT_EQ(grid->model()->index(8, 2).data().toString(), QStringLiteral("ID3v2-Tag"));
  EXPECT_EQ(menu->title(), QStringLiteral("Zeichenmodus"));
  EXPECT_EQ(play->text(), QStringLiteral("Wiedergabe"));

  // A tab bar named in the page's "tabBar" property wins over the nearest one.
  auto* other = new QTabBar;
  other->addTab(QStringLiteral("x"));
  other->addTab(QStringLiteral("y"));
  layout->insertWidget(0, other);
  page->setProperty("tabBar", QVariant::fromValue<QObject*>(other));
  ApplyLanguage(&window, QStringLiteral("TMainForm"),
                TLanguageFile::FromBytes("[Main window]\n10072=Bearbeiten\n"), ldCurrentText);
  EXPECT_EQ(other->tabText(1), QStringLiteral("Bearbeiten"));
  // The first bar keeps the text from the earlier call.
  EXPECT_EQ(bar->tabText(1), QStringLiteral("Tags bearbeiten"));
}

TEST(ApplyLanguage, DialogsOpenOverTheWindowAreLeftAlone) {
  // The settings dialog is still open, as a child of the main window, when the main
  // window takes the new language; its "tsGeneral" and buttons are not the main window's.
  TStandIn main(QStringLiteral("TMainForm"));
  // The dialog is a child of the main window, yet its controls are skipped because they belong to
  // another window.
  auto* dialog = new QDialog(main.Window());
  auto* tabs = new QTabWidget(dialog);
  auto* general = new QWidget;
  general->setObjectName(QStringLiteral("tsGeneral"));
  tabs->addTab(general, QStringLiteral("General"));
  auto* edit = new QPushButton(QStringLiteral("Edit"), dialog);
  edit->setObjectName(QStringLiteral("aEditComment"));
  // A menu is a window of its own too, yet its items belong to the main window.
  auto* menu = new QMenu(main.Window());
  auto* lines = menu->addAction(QStringLiteral("Lines"));
  lines->setObjectName(QStringLiteral("pmiLines"));

  const TLanguageFile german = Shipped("German");
  ApplyLanguage(main.Window(), QStringLiteral("TMainForm"), german);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
  // The menu's action takes its text from the Settings section, key 40063.
  EXPECT_EQ(lines->text(), german.Value(QStringLiteral("Settings"), 40063));
  for (const TLangEntry* e : LangWindowEntries(QStringLiteral("TMainForm")))
    if (e->ControlName() == QLatin1String("tsGeneral")) {
      // The main window's own page with the same name still gets the German text.
      EXPECT_EQ(main.Read(*e), QStringLiteral("Allgemein"));
    }
}

TEST(ApplyLanguage, WindowsNotBuiltYet) {
  QWidget empty;
  // With no controls and no caption written, nothing is applied and the title stays empty.
  EXPECT_EQ(ApplyLanguage(&empty, QStringLiteral("TMainForm"), Shipped("German")), 0);
  EXPECT_EQ(empty.windowTitle(), QString());
  QWidget dialog;
  // The window caption is the window's own; nothing else of the dialog exists.
  EXPECT_EQ(ApplyLanguage(&dialog, QStringLiteral("TSettingsForm"), Shipped("German")), 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
  // A window class made only of messages, an unknown class and a null window each apply nothing.
  EXPECT_EQ(ApplyLanguage(&dialog, QStringLiteral("messages"), Shipped("German")), 0);
  EXPECT_EQ(ApplyLanguage(&dialog, QStringLiteral("TUnknownForm"), Shipped("German")), 0);
  EXPECT_EQ(ApplyLanguage(nullptr, QStringLiteral("TMainForm"), Shipped("German")), 0);
}

}  // namespace
}  // namespace app
