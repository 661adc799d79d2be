#pragma once
// The engine the desktop program plays with: libmpg123 decodes on a worker thread,
// Qt Multimedia's QAudioSink plays on the default output, KissFFT gives the spectrum of
// what was last heard. Without a sound device Init fails and every later call fails
// quietly.

#include <memory>

#include "audioengine.h"

namespace app {

class TQtAudioEngine : public TAudioEngine {
 public:
  TQtAudioEngine();
  ~TQtAudioEngine() override;

  bool Init() override;
  int ErrorCode() const override;
  TAudioHandle StreamCreateFile(const QString& path) override;
  bool ChannelPlay(TAudioHandle stream, bool restart) override;
  bool ChannelPause(TAudioHandle stream) override;
  bool ChannelStop(TAudioHandle stream) override;
  bool StreamFree(TAudioHandle stream) override;
  int64_t ChannelGetLength(TAudioHandle stream) const override;
  int64_t ChannelGetPosition(TAudioHandle stream) const override;
  bool ChannelSetPosition(TAudioHandle stream, int64_t bytes) override;
  double ChannelBytesToSeconds(TAudioHandle stream, int64_t bytes) const override;
  TChannelActivity ChannelIsActive(TAudioHandle stream) const override;
  bool ChannelSetVolume(TAudioHandle stream, float volume) override;
  bool ChannelGetFFT(TAudioHandle stream, std::span<float, kFFTBins> magnitudes) override;
  void Stop() override;
  void Free() override;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl_;
};

}  // namespace app
