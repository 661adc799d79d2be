#pragma once
// The single-byte code pages old tags (ID3v1, Lyrics3) may be written in. Their texts
// carry no mark of the page: the user chooses the one their files were written with.
// The conversions are in textcodec.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tags {

enum class TCodePage : uint8_t {
  Windows1252,
  Windows1250,
  Windows1251,
  Windows1253,
  Windows1254,
  Windows1257,
  KOI8R,
  ISO8859_1,
  ISO8859_2,
  ISO8859_5,
  ISO8859_7,
  ISO8859_9,
};

inline constexpr size_t kCodePageCount = 12;
// What every tag reads and writes unless told otherwise.
inline constexpr TCodePage kDefaultCodePage = TCodePage::Windows1252;

struct TCodePageInfo {
  TCodePage Page;
  // "Windows-1251": the name the settings store and the command line takes.
  const char* Name;
  // The characters of bytes 80-FF. A byte the page leaves undefined is the C1 control of
  // its value in 80-9F and U+FFFD above (see scripts/make-codepages).
  std::array<char16_t, 128> High;
};

// In TCodePage order; written by scripts/make-codepages (codepagetables.cpp).
extern const std::array<TCodePageInfo, kCodePageCount> kCodePages;

}  // namespace tags
