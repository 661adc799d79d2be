#pragma once
// The program's own action icons, drawn with QPainter at whatever size is asked for, in
// the text colour of the window they belong to. Drawn rather than taken from the style:
// the style's pictures are fixed colours (dark media symbols vanish on a dark skin) and
// some come only at 16 pixels, which a 32-pixel ribbon button shows tiny. Read at paint
// time, the colour follows a skin switched while the program runs.

#include <QColor>
#include <QIcon>

class QWidget;

namespace app {

enum class TDrawnIcon {
  diOpenFolder,
  diSelectSkin,
  diWebsite,
  diGetTags,
  diNumberingTracks,
  diSearchSubfolders,
  diPasteTag,
  diPlay,
  diPause,
  diStop,
  diPrevious,
  diNext,
};

// The icon `kind`, drawn in the WindowText colour of `inkSource` (its Disabled colour
// when the icon is shown disabled); black without a widget. The widget must outlive
// the icon's use, or be gone (then black).
QIcon DrawnIcon(TDrawnIcon kind, const QWidget* inkSource);

}  // namespace app
