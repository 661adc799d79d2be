#pragma once
// An engine without sound, for the tests and the command line: streams are made from
// files the tag engine can measure (their length is the stream's duration at its rate,
// in 16-bit stereo bytes), and time passes only when told (Advance). Init can be told
// to fail, as on a machine without sound.

#include <array>
#include <map>

#include "audioengine.h"

namespace app {

class TNullAudioEngine : public TAudioEngine {
 public:
  // What the tests arrange.
  bool InitFails = false;
  int InitError = aeDriver;  // the code a failing Init gives
  int Inits = 0;             // how often Init was asked
  bool CreateFails = false;  // every StreamCreateFile fails with aeFormat
  bool PlayFails = false;    // every ChannelPlay fails with aeStart
  // Moves every playing stream on by `bytes`; a stream that reaches its end stops.
  void Advance(int64_t bytes);
  // The values a test reads back.
  float VolumeOf(TAudioHandle stream) const;
  int LiveStreams() const { return int(Streams_.size()); }
  // Sets the magnitudes ChannelGetFFT gives while a stream plays.
  std::array<float, kFFTBins> FFT{};

  bool Init() override;
  int ErrorCode() const override { return Error_; }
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
  struct TStream {
    int64_t Length = 0;
    int64_t Position = 0;
    int Rate = 44100;
    float Volume = 1;
    TChannelActivity Activity = caStopped;
  };
  TStream* Find(TAudioHandle stream);
  const TStream* Find(TAudioHandle stream) const;

  bool Ready_ = false;
  mutable int Error_ = aeOk;
  TAudioHandle Next_ = 1;
  std::map<TAudioHandle, TStream> Streams_;
};

}  // namespace app
