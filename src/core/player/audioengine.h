#pragma once
// What the player asks of an audio back end: streams created from files, played,
// paused, stopped, positioned and measured in bytes of the decoded stream (16-bit
// samples, two channels, at the stream's own rate), its volume, and the spectrum of what
// is heard. The player calls it only from the window's thread; an engine decodes and
// plays on threads of its own.
//
// Every call on a handle that is 0, freed or unknown fails quietly (false, -1, 0) and
// sets the error code to aeHandle; nothing is freed or driven twice.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include <QString>

namespace app {

using TAudioHandle = uint32_t;

// The codes ErrorCode() gives. They are shown to users ("(Error code: 8)") and stay as
// they are; new ones go at the end.
enum TAudioError : int {
  aeOk = 0,
  aeMemory = 1,        // out of memory
  aeFileOpen = 2,      // the file cannot be opened
  aeDriver = 3,        // no sound device or sound server
  aeHandle = 5,        // the handle is 0, freed or unknown
  aeFormat = 6,        // the file holds no audio the engine decodes
  aePosition = 7,      // a position outside the stream
  aeInit = 8,          // Init() has not succeeded
  aeStart = 9,         // the output could not be started
  aeUnknown = -1,
};

// What ChannelIsActive says.
enum TChannelActivity : int { caStopped = 0, caPlaying = 1, caStalled = 2, caPaused = 3 };

inline constexpr int kFFTBins = 512;  // magnitudes of a 1,024-sample transform

class TAudioEngine {
 public:
  virtual ~TAudioEngine() = default;

  // Opens the default output at 44,100 Hz; false (with the code) when there is none.
  // The engine stays usable: every later call fails quietly.
  virtual bool Init() = 0;
  // The code of the last failed call (aeOk after a success).
  virtual int ErrorCode() const = 0;

  // A stream over the whole file; 0 on failure.
  virtual TAudioHandle StreamCreateFile(const QString& path) = 0;
  // Starts or resumes it (from the start when `restart`).
  virtual bool ChannelPlay(TAudioHandle stream, bool restart) = 0;
  virtual bool ChannelPause(TAudioHandle stream) = 0;
  // Stops it; its position stays. A stopped stream is not active.
  virtual bool ChannelStop(TAudioHandle stream) = 0;
  virtual bool StreamFree(TAudioHandle stream) = 0;

  // Length and position in bytes of the decoded 16-bit stereo stream; -1 on failure.
  virtual int64_t ChannelGetLength(TAudioHandle stream) const = 0;
  virtual int64_t ChannelGetPosition(TAudioHandle stream) const = 0;
  // Moves to `bytes` (rounded down to the start of a whole MPEG frame); false past the end.
  virtual bool ChannelSetPosition(TAudioHandle stream, int64_t bytes) = 0;
  virtual double ChannelBytesToSeconds(TAudioHandle stream, int64_t bytes) const = 0;
  // caStopped at the end of the stream, after Stop, and for an unknown handle.
  virtual TChannelActivity ChannelIsActive(TAudioHandle stream) const = 0;

  // 0 (silent) to 1 (full).
  virtual bool ChannelSetVolume(TAudioHandle stream, float volume) = 0;
  // The 512 magnitudes of the last 1,024 samples heard (mono, Hann window; a full-scale
  // sine gives about 1 in its bin); zeros while nothing is heard.
  virtual bool ChannelGetFFT(TAudioHandle stream, std::span<float, kFFTBins> magnitudes) = 0;

  // Stops the output, and releases the device.
  virtual void Stop() = 0;
  virtual void Free() = 0;
};

// The engine the desktop program plays with. The core knows only the null engine; the
// desktop program installs the real one before its window is made (the command line and
// the tests need no sound).
using TAudioEngineFactory = std::function<std::unique_ptr<TAudioEngine>()>;
void SetAudioEngineFactory(TAudioEngineFactory factory);
std::unique_ptr<TAudioEngine> CreateAudioEngine();

}  // namespace app
