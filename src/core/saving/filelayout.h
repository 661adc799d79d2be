#pragma once
// Where the tags of a file lie, measured from its bytes as they are at this moment (never
// as some earlier read found them: the file may have changed since), for the writes and
// copies that move whole tags as bytes: Paste, Remove, Copy.

#include <cstdint>
#include <span>
#include <string>

#include <QByteArray>

#include "fileio.h"

namespace app {

inline constexpr uint64_t kID3v1BlockSize = 128;

struct TFileLayout {
  uint64_t Size = 0;
  // Header, extended header, frames, padding and a 2.4 footer.
  uint64_t ID3v2Region = 0;
  // 128 when the file ends with an ID3v1 tag.
  uint64_t ID3v1Length = 0;
  // The Lyrics3 v2 block in front of the ID3v1 tag (or at the end): its stored size + 15.
  uint64_t Lyrics3Length = 0;
};

TFileLayout MeasureLayout(tags::TFileSystem& fs, const std::string& path);
QByteArray ReadRange(tags::TFileSystem& fs, const std::string& path, uint64_t position, uint64_t count);
// The same on a file already open (`path` names it in errors), for a caller that looks
// at both ends through one handle.
TFileLayout MeasureLayout(tags::TFile& file, const std::string& path);
QByteArray ReadRange(tags::TFile& file, const std::string& path, uint64_t position, uint64_t count);

inline std::span<const uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

}  // namespace app
