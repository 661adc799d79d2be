#pragma once
// What a save writes into ID3v1 and Lyrics3, which hold single-byte text in one code
// page, when a text has characters that page cannot hold: the ID3v2 tag keeps the text
// whole, and the old tags get a close spelling the page holds, the save is refused, or
// the old field keeps what it had.

#include <string>
#include <string_view>

#include "codepagetables.h"

namespace app {

// The choice of the settings' Tags page and of `--v1-text`.
enum class TV1Text : int {
  Approximate,  // a spelling the page holds ("Кино" -> "Kino")
  Refuse,       // the file is not saved, naming the field
  Keep,         // the ID3v1 (and Lyrics3) field keeps what it held
};

// "approximate", "refuse", "keep"; the word of a choice and back (nothing for another word).
std::string_view V1TextWord(TV1Text choice);
bool V1TextOfWord(std::string_view word, TV1Text& choice);

// The text with each run of characters the page cannot hold transliterated to Latin and
// then to plain ASCII; a character still not held after that becomes '?'. Characters the
// page holds are never touched: "Café" stays "Café" in Windows-1252, "Кино" stays
// "Кино" in Windows-1251. One leading U+FEFF is dropped. Safe to call from any thread:
// each thread builds its transliterator once, on first use.
std::u16string ApproximateForCodePage(std::u16string_view text, tags::TCodePage page);

}  // namespace app
