#include "visualization.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QResizeEvent>

namespace app {

namespace {

constexpr int kTickMs = 30;
constexpr int kDefaultWidth = 200;
constexpr int kDefaultHeight = 50;
// A magnitude of 1 would be 500 pixels: the player's magnitudes are small fractions.
constexpr float kPixelsPerUnit = 500.0f;

// The image is written pixel by pixel rather than through a painter: a painter on an
// image builds its engine on every begin, and this runs 33 times a second. Every write
// is clipped, since bins past the right edge (and bands on a display lower than its
// offsets) land outside the image.
class TPixelWriter {
 public:
  explicit TPixelWriter(QImage& image) : Image_(image), Width_(image.width()), Height_(image.height()) {}

  void Pixel(int x, int y, QRgb rgb) {
    if (x < 0 || x >= Width_ || y < 0 || y >= Height_) return;
    reinterpret_cast<QRgb*>(Image_.scanLine(y))[x] = rgb;
  }
  // Rows yLow .. yHigh (inclusive) of column x.
  void Column(int x, int yLow, int yHigh, QRgb rgb) {
    if (x < 0 || x >= Width_) return;
    yLow = std::max(yLow, 0);
    yHigh = std::min(yHigh, Height_ - 1);
    for (int y = yLow; y <= yHigh; ++y) reinterpret_cast<QRgb*>(Image_.scanLine(y))[x] = rgb;
  }
  // Columns xLow .. xHigh (inclusive) of row y.
  void Row(int xLow, int xHigh, int y, QRgb rgb) {
    if (y < 0 || y >= Height_) return;
    xLow = std::max(xLow, 0);
    xHigh = std::min(xHigh, Width_ - 1);
    if (xLow > xHigh) return;
    QRgb* line = reinterpret_cast<QRgb*>(Image_.scanLine(y));
    std::fill(line + xLow, line + xHigh + 1, rgb);
  }

 private:
  QImage& Image_;
  int Width_;
  int Height_;
};

}  // namespace

TBASSVisualization::TBASSVisualization(QWidget* parent) : QWidget(parent), Timer_(this) {
  Timer_.setInterval(kTickMs);
  connect(&Timer_, &QTimer::timeout, this, &TBASSVisualization::Tick);
  // The widget paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultWidth, kDefaultHeight);
  Bitmap_ = QImage(size(), QImage::Format_RGB32);
  Bitmap_.fill(Color_);
}

void TBASSVisualization::SetActive(bool active) {
  // The player sets this on every one of its ticks; restarting the running timer each
  // time would keep pushing its timeout away, and the display would never draw.
  if (active == Active_) return;
  Active_ = active;
  if (Active_)
    Timer_.start();
  else
    Timer_.stop();
  update();
}

void TBASSVisualization::SetBandWidth(int value) {
  if (value > 0) BandWidth_ = value;
}

void TBASSVisualization::SetColor(const QColor& value) {
  Color_ = value;
  update();
}

void TBASSVisualization::Tick() {
  // A hidden widget gets its resize event only when shown: follow the size here too.
  if (Bitmap_.size() != size()) Bitmap_ = QImage(size(), QImage::Format_RGB32);
  Bitmap_.fill(Color_);

  const int limit = height() - OffsetTop_;
  const int base = Bitmap_.height() - OffsetBottom_;
  const int x0 = OffsetLeft_;
  const int band = BandWidth_;
  const QRgb bandsRgb = BandsColor_.rgb();
  const QRgb peaksRgb = PeaksColor_.rgb();
  TPixelWriter pixels(Bitmap_);

  for (int i = 0; i < kFFTBins; ++i) {
    float magnitude = std::fabs(FFTData[size_t(i)]) * kPixelsPerUnit;
    if (std::isnan(magnitude)) magnitude = 0;
    // Compared before the conversion, so a huge value cannot overflow the integer.
    const int v = magnitude > float(limit) ? limit : int(magnitude);

    int& peak = FFTPeacks_[size_t(i)];
    int& fall = FFTFallOff_[size_t(i)];
    peak = v >= peak ? v : peak - PeakFall_;
    fall = v >= fall ? v : fall - BandFall_;
    peak = std::max(peak, 0);
    fall = std::max(fall, 0);

    // A line stops short of its end point and a rectangle leaves out its right and bottom
    // edges, so a band `fall` pixels high covers exactly `fall` rows.
    switch (DrawMode_) {
      case dmThin:
      case dmLine: {
        const int x = (DrawMode_ == dmThin ? 2 * i : i) + x0;
        pixels.Column(x, base - fall + 1, base, bandsRgb);
        if (ShowPeaks_) pixels.Pixel(x, base - peak, peaksRgb);
        break;
      }
      case dmThick: {
        const int left = i * (band + 1) + x0;
        for (int y = base - fall; y < base; ++y) pixels.Row(left, left + band - 1, y, bandsRgb);
        if (ShowPeaks_) pixels.Row(left, left + band - 1, base - peak, peaksRgb);
        break;
      }
    }
  }
  update();
}

void TBASSVisualization::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Color_);
  if (Bitmap_.size() != size()) {
    Bitmap_ = QImage(size(), QImage::Format_RGB32);
    Bitmap_.fill(Color_);
  }
  if (Active_) painter.drawImage(0, 0, Bitmap_);
  if (FrameColor_.isValid()) {
    painter.setPen(FrameColor_);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void TBASSVisualization::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Bitmap_.size() == event->size()) return;
  Bitmap_ = QImage(event->size(), QImage::Format_RGB32);
  Bitmap_.fill(Color_);
}

}  // namespace app
