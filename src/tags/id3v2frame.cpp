#include "id3v2frame.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

#include "id3v2tag.h"
#include "tagerror.h"
#include "tagsconsts.h"
#include "versionconvert.h"

namespace tags {
namespace {

constexpr uint32_t kMax22FrameSize = 16777215;
// What the spare frames of a frame list may hold, in frames and in payload bytes.
constexpr size_t kMaxSpareFrames = 64;
constexpr size_t kMaxSpareBytes = 1 << 20;
// No tag can be larger than this, so no frame inside one can inflate beyond it either;
// the cap keeps a hostile size field from driving the allocation.
constexpr uint32_t kMaxInflatedSize = 268435455;

// Inflates a zlib stream. Stops early, with `complete` false, once the output would pass
// `expected`, so a frame that lies about its size cannot make us allocate without bound.
TBytes Inflate(const TBytes& input, uint32_t expected, bool& complete) {
  complete = false;
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EDecompressionError("Cannot start the zlib decompressor");
  const uint64_t limit = std::min(expected, kMaxInflatedSize);
  TBytes out;
  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = uInt(input.size());
  int rc = Z_OK;
  uint8_t chunk[4096];
  while (rc != Z_STREAM_END) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      const std::string reason = zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "unexpected end of data" : "invalid data");
      inflateEnd(&zs);
      throw EDecompressionError("Corrupt compressed frame data: " + reason);
    }
    const size_t produced = sizeof chunk - zs.avail_out;
    if (out.size() + produced > limit) {
      inflateEnd(&zs);
      return {};
    }
    out.insert(out.end(), chunk, chunk + produced);
  }
  inflateEnd(&zs);
  complete = true;
  return out;
}

TBytes Deflate(const TBytes& input) {
  z_stream zs{};
  if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
    throw EDecompressionError("Cannot start the zlib compressor");
  TBytes out(deflateBound(&zs, uLong(input.size())));
  zs.next_in = const_cast<Bytef*>(input.data());
  zs.avail_in = uInt(input.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw EDecompressionError("Cannot compress frame data");
  return out;
}

template <class Stream>
uint32_t ReadBE(Stream& stream, size_t count) {
  uint8_t buf[4] = {};
  stream.Read(buf, count);
  return ReadBigEndian(std::span<const uint8_t>(buf, count));
}

template <class Stream>
uint32_t ReadSyncSafe4(Stream& stream) {
  uint8_t buf[4] = {};
  stream.Read(buf, 4);
  return DecodeSyncSafe(buf);
}

template <class Stream>
uint8_t ReadByte(Stream& stream) {
  uint8_t b = 0;
  stream.ReadByte(b);
  return b;
}

// Whether offset `at` of the frame area p[0, n) is where a frame may end: at the start
// of another frame header, at padding (nothing but zeros to the end) or at the end.
bool IsFrameBoundary(const uint8_t* p, size_t n, uint64_t at, int major = 4) {
  if (at > n) return false;
  if (at == n) return true;
  if (p[at] == 0) return std::all_of(p + at, p + n, [](uint8_t b) { return b == 0; });
  const size_t nameSize = major == 2 ? 3 : 4;
  if (n - at < (major == 2 ? 6 : 10)) return false;
  TID3v2FrameName name{};
  std::copy(p + at, p + at + nameSize, name.begin());
  return IsValidFrameName(name, major);
}

// A frame name fit to be shown: printable ASCII, or 2.2's three letters and a zero.
bool ShowableName(const TID3v2FrameName& name, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (name[i] < 0x20 || name[i] > 0x7E) return i == 3 && name[i] == 0;
  return true;
}

// A widely used writer stored 2.4 frame sizes as plain big-endian integers instead of
// sync-safe ones. Read as sync-safe, such a size cuts its frame short and the rest of the
// tag looks like padding, so the next save would drop every frame after it. The frame
// headers are walked once: at the first frame whose sync-safe size does not end on a
// boundary while its plain size does, the whole tag is taken to use plain sizes. A size
// below 0x80 reads the same either way and tells nothing.
// The frames a walk by each frame's size finds, with sizes read as plain integers or
// as sync-safe ones: a name that is no frame's is stepped over by its size, as other
// readers do, until a header of zeros or the end. `overran`: a size led past the end.
int FramesWalked(const uint8_t* p, size_t n, bool plain, bool& overran) {
  int found = 0;
  size_t pos = 0;
  overran = false;
  while (n - pos >= 10) {
    if (std::all_of(p + pos, p + pos + 10, [](uint8_t b) { return b == 0; })) break;
    TID3v2FrameName name{};
    std::copy(p + pos, p + pos + 4, name.begin());
    found += IsValidFrameName(name, 4);
    const std::span<const uint8_t> field(p + pos + 4, 4);
    const uint64_t size = plain ? ReadBigEndian(field) : DecodeSyncSafe(field);
    if (size > n - pos - 10) {
      overran = true;
      break;
    }
    pos += 10 + size_t(size);
  }
  return found;
}

bool FirstMismatchSaysPlain(const uint8_t* p, size_t n);

bool HasPlainFrameSizes(const uint8_t* p, size_t n) {
  // Bytes the reader could not parse, kept behind the frames by an earlier save, can make
  // a sync-safe size look wrong where a plain one lands in the padding: plain sizes are
  // taken only when they also find more frames, or as many while the sync-safe ones
  // lead past the end and the plain ones do not, as other readers decide.
  if (!FirstMismatchSaysPlain(p, n)) return false;
  bool plainOverran = false, syncSafeOverran = false;
  const int plain = FramesWalked(p, n, true, plainOverran);
  const int syncSafe = FramesWalked(p, n, false, syncSafeOverran);
  return plain > syncSafe || (plain == syncSafe && syncSafeOverran && !plainOverran);
}

bool FirstMismatchSaysPlain(const uint8_t* p, size_t n) {
  size_t pos = 0;
  while (n - pos >= 10) {
    TID3v2FrameName name{};
    std::copy(p + pos, p + pos + 4, name.begin());
    if (!IsValidFrameName(name, 4)) return false;
    const std::span<const uint8_t> field(p + pos + 4, 4);
    const uint64_t syncSafe = DecodeSyncSafe(field), plain = ReadBigEndian(field);
    const uint64_t next = pos + 10 + syncSafe;
    if (syncSafe != plain && !IsFrameBoundary(p, n, next)) return IsFrameBoundary(p, n, pos + 10 + plain);
    if (next > n) return false;
    pos = size_t(next);
  }
  return false;
}

}  // namespace

// --- TID3v2Frame ------------------------------------------------------------------------

TID3v2Tag* TID3v2Frame::Tag() const { return Collection_ ? Collection_->Owner() : nullptr; }

int TID3v2Frame::Index() const { return Collection_ ? Collection_->IndexOf(this) : -1; }

void TID3v2Frame::SetFrameID(TID3v2FrameID id) {
  FrameID_ = id;
  Name_ = FrameIDToName(id, Tag() ? Tag()->Header().MajorVersion() : 0);
}

void TID3v2Frame::SetName(const std::string& name) {
  if (name.size() == 3 || name.size() == 4) Name_ = MakeFrameName(name);
  FrameID_ = FrameNameToID(Name_, Tag() ? Tag()->Header().MajorVersion() : 0);
}

void TID3v2Frame::SetFlags(TID3v2FrameHeaderFlags flags) {
  const TID3v2VersionToSave v = Tag() ? Tag()->VersionToSave() : ive2_3;
  if (v == ive2_2) {
    ShowTagError(sNotApplicable);
    return;
  }
  if (flags == Flags_) return;
  bool dataLength = Flags_.Has(fhfDataLengthIndicator);
  if (flags.Has(fhfCompressed) != Flags_.Has(fhfCompressed)) {
    // Compression of an unsynchronised payload cannot be changed: the order of the two
    // transformations would be lost.
    if (Flags_.Has(fhfUnsynchronisation)) return;
    if (v == ive2_4) dataLength = flags.Has(fhfCompressed);
  }
  if (flags.Has(fhfEncrypted) && !Flags_.Has(fhfEncrypted)) {
    ShowTagError(sEncryptionNotSupported);
    return;
  }
  Flags_ = flags.With(fhfDataLengthIndicator, dataLength);
  if (v != ive2_4) Flags_.Exclude(fhfUnsynchronisation);
}

void TID3v2Frame::SetEncryptionID(uint8_t value) {
  EncryptionID_ = value;
  Flags_.Include(fhfEncrypted);
}

void TID3v2Frame::SetGroupID(uint8_t value) {
  GroupID_ = value;
  Flags_.Include(fhfGrouping);
}

void TID3v2Frame::Assign(const TID3v2Frame& source) {
  if (&source == this) return;
  Data_.Assign(source.Data_.Bytes());
  DataLength_ = source.DataLength_;
  EncryptionID_ = source.EncryptionID_;
  Flags_ = source.Flags_;
  FrameID_ = source.FrameID_;
  GroupID_ = source.GroupID_;
  Name_ = source.Name_;
  StoredCompressed_ = source.StoredCompressed_;
  Parsed_ = source.Parsed_;
  Unreadable_ = source.Unreadable_;
  UnreadableReason_ = source.UnreadableReason_;
  LayoutVersion_ = source.LayoutVersion_;
}

std::string TID3v2Frame::GetDisplayName() const {
  if (Unreadable_ != TUnreadable::None)
    return (Name_[0] == 0 ? std::string() : Name() + " - ") + "Unreadable bytes (" + std::to_string(DataSize()) + ")";
  if (Name_[0] == 0) return "TID3v2Frame";
  return Name() + " - " + FrameTableRow(FrameID_).Description;
}

// --- TID3v2Frames -----------------------------------------------------------------------

TID3v2Frame& TID3v2Frames::Add() {
  Items_.push_back(std::make_unique<TID3v2Frame>(this));
  return *Items_.back();
}

TID3v2Frame& TID3v2Frames::Insert(int index) {
  const size_t at = size_t(std::clamp(index, 0, Count()));
  return **Items_.insert(Items_.begin() + std::ptrdiff_t(at), std::make_unique<TID3v2Frame>(this));
}

void TID3v2Frames::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  Items_.erase(Items_.begin() + index);
}

void TID3v2Frames::Clear() {
  for (auto& frame : Items_) {
    TBytes bytes = std::move(frame->Data_.Bytes());
    frame->Data_.Assign({});
    // A buffer past the limit is freed here: a rare huge picture does not stay.
    if (SpareBuffers_.size() < kMaxSpareFrames && bytes.capacity() > 0 &&
        SpareBytes_ + bytes.capacity() <= kMaxSpareBytes) {
      SpareBytes_ += bytes.capacity();
      bytes.clear();
      SpareBuffers_.push_back(std::move(bytes));
    }
    if (SpareFrames_.size() < kMaxSpareFrames) SpareFrames_.push_back(std::move(frame));
  }
  Items_.clear();
}

std::unique_ptr<TID3v2Frame> TID3v2Frames::SpareFrame() {
  if (SpareFrames_.empty()) return std::make_unique<TID3v2Frame>(this);
  std::unique_ptr<TID3v2Frame> frame = std::move(SpareFrames_.back());
  SpareFrames_.pop_back();
  frame->FrameID_ = fiUnknown;
  frame->Name_ = {};
  frame->Flags_ = {};
  frame->DataLength_ = 0;
  frame->EncryptionID_ = 0;
  frame->GroupID_ = 0;
  frame->StoredCompressed_ = false;
  frame->Parsed_ = false;
  frame->Unreadable_ = TUnreadable::None;
  frame->UnreadableReason_.clear();
  frame->LayoutVersion_ = 0;
  return frame;
}

TBytes TID3v2Frames::SpareBuffer(size_t size) {
  if (SpareBuffers_.empty()) return {};
  size_t best = 0;
  for (size_t i = 1; i < SpareBuffers_.size(); ++i) {
    const size_t have = SpareBuffers_[i].capacity(), bestHave = SpareBuffers_[best].capacity();
    if (bestHave >= size ? (have >= size && have < bestHave) : have > bestHave) best = i;
  }
  TBytes buffer = std::move(SpareBuffers_[best]);
  if (best + 1 != SpareBuffers_.size()) SpareBuffers_[best] = std::move(SpareBuffers_.back());
  SpareBuffers_.pop_back();
  SpareBytes_ -= buffer.capacity();
  return buffer;
}

void TID3v2Frames::Assign(const TID3v2Frames& source) {
  if (&source == this) return;
  Items_.clear();
  for (const auto& frame : source.Items_) Add().Assign(*frame);
}

TID3v2Frame* TID3v2Frames::GetFrame(TID3v2FrameID id) {
  for (auto& frame : Items_)
    if (frame->FrameID() == id) return frame.get();
  return nullptr;
}

const TID3v2Frame* TID3v2Frames::GetFrame(TID3v2FrameID id) const {
  return const_cast<TID3v2Frames*>(this)->GetFrame(id);
}

int TID3v2Frames::IndexOf(const TID3v2Frame* frame) const {
  for (size_t i = 0; i < Items_.size(); ++i)
    if (Items_[i].get() == frame) return int(i);
  return -1;
}

int TID3v2Frames::MajorVersionRead() const { return Owner_ ? Owner_->Header().MajorVersion() : 0; }

TID3v2VersionToSave TID3v2Frames::VersionToSave() const {
  return Owner_ ? Owner_->VersionToSave() : ive2_3;
}

int TID3v2Frames::LoadFromStream(TMemoryStream& stream) {
  TMemoryReader reader(stream.Data(), stream.Size());
  const int count = LoadFrom(reader);
  stream.Seek(reader.Position());
  return count;
}

int TID3v2Frames::LoadFromBytes(std::span<const uint8_t> bytes) {
  TMemoryReader reader(bytes.data(), bytes.size());
  return LoadFrom(reader);
}

int TID3v2Frames::LoadFrom(TMemoryReader& stream) {
  Clear();
  if (Owner_ && Owner_->OnReadTag()) Owner_->OnReadTag()(this);
  const int major = MajorVersionRead();
  PlainSizes_ = major == 4 && HasPlainFrameSizes(stream.Data() + stream.Position(), stream.Remaining());
  if (PlainSizes_ && Owner_) Owner_->AddReadWarning(sPlainFrameSizes);
  // Only these versions have a frame layout; the frames of any other are absent.
  if (major >= 2 && major <= 4)
    while (!stream.AtEnd()) {
      const size_t start = stream.Position();
      std::string reason;
      const TParse parsed = ParseFrame(stream, major, reason);
      if (parsed == TParse::Frame) continue;
      if (parsed == TParse::Skipped) {
        AddUnreadable(stream, start, stream.Position(), TUnreadable::Frame, std::move(reason));
        continue;
      }
      // The frame area ends here. Zeros to the end are padding; anything else would be
      // lost by the next save if it were taken for padding, so it is kept.
      const uint8_t* p = stream.Data();
      size_t last = stream.Size();
      while (last > start && p[last - 1] == 0) --last;
      if (last > start) {
        TID3v2FrameName name{};
        std::copy(p + start, p + std::min(last, start + (major == 2 ? 3 : 4)), name.begin());
        const std::string frame =
            IsValidFrameName(name, major) ? "the " + FrameNameText(name) + " frame" : std::string("a frame");
        // A frame that runs past the end of the tag cannot be kept whole either: behind
        // new frames and padding it would swallow the padding. Nor can any such bytes
        // of a 2.4 tag: behind frames written with sync-safe sizes they can make readers
        // take every size for a plain integer.
        const bool cut = (Owner_ && Owner_->CutShort()) || IsValidFrameName(name, major) || major == 4;
        if (Owner_ && Owner_->CutShort())
          reason = "the file ends inside " + frame + " (" + std::to_string(last - start) + " bytes read of it)";
        else if (IsValidFrameName(name, major))
          reason = frame + " runs past the end of the tag (" + std::to_string(last - start) + " bytes)";
        else
          reason = std::to_string(last - start) + " bytes after the last frame are neither a frame nor padding";
        AddUnreadable(stream, start, last, cut ? TUnreadable::Cut : TUnreadable::Trailing, std::move(reason));
        stream.Seek(last);
      }
      break;
    }
  if (Owner_) Owner_->SetPadding(int(std::min<size_t>(stream.Remaining(), INT32_MAX)));
  return Count();
}

void TID3v2Frames::AddUnreadable(const TMemoryReader& stream, size_t from, size_t to, TUnreadable kind,
                                 std::string reason) {
  const int major = MajorVersionRead();
  auto frame = SpareFrame();
  const size_t nameSize = std::min<size_t>(major == 2 ? 3 : 4, to - from);
  TID3v2FrameName name{};
  std::copy(stream.Data() + from, stream.Data() + from + nameSize, name.begin());
  // The name is only shown; bytes that are no text would garble a list or a report.
  if (ShowableName(name, nameSize)) frame->Name_ = name;
  frame->FrameID_ = fiUnknown;
  frame->LayoutVersion_ = major;
  frame->Parsed_ = true;
  frame->Unreadable_ = kind;
  TBytes bytes = SpareBuffer(to - from);
  bytes.assign(stream.Data() + from, stream.Data() + to);
  frame->Data_.Assign(std::move(bytes));
  if (Owner_)
    Owner_->AddReadWarning(reason + (kind == TUnreadable::Cut ? "; only a repair can save this tag"
                                                             : "; its bytes are kept as they are"));
  frame->UnreadableReason_ = std::move(reason);
  Items_.push_back(std::move(frame));
}

const TID3v2Frame* TID3v2Frames::UnsavablePart(TID3v2VersionToSave v) const {
  for (const auto& frame : Items_) {
    if (frame->Unreadable_ == TUnreadable::Cut) return frame.get();
    // Another version reads the same bytes by other rules (frame sizes, flags, header
    // lengths): what they hold would change meaning, or hide the frames around them.
    if (frame->Unreadable_ != TUnreadable::None && v + 2 != frame->LayoutVersion_) return frame.get();
  }
  return nullptr;
}

std::vector<std::string> TID3v2Frames::DropUnreadable() {
  std::vector<std::string> dropped;
  for (size_t i = 0; i < Items_.size();) {
    if (Items_[i]->Unreadable_ == TUnreadable::None) {
      ++i;
      continue;
    }
    dropped.push_back(Items_[i]->UnreadableReason_);
    Items_.erase(Items_.begin() + std::ptrdiff_t(i));
  }
  return dropped;
}

// Parses one frame at the position. A frame that cannot be read but whose size says
// where the next one starts is skipped (TParse::Skipped, the position after it, the
// reason in `reason`), as other readers skip it; where the frame area ends (padding, or
// bytes that cannot be a whole frame) the position is back at the start (TParse::End).
TID3v2Frames::TParse TID3v2Frames::ParseFrame(TMemoryReader& stream, int major, std::string& reason) {
  const size_t start = stream.Position();
  const size_t headerSize = major == 2 ? 6 : 10;
  const auto stop = [&] {
    stream.Seek(start);
    return TParse::End;
  };
  // The end of a frame of `declared` bytes after its header, where that is inside the
  // area and a frame, padding or the end of the area follows.
  const auto skipTo = [&](uint64_t declared) -> std::optional<size_t> {
    const uint64_t next = uint64_t(start) + headerSize + declared;
    if (next > stream.Size() || !IsFrameBoundary(stream.Data(), stream.Size(), next, major)) return std::nullopt;
    return size_t(next);
  };
  const auto sizeField = [&]() -> uint64_t {
    const uint8_t* at = stream.Data() + start + (major == 2 ? 3 : 4);
    if (major == 2) return ReadBigEndian(std::span<const uint8_t>(at, 3));
    const std::span<const uint8_t> field(at, 4);
    return major == 3 || PlainSizes_ ? ReadBigEndian(field) : DecodeSyncSafe(field);
  };
  TID3v2FrameName name{};
  stream.Read(name.data(), major == 2 ? 3 : 4);
  if (!IsValidFrameName(name, major)) {
    // Zeros are padding. Another name no version defines (2.2's "TT2" and a zero, which
    // a few writers put into 2.3 tags; lower-case letters) is skipped when its size leads
    // to another frame, to padding or to the end, and the frames after it are read.
    if (std::all_of(name.begin(), name.end(), [](uint8_t b) { return b == 0; }) ||
        stream.Size() - start < headerSize)
      return stop();
    const std::optional<size_t> next = skipTo(sizeField());
    if (!next) return stop();
    const std::string shown = ShowableName(name, major == 2 ? 3 : 4) ? "\"" + FrameNameText(name) + "\"" : "";
    reason = "a frame named " + (shown.empty() ? std::string("with bytes that are no text") : shown) +
             ", which ID3v2 does not define, was skipped";
    stream.Seek(*next);
    return TParse::Skipped;
  }
  if (stream.Size() - start < headerSize) return stop();

  auto frame = SpareFrame();
  frame->Name_ = name;
  frame->FrameID_ = FrameNameToID(name, major);
  frame->LayoutVersion_ = major;
  frame->Parsed_ = true;

  uint32_t size = 0;
  bool metaCompressed = false;
  // Counts the optional header fields against the frame size; a size too small to hold
  // them marks a damaged frame.
  bool broken = false;
  const auto take = [&](uint32_t n) {
    if (size < n) broken = true;
    else size -= n;
  };
  if (major == 2) {
    size = ReadBE(stream, 3);
    // A compressed meta frame carries "z" and the inflated size first. With another
    // method the byte stays part of the payload, so the next frame is read where it is.
    if (frame->FrameID_ == fiMetaCompressed && size >= 5 && stream.Remaining() >= 1 &&
        stream.Data()[stream.Position()] == 'z') {
      stream.Seek(stream.Position() + 1);
      frame->DataLength_ = ReadBE(stream, 4);
      size -= 5;
      metaCompressed = true;
    }
  } else {
    size = major == 3 || PlainSizes_ ? ReadBE(stream, 4) : ReadSyncSafe4(stream);
    const uint8_t status = ReadByte(stream);
    const uint8_t format = ReadByte(stream);
    TID3v2FrameHeaderFlags& f = frame->Flags_;
    if (major == 3) {
      f = f.With(fhfTagAlterDiscarded, status & 0x80)
              .With(fhfFileAlterDiscarded, status & 0x40)
              .With(fhfReadOnly, status & 0x20)
              .With(fhfCompressed, format & 0x80)
              .With(fhfEncrypted, format & 0x40)
              .With(fhfGrouping, format & 0x20);
      if (f.Has(fhfCompressed)) { take(4); frame->DataLength_ = ReadBE(stream, 4); }
      if (f.Has(fhfEncrypted)) { take(1); frame->EncryptionID_ = ReadByte(stream); }
      if (f.Has(fhfGrouping)) { take(1); frame->GroupID_ = ReadByte(stream); }
    } else {
      f = f.With(fhfTagAlterDiscarded, status & 0x40)
              .With(fhfFileAlterDiscarded, status & 0x20)
              .With(fhfReadOnly, status & 0x10)
              .With(fhfGrouping, format & 0x40)
              .With(fhfCompressed, format & 0x08)
              .With(fhfEncrypted, format & 0x04)
              .With(fhfUnsynchronisation, format & 0x02)
              .With(fhfDataLengthIndicator, format & 0x01);
      if (f.Has(fhfGrouping)) { take(1); frame->GroupID_ = ReadByte(stream); }
      if (f.Has(fhfEncrypted)) { take(1); frame->EncryptionID_ = ReadByte(stream); }
      if (f.Has(fhfDataLengthIndicator)) { take(4); frame->DataLength_ = ReadSyncSafe4(stream); }
    }
  }
  const std::string named = "the " + FrameNameText(name) + " frame";
  if (broken) {
    // Its size is sound, its flags are not: skipped, the frames after it are read.
    const std::optional<size_t> next = skipTo(sizeField());
    if (!next) return stop();
    reason = named + " was skipped: its flags ask for more header fields than its " + std::to_string(sizeField()) +
             " bytes hold";
    stream.Seek(*next);
    return TParse::Skipped;
  }
  // A frame that runs past the end of the tag ends the frame area. The frames before it
  // stay: dropping them would lose them at the next save.
  if (stream.Position() > stream.Size() || size > stream.Remaining()) return stop();

  TBytes payload = SpareBuffer(size);
  payload.assign(stream.Data() + stream.Position(), stream.Data() + stream.Position() + size);
  stream.Seek(stream.Position() + size);
  frame->Data_.Assign(std::move(payload));
  if (frame->Flags_.Has(fhfUnsynchronisation)) Resynchronise(frame->Data_);

  // An encrypted payload is carried as it is: inflating it would only fail.
  const bool compressed = frame->Flags_.Has(fhfCompressed) && !frame->Flags_.Has(fhfEncrypted);
  if (compressed || metaCompressed) {
    if (Owner_ && Owner_->OnFrameDecompress()) Owner_->OnFrameDecompress()(frame.get(), frame->Data_);
    bool complete = false;
    TBytes inflated;
    try {
      inflated = Inflate(frame->Data_.Bytes(), frame->DataLength_, complete);
    } catch (const EDecompressionError& e) {
      // Damaged compressed data makes one frame unreadable, not the tag: its bytes stay.
      reason = named + " was skipped: " + e.what();
      return TParse::Skipped;
    }
    if (complete && inflated.size() == frame->DataLength_) {
      frame->Data_.Assign(std::move(inflated));
      frame->DataLength_ = 0;
    } else {
      frame->StoredCompressed_ = compressed;
      metaCompressed = false;
    }
  } else if (frame->Flags_.Has(fhfCompressed)) {
    frame->StoredCompressed_ = true;
  }

  if (metaCompressed) {
    TMemoryStream& inner = frame->Data_;
    TID3v2FrameName innerName{};
    inner.Seek(0);
    inner.Read(innerName.data(), 3);
    if (IsValidFrameName(innerName, 2)) {
      frame->Name_ = innerName;
      frame->FrameID_ = FrameNameToID(innerName, 2);
      frame->DataLength_ = ReadBE(inner, 3);
      const size_t offset = std::min<size_t>(6, inner.Size());
      const size_t length = std::min<size_t>(frame->DataLength_, inner.Size() - offset);
      TBytes innerPayload(inner.Data() + offset, inner.Data() + offset + length);
      inner.Assign(std::move(innerPayload));
    }
    inner.Seek(0);
  }
  frame->Data_.Seek(0);
  Items_.push_back(std::move(frame));
  return TParse::Frame;
}

int TID3v2Frames::SaveToStream(TMemoryStream& stream) {
  const TID3v2VersionToSave v = VersionToSave();
  Dropped_.clear();
  ConvertFramesForVersion(*this, v, MajorVersionRead(), Dropped_);
  // 2.4 unsynchronises frame by frame: the tag's flag asks it of every frame, including
  // those the conversion just made (a year become a recording time), or the header
  // would claim an unsynchronisation no frame carries.
  if (v == ive2_4 && Owner_ && Owner_->Header().Flags().Has(hfUnsynchronisation))
    for (auto& frame : Items_)
      if (frame->Unreadable_ == TUnreadable::None) frame->Flags_.Include(fhfUnsynchronisation);
  // Bytes the reader could not parse go back as the file held them: a skipped frame in
  // its place, whose size leads readers past it; what followed the last frame after
  // every frame, so that a frame added since is not hidden behind it.
  std::vector<const TID3v2Frame*> trailing;
  size_t i = 0;
  while (i < Items_.size()) {
    TID3v2Frame& frame = *Items_[i];
    if (frame.Unreadable_ != TUnreadable::None) {
      if (frame.Unreadable_ == TUnreadable::Frame) stream.Write(frame.Data_.Span());
      else trailing.push_back(&frame);
      ++i;
      continue;
    }
    if (frame.Data_.Size() == 0) {
      Items_.erase(Items_.begin() + std::ptrdiff_t(i));
      continue;
    }
    const TMemoryStream* plain = &frame.Data_;

    if (v == ive2_2) {
      if (plain->Size() > kMax22FrameSize) {
        ShowTagErrorFmt(sFrameSizeMoreThan, Owner_, 16);
        const std::string name = frame.Name();
        if (std::find(Dropped_.begin(), Dropped_.end(), name) == Dropped_.end()) Dropped_.push_back(name);
        Items_.erase(Items_.begin() + std::ptrdiff_t(i));
        continue;
      }
      stream.Write(frame.Name_.data(), 3);
      WriteBigEndian(stream, uint32_t(plain->Size()), 3);
      stream.Write(plain->Span());
      ++i;
      continue;
    }

    TID3v2FrameHeaderFlags& f = frame.Flags_;
    // The payload in memory stays plain: what is written is built beside it, so a second
    // save of the same frames can neither compress nor unsynchronise twice. A payload
    // written as it is (nearly all of them) is not copied first: with a cover picture
    // that copy showed in the commit benchmark.
    TMemoryStream transformed;
    const TMemoryStream* out = plain;
    if (f.Has(fhfCompressed) && !frame.StoredCompressed_) {
      transformed.Assign(Deflate(plain->Bytes()));
      out = &transformed;
      frame.DataLength_ = uint32_t(plain->Size());
    }
    if (v == ive2_4) {
      // Readers of 2.4 learn the inflated size only from the data-length indicator.
      if (f.Has(fhfCompressed)) f.Include(fhfDataLengthIndicator);
      else if (f.Has(fhfDataLengthIndicator) && !frame.StoredCompressed_)
        frame.DataLength_ = uint32_t(plain->Size());
      if (f.Has(fhfUnsynchronisation)) {
        if (out != &transformed) {
          transformed.Assign(plain->Bytes());
          out = &transformed;
        }
        if (!Unsynchronise(transformed)) {
          f.Exclude(fhfUnsynchronisation);
          if (Owner_) Owner_->Header().SetFlags(Owner_->Header().Flags().Without(hfUnsynchronisation));
        }
      }
    }

    uint32_t size = uint32_t(out->Size());
    if (f.Has(fhfCompressed) && v == ive2_3) size += 4;
    if (f.Has(fhfGrouping)) size += 1;
    if (f.Has(fhfEncrypted)) size += 1;
    if (f.Has(fhfDataLengthIndicator) && v == ive2_4) size += 4;

    stream.Write(frame.Name_.data(), 4);
    if (v == ive2_3) {
      WriteBigEndian(stream, size, 4);
      stream.WriteByte(uint8_t((f.Has(fhfTagAlterDiscarded) ? 0x80 : 0) |
                               (f.Has(fhfFileAlterDiscarded) ? 0x40 : 0) |
                               (f.Has(fhfReadOnly) ? 0x20 : 0)));
      stream.WriteByte(uint8_t((f.Has(fhfCompressed) ? 0x80 : 0) | (f.Has(fhfEncrypted) ? 0x40 : 0) |
                               (f.Has(fhfGrouping) ? 0x20 : 0)));
      if (f.Has(fhfCompressed)) WriteBigEndian(stream, frame.DataLength_, 4);
      if (f.Has(fhfEncrypted)) stream.WriteByte(frame.EncryptionID_);
      if (f.Has(fhfGrouping)) stream.WriteByte(frame.GroupID_);
    } else {
      WriteSyncSafe(stream, size, 4);
      stream.WriteByte(uint8_t((f.Has(fhfTagAlterDiscarded) ? 0x40 : 0) |
                               (f.Has(fhfFileAlterDiscarded) ? 0x20 : 0) |
                               (f.Has(fhfReadOnly) ? 0x10 : 0)));
      stream.WriteByte(uint8_t((f.Has(fhfGrouping) ? 0x40 : 0) | (f.Has(fhfCompressed) ? 0x08 : 0) |
                               (f.Has(fhfEncrypted) ? 0x04 : 0) |
                               (f.Has(fhfUnsynchronisation) ? 0x02 : 0) |
                               (f.Has(fhfDataLengthIndicator) ? 0x01 : 0)));
      if (f.Has(fhfGrouping)) stream.WriteByte(frame.GroupID_);
      if (f.Has(fhfEncrypted)) stream.WriteByte(frame.EncryptionID_);
      // A 2.3 frame whose bytes did not inflate may declare more than the 28 bits of a
      // 2.4 indicator; wrapped, the value might match what the bytes do inflate to, and
      // the stored bytes would read back as another payload.
      if (f.Has(fhfDataLengthIndicator))
        WriteSyncSafe(stream, std::min(frame.DataLength_, kMaxInflatedSize), 4);
    }
    stream.Write(out->Span());
    ++i;
  }
  for (const TID3v2Frame* part : trailing) stream.Write(part->Data_.Span());
  return Count();
}

}  // namespace tags
