// The spectrum the display draws: a sine shows in its own bin at its own level.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "frequencybands.h"

namespace {

using app::kFFTBins;
using app::TFrequencyBands;

constexpr int kRate = 44100;
using TStereo = std::array<int16_t, 2 * TFrequencyBands::kSamples>;
using TBins = std::array<float, kFFTBins>;

// A sine of `hertz` at `amplitude` (1 = full scale) in the chosen channels.
TStereo Sine(double hertz, double amplitude, bool left = true, bool right = true) {
  TStereo out{};
  for (int n = 0; n < TFrequencyBands::kSamples; ++n) {
    const auto v = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hertz * n / kRate)));
    out[size_t(2 * n)] = left ? v : 0;
    out[size_t(2 * n + 1)] = right ? v : 0;
  }
  return out;
}

// The frequency at the centre of `bin`.
double BinCentre(int bin) {
  return double(bin) * kRate / TFrequencyBands::kSamples;
}

TBins Compute(const TStereo& stereo) {
  TFrequencyBands spectrum;
  TBins bins;
  bins.fill(-1);
  spectrum.Compute(stereo, bins);
  return bins;
}

int Peak(const TBins& bins) {
  return int(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

TEST(Spectrum, FullScaleSineGivesAboutOneInItsBin) {
  const TBins bins = Compute(Sine(BinCentre(64), 1.0));
  EXPECT_EQ(Peak(bins), 64);
  EXPECT_NEAR(bins[64], 1.0f, 0.05f);
  // The Hann window keeps the rest of the spectrum low: half in each neighbour, next to
  // nothing further away.
  EXPECT_NEAR(bins[63], 0.5f, 0.05f);
  EXPECT_NEAR(bins[65], 0.5f, 0.05f);
  EXPECT_LT(bins[60], 0.01f);
  EXPECT_LT(bins[200], 0.01f);
}

TEST(Spectrum, HalfAmplitudeGivesHalf) {
  const TBins bins = Compute(Sine(BinCentre(64), 0.5));
  EXPECT_EQ(Peak(bins), 64);
  EXPECT_NEAR(bins[64], 0.5f, 0.025f);
}

TEST(Spectrum, SilenceGivesZeros) {
  const TBins bins = Compute(TStereo{});
  for (int k = 0; k < kFFTBins; ++k) EXPECT_EQ(bins[size_t(k)], 0.0f) << "bin " << k;
}

TEST(Spectrum, OneChannelIsMixedToHalf) {
  const TBins left = Compute(Sine(BinCentre(64), 1.0, true, false));
  const TBins right = Compute(Sine(BinCentre(64), 1.0, false, true));
  EXPECT_NEAR(left[64], 0.5f, 0.025f);
  EXPECT_NEAR(right[64], 0.5f, 0.025f);
}

TEST(Spectrum, OppositeChannelsCancel) {
  TStereo stereo = Sine(BinCentre(64), 1.0);
  for (size_t n = 1; n < stereo.size(); n += 2) stereo[n] = int16_t(-stereo[n]);
  const TBins bins = Compute(stereo);
  EXPECT_LT(*std::max_element(bins.begin(), bins.end()), 1e-4f);
}

TEST(Spectrum, EachFrequencyPeaksInItsBin) {
  struct TCase {
    double Hertz;
    int Bin;  // round(hertz * 1024 / 44100)
  };
  const TCase cases[] = {{100, 2},     {440, 10},    {1000, 23},   {2500, 58},   {5000, 116},
                         {10000, 232}, {15000, 348}, {20000, 464}, {21800, 506}, {BinCentre(511), 511}};
  for (const TCase& c : cases) {
    const TBins bins = Compute(Sine(c.Hertz, 0.8));
    EXPECT_EQ(Peak(bins), c.Bin) << c.Hertz << " Hz";
    // Between two bin centres a Hann window loses at most about 1.4 dB.
    EXPECT_GT(bins[size_t(c.Bin)], 0.8f * 0.84f) << c.Hertz << " Hz";
    EXPECT_LT(bins[size_t(c.Bin)], 0.8f * 1.05f) << c.Hertz << " Hz";
  }
}

TEST(Spectrum, OneObjectGivesTheSameResultAgain) {
  TFrequencyBands spectrum;
  TBins first, second;
  spectrum.Compute(Sine(BinCentre(30), 1.0), first);
  spectrum.Compute(Sine(BinCentre(100), 1.0), second);
  spectrum.Compute(Sine(BinCentre(30), 1.0), second);
  EXPECT_EQ(first, second);
}

}  // namespace
