#pragma once
// Files whose write permission the user took away (chmod a-w): a write never gives the
// permission back on its own. Every write of the logic says what to do with such a
// file: refuse it, with the file untouched, or write it and give it back the mode it
// had, however the write ends. QtCore only; the window asks the user which, the command
// line refuses unless told --force.

#include <cstdint>
#include <string>

#include <QString>

#include "fileio.h"
#include "tagerror.h"

namespace app {

enum class TWriteProtection {
  Refuse,  // EWriteProtected, the file as it was
  Force    // the owner may write for the write; the mode as it was afterwards
};

// The English sentence of a refusal; %s is the file. The window shows the language's
// text of the same key (kMessageWriteProtected).
inline constexpr const char* kWriteProtectedPattern =
    "The file %s is write-protected: its write permission was removed, so it was left as it was.";

// A file refused because it is write-protected.
class EWriteProtected : public tags::ETagError {
 public:
  explicit EWriteProtected(const std::string& path);
  const std::string& Path() const { return Path_; }

 private:
  std::string Path_;
};

// Whether the file at `path` (links followed) is a file whose owner lacks the write
// permission. Told by the mode bits alone, not by trying to open it: root may open any
// file, and the user's wish stands for root too. False for a missing file, which the
// write reports in its own words.
bool IsWriteProtected(tags::TFileSystem& fs, const std::string& path);
bool IsWriteProtected(const QString& fileName);

// Held around one write of one file. A write-protected file is refused (Refuse: throws
// EWriteProtected before anything changed) or given the owner's write permission for
// as long as the scope lives (Force). Restore, or else the end of the scope, gives it
// the mode it had: the file at the path (a copy renamed over it since has the new
// mode), and the new content waiting for its commit in the rewrite batch active on
// this thread, which then takes the old mode into place with it. Scopes nest: an inner
// one finds the file writable and leaves it to the outer one.
class TWriteProtectionScope {
 public:
  TWriteProtectionScope(tags::TFileSystem& fs, const std::string& path, TWriteProtection protection);
  ~TWriteProtectionScope();
  TWriteProtectionScope(const TWriteProtectionScope&) = delete;
  TWriteProtectionScope& operator=(const TWriteProtectionScope&) = delete;

  // Whether the file was write-protected and is writable for the write now.
  bool Lifted() const { return Lifted_; }
  // Gives the file its mode back now; throws tags::EFileError when it cannot, so that
  // the caller does not report a file left writable as saved as it was asked.
  void Restore();

 private:
  tags::TFileSystem& Fs_;
  std::string Path_;
  uint32_t Mode_ = 0;
  bool Lifted_ = false;
};

}  // namespace app
