#include "framescoverframe.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace app {

TFramesCoverFrame::TFramesCoverFrame(QWidget* parent) : TFramesPage("TFramesCoverFrame", parent) {
  auto* layout = new QVBoxLayout(this);
  cbxPicture = AddBox(xfCover, "cbxPicture", {}, nullptr);
  cbxPicture->setText(QStringLiteral("Cover art"));
  layout->addWidget(cbxPicture);
  layout->addStretch(1);
  UpdateAccessibleNames();
}

void TFramesCoverFrame::ShowValues(const TExtendedValues& values) { Held_ = values; }

void TFramesCoverFrame::TakeValues(TExtendedValues& values) const {
  values.Pictures = Held_.Pictures;
}

}  // namespace app
