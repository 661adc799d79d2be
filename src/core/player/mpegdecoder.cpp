#include "mpegdecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include <QFile>

namespace app {

namespace {

// Libraries before 1.27 need one global initialisation before the first handle; later
// ones do it themselves and keep the call as a no-op. Once for the process, whichever
// thread opens the first file.
void InitLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

constexpr int64_t kFrameBytes = 4;  // one 16-bit stereo sample

}  // namespace

struct TMpegDecoder::TImpl {
  mpg123_handle* Handle = nullptr;
  int Rate = 0;
  int64_t Length = 0;    // bytes
  int64_t Position = 0;  // bytes
  bool Failed = false;

  void Close() {
    if (Handle) {
      mpg123_close(Handle);
      mpg123_delete(Handle);
    }
    Handle = nullptr;
    Rate = 0;
    Length = Position = 0;
    Failed = false;
  }
};

TMpegDecoder::TMpegDecoder() : Impl_(std::make_unique<TImpl>()) {}

TMpegDecoder::~TMpegDecoder() { Impl_->Close(); }

bool TMpegDecoder::Open(const QString& path) {
  Close();
  InitLibrary();
  int error = MPG123_OK;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) return false;
  Impl_->Handle = handle;
  // Damaged frames are the file's business, not the terminal's.
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // One output format whatever the file holds, at the file's own rate: the sink is
  // opened once per stream and the byte positions the player shows mean the same for
  // every file. Set before the first frame is read, so that a mono file is doubled from
  // its first sample on.
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  bool formatSet = mpg123_format_none(handle) == MPG123_OK;
  for (size_t i = 0; formatSet && i < rateCount; ++i)
    formatSet = mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
  const QByteArray name = QFile::encodeName(path);
  long rate = 0;
  int channels = 0, encoding = 0;
  if (!formatSet || mpg123_open(handle, name.constData()) != MPG123_OK ||
      mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels != 2 ||
      encoding != MPG123_ENC_SIGNED_16) {
    Close();
    return false;
  }
  // Scanning reads every frame header once: exact length and a full seek index, so
  // that the position bar and seeking are right for variable bit rates too.
  if (mpg123_scan(handle) != MPG123_OK) {
    Close();
    return false;
  }
  const off_t samples = mpg123_length(handle);
  if (samples <= 0) {
    Close();
    return false;
  }
  Impl_->Rate = int(rate);
  Impl_->Length = int64_t(samples) * kFrameBytes;
  Impl_->Position = 0;
  return true;
}

void TMpegDecoder::Close() { Impl_->Close(); }

bool TMpegDecoder::IsOpen() const { return Impl_->Handle != nullptr; }

int TMpegDecoder::Rate() const { return Impl_->Rate; }

int64_t TMpegDecoder::LengthBytes() const { return Impl_->Length; }

int64_t TMpegDecoder::PositionBytes() const { return Impl_->Position; }

bool TMpegDecoder::Failed() const { return Impl_->Failed; }

size_t TMpegDecoder::Read(std::span<uint8_t> out) {
  if (!Impl_->Handle || Impl_->Failed) return 0;
  const size_t wanted = out.size() - out.size() % kFrameBytes;
  size_t done = 0;
  while (done < wanted) {
    size_t got = 0;
    const int result = mpg123_read(Impl_->Handle, out.data() + done, wanted - done, &got);
    done += got;
    if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
      if (got == 0 && result == MPG123_OK) break;  // nothing more without an end mark
      continue;
    }
    if (result != MPG123_DONE) Impl_->Failed = true;
    break;
  }
  // The library hands out whole samples; keep the count a multiple of one anyway.
  done -= done % kFrameBytes;
  Impl_->Position += int64_t(done);
  return done;
}

int64_t TMpegDecoder::SeekBytes(int64_t bytes) {
  mpg123_handle* handle = Impl_->Handle;
  if (!handle || bytes < 0 || bytes > Impl_->Length) return -1;
  const off_t sample = off_t(bytes / kFrameBytes);
  const int perFrame = mpg123_spf(handle);
  if (perFrame <= 0) return -1;
  // A frame's first output sample is its index times the frame size less the encoder's
  // delay the library cuts away (gapless); that delay is under two frames. Start a few
  // frames past the naive guess and step back to the last frame starting at or before
  // the wanted sample.
  off_t frame = sample / perFrame + 3;
  off_t at = -1;
  for (; frame >= 0; --frame) {
    if (mpg123_seek_frame(handle, frame, SEEK_SET) < 0) continue;
    at = mpg123_tell(handle);
    if (at >= 0 && at <= sample) break;
  }
  if (frame < 0 || at < 0) {
    Impl_->Failed = true;
    return -1;
  }
  Impl_->Failed = false;
  Impl_->Position = int64_t(at) * kFrameBytes;
  return Impl_->Position;
}

}  // namespace app
