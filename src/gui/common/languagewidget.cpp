/*
 * Applies a language file's texts to one window's controls. The window's object tree is walked
 * once into a name index, plus lists of labels and tab bars, skipping other windows opened over
 * it. For each catalogue element of the window's class, ApplyLanguage takes the value from the
 * file, the built-in English text, or none, depending on the rule. It finds every object with the
 * element's control name and lets ApplyToObject set the text according to the element's target
 * kind. TCaption reads and writes captions through one dispatch order, and TabOf resolves which
 * tab an object's caption lives on. Widened column headers go through FitSectionToCaption.
 */
#include "languagewidget.h"

#include <optional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMultiHash>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>
#include <QWidget>

namespace app {

namespace {

// The tab a caption goes to: a tab bar and the index of the tab in it.
struct TTabRef {
  // Only one of Bar and Widget is set by the code that builds a TTabRef: Widget for a QTabWidget
  // page, Bar for a bare QTabBar.
  QTabBar* Bar = nullptr;
  QTabWidget* Widget = nullptr;
  int Index = -1;
  // The count comes from whichever holds the tab, and the widget is preferred. With neither set
  // the count is 0, so the ref is invalid. For example, Index 3 on a bar of 3 tabs is out of
  // range.
  bool Valid() const {
    const int count = Widget ? Widget->count() : Bar ? Bar->count() : 0;
    return Index >= 0 && Index < count;
  }
  // Get and Set call this only after Valid(). TabByData yields indexes taken from its bar's own
  // count.
  QString Text() const { return Widget ? Widget->tabText(Index) : Bar->tabText(Index); }
  void SetText(const QString& text) const {
    if (Widget)
      Widget->setTabText(Index, text);
    else
      Bar->setTabText(Index, text);
  }
};

// Everything of one window that an element may name, collected once per application
// of a language.
class TWindowControls {
 public:
  // Descendants are indexed first. The window's actions() are added afterwards only when that same
  // action is not already under its name, so an action that is also a child is not listed twice.
  explicit TWindowControls(QWidget* window) {
    Collect(window);
    // Actions added to the window but owned elsewhere are the window's too.
    for (QAction* a : window->actions())
      if (!a->objectName().isEmpty() && !ByName_.contains(a->objectName(), a))
        ByName_.insert(a->objectName(), a);
  }

  // Several objects may share a name, and ApplyLanguage applies the element to each of them.
  QList<QObject*> Named(const QString& name) const { return ByName_.values(name); }

  // This is a linear scan, and the first label whose buddy is the control wins. Labels with no
  // buddy never match.
  QLabel* LabelFor(QObject* control) const {
    for (QLabel* l : Labels_)
      if (l->buddy() && l->buddy() == control) return l;
    return nullptr;
  }

  // Bars are searched in collection order. The first tab whose data, as a string, equals the name
  // is returned.
  std::optional<TTabRef> TabByData(const QString& name) const {
    for (QTabBar* bar : TabBars_)
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabData(i).toString() == name) return TTabRef{bar, nullptr, i};
    return std::nullopt;
  }

 private:
  // A dialog still open over the window (the settings dialog when the main window takes
  // a new language) is a window of its own, with controls of the same names: its
  // controls are not this window's. Menus, tool bars and dock widgets stay the window's
  // even when they pop up or float.
  static bool IsOtherWindow(QObject* o) {
    // Only top-level widgets count as other windows. Non-widget objects such as actions never do.
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() && !qobject_cast<QMenu*>(w) && !qobject_cast<QToolBar*>(w) &&
           !qobject_cast<QDockWidget*>(w);
  }

  // The traversal is depth-first. Because a skipped window is left before the recursion, its whole
  // subtree is left out. Labels and tab bars are collected whether or not they have a name.
  void Collect(QObject* parent) {
    for (QObject* o : parent->children()) {
      if (IsOtherWindow(o)) continue;
      if (!o->objectName().isEmpty()) ByName_.insert(o->objectName(), o);
      if (auto* label = qobject_cast<QLabel*>(o)) Labels_ << label;
      if (auto* bar = qobject_cast<QTabBar*>(o)) TabBars_ << bar;
      Collect(o);
    }
  }

  // The key is the object name; values are every object carrying it.
  QMultiHash<QString, QObject*> ByName_;
  // These are searched by LabelFor for a buddy match.
  QList<QLabel*> Labels_;
  // These are searched by TabByData for tabs carrying a name in their data.
  QList<QTabBar*> TabBars_;
};

// The tab whose caption is `o`'s caption, if any.
std::optional<TTabRef> TabOf(QObject* o) {
  // A widget whose grandparent is a QTabWidget is taken as a page only if indexOf finds it. A
  // child of the tab widget's own bar also has it as grandparent, but indexOf gives -1 for it.
  if (auto* w = qobject_cast<QWidget*>(o)) {
    // A QTabWidget keeps its pages in an inner stack.
    QWidget* stack = w->parentWidget();
    if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr)) {
      const int index = tabs->indexOf(w);
      if (index >= 0) return TTabRef{nullptr, tabs, index};
    }
  }
  // Without a page relation, the object must carry "tabIndex". Without that property there is no
  // tab, and Get and Set go on to the other kinds.
  const QVariant index = o->property("tabIndex");
  if (!index.isValid()) return std::nullopt;
  // An explicit "tabBar" property is used first. A value that is not a QTabBar leaves bar null and
  // the search below runs.
  auto* bar = qobject_cast<QTabBar*>(o->property("tabBar").value<QObject*>());
  // The search climbs the ancestors. At each level it takes the first descendant QTabBar that does
  // not belong to a QTabWidget, so the nearest ancestor holding such a bar supplies it.
  for (QObject* p = o->parent(); !bar && p; p = p->parent()) {
    for (QTabBar* candidate : p->findChildren<QTabBar*>()) {
      if (!qobject_cast<QTabWidget*>(candidate->parentWidget())) {
        bar = candidate;
        break;
      }
    }
  }
  if (!bar) return std::nullopt;
  // The index is not range-checked here. Callers test Valid(), and a non-integer property converts
  // to 0.
  return TTabRef{bar, nullptr, index.toInt()};
}

// A caption, read and written through the same rule so that the current text a dialog
// keeps is the one this element shows.
class TCaption {
 public:
  // The order of tests decides what an object's caption is. Actions come first, then tabs, so a
  // page of a QTabWidget, or a QLabel with "tabIndex", yields its tab's text rather than its own.
  // A tab out of range yields no caption, and the element then counts as not present.
  static std::optional<QString> Get(QObject* o) {
    if (auto* a = qobject_cast<QAction*>(o)) return a->text();
    if (auto tab = TabOf(o)) return tab->Valid() ? std::optional(tab->Text()) : std::nullopt;
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(o)) return e->toPlainText();
    if (auto* e = qobject_cast<QTextEdit*>(o)) return e->toPlainText();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title();
    if (qobject_cast<QToolBar*>(o) || qobject_cast<QDockWidget*>(o))
      return static_cast<QWidget*>(o)->windowTitle();
    const QVariant text = o->property("text");
    // An object without a "text" property gives an invalid QVariant, which does not convert, so
    // the result is no caption.
    if (text.canConvert<QString>()) return text.toString();
    return std::nullopt;
  }

  // This mirrors Get test for test, so the text a caller reads is the one this call replaces. It
  // returns false only where Get would have found no caption, or where setProperty reports
  // failure.
  static bool Set(QObject* o, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(o)) {
      a->setText(text);
      // The icon text is set as well so that tool-bar buttons, which show iconText, show the new
      // caption.
      a->setIconText(text);
      return true;
    }
    if (auto tab = TabOf(o)) {
      if (!tab->Valid()) return false;
      tab->SetText(text);
      return true;
    }
    // The comma operator runs the void setter and then yields true.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text), true;
    if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text), true;
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->setText(text), true;
    if (auto* e = qobject_cast<QPlainTextEdit*>(o)) return e->setPlainText(text), true;
    if (auto* e = qobject_cast<QTextEdit*>(o)) return e->setPlainText(text), true;
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text), true;
    if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(text), true;
    if (qobject_cast<QToolBar*>(o) || qobject_cast<QDockWidget*>(o))
      return static_cast<QWidget*>(o)->setWindowTitle(text), true;
    if (o->property("text").canConvert<QString>()) return o->setProperty("text", text);
    return false;
  }
};

// A column's caption in a longer language would be cut ("Titelnu…"): its section grows,
// unless its widths are the user's.
void FitSection(QObject* o, int column) {
  // Only tree and table views give a header here; any other object leaves header null and nothing
  // is resized.
  QHeaderView* header = nullptr;
  if (auto* tree = qobject_cast<QTreeView*>(o))
    header = tree->header();
  else if (auto* table = qobject_cast<QTableView*>(o))
    header = table->horizontalHeader();
  // An unset property reads as false, so headers fit unless they are marked as holding the user's
  // widths.
  if (header && !header->property(kKeepColumnWidths).toBool()) FitSectionToCaption(header, column);
}

QAbstractItemModel* ModelOf(QObject* o) {
  auto* view = qobject_cast<QAbstractItemView*>(o);
  return view ? view->model() : nullptr;
}

// Applies one element to one object; false when the object has no such element.
bool ApplyToObject(const TWindowControls& controls, const TLangEntry& e, QObject* o,
                   const std::optional<QString>& value) {
  // `value` empty means "the current text stays": only the lookup of the element counts.
  switch (e.Target) {
    // Get returning a value is the existence test. For example, a plain QWidget with no "text"
    // property fails, and the element counts as not found there.
    case ltCaption:
      if (!TCaption::Get(o)) return false;
      return value ? TCaption::Set(o, *value) : true;
    // An action gets both tool tip and status tip, and any other widget gets a tool tip only. A
    // non-widget, non-action object does not take a hint.
    case ltHint:
      if (auto* a = qobject_cast<QAction*>(o)) {
        if (value) {
          a->setToolTip(*value);
          a->setStatusTip(*value);
        }
        return true;
      }
      if (auto* w = qobject_cast<QWidget*>(o)) {
        if (value) w->setToolTip(*value);
        return true;
      }
      return false;
    // The named control itself is untouched. The element is found only if some collected label has
    // the control as its buddy.
    case ltLabel: {
      QLabel* label = controls.LabelFor(o);
      if (label && value) label->setText(*value);
      return label != nullptr;
    }
    // A column at or past the model's count means the column is not built yet, so it is skipped.
    // After the header text changes, the section may grow to fit it.
    case ltColumn: {
      QAbstractItemModel* model = ModelOf(o);
      if (!model || e.Index >= model->columnCount()) return false;
      if (value) {
        model->setHeaderData(e.Index, Qt::Horizontal, *value, Qt::DisplayRole);
        FitSection(o, e.Index);
      }
      return true;
    }
    // Kinds are tried in this order. In a QGroupBox, item N is the N-th QRadioButton in
    // findChildren order, which includes buttons nested deeper inside it.
    case ltItem:
      if (auto* c = qobject_cast<QComboBox*>(o)) {
        if (e.Index >= c->count()) return false;
        if (value) c->setItemText(e.Index, *value);
        return true;
      }
      if (auto* g = qobject_cast<QGroupBox*>(o)) {
        const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
        if (e.Index >= radios.size()) return false;
        if (value) radios[e.Index]->setText(*value);
        return true;
      }
      if (auto* l = qobject_cast<QListWidget*>(o)) {
        if (e.Index >= l->count()) return false;
        if (value) l->item(e.Index)->setText(*value);
        return true;
      }
      if (auto* t = qobject_cast<QToolBox*>(o)) {
        if (e.Index >= t->count()) return false;
        if (value) t->setItemText(e.Index, *value);
        return true;
      }
      if (auto* t = qobject_cast<QTabWidget*>(o)) {
        if (e.Index >= t->count()) return false;
        if (value) t->setTabText(e.Index, *value);
        return true;
      }
      if (auto* t = qobject_cast<QTabBar*>(o)) {
        if (e.Index >= t->count()) return false;
        if (value) t->setTabText(e.Index, *value);
        return true;
      }
      return false;
    // QTableWidget is handled first because its cells may have no item; a missing one is created
    // with the text. Here e.Index is the column and e.Row the row. Other views write through their
    // model at (Row, Index).
    case ltCell: {
      if (auto* t = qobject_cast<QTableWidget*>(o)) {
        if (e.Row >= t->rowCount() || e.Index >= t->columnCount()) return false;
        if (value) {
          if (QTableWidgetItem* item = t->item(e.Row, e.Index))
            item->setText(*value);
          else
            t->setItem(e.Row, e.Index, new QTableWidgetItem(*value));
        }
        return true;
      }
      QAbstractItemModel* model = ModelOf(o);
      if (!model || e.Row >= model->rowCount() || e.Index >= model->columnCount()) return false;
      if (value) model->setData(model->index(e.Row, e.Index), *value, Qt::DisplayRole);
      return true;
    }
    // A group title is a QToolBox item, a group box title or a dock title. For anything else it
    // falls back to the caption rule.
    case ltGroupTitle:
      if (auto* t = qobject_cast<QToolBox*>(o)) {
        if (e.Index >= t->count()) return false;
        if (value) t->setItemText(e.Index, *value);
        return true;
      }
      if (auto* g = qobject_cast<QGroupBox*>(o)) {
        if (value) g->setTitle(*value);
        return true;
      }
      if (auto* d = qobject_cast<QDockWidget*>(o)) {
        if (value) d->setWindowTitle(*value);
        return true;
      }
      if (!TCaption::Get(o)) return false;
      return value ? TCaption::Set(o, *value) : true;
    // The window caption is set by ApplyLanguage on the window itself, and messages are not set on
    // a window, so neither is found on a control.
    case ltWindowCaption:
    case ltMessage:
      return false;
  }
  return false;
}

// The value of an element: the file's, else the built-in text, else nothing (the
// control keeps its current text, which is what a read with that default would give).
std::optional<QString> ValueOf(const TLangEntry& e, const TLanguageFile& file,
                               TLanguageDefault rule) {
  // The file is looked up under the section name of the element's section and the element's key.
  const QString section = LangSectionName(e.Section);
  if (file.Has(section, e.Key)) return file.Value(section, e.Key);
  // Any rule other than ldBuiltInText leaves the value empty, so the control keeps its text.
  if (rule == ldBuiltInText) return e.EnglishText();
  return std::nullopt;
}

}  // namespace

int SectionCaptionWidth(const QHeaderView* header, int logical) {
  // Without a model there is no caption to measure, so the width is 0.
  if (!header->model()) return 0;
  // A skin's font and padding reach a header when it is polished, which a window not
  // shown yet has not been.
  header->ensurePolished();
  // The option is filled as the header would paint this section, so the style measures the same
  // font, text and arrow.
  QStyleOptionHeader option;
  option.initFrom(header);
  option.orientation = header->orientation();
  option.section = logical;
  option.text = header->model()->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
  // Room for the sort arrow is reserved only when the indicator is shown on this very section.
  if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
    option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                               : QStyleOptionHeader::SortDown;
  const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
  // A vertical header's sections are measured along their height.
  return header->orientation() == Qt::Horizontal ? size.width() : size.height();
}

void FitSectionToCaption(QHeaderView* header, int logical) {
  // Out-of-range, hidden and zero-sized sections are left alone, as are sections that are not
  // Interactive (Fixed, Stretch, ResizeToContents).
  if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical) ||
      header->sectionResizeMode(logical) != QHeaderView::Interactive || header->sectionSize(logical) <= 0)
    return;
  const int need = SectionCaptionWidth(header, logical);
  // Sections only ever grow. For example, a section of 80 px that needs 96 becomes 96, while one
  // of 120 stays 120.
  if (header->sectionSize(logical) < need) header->resizeSection(logical, need);
}

int ApplyLanguage(QWidget* window, const QString& windowClass, const TLanguageFile& file,
                  TLanguageDefault rule) {
  // A null window, or a class with no elements, returns 0 without walking the tree.
  if (!window) return 0;
  const std::vector<const TLangEntry*> entries = LangWindowEntries(windowClass);
  if (entries.empty()) return 0;
  // The tree is collected once, and every element of this call uses the same snapshot.
  const TWindowControls controls(window);
  int applied = 0;
  for (const TLangEntry* e : entries) {
    const std::optional<QString> value = ValueOf(*e, file, rule);
    // Messages are neither applied nor counted.
    if (e->Target == ltMessage) continue;
    // The window caption counts as applied even when no value is given, since the window always
    // exists.
    if (e->Target == ltWindowCaption) {
      if (value) window->setWindowTitle(*value);
      ++applied;
      continue;
    }
    const QString name = e->ControlName();
    const QList<QObject*> objects = controls.Named(name);
    bool found = false;
    // ApplyToObject is written first so it runs for every object; with found first,
    // short-circuiting would skip the objects after the first match.
    for (QObject* o : objects) found = ApplyToObject(controls, *e, o, value) || found;
    // The tab-data fallback is used only for captions, and only when no object at all has the
    // name. Named objects that merely fail to match get no fallback.
    if (!found && objects.isEmpty() && e->Target == ltCaption) {
      if (const auto tab = controls.TabByData(name)) {
        if (value) tab->SetText(*value);
        found = true;
      }
    }
    // Counting is per element, not per object: two objects of one name matched by one element add
    // 1.
    if (found) ++applied;
  }
  return applied;
}

int ApplyLanguage(QWidget* window, const QString& windowClass, const TLanguageFile& file) {
  // The class's own default rule decides what happens with keys the file lacks.
  return ApplyLanguage(window, windowClass, file, LangDefaultRule(windowClass));
}

}  // namespace app
