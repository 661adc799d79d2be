/*
 * Keeps the run and file records in one SQLite connection (Db_) that opens on first use: Open
 * makes the folder and calls TryOpen, which sets aside a damaged, foreign or old database and is
 * then tried once more on a new file. Writes go in the order a run needs them: BeginRun, then
 * Record per chunk (the only commit forced to the disk), then Settle with the ends after, then
 * DropRunIfEmpty and Trim. Reads turn rows back into THistoryRun and THistoryFile. The ends are
 * stored through Pack and read through Unpack, and every SQLite failure leaves through Fail as
 * std::runtime_error.
 */
#include "historystore.h"

#include <stdexcept>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimeZone>

#include <sqlite3.h>
#include <zlib.h>

#include "apppaths.h"

namespace app {

namespace {

// "SnvH": tells this program's history from any other SQLite file.
constexpr int64_t kApplicationId = 0x536E7648;
// A database carrying this program's application id but another user_version is set aside as
// "old".
constexpr int64_t kSchemaVersion = 1;

// A files row goes with its run through ON DELETE CASCADE, which only acts while foreign_keys is
// on (TryOpen turns it on). The after_* columns stay NULL until the file is settled, and undone_by
// is 0 while the file is not undone. The path is a BLOB of the encoded file name, so a name that
// is not valid UTF-8 comes back unchanged.
constexpr const char* kSchema =
    "CREATE TABLE runs ("
    " id INTEGER PRIMARY KEY, time INTEGER NOT NULL, action TEXT NOT NULL, command TEXT NOT NULL,"
    " settings TEXT NOT NULL, undo_of INTEGER NOT NULL);"
    "CREATE TABLE files ("
    " id INTEGER PRIMARY KEY, run INTEGER NOT NULL REFERENCES runs (id) ON DELETE CASCADE,"
    " path BLOB NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL, time_before INTEGER NOT NULL,"
    " size_before INTEGER NOT NULL, head_before BLOB NOT NULL, tail_before BLOB NOT NULL,"
    " after_size INTEGER, after_head INTEGER, after_tail INTEGER, after_head_sum INTEGER,"
    " after_tail_sum INTEGER, undone_by INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX files_of_run ON files (run);";

// A statement that is finalized whatever happens.
class TStatement {
 public:
  // Takes ownership of a prepared statement. The implicit conversion lets it go straight into
  // sqlite3_* calls.
  TStatement(sqlite3_stmt* statement) : S_(statement) {}
  ~TStatement() { sqlite3_finalize(S_); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  operator sqlite3_stmt*() const { return S_; }

 private:
  sqlite3_stmt* S_;
};

// SQLITE_TRANSIENT makes SQLite copy the bytes: callers pass temporaries (Pack's result,
// encodeName's) that die before the statement is stepped.
void BindBytes(sqlite3_stmt* s, int index, const QByteArray& bytes) {
  sqlite3_bind_blob64(s, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
}

// The UTF-8 copy is local, so the binding must be copied as well.
void BindText(sqlite3_stmt* s, int index, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text64(s, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// For a NULL or empty blob, data is null and the length 0, which gives an empty QByteArray.
QByteArray ColumnBytes(sqlite3_stmt* s, int column) {
  const void* data = sqlite3_column_blob(s, column);
  return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, column));
}

QString ColumnText(sqlite3_stmt* s, int column) {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return QString::fromUtf8(data, sqlite3_column_bytes(s, column));
}

// The ends are kept compressed: a tag is mostly text and padding. In qCompress's form
// (the length, big-endian, then a zlib stream), so qUncompress reads them, but through
// one deflate state per thread: setting one up costs about 256 KB of memory, which for
// each of a run's thousands of small tags made the heap grow and shrink around it.
QByteArray Pack(const QByteArray& bytes) {
  // Empty ends are stored as an empty blob rather than a 4-byte header; Unpack mirrors this.
  if (bytes.isEmpty()) return QByteArray();
  struct TDeflater {
    z_stream Stream{};
    // Ready records whether the stream could be set up; when it could not, each call falls back to
    // qCompress.
    bool Ready = deflateInit(&Stream, 6) == Z_OK;
    ~TDeflater() {
      if (Ready) deflateEnd(&Stream);
    }
  };
  // One stream per thread, freed when the thread ends; deflateReset gives it a clean state before
  // each use.
  thread_local TDeflater deflater;
  if (!deflater.Ready || deflateReset(&deflater.Stream) != Z_OK) return qCompress(bytes, 6);
  z_stream& z = deflater.Stream;
  // deflateBound is the worst-case output, so one deflate with Z_FINISH should end the stream; if
  // it does not, qCompress does the work.
  const uLong bound = deflateBound(&z, uLong(bytes.size()));
  QByteArray packed(qsizetype(4 + bound), Qt::Uninitialized);
  // The length is written big-endian as qUncompress expects; for 1000 bytes the header is 00 00 03
  // E8.
  const auto size = uint32_t(bytes.size());
  packed[0] = char(size >> 24);
  packed[1] = char(size >> 16);
  packed[2] = char(size >> 8);
  packed[3] = char(size);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data() + 4);
  z.avail_out = uInt(bound);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return qCompress(bytes, 6);
  // total_out counts from the reset, so the buffer keeps the 4 header bytes plus exactly the
  // compressed stream.
  packed.truncate(qsizetype(4 + z.total_out));
  return packed;
}
QByteArray Unpack(const QByteArray& bytes) { return bytes.isEmpty() ? QByteArray() : qUncompress(bytes); }

}  // namespace

// A relative XDG_DATA_HOME is ignored like an unset one: "data" gives ~/.local/share.
QString THistoryStore::DefaultFileName() {
  QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
  return data + QStringLiteral("/Sonivex/history.sqlite");
}

THistoryStore::THistoryStore(QString fileName) : FileName_(std::move(fileName)) {}

THistoryStore::~THistoryStore() { Close(); }

// Db_ is null afterwards, so a later Open reopens.
void THistoryStore::Close() {
  if (Db_) sqlite3_close_v2(Db_);
  Db_ = nullptr;
}

// A null handle means SQLite could not even allocate one; otherwise its last error message names
// the reason.
void THistoryStore::Fail(const char* what) const {
  const QString why = Db_ ? QString::fromUtf8(sqlite3_errmsg(Db_)) : QStringLiteral("out of memory");
  throw std::runtime_error(QStringLiteral("The history %1 cannot be %2: %3")
                               .arg(FileName_, QString::fromUtf8(what), why)
                               .toStdString());
}

// Any failure is reported as "cannot be written".
void THistoryStore::Exec(const char* sql) const {
  if (sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("written");
}

// The statement is finalized before Fail throws, since the caller never receives it.
sqlite3_stmt* THistoryStore::Prepare(const char* sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(Db_, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    Fail("read");
  }
  return statement;
}

// Closes first so that the file can be moved; SetDatabaseAside gives the new name, or empty with
// `error` filled. The name stays available through SetAside().
void THistoryStore::MoveAside(const char* why) {
  Close();
  QString error;
  const QString aside = SetDatabaseAside(FileName_, why, error);
  if (aside.isEmpty())
    throw std::runtime_error(QStringLiteral("The history %1 is damaged or not this program's, and cannot be set aside: %2")
                                 .arg(FileName_, error)
                                 .toStdString());
  SetAside_ = aside;
}

// Returns false only after a database was set aside, so that Open tries once more on a new file;
// true once the database is open and ready.
bool THistoryStore::TryOpen() {
  Close();
  const QByteArray native = QFile::encodeName(FileName_);
  if (sqlite3_open_v2(native.constData(), &Db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    Fail("opened");
  // Another process holding the write lock is waited for, up to 5000 ms, instead of failing at
  // once.
  sqlite3_busy_timeout(Db_, 5000);
  // Whose database, of which layout? A file that is no database at all answers with an
  // error here.
  int64_t values[3] = {0, 0, 0};
  const char* questions[3] = {"PRAGMA application_id", "PRAGMA user_version", "SELECT count(*) FROM sqlite_master"};
  for (int i = 0; i < 3; ++i) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(Db_, questions[i], -1, &statement, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      values[i] = sqlite3_column_int64(statement, 0);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    // A file that is not a database, or one SQLite finds corrupt, is set aside rather than
    // reported.
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
      MoveAside("damaged");
      return false;
    }
    if (rc != SQLITE_OK) Fail("opened");
  }
  // Application id 0x536E7648 with version 1 is ours. All three values 0 is a new, empty file. The
  // same id with version 0 is set aside as "old", and a file with tables but id 0 as "foreign".
  const bool ours = values[0] == kApplicationId && values[1] == kSchemaVersion;
  const bool empty = values[0] == 0 && values[1] == 0 && values[2] == 0;
  if (!ours && !empty) {
    MoveAside(values[0] == kApplicationId ? "old" : "foreign");
    return false;
  }
  // The records are the way back for files already changed: each commit reaches the
  // disk before the files it covers are written.
  Exec("PRAGMA journal_mode=WAL");
  // Only the records of files about to be written must be on the disk before the files
  // are touched: Record commits with a flush, which in write-ahead logging takes every
  // commit before it along. The rest (a run's start, the ends after a write, what was
  // undone) waits for that flush: lost in a crash, it only makes an undo look at the
  // file again. Nor does closing copy the log back into the database: the next program
  // does that when the log has grown.
  Exec("PRAGMA synchronous=NORMAL");
  sqlite3_db_config(Db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Needed for the cascade: without it, Trim would leave the files of the runs it removes.
  Exec("PRAGMA foreign_keys=ON");
  // The tables and both ids go in one immediate transaction, so they appear together or not at
  // all.
  if (empty) {
    const std::string make = std::string("BEGIN IMMEDIATE;") + kSchema +
                             "PRAGMA application_id=" + std::to_string(kApplicationId) +
                             ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
    if (sqlite3_exec(Db_, make.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
      Fail("made");
    }
  }
  return true;
}

// Does nothing when already open. Two failed tries (each having set a database aside) end in Fail.
void THistoryStore::Open() {
  if (Db_) return;
  const QString folder = QFileInfo(FileName_).absolutePath();
  if (!QDir().mkpath(folder))
    throw std::runtime_error(QStringLiteral("The history's folder %1 cannot be made").arg(folder).toStdString());
  // One more try, on a new file, after setting a database aside.
  if (!TryOpen() && !TryOpen()) Fail("opened");
}

// The time is stored as milliseconds since 1970 and the new row's id becomes the run id. This
// autocommit is not forced to the disk (synchronous is NORMAL).
int64_t THistoryStore::BeginRun(const QString& action, const QString& command, const QString& settings,
                                int64_t undoOf) {
  Open();
  TStatement s(Prepare("INSERT INTO runs (time, action, command, settings, undo_of) VALUES (?1, ?2, ?3, ?4, ?5)"));
  sqlite3_bind_int64(s, 1, QDateTime::currentMSecsSinceEpoch());
  BindText(s, 2, action);
  BindText(s, 3, command);
  BindText(s, 4, settings);
  sqlite3_bind_int64(s, 5, undoOf);
  if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
  return sqlite3_last_insert_rowid(Db_);
}

// Only this commit runs with synchronous=FULL. The guard restores NORMAL on every exit, thrown or
// not, and it runs after the ROLLBACK in the catch.
void THistoryStore::Record(int64_t runId, std::vector<THistoryFile>& files) {
  Open();
  Exec("PRAGMA synchronous=FULL");
  const auto lighter = qScopeGuard([this] { sqlite3_exec(Db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); });
  Exec("BEGIN IMMEDIATE");
  try {
    TStatement s(Prepare(
        "INSERT INTO files (run, path, device, inode, time_before, size_before, head_before, tail_before,"
        " after_size, after_head, after_tail, after_head_sum, after_tail_sum)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
    for (THistoryFile& file : files) {
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, runId);
      BindBytes(s, 2, QFile::encodeName(file.Path));
      sqlite3_bind_int64(s, 3, int64_t(file.Device));
      sqlite3_bind_int64(s, 4, int64_t(file.Inode));
      sqlite3_bind_int64(s, 5, file.TimeBefore);
      sqlite3_bind_int64(s, 6, int64_t(file.SizeBefore));
      BindBytes(s, 7, Pack(file.HeadBefore));
      BindBytes(s, 8, Pack(file.TailBefore));
      // A record normally has no ends after yet; when it does, they go in with it.
      if (file.After) {
        sqlite3_bind_int64(s, 9, int64_t(file.After->Size));
        sqlite3_bind_int64(s, 10, int64_t(file.After->HeadLength));
        sqlite3_bind_int64(s, 11, int64_t(file.After->TailLength));
        sqlite3_bind_int64(s, 12, file.After->HeadChecksum);
        sqlite3_bind_int64(s, 13, file.After->TailChecksum);
      } else {
        for (int i = 9; i <= 13; ++i) sqlite3_bind_null(s, i);
      }
      if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
      // The caller's record gets its row id, which later drives Settle and EndsAtHand.
      file.Id = sqlite3_last_insert_rowid(Db_);
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// One autocommitted update, left to the next FULL commit to reach the disk.
void THistoryStore::SetAfter(int64_t fileId, const TEndsAfter& after) {
  Open();
  TStatement s(Prepare(
      "UPDATE files SET after_size = ?2, after_head = ?3, after_tail = ?4, after_head_sum = ?5,"
      " after_tail_sum = ?6 WHERE id = ?1"));
  sqlite3_bind_int64(s, 1, fileId);
  sqlite3_bind_int64(s, 2, int64_t(after.Size));
  sqlite3_bind_int64(s, 3, int64_t(after.HeadLength));
  sqlite3_bind_int64(s, 4, int64_t(after.TailLength));
  sqlite3_bind_int64(s, 5, after.HeadChecksum);
  sqlite3_bind_int64(s, 6, after.TailChecksum);
  if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
}

// Each pair either fills a row's after_* or deletes the row: {(12, ends), (13, none)} updates row
// 12 and removes row 13, all in one transaction.
void THistoryStore::Settle(const std::vector<std::pair<int64_t, std::optional<TEndsAfter>>>& files) {
  if (files.empty()) return;
  Open();
  Exec("BEGIN IMMEDIATE");
  try {
    TStatement set(Prepare(
        "UPDATE files SET after_size = ?2, after_head = ?3, after_tail = ?4, after_head_sum = ?5,"
        " after_tail_sum = ?6 WHERE id = ?1"));
    TStatement forget(Prepare("DELETE FROM files WHERE id = ?1"));
    for (const auto& [id, after] : files) {
      // Both statements bind the id as ?1; only the update takes the five ends.
      sqlite3_stmt* s = after ? set : forget;
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, id);
      if (after) {
        sqlite3_bind_int64(s, 2, int64_t(after->Size));
        sqlite3_bind_int64(s, 3, int64_t(after->HeadLength));
        sqlite3_bind_int64(s, 4, int64_t(after->TailLength));
        sqlite3_bind_int64(s, 5, after->HeadChecksum);
        sqlite3_bind_int64(s, 6, after->TailChecksum);
      }
      if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The check and the delete are one statement, so a run that gains files meanwhile is never
// removed; a change count above 0 says it was.
bool THistoryStore::DropRunIfEmpty(int64_t runId) {
  Open();
  TStatement s(Prepare("DELETE FROM runs WHERE id = ?1 AND NOT EXISTS (SELECT 1 FROM files WHERE run = ?1)"));
  sqlite3_bind_int64(s, 1, runId);
  if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
  return sqlite3_changes(Db_) > 0;
}

void THistoryStore::MarkUndone(const std::vector<int64_t>& fileIds, int64_t undoRunId) {
  Open();
  Exec("BEGIN IMMEDIATE");
  try {
    TStatement s(Prepare("UPDATE files SET undone_by = ?2 WHERE id = ?1"));
    for (int64_t id : fileIds) {
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, id);
      sqlite3_bind_int64(s, 2, undoRunId);
      if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

namespace {

// The LEFT JOIN keeps runs without files (count 0). sum(undone_by <> 0) counts undone files, since
// the comparison is 0 or 1, and coalesce turns the NULL sum of no rows into 0. Bytes is the stored
// size, compressed ends plus path.
constexpr const char* kRunColumns =
    "SELECT r.id, r.time, r.action, r.command, r.settings, r.undo_of, count(f.id),"
    " coalesce(sum(f.undone_by <> 0), 0),"
    " coalesce(sum(length(f.head_before) + length(f.tail_before) + length(f.path)), 0)"
    " FROM runs r LEFT JOIN files f ON f.run = r.id";

// The time comes back as UTC.
THistoryRun ReadRun(sqlite3_stmt* s) {
  THistoryRun run;
  run.Id = sqlite3_column_int64(s, 0);
  run.Time = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(s, 1), QTimeZone::utc());
  run.Action = ColumnText(s, 2);
  run.Command = ColumnText(s, 3);
  run.Settings = ColumnText(s, 4);
  run.UndoOf = sqlite3_column_int64(s, 5);
  run.Files = sqlite3_column_int(s, 6);
  run.UndoneFiles = sqlite3_column_int(s, 7);
  run.Bytes = sqlite3_column_int64(s, 8);
  return run;
}

}  // namespace

// Opening changes Db_, hence the const_cast in these readers. Ids grow with each run, so
// descending id is newest first.
std::vector<THistoryRun> THistoryStore::Runs() const {
  const_cast<THistoryStore*>(this)->Open();
  TStatement s(Prepare((std::string(kRunColumns) + " GROUP BY r.id ORDER BY r.id DESC").c_str()));
  std::vector<THistoryRun> runs;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) runs.push_back(ReadRun(s));
  if (rc != SQLITE_DONE) Fail("read");
  return runs;
}

// Empty when no run has that id.
std::optional<THistoryRun> THistoryStore::Run(int64_t runId) const {
  const_cast<THistoryStore*>(this)->Open();
  TStatement s(Prepare((std::string(kRunColumns) + " WHERE r.id = ?1 GROUP BY r.id").c_str()));
  sqlite3_bind_int64(s, 1, runId);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return ReadRun(s);
  if (rc != SQLITE_DONE) Fail("read");
  return std::nullopt;
}

// Without bytes, HeadBefore and TailBefore stay empty and nothing is decompressed. After is filled
// only when after_size is set, and Settle and SetAfter set all five columns together.
std::vector<THistoryFile> THistoryStore::Files(int64_t runId, bool withBytes) const {
  const_cast<THistoryStore*>(this)->Open();
  TStatement s(Prepare(
      "SELECT id, path, device, inode, time_before, size_before, head_before, tail_before, after_size,"
      " after_head, after_tail, after_head_sum, after_tail_sum, undone_by FROM files WHERE run = ?1 ORDER BY id"));
  sqlite3_bind_int64(s, 1, runId);
  std::vector<THistoryFile> files;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    THistoryFile f;
    f.Id = sqlite3_column_int64(s, 0);
    f.Path = QFile::decodeName(ColumnBytes(s, 1));
    f.Device = uint64_t(sqlite3_column_int64(s, 2));
    f.Inode = uint64_t(sqlite3_column_int64(s, 3));
    f.TimeBefore = sqlite3_column_int64(s, 4);
    f.SizeBefore = uint64_t(sqlite3_column_int64(s, 5));
    if (withBytes) {
      f.HeadBefore = Unpack(ColumnBytes(s, 6));
      f.TailBefore = Unpack(ColumnBytes(s, 7));
    }
    if (sqlite3_column_type(s, 8) != SQLITE_NULL)
      f.After = TEndsAfter{uint64_t(sqlite3_column_int64(s, 8)), uint64_t(sqlite3_column_int64(s, 9)),
                           uint64_t(sqlite3_column_int64(s, 10)), uint32_t(sqlite3_column_int64(s, 11)),
                           uint32_t(sqlite3_column_int64(s, 12))};
    f.UndoneBy = sqlite3_column_int64(s, 13);
    files.push_back(std::move(f));
  }
  if (rc != SQLITE_DONE) Fail("read");
  return files;
}

// max() over no rows is NULL, which sqlite3_column_int64 reads as 0: "no undoable run".
int64_t THistoryStore::LastUndoableRun() const {
  const_cast<THistoryStore*>(this)->Open();
  TStatement s(Prepare("SELECT max(run) FROM files WHERE undone_by = 0"));
  if (sqlite3_step(s) != SQLITE_ROW) Fail("read");
  return sqlite3_column_int64(s, 0);
}

// The same measure as the Bytes of each run, so Trim and this total agree.
int64_t THistoryStore::Bytes() const {
  const_cast<THistoryStore*>(this)->Open();
  TStatement s(Prepare("SELECT coalesce(sum(length(head_before) + length(tail_before) + length(path)), 0) FROM files"));
  if (sqlite3_step(s) != SQLITE_ROW) Fail("read");
  return sqlite3_column_int64(s, 0);
}

// Runs are newest first, so counting down from the end removes the oldest; stopping at i > 1 keeps
// runs[0]. With sizes [50, 30, 40] newest first and maxBytes 60, the total 120 drops to 80, then
// 50, and 2 is returned.
int THistoryStore::Trim(int64_t maxBytes) {
  Open();
  int removed = 0;
  // Oldest first; the newest run stays whatever its size, so that the last change can
  // always be undone.
  std::vector<THistoryRun> runs = Runs();
  int64_t total = 0;
  for (const THistoryRun& run : runs) total += run.Bytes;
  Exec("BEGIN IMMEDIATE");
  try {
    TStatement s(Prepare("DELETE FROM runs WHERE id = ?1"));
    for (size_t i = runs.size(); i > 1 && total > maxBytes; --i) {
      const THistoryRun& run = runs[i - 1];
      sqlite3_reset(s);
      sqlite3_bind_int64(s, 1, run.Id);
      if (sqlite3_step(s) != SQLITE_DONE) Fail("written");
      total -= run.Bytes;
      ++removed;
    }
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  return removed;
}

// Files go before runs, so nothing depends on the cascade.
void THistoryStore::Clear() {
  Open();
  Exec("BEGIN IMMEDIATE; DELETE FROM files; DELETE FROM runs; COMMIT;");
}

}  // namespace app
