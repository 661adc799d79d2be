#include "spectrum.h"

#include <algorithm>

// A stand-in that gives silence, so that the sound output links and runs before the
// transform is in; the transform replaces this whole file.
namespace app {

struct TSpectrum::TImpl {};

TSpectrum::TSpectrum() = default;
TSpectrum::~TSpectrum() = default;

void TSpectrum::Compute(std::span<const int16_t, 2 * kSamples>, std::span<float, kFFTBins> magnitudes) {
  std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);
}

}  // namespace app
