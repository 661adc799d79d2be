#pragma once
// The columns of the file list, in one table: what the settings call each column, its
// caption, width and order, whether the tag cache keeps its cell, and how its cell is
// made from a row. The window, the tag cache, the language catalogue and the command
// line all read this table, so a new column is one enumeration value, one row of the
// table and, when its text is not one the reader stores, one cell function.
//
// QtCore only and no row type here: filerow.h builds on these names.

#include <array>
#include <cstddef>
#include <iterator>
#include <span>

#include <QString>
#include <QStringView>

namespace app {

struct TFileRow;

// The columns, numbered as the list and the row's cells number them. The numbers are
// the program's own and may change between versions: the settings name a column by its
// Key, never by its number.
enum TFileColumn : int {
  fcFileName,
  fcFileSize,
  fcArtist,
  fcTitle,
  fcAlbum,
  fcYear,
  fcTrack,
  fcGenre,
  fcComment,
  fcDuration,
  fcBitrate,
  fcSampleRate,
  fcBPM,
  fcDisk,
  fcComposer,
  fcOriginalArtist,
  fcURL,
  fcEncodedBy,
  fcCopyright,
  fcPublisher,
  fcDate,
  // The file's folder relative to the folder loaded, "" for the loaded folder itself,
  // subfolders joined with '/': what tells albums apart with Search Subfolders.
  fcFolder,
  fcColumnCount  // not a column: the number of columns
};
inline constexpr int kFileColumnCount = fcColumnCount;

// How a column's texts are ordered when the list is sorted by it. smNumberAndTotal orders
// "number/total" texts (Track, Disk) by the number, then by the total; empty cells come
// first, as in the alphabetic orders, and cells that do not start with a digit after all
// numbers, among themselves as they were. smPath orders relative paths as smAlphaNoCase
// does, but with '/' before every other character, so that a folder's subfolders
// follow it directly ("A", "A/B", "A-Z", not "A", "A-Z", "A/B").
enum TSortMethod : int {
  smAlphaNoCase,
  smAlphabetic,
  smNumeric,
  smDateTime,
  smTime,
  smFloat,
  smNumberAndTotal,
  smPath,
};
enum TSortOrder : int { soNone, soAscending, soDescending };

// Makes the text of `column` for `row`.
using TFileCellFunction = QString (*)(const TFileRow& row, TFileColumn column);
// The cell the reader, the folder search or the load stored in the row (row.Cells).
QString StoredCell(const TFileRow& row, TFileColumn column);

struct TFileColumnInfo {
  TFileColumn Column;
  // What the settings call the column (its width, the column sorted by): stays the same
  // for as long as the column exists, whatever its number.
  const char* Key;
  int CaptionKey;       // the language key of its caption
  const char* Caption;  // English caption; a language file may replace it
  int Width;            // pixels, until the user sizes it
  bool AlignRight;
  TSortMethod SortMethod;
  // The column that orders, always ascending, the rows this one holds equal; -1 when
  // none. Sorted by folder, the files of one folder stay together in name order.
  int ThenBy;
  // Whether the tag cache keeps the cell: everything read from the file (tags and
  // stream), so that a cached row needs no open. Cells of the folder search (name, size,
  // date), of the load (the folder) and those a cell function makes are not kept.
  bool Cached;
  TFileCellFunction Cell;
};

// clang-format off
inline constexpr TFileColumnInfo kFileColumns[] = {
    {fcFileName,       "FileName",       20001, "File name",       250, false, smAlphaNoCase,    -1,          false, StoredCell},
    {fcFileSize,       "FileSize",       20002, "File size",       80,  true,  smNumeric,        -1,          false, StoredCell},
    {fcArtist,         "Artist",         20003, "Artist",          150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcTitle,          "Title",          20004, "Title",           150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcAlbum,          "Album",          20005, "Album",           150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcYear,           "Year",           20006, "Year",            50,  false, smNumeric,        -1,          true,  StoredCell},
    {fcTrack,          "Track",          20007, "Track",           60,  false, smNumberAndTotal, -1,          true,  StoredCell},
    {fcGenre,          "Genre",          20008, "Genre",           100, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcComment,        "Comment",        20009, "Comment",         200, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcDuration,       "Duration",       20010, "Duration",        70,  true,  smTime,           -1,          true,  StoredCell},
    {fcBitrate,        "Bitrate",        20011, "Bitrate",         60,  true,  smNumeric,        -1,          true,  StoredCell},
    {fcSampleRate,     "SampleRate",     20012, "Sample rate",     85,  true,  smNumeric,        -1,          true,  StoredCell},
    {fcBPM,            "BPM",            20013, "BPM",             50,  true,  smNumeric,        -1,          true,  StoredCell},
    {fcDisk,           "Disk",           20014, "Disk",            50,  false, smNumberAndTotal, -1,          true,  StoredCell},
    {fcComposer,       "Composer",       20015, "Composer",        150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcOriginalArtist, "OriginalArtist", 20016, "Original artist", 150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcURL,            "URL",            20017, "URL",             200, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcEncodedBy,      "EncodedBy",      20018, "Encoded by",      150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcCopyright,      "Copyright",      20019, "Copyright",       150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcPublisher,      "Publisher",      20020, "Publisher",       150, false, smAlphaNoCase,    -1,          true,  StoredCell},
    {fcDate,           "Date",           20021, "Date",            105, false, smDateTime,       -1,          false, StoredCell},
    // Came after the first 21; the window shows it beside the file name.
    {fcFolder,         "Folder",         10620, "Folder",          150, false, smPath,           fcFileName,  false, StoredCell},
};
// clang-format on

// Every column has its row, in the order of the enumeration.
constexpr bool FileColumnTableInOrder() {
  if (std::size(kFileColumns) != size_t(kFileColumnCount)) return false;
  for (size_t i = 0; i < std::size(kFileColumns); ++i)
    if (kFileColumns[i].Column != TFileColumn(i)) return false;
  return true;
}
static_assert(FileColumnTableInOrder(), "kFileColumns needs one row per TFileColumn, in its order");

inline std::span<const TFileColumnInfo, kFileColumnCount> FileListColumns() {
  return std::span<const TFileColumnInfo, kFileColumnCount>(kFileColumns, size_t(kFileColumnCount));
}
inline const TFileColumnInfo& FileColumn(int column) { return kFileColumns[size_t(column)]; }
// The column that orders the rows `column` holds equal, always ascending; -1 when none.
inline int ThenSortColumn(int column) {
  return column >= 0 && column < kFileColumnCount ? kFileColumns[size_t(column)].ThenBy : -1;
}
// Whether the row holds the cell as it is shown (StoredCell), rather than a cell
// function making it from other values.
inline bool IsStoredCell(int column) { return kFileColumns[size_t(column)].Cell == &StoredCell; }
// The column of a settings key; -1 for a key no column has (one of a later version).
int FileColumnByKey(QStringView key);
// The text `column` shows for `row`.
QString FileCell(const TFileRow& row, int column);

// The columns the tag cache keeps, in column order.
constexpr size_t CachedFileColumnCount() {
  size_t count = 0;
  for (const TFileColumnInfo& column : kFileColumns) count += column.Cached ? 1 : 0;
  return count;
}
constexpr std::array<TFileColumn, CachedFileColumnCount()> CachedFileColumns() {
  std::array<TFileColumn, CachedFileColumnCount()> columns{};
  size_t at = 0;
  for (const TFileColumnInfo& column : kFileColumns)
    if (column.Cached) columns[at++] = column.Column;
  return columns;
}

}  // namespace app
