#pragma once
// Every file access of the engine goes through TFileSystem, so that tests can replace
// the operating system with a fault-injecting or in-memory one. Failures are thrown as
// EFileError; nothing here reports an error by return value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tags {

struct TFileStatus {
  bool Exists = false;
  bool IsRegular = false;
  uint32_t Mode = 0;  // permission bits
  uint32_t Uid = 0;
  uint32_t Gid = 0;
  uint64_t Size = 0;
};

// Whatever keeps a hidden copy marked as being written; see TFile::KeepLock.
class TCopyLock {
 public:
  virtual ~TCopyLock() = default;
};

class TFile {
 public:
  virtual ~TFile() = default;
  // Reads at the current position; returns the bytes read, fewer only at the end.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes everything at the current position or throws.
  virtual void Write(const void* data, size_t count) = 0;
  virtual void Seek(uint64_t position) = 0;
  virtual uint64_t Size() = 0;
  // The status of the open file itself, for a file system that can tell it from the
  // handle: a reader that needs both the size and the status then looks the path up
  // once. False (and `status` untouched) where it cannot; ask the file system then.
  virtual bool Status(TFileStatus& status) {
    (void)status;
    return false;
  }
  // The bytes [position, position + count) where the file holds them in memory already
  // (a cache), so that a reader can parse them in place; nullptr where it does not. The
  // position of Read does not change.
  virtual const uint8_t* View(uint64_t position, size_t count) {
    (void)position;
    (void)count;
    return nullptr;
  }
  virtual void Truncate(uint64_t size) = 0;
  // Flushes the content to the device (fsync).
  virtual void Sync() = 0;
  // Lets the system start writing what was written so far to the device, without
  // waiting for it: a copy that waits in a batch is then on its way while the next ones
  // are written, and the batch's flush has less left to wait for. Promises nothing:
  // only Sync (or the volume's flush) makes the content durable, and reports failures.
  virtual void StartWriteback() {}
  // Gives the file these permission bits and, where permitted, this owner and group.
  virtual void SetMode(uint32_t mode) = 0;
  virtual void TrySetOwner(uint32_t uid, uint32_t gid) = 0;
  // Closing can report a delayed write error, so it is explicit; the destructor closes
  // quietly when Close was not called.
  virtual void Close() = 0;
  // For a new hidden copy (CreateUnique): a hold on the copy's lock that outlives Close,
  // released when the hold is destroyed. The writer keeps it until the copy is renamed
  // into place or removed, so that no later run takes the copy for one left by a
  // writer that died (see RemoveLeftoverCopy). Null where the file system has no such
  // lock; nothing is removed there either.
  virtual std::unique_ptr<TCopyLock> KeepLock() { return nullptr; }
};

// A handle on the file system (the mounted volume) that holds a folder, for flushing
// everything written to it in one step instead of one file at a time.
class TVolume {
 public:
  virtual ~TVolume() = default;
  // Tells volumes apart: two handles with the same Id flush the same file system.
  virtual uint64_t Id() const = 0;
  // Makes everything written to the volume durable, files and names (syncfs). A write
  // that failed on its way to the device since the handle was opened throws here, so
  // the handle must be opened before the writes it is to vouch for.
  virtual void Sync() = 0;
};

enum class TOpenMode {
  Read,       // existing file, read only
  ReadWrite,  // existing file, read and write, not truncated
};

class TFileSystem {
 public:
  virtual ~TFileSystem() = default;
  virtual std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) = 0;
  // Creates a new, empty file in `folder` named `prefix` and kTempNameSuffixLength
  // random letters or digits (readable and writable by the owner only); returns the file
  // and sets `path`. The system's file holds the copy's lock (CreateLockedCopy).
  virtual std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                              std::string& path) = 0;
  // Replaces `to` with `from` in one step.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
  // Follows symbolic links; a missing file reports Exists false rather than throwing.
  virtual TFileStatus Status(const std::string& path) = 0;
  virtual void SetMode(const std::string& path, uint32_t mode) = 0;
  // The path with every symbolic link resolved (the file a link points to).
  virtual std::string ResolveLinks(const std::string& path) = 0;
  // True when the file at `path` is there and its own name is no symbolic link (the
  // folders above may be links): the path then resolves to its resolved folder and
  // that same name. False when it is a link, is missing or cannot be told. One look at
  // the name where ResolveLinks looks at every part of the path; the default tells
  // nothing, so that its callers resolve the whole path.
  virtual bool NameIsNoLink(const std::string& path) {
    (void)path;
    return false;
  }
  // Makes a rename inside `folder` durable.
  virtual void SyncFolder(const std::string& folder) = 0;
  // The volume holding `folder`, or null when this file system cannot flush a whole
  // volume and reports its failures; then each file is flushed on its own. A file
  // system that wraps another passes this on only when every write reaches that one.
  virtual std::unique_ptr<TVolume> OpenVolume(const std::string& folder) {
    (void)folder;
    return nullptr;
  }
  // The file system to keep for work done after the call at hand returns (a batch's
  // commit renames its copies later): a file system that lives only for one save hands
  // on the one it wraps.
  virtual TFileSystem& Lasting() { return *this; }
};

// The operating system's file system.
TFileSystem& SystemFileSystem();

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// The last component of a path (the whole path when it has no slash).
std::string NameOf(const std::string& path);

// Opens an existing file for reading and writing where it may be written, else (its
// mode, a read-only mount) for reading alone, and says which in `writable`. Any other
// failure throws: it is not taken for a file that may only be read; nor is anything but
// a regular file opened for reading alone (a pipe would wait for a writer).
std::unique_ptr<TFile> OpenWritableOrReadOnly(TFileSystem& fs, const std::string& path, bool& writable);

// Reads exactly `count` bytes at `position` through `file`. A file that ends earlier than
// it was measured, or than its own structure says, has changed under us: copying or
// cutting by the old figures would take audio for tag or the other way round, so that is
// an EReadError naming `path`, never an early end.
void ReadExactly(TFile& file, uint64_t position, uint8_t* buffer, size_t count, const std::string& path);

// The letters CreateUnique adds to its prefix, each one of kTempNameAlphabet.
constexpr size_t kTempNameSuffixLength = 6;
inline constexpr char kTempNameAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The prefix of a temporary file that is to become, or to replace, the file named
// `fileName`: ".<fileName>.sonivex-". Hidden, and saying whose it is, so that one left by
// a power cut is recognised in a music folder. The name part is cut (at a whole UTF-8
// character) so that prefix and suffix stay within NAME_MAX bytes.
std::string TempNamePrefix(const std::string& fileName);

// Whether `name` has exactly the form of a hidden copy's name: TempNamePrefix of some
// name, then kTempNameSuffixLength characters of kTempNameAlphabet.
bool IsTempCopyName(std::string_view name);

// Creates a hidden copy on the operating system's file system: a new file in `folder`
// named `prefix` and kTempNameSuffixLength random characters of kTempNameAlphabet, mode
// 0600, whose descriptor holds an exclusive lock (flock) on it. Its writer keeps the
// lock, through this descriptor or a duplicate, until the copy is renamed into place or
// removed; a writer that dies lets go of it with its descriptors, and that is how a
// leftover is told from a copy still being written. Returns the descriptor and sets
// `path`, or returns -1 with errno set.
int CreateLockedCopy(const std::string& folder, const std::string& prefix, std::string& path);

// Removes the entry `name` of the folder open as `folderFd` when it is a copy left by a
// writer that died: a name IsTempCopyName takes, a regular file (never a folder, nor a
// link or what it leads to) owned by this user, whose lock can be taken without waiting.
// A copy a running writer still holds, and anything else, stays. True when removed; a
// failure to look or to remove keeps the entry and is no error.
bool RemoveLeftoverCopy(int folderFd, const char* name);

// Lists `folder` and removes every leftover copy in it (RemoveLeftoverCopy); the number
// removed. A folder that cannot be listed gives 0.
size_t RemoveLeftoverCopies(const std::string& folder);

}  // namespace tags
