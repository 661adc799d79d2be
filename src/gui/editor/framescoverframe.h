#pragma once
// The Cover art page of the extended tag editor: the attached pictures.
// For now the page holds only its check boxes: the values it was shown go back
// unchanged, so a save with its boxes ticked writes exactly what was read.

#include "framespage.h"

namespace app {

class TFramesCoverFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesCoverFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QCheckBox* cbxPicture;

  void cbxPictureClick() { BoxClick(xfCover); }

 private:
  TExtendedValues Held_;
};

}  // namespace app
