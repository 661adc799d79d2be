#include "tagcache.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "apppaths.h"

namespace app {

namespace {

// "SnvT": tells this program's databases from any other SQLite file.
constexpr int64_t kApplicationId = 0x536E7654;
// The layout of the database; a database of another layout is set aside.
constexpr int64_t kSchemaVersion = 1;
// The version of the reading code: raise it whenever ReadFileRow (or what it calls)
// fills a cell differently, so that rows read before are read again.
constexpr int64_t kReaderVersion = 2;
// Marks, in an entry's warnings, a text of the row's own ReadWarnings rather than a
// message of the read.
constexpr char16_t kRowWarning = u'\x01';

// The cells a cached entry holds: every one but name, size and date, which come from
// the folder search.

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    " folder BLOB NOT NULL, name BLOB NOT NULL,"
    " size INTEGER NOT NULL, mtime INTEGER NOT NULL, ctime INTEGER NOT NULL,"
    " inode INTEGER NOT NULL, device INTEGER NOT NULL, profile INTEGER NOT NULL,"
    " used INTEGER NOT NULL, duration REAL NOT NULL, cells BLOB NOT NULL, warnings BLOB NOT NULL,"
    " checksum INTEGER NOT NULL,"
    " PRIMARY KEY (folder, name)) WITHOUT ROWID;";

std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// A path split into its folder (ending with '/') and name, as the records keep them.
std::pair<std::string, std::string> SplitPath(const QString& fileName) {
  const QString absolute = QFileInfo(fileName).absoluteFilePath();
  const qsizetype slash = absolute.lastIndexOf(u'/');
  return {Native(absolute.left(slash + 1)), Native(absolute.mid(slash + 1))};
}

// A text of an entry: its length in characters times two, plus one when every
// character is below 256 and it is kept one byte each (most tags are plain Latin text:
// half the bytes to write and to read), else UTF-16; the length as a varint, so that
// the many empty cells take one byte.
void AppendText(std::string& out, QStringView text) {
  const bool oneByte = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
  for (uint64_t v = uint64_t(text.size()) * 2 + (oneByte ? 1 : 0);; v >>= 7) {
    if (v < 0x80) {
      out += char(v);
      break;
    }
    out += char(0x80 | (v & 0x7F));
  }
  if (!oneByte) {
    out.append(reinterpret_cast<const char*>(text.data()), size_t(text.size()) * 2);
    return;
  }
  const size_t at = out.size();
  out.resize(at + size_t(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) out[at + size_t(i)] = char(text[i].unicode());
}

// The next text of a blob written by AppendText; false at its end or when it is broken.
// A text equal to `same` takes its characters, shared, instead of a copy of its own:
// the files of a folder mostly agree on artist, album, genre and the stream's figures.
bool NextText(const char*& at, const char* end, QString& text, const QString* same = nullptr) {
  uint64_t word = 0;
  for (int shift = 0;; shift += 7) {
    if (at == end || shift > 35) return false;
    const uint8_t b = uint8_t(*at++);
    word |= uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  const bool oneByte = word & 1;
  const size_t n = size_t(word >> 1);
  const size_t bytes = oneByte ? n : n * 2;
  if (uint64_t(end - at) < bytes) return false;
  if (n == 0) {
    text = QString();
  } else if (same && size_t(same->size()) == n &&
             (oneByte ? QLatin1StringView(at, qsizetype(n)) == *same
                      : std::memcmp(same->constData(), at, bytes) == 0)) {
    text = *same;
  } else if (oneByte) {
    text = QString::fromLatin1(at, qsizetype(n));
  } else {
    text.resize(qsizetype(n));
    std::memcpy(text.data(), at, bytes);
  }
  at += bytes;
  return true;
}

// The file system's bytes of a name, as QFile::encodeName gives them, into `out`;
// plain ASCII names (most) without a copy in between.
void EncodeNameInto(const QString& name, std::string& out) {
  out.resize(size_t(name.size()));
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) {
      const QByteArray bytes = QFile::encodeName(name);
      out.assign(bytes.constData(), size_t(bytes.size()));
      return;
    }
    out[size_t(i)] = char(c);
  }
}

std::string Column(sqlite3_stmt* statement, int column) {
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
  return data ? std::string(data, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

void BindText(sqlite3_stmt* statement, int index, const std::string& bytes) {
  sqlite3_bind_blob(statement, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

int64_t FileBytes(const QString& path) {
  struct stat st;
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int64_t(st.st_size) : 0;
}

uint64_t Mix(uint64_t x, uint64_t v) {
  v += 0x9e3779b97f4a7c15ULL + (x << 6) + (x >> 2);
  x ^= v;
  x *= 0xbf58476d1ce4e5b9ULL;
  return x ^ (x >> 31);
}

TTagCache::TStatus OffStatus(const QString& why) {
  return {TTagCache::tsOff, why};
}

}  // namespace

int64_t TTagCache::Checksum(const std::string& folder, const std::string& name, const TEntry& e) {
  const std::hash<std::string_view> hash;
  uint64_t x = hash(folder);
  for (const uint64_t v : {uint64_t(hash(name)), uint64_t(e.Size), uint64_t(e.MTime), uint64_t(e.CTime),
                           uint64_t(e.Inode), uint64_t(e.Device), uint64_t(e.Profile),
                           std::bit_cast<uint64_t>(e.Duration), uint64_t(hash(e.Cells)), uint64_t(hash(e.Warnings))})
    x = Mix(x, v);
  return int64_t(x);
}

bool TTagCache::Intact(const std::string& folder, const std::string& name, const TEntry& e) {
  return Checksum(folder, name, e) == e.Checksum;
}

int64_t TTagProfile::Key() const {
  return (kReaderVersion << 16) | (int64_t(CodePage & 0xFF) << 8) | (ReadTag & 0xFF);
}

TTagProfile ReadingProfile(const TFileReader& reader, int readTag) {
  return {readTag, int(reader.ID3v1Tag.CodePage())};
}

QString TTagCache::DefaultPath() {
  const QString own = qEnvironmentVariable("SONIVEX_CACHE_DIR");
  if (!own.isEmpty()) return QDir(own).filePath(QStringLiteral("tagcache.sqlite"));
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  // The XDG rules ignore a relative path.
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return QDir(base).filePath(QStringLiteral("Sonivex/tagcache.sqlite"));
}

TTagCache::TTagCache(const QString& path, const TTagCacheOptions& options)
    : Path_(QFileInfo(path).absoluteFilePath()), Options_(options) {
  Today_ = Options_.Today != 0 ? Options_.Today : int64_t(std::time(nullptr) / 86400);
  Open();
  Writer_ = std::thread([this] { WriterLoop(); });
}

TTagCache::~TTagCache() {
  EndPrefetch();
  {
    std::lock_guard queue(QueueMutex_);
    Stop_ = true;
  }
  Wake_.notify_one();
  Writer_.join();  // writes what is waiting first
  std::lock_guard db(DbMutex_);
  Close();
}

TTagCache::TStatus TTagCache::StatusInfo() const {
  std::lock_guard db(DbMutex_);
  return Status_;
}

QString TTagCache::Status(const QString& offPattern, const QString& damagedPattern,
                          const QString& foreignPattern) const {
  const TStatus status = StatusInfo();
  const auto fill = [&](const QString& pattern, const char* english) {
    QString text = pattern.isEmpty() ? QString::fromUtf8(english) : pattern;
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    return at < 0 ? text : text.replace(at, 2, status.Detail);
  };
  switch (status.State) {
    case tsWell:
      return {};
    case tsOff:
      return fill(offPattern, kOffPattern);
    case tsDamagedSetAside:
      return fill(damagedPattern, kDamagedPattern);
    case tsForeignSetAside:
      return fill(foreignPattern, kForeignPattern);
  }
  return {};
}

void TTagCache::WriterLoop() {
  const size_t batch = size_t(std::max(1, Options_.BatchSize));
  std::unique_lock queue(QueueMutex_);
  for (;;) {
    Wake_.wait(queue, [&] { return Stop_ || FlushAsked_ || Pending_.size() >= batch || Touched_.size() >= batch; });
    if (Pending_.empty() && Touched_.empty()) {
      FlushAsked_ = false;
      Drained_.notify_all();
      if (Stop_) return;
      continue;
    }
    std::vector<TPending> pending = std::move(Pending_);
    std::vector<std::pair<std::string, std::string>> touched = std::move(Touched_);
    Pending_.clear();
    Touched_.clear();
    Pending_.reserve(batch);
    // The load goes on queueing rows while these are written.
    queue.unlock();
    std::pair<QString, std::string> folder;
    for (TPending& p : pending)
      if (p.Raw) Encode(p, folder);
    // In key order, each row goes next to the one before it in the database's tree
    // instead of to a page of its own: fewer pages to split, write and log.
    std::sort(pending.begin(), pending.end(), [](const TPending& a, const TPending& b) {
      return a.Folder != b.Folder ? a.Folder < b.Folder : a.Name < b.Name;
    });
    {
      std::lock_guard db(DbMutex_);
      WriteBatch(pending, touched);
    }
    queue.lock();
  }
}

void TTagCache::Close() {
  for (sqlite3_stmt** s : {&SelectFolder_, &Insert_, &Touch_, &Delete_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  if (Db_) sqlite3_close_v2(Db_);
  Db_ = nullptr;
  Open_ = false;
  FolderStale_ = true;
}

bool TTagCache::Exec(const char* sql) {
  return sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3_stmt* TTagCache::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(Db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) return nullptr;
  return statement;
}

void TTagCache::Open() {
  const QString folder = QFileInfo(Path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    Status_ = OffStatus(QStringLiteral("the folder %1 cannot be made").arg(folder));
    return;
  }
  // A database set aside is followed by one more try, on a new file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (OpenFile()) return;
    if (Status_.State != tsWell && Db_ == nullptr && !QFile::exists(Path_) && attempt == 0) continue;
    return;
  }
}

bool TTagCache::OpenFile() {
  Close();
  const QByteArray native = QFile::encodeName(Path_);
  if (sqlite3_open_v2(native.constData(), &Db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const QString why = QString::fromUtf8(Db_ ? sqlite3_errmsg(Db_) : "out of memory");
    Close();
    Status_ = OffStatus(why);
    return false;
  }
  sqlite3_extended_result_codes(Db_, 0);
  sqlite3_busy_timeout(Db_, Options_.BusyTimeoutMs);

  // Whose database is it, and of which layout? Asked in one read transaction: another
  // program may be making the database at this moment, and a look between its steps
  // would take a half-made database for a foreign one.
  int64_t values[3] = {0, 0, 0};
  const int begun = sqlite3_exec(Db_, "BEGIN", nullptr, nullptr, nullptr);
  if (begun != SQLITE_OK) {
    Fail(begun, "open");
    return false;
  }
  const char* questions[3] = {"PRAGMA application_id", "PRAGMA user_version", "SELECT count(*) FROM sqlite_master"};
  for (int i = 0; i < 3; ++i) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(Db_, questions[i], -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(statement);
      if (rc == SQLITE_ROW) {
        values[i] = sqlite3_column_int64(statement, 0);
        rc = SQLITE_OK;
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) Exec("ROLLBACK");
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
      SetAside("damaged");
      return false;
    }
    if (rc != SQLITE_OK) {
      Fail(rc, "open");
      return false;
    }
  }
  Exec("COMMIT");
  const bool ours = values[0] == kApplicationId && values[1] == kSchemaVersion;
  const bool empty = values[0] == 0 && values[1] == 0 && values[2] == 0;
  if (!ours && !empty) {
    SetAside(values[0] == kApplicationId ? "old" : "foreign");
    return false;
  }
  // Write-ahead logging: a load's reads never wait for the other program's writes.
  // The mode is kept in the file, so only the program that makes the database switches
  // it. The switch needs the file to itself and SQLite does not wait for that (it
  // answers "locked" at once while another program is opening the same new file), so
  // it is tried again until the usual time for waiting has passed.
  bool wal = false;
  int rc = SQLITE_OK;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Options_.BusyTimeoutMs);
  for (const char* question : {"PRAGMA journal_mode", "PRAGMA journal_mode=WAL"}) {
    for (;;) {
      sqlite3_stmt* mode = nullptr;
      rc = sqlite3_prepare_v2(Db_, question, -1, &mode, nullptr);
      if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        wal = text && std::strcmp(text, "wal") == 0;
        rc = SQLITE_OK;
      }
      sqlite3_finalize(mode);
      if ((rc & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (rc != SQLITE_OK || wal) break;
  }
  if (rc != SQLITE_OK || !wal) {
    Fail(rc != SQLITE_OK ? rc : SQLITE_CANTOPEN, "open");
    return false;
  }
  // The cache is rebuilt from the files at any time, so nothing waits for the disk:
  // waiting cost a first load of many files more than storing them. A program that
  // ends or fails loses nothing the system has; only a system crash can leave the
  // database behind its log or damaged. What SQLite finds damaged is set aside, and
  // each entry carries a checksum of its key and contents, so that an entry mixed from
  // two writes is never taken for a file (see Intact).
  Exec("PRAGMA synchronous=OFF");
  // The log is copied into the database once per 16 MB rather than per 4 MB.
  Exec("PRAGMA wal_autocheckpoint=4000");
  // Nor is it copied when the program ends: the next program reads it from the log as
  // well, and a load that ends does not wait for the disk.
  sqlite3_db_config(Db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec("PRAGMA journal_size_limit=16777216");
  if (Options_.MaxPageCount > 0) Exec(("PRAGMA max_page_count=" + std::to_string(Options_.MaxPageCount)).c_str());
  if (empty) {
    // Another program may be making the same database: the layout is written in one
    // transaction, by whichever comes first.
    const std::string make = std::string("BEGIN IMMEDIATE;") + kSchema +
                             "PRAGMA application_id=" + std::to_string(kApplicationId) +
                             ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
    char* error = nullptr;
    rc = sqlite3_exec(Db_, make.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
      Exec("ROLLBACK");
      Fail(rc, "make");
      return false;
    }
  }
  SelectFolder_ = Prepare(
      "SELECT name, size, mtime, ctime, inode, device, profile, used, duration, cells, warnings, checksum"
      " FROM entries WHERE folder = ?1");
  Insert_ = Prepare(
      "INSERT OR REPLACE INTO entries (folder, name, size, mtime, ctime, inode, device, profile, used, duration,"
      " cells, warnings, checksum) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  Touch_ = Prepare("UPDATE entries SET used = ?3 WHERE folder = ?1 AND name = ?2");
  Delete_ = Prepare("DELETE FROM entries WHERE folder = ?1 AND name = ?2");
  if (!SelectFolder_ || !Insert_ || !Touch_ || !Delete_) {
    rc = sqlite3_errcode(Db_);
    Fail(rc == SQLITE_OK ? SQLITE_ERROR : rc, "open");
    return false;
  }
  // Counted at the first write: a load that finds every file reads no more of the
  // database than the entries of its folders.
  Entries_ = -1;
  Open_ = true;
  return true;
}

void TTagCache::SetAside(const char* why) {
  Close();
  QString error;
  const QString aside = SetDatabaseAside(Path_, why, error);
  if (aside.isEmpty()) {
    Status_ = OffStatus(QStringLiteral("the damaged or foreign file %1 cannot be set aside (%2)").arg(Path_, error));
    return;
  }
  Status_ = {std::strcmp(why, "damaged") == 0 ? tsDamagedSetAside : tsForeignSetAside, aside};
}

void TTagCache::Fail(int error, const char* what) {
  (void)what;
  const int primary = error & 0xFF;
  {
    std::lock_guard queue(QueueMutex_);
    Pending_.clear();
    Touched_.clear();
  }
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    // Set aside now, and start afresh: this run goes on with an empty cache.
    SetAside("damaged");
    if (QFile::exists(Path_) || !OpenFile()) Close();
    return;
  }
  Close();
  Status_ = OffStatus(QString::fromUtf8(sqlite3_errstr(error)));
}

void TTagCache::LoadFolder(const std::string& folder) {
  Folder_ = folder;
  FolderLoaded_ = true;
  FolderEntries_.clear();
  sqlite3_stmt* s = SelectFolder_;
  BindText(s, 1, Folder_);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    TEntry e{sqlite3_column_int64(s, 1),
             sqlite3_column_int64(s, 2),
             sqlite3_column_int64(s, 3),
             sqlite3_column_int64(s, 4),
             sqlite3_column_int64(s, 5),
             sqlite3_column_int64(s, 6),
             sqlite3_column_int64(s, 7),
             sqlite3_column_double(s, 8),
             Column(s, 9),
             Column(s, 10),
             sqlite3_column_int64(s, 11)};
    FolderEntries_.emplace(Column(s, 0), std::move(e));
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE) {
    FolderEntries_.clear();
    Fail(rc, "read");
  }
}

const std::string& TTagCache::FolderBytes(const QString& folder) {
  if (folder != KeyFolder_ || KeyFolder_.isNull()) {
    KeyFolder_ = folder;
    KeyFolderBytes_ = Native(folder);
  }
  return KeyFolderBytes_;
}

bool TTagCache::Find(const TFileRecord& record, const TTagProfile& profile, TFileRow& row,
                     std::vector<TScanMessage>& messages, const TFileRow* above) {
  if (!Open_) return false;
  const std::string& folder = FolderBytes(record.Path);
  if (FolderStale_.exchange(false) || !FolderLoaded_ || folder != Folder_) {
    if (Prefetched(folder)) {
      Folder_ = folder;
      FolderLoaded_ = true;
      const auto known = PrefetchedFolders_.find(folder);
      if (known == PrefetchedFolders_.end()) {
        FolderEntries_.clear();
      } else {
        FolderEntries_ = std::move(known->second);
        PrefetchedFolders_.erase(known);
      }
    } else {
      std::lock_guard db(DbMutex_);
      if (!Db_) return false;
      LoadFolder(folder);
      if (!Db_) return false;
    }
  }
  EncodeNameInto(record.Name, KeyName_);
  const auto found = FolderEntries_.find(KeyName_);
  if (found == FolderEntries_.end()) return false;
  const TEntry& e = found->second;
  if (e.Size != record.Size || e.MTime != record.ModifiedNs || e.CTime != record.ChangedNs ||
      e.Inode != int64_t(record.Inode) || e.Device != int64_t(record.Device) || e.Profile != profile.Key() ||
      !Intact(folder, found->first, e))
    return false;
  // Decoded aside first: a broken entry leaves the row as it was and counts as a miss.
  std::array<QString, kCachedCells> cells;
  const char* at = e.Cells.data();
  const char* end = at + e.Cells.size();
  for (size_t c = 0; c < cells.size(); ++c)
    if (!NextText(at, end, cells[c], above ? &above->Cells[size_t(kCachedColumns[c])] : nullptr)) return false;
  if (at != end) return false;
  std::vector<QString> warnings;
  at = e.Warnings.data();
  end = at + e.Warnings.size();
  for (QString text; at != end;) {
    if (!NextText(at, end, text)) return false;
    warnings.push_back(text);
  }
  for (size_t c = 0; c < kCachedCells; ++c) row.Cells[size_t(kCachedColumns[c])] = std::move(cells[c]);
  row.Data.Duration = e.Duration;
  if (row.Data.Path.isEmpty()) row.Data.Path = record.Path + record.Name;
  row.Data.ReadWarnings.clear();
  for (QString& text : warnings) {
    if (text.startsWith(kRowWarning)) row.Data.ReadWarnings << text.mid(1);
    else messages.push_back({TScanMessage::mkWarning, row.Data.Path, std::move(text)});
  }
  if (e.Used < Today_) {
    std::lock_guard queue(QueueMutex_);
    Touched_.emplace_back(folder, found->first);
    if (Touched_.size() >= size_t(std::max(1, Options_.BatchSize))) Wake_.notify_one();
  }
  return true;
}

int64_t TTagCache::NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void TTagCache::Store(const TFileRecord& record, const TTagProfile& profile, const TFileRow& row,
                      std::span<const TScanMessage> messages, int64_t lookedAtNs) {
  if (!Open_) return;
  const int64_t racy = lookedAtNs - int64_t(Options_.RacyWindowMs) * 1000000;
  if (record.ChangedNs > racy || record.ModifiedNs > racy) return;
  for (const TScanMessage& m : messages)
    if (m.Kind == TScanMessage::mkError) return;
  TPending p;
  p.Raw = true;
  p.RawFolder = record.Path;
  p.RawName = record.Name;
  // Stored over an entry known to be there: the count of entries stays. (A first load
  // of a folder knows none, and encodes no name for asking.)
  p.Known = FolderLoaded_ && !FolderEntries_.empty() && FolderBytes(record.Path) == Folder_ &&
            FolderEntries_.count(Native(record.Name)) != 0;
  for (size_t c = 0; c < kCachedCells; ++c) p.RawCells[c] = row.Cells[size_t(kCachedColumns[c])];
  for (const TScanMessage& m : messages) p.RawWarnings.push_back(m.Text);
  for (const QString& text : row.Data.ReadWarnings) p.RawWarnings.push_back(kRowWarning + text);
  p.Entry = {record.Size,
             record.ModifiedNs,
             record.ChangedNs,
             int64_t(record.Inode),
             int64_t(record.Device),
             profile.Key(),
             Today_,
             row.Data.Duration,
             {},
             {},
             0};
  std::lock_guard queue(QueueMutex_);
  Pending_.push_back(std::move(p));
  if (Pending_.size() >= size_t(std::max(1, Options_.BatchSize))) Wake_.notify_one();
}

void TTagCache::Encode(TPending& p, std::pair<QString, std::string>& folder) {
  if (folder.first != p.RawFolder || folder.first.isNull()) folder = {p.RawFolder, Native(p.RawFolder)};
  p.Folder = folder.second;
  p.Name = Native(p.RawName);
  p.Entry.Cells.reserve(64);
  for (const QString& cell : p.RawCells) AppendText(p.Entry.Cells, cell);
  for (const QString& text : p.RawWarnings) AppendText(p.Entry.Warnings, text);
  p.Raw = false;
  p.RawFolder = p.RawName = QString();
  p.RawCells = {};
  p.RawWarnings.clear();
}

void TTagCache::Prefetch(const QString& folder) {
  if (!Open_) return;
  Flush();  // what waits to be written is read back
  std::string from = Native(folder);
  if (from.empty() || from.back() != '/') from += '/';
  std::string to = from;
  to.back() = char('/' + 1);
  PrefetchFrom_ = from;
  PrefetchTo_ = to;
  PrefetchStop_ = false;
  Prefetch_ = std::thread([this, from, to] { ReadTree(from, to); });
}

void TTagCache::ReadTree(const std::string& from, const std::string& to) {
  std::lock_guard db(DbMutex_);
  if (!Db_) return;
  // The folders of the tree are the keys from `from` up to the same bytes with the last
  // '/' raised by one; the rows come in key order, a folder's together.
  sqlite3_stmt* s = Prepare(
      "SELECT folder, name, size, mtime, ctime, inode, device, profile, used, duration, cells, warnings, checksum"
      " FROM entries WHERE folder >= ?1 AND folder < ?2");
  if (!s) return;
  BindText(s, 1, from);
  BindText(s, 2, to);
  int rc;
  std::unordered_map<std::string, TEntry>* entries = nullptr;
  std::string last;
  for (uint32_t n = 0; (rc = sqlite3_step(s)) == SQLITE_ROW; ++n) {
    if ((n & 255) == 0 && PrefetchStop_) break;
    const auto* folder = static_cast<const char*>(sqlite3_column_blob(s, 0));
    const std::string_view folderBytes(folder ? folder : "", size_t(sqlite3_column_bytes(s, 0)));
    if (!entries || folderBytes != last) {
      last.assign(folderBytes);
      entries = &PrefetchedFolders_[last];
    }
    TEntry e{sqlite3_column_int64(s, 2),
             sqlite3_column_int64(s, 3),
             sqlite3_column_int64(s, 4),
             sqlite3_column_int64(s, 5),
             sqlite3_column_int64(s, 6),
             sqlite3_column_int64(s, 7),
             sqlite3_column_int64(s, 8),
             sqlite3_column_double(s, 9),
             Column(s, 10),
             Column(s, 11),
             sqlite3_column_int64(s, 12)};
    entries->emplace(Column(s, 1), std::move(e));
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    PrefetchedFolders_.clear();
    Fail(rc, "read");
  }
}

bool TTagCache::Prefetched(const std::string& folder) {
  if (PrefetchFrom_.empty()) return false;
  if (Prefetch_.joinable()) Prefetch_.join();
  return !PrefetchStop_ && Open_ && folder.compare(0, PrefetchFrom_.size(), PrefetchFrom_) == 0;
}

void TTagCache::EndPrefetch() {
  PrefetchStop_ = true;
  if (Prefetch_.joinable()) Prefetch_.join();
  PrefetchFrom_.clear();
  PrefetchTo_.clear();
  PrefetchedFolders_.clear();
}

void TTagCache::Flush() {
  EndPrefetch();
  {
    std::unique_lock queue(QueueMutex_);
    FlushAsked_ = true;
    Wake_.notify_one();
    Drained_.wait(queue, [&] { return !FlushAsked_; });
  }
  // The next load asks the database again: this or another program may have stored
  // the folder's rows meanwhile.
  FolderLoaded_ = false;
  FolderEntries_.clear();
}

void TTagCache::WriteBatch(const std::vector<TPending>& pending,
                           const std::vector<std::pair<std::string, std::string>>& touched) {
  if (!Db_) return;
  int rc = sqlite3_exec(Db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  // The other program writes for longer than the timeout: these rows are read again
  // next time instead.
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return;
  if (rc != SQLITE_OK) {
    Fail(rc, "write");
    return;
  }
  int64_t added = 0;
  if (Entries_ < 0) {
    if (sqlite3_stmt* count = Prepare("SELECT count(*) FROM entries")) {
      if (sqlite3_step(count) == SQLITE_ROW) Entries_ = sqlite3_column_int64(count, 0);
      sqlite3_finalize(count);
    }
  }
  const auto run = [&](sqlite3_stmt* s) {
    if (rc != SQLITE_OK) return;
    const int step = sqlite3_step(s);
    rc = step == SQLITE_DONE ? SQLITE_OK : step;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  };
  for (const TPending& p : pending) {
    const TEntry& e = p.Entry;
    if (!p.Known) ++added;
    BindText(Insert_, 1, p.Folder);
    BindText(Insert_, 2, p.Name);
    sqlite3_bind_int64(Insert_, 3, e.Size);
    sqlite3_bind_int64(Insert_, 4, e.MTime);
    sqlite3_bind_int64(Insert_, 5, e.CTime);
    sqlite3_bind_int64(Insert_, 6, e.Inode);
    sqlite3_bind_int64(Insert_, 7, e.Device);
    sqlite3_bind_int64(Insert_, 8, e.Profile);
    sqlite3_bind_int64(Insert_, 9, e.Used);
    sqlite3_bind_double(Insert_, 10, e.Duration);
    BindText(Insert_, 11, e.Cells);
    BindText(Insert_, 12, e.Warnings);
    sqlite3_bind_int64(Insert_, 13, Checksum(p.Folder, p.Name, e));
    run(Insert_);
  }
  for (const auto& [folder, name] : touched) {
    BindText(Touch_, 1, folder);
    BindText(Touch_, 2, name);
    sqlite3_bind_int64(Touch_, 3, Today_);
    run(Touch_);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(Db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Exec("ROLLBACK");
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return;
    Fail(rc, "write");
    return;
  }
  if (Entries_ >= 0) Entries_ += added;
  if (Entries_ > Options_.MaxEntries) Evict();
}

void TTagCache::Evict() {
  // A tenth below the limit, so that not every later batch evicts again.
  const int64_t keep = std::max<int64_t>(0, Options_.MaxEntries - Options_.MaxEntries / 10);
  sqlite3_stmt* count = Prepare("SELECT count(*) FROM entries");
  if (!count) return;
  int64_t entries = Entries_;
  if (sqlite3_step(count) == SQLITE_ROW) entries = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  if (entries > keep) {
    sqlite3_stmt* evict = Prepare(
        "DELETE FROM entries WHERE (folder, name) IN (SELECT folder, name FROM entries ORDER BY used LIMIT ?1)");
    if (!evict) return;
    sqlite3_bind_int64(evict, 1, entries - keep);
    const int rc = sqlite3_step(evict);
    sqlite3_finalize(evict);
    if (rc != SQLITE_DONE) {
      if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) Fail(rc, "evict");
      return;
    }
    entries -= sqlite3_changes(Db_);
  }
  Entries_ = entries;
  FolderStale_ = true;
}

bool TTagCache::RecordOf(const QString& fileName, TFileRecord& record) {
  const QString absolute = QFileInfo(fileName).absoluteFilePath();
  struct stat st;
  if (::stat(QFile::encodeName(absolute).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const qsizetype slash = absolute.lastIndexOf(u'/');
  record.Attr = st.st_mode;
  record.Path = absolute.left(slash + 1);
  record.Name = absolute.mid(slash + 1);
  record.Size = int64_t(st.st_size);
  record.Time = LocalModificationTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  record.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  record.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  record.Inode = uint64_t(st.st_ino);
  record.Device = uint64_t(st.st_dev);
  return true;
}

void TTagCache::Refresh(TFileReader& reader, const QString& fileName, int readTag) {
  if (!Open_) return;
  TFileRecord record;
  if (!RecordOf(fileName, record)) {
    Forget(fileName);
    return;
  }
  // The file is looked at before it is read: a change during the read gives it a newer
  // status-change time than the entry's, so the entry is never taken for the new file.
  std::vector<TScanMessage> messages;
  const TFileRow row = ReadFileRow(reader, record, readTag, messages);
  const bool hadError = std::any_of(messages.begin(), messages.end(),
                                    [](const TScanMessage& m) { return m.Kind == TScanMessage::mkError; });
  if (hadError) {
    Forget(fileName);
    return;
  }
  // Sonivex wrote the file a moment ago: its times are always within the racy window,
  // and a second writer within the same clock tick is not waited for here.
  Store(record, ReadingProfile(reader, readTag), row, messages, std::numeric_limits<int64_t>::max() / 2);
  Flush();
}

void TTagCache::Update(const QString& fileName, const TTagProfile& profile, const TFileRow& row,
                       std::span<const TScanMessage> messages) {
  if (!Open_) return;
  TFileRecord record;
  const bool hadError = std::any_of(messages.begin(), messages.end(),
                                    [](const TScanMessage& m) { return m.Kind == TScanMessage::mkError; });
  if (hadError || !RecordOf(fileName, record)) {
    Forget(fileName);
    return;
  }
  // As in Refresh: written by Sonivex a moment ago, so within the racy window.
  Store(record, profile, row, messages, std::numeric_limits<int64_t>::max() / 2);
  Flush();
}

void TTagCache::Moved(const QString& from, const QString& to) {
  if (!Open_) return;
  Flush();
  const auto [fromFolder, fromName] = SplitPath(from);
  TFileRecord record;
  std::optional<TEntry> entry;
  if (RecordOf(to, record)) {
    std::lock_guard db(DbMutex_);
    if (!Db_) return;
    LoadFolder(fromFolder);
    const auto found = FolderEntries_.find(fromName);
    // A rename gives the file a new status-change time, but a file rewritten in the
    // same moment would have another size or modification time.
    if (found != FolderEntries_.end() && found->second.Size == record.Size &&
        found->second.MTime == record.ModifiedNs && found->second.Inode == int64_t(record.Inode) &&
        found->second.Device == int64_t(record.Device) && Intact(fromFolder, fromName, found->second))
      entry = found->second;
  }
  Forget(from);
  if (!Open_ || !entry) return;
  entry->CTime = record.ChangedNs;
  entry->Used = Today_;
  {
    std::lock_guard queue(QueueMutex_);
    TPending& moved = Pending_.emplace_back();
    moved.Folder = Native(record.Path);
    moved.Name = Native(record.Name);
    moved.Entry = std::move(*entry);
  }
  Flush();
}

void TTagCache::Forget(const QString& fileName) {
  if (!Open_) return;
  Flush();
  const auto [folder, name] = SplitPath(fileName);
  std::lock_guard db(DbMutex_);
  if (!Db_) return;
  BindText(Delete_, 1, folder);
  BindText(Delete_, 2, name);
  const int rc = sqlite3_step(Delete_);
  sqlite3_reset(Delete_);
  sqlite3_clear_bindings(Delete_);
  if (rc == SQLITE_DONE) {
    if (Entries_ >= 0) Entries_ = std::max<int64_t>(0, Entries_ - sqlite3_changes(Db_));
  } else if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
    Fail(rc, "delete");
  }
  FolderStale_ = true;
}

bool TTagCache::HasEntriesUnder(const QString& folder) {
  if (!Open_) return false;
  std::string from = Native(folder);
  if (from.empty() || from.back() != '/') from += '/';
  if (from == PrefetchFrom_ && Prefetched(from)) return !PrefetchedFolders_.empty();
  Flush();
  // Every folder below starts with `from`: the keys from it up to the same bytes with
  // the last '/' raised by one.
  std::string to = from;
  to.back() = char('/' + 1);
  std::lock_guard db(DbMutex_);
  if (!Db_) return false;
  sqlite3_stmt* any = Prepare("SELECT 1 FROM entries WHERE folder >= ?1 AND folder < ?2 LIMIT 1");
  if (!any) return true;  // unasked: as if there were
  BindText(any, 1, from);
  BindText(any, 2, to);
  const int rc = sqlite3_step(any);
  sqlite3_finalize(any);
  return rc != SQLITE_DONE;
}

TTagCacheInfo TTagCache::Info() {
  Flush();
  TTagCacheInfo info{Path_, 0, FileBytes(Path_) + FileBytes(Path_ + QStringLiteral("-wal"))};
  std::lock_guard db(DbMutex_);
  if (Db_) {
    if (sqlite3_stmt* count = Prepare("SELECT count(*) FROM entries")) {
      if (sqlite3_step(count) == SQLITE_ROW) info.Entries = Entries_ = sqlite3_column_int64(count, 0);
      sqlite3_finalize(count);
    }
  }
  return info;
}

bool TTagCache::Clear() {
  {
    std::lock_guard queue(QueueMutex_);
    Pending_.clear();
    Touched_.clear();
  }
  Flush();
  std::lock_guard db(DbMutex_);
  if (!Db_) return false;
  const int rc = sqlite3_exec(Db_, "DELETE FROM entries", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Fail(rc, "clear");
    return false;
  }
  Entries_ = 0;
  FolderStale_ = true;
  // Give the room back; another program reading at the moment only keeps it for later.
  Exec("VACUUM");
  Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return true;
}

}  // namespace app
