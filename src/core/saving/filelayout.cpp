/*
 * Finds where a file's tag blocks lie and reads raw byte ranges. The blocks are the ID3v2 region
 * at the start, a 128-byte ID3v1 block at the very end, and a Lyrics3 v2 block just before it.
 * Each function comes in two forms: one takes a path, opens the file, reads and closes it, and the
 * other works on an open TFile. ID3v1 is measured before Lyrics3 because the Lyrics3 trailer is
 * looked for in front of the ID3v1 block.
 */
#include "filelayout.h"

#include <algorithm>
#include <string_view>

#include "fileio.h"

namespace app {

using namespace tags;

namespace {

constexpr uint64_t kID3v2HeaderSize = 10;
// The six size digits and "LYRICS200" that close a Lyrics3 v2 block.
constexpr uint64_t kLyricsTrailer = 15;
constexpr uint64_t kLyricsBeginSize = 11;

bool Matches(const uint8_t* bytes, std::string_view marker) { return std::equal(marker.begin(), marker.end(), bytes); }

}  // namespace

TFileLayout MeasureLayout(TFileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, TOpenMode::Read);
  const TFileLayout layout = MeasureLayout(*file, path);
  file->Close();
  return layout;
}

TFileLayout MeasureLayout(TFile& file, const std::string& path) {
  TFileLayout layout;
  layout.Size = file.Size();
  const uint64_t size = layout.Size;

  if (size >= kID3v2HeaderSize) {
    uint8_t h[kID3v2HeaderSize];
    ReadExactly(file, 0, h, sizeof h, path);
    if (Matches(h, "ID3")) {
      // The size is synchsafe, four 7-bit digits, so bytes 00 00 02 01 give 2*128+1 = 257 and a
      // region of 267.
      uint64_t region = kID3v2HeaderSize + (uint64_t(h[6] & 0x7F) << 21 | uint64_t(h[7] & 0x7F) << 14 |
                                            uint64_t(h[8] & 0x7F) << 7 | uint64_t(h[9] & 0x7F));
      // The footer repeats the header behind the frames; it belongs to the region.
      if (h[3] == 4 && (h[5] & 0x10) && region + 3 <= size) {
        uint8_t footer[3];
        ReadExactly(file, region, footer, sizeof footer, path);
        if (Matches(footer, "3DI")) region += kID3v2HeaderSize;
      }
      // A header claiming more bytes than the file holds is cut at the file's end.
      layout.ID3v2Region = std::min(region, size);
    }
  }

  if (size >= kID3v1BlockSize) {
    uint8_t marker[3];
    ReadExactly(file, size - kID3v1BlockSize, marker, sizeof marker, path);
    if (Matches(marker, "TAG")) layout.ID3v1Length = kID3v1BlockSize;
  }
  // The Lyrics3 trailer must finish here, directly before any ID3v1 block.
  const uint64_t end = size - layout.ID3v1Length;
  if (end >= kLyricsTrailer + kLyricsBeginSize) {
    uint8_t trailer[kLyricsTrailer];
    ReadExactly(file, end - kLyricsTrailer, trailer, sizeof trailer, path);
    uint64_t stored = 0;
    bool digits = true;
    // A non-digit still folds into stored, but the digits flag rejects the block below.
    for (int i = 0; i < 6; ++i) {
      digits = digits && trailer[i] >= '0' && trailer[i] <= '9';
      stored = stored * 10 + uint64_t(trailer[i] - '0');
    }
    // The stored size includes LYRICSBEGIN but not the 15-byte trailer, and the bound keeps the
    // begin offset from going below zero.
    if (Matches(trailer + 6, "LYRICS200") && digits && stored >= kLyricsBeginSize && stored <= end - kLyricsTrailer) {
      uint8_t begin[kLyricsBeginSize];
      ReadExactly(file, end - kLyricsTrailer - stored, begin, sizeof begin, path);
      if (Matches(begin, "LYRICSBEGIN")) layout.Lyrics3Length = stored + kLyricsTrailer;
    }
  }
  return layout;
}

QByteArray ReadRange(TFileSystem& fs, const std::string& path, uint64_t position, uint64_t count) {
  auto file = fs.Open(path, TOpenMode::Read);
  QByteArray bytes = ReadRange(*file, path, position, count);
  file->Close();
  return bytes;
}

QByteArray ReadRange(TFile& file, const std::string& path, uint64_t position, uint64_t count) {
  QByteArray bytes(qsizetype(count), Qt::Uninitialized);
  ReadExactly(file, position, reinterpret_cast<uint8_t*>(bytes.data()), size_t(count), path);
  return bytes;
}

}  // namespace app
