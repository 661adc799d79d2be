// The spectrum display: its defaults, how magnitudes become band and peak heights, how
// they fall, and the pixels each draw mode leaves in the off-screen image.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <QTest>
#include <QTimer>

#include "visualization.h"

namespace app {
namespace {

// The main window's colours, so the image test sees what the user sees.
const QColor kBackground(0, 0, 0);
const QColor kBands(0, 128, 255);
const QColor kPeaks(255, 165, 74);

// A magnitude whose pixel height is exactly `pixels` (half a pixel above it, so the
// truncation cannot land one below through rounding).
float MagnitudeFor(int pixels) {
  return (float(pixels) + 0.5f) / 500.0f;
}

QTimer* DisplayTimer(TBASSVisualization& display) {
  return display.findChild<QTimer*>();
}

TEST(Visualization, Defaults) {
  TBASSVisualization display;
  EXPECT_FALSE(display.Active());
  EXPECT_EQ(display.BandFall(), 3);
  EXPECT_EQ(display.BandsColor().rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(display.BandWidth(), 5);
  EXPECT_EQ(display.Color().rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(display.DrawMode(), dmThick);
  EXPECT_EQ(display.width(), 200);
  EXPECT_EQ(display.height(), 50);
  EXPECT_EQ(display.OffsetBottom(), 2);
  EXPECT_EQ(display.OffsetLeft(), 0);
  EXPECT_EQ(display.OffsetTop(), 3);
  EXPECT_EQ(display.PeaksColor().rgb(), QColor(255, 255, 0).rgb());
  EXPECT_EQ(display.PeakFall(), 1);
  EXPECT_TRUE(display.ShowPeaks());
  EXPECT_EQ(display.Bitmap().size(), QSize(200, 50));
  for (int bin = 0; bin < kFFTBins; ++bin) {
    ASSERT_EQ(display.FFTData[size_t(bin)], 0.0f) << bin;
    ASSERT_EQ(display.FallOff(bin), 0) << bin;
    ASSERT_EQ(display.Peak(bin), 0) << bin;
  }
  QTimer* timer = DisplayTimer(display);
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(timer->interval(), 30);
}

struct THeightCase {
  std::string Name;
  int Height;
  float Magnitude;
  int Pixels;
};

void PrintTo(const THeightCase& c, std::ostream* os) {
  *os << c.Name;
}

class VisualizationHeights : public testing::TestWithParam<THeightCase> {};

// Five hundred pixels to the unit, truncated, capped at the height less OffsetTop.
TEST_P(VisualizationHeights, MagnitudeBecomesBandAndPeak) {
  const THeightCase& c = GetParam();
  TBASSVisualization display;
  display.resize(280, c.Height);
  display.FFTData[7] = c.Magnitude;
  display.Tick();
  EXPECT_EQ(display.FallOff(7), c.Pixels);
  EXPECT_EQ(display.Peak(7), c.Pixels);
  EXPECT_EQ(display.FallOff(6), 0);
  EXPECT_EQ(display.FallOff(8), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisualizationHeights,
    testing::Values(THeightCase{"TallDisplay", 100, 0.1f, 50},
                    THeightCase{"ClampedToHeightLessOffsetTop", 35, 0.1f, 32},
                    THeightCase{"NegativeCountsByItsSize", 100, -0.1f, 50},
                    THeightCase{"FractionOfAPixelIsCut", 100, 0.0219f, 10},
                    THeightCase{"JustBelowTheCap", 35, 0.0639f, 31}, THeightCase{"HugeValueIsCapped", 35, 1e30f, 32},
                    THeightCase{"InfinityIsCapped", 35, std::numeric_limits<float>::infinity(), 32},
                    THeightCase{"NotANumberIsSilence", 35, std::numeric_limits<float>::quiet_NaN(), 0}),
    [](const testing::TestParamInfo<THeightCase>& info) { return info.param.Name; });

struct TFallCase {
  std::string Name;
  int PeakFall;
  int BandFall;
  std::vector<int> Input;  // pixel height of the magnitude on each tick
  std::vector<int> Bands;  // band height after each tick
  std::vector<int> Peaks;  // peak height after each tick
};

void PrintTo(const TFallCase& c, std::ostream* os) {
  *os << c.Name;
}

class VisualizationFalls : public testing::TestWithParam<TFallCase> {};

TEST_P(VisualizationFalls, PerTick) {
  const TFallCase& c = GetParam();
  TBASSVisualization display;
  display.resize(280, 100);
  display.SetPeakFall(c.PeakFall);
  display.SetBandFall(c.BandFall);
  for (size_t tick = 0; tick < c.Input.size(); ++tick) {
    display.FFTData[3] = MagnitudeFor(c.Input[tick]);
    display.Tick();
    EXPECT_EQ(display.FallOff(3), c.Bands[tick]) << "tick " << tick;
    EXPECT_EQ(display.Peak(3), c.Peaks[tick]) << "tick " << tick;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VisualizationFalls,
    testing::Values(
        // Silence after a 10-pixel band: the band drops 3 a tick, the peak 1, neither below 0.
        TFallCase{"DefaultsDownToZero", 1, 3, {10, 0, 0, 0, 0, 0}, {10, 7, 4, 1, 0, 0}, {10, 9, 8, 7, 6, 5}},
        TFallCase{"PeakReachesZeroAndStays", 1, 3, {2, 0, 0, 0}, {2, 0, 0, 0}, {2, 1, 0, 0}},
        // A value under the peak but over the band lifts the band only.
        TFallCase{
            "ValueBetweenBandAndPeak", 1, 3, {20, 0, 0, 0, 0, 14}, {20, 17, 14, 11, 8, 14}, {20, 19, 18, 17, 16, 15}},
        // A value at or above the current height sets it at once.
        TFallCase{"RisesAtOnce", 1, 3, {5, 30, 30, 4}, {5, 30, 30, 27}, {5, 30, 30, 29}},
        TFallCase{"OwnFallSteps", 4, 7, {20, 0, 0, 0}, {20, 13, 6, 0}, {20, 16, 12, 8}},
        TFallCase{"FallLargerThanHeight", 50, 50, {20, 0}, {20, 0}, {20, 0}}),
    [](const testing::TestParamInfo<TFallCase>& info) { return info.param.Name; });

// A block of pixels of one colour: columns X1..X2 every Step, rows Y1..Y2 (inclusive).
struct TBlock {
  int X1, X2, Step, Y1, Y2;
  QColor Colour;
};

struct TDrawCase {
  std::string Name;
  TDrawMode Mode;
  bool ShowPeaks;
  std::vector<TBlock> Blocks;  // painted in order over the background
};

void PrintTo(const TDrawCase& c, std::ostream* os) {
  *os << c.Name;
}

class VisualizationDrawing : public testing::TestWithParam<TDrawCase> {};

// A 280 x 35 display (the bands' base row is 35 - OffsetBottom 2 = 33) with OffsetLeft 1:
// bin 0 at 10 pixels (band and peak), bin 1 with a band of 5 under a peak of 7, every
// other bin silent, whose peak mark then lies on the base row.
TEST_P(VisualizationDrawing, ImagePixels) {
  const TDrawCase& c = GetParam();
  TBASSVisualization display;
  display.resize(280, 35);
  display.SetColor(kBackground);
  display.SetBandsColor(kBands);
  display.SetPeaksColor(kPeaks);
  display.SetOffsetLeft(1);
  display.SetDrawMode(c.Mode);
  display.SetShowPeaks(c.ShowPeaks);
  display.FFTData[0] = MagnitudeFor(10);
  display.FFTData[1] = MagnitudeFor(8);
  display.Tick();
  display.FFTData[1] = 0;
  display.Tick();
  ASSERT_EQ(display.FallOff(1), 5);
  ASSERT_EQ(display.Peak(1), 7);

  QImage expected(280, 35, QImage::Format_RGB32);
  expected.fill(kBackground);
  for (const TBlock& block : c.Blocks)
    for (int x = block.X1; x <= block.X2 && x < expected.width(); x += block.Step)
      for (int y = block.Y1; y <= block.Y2; ++y) expected.setPixel(x, y, block.Colour.rgb());

  const QImage& image = display.Bitmap();
  ASSERT_EQ(image.size(), expected.size());
  int wrong = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != expected.pixel(x, y) && ++wrong <= 10)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.pixel(x, y) << ", expected "
                      << expected.pixel(x, y);
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VisualizationDrawing,
    testing::Values(
        // Bin i at x = 2i + 1; a band h high covers rows 33 - h + 1 .. 33, its peak mark
        // the pixel at 33 - peak.
        TDrawCase{"Thin",
                  dmThin,
                  true,
                  {{1, 1, 1, 24, 33, kBands},
                   {1, 1, 1, 23, 23, kPeaks},
                   {3, 3, 1, 29, 33, kBands},
                   {3, 3, 1, 26, 26, kPeaks},
                   {5, 279, 2, 33, 33, kPeaks}}},
        TDrawCase{"ThinWithoutPeaks", dmThin, false, {{1, 1, 1, 24, 33, kBands}, {3, 3, 1, 29, 33, kBands}}},
        // Bin i at x = i + 1, otherwise as thin.
        TDrawCase{"Line",
                  dmLine,
                  true,
                  {{1, 1, 1, 24, 33, kBands},
                   {1, 1, 1, 23, 23, kPeaks},
                   {2, 2, 1, 29, 33, kBands},
                   {2, 2, 1, 26, 26, kPeaks},
                   {3, 279, 1, 33, 33, kPeaks}}},
        // Bin i covers columns 6i + 1 .. 6i + 5 (BandWidth 5 and a free column); a band
        // h high covers rows 33 - h .. 32, its peak mark the row 33 - peak across it.
        TDrawCase{"Thick",
                  dmThick,
                  true,
                  {{1, 5, 1, 23, 32, kBands},
                   {1, 5, 1, 23, 23, kPeaks},
                   {7, 11, 1, 28, 32, kBands},
                   {7, 11, 1, 26, 26, kPeaks},
                   {13, 279, 1, 33, 33, kPeaks},
                   {18, 279, 6, 33, 33, kBackground}}},
        TDrawCase{"ThickWithoutPeaks", dmThick, false, {{1, 5, 1, 23, 32, kBands}, {7, 11, 1, 28, 32, kBands}}}),
    [](const testing::TestParamInfo<TDrawCase>& info) { return info.param.Name; });

TEST(Visualization, ThickBandsFollowBandWidth) {
  TBASSVisualization display;
  display.resize(40, 35);
  display.SetShowPeaks(false);
  display.SetBandWidth(2);
  display.FFTData[1] = MagnitudeFor(4);
  display.Tick();
  // Bin 1 covers columns 3 and 4; columns 2 and 5 belong to the gaps and bin 2.
  const QImage& image = display.Bitmap();
  const QRgb bands = display.BandsColor().rgb();
  const QRgb background = display.Color().rgb();
  EXPECT_EQ(image.pixel(3, 29), bands);
  EXPECT_EQ(image.pixel(4, 32), bands);
  EXPECT_EQ(image.pixel(2, 30), background);
  EXPECT_EQ(image.pixel(5, 30), background);
  EXPECT_EQ(image.pixel(3, 28), background);
  EXPECT_EQ(image.pixel(3, 33), background);
}

struct TBandWidthCase {
  int Value;
  int Result;
};

void PrintTo(const TBandWidthCase& c, std::ostream* os) {
  *os << c.Value << " -> " << c.Result;
}

class VisualizationBandWidth : public testing::TestWithParam<TBandWidthCase> {};

TEST_P(VisualizationBandWidth, OnlyAboveZeroIsTaken) {
  TBASSVisualization display;
  display.SetBandWidth(GetParam().Value);
  EXPECT_EQ(display.BandWidth(), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(Cases, VisualizationBandWidth,
                         testing::Values(TBandWidthCase{0, 5}, TBandWidthCase{-3, 5}, TBandWidthCase{1, 1},
                                         TBandWidthCase{8, 8}));

TEST(Visualization, ActiveStartsAndStopsTheTimer) {
  TBASSVisualization display;
  QTimer* timer = DisplayTimer(display);
  ASSERT_NE(timer, nullptr);
  display.SetActive(true);
  EXPECT_TRUE(display.Active());
  EXPECT_TRUE(timer->isActive());
  display.SetActive(false);
  EXPECT_FALSE(display.Active());
  EXPECT_FALSE(timer->isActive());
}

TEST(Visualization, TheTimerDrawsWhileActiveOnly) {
  TBASSVisualization display;
  display.resize(280, 35);
  display.FFTData[0] = MagnitudeFor(10);
  QTest::qWait(100);
  EXPECT_EQ(display.FallOff(0), 0);
  display.SetActive(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return display.FallOff(0) == 10; }, 2000));
  display.SetActive(false);
  display.FFTData[0] = MagnitudeFor(20);
  QTest::qWait(100);
  EXPECT_EQ(display.FallOff(0), 10);
}

// The player sets Active on each of its own 30 ms ticks: that must not keep restarting
// the display's timer, or the display would never draw.
TEST(Visualization, SettingActiveAgainKeepsTheTimerRunning) {
  TBASSVisualization display;
  display.resize(280, 35);
  display.FFTData[0] = MagnitudeFor(10);
  display.SetActive(true);
  for (int i = 0; i < 20 && display.FallOff(0) == 0; ++i) {
    QTest::qWait(10);
    display.SetActive(true);
  }
  EXPECT_EQ(display.FallOff(0), 10);
}

TEST(Visualization, PaintShowsTheImageOnlyWhileActive) {
  TBASSVisualization display;
  display.resize(280, 35);
  display.SetColor(kBackground);
  display.SetBandsColor(kBands);
  display.SetDrawMode(dmThin);
  display.FFTData[0] = MagnitudeFor(10);
  display.Tick();

  const QImage inactive = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(inactive.size(), QSize(280, 35));
  EXPECT_EQ(inactive.pixel(0, 30), kBackground.rgb());
  EXPECT_EQ(inactive.pixel(0, 33), kBackground.rgb());

  display.SetActive(true);
  const QImage active = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(active.pixel(0, 30), kBands.rgb());
  EXPECT_EQ(active, display.Bitmap().convertToFormat(QImage::Format_RGB32));

  display.SetActive(false);
  const QImage again = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(again.pixel(0, 30), kBackground.rgb());
}

TEST(Visualization, TheImageFollowsTheControlsSize) {
  TBASSVisualization display;
  display.show();
  display.resize(280, 35);
  QCoreApplication::processEvents();
  EXPECT_EQ(display.Bitmap().size(), QSize(280, 35));
  display.resize(120, 60);
  QCoreApplication::processEvents();
  EXPECT_EQ(display.Bitmap().size(), QSize(120, 60));

  // A hidden display gets no resize event until shown; the next tick follows anyway.
  TBASSVisualization hidden;
  hidden.resize(90, 40);
  hidden.Tick();
  EXPECT_EQ(hidden.Bitmap().size(), QSize(90, 40));
}

}  // namespace
}  // namespace app
