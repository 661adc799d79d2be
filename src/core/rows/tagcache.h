#pragma once
// TTagCache: what a folder load read from each file (the tag and stream cells of its
// row, its duration and the engine's warnings), kept in one SQLite database in the
// user's cache folder, so that a file not changed since is not opened again.
//
// An entry is used only while the file is the one it was read from: the same path,
// size, modification and status-change times (nanoseconds), inode and device, and the
// same reading profile (which tags are read, the code page of old tags, the version of
// the reading code). The status-change time is kept because a program may put a file's
// modification time back after writing it (Sonivex itself does, on request); nothing
// can put the status-change time back.
//
// The cache is never the only copy of anything: deleting it loses nothing, and a cache
// that cannot be opened, read or written turns itself off for the rest of the run
// (Status() says why) while the load goes on reading the files. A database that is not
// this program's, of another layout, or damaged, is renamed beside it (not deleted) and
// a new one is made. The window and sonivex-cli may use one database at the same time
// (write-ahead log, a busy timeout; a batch that still finds the database busy is not
// stored, which costs only a later read). Rows are written by a thread of the cache's
// own, so neither a load nor the window waits for the disk; the calls of one object
// come from one thread.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QString>

#include "filerow.h"

struct sqlite3;
struct sqlite3_stmt;

namespace app {

// What the cells of a row depend on besides the file. Entries read with another
// profile are misses (and are replaced by the new read).
struct TTagProfile {
  int ReadTag = rtBoth;
  int CodePage = 0;  // tags::TCodePage of the ID3v1 (and Lyrics3) texts
  // One number for the database.
  int64_t Key() const;
};
// The profile of a load through `reader` with `readTag`.
TTagProfile ReadingProfile(const TFileReader& reader, int readTag);

struct TTagCacheOptions {
  // The most entries kept; beyond it the least recently used go.
  int64_t MaxEntries = 1000000;
  // Rows stored per transaction.
  int BatchSize = 2000;
  // How long a write waits for another program's write to end.
  int BusyTimeoutMs = 2000;
  // See Store: more than the coarsest clock tick of the usual Linux file systems.
  int RacyWindowMs = 50;
  // For tests: the day number entries are marked as used on (0: today), and a limit of
  // database pages that makes writes fail as on a full disk (0: none).
  int64_t Today = 0;
  int64_t MaxPageCount = 0;
};

struct TTagCacheInfo {
  QString Path;
  int64_t Entries = 0;
  int64_t Bytes = 0;  // the database and its write-ahead log on disk
};

class TTagCache {
 public:
  // The database of the user's cache folder: $SONIVEX_CACHE_DIR/tagcache.sqlite when that
  // is set (tests, portable use), else $XDG_CACHE_HOME (or ~/.cache)/Sonivex/tagcache.sqlite.
  static QString DefaultPath();

  explicit TTagCache(const QString& path = DefaultPath(), const TTagCacheOptions& options = {});
  ~TTagCache();
  TTagCache(const TTagCache&) = delete;
  TTagCache& operator=(const TTagCache&) = delete;

  const QString& Path() const { return Path_; }
  // False once the cache has turned itself off for this run.
  bool Enabled() const { return Open_; }
  // What became of the cache: all well, off for this run (Detail: why), or a damaged or
  // foreign database set aside and a new one made (Detail: where the old one went).
  enum TState { tsWell, tsOff, tsDamagedSetAside, tsForeignSetAside };
  struct TStatus {
    TState State = tsWell;
    QString Detail;
  };
  TStatus StatusInfo() const;
  // Empty while all is well; otherwise one line for the status bar or stderr, from the
  // patterns given (each with one %s for Detail; an empty one is the English text).
  QString Status(const QString& offPattern = {}, const QString& damagedPattern = {},
                 const QString& foreignPattern = {}) const;
  static constexpr const char* kOffPattern = "The tag cache is off for this run: %s";
  static constexpr const char* kDamagedPattern =
      "The tag cache was damaged; it was set aside as %s and a new one is made.";
  static constexpr const char* kForeignPattern =
      "The tag cache file was not one this version of Sonivex can use; it was set aside as %s and a new one is made.";

  // Fills the cells the file gives (every cell but name, size and date), the duration
  // and the data's path (unless the row has it already) into `row`, and appends the
  // entry's warnings to `messages`. False (row and messages untouched) when there is no
  // matching entry. A cell equal to the same cell of `above` (the row before it in a
  // list) shares that row's text instead of a copy of its own.
  // Records are best asked folder by folder: each folder's entries are read at once.
  bool Find(const TFileRecord& record, const TTagProfile& profile, TFileRow& row, std::vector<TScanMessage>& messages,
            const TFileRow* above = nullptr);
  // Keeps the row read from `record` with the messages of that read. A row whose read
  // had an error is not kept (the next load reads the file again and says why). Rows
  // are written in batches; Flush writes what is waiting.
  // `lookedAtNs` is a time (CLOCK_REALTIME, nanoseconds) no later than the moment the
  // record's file was looked at: a file changed less than RacyWindowMs before that is
  // not kept, as a second change within the same tick of the file system's clock would
  // leave every part of the key as it was.
  void Store(const TFileRecord& record, const TTagProfile& profile, const TFileRow& row,
             std::span<const TScanMessage> messages, int64_t lookedAtNs);
  void Flush();

  // After Sonivex changed a file: the file is read again through `reader` and its entry
  // replaced at once (a file gone loses its entry). Used after a save, whose refresh of
  // the row does not read the stream again.
  void Refresh(TFileReader& reader, const QString& fileName, int readTag);
  // The same with the row the caller has just read back from the file: its cells and
  // duration become the entry, the file only looked at (not opened again).
  void Update(const QString& fileName, const TTagProfile& profile, const TFileRow& row,
              std::span<const TScanMessage> messages);
  // After a rename or move by Sonivex: the entry follows the file when the file is still
  // the one it was read from, else it goes.
  void Moved(const QString& from, const QString& to);
  // After a delete (or whenever an entry is in doubt).
  void Forget(const QString& fileName);

  // Whether any entry lies in `folder` or below it. A first load of a folder finds none,
  // and then asks for no file of it: on a large tree those questions, one per folder,
  // come before the first file is read. After Prefetch of the same folder: whether it
  // found any (waiting for it).
  bool HasEntriesUnder(const QString& folder);

  // Reads every entry of `folder` and below in one query, on a thread of its own, while
  // the caller searches the tree; Find then takes each folder's entries from what it
  // read instead of asking the database folder by folder. (What this or another program
  // stores meanwhile is not seen; an entry is used only while its file is unchanged, so
  // an older one is never wrong, at most a miss.) Flush and EndPrefetch end it.
  void Prefetch(const QString& folder);
  // Stops a prefetch still reading and drops what it read.
  void EndPrefetch();

  TTagCacheInfo Info();
  // Removes every entry. False (with Status) when the database could not be written.
  bool Clear();

  // A TFileRecord of the file as the folder search would make it; false when it is not
  // a regular file.
  static bool RecordOf(const QString& fileName, TFileRecord& record);
  // CLOCK_REALTIME in nanoseconds, the clock of the file times.
  static int64_t NowNs();

 private:
  struct TEntry {
    int64_t Size, MTime, CTime, Inode, Device, Profile, Used;
    double Duration;
    std::string Cells, Warnings;
    int64_t Checksum = 0;  // of the key and contents (not Used), as written
  };
  static int64_t Checksum(const std::string& folder, const std::string& name, const TEntry& entry);
  // Whether the entry read is the one written: a system crash with the database not
  // waiting for the disk may leave an entry of pages from two writes.
  static bool Intact(const std::string& folder, const std::string& name, const TEntry& entry);
  // The cells an entry holds, those the column table marks cached, in column order.
  static constexpr std::array<TFileColumn, CachedFileColumnCount()> kCachedColumns = CachedFileColumns();
  static constexpr size_t kCachedCells = kCachedColumns.size();
  struct TPending {
    std::string Folder, Name;
    TEntry Entry;
    bool Known = false;  // replaces an entry known to be there
    // A row as Store took it: the texts are shared with the row, not copied, and the
    // cache's thread makes Folder, Name and the entry's texts of them (Encode), so that
    // storing costs the loading thread next to nothing.
    bool Raw = false;
    QString RawFolder, RawName;
    std::array<QString, kCachedCells> RawCells;
    std::vector<QString> RawWarnings;
  };
  // Fills Folder, Name, Entry.Cells and Entry.Warnings of a raw row; `folder` keeps the
  // last folder encoded, as consecutive rows mostly share it.
  static void Encode(TPending& pending, std::pair<QString, std::string>& folder);

  void Open();
  bool OpenFile();
  void SetAside(const char* why);
  // Turns the cache off for the run after `error` (an SQLite result code) in `what`; a
  // damaged database is also set aside so the next run starts afresh.
  void Fail(int error, const char* what);
  bool Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  void LoadFolder(const std::string& folder);
  // The writer thread: stores the rows queued by Store in batches, one transaction
  // each, while the load goes on reading.
  void WriterLoop();
  void WriteBatch(const std::vector<TPending>& pending,
                  const std::vector<std::pair<std::string, std::string>>& touched);
  void Evict();
  void Close();

  QString Path_;
  TTagCacheOptions Options_;
  TStatus Status_;
  sqlite3* Db_ = nullptr;
  sqlite3_stmt* SelectFolder_ = nullptr;
  sqlite3_stmt* Insert_ = nullptr;
  sqlite3_stmt* Touch_ = nullptr;
  sqlite3_stmt* Delete_ = nullptr;
  int64_t Today_ = 0;
  int64_t Entries_ = -1;  // counted at the first write (-1 until then), plus what was added
  // The encoded form of the folder of the records asked last: the records of a folder
  // share it.
  QString KeyFolder_;
  std::string KeyFolderBytes_;
  // The encoded name of the record asked last (one buffer, not a string per file).
  std::string KeyName_;
  const std::string& FolderBytes(const QString& folder);
  // The entries of the folder asked last.
  std::string Folder_;
  bool FolderLoaded_ = false;
  std::unordered_map<std::string, TEntry> FolderEntries_;
  // What Prefetch read, by folder and name: the folder's entries move to FolderEntries_
  // when it is asked. Written by the prefetch thread until it is joined.
  using TFolderMap = std::unordered_map<std::string, std::unordered_map<std::string, TEntry>>;
  void ReadTree(const std::string& from, const std::string& to);
  // Waits for the prefetch thread; true when a prefetch of the tree holding `folder`
  // (encoded) is at hand.
  bool Prefetched(const std::string& folder);
  std::thread Prefetch_;
  std::atomic<bool> PrefetchStop_{false};
  std::string PrefetchFrom_, PrefetchTo_;  // the range of folders read; empty: none
  TFolderMap PrefetchedFolders_;

  // The database and what belongs to it (the statements, Status_, Entries_) are used
  // under DbMutex_; the queue of rows to store under QueueMutex_ (taken after DbMutex_
  // where both are held). The entries of the folder asked last and the encoded folder
  // belong to the caller's thread.
  mutable std::mutex DbMutex_;
  std::mutex QueueMutex_;
  std::condition_variable Wake_, Drained_;
  std::vector<TPending> Pending_;
  std::vector<std::pair<std::string, std::string>> Touched_;
  bool FlushAsked_ = false;
  bool Stop_ = false;
  std::atomic<bool> Open_{false};
  // Set when the folder entries kept by the caller's thread may be out of date.
  std::atomic<bool> FolderStale_{false};
  std::thread Writer_;
};

}  // namespace app
