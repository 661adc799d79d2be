#include "framesuserdefinedframe.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace app {

TFramesUserDefinedFrame::TFramesUserDefinedFrame(QWidget* parent) : TFramesPage("TFramesUserDefinedFrame", parent) {
  auto* layout = new QVBoxLayout(this);
  cbxUserUrl = AddBox(xfUserURLs, "cbxUserUrl", {}, nullptr);
  cbxUserUrl->setText(QStringLiteral("User URL"));
  layout->addWidget(cbxUserUrl);
  cbxUserText = AddBox(xfUserTexts, "cbxUserText", {}, nullptr);
  cbxUserText->setText(QStringLiteral("User Defined Text"));
  layout->addWidget(cbxUserText);
  layout->addStretch(1);
  UpdateAccessibleNames();
}

void TFramesUserDefinedFrame::ShowValues(const TExtendedValues& values) { Held_ = values; }

void TFramesUserDefinedFrame::TakeValues(TExtendedValues& values) const {
  values.UserURLs = Held_.UserURLs;
  values.UserTexts = Held_.UserTexts;
}

}  // namespace app
