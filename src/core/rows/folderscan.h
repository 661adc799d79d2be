#pragma once
// Turning a folder on disk into the rows of the file list: the file search, the
// subfolder walk and the folder load with its progress and Cancel.

#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include <QString>

#include "filerow.h"

namespace app {

// What a scan reports while it runs. While searching, Done counts the files found so
// far and Total is 0; while reading, Done is the 1-based number of the file being read
// and Total the number of files found.
struct TScanProgress {
  enum TPhase { spSearching, spReading };
  TPhase Phase = spSearching;
  int Done = 0;
  int Total = 0;
  QString Folder;  // the folder being searched; empty while reading
};

// Returns false to cancel. While reading, the file being read is finished first (its
// row is kept); while searching, the search stops and no file is read. It is called
// before every file and every few dozen folder entries, so an answer takes effect
// within one file's read.
using TScanProgressCallback = std::function<bool(const TScanProgress&)>;

// The folders already searched, by device and inode: a symbolic link that leads back
// up the tree must not make the walk endless, nor list a folder twice.
using TVisitedFolders = std::set<std::pair<uint64_t, uint64_t>>;

// Appends one record per file of `folder` whose name matches `pattern` (* and ?, ASCII
// letters matched regardless of case), in the order the file system lists them.
// Folders and anything that is not a regular file (after following links) are never
// taken; hidden files (names starting with '.') only with `includeHidden`. A folder or
// file that cannot be read gives an error in `messages`. False when cancelled.
bool FindFiles(const QString& folder, QStringView pattern, bool includeHidden, int imageIndex,
               std::vector<TFileRecord>& list, std::vector<TScanMessage>& messages,
               const TScanProgressCallback& progress = {});

// Appends every folder below `folder` to `list`, depth first: each folder is followed
// at once by its own subfolders. Hidden folders are included; links to folders are
// followed unless they lead to a folder already in `visited` (`folder` itself is added
// to it). A subfolder that cannot be opened is listed but not entered; the file search
// reports it. False when cancelled.
bool CollectSubfolders(const QString& folder, std::vector<QString>& list, std::vector<TScanMessage>& messages,
                       TVisitedFolders& visited, const TScanProgressCallback& progress = {});

class TTagCache;

// Rows handed over while a load runs: the rows just added to the load's list, in the
// order they were read (the list is sorted only at the end). The span is valid during
// the call only.
using TRowsReadyCallback = std::function<void(std::span<const TFileRow> rows)>;
// The same, the rows given away: the load keeps no copy of them.
using TRowsTakenCallback = std::function<void(std::vector<TFileRow>&& rows)>;

struct TLoadOptions {
  bool SearchSubDir = false;
  bool ShowHiddenFiles = false;
  int ReadTag = rtBoth;
  int SortColumn = fcFileName;
  TSortOrder SortOrder = soAscending;
  TDateSeparators Separators;
  // When given (and enabled), files whose entry matches are not opened; the others are
  // read and stored. The rows come out the same either way.
  TTagCache* Cache = nullptr;
  // When given, rows are handed over in batches: once RowBatchSize rows are waiting, or
  // RowBatchMs after the last batch, and at the end. With a cache, the cached rows come
  // first, in one go, before any file is read.
  TRowsReadyCallback RowsReady;
  // Instead of RowsReady: the batches are moved out and the load keeps no row, so that
  // one who only shows or prints them does not pay for a second reference to every
  // cell, for the sort and for freeing them on the load's thread. The result's Rows
  // then stay empty (its Totals count every row); each row's ItemIndex is its place in
  // the search, and the rows come in the order read, cached ones first.
  TRowsTakenCallback RowsTaken;
  int RowBatchSize = 500;
  int RowBatchMs = 50;
};

// The hidden copies a save that never ended left in one folder (full copies of songs a
// writer died before renaming into place), which a load removed; see
// tags::RemoveLeftoverCopy for what is taken for one.
struct TRemovedCopies {
  QString Folder;
  int Count = 0;
};

// The line that tells of removed copies (the status bar's, the command line's warning):
// `pattern` with the count and the folder, the English kRemovedCopiesPattern when empty.
inline constexpr const char* kRemovedCopiesPattern = "Removed %d hidden copy(ies) left by an interrupted save in %s";
QString RemovedCopiesText(int count, const QString& folder, const QString& pattern = {});

struct TFolderLoadResult {
  std::vector<TFileRecord> FileList;  // search results, in search order
  std::vector<TFileRow> Rows;         // sorted; ItemIndex = position
  std::vector<TScanMessage> Messages;
  // One entry per folder, in the order the search met them; a cancelled load keeps
  // those removed before it stopped.
  std::vector<TRemovedCopies> RemovedCopies;
  TFileTotals Totals;
  bool Cancelled = false;
};

// Whether `fileName` ends in an extension the file list shows (.mp1, .mp2, .mp3, in any
// case), as the folder search matches it.
bool HasAudioExtension(QStringView fileName);

// Searches `folder` (and its subfolders with SearchSubDir) for *.mp1, *.mp2 and *.mp3
// in that order within each folder, reads every file into a row, sorts the rows and
// sums the totals. Nothing here stops the load but Cancel: every folder or file that
// cannot be read is an entry in Messages. A folder that does not exist is skipped.
// Copies left by a save that never ended are removed as the search meets them
// (RemovedCopies says where), hidden files shown or not.
// With a cache, the files it knows are taken from it first, then the others are read,
// each group in search order; Cancel keeps the rows made until then, and the messages
// of cached rows come before those of the files read.
TFolderLoadResult LoadFolder(const QString& folder, const TLoadOptions& options, TFileReader& reader,
                       const TScanProgressCallback& progress = {});

}  // namespace app
