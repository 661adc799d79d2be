#pragma once
// Real MP3 files for the player's tests: a sine tone synthesized as a WAV file and
// encoded by the `lame` program, and plain measures of decoded 16-bit audio (loudness,
// the tone's frequency by its zero crossings) that need no transform.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace tone {

inline bool HaveLame() { return std::system("lame --version >/dev/null 2>&1") == 0; }

// `seconds` of a sine at `frequency` Hz and `amplitude` (0..1 of full scale), the same
// in every channel, as a 16-bit PCM WAV file.
inline bool WriteWav(const std::string& path, int rate, int channels, double seconds, double frequency,
                     double amplitude = 0.5) {
  const int64_t frames = int64_t(std::llround(seconds * rate));
  const uint32_t dataBytes = uint32_t(frames * channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  const auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  const auto text = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
  text("RIFF");
  put(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(uint32_t(channels), 2);
  put(uint32_t(rate), 4);
  put(uint32_t(rate * channels * 2), 4);
  put(uint32_t(channels * 2), 2);
  put(16, 2);
  text("data");
  put(dataBytes, 4);
  const double pi = std::acos(-1.0);
  for (int64_t i = 0; i < frames; ++i) {
    const auto sample = int16_t(std::lround(amplitude * 32767 * std::sin(2 * pi * frequency * double(i) / rate)));
    for (int c = 0; c < channels; ++c) put(uint16_t(sample), 2);
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  return std::fclose(file) == 0 && written;
}

// Encodes at a constant bit rate (kbit/s) and keeps the WAV file's rate.
inline bool Encode(const std::string& wav, const std::string& mp3, int kbps) {
  const std::string command =
      "lame --quiet --noreplaygain -b " + std::to_string(kbps) + " '" + wav + "' '" + mp3 + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// One channel of interleaved 16-bit stereo.
inline std::vector<int16_t> Channel(std::span<const int16_t> stereo, int channel) {
  std::vector<int16_t> out;
  out.reserve(stereo.size() / 2);
  for (size_t i = size_t(channel); i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

inline double Rms(std::span<const int16_t> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (const int16_t s : samples) sum += double(s) * s;
  return std::sqrt(sum / double(samples.size()));
}

// The frequency of a pure tone from how often it crosses zero (with a small dead band so
// that noise around silence does not count).
inline double ZeroCrossingFrequency(std::span<const int16_t> samples, int rate) {
  if (samples.size() < 2) return 0;
  constexpr int kBand = 64;
  int sign = 0, crossings = 0;
  for (const int16_t s : samples) {
    const int now = s > kBand ? 1 : s < -kBand ? -1 : 0;
    if (now == 0) continue;
    if (sign != 0 && now != sign) ++crossings;
    sign = now;
  }
  return crossings / 2.0 / (double(samples.size()) / rate);
}

}  // namespace tone
