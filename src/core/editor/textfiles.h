#pragma once
// Text files of comments and lyrics, loaded into and saved from the editors' text boxes
// in one of four encodings: "ANSI" (the single-byte code page the settings choose),
// "Unicode" (UTF-16 little-endian), "Big Endian Unicode" and "UTF-8". QtCore only.

#include <QString>
#include <QStringList>

#include "codepagetables.h"

namespace app {

enum TTextFileEncoding : int { teAnsi, teUnicode, teBigEndianUnicode, teUTF8 };
inline constexpr int kTextFileEncodingCount = 4;

// "ANSI", "Unicode", "Big Endian Unicode", "UTF-8": the choices of the text choosers.
QStringList TextFileEncodingNames();

// The file's text in `encoding` (`page` for teAnsi); a byte-order mark of that encoding
// at the start is skipped. Throws tags::ETagError when the file cannot be read.
QString LoadTextFile(const QString& path, TTextFileEncoding encoding, tags::TCodePage page);

// Writes `text` into `path` through a temporary file beside it, renamed over the old
// file only once it is complete, so an existing file is never left cut short. The
// Unicode encodings begin with their byte-order mark; lines end with CR LF. A text the
// encoding cannot hold is refused before anything is written (std::invalid_argument
// naming the encoding and the first character: "ANSI (Windows-1252) cannot hold 'Ж'");
// platform failures are tags::ETagError.
void SaveTextFile(const QString& path, const QString& text, TTextFileEncoding encoding, tags::TCodePage page);

// The file name proposed for a saved comment, lyrics text or picture: the description
// without the characters a file name must not hold (\ / : * ? " < > | and control
// characters), with no leading dots, so that a tag cannot steer where the file goes;
// `fallback` when nothing is left.
QString ProposedFileName(const QString& description, const QString& fallback);

}  // namespace app
