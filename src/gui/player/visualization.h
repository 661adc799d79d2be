#pragma once
// The spectrum display: bands (thin, thick) or lines of the 512 magnitudes the player
// writes into FFTData, with peak marks that fall more slowly than the bands. It draws on
// its own 30 ms timer into an off-screen image and shows it in one step.

#include <array>

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "audioengine.h"

namespace app {

enum TDrawMode : int { dmThin = 0, dmThick = 1, dmLine = 2 };

class TBASSVisualization : public QWidget {
  Q_OBJECT
  // A skin sets it ("qproperty-frameColor"): a display whose background is the page's
  // own colour (black on High Contrast's black) would otherwise not be seen at all.
  Q_PROPERTY(QColor frameColor READ FrameColor WRITE SetFrameColor)

 public:
  explicit TBASSVisualization(QWidget* parent = nullptr);

  // Drawing on: switches the timer and repaints.
  bool Active() const { return Active_; }
  void SetActive(bool active);
  int BandFall() const { return BandFall_; }
  void SetBandFall(int value) { BandFall_ = value; }
  // The 1-pixel border around the display; none while invalid (the default).
  QColor FrameColor() const { return FrameColor_; }
  void SetFrameColor(const QColor& value) {
    FrameColor_ = value;
    update();
  }
  QColor BandsColor() const { return BandsColor_; }
  void SetBandsColor(const QColor& value) { BandsColor_ = value; }
  // Only a width above 0 is taken.
  int BandWidth() const { return BandWidth_; }
  void SetBandWidth(int value);
  QColor Color() const { return Color_; }
  void SetColor(const QColor& value);
  TDrawMode DrawMode() const { return DrawMode_; }
  void SetDrawMode(TDrawMode mode) { DrawMode_ = mode; }
  int OffsetBottom() const { return OffsetBottom_; }
  void SetOffsetBottom(int value) { OffsetBottom_ = value; }
  int OffsetLeft() const { return OffsetLeft_; }
  void SetOffsetLeft(int value) { OffsetLeft_ = value; }
  int OffsetTop() const { return OffsetTop_; }
  void SetOffsetTop(int value) { OffsetTop_ = value; }
  QColor PeaksColor() const { return PeaksColor_; }
  void SetPeaksColor(const QColor& value) { PeaksColor_ = value; }
  int PeakFall() const { return PeakFall_; }
  void SetPeakFall(int value) { PeakFall_ = value; }
  bool ShowPeaks() const { return ShowPeaks_; }
  void SetShowPeaks(bool value) { ShowPeaks_ = value; }

  // Written by the player on each of its ticks.
  std::array<float, kFFTBins> FFTData{};
  // The band and peak heights in pixels, as last drawn.
  int FallOff(int bin) const { return FFTFallOff_[size_t(bin)]; }
  int Peak(int bin) const { return FFTPeacks_[size_t(bin)]; }
  // One step of drawing (what the timer does): heights from FFTData, then the image.
  void Tick();
  const QImage& Bitmap() const { return Bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QColor FrameColor_;
  bool Active_ = false;
  int BandFall_ = 3;
  QColor BandsColor_ = Qt::white;
  int BandWidth_ = 5;
  QColor Color_ = Qt::black;
  TDrawMode DrawMode_ = dmThick;
  int OffsetBottom_ = 2;
  int OffsetLeft_ = 0;
  int OffsetTop_ = 3;
  QColor PeaksColor_ = Qt::yellow;
  int PeakFall_ = 1;
  bool ShowPeaks_ = true;
  std::array<int, kFFTBins> FFTFallOff_{};
  std::array<int, kFFTBins> FFTPeacks_{};
  QTimer Timer_;
  QImage Bitmap_;
};

}  // namespace app
