#pragma once
// The history of every change this program makes to the user's files, kept in SQLite
// under the user's data folder so that a run can be undone after the program is gone.
//
// A run (one save, one batch, one command) holds a record per file it wrote: the exact
// bytes of the file's two ends before the write (the ID3v2 region in front, the Lyrics3
// block and ID3v1 tag behind; the audio between them never changes, so they give the
// old file back exactly), compressed, and what the ends look like after the write (their
// lengths and checksums), so that an undo can tell a file left as the run wrote it from
// one changed since. Records are stored before their files are written, in one
// transaction per chunk made durable before any of its files is touched: whatever
// happens, each file is either as it was or can be brought back.
//
// A database that SQLite finds damaged, or one of another program or layout, is set
// aside beside it (renamed with the reason and the time) and a new one is made.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace app {

// What a file's two ends look like after a write: enough to recognise the file as the
// run left it.
struct TEndsAfter {
  uint64_t Size = 0;
  uint64_t HeadLength = 0;
  uint64_t TailLength = 0;
  uint32_t HeadChecksum = 0;
  uint32_t TailChecksum = 0;
  bool operator==(const TEndsAfter&) const = default;
};

// One file of a run.
struct THistoryFile {
  int64_t Id = 0;  // given by the store
  QString Path;
  // The file's identity and last-write time before the write (the time in nanoseconds
  // since 1970), given back by an undo.
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t TimeBefore = 0;
  uint64_t SizeBefore = 0;
  // The bytes of both ends before the write: everything in front of the audio, and
  // everything after it.
  QByteArray HeadBefore;
  QByteArray TailBefore;
  // Unknown until the write is over (a record made durable before its file is written
  // cannot know it yet when the write grows the tag in an unplanned way).
  std::optional<TEndsAfter> After;
  // The run that undid this file; 0 while it is not undone.
  int64_t UndoneBy = 0;
};

struct THistoryRun {
  int64_t Id = 0;
  QDateTime Time;
  // What the user did, in words of the program ("Save Tags", "set"), and how (the
  // command line, or the window's action), with the settings that mattered.
  QString Action;
  QString Command;
  QString Settings;
  // The run this one undid; 0 for an ordinary run.
  int64_t UndoOf = 0;
  int Files = 0;
  int UndoneFiles = 0;
  // The stored size of the run's records.
  int64_t Bytes = 0;
};

class THistoryStore {
 public:
  // $XDG_DATA_HOME/Sonivex/history.sqlite (~/.local/share when unset).
  static QString DefaultFileName();
  explicit THistoryStore(QString fileName = DefaultFileName());
  ~THistoryStore();
  THistoryStore(const THistoryStore&) = delete;
  THistoryStore& operator=(const THistoryStore&) = delete;

  const QString& FileName() const { return FileName_; }
  // Where a damaged or foreign database was set aside at the open; empty when none was.
  const QString& SetAside() const { return SetAside_; }

  // Opens (making it when missing) the database. Throws std::runtime_error naming the
  // file and the reason when it cannot be opened or made: a history that cannot be
  // written must stop the save that would go unrecorded.
  void Open();

  // A new run; its records follow through Record. Throws as Open.
  int64_t BeginRun(const QString& action, const QString& command, const QString& settings, int64_t undoOf = 0);
  // Stores the records of a chunk of files in one transaction, on the disk when it
  // returns; gives each its Id. Throws as Open, with nothing stored.
  void Record(int64_t runId, std::vector<THistoryFile>& files);
  // What the file looks like after its write. Not made durable at once: the next
  // Record or the store's close does it.
  void SetAfter(int64_t fileId, const TEndsAfter& after);
  // What became of files recorded before their write, in one transaction: the ends a
  // file has after it, or none for a file its run left as it was (its record goes).
  void Settle(const std::vector<std::pair<int64_t, std::optional<TEndsAfter>>>& files);
  // Removes the run when it holds no file (a run that wrote nothing); whether it did.
  bool DropRunIfEmpty(int64_t runId);
  // Marks the files as undone by the run `undoRunId`.
  void MarkUndone(const std::vector<int64_t>& fileIds, int64_t undoRunId);

  // The runs, newest first.
  std::vector<THistoryRun> Runs() const;
  std::optional<THistoryRun> Run(int64_t runId) const;
  // The files of a run in the order they were recorded, with their bytes when
  // `withBytes`.
  std::vector<THistoryFile> Files(int64_t runId, bool withBytes = true) const;
  // The newest run that has files not yet undone; 0 when there is none.
  int64_t LastUndoableRun() const;

  // The bytes the records take.
  int64_t Bytes() const;
  // Removes the oldest runs until the records take at most `maxBytes`; returns how many
  // runs went.
  int Trim(int64_t maxBytes);
  // Removes every run.
  void Clear();

 private:
  void Close();
  void Exec(const char* sql) const;
  sqlite3_stmt* Prepare(const char* sql) const;
  [[noreturn]] void Fail(const char* what) const;
  void MoveAside(const char* why);
  bool TryOpen();

  QString FileName_;
  QString SetAside_;
  sqlite3* Db_ = nullptr;
};

}  // namespace app
