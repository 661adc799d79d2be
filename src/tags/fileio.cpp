#include "fileio.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string_view>

#include "tagerror.h"

namespace tags {
namespace {

TFileStatus StatusOf(const struct stat& st) {
  TFileStatus status;
  status.Exists = true;
  status.IsRegular = S_ISREG(st.st_mode);
  status.Mode = st.st_mode & 07777;
  status.Uid = st.st_uid;
  status.Gid = st.st_gid;
  status.Size = uint64_t(st.st_size);
  return status;
}

constexpr std::string_view kTempNameMarker = ".sonivex-";

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A duplicate of a copy's descriptor: the lock belongs to the open file, which stays
// open, and locked, for as long as any of its descriptors does.
class TSystemCopyLock final : public TCopyLock {
 public:
  explicit TSystemCopyLock(int fd) : Fd_(fd) {}
  ~TSystemCopyLock() override { ::close(Fd_); }

 private:
  int Fd_;
};

class TSystemFile final : public TFile {
 public:
  TSystemFile(int fd, std::string path, bool locked = false) : Fd_(fd), Path_(std::move(path)), Locked_(locked) {}
  ~TSystemFile() override {
    if (Fd_ >= 0) ::close(Fd_);
  }

  size_t Read(void* buffer, size_t count) override {
    size_t done = 0;
    while (done < count) {
      const ssize_t n = ::pread(Fd_, static_cast<char*>(buffer) + done, count - done, off_t(Position_ + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EFileError("read", Path_, errno);
      }
      if (n == 0) break;
      done += size_t(n);
    }
    Position_ += done;
    return done;
  }

  void Write(const void* data, size_t count) override {
    size_t done = 0;
    while (done < count) {
      const ssize_t n =
          ::pwrite(Fd_, static_cast<const char*>(data) + done, count - done, off_t(Position_ + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        Position_ += done;
        throw EFileError("write", Path_, errno);
      }
      done += size_t(n);
    }
    Position_ += done;
  }

  // The position is kept here and every read and write names it (pread, pwrite): a seek
  // is then no system call of its own, which every tag written in place made.
  void Seek(uint64_t position) override {
    if (position > uint64_t(std::numeric_limits<off_t>::max())) throw EFileError("seek in", Path_, EINVAL);
    Position_ = position;
  }

  uint64_t Size() override {
    struct stat st;
    if (::fstat(Fd_, &st) != 0) throw EFileError("examine", Path_, errno);
    return uint64_t(st.st_size);
  }

  bool Status(TFileStatus& status) override {
    struct stat st;
    if (::fstat(Fd_, &st) != 0) throw EFileError("examine", Path_, errno);
    status = StatusOf(st);
    return true;
  }

  void Truncate(uint64_t size) override {
    if (::ftruncate(Fd_, off_t(size)) != 0) throw EFileError("truncate", Path_, errno);
  }

  void Sync() override {
    if (::fsync(Fd_) != 0) throw EFileError("flush", Path_, errno);
  }

  void StartWriteback() override {
    // Only the start of the writeback, no wait: what fails on the way is reported by
    // the flush that makes the file durable, which this leaves to see it.
    (void)::sync_file_range(Fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  void SetMode(uint32_t mode) override {
    if (::fchmod(Fd_, mode_t(mode)) != 0) throw EFileError("set the permissions of", Path_, errno);
  }

  void TrySetOwner(uint32_t uid, uint32_t gid) override {
    // Only root may give a file away; anyone may pick one of their own groups.
    if (::fchown(Fd_, uid, gid) != 0) (void)!::fchown(Fd_, uid_t(-1), gid);
  }

  void Close() override {
    const int fd = Fd_;
    Fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) throw EFileError("close", Path_, errno);
  }

  std::unique_ptr<TCopyLock> KeepLock() override {
    if (!Locked_ || Fd_ < 0) return nullptr;
    const int fd = ::fcntl(Fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw EFileError("keep the lock of", Path_, errno);
    return std::make_unique<TSystemCopyLock>(fd);
  }

 private:
  int Fd_;
  std::string Path_;
  bool Locked_;
  uint64_t Position_ = 0;
};

// syncfs reports a failed write on its way to the device only from Linux 5.8 on; before,
// it returned success all the same, and only fsync of each file can vouch for it.
bool SyncfsReportsErrors() {
  static const bool reports = [] {
    struct utsname name {};
    if (::uname(&name) != 0) return false;
    int major = 0, minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) return false;
    return major > 5 || (major == 5 && minor >= 8);
  }();
  return reports;
}

class TSystemVolume final : public TVolume {
 public:
  TSystemVolume(int fd, uint64_t id, std::string folder) : Fd_(fd), Id_(id), Folder_(std::move(folder)) {}
  ~TSystemVolume() override { ::close(Fd_); }
  uint64_t Id() const override { return Id_; }
  void Sync() override {
    if (::syncfs(Fd_) != 0) throw EFileError("flush the file system of", Folder_, errno);
  }

 private:
  int Fd_;
  uint64_t Id_;
  std::string Folder_;
};

class TSystemFileSystem final : public TFileSystem {
 public:
  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override {
    const int flags = (mode == TOpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) throw EFileError("open", path, errno);
    return std::make_unique<TSystemFile>(fd, path);
  }

  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override {
    const int fd = CreateLockedCopy(folder, prefix, path);
    if (fd < 0) throw EFileError("create a temporary file in", folder, errno);
    return std::make_unique<TSystemFile>(fd, path, true);
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) throw EFileError("replace", to, errno);
  }

  void Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) throw EFileError("delete", path, errno);
  }

  TFileStatus Status(const std::string& path) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return {};
      throw EFileError("examine", path, errno);
    }
    return StatusOf(st);
  }

  void SetMode(const std::string& path, uint32_t mode) override {
    if (::chmod(path.c_str(), mode_t(mode)) != 0)
      throw EFileError("set the permissions of", path, errno);
  }

  std::string ResolveLinks(const std::string& path) override {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) throw EFileError("resolve", path, errno);
    return buffer;
  }

  bool NameIsNoLink(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  }

  void SyncFolder(const std::string& folder) override {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw EFileError("open the folder", folder, errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself has happened.
    if (rc != 0 && error != EINVAL && error != ENOTSUP) throw EFileError("flush the folder", folder, error);
  }

  std::unique_ptr<TVolume> OpenVolume(const std::string& folder) override {
    if (!SyncfsReportsErrors()) return nullptr;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw EFileError("open the folder", folder, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
      const int error = errno;
      ::close(fd);
      throw EFileError("examine", folder, error);
    }
    return std::make_unique<TSystemVolume>(fd, uint64_t(st.st_dev), folder);
  }
};

}  // namespace

TFileSystem& SystemFileSystem() {
  static TSystemFileSystem fs;
  return fs;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::unique_ptr<TFile> OpenWritableOrReadOnly(TFileSystem& fs, const std::string& path, bool& writable) {
  try {
    writable = true;
    return fs.Open(path, TOpenMode::ReadWrite);
  } catch (const EFileError& e) {
    if (e.Error() != EACCES && e.Error() != EPERM && e.Error() != EROFS) throw;
    // A pipe opened for reading alone waits for a writer: only a regular file is opened
    // so. Looked at here, where the open for writing failed, and not before every open.
    if (!fs.Status(path).IsRegular) throw;
  }
  writable = false;
  return fs.Open(path, TOpenMode::Read);
}

std::string TempNamePrefix(const std::string& fileName) {
  const size_t room = size_t(NAME_MAX) - 1 - kTempNameMarker.size() - kTempNameSuffixLength;
  size_t length = std::min(fileName.size(), room);
  // Never half a character: back up over UTF-8 continuation bytes.
  if (length < fileName.size())
    while (length > 0 && (uint8_t(fileName[length]) & 0xC0) == 0x80) --length;
  return "." + fileName.substr(0, length) + std::string(kTempNameMarker);
}

bool IsTempCopyName(std::string_view name) {
  // A dot, at least one character of the name, the marker, the random characters.
  if (name.size() < 2 + kTempNameMarker.size() + kTempNameSuffixLength || name[0] != '.') return false;
  const std::string_view alphabet(kTempNameAlphabet);
  const std::string_view suffix = name.substr(name.size() - kTempNameSuffixLength);
  if (suffix.find_first_not_of(alphabet) != std::string_view::npos) return false;
  return name.substr(name.size() - kTempNameSuffixLength - kTempNameMarker.size(), kTempNameMarker.size()) ==
         kTempNameMarker;
}

int CreateLockedCopy(const std::string& folder, const std::string& prefix, std::string& path) {
  const std::string_view alphabet(kTempNameAlphabet);
  // One generator per thread, seeded once from the system: setting the system's source
  // up again for every copy cost more than a growing save's own work on its tag. The
  // names need only differ; a name taken meanwhile is refused by O_EXCL and another tried.
  thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix;
    for (size_t i = 0; i < kTempNameSuffixLength; ++i) name += alphabet[random() % alphabet.size()];
    const std::string candidate = folder + "/" + name;
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Between the creation and the lock another run's sweep may have found the copy
    // unlocked and removed it (or be about to: it holds the lock). The copy counts only
    // when it is locked and still under its name; else another name is tried. A file
    // system without locks has no sweep to fear, as the sweep needs the lock too.
    bool ours = true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ours = errno != EWOULDBLOCK;
    } else {
      struct stat opened, named;
      ours = ::fstat(fd, &opened) == 0 && ::lstat(candidate.c_str(), &named) == 0 && SameFile(opened, named);
    }
    if (ours) {
      path = candidate;
      return fd;
    }
    ::close(fd);
  }
  errno = EEXIST;
  return -1;
}

bool RemoveLeftoverCopy(int folderFd, const char* name) {
  if (!IsTempCopyName(name)) return false;
  // Looked at before it is opened: a link is not followed and a device or a pipe is
  // never opened.
  struct stat named;
  if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != ::geteuid())
    return false;
  // Opened for writing where permitted: a network file system lends an exclusive lock
  // only to a descriptor that may write.
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folderFd, name, O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) fd = ::openat(folderFd, name, O_RDONLY | kFlags);
  if (fd < 0) return false;
  struct stat opened, now;
  // The lock taken without waiting tells that no running writer holds the copy. The
  // name must still be that file then: a writer that just renamed its copy into place
  // let go of the lock with the name gone, and what the open reached is a song now.
  const bool leftover = ::fstat(fd, &opened) == 0 && SameFile(opened, named) &&
                        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        ::fstatat(folderFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened);
  // Removed while the lock is held, so no other run's sweep counts it too.
  const bool removed = leftover && ::unlinkat(folderFd, name, 0) == 0;
  ::close(fd);
  return removed;
}

size_t RemoveLeftoverCopies(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.' || entry->d_type == DT_DIR) continue;
    if (RemoveLeftoverCopy(::dirfd(dir), entry->d_name)) ++removed;
  }
  ::closedir(dir);
  return removed;
}

void ReadExactly(TFile& file, uint64_t position, uint8_t* buffer, size_t count, const std::string& path) {
  file.Seek(position);
  size_t done = 0;
  while (done < count) {
    const size_t n = file.Read(buffer + done, count - done);
    if (n == 0) throw EReadError("\"" + path + "\" ended while it was being read");
    done += n;
  }
}

}  // namespace tags
