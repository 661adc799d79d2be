/*
 * Implements the engine interface without sound. Each stream is a record of rate, length,
 * position, volume and activity in Streams_, keyed by numbers taken from Next_. Positions change
 * only through ChannelSetPosition, ChannelPlay with restart, and Advance, which moves every
 * playing stream forward and stops it at its end. Stream calls go through Find, which checks
 * Ready_ and the handle and sets Error_, so streams exist only between a successful Init and Free.
 * The public flags InitFails, CreateFails and PlayFails make those calls fail, and FFT is what a
 * playing stream reports.
 */
#include "nullaudioengine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "mpegaudio.h"

namespace app {

namespace {

// A stream that has reached its end stops, as a real output does when it runs dry.
void StopAtEnd(int64_t position, int64_t length, TChannelActivity& activity) {
  if (activity == caPlaying && position >= length) activity = caStopped;
}

}  // namespace

TNullAudioEngine::TStream* TNullAudioEngine::Find(TAudioHandle stream) {
  // The cast only restores the non-constness this overload's object already has.
  return const_cast<TStream*>(std::as_const(*this).Find(stream));
}

const TNullAudioEngine::TStream* TNullAudioEngine::Find(TAudioHandle stream) const {
  // An engine that is not ready reports aeInit before any handle is looked up; a found stream
  // resets Error_ to aeOk.
  if (!Ready_) {
    Error_ = aeInit;
    return nullptr;
  }
  const auto it = Streams_.find(stream);
  if (it == Streams_.end()) {
    Error_ = aeHandle;
    return nullptr;
  }
  Error_ = aeOk;
  return &it->second;
}

void TNullAudioEngine::Advance(int64_t bytes) {
  // Negative steps are ignored, so positions never move back here.
  if (bytes < 0) return;
  for (auto& [handle, s] : Streams_) {
    if (s.Activity != caPlaying) continue;
    // Clamped: a stream of Length 1000 at 900, advanced by 400, lands on 1000 and is stopped.
    s.Position = std::min(s.Length, s.Position + bytes);
    StopAtEnd(s.Position, s.Length, s.Activity);
  }
}

float TNullAudioEngine::VolumeOf(TAudioHandle stream) const {
  // Looks in Streams_ directly rather than through Find, so Error_ is left as it was; -1 means an
  // unknown handle.
  const auto it = Streams_.find(stream);
  return it == Streams_.end() ? -1.0f : it->second.Volume;
}

bool TNullAudioEngine::Init() {
  // Counts every attempt, failed ones too.
  ++Inits;
  if (InitFails) {
    Error_ = InitError;
    return false;
  }
  Ready_ = true;
  Error_ = aeOk;
  return true;
}

TAudioHandle TNullAudioEngine::StreamCreateFile(const QString& path) {
  if (!Ready_) {
    Error_ = aeInit;
    return 0;
  }
  if (CreateFails) {
    Error_ = aeFormat;
    return 0;
  }
  if (!QFileInfo(path).isFile()) {
    Error_ = aeFileOpen;
    return 0;
  }
  tags::TMPEGAudio mpeg;
  try {
    mpeg.SetFileName(QFile::encodeName(path).toStdString());
    mpeg.Open();
  } catch (const std::exception&) {
    Error_ = aeFileOpen;
    return 0;
  }
  // An exception or an inactive result counts as aeFileOpen. An open file that is not valid, has
  // no rate, or has a negative or NaN duration is aeFormat.
  if (!mpeg.Active()) {
    Error_ = aeFileOpen;
    return 0;
  }
  if (!mpeg.Valid() || mpeg.SamplingRate() <= 0 || !(mpeg.Duration() >= 0)) {
    Error_ = aeFormat;
    return 0;
  }
  TStream s;
  s.Rate = mpeg.SamplingRate();
  // Bytes of 16-bit stereo: 2.5 s at 44,100 Hz is 110,250 samples, times 4 gives 441,000 bytes.
  s.Length = int64_t(std::llround(mpeg.Duration() * s.Rate)) * 4;
  const TAudioHandle handle = Next_++;
  Streams_[handle] = s;
  Error_ = aeOk;
  return handle;
}

bool TNullAudioEngine::ChannelPlay(TAudioHandle stream, bool restart) {
  TStream* s = Find(stream);
  if (!s) return false;
  if (PlayFails) {
    Error_ = aeStart;
    return false;
  }
  if (restart) s->Position = 0;
  s->Activity = caPlaying;
  // Playing a stream already at its end stops it at once.
  StopAtEnd(s->Position, s->Length, s->Activity);
  return true;
}

bool TNullAudioEngine::ChannelPause(TAudioHandle stream) {
  TStream* s = Find(stream);
  if (!s) return false;
  // Only a playing stream pauses; a stopped one stays stopped, and the call still returns true.
  if (s->Activity == caPlaying) s->Activity = caPaused;
  return true;
}

bool TNullAudioEngine::ChannelStop(TAudioHandle stream) {
  TStream* s = Find(stream);
  if (!s) return false;
  s->Activity = caStopped;
  return true;
}

bool TNullAudioEngine::StreamFree(TAudioHandle stream) {
  // Find runs first, so an unknown handle sets aeHandle and returns false.
  if (!Find(stream)) return false;
  Streams_.erase(stream);
  return true;
}

int64_t TNullAudioEngine::ChannelGetLength(TAudioHandle stream) const {
  const TStream* s = Find(stream);
  return s ? s->Length : -1;
}

int64_t TNullAudioEngine::ChannelGetPosition(TAudioHandle stream) const {
  const TStream* s = Find(stream);
  return s ? s->Position : -1;
}

bool TNullAudioEngine::ChannelSetPosition(TAudioHandle stream, int64_t bytes) {
  TStream* s = Find(stream);
  if (!s) return false;
  // A position equal to Length is accepted and stops a playing stream.
  if (bytes < 0 || bytes > s->Length) {
    Error_ = aePosition;
    return false;
  }
  s->Position = bytes;
  StopAtEnd(s->Position, s->Length, s->Activity);
  return true;
}

double TNullAudioEngine::ChannelBytesToSeconds(TAudioHandle stream, int64_t bytes) const {
  const TStream* s = Find(stream);
  if (!s) return -1;
  if (bytes < 0) {
    Error_ = aePosition;
    return -1;
  }
  // Four bytes per stereo sample: 176,400 bytes at 44,100 Hz is 1 second.
  return double(bytes) / (double(s->Rate) * 4.0);
}

TChannelActivity TNullAudioEngine::ChannelIsActive(TAudioHandle stream) const {
  const TStream* s = Find(stream);
  return s ? s->Activity : caStopped;
}

bool TNullAudioEngine::ChannelSetVolume(TAudioHandle stream, float volume) {
  TStream* s = Find(stream);
  if (!s) return false;
  // NaN becomes silence; other values are clamped, so 1.5 gives 1.
  s->Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  return true;
}

bool TNullAudioEngine::ChannelGetFFT(TAudioHandle stream, std::span<float, kFFTBins> magnitudes) {
  const TStream* s = Find(stream);
  // Only a playing stream is heard; a paused or stopped one gives a flat display.
  if (s && s->Activity == caPlaying)
    std::copy(FFT.begin(), FFT.end(), magnitudes.begin());
  else
    std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);
  // True for any valid handle, even when the magnitudes are zeros.
  return s != nullptr;
}

void TNullAudioEngine::Stop() {
  if (!Ready_) {
    Error_ = aeInit;
    return;
  }
  // The output stops: what played is held where it was.
  for (auto& [handle, s] : Streams_)
    if (s.Activity == caPlaying) s.Activity = caPaused;
  Error_ = aeOk;
}

void TNullAudioEngine::Free() {
  if (!Ready_) {
    Error_ = aeInit;
    return;
  }
  // All streams go and Ready_ clears, so later calls fail with aeInit until Init succeeds again.
  Streams_.clear();
  Ready_ = false;
  Error_ = aeOk;
}

}  // namespace app
