/*
 * Implements the in-memory file system. Every name lives in Entries_, keyed by a normalized
 * absolute path and holding either a shared TNode or a link target. Folders_ holds only folders
 * made explicitly; any other folder exists because some key lies below it. Path-taking methods
 * first run Resolve, while Rename, Remove and MakeSymlink resolve only the parent, so the last
 * name is the entry itself. Durability has two levels: a file's Sync copies Content to Durable,
 * SyncFolder copies one folder's current names into DurableEntries_, a volume Sync does both for
 * everything, and AfterCrash reads these copies back.
 */
#include "memoryfilesystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tagerror.h"

namespace tags::test {
namespace {

// Linux gives up after 40 links in one lookup; a loop of links must end in ELOOP, not hang.
constexpr int kMaxLinkHops = 40;

// Splits a normalized path into names, skipping the leading slash: "/a/b" gives {"a", "b"} and "/"
// gives none.
std::vector<std::string> Components(const std::string& normalized) {
  std::vector<std::string> parts;
  size_t i = 1;
  while (i < normalized.size()) {
    const size_t slash = normalized.find('/', i);
    const size_t end = slash == std::string::npos ? normalized.size() : slash;
    parts.push_back(normalized.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

// Avoids a double slash at the root: Join("/", "x") is "/x", Join("/a", "x") is "/a/x".
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& normalized) {
  const size_t slash = normalized.find_last_of('/');
  return slash == 0 ? "/" : normalized.substr(0, slash);
}

std::string BaseOf(const std::string& normalized) {
  return normalized.substr(normalized.find_last_of('/') + 1);
}

// An open handle keeps its own position and a shared pointer to the node, so renaming or removing
// the name leaves it on the same content. Path_ is the path as the caller gave it, used only in
// error messages.
class TMemoryFile final : public TFile {
 public:
  TMemoryFile(std::shared_ptr<TMemoryFileSystem::TNode> node, std::string path, bool writable)
      : Node_(std::move(node)), Path_(std::move(path)), Writable_(writable) {}

  size_t Read(void* buffer, size_t count) override {
    Check("read");
    const TBytes& content = Node_->Content;
    if (Position_ >= content.size()) return 0;
    const size_t n = size_t(std::min<uint64_t>(count, content.size() - Position_));
    if (n > 0) std::memcpy(buffer, content.data() + Position_, n);
    Position_ += n;
    return n;
  }

  void Write(const void* data, size_t count) override {
    Check("write");
    if (!Writable_) throw EFileError("write", Path_, EBADF);
    TBytes& content = Node_->Content;
    // A write past the end grows the content and fills the gap with zeros: size 10, Seek(20), then
    // a 4-byte Write leaves size 24 with bytes 10 to 19 zero.
    if (Position_ + count > content.size()) content.resize(size_t(Position_ + count), 0);
    if (count > 0) std::memcpy(content.data() + Position_, data, count);
    Position_ += count;
  }

  void Seek(uint64_t position) override {
    Check("seek in");
    Position_ = position;
  }

  uint64_t Size() override {
    Check("examine");
    return Node_->Content.size();
  }

  void Truncate(uint64_t size) override {
    Check("truncate");
    if (!Writable_) throw EFileError("truncate", Path_, EINVAL);
    Node_->Content.resize(size_t(size), 0);
  }

  void Sync() override {
    Check("flush");
    // Only the content becomes durable; the name reaches DurableEntries_ only through SyncFolder
    // or a volume flush.
    Node_->Durable = Node_->Content;
  }

  void SetMode(uint32_t mode) override {
    Check("set the permissions of");
    Node_->Mode = mode & 07777;
  }

  void TrySetOwner(uint32_t uid, uint32_t gid) override {
    Check("change the owner of");
    Node_->Uid = uid;
    Node_->Gid = gid;
  }

  void Close() override {
    Check("close");
    Closed_ = true;
  }

 private:
  // A use after Close is a bug of the caller; the system would say EBADF as well.
  void Check(const char* operation) const {
    if (Closed_) throw EFileError(operation, Path_, EBADF);
  }

  std::shared_ptr<TMemoryFileSystem::TNode> Node_;
  std::string Path_;
  bool Writable_;
  bool Closed_ = false;
  uint64_t Position_ = 0;
};

}  // namespace

// The whole tree is one volume, so Sync flushes every file and name, not only those below Folder_.
class TMemoryVolume final : public TVolume {
 public:
  TMemoryVolume(TMemoryFileSystem& fs, std::string folder) : Fs_(fs), Folder_(std::move(folder)) {}
  uint64_t Id() const override { return 1; }  // one volume for the whole tree
  void Sync() override {
    // The folder is resolved again at each Sync, so one that is no longer a folder fails with
    // ENOENT or ENOTDIR before anything is flushed.
    Fs_.RequireFolder(Fs_.Resolve(Folder_), Folder_);
    Fs_.FlushAll();
  }

 private:
  TMemoryFileSystem& Fs_;
  std::string Folder_;
};

// Purely textual: ".." drops the previous name before any link is followed, and ".." at the root
// stays there; "a//b/../c/." gives "/a/c".
std::string TMemoryFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    const size_t slash = path.find('/', i);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string part = path.substr(i, end - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  std::string result;
  for (const auto& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

const TMemoryFileSystem::TEntry* TMemoryFileSystem::Find(const std::string& normalized) const {
  const auto it = Entries_.find(normalized);
  return it == Entries_.end() ? nullptr : &it->second;
}

// An explicit folder wins first; otherwise a name held by a file or link is no folder, and any
// other name is one when some entry or explicit folder lies below it.
bool TMemoryFileSystem::IsFolder(const std::string& normalized) const {
  if (normalized == "/" || Folders_.count(normalized) != 0) return true;
  if (Find(normalized) != nullptr) return false;
  const std::string prefix = normalized + "/";
  const auto startsWithPrefix = [&](const std::string& key) {
    return key.compare(0, prefix.size(), prefix) == 0;
  };
  // Keys are sorted, so keys starting with prefix form one run, and the first key not less than
  // prefix belongs to it when the run is not empty: "/a/" finds "/a/b" but not "/ab".
  const auto entry = Entries_.lower_bound(prefix);
  if (entry != Entries_.end() && startsWithPrefix(entry->first)) return true;
  const auto folder = Folders_.lower_bound(prefix);
  return folder != Folders_.end() && startsWithPrefix(*folder);
}

// A missing name or a file is taken as it is, so a path that does not exist resolves to itself. At
// a link, a relative target is joined to the folder holding the link, and the walk restarts from
// the root with the target's names followed by the rest. Example: with /x/l pointing to "../t",
// "/x/l/y" becomes "/x/../t" = "/t", then "/t/y". The final name is followed too.
std::string TMemoryFileSystem::Resolve(const std::string& path) const {
  std::vector<std::string> pending = Components(Normalize(path));
  std::reverse(pending.begin(), pending.end());  // a stack: next component at the back
  std::string current = "/";
  int hops = 0;
  while (!pending.empty()) {
    const std::string name = pending.back();
    pending.pop_back();
    const std::string candidate = Join(current, name);
    const TEntry* entry = Find(candidate);
    if (entry == nullptr || entry->File) {
      current = candidate;
      continue;
    }
    // Links count across the whole lookup; the 41st throws, so a link to itself ends instead of
    // looping.
    if (++hops > kMaxLinkHops) throw EFileError("resolve", path, ELOOP);
    const std::string& target = entry->LinkTarget;
    const std::string resolvedTarget = Normalize(target.starts_with("/") ? target : Join(current, target));
    std::vector<std::string> parts = Components(resolvedTarget);
    // Pushed in reverse so the target's first name is at the back, ahead of the names that
    // followed the link.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_back(*it);
    current.resize(1);  // back to "/": the target is absolute now
  }
  return current;
}

void TMemoryFileSystem::RequireFolder(const std::string& folder, const std::string& forPath) const {
  if (IsFolder(folder)) return;
  throw EFileError("find the folder of", forPath, Find(folder) != nullptr ? ENOTDIR : ENOENT);
}

// An existing file keeps its node, so open handles see the new content. Content and name count as
// durable at once. No parent folder is required, since a file implies the folders above it.
void TMemoryFileSystem::WriteFile(const std::string& path, const TBytes& content, uint32_t mode) {
  const std::string resolved = Resolve(path);
  auto it = Entries_.find(resolved);
  if (it != Entries_.end() && it->second.File) {
    it->second.File->Content = content;
    it->second.File->Durable = content;
    it->second.File->Mode = mode & 07777;
    DurableEntries_[resolved] = it->second;
    return;
  }
  if (IsFolder(resolved)) throw EFileError("create", path, EISDIR);
  auto node = std::make_shared<TNode>();
  node->Content = content;
  node->Durable = content;
  node->Mode = mode & 07777;
  Entries_[resolved] = TEntry{node, {}};
  DurableEntries_[resolved] = TEntry{std::move(node), {}};
}

TBytes TMemoryFileSystem::ReadFile(const std::string& path) const {
  const std::string resolved = Resolve(path);
  const TEntry* entry = Find(resolved);
  if (entry == nullptr) throw EFileError("open", path, IsFolder(resolved) ? EISDIR : ENOENT);
  return entry->File->Content;
}

bool TMemoryFileSystem::Exists(const std::string& path) const {
  const std::string resolved = Resolve(path);
  return Find(resolved) != nullptr || IsFolder(resolved);
}

void TMemoryFileSystem::MakeFolder(const std::string& path) {
  const std::string resolved = Resolve(path);
  if (Find(resolved) != nullptr) throw EFileError("create the folder", path, EEXIST);
  Folders_.insert(resolved);
}

void TMemoryFileSystem::MakeSymlink(const std::string& linkPath, const std::string& target) {
  // Only the parent is resolved, so a link already at that name is not followed.
  const std::string link = Join(Resolve(ParentOf(Normalize(linkPath))), BaseOf(Normalize(linkPath)));
  if (Find(link) != nullptr || IsFolder(link)) throw EFileError("create the link", linkPath, EEXIST);
  Entries_[link] = TEntry{nullptr, target};
  DurableEntries_[link] = TEntry{nullptr, target};
}

void TMemoryFileSystem::SetOwner(const std::string& path, uint32_t uid, uint32_t gid) {
  const TEntry* entry = Find(Resolve(path));
  if (entry == nullptr) throw EFileError("change the owner of", path, ENOENT);
  entry->File->Uid = uid;
  entry->File->Gid = gid;
}

// Keeps the name right after the prefix, so implied folders appear: keys "/d/a" and "/d/s/b" give
// {"a", "s"} for "/d". A folder that does not exist lists as empty.
std::vector<std::string> TMemoryFileSystem::List(const std::string& folder) const {
  const std::string resolved = Resolve(folder);
  const std::string prefix = resolved == "/" ? "/" : resolved + "/";
  std::set<std::string> names;
  const auto add = [&](const std::string& key) {
    if (key.size() <= prefix.size() || key.compare(0, prefix.size(), prefix) != 0) return;
    names.insert(key.substr(prefix.size(), key.find('/', prefix.size()) - prefix.size()));
  };
  for (const auto& [key, entry] : Entries_) add(key);
  for (const auto& key : Folders_) add(key);
  return {names.begin(), names.end()};
}

std::unique_ptr<TFile> TMemoryFileSystem::Open(const std::string& path, TOpenMode mode) {
  const std::string resolved = Resolve(path);
  const TEntry* entry = Find(resolved);
  if (entry == nullptr) throw EFileError("open", path, IsFolder(resolved) ? EISDIR : ENOENT);
  const bool writable = mode == TOpenMode::ReadWrite;
  if (EnforcePermissions_) {
    const uint32_t m = entry->File->Mode;
    if (!(m & S_IRUSR) || (writable && !(m & S_IWUSR))) throw EFileError("open", path, EACCES);
  }
  return std::make_unique<TMemoryFile>(entry->File, path, writable);
}

// The new file has mode 0600 and is open read-write; its name is only in Entries_ until SyncFolder
// or a volume flush.
std::unique_ptr<TFile> TMemoryFileSystem::CreateUnique(const std::string& folder, const std::string& prefix,
                                                       std::string& path) {
  const std::string resolved = Resolve(folder);
  RequireFolder(resolved, folder);
  // A counter rather than random letters: runs are then repeatable, which the fuzzer
  // needs to replay an input exactly.
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (;;) {
    uint64_t n = UniqueCounter_++;
    std::string suffix(kTempNameSuffixLength, '0');
    // The counter in base 36, most significant digit first and padded with '0': with a length of
    // 6, counter 37 gives "000011".
    for (int i = int(kTempNameSuffixLength) - 1; i >= 0; --i, n /= 36) suffix[size_t(i)] = kDigits[n % 36];
    const std::string candidate = Join(resolved, prefix + suffix);
    if (Find(candidate) != nullptr || IsFolder(candidate)) continue;
    auto node = std::make_shared<TNode>();
    node->Mode = 0600;
    Entries_[candidate] = TEntry{node, {}};
    path = (folder.empty() ? std::string(".") : folder) + "/" + prefix + suffix;
    return std::make_unique<TMemoryFile>(node, path, true);
  }
}

// The target name then shares the source's node, and handles open on a replaced target keep their
// old node. Only Entries_ changes, so a move between folders becomes durable only after both
// folders are synced.
void TMemoryFileSystem::Rename(const std::string& from, const std::string& to) {
  // Like rename(2): links in the folders are followed, the last component is the entry
  // itself (a link is moved, not its target).
  const std::string source = Join(Resolve(ParentOf(Normalize(from))), BaseOf(Normalize(from)));
  const std::string target = Join(Resolve(ParentOf(Normalize(to))), BaseOf(Normalize(to)));
  if (Find(source) == nullptr) throw EFileError("replace", to, IsFolder(source) ? EISDIR : ENOENT);
  if (IsFolder(target)) throw EFileError("replace", to, EISDIR);
  RequireFolder(ParentOf(target), to);
  // Checked after the errors above; without it the erase below would delete the only entry.
  if (source == target) return;
  Entries_[target] = Entries_[source];
  Entries_.erase(source);
}

// Removes the name only: a link goes, its target stays, and open handles keep the node. Folders
// are refused with EISDIR.
void TMemoryFileSystem::Remove(const std::string& path) {
  const std::string entry = Join(Resolve(ParentOf(Normalize(path))), BaseOf(Normalize(path)));
  if (Find(entry) == nullptr) throw EFileError("delete", path, IsFolder(entry) ? EISDIR : ENOENT);
  Entries_.erase(entry);
}

// Links are followed; a folder, explicit or implied, reports mode 0755 with no owner or size.
TFileStatus TMemoryFileSystem::Status(const std::string& path) {
  TFileStatus status;
  const std::string resolved = Resolve(path);
  if (const TEntry* entry = Find(resolved)) {
    status.Exists = true;
    status.IsRegular = true;
    status.Mode = entry->File->Mode;
    status.Uid = entry->File->Uid;
    status.Gid = entry->File->Gid;
    status.Size = entry->File->Content.size();
  } else if (IsFolder(resolved)) {
    status.Exists = true;
    status.Mode = 0755;
  }
  return status;
}

void TMemoryFileSystem::SetMode(const std::string& path, uint32_t mode) {
  const std::string resolved = Resolve(path);
  if (const TEntry* entry = Find(resolved)) entry->File->Mode = mode & 07777;
  else if (!IsFolder(resolved)) throw EFileError("set the permissions of", path, ENOENT);
}

std::string TMemoryFileSystem::ResolveLinks(const std::string& path) {
  const std::string resolved = Resolve(path);
  if (Find(resolved) == nullptr && !IsFolder(resolved)) throw EFileError("resolve", path, ENOENT);
  return resolved;
}

// The durable names directly in this folder become exactly the current ones: vanished names are
// dropped, current ones copied. Deeper folders and file contents are untouched.
void TMemoryFileSystem::SyncFolder(const std::string& folder) {
  const std::string resolved = Resolve(folder);
  RequireFolder(resolved, folder);
  const auto inFolder = [&](const std::string& path) { return ParentOf(path) == resolved; };
  std::erase_if(DurableEntries_, [&](const auto& entry) { return inFolder(entry.first); });
  for (const auto& [path, entry] : Entries_)
    if (inFolder(path)) DurableEntries_[path] = entry;
}

std::unique_ptr<TVolume> TMemoryFileSystem::OpenVolume(const std::string& folder) {
  const std::string resolved = Resolve(folder);
  RequireFolder(resolved, folder);
  // The folder is checked first, so a bad folder fails even when volume flushes are off.
  if (!VolumeFlush_) return nullptr;
  return std::make_unique<TMemoryVolume>(*this, resolved);
}

void TMemoryFileSystem::FlushAll() {
  DurableEntries_ = Entries_;
  for (auto& [path, entry] : Entries_)
    if (entry.File) entry.File->Durable = entry.File->Content;
}

// Both modes read the node's Durable copy, never Content; they differ only in which names exist,
// and links are left out. A CreateUnique file renamed before its own Sync thus shows as empty
// under NamesAhead.
std::map<std::string, TBytes> TMemoryFileSystem::AfterCrash(TCrash crash) const {
  std::map<std::string, TBytes> files;
  for (const auto& [path, entry] : crash == TCrash::FlushedOnly ? DurableEntries_ : Entries_)
    if (entry.File) files[path] = entry.File->Durable;
  return files;
}

}  // namespace tags::test
