#include "tabmenuframe.h"

#include <QButtonGroup>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

TTabMenuFrame::TTabMenuFrame(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TabMenuFrame"));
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
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(buttons[size_t(page)].first));
    // Screen readers speak a text button by its text, which follows the language; a
    // fixed accessible name would stay English.
    button->setText(QString::fromLatin1(buttons[size_t(page)].second));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
