#include "folderscan.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>

#include "fileio.h"
#include "messageformat.h"
#include "tagcache.h"

namespace app {

namespace {

// How many entries of one folder are listed between two progress calls: a folder of
// many thousands of entries must not hold a Cancel back.
constexpr int kEntriesPerProgressCall = 64;

struct TDirCloser {
  void operator()(DIR* d) const { closedir(d); }
};
using TDir = std::unique_ptr<DIR, TDirCloser>;

QString SystemMessage(const char* what, int error) {
  return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Wildcard match on the encoded name; the patterns are ASCII.
bool Matches(const char* name, const char* pattern) {
  const char* starName = nullptr;
  const char* starPattern = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = pattern++;
      starName = name;
    } else if (*pattern == '?' || (*pattern && LowerAscii(*pattern) == LowerAscii(*name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern + 1;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

bool IsDotOrDotDot(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

QString WithSeparator(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// File dates in local time. Qt looks the system's time zone up again for every local
// date it makes (one more look at /etc/localtime per file, as dear as the reading of the
// file's tags); a search looks it up once, when it starts, and then has the C library
// convert each date with those rules, as Qt itself does. The date carries the offset
// the zone has at that moment, so it shows the same day and time, and is the same moment.
class TLocalTimes {
 public:
  TLocalTimes() { tzset(); }

  QDateTime ModificationTime(const struct stat& st) const {
    return LocalModificationTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }
};

struct TPattern {
  QByteArray Text;
  int ImageIndex;
};

// What the file search takes from the entries of one folder: one list of records per
// pattern, and the messages on files it could not look at.
struct TFolderFiles {
  std::vector<std::vector<TFileRecord>> Groups;
  std::vector<TScanMessage> Messages;
  bool Listed = false;  // the whole folder was listed
};

// The file search's look at the entries of folders: which names match a pattern, and
// the record of each matching regular file.
class TFileSearch {
 public:
  TFileSearch(const std::vector<TPattern>& patterns, bool includeHidden, bool removeLeftovers = false)
      : Patterns_(patterns), IncludeHidden_(includeHidden), RemoveLeftovers_(removeLeftovers) {}

  // Files found so far, for the progress reports.
  int Found() const { return Found_; }
  // The leftover copies removed so far, by folder.
  std::vector<TRemovedCopies> TakeRemoved() { return std::move(Removed_); }
  TFolderFiles NewFolder() const {
    TFolderFiles files;
    files.Groups.resize(Patterns_.size());
    return files;
  }

  // Looks at one entry of the folder `path` (ending with '/'), open as `fd`.
  void Take(int fd, const dirent& entry, const QString& path, TFolderFiles& files) {
    const char* name = entry.d_name;
    if (IsDotOrDotDot(name) || entry.d_type == DT_DIR) return;
    // The folder is being listed anyway: a copy left by a save that never ended is
    // removed here, at the cost of one look at a name that starts with a dot.
    if (name[0] == '.' && RemoveLeftovers_ && tags::IsTempCopyName(name)) {
      if (tags::RemoveLeftoverCopy(fd, name)) {
        // The walk lists a subfolder in the middle of its parent's listing: the parent's
        // entry may be met again after the subfolder's.
        const QString folder = path.size() > 1 ? path.chopped(1) : path;
        auto known = std::find_if(Removed_.begin(), Removed_.end(),
                                  [&](const TRemovedCopies& removed) { return removed.Folder == folder; });
        if (known == Removed_.end()) known = Removed_.insert(Removed_.end(), {folder, 0});
        ++known->Count;
      }
      return;
    }
    if (name[0] == '.' && !IncludeHidden_) return;
    size_t group = 0;
    while (group < Patterns_.size() && !Matches(name, Patterns_[group].Text.constData())) ++group;
    if (group == Patterns_.size()) return;
    struct stat st;
    // Links are followed: a link to a file elsewhere is that file.
    if (fstatat(fd, name, &st, 0) != 0) {
      files.Messages.push_back({TScanMessage::mkError, path + QFile::decodeName(name),
                                SystemMessage("Cannot read the file", errno)});
      return;
    }
    if (!S_ISREG(st.st_mode)) return;
    TFileRecord record;
    record.Attr = st.st_mode;
    record.ImageIndex = Patterns_[group].ImageIndex;
    record.Name = QFile::decodeName(name);
    record.Path = path;  // shared by every record of the folder
    record.Size = int64_t(st.st_size);
    record.Time = Times_.ModificationTime(st);
    record.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    record.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    record.Inode = uint64_t(st.st_ino);
    record.Device = uint64_t(st.st_dev);
    files.Groups[group].push_back(std::move(record));
    ++Found_;
  }

 private:
  const std::vector<TPattern>& Patterns_;
  bool IncludeHidden_;
  bool RemoveLeftovers_;
  TLocalTimes Times_;
  int Found_ = 0;
  std::vector<TRemovedCopies> Removed_;
};

// The records of the first pattern come first, then those of the second, each in
// listing order, as if the folder had been listed once per pattern.
void Append(TFolderFiles& files, std::vector<TFileRecord>& list, std::vector<TScanMessage>& messages) {
  for (auto& group : files.Groups) std::move(group.begin(), group.end(), std::back_inserter(list));
  std::move(files.Messages.begin(), files.Messages.end(), std::back_inserter(messages));
}

// The file search of one folder on its own, in one listing for all patterns. With
// `skipMissing`, a folder that does not exist (or is no folder) is passed over without
// a message.
bool FindFilesOf(const QString& folder, TFileSearch& search, bool skipMissing, std::vector<TFileRecord>& list,
                 std::vector<TScanMessage>& messages, const TScanProgressCallback& progress) {
  const QString path = WithSeparator(folder);
  const QByteArray native = QFile::encodeName(path);
  TDir dir(opendir(native.constData()));
  if (!dir) {
    const int error = errno;
    // Only a folder that cannot be opened is looked at again: asking first would cost
    // one more look up of the path for every folder of the tree.
    struct stat st;
    if (skipMissing && (stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)))
      return true;
    messages.push_back({TScanMessage::mkError, path, SystemMessage("Cannot read the folder", error)});
    return true;
  }
  const int fd = dirfd(dir.get());
  TFolderFiles files = search.NewFolder();
  int entries = 0;
  TScanProgress report{TScanProgress::spSearching, 0, 0, folder};
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) {
      if (errno != 0)
        files.Messages.push_back({TScanMessage::mkError, path, SystemMessage("Cannot list the folder", errno)});
      break;
    }
    if (progress && ++entries % kEntriesPerProgressCall == 0) {
      report.Done = int(list.size());
      if (!progress(report)) {
        // The messages so far stay; the records of a folder not searched to its end go.
        std::move(files.Messages.begin(), files.Messages.end(), std::back_inserter(messages));
        return false;
      }
    }
    search.Take(fd, *entry, path, files);
  }
  Append(files, list, messages);
  return true;
}

bool IsVisited(const TVisitedFolders& visited, const struct stat& st) {
  return visited.count({uint64_t(st.st_dev), uint64_t(st.st_ino)}) != 0;
}

// The walk below one folder. With a file search, each folder's files are searched in the
// same listing that finds its subfolders; `found` then holds what the search found in
// each folder of `list`, by position.
struct TWalk {
  std::vector<QString>& List;
  TVisitedFolders& Visited;
  const TScanProgressCallback& Progress;
  TFileSearch* Search = nullptr;
  std::vector<TFolderFiles>* Found = nullptr;
  int Entries = 0;
};

// Lists the subfolders of `folder` (at position `index` of the list, where it has one),
// open as `fd` (taken over) and already in Visited.
bool Collect(TWalk& walk, const QString& folder, size_t index, int fd) {
  TDir dir(fdopendir(fd));
  if (!dir) {
    close(fd);
    return true;
  }
  const QString prefix = WithSeparator(folder);
  TFolderFiles files;
  if (walk.Search) files = walk.Search->NewFolder();
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir.get());
    if (!entry) {
      if (walk.Search) {
        if (errno != 0)
          files.Messages.push_back({TScanMessage::mkError, prefix, SystemMessage("Cannot list the folder", errno)});
        files.Listed = true;
      }
      break;
    }
    if (walk.Progress && ++walk.Entries % kEntriesPerProgressCall == 0) {
      const int found = walk.Search ? walk.Search->Found() : 0;
      if (!walk.Progress({TScanProgress::spSearching, found, 0, folder})) {
        if (walk.Search) (*walk.Found)[index] = std::move(files);
        return false;
      }
    }
    if (walk.Search) walk.Search->Take(dirfd(dir.get()), *entry, prefix, files);
    const char* name = entry->d_name;
    if (IsDotOrDotDot(name)) continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat target;
      isFolder = fstatat(dirfd(dir.get()), name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    if (!isFolder) continue;
    // Opened relative to the parent's handle: the walk does not rebuild and re-resolve
    // the full path of every level. The open handle also tells whether the folder was
    // reached before (through a link); only a folder that cannot be opened needs a look
    // of its own for that.
    const int subFd = openat(dirfd(dir.get()), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat subStat;
    const bool known =
        subFd >= 0 ? fstat(subFd, &subStat) == 0 : fstatat(dirfd(dir.get()), name, &subStat, 0) == 0;
    // A folder reached a second time through a link is neither listed nor entered.
    if (known && IsVisited(walk.Visited, subStat)) {
      if (subFd >= 0) close(subFd);
      continue;
    }
    const QString sub = prefix + QFile::decodeName(name);
    walk.List.push_back(sub);
    const size_t subIndex = walk.List.size() - 1;
    if (walk.Found) walk.Found->resize(walk.List.size());
    // A subfolder that cannot be opened is listed but not entered: its file search
    // reports why.
    if (subFd < 0) continue;
    if (!known) {
      close(subFd);
      continue;
    }
    walk.Visited.insert({uint64_t(subStat.st_dev), uint64_t(subStat.st_ino)});
    if (!Collect(walk, sub, subIndex, subFd)) {
      if (walk.Search) (*walk.Found)[index] = std::move(files);
      return false;
    }
  }
  if (walk.Search) (*walk.Found)[index] = std::move(files);
  return true;
}

// Opens the top folder of a walk and marks it visited; -1 when it cannot be walked.
int OpenTop(const QString& folder, TVisitedFolders& visited) {
  const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;  // the file search of this folder reports why
  struct stat st;
  if (fstat(fd, &st) != 0 || !visited.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)}).second) {
    close(fd);
    return -1;
  }
  return fd;
}

// The files of a folder mostly share their artist, album, genre, bitrate and date: a
// cell equal to the one above it takes that one's text, shared, instead of a copy of
// its own. That saves memory and time for every row of a large list, as each copy is
// one more block to allocate, to walk through and to free.
void ShareEqualCells(const TFileRow& above, TFileRow& row) {
  for (int c = 0; c < kFileColumnCount; ++c) {
    const QString& a = above.Cells[size_t(c)];
    QString& cell = row.Cells[size_t(c)];
    if (!a.isEmpty() && cell.size() == a.size() && cell.constData() != a.constData() && cell == a) cell = a;
  }
}

// Hands the rows of a load over in batches while it runs, by count and by time, so that
// a list can show them as they come without waiting for a slow disk. With RowsTaken the
// batch is given away and `rows` holds only the rows not yet handed over.
class TRowBatches {
 public:
  TRowBatches(std::vector<TFileRow>& rows, const TLoadOptions& options)
      : Rows_(rows), Options_(options), Give_(bool(options.RowsTaken)), Last_(std::chrono::steady_clock::now()) {}

  void Added() {
    if (!Options_.RowsReady && !Give_) return;
    const size_t waiting = Rows_.size() - HandedOver_;
    if (waiting >= size_t(std::max(1, Options_.RowBatchSize)) ||
        std::chrono::steady_clock::now() - Last_ >= std::chrono::milliseconds(Options_.RowBatchMs))
      HandOver();
  }

  void HandOver() {
    if (Give_) {
      if (Rows_.empty()) return;
      // The next row shares its texts with this one (ShareEqualCells).
      Above_ = Rows_.back();
      HasAbove_ = true;
      Options_.RowsTaken(std::exchange(Rows_, {}));
      Rows_.reserve(size_t(std::max(1, Options_.RowBatchSize)));
      Last_ = std::chrono::steady_clock::now();
      return;
    }
    if (!Options_.RowsReady || HandedOver_ == Rows_.size()) return;
    const std::span<const TFileRow> batch(Rows_.data() + HandedOver_, Rows_.size() - HandedOver_);
    HandedOver_ = Rows_.size();
    Options_.RowsReady(batch);
    Last_ = std::chrono::steady_clock::now();
  }

  // The row added last, handed over or not; null before the first.
  const TFileRow* Last() const {
    if (!Rows_.empty()) return &Rows_.back();
    return HasAbove_ ? &Above_ : nullptr;
  }

 private:
  std::vector<TFileRow>& Rows_;
  const TLoadOptions& Options_;
  const bool Give_;
  size_t HandedOver_ = 0;
  TFileRow Above_;
  bool HasAbove_ = false;
  std::chrono::steady_clock::time_point Last_;
};

const std::vector<TPattern>& AudioPatterns() {
  static const std::vector<TPattern> patterns{{"*.mp1", 0}, {"*.mp2", 1}, {"*.mp3", 2}};
  return patterns;
}

}  // namespace

bool HasAudioExtension(QStringView fileName) {
  for (const TPattern& pattern : AudioPatterns()) {
    // "*.mp3": what follows the star is the extension with its dot.
    const QLatin1String extension(pattern.Text.constData() + 1, pattern.Text.size() - 1);
    if (fileName.endsWith(extension, Qt::CaseInsensitive)) return true;
  }
  return false;
}

QString RemovedCopiesText(int count, const QString& folder, const QString& pattern) {
  return FormatMessage(pattern.isEmpty() ? QString::fromUtf8(kRemovedCopiesPattern) : pattern,
                       {QString::number(count), folder});
}

bool FindFiles(const QString& folder, QStringView pattern, bool includeHidden, int imageIndex,
               std::vector<TFileRecord>& list, std::vector<TScanMessage>& messages,
               const TScanProgressCallback& progress) {
  const std::vector<TPattern> patterns{{QFile::encodeName(pattern.toString()), imageIndex}};
  TFileSearch search(patterns, includeHidden);
  return FindFilesOf(folder, search, false, list, messages, progress);
}

bool CollectSubfolders(const QString& folder, std::vector<QString>& list, std::vector<TScanMessage>& messages,
                       TVisitedFolders& visited, const TScanProgressCallback& progress) {
  (void)messages;  // unreadable subfolders are reported by the file search
  const int fd = OpenTop(folder, visited);
  if (fd < 0) return true;
  TWalk walk{list, visited, progress};
  return Collect(walk, folder, 0, fd);
}

TFolderLoadResult LoadFolder(const QString& folder, const TLoadOptions& options, TFileReader& reader,
                       const TScanProgressCallback& progress) {
  TFolderLoadResult load;
  // Every file is looked at after this moment (see TTagCache::Store).
  const int64_t searchStart = TTagCache::NowNs();
  TFileSearch search(AudioPatterns(), options.ShowHiddenFiles, true);
  TTagCache* cache = options.Cache && options.Cache->Enabled() ? options.Cache : nullptr;
  // The cache reads what it knows of the tree while the tree is searched (a folder on
  // its own is asked for as it comes: its subfolders are not loaded).
  if (cache && options.SearchSubDir) cache->Prefetch(folder);
  const auto endPrefetch = qScopeGuard([cache] {
    if (cache) cache->EndPrefetch();
  });
  // What the search removed is told however the load ends: a Cancel keeps it too.
  const auto cancel = [&] {
    load.RemovedCopies = search.TakeRemoved();
    load.Cancelled = true;
  };
  if (!options.SearchSubDir) {
    if (!FindFilesOf(folder, search, true, load.FileList, load.Messages, progress)) {
      cancel();
      return load;
    }
  } else {
    // One walk lists each folder once, for its subfolders and its files alike; the
    // records still come folder by folder, each folder followed by its subfolders.
    std::vector<QString> folders{folder};
    std::vector<TFolderFiles> found(1);
    TVisitedFolders visited;
    TWalk walk{folders, visited, progress, &search, &found};
    const int fd = OpenTop(folder, visited);
    if (fd >= 0 && !Collect(walk, folder, 0, fd)) {
      // What the search of the folders listed to their end had found is kept, up to the
      // first folder it had not finished.
      for (TFolderFiles& files : found) {
        if (!files.Listed) {
          std::move(files.Messages.begin(), files.Messages.end(), std::back_inserter(load.Messages));
          break;
        }
        Append(files, load.FileList, load.Messages);
      }
      cancel();
      return load;
    }
    for (size_t i = 0; i < folders.size(); ++i) {
      // A folder the walk could not open is searched on its own, which reports why.
      if (found[i].Listed) Append(found[i], load.FileList, load.Messages);
      else if (!FindFilesOf(folders[i], search, true, load.FileList, load.Messages, progress)) {
        cancel();
        return load;
      }
    }
  }
  load.RemovedCopies = search.TakeRemoved();

  const int count = int(load.FileList.size());
  load.Rows.reserve(load.FileList.size());
  const TTagProfile profile = ReadingProfile(reader, options.ReadTag);
  // A tree the cache knows nothing of (a first load) is read at once, without asking
  // the cache for each file first; what is read is still stored.
  const bool lookUp = cache && cache->HasEntriesUnder(folder);
  TRowBatches batches(load.Rows, options);
  // Rows given away are not summed at the end: each one's duration waits at its place in
  // the search, so the total is the same sum, in the same order, as the rows kept give.
  const bool give = bool(options.RowsTaken);
  std::vector<double> durations;
  if (give) durations.resize(load.FileList.size());
  int done = 0;
  // Before each file, as without a cache: Done counts the files taken so far.
  const auto goOn = [&] { return !progress || progress({TScanProgress::spReading, ++done, count, {}}); };
  // The Folder cell is made from the record's place in the tree, never stored in the
  // cache: the same file is in another folder of the list when a folder above it is
  // loaded. Every record of a folder shares its path, so the text is made once a folder.
  QString lastPath, lastFolder;
  const auto add = [&](TFileRow&& row, int i) {
    const QString& path = load.FileList[size_t(i)].Path;
    if (path.constData() != lastPath.constData() && path != lastPath) {
      lastPath = path;
      lastFolder = RelativeFolder(folder, path);
    }
    row.Cells[fcFolder] = lastFolder;
    row.Data.ItemIndex = i;
    if (const TFileRow* above = batches.Last()) ShareEqualCells(*above, row);
    if (give) {
      load.Totals.TotalSize += row.Data.Size;
      durations[size_t(i)] = row.Data.Duration;
    }
    load.Rows.push_back(std::move(row));
    batches.Added();
  };
  std::vector<int> toRead;
  if (lookUp) {
    toRead.reserve(load.FileList.size());
    for (int i = 0; i < count && !load.Cancelled; ++i) {
      const TFileRecord& record = load.FileList[size_t(i)];
      // The record's cells come first (a miss drops them, and is read whole afterwards);
      // the cached texts equal to the row above are then taken from it, not made anew.
      TFileRow row;
      FillRecordCells(record, row, options.Separators);
      if (!cache->Find(record, profile, row, load.Messages, batches.Last())) {
        toRead.push_back(i);
        continue;
      }
      load.Cancelled = !goOn();
      add(std::move(row), i);
    }
    batches.HandOver();
  }
  const int reads = lookUp ? int(toRead.size()) : count;
  for (int n = 0; n < reads && !load.Cancelled; ++n) {
    const int i = lookUp ? toRead[size_t(n)] : n;
    const TFileRecord& record = load.FileList[size_t(i)];
    load.Cancelled = !goOn();
    const size_t firstMessage = load.Messages.size();
    TFileRow row = ReadFileRow(reader, record, options.ReadTag, load.Messages, options.Separators);
    if (cache) cache->Store(record, profile, row, std::span(load.Messages).subspan(firstMessage), searchStart);
    add(std::move(row), i);
  }
  batches.HandOver();
  if (cache) cache->Flush();
  if (give) {
    for (const double duration : durations) load.Totals.TotalTime += duration;
    return load;
  }
  // Unsorted rows stay in search order, as a load without the cache gives them.
  if (cache && options.SortOrder == soNone && !toRead.empty() && toRead.size() != load.FileList.size())
    SortRowsBy(load.Rows,
               [&](uint32_t a, uint32_t b) { return load.Rows[a].Data.ItemIndex < load.Rows[b].Data.ItemIndex; });
  SortRows(load.Rows, options.SortColumn, options.SortOrder);
  for (size_t i = 0; i < load.Rows.size(); ++i) load.Rows[i].Data.ItemIndex = int32_t(i);
  load.Totals = SumTotals(load.Rows);
  return load;
}

}  // namespace app
