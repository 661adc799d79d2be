#pragma once
// The spectrum the display draws: 512 magnitudes of the last 1,024 samples heard, mixed
// to mono, over a Hann window, scaled so that a full-scale sine gives about 1 in its bin.

#include <cstdint>
#include <memory>
#include <span>

#include "audioengine.h"

namespace app {

class TFrequencyBands {
 public:
  static constexpr int kSamples = 1024;
  TFrequencyBands();
  ~TFrequencyBands();
  TFrequencyBands(const TFrequencyBands&) = delete;
  TFrequencyBands& operator=(const TFrequencyBands&) = delete;

  // `stereo`: kSamples interleaved 16-bit frames (left, right), oldest first.
  void Compute(std::span<const int16_t, 2 * kSamples> stereo, std::span<float, kFFTBins> magnitudes);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace app
