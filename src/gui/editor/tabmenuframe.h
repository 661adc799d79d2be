#pragma once
// TTabMenuFrame: the extended tag editor's page buttons, the content of the navigation
// bar's "Frames" group. Seven checkable buttons in one exclusive group: exactly one is
// down once the window has pressed one.
//
// To a screen reader the buttons are page tabs, whose press (or toggle) shows the page:
// as plain checkable buttons they were announced as check boxes whose one action,
// Toggle, ticked the box without showing its page.

#include <array>

#include <QToolButton>
#include <QWidget>

#include "extendedtags.h"

class QButtonGroup;

namespace app {

// One page button: a tool button of its own class, so that accessibility gives it the
// interface of a page tab.
class TPageButton : public QToolButton {
  Q_OBJECT
 public:
  using QToolButton::QToolButton;
};

class TTabMenuFrame : public QWidget {
  Q_OBJECT
 public:
  explicit TTabMenuFrame(QWidget* parent = nullptr);

  // The button of page `page` (in the order of TExtendedPage).
  QToolButton* Button(int page) const { return Buttons_[size_t(page)]; }
  // The page whose button is down; -1 before the first press.
  int Pressed() const;

  QToolButton* sbStandard;
  QToolButton* sbExtended;
  QToolButton* sbLyrics;
  QToolButton* sbCoverArt;
  QToolButton* sbOriginal;
  QToolButton* sbUrlLinks;
  QToolButton* sbUserDefined;
  QButtonGroup* Group;

 signals:
  // A button was pressed by the user (sbStandardClick and its siblings).
  void PageClicked(int page);

 private:
  std::array<QToolButton*, kExtendedPageCount> Buttons_{};
};

}  // namespace app
