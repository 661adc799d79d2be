#include "frameslyricsframe.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace app {

TFramesLyricsFrame::TFramesLyricsFrame(QWidget* parent) : TFramesPage("TFramesLyricsFrame", parent) {
  auto* layout = new QVBoxLayout(this);
  cbxLyrics = AddBox(xfLyrics, "cbxLyrics", {}, nullptr);
  cbxLyrics->setText(QStringLiteral("Lyrics"));
  layout->addWidget(cbxLyrics);
  layout->addStretch(1);
  UpdateAccessibleNames();
}

void TFramesLyricsFrame::ShowValues(const TExtendedValues& values) { Held_ = values; }

void TFramesLyricsFrame::TakeValues(TExtendedValues& values) const {
  values.Lyrics = Held_.Lyrics;
  values.LyricsMemo = Held_.LyricsMemo;
}

}  // namespace app
