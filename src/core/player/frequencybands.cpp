#include "frequencybands.h"

#include <kissfft/kiss_fftr.h>

#include <array>
#include <cmath>
#include <numbers>
#include <new>

namespace app {

namespace {

// A full-scale sine of amplitude A at a bin's centre gives |X[k]| = A * N/2 * 0.5 over a
// Hann window (N/2 from the real transform's two halves, 0.5 the window's mean), so this
// factor brings it back to A.
constexpr float kScale = 4.0f / float(TFrequencyBands::kSamples);

}  // namespace

struct TFrequencyBands::TImpl {
  kiss_fftr_cfg Config = nullptr;
  std::array<float, kSamples> Window{};
  std::array<kiss_fft_scalar, kSamples> Input{};
  std::array<kiss_fft_cpx, kSamples / 2 + 1> Output{};

  TImpl() {
    Config = kiss_fftr_alloc(kSamples, 0, nullptr, nullptr);
    if (!Config) throw std::bad_alloc();
    // The periodic form: a sine at a bin's centre then leaks into its two neighbours only.
    for (int n = 0; n < kSamples; ++n)
      Window[size_t(n)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kSamples));
  }
  ~TImpl() { kiss_fftr_free(Config); }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;
};

TFrequencyBands::TFrequencyBands() : Impl_(std::make_unique<TImpl>()) {}

TFrequencyBands::~TFrequencyBands() = default;

void TFrequencyBands::Compute(std::span<const int16_t, 2 * kSamples> stereo, std::span<float, kFFTBins> magnitudes) {
  TImpl& d = *Impl_;
  for (size_t n = 0; n < size_t(kSamples); ++n) {
    const float mono = (float(stereo[2 * n]) + float(stereo[2 * n + 1])) / (2.0f * 32768.0f);
    d.Input[n] = mono * d.Window[n];
  }
  kiss_fftr(d.Config, d.Input.data(), d.Output.data());
  // A plain square root: the values are far from overflow, and std::hypot's care for it
  // cost more than the transform itself.
  for (size_t k = 0; k < size_t(kFFTBins); ++k) {
    const float r = d.Output[k].r;
    const float i = d.Output[k].i;
    magnitudes[k] = std::sqrt(r * r + i * i) * kScale;
  }
}

}  // namespace app
