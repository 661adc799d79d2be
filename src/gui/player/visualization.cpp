#include "visualization.h"

// Stand-in until the display is built.
namespace app {
TBASSVisualization::TBASSVisualization(QWidget* parent) : QWidget(parent) {}
void TBASSVisualization::SetActive(bool active) { Active_ = active; }
void TBASSVisualization::SetBandWidth(int value) { if (value > 0) BandWidth_ = value; }
void TBASSVisualization::SetColor(const QColor& value) { Color_ = value; }
void TBASSVisualization::Tick() {}
void TBASSVisualization::paintEvent(QPaintEvent*) {}
void TBASSVisualization::resizeEvent(QResizeEvent*) {}
}  // namespace app
