#include "id3v2header.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

#include "id3v2tag.h"
#include "tagerror.h"
#include "tagsconsts.h"

namespace tags {
namespace {

// A byte that is missing at the end of a damaged tag reads as zero.
uint8_t ReadByteOrZero(TMemoryStream& stream) {
  uint8_t b = 0;
  stream.ReadByte(b);
  return b;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  return uint32_t(crc32(crc32(0L, Z_NULL, 0), data, uInt(size)));
}

void PutBigEndian(uint8_t* at, uint32_t value) {
  for (int i = 3; i >= 0; --i, value >>= 8) at[i] = uint8_t(value);
}

uint32_t ReadBigEndianOrZero(TMemoryStream& stream, size_t count) {
  uint8_t buf[5] = {};
  stream.Read(buf, count);
  return ReadBigEndian(std::span<const uint8_t>(buf, count));
}

}  // namespace

void TID3v2Header::SetFlags(TID3v2HeaderFlags flags) {
  if (flags == Flags_) return;
  const TID3v2VersionToSave v = Owner_ ? Owner_->VersionToSave() : ive2_3;
  const auto turnsOn = [&](TID3v2HeaderFlag f) { return flags.Has(f) && !Flags_.Has(f); };
  if ((turnsOn(hfCompressed) && v != ive2_2) ||
      ((turnsOn(hfExperimentalIndicator) || turnsOn(hfExtendedHeader)) && v == ive2_2)) {
    ShowTagError(sNotApplicable, Owner_);
    return;
  }
  if (turnsOn(hfFooterPresent)) {
    ShowTagError(sNotSupported, Owner_);
    return;
  }
  Flags_ = flags;
}

void TID3v2Header::Clear() {
  Exists_ = false;
  MajorVersion_ = 0;
  RevisionNumber_ = 0;
  Flags_ = {};
  Size_ = 0;
}

bool TID3v2Header::LoadFromStream(TMemoryStream& stream) {
  Clear();
  uint8_t b[10];
  if (stream.Read(b, 10) != 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3') return false;
  Exists_ = true;
  MajorVersion_ = b[3];
  RevisionNumber_ = b[4];
  Flags_ = Flags_.With(hfUnsynchronisation, b[5] & 0x80)
               .With(MajorVersion_ == 2 ? hfCompressed : hfExtendedHeader, b[5] & 0x40)
               .With(hfExperimentalIndicator, b[5] & 0x20)
               .With(hfFooterPresent, b[5] & 0x10);
  Size_ = DecodeSyncSafe(std::span<const uint8_t>(b + 6, 4));
  return true;
}

size_t TID3v2Header::SaveToStream(TMemoryStream& stream) const {
  const TID3v2VersionToSave v = Owner_ ? Owner_->VersionToSave() : ive2_3;
  uint8_t flags = 0;
  if (Flags_.Has(hfUnsynchronisation)) flags |= 0x80;
  if (v == ive2_2 ? Flags_.Has(hfCompressed) : Flags_.Has(hfExtendedHeader)) flags |= 0x40;
  if (v != ive2_2 && Flags_.Has(hfExperimentalIndicator)) flags |= 0x20;
  // No footer is ever written, so its flag is not either: a flag without the footer
  // would make other readers look for one that is not there.
  const uint8_t bytes[10] = {'I', 'D', '3', uint8_t(v + 2), 0, flags, 0, 0, 0, 0};
  stream.Write(bytes, 10);
  return stream.Position();
}

uint8_t TID3v2TagRestrictions::ToByte() const {
  return uint8_t(((TagSize & 3) << 6) | ((TextEncoding & 1) << 5) | ((TextSize & 3) << 3) |
                 ((ImageEncoding & 1) << 2) | (ImageSize & 3));
}

void TID3v2TagRestrictions::FromByte(uint8_t value) {
  TagSize = TID3v2TagSizeRestrictions((value >> 6) & 3);
  TextEncoding = TID3v2TextEncodingRestriction((value >> 5) & 1);
  TextSize = TID3v2TextFieldsSizeRestriction((value >> 3) & 3);
  ImageEncoding = TID3v2ImageEncodingRestriction((value >> 2) & 1);
  ImageSize = TID3v2ImageSizeRestriction(value & 3);
}

void TID3v2ExtendedHeader::SetFlags(TID3v2ExtendedHeaderFlags flags) {
  if (Owner_ && Owner_->VersionToSave() == ive2_2) {
    ShowTagError(sNotApplicable, Owner_);
    return;
  }
  Flags_ = flags;
}

uint32_t TID3v2ExtendedHeader::Size() const {
  const int major = Owner_ ? Owner_->Header().MajorVersion() : 0;
  if (major == 3) return Flags_.Has(ehfCRCDataPresent) ? 10 : 6;
  if (major == 4)
    return 6 + (Flags_.Has(ehfTagIsAnUpdate) ? 1 : 0) + (Flags_.Has(ehfCRCDataPresent) ? 6 : 0) +
           (Flags_.Has(ehfTagRestrictions) ? 2 : 0);
  return 0;
}

void TID3v2ExtendedHeader::Clear() {
  Flags_ = {};
  CRCData_ = 0;
  SizeOfPadding_ = 0;
  TagRestrictions_.Clear();
}

void TID3v2ExtendedHeader::LoadFromStream(TMemoryStream& stream, int majorVersion) {
  Clear();
  if (majorVersion == 3) {
    ReadBigEndianOrZero(stream, 4);  // size: the layout follows from the flag
    const uint8_t flags = ReadByteOrZero(stream);
    ReadByteOrZero(stream);
    SizeOfPadding_ = ReadBigEndianOrZero(stream, 4);
    if (flags & 0x80) {
      Flags_.Include(ehfCRCDataPresent);
      CRCData_ = ReadBigEndianOrZero(stream, 4);
    }
  } else if (majorVersion == 4) {
    uint8_t size[4] = {};
    stream.Read(size, 4);
    if (DecodeSyncSafe(size) < 6) return;
    const uint8_t flagBytes = ReadByteOrZero(stream);
    uint8_t flags = 0;
    for (unsigned i = 0; i < flagBytes; ++i) {
      const uint8_t b = ReadByteOrZero(stream);
      if (i == 0) flags = b;
    }
    if (flags & 0x40) {
      Flags_.Include(ehfTagIsAnUpdate);
      ReadByteOrZero(stream);
    }
    if (flags & 0x20) {
      Flags_.Include(ehfCRCDataPresent);
      const uint8_t length = ReadByteOrZero(stream);
      TBytes crc(length);
      crc.resize(stream.Read(crc.data(), length));
      CRCData_ = DecodeSyncSafe(crc);
    }
    if (flags & 0x10) {
      Flags_.Include(ehfTagRestrictions);
      const uint8_t length = ReadByteOrZero(stream);
      uint8_t restrictions = 0;
      for (unsigned i = 0; i < length; ++i) {
        const uint8_t b = ReadByteOrZero(stream);
        if (i == 0) restrictions = b;
      }
      TagRestrictions_.FromByte(restrictions);
    }
  }
}

void TID3v2ExtendedHeader::SaveToStream(TMemoryStream& stream, int majorVersion) const {
  if (majorVersion == 3) {
    const bool crc = Flags_.Has(ehfCRCDataPresent);
    WriteBigEndian(stream, crc ? 10 : 6, 4);
    stream.WriteByte(crc ? 0x80 : 0);
    stream.WriteByte(0);
    WriteBigEndian(stream, SizeOfPadding_, 4);
    if (crc) WriteBigEndian(stream, CRCData_, 4);
  } else if (majorVersion == 4) {
    uint32_t size = 6;
    uint8_t flags = 0;
    if (Flags_.Has(ehfTagIsAnUpdate)) { size += 1; flags |= 0x40; }
    if (Flags_.Has(ehfCRCDataPresent)) { size += 6; flags |= 0x20; }
    if (Flags_.Has(ehfTagRestrictions)) { size += 2; flags |= 0x10; }
    WriteSyncSafe(stream, size, 4);
    stream.WriteByte(1);
    stream.WriteByte(flags);
    if (Flags_.Has(ehfTagIsAnUpdate)) stream.WriteByte(0);
    if (Flags_.Has(ehfCRCDataPresent)) {
      stream.WriteByte(5);
      WriteSyncSafe(stream, CRCData_, 5);
    }
    if (Flags_.Has(ehfTagRestrictions)) {
      stream.WriteByte(1);
      stream.WriteByte(TagRestrictions_.ToByte());
    }
  }
}

uint32_t TID3v2ExtendedHeader::CompleteWritten(TBytes& tag, uint32_t padding) {
  if (Owner_ == nullptr || !Owner_->Header().Flags().Has(hfExtendedHeader)) return padding;
  const TID3v2VersionToSave v = Owner_->VersionToSave();
  if (v == ive2_4) {
    // 2.4: the CRC covers everything after the extended header to the end of the tag,
    // padding included. Before it: size (4), flag byte count (1), flags (1), the empty
    // data of the update flag, and the CRC's own length byte.
    if (!Flags_.Has(ehfCRCDataPresent) || tag.size() < 16) return padding;
    const size_t dataAt = 10 + DecodeSyncSafe(std::span<const uint8_t>(tag.data() + 10, 4));
    const size_t crcAt = 10 + 6 + (Flags_.Has(ehfTagIsAnUpdate) ? 1 : 0) + 1;
    if (dataAt > tag.size() || crcAt + 5 > dataAt) return padding;
    CRCData_ = Crc32(tag.data() + dataAt, tag.size() - dataAt);
    const TBytes crc = EncodeSyncSafe(CRCData_, 5);
    std::copy(crc.begin(), crc.end(), tag.begin() + std::ptrdiff_t(crcAt));
    return padding;
  }
  if (v != ive2_3) return padding;
  // 2.3: size (4, not counting itself), flags (2), size of padding (4), then the CRC (4)
  // over the frames alone, as they are before unsynchronisation.
  const bool crc = Flags_.Has(ehfCRCDataPresent);
  const size_t extSize = crc ? 14 : 10;
  const size_t total = tag.size();
  if (total < 10 + extSize + padding) return padding;
  SizeOfPadding_ = padding;
  if (!Owner_->Header().Flags().Has(hfUnsynchronisation)) {
    PutBigEndian(tag.data() + 16, padding);
    if (crc) {
      CRCData_ = Crc32(tag.data() + 10 + extSize, total - padding - 10 - extSize);
      PutBigEndian(tag.data() + 20, CRCData_);
    }
    return padding;
  }
  // The extended header is unsynchronised with the frames: take the two back to their
  // plain bytes, fill in the fields and unsynchronise them again.
  TMemoryStream plain(TBytes(tag.begin() + 10, tag.end() - std::ptrdiff_t(padding)));
  Resynchronise(plain);
  if (plain.Size() < extSize) return padding;
  if (crc) {
    CRCData_ = Crc32(plain.Data() + extSize, plain.Size() - extSize);
    PutBigEndian(plain.Bytes().data() + 10, CRCData_);
  }
  // Only the padding field changes between the candidates below, and unsynchronisation
  // inserts a byte after a 0xFF followed by 0x00 or by 0xE0 or more: with the field at
  // zero nothing is inserted around it, and the bytes a value costs are counted from the
  // value and the byte after the field alone.
  PutBigEndian(plain.Bytes().data() + 6, 0);
  TMemoryStream unsynchronised(plain.Bytes());
  Unsynchronise(unsynchronised);
  const size_t plainFit = 10 + unsynchronised.Size();
  const int after = plain.Size() > 10 ? plain.Data()[10] : -1;
  const auto inserted = [after](uint64_t value) {
    size_t count = 0;
    for (int i = 0; i < 4; ++i) {
      const int next = i < 3 ? int((value >> (8 * (2 - i))) & 0xFF) : after;
      if (((value >> (8 * (3 - i))) & 0xFF) == 0xFF && (next == 0x00 || next >= 0xE0)) ++count;
    }
    return count;
  };
  // The padding that keeps the tag at its size lies at most four below the one that
  // would with a field that costs nothing. Some sizes have no such padding at all (0x08FF
  // costs a byte when the frames start with one that needs it, 0x08FE leaves the tag a
  // byte short); the tag is then the next size up that has one, so that saving it again
  // finds the same padding and changes nothing. A tag may come out larger than asked (it
  // is then written as a new file), never smaller, as that would leave old tag bytes in
  // front of the audio. Of a size's paddings the largest is taken, for the same reason.
  std::optional<uint64_t> chosen;
  for (size_t size = std::max(total, plainFit); size < std::max(total, plainFit) + 2048 && !chosen; ++size) {
    const uint64_t fit = size - plainFit;
    for (uint64_t below = 0; below <= 4 && below <= fit && !chosen; ++below)
      if (plainFit + fit - below + inserted(fit - below) == size) chosen = fit - below;
  }
  // Not met in practice (a value without 0xFF bytes comes within a few sizes); the tag
  // would then come out a few bytes over, as a larger one may.
  padding = uint32_t(std::min<uint64_t>(chosen.value_or(std::max(total, plainFit) - plainFit), UINT32_MAX));
  PutBigEndian(plain.Bytes().data() + 6, padding);
  TMemoryStream written(plain.Bytes());
  Unsynchronise(written);
  const TBytes& body = written.Bytes();
  SizeOfPadding_ = padding;
  tag.resize(10);
  tag.insert(tag.end(), body.begin(), body.end());
  tag.resize(tag.size() + padding, 0);
  Owner_->SetPadding(int(padding));
  return padding;
}

}  // namespace tags
