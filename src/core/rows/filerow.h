#pragma once
// One row of the file list: its cells (one per TFileColumn), the data object the row owns, how a file is
// read into them, and the totals the status bar shows. QtCore only, so the window and
// the command line read files through the very same code.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "filecolumns.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mpegaudio.h"
#include "readcache.h"

namespace app {

// The values of ReadTag: which tags fill the row.
enum TReadTag : int { rtID3v1 = 0, rtID3v2 = 1, rtBoth = 2 };

// One file found by the folder search.
struct TFileRecord {
  uint32_t Attr = 0;       // st_mode as found
  int32_t ImageIndex = 0;  // 0 *.mp1, 1 *.mp2, 2 *.mp3
  QString Name;            // without folder
  QString Path;            // folder, ending with '/'
  int64_t Size = 0;
  QDateTime Time;          // last write, local time (with the zone's offset at that moment)
  // What tells this file from a changed or another one at the same path (the tag
  // cache's key): st_mtim and st_ctim in nanoseconds since the epoch, st_ino, st_dev.
  int64_t ModifiedNs = 0;
  int64_t ChangedNs = 0;
  uint64_t Inode = 0;
  uint64_t Device = 0;
};

// The data object of a row.
struct TFileData {
  double Duration = 0;     // seconds; 0 when the stream is not valid
  int32_t ItemIndex = 0;   // position after the last folder load
  QString Path;            // folder + name
  int64_t Size = 0;
  // What the ID3v2 reader had to read around (a broken frame, a tag cut short), in
  // plain words: the list marks such a file, so that a user can find and repair it.
  QStringList ReadWarnings;
};

struct TFileRow {
  std::array<QString, kFileColumnCount> Cells;
  TFileData Data;
  int32_t ImageIndex = 0;
};

// A problem with one file or folder. Errors mean the item could not be read (its row,
// if it has one, holds what could be read); warnings are the tag engine's reports on
// damaged tags, which it reads around.
struct TScanMessage {
  enum TKind { mkError, mkWarning };
  TKind Kind = mkError;
  QString Path;
  QString Text;
};

// The separators of a file date; the window takes those of its interface language
// (German "14.12.2026 10:30"), the command line none but these.
struct TDateSeparators {
  QChar Date = u'/';
  QChar Time = u':';
};
TDateSeparators SystemDateSeparators();
TDateSeparators DateSeparatorsOf(const QLocale& locale);

// A file's last write (st_mtim) in local time, with the offset the zone has at that
// moment, converted by the C library's zone rules: Qt would look the zone up again for
// every date. The zone is read once (tzset) when the first TFileReader is made.
QDateTime LocalModificationTime(int64_t seconds, int64_t nanoseconds);

// "mm:ss" below an hour, "hh:mm:ss" from then on; rounded halves to even.
QString FormatSeconds(double seconds);
// "dd/mm/yyyy hh:nn" with the given separators; empty for an invalid date.
QString FormatFileDate(const QDateTime& dateTime, TDateSeparators separators = {});
// bytes / 1048576 with two decimals and the given decimal separator: the number the
// "%f MB" patterns show.
QString FormatMegabyteValue(int64_t bytes, QChar decimalSeparator = u'.');
// "%f MB" in English: the value and " MB".
QString FormatMegabytes(int64_t bytes, QChar decimalSeparator = u'.');

// Negative when `a` sorts before `b` by `method` (ascending).
int CompareCells(TSortMethod method, QStringView a, QStringView b);
// Sorts by `column` in `order` (soNone leaves the rows as they are), then ascending by
// its ThenSortColumn; rows of equal keys keep their relative order.
void SortRows(std::vector<TFileRow>& rows, int column, TSortOrder order);

// The sort keys of one column for every row, worked out once: a sort then compares keys
// that lie together instead of parsing (or walking the texts of) two scattered rows for
// every comparison, which is most of the time a sort of thousands of rows takes.
class TSortKeys {
 public:
  TSortKeys(std::span<const TFileRow> rows, int column);
  // The keys of any list's column: its cells in row order and the column's method.
  TSortKeys(std::span<const QStringView> cells, TSortMethod method);
  // CompareCells of the column's cells of rows `a` and `b`.
  int Compare(uint32_t a, uint32_t b) const;

 private:
  TSortMethod Method_;
  std::vector<int64_t> Numbers_;  // smNumeric, smDateTime, smTime, smNumberAndTotal
  std::vector<double> Floats_;    // smFloat
  std::u16string Texts_;          // the alphabetic methods: every cell, one after the other
  std::vector<uint32_t> Starts_;  // where each row's cell starts in Texts_, and the end
};

// The row numbers 0..count-1 in the stable order of `less` on row numbers.
template <class Less>
std::vector<uint32_t> StableOrder(size_t count, Less less) {
  std::vector<uint32_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = uint32_t(i);
  std::stable_sort(order.begin(), order.end(), less);
  return order;
}

// Puts the row at order[i] at position i, moving each row once.
void ApplyOrder(std::vector<TFileRow>& rows, std::vector<uint32_t> order);

// A stable sort of the rows by `less` on row numbers (positions in `rows` before the
// sort). The order is found on the numbers and each row is then moved into place once:
// a row holds 21 texts, and a merge sort of the rows themselves moved each many times.
template <class Less>
void SortRowsBy(std::vector<TFileRow>& rows, Less less) {
  ApplyOrder(rows, StableOrder(rows.size(), less));
}

// The year a tag shows (list, panel, `sonivex-cli info`), and the frame it comes from.
// Below 2.4 TYER, or when the tag has none the first four characters of a TDRC (several
// writers keep the year there in 2.3 tags); in 2.4 TDRC whole, or TYER when there is no
// TDRC. Frame fiUnknown and an empty text when the tag has neither.
struct TShownYear {
  std::u16string Text;
  tags::TID3v2FrameID Frame = tags::fiUnknown;
};
TShownYear ShownYear(const tags::TID3v2Tag& tag);

// Copy the values of the currently open tag into the row. ID3v2 overwrites its columns
// unconditionally; ID3v1 fills only the empty ones of its seven.
void FillRowFromID3v2(tags::TID3v2Tag& tag, TFileRow& row);
void FillRowFromID3v1(const tags::TID3v1Tag& tag, TFileRow& row);
void FillCellsFromID3v2(tags::TID3v2Tag& tag, std::span<QString, kFileColumnCount> cells);
void FillCellsFromID3v1(const tags::TID3v1Tag& tag, std::span<QString, kFileColumnCount> cells);

// The three tag components the rows are read through, used one file at a time. One
// reader serves a whole folder: the ID3v2 tag keeps its read buffer between files.
class TFileReader {
 public:
  // Reads through `fileSystem` (tests pass a counting or failing one).
  explicit TFileReader(tags::TFileSystem& fileSystem = tags::SystemFileSystem());
  // The three components read each file through one handle (see TReadCache).
  tags::TReadCache Cache;
  tags::TID3v2Tag ID3v2Tag;
  tags::TID3v1Tag ID3v1Tag;
  tags::TMPEGAudio MPEGAudio;
};

// The folder of `path` (a folder ending with '/') relative to `root`: "" for `root`
// itself, "A/B" for a folder two levels down, without a trailing '/'. A path outside
// `root` (which a load never gives) stays whole.
QString RelativeFolder(QStringView root, QStringView path);

// The row of a found file before anything is read from it: name, icon, size, date and
// the data object's path and size.
TFileRow RecordRow(const TFileRecord& record, TDateSeparators separators = {});
// The same into an existing row, whose other cells stay.
void FillRecordCells(const TFileRecord& record, TFileRow& row, TDateSeparators separators = {});

// Reads one found file into a new row: name, size, the tag columns as `readTag` says
// (ID3v2 first; ID3v1 then fills only empty cells), the stream columns and the date.
// A file that cannot be read keeps its row with what was read before the failure and
// gets an error in `messages`; the engine's reports on damaged tags become warnings.
TFileRow ReadFileRow(TFileReader& reader, const TFileRecord& record, int readTag,
                     std::vector<TScanMessage>& messages, TDateSeparators separators = {});

// Re-reads a file after it was rewritten: size, tag columns and date. The existence of
// the tags is not tested, so a tag removed from the file empties its columns; the
// stream columns and the duration are kept. False (with an error in `messages`) when
// the file could not be read; the row is then as far as it got.
// `whileOpen`, when given, runs once the row is filled and while the components still
// hold the file: whoever shows the same file elsewhere (the editor panel) reads it from
// this one open. Its failure is reported like the read's own.
bool ID3RefreshInformation(TFileReader& reader, const QString& fileName, TFileRow& row, int readTag,
                           std::vector<TScanMessage>& messages, TDateSeparators separators = {},
                           const std::function<void()>& whileOpen = {});
// The same on a row's cells and data where they are kept (the list's own item), so that
// a refresh copies nothing out and back.
bool ID3RefreshInformation(TFileReader& reader, const QString& fileName, std::span<QString, kFileColumnCount> cells,
                           TFileData& data, int readTag, std::vector<TScanMessage>& messages,
                           TDateSeparators separators = {}, const std::function<void()>& whileOpen = {});

// The running sums of the status bar.
struct TFileTotals {
  int64_t TotalSize = 0;
  double TotalTime = 0;
  int64_t SelectedSize = 0;
  double SelectedTime = 0;
};

// What the editor panel is to do after a selection change.
enum TEditorUpdate { euNone, euShowFile, euClearAll };

struct TSelectionUpdate {
  TFileTotals Totals;
  TEditorUpdate Editor = euNone;
};

// The list's selection-change step for one row: `selectedCount` is the number of
// selected rows after the change.
TSelectionUpdate UpdateSelectionTotals(const TFileTotals& totals, const TFileData& item, bool selected,
                                       int selectedCount);

// The sums over all rows; the selected sums stay 0.
TFileTotals SumTotals(std::span<const TFileRow> rows);

// The encoded form of a path for the file system.
std::string NativePath(const QString& path);

}  // namespace app
