#pragma once
// Checks of a laid-out window as the user sees it: texts that do not fit their control
// (cut or elided) and text whose colour is too close to its background to read.
//
// Cut texts: for labels, buttons, check boxes, radio buttons, group box titles and tabs,
// the text's width by the control's own font metrics must fit the room the control gives
// it. The room is the control's width less what its style puts around the text (padding,
// border, indicator, icon), which is the control's size hint less the text's width: the
// size hint is the style's (and the style sheet's) answer for the whole control.
//
// Column headers and table cells (CutSections, CutCells): a header section must be as wide
// as the style's size for its text (text and margins, and the sort arrow where the section
// shows one); a table cell's text with the item's margins must fit its column.
//
// Contrast: WCAG 2 relative luminance and contrast ratio. The colours come from each
// control's resolved palette, not from rendered pixels: a style sheet resolves its
// `color` and `background-color` into the palette of every widget it styles, while the
// rendered glyphs are anti-aliased and never reach the true text colour, so pixels would
// understate the contrast and depend on the font. A transparent background is looked up
// in the parents, which is what shows through.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <cmath>

namespace testutil {

// What the user reads: the text without its access-key marks.
inline QString ShownText(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

inline QString Describe(const QWidget* widget, const QString& text) {
  return (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                         : widget->objectName()) +
         QStringLiteral(" \"") + text + u'"';
}

namespace detail {

// The tab bar's own answers about one tab, which Qt keeps protected.
struct TTabBarAccess : QTabBar {
  static QSize TabSizeHint(const QTabBar* bar, int index) {
    return (bar->*(&TTabBarAccess::tabSizeHint))(index);
  }
};

}  // namespace detail

// The texts of `root`'s visible controls that do not fit, as "name \"text\" needs N, has M";
// `checked`, when given, counts the measurements made (a check that saw nothing passes).
inline QStringList CutTexts(QWidget& root, int* checked = nullptr) {
  QStringList cut;
  const auto check = [&](const QWidget* widget, const QString& text, int need, int room) {
    if (checked) ++*checked;
    if (need > room)
      cut << Describe(widget, text) + QStringLiteral(" needs %1, has %2").arg(need).arg(room);
  };
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    if (!widget->isVisible() || widget->width() <= 0) continue;
    const QFontMetrics metrics = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // Word-wrapped and rich text flow over lines; a picture has no text.
      if (label->text().isEmpty() || label->wordWrap() || Qt::mightBeRichText(label->text())) continue;
      const QString text = ShownText(label->text());
      const int need = metrics.horizontalAdvance(text);
      const int room = label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
      check(label, text, need, room);
      check(label, text, metrics.height(), label->contentsRect().height());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (button->text().isEmpty()) continue;
      if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        continue;
      // The tab bar's scroll arrows and the like are part of another control.
      if (qobject_cast<QTabBar*>(button->parentWidget())) continue;
      const QString text = ShownText(button->text());
      const int need = metrics.size(Qt::TextShowMnemonic, button->text()).width();
      check(button, text, need, button->width() - (button->sizeHint().width() - need));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      if (group->title().isEmpty()) continue;
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
      option.textAlignment = group->alignment();
      const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
      const QString text = ShownText(group->title());
      const int need = metrics.horizontalAdvance(text);
      // The title's rectangle is made for the text; it must also lie inside the box.
      check(group, text, need, std::min(label.width(), group->width() - std::max(label.left(), 0)));
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
      for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty()) continue;
        const QString text = ShownText(bar->tabText(i));
        const int need = metrics.size(Qt::TextShowMnemonic, bar->tabText(i)).width();
        const QSize hint = detail::TTabBarAccess::TabSizeHint(bar, i);
        const QRect tab = bar->tabRect(i);
        const bool vertical = tab.height() > tab.width() && hint.height() > hint.width();
        const int chrome = (vertical ? hint.height() : hint.width()) - need;
        // A tab scrolled out of the bar is as unreadable as an elided one.
        const int shown = vertical ? tab.intersected(bar->rect()).height() : tab.intersected(bar->rect()).width();
        check(bar, text, need, shown - chrome);
      }
    }
  }
  return cut;
}

// The sections of `root`'s visible horizontal headers narrower than their text needs, as
// "name \"text\" needs N, has M"; hidden and zero-width sections are left out. A section
// that stretches to fill its view gets whatever room is left, which is measured too.
// Only the sorted section shows the arrow; a click on another moves it there.
inline QStringList CutSections(QWidget& root, int* checked = nullptr) {
  QStringList cut;
  QList<QHeaderView*> headers = root.findChildren<QHeaderView*>();
  if (auto* self = qobject_cast<QHeaderView*>(&root)) headers.prepend(self);
  for (QHeaderView* header : headers) {
    if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model()) continue;
    for (int logical = 0; logical < header->count(); ++logical) {
      if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0) continue;
      const QString text = header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      QStyleOptionHeader option;
      option.initFrom(header);
      option.orientation = Qt::Horizontal;
      option.section = logical;
      option.text = text;
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
        option.sortIndicator = QStyleOptionHeader::SortDown;
      const int need = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
      const int has = header->sectionSize(logical);
      if (checked) ++*checked;
      QWidget* owner = header->parentWidget() ? header->parentWidget() : header;
      if (need > has) cut << Describe(owner, text) + QStringLiteral(" needs %1, has %2").arg(need).arg(has);
    }
  }
  return cut;
}

// The cells of `root`'s visible tables (QTableWidget) whose one-line text does not fit
// its column with the margins the item's painting leaves, as "name \"text\" needs N, has M".
inline QStringList CutCells(QWidget& root, int* checked = nullptr) {
  QStringList cut;
  QList<QTableWidget*> tables = root.findChildren<QTableWidget*>();
  if (auto* self = qobject_cast<QTableWidget*>(&root)) tables.prepend(self);
  for (QTableWidget* table : tables) {
    if (!table->isVisible()) continue;
    const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int row = 0; row < table->rowCount(); ++row)
      for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        if (!item || item->text().isEmpty() || table->isColumnHidden(column)) continue;
        const QFontMetrics metrics(item->data(Qt::FontRole).isValid() ? item->font() : table->font());
        const int need = metrics.horizontalAdvance(item->text()) + 2 * margin;
        const int has = table->columnWidth(column);
        if (checked) ++*checked;
        if (need > has) cut << Describe(table, item->text()) + QStringLiteral(" needs %1, has %2").arg(need).arg(has);
      }
  }
  return cut;
}

// WCAG 2: the relative luminance of an sRGB colour.
inline double RelativeLuminance(const QColor& colour) {
  const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const QColor rgb = colour.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

inline double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background a widget's text is drawn on: its own palette's background role, or,
// where that is transparent, the first parent's that is not.
inline QColor ShownBackground(const QWidget* widget, QPalette::ColorRole role) {
  QColor colour = widget->palette().color(role);
  for (const QWidget* parent = widget->parentWidget(); colour.alpha() < 255 && parent;
       parent = parent->parentWidget())
    colour = parent->palette().color(parent->backgroundRole());
  return colour;
}

// The enabled controls of `root` whose text has less than `minimum` contrast with its
// background (disabled text is exempt in WCAG), as "name \"text\" ratio fg on bg";
// `checked`, when given, counts the texts measured.
inline QStringList LowContrastTexts(QWidget& root, double minimum = 4.5, int* checked = nullptr) {
  QStringList low;
  QList<QWidget*> widgets = root.findChildren<QWidget*>();
  widgets.prepend(&root);
  for (QWidget* widget : widgets) {
    if (!widget->isVisible() || !widget->isEnabled()) continue;
    QString text;
    QPalette::ColorRole foreground = widget->foregroundRole(), background = widget->backgroundRole();
    if (auto* label = qobject_cast<QLabel*>(widget))
      text = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
      text = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
      text = group->title();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      text = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
      foreground = QPalette::Text;
      background = QPalette::Base;
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
      text = bar->count() > 0 ? bar->tabText(bar->currentIndex() < 0 ? 0 : bar->currentIndex()) : QString();
    } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
      text = QStringLiteral("(items)");
      foreground = QPalette::Text;
      background = QPalette::Base;
      widget = view->viewport();
    }
    if (text.trimmed().isEmpty()) continue;
    const QColor fg = widget->palette().color(foreground);
    const QColor bg = ShownBackground(widget, background);
    const double ratio = ContrastRatio(fg, bg);
    if (checked) ++*checked;
    if (ratio < minimum)
      low << Describe(widget, ShownText(text)) +
                 QStringLiteral(" %1:1 %2 on %3").arg(ratio, 0, 'f', 2).arg(fg.name(), bg.name());
  }
  return low;
}

}  // namespace testutil
