// The player's decoding cost: a 4-minute 320 kbit/s MP3 decoded by libmpg123 alone (the
// floor), by the player's decoder, and by the player's decoder with a spectrum of every
// 1,024 frames, as the display would ask if it drew every block.
// Usage: player_bench [FILE.mp3]   (without a file, one is made with `lame` in a
// temporary folder)

#include <mpg123.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "mpegdecoder.h"
#include "frequencybands.h"

namespace {

using Clock = std::chrono::steady_clock;

// 4 minutes of two tones and a slow sweep, so that the encoder has real work to keep.
bool MakeFile(const QString& wavPath, const QString& mp3Path) {
  constexpr int kRate = 44100;
  constexpr int kSeconds = 240;
  const int64_t frames = int64_t(kRate) * kSeconds;
  const uint32_t dataBytes = uint32_t(frames * 4);
  QFile wav(wavPath);
  if (!wav.open(QIODevice::WriteOnly)) return false;
  QByteArray header;
  const auto put = [&header](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) header.append(char(v >> (8 * i)));
  };
  header.append("RIFF");
  put(36 + dataBytes, 4);
  header.append("WAVEfmt ");
  put(16, 4);
  put(1, 2);
  put(2, 2);
  put(kRate, 4);
  put(kRate * 4, 4);
  put(4, 2);
  put(16, 2);
  header.append("data");
  put(dataBytes, 4);
  wav.write(header);
  const double pi = std::acos(-1.0);
  std::vector<int16_t> block(2 * 4096);
  for (int64_t at = 0; at < frames;) {
    const int64_t count = std::min<int64_t>(4096, frames - at);
    for (int64_t i = 0; i < count; ++i) {
      const double t = double(at + i) / kRate;
      const double left = 0.3 * std::sin(2 * pi * 440 * t) + 0.2 * std::sin(2 * pi * (200 + 20 * t) * t);
      const double right = 0.3 * std::sin(2 * pi * 1000 * t) + 0.2 * std::sin(2 * pi * 3000 * t);
      block[size_t(2 * i)] = int16_t(std::lround(left * 32767));
      block[size_t(2 * i + 1)] = int16_t(std::lround(right * 32767));
    }
    wav.write(reinterpret_cast<const char*>(block.data()), qint64(count * 4));
    at += count;
  }
  wav.close();
  const std::string command = "lame --quiet -b 320 '" + wavPath.toStdString() + "' '" + mp3Path.toStdString() + "'";
  return std::system(command.c_str()) == 0;
}

// libmpg123 straight, in its own output format: what no player can beat.
int64_t DecodeFloor(const QByteArray& path) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (!handle || mpg123_open(handle, path.constData()) != MPG123_OK) return -1;
  std::vector<uint8_t> buffer(64 * 1024);
  int64_t total = 0;
  for (;;) {
    size_t got = 0;
    const int result = mpg123_read(handle, buffer.data(), buffer.size(), &got);
    total += int64_t(got);
    if (result == MPG123_DONE || (result != MPG123_OK && result != MPG123_NEW_FORMAT)) break;
  }
  mpg123_close(handle);
  mpg123_delete(handle);
  return total;
}

// The player's decoder, optionally with a spectrum of each block of 1,024 frames.
int64_t DecodePlayer(const QString& path, bool spectrum, int* transforms) {
  app::TMpegDecoder decoder;
  if (!decoder.Open(path)) return -1;
  app::TFrequencyBands transform;
  std::array<int16_t, 2 * app::TFrequencyBands::kSamples> block{};
  std::array<float, app::kFFTBins> magnitudes{};
  int64_t total = 0;
  *transforms = 0;
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(block.data()), sizeof block);
  for (;;) {
    const size_t got = decoder.Read(bytes);
    total += int64_t(got);
    if (got < bytes.size()) break;
    if (spectrum) {
      transform.Compute(block, magnitudes);
      ++*transforms;
    }
  }
  return total;
}

template <typename F>
double BestSeconds(int runs, F body) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    body();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir folder;
  QString path;
  if (argc > 1) {
    path = QString::fromLocal8Bit(argv[1]);
  } else {
    path = folder.filePath("bench.mp3");
    std::fprintf(stderr, "making a 4-minute 320 kbit/s file with lame...\n");
    if (!MakeFile(folder.filePath("bench.wav"), path)) {
      std::fprintf(stderr, "could not make the file (is lame installed?)\n");
      return 1;
    }
    QFile::remove(folder.filePath("bench.wav"));
  }
  const QByteArray local = QFile::encodeName(path);
  {
    app::TMpegDecoder probe;  // also initialises the library on versions that need it
    if (!probe.Open(path)) {
      std::fprintf(stderr, "%s: no MPEG audio\n", local.constData());
      return 1;
    }
    std::printf("file: %s, %.1f s of audio at %d Hz\n", local.constData(),
                double(probe.LengthBytes()) / (4.0 * probe.Rate()), probe.Rate());
  }
  constexpr int kRuns = 3;
  int64_t bytes = 0;
  int transforms = 0;
  const double floor = BestSeconds(kRuns, [&] { bytes = DecodeFloor(local); });
  std::printf("libmpg123 alone (floor):        %8.3f s  (%lld bytes)\n", floor, static_cast<long long>(bytes));
  const double decoder = BestSeconds(kRuns, [&] { bytes = DecodePlayer(path, false, &transforms); });
  std::printf("player's decoder:               %8.3f s  (%lld bytes)  ratio %.2f\n", decoder,
              static_cast<long long>(bytes), decoder / floor);
  const double withSpectrum = BestSeconds(kRuns, [&] { bytes = DecodePlayer(path, true, &transforms); });
  std::printf("decoder + spectrum every 1024:  %8.3f s  (%d spectra)  ratio %.2f\n", withSpectrum, transforms,
              withSpectrum / floor);
  return 0;
}
