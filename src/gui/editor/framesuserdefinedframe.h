#pragma once
// The User defined page of the extended tag editor: the user-defined URL and text
// frames.
// For now the page holds only its check boxes: the values it was shown go back
// unchanged, so a save with its boxes ticked writes exactly what was read.

#include "framespage.h"

namespace app {

class TFramesUserDefinedFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesUserDefinedFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QCheckBox* cbxUserUrl;
  QCheckBox* cbxUserText;

  void cbxUserUrlClick() { BoxClick(xfUserURLs); }
  void cbxUserTextClick() { BoxClick(xfUserTexts); }

 private:
  TExtendedValues Held_;
};

}  // namespace app
