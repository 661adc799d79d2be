#pragma once
// The masks of the two file-name tools, as pure functions of the mask and the values:
// splitting a file name into tag values by a mask ("%6. %1 - %2" on "07. Band - Song.mp3")
// and building a file name from tag values by a mask (with %0, a running number).
// QtCore only; shared by the dialogs and the command line.

#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

namespace app {

// The placeholder codes %1-%9, by their digit. %0 (the running number) is only the
// rename mask's.
enum TMaskField : int {
  mfArtist = 1,
  mfTitle,
  mfAlbum,
  mfYear,
  mfGenre,
  mfTrack,
  mfComment,
  mfComposer,
  mfDisk
};
constexpr int kMaskFieldCount = 9;

// The nine values in placeholder order: index 0 is %1 (Artist) ... index 8 is %9 (Disk).
using TMaskValues = std::array<QString, kMaskFieldCount>;
inline QString& MaskValue(TMaskValues& values, TMaskField field) { return values[size_t(field) - 1]; }
inline const QString& MaskValue(const TMaskValues& values, TMaskField field) { return values[size_t(field) - 1]; }
// True when every value is empty: such a file gets nothing written.
bool MaskValuesEmpty(const TMaskValues& values);

// %4 (Year), %6 (Track) and %9 (Disk) take numbers only.
bool MaskFieldIsNumber(TMaskField field);

// A text counts as a number when it holds no "$" and converts completely to a 32-bit
// signed integer ("07", "+7" and "-5" do; " 7", "0x10", "2147483648" and "Best" do not).
bool IsPlainInteger(const QString& text);

// A file-name mask taken apart.
struct TParsedMask {
  // Literal text before the first placeholder: skipped at the start of the name.
  QString Prefix;
  // The placeholders' digits (1-9) in mask order, repeats included.
  QList<int> Placeholders;
  // Separators[j] is the literal that ends placeholder j's value (empty when two
  // placeholders stand side by side, or after the last one: then it takes the rest).
  QStringList Separators;
};
TParsedMask ParseFileNameMask(const QString& mask);

// The values a file name gives by the mask. `fileName` is the name with its extension
// (only the last extension is dropped: "a.b.mp3" is matched as "a.b"). A name that
// does not begin with the mask's prefix gives no values. Non-numbers for %4, %6, %9
// leave that value empty; a placeholder that occurs twice keeps its later value.
TMaskValues MatchFileName(const TParsedMask& mask, const QString& fileName);
inline TMaskValues MatchFileName(const QString& mask, const QString& fileName) {
  return MatchFileName(ParseFileNameMask(mask), fileName);
}

// How a rename mask becomes a name.
struct TRenameOptions {
  QString Mask;
  int64_t Start = 1;   // %0 of the first row
  int Digits = 1;      // %0 padded with zeros to this many digits (1-10), never cut
  int CaseLetters = 0; // 0 unchanged, 1 lower, 2 upper, 3 first letter, 4 each word
  int Spaces = 0;      // 0 unchanged, 1 " "->"_", 2 "_"->" ", 3 delete " ", 4 delete "_"
  QString InitialCapsMask;  // word separators for CaseLetters 4 (empty: a blank)
};

// The running number of row `index` (0 for the first): Start + index in 64 bits,
// padded to Digits.
QString RunningNumber(const TRenameOptions& options, int64_t index);

// The "After rename" name of one file: the mask with every %0-%9 replaced, the case
// and spaces treatments applied, then the extension of `currentName` (from its last
// "." on). An empty expansion gives `currentName` itself. `currentName` is the file's
// name without its folder.
QString ProposedFileName(const TRenameOptions& options, const TMaskValues& values, int64_t index,
                         const QString& currentName);

// The name as it can go on disk: the characters \ / : * ? " < > | and every control
// character (newlines, tabs: tags can hold them) removed. Empty when nothing but the
// extension would be left (".mp3" would be a hidden file).
QString CleanFileName(const QString& proposed);

}  // namespace app
