#include "fileoperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "fileio.h"
#include "folderscan.h"
#include "langcatalogue.h"
#include "langresource.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace app {

namespace {

QByteArray Native(const QString& path) {
  return QFile::encodeName(path);
}

QString SystemMessage(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

QString Failure(const QString& what, const QString& path, int error) {
  return FileFailureMessage(what, path, SystemMessage(error));
}

// 0, or the errno of the failure. renameat2 with RENAME_NOREPLACE checks and renames in
// one step, so no other program can slip a file in between. A file system that lacks
// the flag gets link + unlink, which refuses an existing name just as well.
int RenameNoReplaceErrno(const QByteArray& from, const QByteArray& to) {
  if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  if (::link(from.constData(), to.constData()) != 0) return errno;
  if (::unlink(from.constData()) != 0) {
    const int unlinkError = errno;
    ::unlink(to.constData());
    return unlinkError;
  }
  return 0;
}

// Whether anything, even a dangling link, holds the name.
bool NameTaken(const QString& path) {
  struct stat st {};
  return ::lstat(Native(path).constData(), &st) == 0 || errno != ENOENT;
}

void SyncFolder(const QString& folder) {
  const int fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The file is complete and in place already; a folder that cannot be flushed does
  // not make the copy fail.
  ::fsync(fd);
  ::close(fd);
}

class TFd {
 public:
  explicit TFd(int fd = -1) : Fd_(fd) {}
  ~TFd() {
    if (Fd_ >= 0) ::close(Fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return Fd_; }
  // Closing can report a delayed write error: 0 or its errno.
  int Close() {
    const int fd = Fd_;
    Fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int Fd_;
};

// Copies `source` into `folder` under a free name; returns the new path, or an empty
// one with `error` set. The bytes go into a hidden temporary file first, are flushed to
// the device and only then get their final name (without replacing anything), so a
// failure or a crash never leaves a half-copied file that looks like a song.
QString CopyInto(const QString& source, const QString& folder, QString& error) {
  TFd in(::open(Native(source).constData(), O_RDONLY | O_CLOEXEC));
  if (in.Get() < 0) {
    error = Failure(QStringLiteral("open"), source, errno);
    return {};
  }
  struct stat st {};
  if (::fstat(in.Get(), &st) != 0) {
    error = Failure(QStringLiteral("examine"), source, errno);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    error = Failure(QStringLiteral("copy"), source, EISDIR);
    return {};
  }
  // Named after the file it becomes, so that one a power cut leaves behind says what it
  // is, and locked until it has its name, so that no other run removes it as a leftover.
  const std::string prefix = tags::TempNamePrefix(Native(QFileInfo(source).fileName()).toStdString());
  std::string tempName;
  TFd out(tags::CreateLockedCopy(Native(folder).toStdString(), prefix, tempName));
  if (out.Get() < 0) {
    error = Failure(QStringLiteral("create a file in"), folder, errno);
    return {};
  }
  const QByteArray temp = QByteArray::fromStdString(tempName);
  const QString tempPath = QFile::decodeName(temp);
  // The lock outlives the close that reports a delayed write error: it goes with the
  // last descriptor of the copy, this one, after the rename or the removal.
  TFd lock(::fcntl(out.Get(), F_DUPFD_CLOEXEC, 0));
  if (lock.Get() < 0) {
    error = Failure(QStringLiteral("create a file in"), folder, errno);
    ::unlink(temp.constData());
    return {};
  }
  const auto fail = [&](const QString& what, const QString& path, int code) {
    error = Failure(what, path, code);
    ::unlink(temp.constData());
    return QString();
  };
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(QStringLiteral("read"), source, errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out.Get(), buffer.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return fail(QStringLiteral("write"), tempPath, errno);
      done += w;
    }
  }
  // The copy keeps the permissions and the last-write time of the original, as a copy
  // in a file manager does.
  if (::fchmod(out.Get(), st.st_mode & 07777) != 0)
    return fail(QStringLiteral("set the permissions of"), tempPath, errno);
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out.Get(), times);
  if (::fsync(out.Get()) != 0) return fail(QStringLiteral("flush"), tempPath, errno);
  if (const int code = out.Close()) return fail(QStringLiteral("write"), tempPath, code);

  const QString name = QFileInfo(source).fileName();
  // The name chosen may be taken by another program before the rename; then the next
  // free one is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString target = FreeNameInFolder(folder, name);
    const int code = RenameNoReplaceErrno(temp, Native(target));
    if (code == 0) {
      SyncFolder(folder);
      return target;
    }
    if (code != EEXIST) return fail(QStringLiteral("create"), target, code);
  }
  return fail(QStringLiteral("create"), QDir(folder).filePath(name), EEXIST);
}

QString MoveInto(const QString& source, const QString& folder, QString& error) {
  const QFileInfo info(source);
  if (!info.exists() && !info.isSymLink()) {
    error = Failure(QStringLiteral("move"), source, ENOENT);
    return {};
  }
  // A file moved into the folder it is in stays where it is, under its own name.
  if (info.absoluteDir().canonicalPath() == QDir(folder).canonicalPath()) return info.absoluteFilePath();
  const QString name = info.fileName();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString target = FreeNameInFolder(folder, name);
    const int code = RenameNoReplaceErrno(Native(source), Native(target));
    if (code == 0) return target;
    if (code == EEXIST) continue;
    if (code != EXDEV) {
      error = Failure(QStringLiteral("move"), source, code);
      return {};
    }
    // Another file system: the source goes only once its copy is safely on the device.
    const QString copy = CopyInto(source, folder, error);
    if (copy.isEmpty()) return {};
    if (::unlink(Native(source).constData()) != 0) {
      // The move did not happen; the file must not end up twice.
      const int unlinkError = errno;
      ::unlink(Native(copy).constData());
      error = Failure(QStringLiteral("move"), source, unlinkError);
      return {};
    }
    return copy;
  }
  error = Failure(QStringLiteral("move"), source, EEXIST);
  return {};
}

// Makes the folder `path` with mode 0700 unless it is there; false with `error` (an
// errno) when it is neither there nor could be made.
bool MakePrivateFolder(const QString& path, int& error) {
  struct stat st{};
  if (::stat(Native(path).constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  if (::mkdir(Native(path).constData(), 0700) == 0 || errno == EEXIST) {
    // Another program may have made it meanwhile: it counts only as a folder.
    if (::stat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
    return false;
  }
  error = errno;
  return false;
}

// The user's home trash as the freedesktop trash layout places it: $XDG_DATA_HOME/Trash,
// by default ~/.local/share/Trash, with its "files" and "info" folders, each made where
// missing, readable by the user alone. QFile::moveToTrash makes the trash but not the
// folders above it; where it finds no trash it files the file into "files" and "info"
// under the current folder instead. It is therefore called only once this has found the
// trash in place. Empty with `error` set when the trash cannot be had.
QString HomeTrash(QString& error) {
  // The very folder QFile::moveToTrash takes, so that the two cannot disagree.
  const QString dataHome = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome)) {
    error = LanguageText(kMessageNoTrashHome);
    return {};
  }
  const QString trash = dataHome + QStringLiteral("/Trash");
  // The folders from the root down, so each missing one is made in its parent.
  QStringList folders;
  for (QString folder = trash; folder != QStringLiteral("/") && !folder.isEmpty();
       folder = QFileInfo(folder).path())
    folders.prepend(folder);
  folders << trash + QStringLiteral("/files") << trash + QStringLiteral("/info");
  for (const QString& folder : folders) {
    int code = 0;
    if (!MakePrivateFolder(folder, code)) {
      error = LanguageFormat(kMessageTrashNotMade, {folder, SystemMessage(code)});
      return {};
    }
  }
  return trash;
}

}  // namespace

bool RenameNoReplace(const QString& from, const QString& to, QString* error) {
  const int code = RenameNoReplaceErrno(Native(from), Native(to));
  if (code != 0 && error)
    *error = LanguageFormat(kMessageRenameFailed, {from, to, SystemMessage(code)});
  return code == 0;
}

QString NameKeepingExtension(const QString& oldName, const QString& typed) {
  if (typed.isEmpty() || HasAudioExtension(typed)) return typed;
  const qsizetype base = BaseNameLength(oldName);
  return base < oldName.size() ? typed + oldName.mid(base) : typed;
}

qsizetype BaseNameLength(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot <= 0 || !HasAudioExtension(fileName)) return fileName.size();
  return dot;
}

QString FreeNameInFolder(const QString& folder, const QString& fileName) {
  const QDir dir(folder);
  QString candidate = dir.filePath(fileName);
  if (!NameTaken(candidate)) return candidate;
  // "name.mp3" -> "name (2).mp3"; a name without extension, or one that is nothing but
  // an extension (".mp3"), gets the number at its end.
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const QString base = dot > 0 ? fileName.left(dot) : fileName;
  const QString extension = dot > 0 ? fileName.mid(dot) : QString();
  for (int n = 2;; ++n) {
    candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
    if (!NameTaken(candidate)) return candidate;
  }
}

TFileOperationResult ShellFileOperation(const QStringList& sources, const QString& folder, TFileOperationKind kind,
                                        TBatchRunner& runner) {
  std::vector<TBatchItem> items;
  items.reserve(size_t(sources.size()));
  for (int i = 0; i < sources.size(); ++i) items.push_back({sources[i], i});
  TFileOperationResult result;
  const TBatchResult run = runner.Run(items, [&](const TBatchItem& item) {
    const QString& source = item.Path;
    QString error;
    QString target;
    switch (kind) {
      case foCopy:
        target = CopyInto(source, folder, error);
        break;
      case foMove:
        target = MoveInto(source, folder, error);
        break;
      case foDelete: {
        QFile file(source);
        if (!file.remove()) error = FileFailureMessage(QStringLiteral("delete"), source, file.errorString());
        break;
      }
      case foDeleteToTrash: {
        // Never a permanent delete in its place: the user asked for a way back.
        QString why;
        if (HomeTrash(why).isEmpty()) {
          error = LanguageFormat(kMessageToTrashFailed, {source, why});
          break;
        }
        QFile file(source);
        if (!file.moveToTrash())
          error = LanguageFormat(kMessageToTrashFailed, {source, file.errorString()});
        break;
      }
    }
    if (!error.isEmpty()) throw EBatchStepFailed(error);
    result.Done << source;
    if (kind == foCopy || kind == foMove) result.Targets << target;
  });
  // Each message names the file it is about (a copy's may name its target), so it
  // stands as it is.
  for (const TBatchFileResult* failure : run.Failures()) result.Errors << failure->Message;
  result.Cancelled = run.Cancelled;
  return result;
}

namespace {

// A callback told after each file how far the walk is, which answers whether to go on.
class TCallbackProgress : public TBatchProgress {
 public:
  TCallbackProgress(const std::function<bool(int, int)>& progress, int total) : Progress_(progress), Total_(total) {}
  void SetProgress(int, int) override {}
  void RunEvents() override {}
  // Asked once after every file, so the count of calls is the count done.
  bool Cancelled() const override { return !Progress_(++Done_, Total_); }

 private:
  const std::function<bool(int, int)>& Progress_;
  int Total_;
  mutable int Done_ = 0;
};

}  // namespace

TFileOperationResult ShellFileOperation(const QStringList& sources, const QString& folder, TFileOperationKind kind,
                                        const std::function<bool(int, int)>& progress) {
  TBatchRunner runner;
  TCallbackProgress callback(progress, int(sources.size()));
  if (progress) runner.SetProgress(&callback);
  return ShellFileOperation(sources, folder, kind, runner);
}

}  // namespace app
