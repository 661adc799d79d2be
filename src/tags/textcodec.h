#pragma once
// Text in the four ID3v2 encodings, and the single-byte code pages. Encoding 0 and every
// byte text of ID3v2 is Windows-1252 (other readers take it as Latin-1, so it stays
// that); ID3v1 and Lyrics3 texts are in the code page their tag is given.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codepagetables.h"
#include "id3types.h"

namespace tags {

// Writes the text in the encoding, without terminator or length. Encoding 1 writes the
// mark FF FE first, for an empty text too: every string in encoding 1 must carry one,
// and strict readers drop a frame with a string that lacks it. Other encodings write no
// mark; unknown encodings write nothing.
void WriteEncodedText(TMemoryStream& stream, uint8_t encoding, std::u16string_view text);
// One zero byte for encodings 0 and 3, two for 1 and 2, nothing otherwise.
void WriteTerminator(TMemoryStream& stream, uint8_t encoding);
// Encoding 1 is read in the byte order its mark tells (FE FF big-endian, FF FE or no mark
// little-endian); in the readers below each string is told by its own mark.
// Everything from the position to the end; trailing characters up to U+0020 are removed.
std::u16string ReadEncodedText(TMemoryStream& stream, uint8_t encoding);
// The same for bytes in place: what ReadEncodedText gives for a stream of them.
std::u16string DecodeText(std::span<const uint8_t> bytes, uint8_t encoding);
// One string up to its terminator, which is consumed; no trimming.
std::u16string ReadTerminatedText(TMemoryStream& stream, uint8_t encoding);

// Windows-1252. A character the code page cannot hold becomes '?'; one leading U+FEFF
// is dropped first.
std::string WideToAnsi(std::u16string_view text);
std::u16string AnsiToWide(std::string_view bytes);
// Whether WideToAnsi keeps every character (the leading mark aside).
bool IsAnsiRepresentable(std::u16string_view text);

// Any of the code pages of old tags (codepagetables.h). Bytes below 80 are ASCII.
std::u16string DecodeCodePage(std::string_view bytes, TCodePage page);
// The bytes of the text in the page, one leading U+FEFF dropped first; nothing when the
// page cannot hold a character of it (FirstUnencodable tells which). Never a '?' in
// place of a character.
std::optional<std::string> EncodeCodePage(std::u16string_view text, TCodePage page);
// The index of the first character the page cannot hold (the leading mark aside), or
// npos when it holds them all.
size_t FirstUnencodable(std::u16string_view text, TCodePage page);
// "Windows-1251"; the page of a stored or typed name, exactly as CodePageName gives it.
std::string_view CodePageName(TCodePage page);
std::optional<TCodePage> CodePageOf(std::string_view name);

// UTF-8 <-> UTF-16. Malformed UTF-8 and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);
std::string Utf16ToUtf8(std::u16string_view text);

// Whether text written in the encoding reads back as the same characters.
bool CanEncode(std::u16string_view text, uint8_t encoding);

}  // namespace tags
