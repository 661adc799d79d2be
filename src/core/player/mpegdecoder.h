#pragma once
// Decodes an MPEG audio file (layers I-III) with libmpg123 into 16-bit stereo at the
// stream's own rate: mono streams are doubled into both channels. The length is exact
// (the whole file is scanned once when opened). Not thread-safe: one thread decodes.

#include <cstdint>
#include <memory>
#include <span>

#include <QString>

namespace app {

class TMpegDecoder {
 public:
  TMpegDecoder();
  ~TMpegDecoder();
  TMpegDecoder(const TMpegDecoder&) = delete;
  TMpegDecoder& operator=(const TMpegDecoder&) = delete;

  // False (and closed) when the file cannot be read or holds no MPEG audio.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const;

  int Rate() const;              // samples per second per channel
  int64_t LengthBytes() const;   // of the decoded 16-bit stereo stream
  int64_t PositionBytes() const;
  // Decodes up to out.size() bytes (a multiple of 4); the count written, 0 at the end
  // or on an error (Failed() tells which).
  size_t Read(std::span<uint8_t> out);
  bool Failed() const;
  // Moves to the start of the MPEG frame holding `bytes`; the new position, or -1.
  int64_t SeekBytes(int64_t bytes);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace app
