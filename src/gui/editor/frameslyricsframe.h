#pragma once
// The Lyrics page of the extended tag editor: the unsynchronised lyrics frames.
// For now the page holds only its check boxes: the values it was shown go back
// unchanged, so a save with its boxes ticked writes exactly what was read.

#include "framespage.h"

namespace app {

class TFramesLyricsFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesLyricsFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QCheckBox* cbxLyrics;

  void cbxLyricsClick() { BoxClick(xfLyrics); }

 private:
  TExtendedValues Held_;
};

}  // namespace app
