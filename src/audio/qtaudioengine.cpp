#include "qtaudioengine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>

#include "mpegdecoder.h"
#include "frequencybands.h"

namespace app {

namespace {

constexpr int64_t kSampleBytes = 4;         // 16-bit stereo
constexpr size_t kChunkBytes = 16 * 1024;   // one decode step, about 0.1 s at 44.1 kHz
constexpr size_t kRingBytes = 256 * 1024;   // decoded ahead of the sink, about 1.5 s
constexpr size_t kHistoryBytes = 256 * 1024;  // handed to the sink, for the spectrum
// The sink counts what it played; once that is this close to what it was handed after
// the decoder's end, the stream has been heard to its end.
constexpr int64_t kDrainSlackMs = 50;
// What the sink holds ahead of the speaker: the window's thread feeds it, and a busy
// window (a big folder loading) must not make the sound stutter. Position, pause and seek
// do not wait on it.
constexpr int64_t kSinkBufferMs = 500;
// A sink that idles this long with nothing left to play is done, whatever its clock says.
constexpr qint64 kIdleEndMs = 1000;

// A byte queue of fixed capacity.
class TRing {
 public:
  explicit TRing(size_t capacity) : Data_(capacity) {}
  size_t Size() const { return Size_; }
  size_t Free() const { return Data_.size() - Size_; }
  void Clear() { Head_ = Size_ = 0; }
  void Push(const uint8_t* bytes, size_t count) {
    count = std::min(count, Free());
    size_t tail = (Head_ + Size_) % Data_.size();
    for (size_t done = 0; done < count;) {
      const size_t piece = std::min(count - done, Data_.size() - tail);
      std::memcpy(Data_.data() + tail, bytes + done, piece);
      done += piece;
      tail = (tail + piece) % Data_.size();
    }
    Size_ += count;
  }
  size_t Pop(uint8_t* out, size_t count) {
    count = std::min(count, Size_);
    for (size_t done = 0; done < count;) {
      const size_t piece = std::min(count - done, Data_.size() - Head_);
      std::memcpy(out + done, Data_.data() + Head_, piece);
      done += piece;
      Head_ = (Head_ + piece) % Data_.size();
    }
    Size_ -= count;
    return count;
  }

 private:
  std::vector<uint8_t> Data_;
  size_t Head_ = 0;
  size_t Size_ = 0;
};

struct TStream;

// What the sink pulls from: the decoded bytes the worker queued, and nothing while it
// is behind (the sink idles and picks up again).
class TStreamDevice : public QIODevice {
 public:
  explicit TStreamDevice(TStream& stream) : Stream_(stream) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override;
  bool atEnd() const override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  TStream& Stream_;
};

// One file being played. The worker thread owns the decoding; the window's thread owns
// the sink. The two meet in the queue under `Lock`; a seek holds `DecoderLock` too, so
// that the worker never queues bytes decoded before it.
struct TStream {
  TStream() : Ring(kRingBytes), History(kHistoryBytes) {}
  ~TStream() {
    StopSink();
    StopWorker();
  }
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Set before the worker starts, then only read.
  int Rate = 0;
  int64_t Length = 0;

  std::mutex DecoderLock;
  TMpegDecoder Decoder;

  mutable std::mutex Lock;
  std::condition_variable Wake;
  TRing Ring;
  bool DecoderEnd = false;
  bool Quit = false;
  uint64_t Generation = 0;  // counts seeks
  // What the sink was handed since it started at `Base`, and the last of it.
  int64_t Handed = 0;
  std::vector<uint8_t> History;

  std::thread Worker;

  // The window's thread only.
  int64_t Base = 0;    // the stream position the running sink started from
  int64_t Resume = 0;  // the position while no sink runs
  std::unique_ptr<TStreamDevice> Device;
  std::unique_ptr<QAudioSink> Sink;
  float Volume = 1;
  TChannelActivity State = caStopped;
  QElapsedTimer IdleSince;

  int64_t BytesPerSecond() const { return int64_t(Rate) * kSampleBytes; }

  void Run() {
    try {
      std::vector<uint8_t> chunk(kChunkBytes);
      for (;;) {
        {
          std::unique_lock lock(Lock);
          Wake.wait(lock, [this] { return Quit || (!DecoderEnd && Ring.Free() >= kChunkBytes); });
          if (Quit) return;
        }
        uint64_t generation = 0;
        size_t got = 0;
        {
          std::lock_guard decoderLock(DecoderLock);
          {
            std::lock_guard lock(Lock);
            generation = Generation;
          }
          got = Decoder.Read(chunk);
        }
        {
          std::lock_guard lock(Lock);
          if (generation != Generation) continue;  // a seek came in between
          if (got == 0)
            DecoderEnd = true;  // the end, or a damaged file: what came so far is played
          else
            Ring.Push(chunk.data(), got);
        }
        Wake.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(Lock);
      DecoderEnd = true;
    }
  }

  void StopWorker() {
    {
      std::lock_guard lock(Lock);
      Quit = true;
    }
    Wake.notify_all();
    if (Worker.joinable()) Worker.join();
  }

  // Bytes the sink has played since it started, by its own clock, never more than it
  // was handed.
  int64_t Heard() const {
    if (!Sink) return 0;
    int64_t handed = 0;
    {
      std::lock_guard lock(Lock);
      handed = Handed;
    }
    const int64_t played = Sink->processedUSecs() * BytesPerSecond() / 1000000;
    return std::clamp(played - played % kSampleBytes, int64_t(0), handed);
  }

  int64_t Position() const {
    if (!Sink || State == caStopped) return Resume;
    return std::min(Length, Base + Heard());
  }

  // Ends the sink; the position stays where it was heard.
  void StopSink() {
    if (!Sink) return;
    if (State != caStopped) Resume = Position();
    Sink->stop();
    Sink.reset();
    Device.reset();
    IdleSince.invalidate();
  }

  // Moves the decoder to the frame holding `bytes` and drops everything decoded ahead.
  // The sink must not run.
  bool Reposition(int64_t bytes) {
    int64_t at = -1;
    {
      std::lock_guard decoderLock(DecoderLock);
      at = Decoder.SeekBytes(bytes);
      std::lock_guard lock(Lock);
      ++Generation;
      Ring.Clear();
      DecoderEnd = false;
      Handed = 0;
    }
    Wake.notify_all();
    if (at < 0) return false;
    Base = Resume = at;
    return true;
  }

  // Called by the sink on the window's thread.
  qint64 Pull(char* data, qint64 maxSize) {
    std::lock_guard lock(Lock);
    const size_t wanted = size_t(std::max<qint64>(0, maxSize)) / kSampleBytes * kSampleBytes;
    const size_t got = Ring.Pop(reinterpret_cast<uint8_t*>(data), wanted);
    for (size_t i = 0; i < got;) {
      const size_t at = size_t(Handed % int64_t(History.size()));
      const size_t piece = std::min(got - i, History.size() - at);
      std::memcpy(History.data() + at, data + i, piece);
      i += piece;
      Handed += int64_t(piece);
    }
    if (got) Wake.notify_all();
    return qint64(got);
  }

  // The 1,024 frames that end where the sink is heard now (zeros before the start).
  void LastHeard(std::span<int16_t, 2 * TFrequencyBands::kSamples> out) const {
    std::fill(out.begin(), out.end(), int16_t(0));
    const int64_t heard = Heard();
    std::lock_guard lock(Lock);
    const int64_t want = int64_t(out.size()) * 2;
    const int64_t oldest = std::max<int64_t>(0, Handed - int64_t(History.size()));
    const int64_t end = std::clamp(heard, oldest, Handed);
    const int64_t begin = std::max(oldest, end - want);
    auto* bytes = reinterpret_cast<uint8_t*>(out.data()) + (want - (end - begin));
    for (int64_t at = begin; at < end; ++at) *bytes++ = History[size_t(at % int64_t(History.size()))];
  }

  bool Drained() {
    std::lock_guard lock(Lock);
    return DecoderEnd && Ring.Size() == 0;
  }
};

qint64 TStreamDevice::readData(char* data, qint64 maxSize) { return Stream_.Pull(data, maxSize); }

qint64 TStreamDevice::bytesAvailable() const {
  std::lock_guard lock(Stream_.Lock);
  return qint64(Stream_.Ring.Size()) + QIODevice::bytesAvailable();
}

bool TStreamDevice::atEnd() const { return Stream_.Drained(); }

}  // namespace

struct TQtAudioEngine::TImpl {
  bool Ready = false;
  int Error = aeOk;
  QAudioDevice Output;
  TAudioHandle Next = 1;
  std::map<TAudioHandle, std::unique_ptr<TStream>> Streams;
  std::unique_ptr<TFrequencyBands> Spectrum;

  bool Fail(int code) {
    Error = code;
    return false;
  }

  // The stream of a handle, or null with the code set.
  TStream* Find(TAudioHandle handle) {
    if (!Ready) {
      Error = aeInit;
      return nullptr;
    }
    const auto found = Streams.find(handle);
    if (handle == 0 || found == Streams.end()) {
      Error = aeHandle;
      return nullptr;
    }
    return found->second.get();
  }

  // Notices the end of a playing stream: the decoder is done, the queue is empty and
  // the sink has played what it was handed. The sink is left to idle out, so that
  // nothing of the last fraction of a second is cut.
  void Update(TStream& s) {
    if (s.State != caPlaying || !s.Sink) return;
    if (!s.Drained() || s.Sink->state() != QAudio::IdleState) {
      s.IdleSince.invalidate();
      return;
    }
    if (!s.IdleSince.isValid()) s.IdleSince.start();
    int64_t handed = 0;
    {
      std::lock_guard lock(s.Lock);
      handed = s.Handed;
    }
    const int64_t slack = s.BytesPerSecond() * kDrainSlackMs / 1000;
    if (s.Heard() + slack >= handed || s.IdleSince.elapsed() >= kIdleEndMs) {
      s.State = caStopped;
      s.Resume = s.Length;
    }
  }

  bool StartSink(TStream& s) {
    s.StopSink();
    {
      // A head start for the sink: the worker needs well under a millisecond for it.
      std::unique_lock lock(s.Lock);
      s.Wake.wait_for(lock, std::chrono::milliseconds(500),
                      [&s] { return s.DecoderEnd || s.Ring.Size() >= 2 * kChunkBytes; });
    }
    QAudioFormat format;
    format.setSampleRate(s.Rate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    s.Device = std::make_unique<TStreamDevice>(s);
    s.Device->open(QIODevice::ReadOnly);
    s.Sink = std::make_unique<QAudioSink>(Output, format);
    s.Sink->setVolume(s.Volume);
    s.Sink->setBufferSize(qsizetype(s.BytesPerSecond() * kSinkBufferMs / 1000 / kSampleBytes * kSampleBytes));
    s.Base = s.Resume;
    s.Sink->start(s.Device.get());
    // Without a working server the sink stops at once and says nothing more.
    if (s.Sink->state() == QAudio::StoppedState || s.Sink->error() == QAudio::OpenError ||
        s.Sink->error() == QAudio::FatalError) {
      s.Sink.reset();
      s.Device.reset();
      s.State = caStopped;
      return Fail(aeStart);
    }
    s.State = caPlaying;
    return true;
  }

  void FreeAll() { Streams.clear(); }
};

TQtAudioEngine::TQtAudioEngine() : Impl_(std::make_unique<TImpl>()) {}

TQtAudioEngine::~TQtAudioEngine() { Free(); }

bool TQtAudioEngine::Init() {
  try {
    if (Impl_->Ready) {
      Impl_->Error = aeOk;
      return true;
    }
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull() && !outputs.isEmpty()) output = outputs.front();
    if (output.isNull() || outputs.isEmpty()) return Impl_->Fail(aeDriver);
    Impl_->Output = output;
    Impl_->Spectrum = std::make_unique<TFrequencyBands>();
    Impl_->Ready = true;
    Impl_->Error = aeOk;
    return true;
  } catch (const std::bad_alloc&) {
    return Impl_->Fail(aeMemory);
  } catch (...) {
    return Impl_->Fail(aeDriver);
  }
}

int TQtAudioEngine::ErrorCode() const { return Impl_->Error; }

TAudioHandle TQtAudioEngine::StreamCreateFile(const QString& path) {
  try {
    if (!Impl_->Ready) return Impl_->Fail(aeInit), 0;
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return Impl_->Fail(aeFileOpen), 0;
    // Opening scans the frame headers for the exact length; the decoding itself runs
    // on the stream's worker.
    auto stream = std::make_unique<TStream>();
    if (!stream->Decoder.Open(path)) return Impl_->Fail(aeFormat), 0;
    stream->Rate = stream->Decoder.Rate();
    stream->Length = stream->Decoder.LengthBytes();
    stream->Worker = std::thread([s = stream.get()] { s->Run(); });
    TAudioHandle handle = Impl_->Next++;
    if (handle == 0) handle = Impl_->Next++;
    Impl_->Streams.emplace(handle, std::move(stream));
    Impl_->Error = aeOk;
    return handle;
  } catch (const std::bad_alloc&) {
    return Impl_->Fail(aeMemory), 0;
  } catch (...) {
    return Impl_->Fail(aeUnknown), 0;
  }
}

bool TQtAudioEngine::ChannelPlay(TAudioHandle stream, bool restart) {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    Impl_->Update(*s);
    if (!restart && s->State == caPaused && s->Sink) {
      s->Sink->resume();
      s->State = caPlaying;
      return Impl_->Error = aeOk, true;
    }
    if (!restart && s->State == caPlaying) return Impl_->Error = aeOk, true;
    // A stream that played to its end starts again.
    const bool fromStart = restart || s->Position() >= s->Length;
    s->StopSink();
    if (!s->Reposition(fromStart ? 0 : s->Resume)) return Impl_->Fail(aePosition);
    if (!Impl_->StartSink(*s)) return false;
    Impl_->Error = aeOk;
    return true;
  } catch (const std::bad_alloc&) {
    return Impl_->Fail(aeMemory);
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

bool TQtAudioEngine::ChannelPause(TAudioHandle stream) {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    Impl_->Update(*s);
    if (s->State == caStopped) return Impl_->Fail(aeUnknown);  // nothing plays
    if (s->State == caPlaying && s->Sink) s->Sink->suspend();
    s->State = caPaused;
    Impl_->Error = aeOk;
    return true;
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

bool TQtAudioEngine::ChannelStop(TAudioHandle stream) {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    Impl_->Update(*s);
    s->StopSink();
    s->State = caStopped;
    Impl_->Error = aeOk;
    return true;
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

bool TQtAudioEngine::StreamFree(TAudioHandle stream) {
  try {
    if (!Impl_->Find(stream)) return false;
    Impl_->Streams.erase(stream);  // stops its sink and its worker
    Impl_->Error = aeOk;
    return true;
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

int64_t TQtAudioEngine::ChannelGetLength(TAudioHandle stream) const {
  TStream* s = Impl_->Find(stream);
  if (!s) return -1;
  Impl_->Error = aeOk;
  return s->Length;
}

int64_t TQtAudioEngine::ChannelGetPosition(TAudioHandle stream) const {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return -1;
    Impl_->Update(*s);
    Impl_->Error = aeOk;
    return s->Position();
  } catch (...) {
    return Impl_->Fail(aeUnknown), -1;
  }
}

bool TQtAudioEngine::ChannelSetPosition(TAudioHandle stream, int64_t bytes) {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    if (bytes < 0 || bytes > s->Length) return Impl_->Fail(aePosition);
    Impl_->Update(*s);
    const TChannelActivity was = s->State;
    s->StopSink();
    if (!s->Reposition(bytes)) {
      s->State = caStopped;
      return Impl_->Fail(aePosition);
    }
    // A paused stream stays paused at its new place and starts from there.
    s->State = was == caPlaying ? caStopped : was;
    if (was == caPlaying && !Impl_->StartSink(*s)) return false;
    Impl_->Error = aeOk;
    return true;
  } catch (const std::bad_alloc&) {
    return Impl_->Fail(aeMemory);
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

double TQtAudioEngine::ChannelBytesToSeconds(TAudioHandle stream, int64_t bytes) const {
  TStream* s = Impl_->Find(stream);
  if (!s) return -1;
  if (bytes < 0) return Impl_->Fail(aePosition), -1;
  Impl_->Error = aeOk;
  return double(bytes) / double(s->BytesPerSecond());
}

TChannelActivity TQtAudioEngine::ChannelIsActive(TAudioHandle stream) const {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return caStopped;
    Impl_->Update(*s);
    Impl_->Error = aeOk;
    if (s->State == caPlaying && s->Sink && s->Sink->state() == QAudio::IdleState && !s->Drained())
      return caStalled;  // the decoder is behind
    return s->State;
  } catch (...) {
    Impl_->Error = aeUnknown;
    return caStopped;
  }
}

bool TQtAudioEngine::ChannelSetVolume(TAudioHandle stream, float volume) {
  try {
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    if (std::isnan(volume)) return Impl_->Fail(aeUnknown);
    s->Volume = std::clamp(volume, 0.0f, 1.0f);
    if (s->Sink) s->Sink->setVolume(s->Volume);
    Impl_->Error = aeOk;
    return true;
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

bool TQtAudioEngine::ChannelGetFFT(TAudioHandle stream, std::span<float, kFFTBins> magnitudes) {
  try {
    std::fill(magnitudes.begin(), magnitudes.end(), 0.0f);
    TStream* s = Impl_->Find(stream);
    if (!s) return false;
    Impl_->Update(*s);
    Impl_->Error = aeOk;
    if (s->State != caPlaying || !s->Sink) return true;  // nothing is heard
    std::array<int16_t, 2 * TFrequencyBands::kSamples> heard{};
    s->LastHeard(heard);
    Impl_->Spectrum->Compute(heard, magnitudes);
    return true;
  } catch (const std::bad_alloc&) {
    return Impl_->Fail(aeMemory);
  } catch (...) {
    return Impl_->Fail(aeUnknown);
  }
}

void TQtAudioEngine::Stop() {
  try {
    if (!Impl_->Ready) {
      Impl_->Error = aeInit;
      return;
    }
    for (auto& [handle, stream] : Impl_->Streams) {
      Impl_->Update(*stream);
      stream->StopSink();
      stream->State = caStopped;
    }
    Impl_->Error = aeOk;
  } catch (...) {
    Impl_->Error = aeUnknown;
  }
}

void TQtAudioEngine::Free() {
  try {
    Impl_->FreeAll();
    Impl_->Spectrum.reset();
    Impl_->Output = QAudioDevice();
    Impl_->Error = Impl_->Ready ? aeOk : aeInit;
    Impl_->Ready = false;
  } catch (...) {
    Impl_->Error = aeUnknown;
  }
}

}  // namespace app
