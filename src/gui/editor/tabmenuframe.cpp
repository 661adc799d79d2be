#include "tabmenuframe.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QVBoxLayout>

namespace app {

namespace {

// A page button as a screen reader meets it: a page tab, selected while its page shows,
// whose press, and toggle, click it, as a mouse click does, so the page shows. Qt's own
// interface of a checkable button says check box, and its toggle only changes the
// check (and its press clicks a tenth of a second later).
class TAccessiblePageButton : public QAccessibleWidget {
 public:
  explicit TAccessiblePageButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTab) {}

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && text.isEmpty()) {
      text = Button()->text();
      text.remove(u'&');
    }
    return text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = Button()->isChecked();
    return state;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (widget()->isEnabled()) names << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (action == pressAction() || action == toggleAction()) {
      if (widget()->isEnabled()) Button()->click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* PageButtonInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TPageButton::staticMetaObject.className()) && object && object->isWidgetType())
    return new TAccessiblePageButton(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

TTabMenuFrame::TTabMenuFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabMenuFrame"));
  static const bool accessible = (QAccessible::installFactory(PageButtonInterface), true);
  (void)accessible;
  Group = new QButtonGroup(this);
  Group->setExclusive(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  const std::array<std::pair<const char*, const char*>, kExtendedPageCount> buttons{{
      {"sbStandard", "Standard"},
      {"sbExtended", "Extended"},
      {"sbLyrics", "Lyrics"},
      {"sbCoverArt", "Cover art"},
      {"sbOriginal", "Original"},
      {"sbUrlLinks", "URL links"},
      {"sbUserDefined", "User defined"},
  }};
  for (int page = 0; page < kExtendedPageCount; ++page) {
    auto* button = new TPageButton(this);
    button->setObjectName(QString::fromLatin1(buttons[size_t(page)].first));
    // Screen readers speak a text button by its text, which follows the language; a
    // fixed accessible name would stay English.
    button->setText(QString::fromLatin1(buttons[size_t(page)].second));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A screen reader hears of the tab now selected (or no longer).
    connect(button, &QAbstractButton::toggled, button, [button] {
      QAccessible::State changed;
      changed.selected = true;
      QAccessibleStateChangeEvent event(button, changed);
      QAccessible::updateAccessibility(&event);
    });
    Group->addButton(button, page);
    layout->addWidget(button);
    Buttons_[size_t(page)] = button;
  }
  layout->addStretch(1);
  sbStandard = Buttons_[epStandard];
  sbExtended = Buttons_[epExtended];
  sbLyrics = Buttons_[epLyrics];
  sbCoverArt = Buttons_[epCoverArt];
  sbOriginal = Buttons_[epOriginal];
  sbUrlLinks = Buttons_[epUrlLinks];
  sbUserDefined = Buttons_[epUserDefined];
  connect(Group, &QButtonGroup::idClicked, this, &TTabMenuFrame::PageClicked);
}

int TTabMenuFrame::Pressed() const { return Group->checkedId(); }

}  // namespace app
