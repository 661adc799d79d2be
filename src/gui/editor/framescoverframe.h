#pragma once
// The Cover art page of the extended tag editor: the attached pictures of the first
// selected file in the cover list editor, written into every selected file while
// cbxPicture is ticked.

#include "coverlisteditor.h"
#include "framespage.h"

namespace app {

class TFramesCoverFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesCoverFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;
  void UpdateAccessibleNames() override;

  QCheckBox* cbxPicture;
  TCoverListEditor* Covers;

  void cbxPictureClick() { BoxClick(xfCover); }
};

}  // namespace app
