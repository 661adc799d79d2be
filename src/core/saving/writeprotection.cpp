#include "writeprotection.h"

#include <sys/stat.h>

#include <exception>

#include "filerewrite.h"
#include "filerow.h"
#include "messageformat.h"

namespace app {

EWriteProtected::EWriteProtected(const std::string& path)
    : tags::ETagError(
          FormatMessage(QString::fromLatin1(kWriteProtectedPattern), {QString::fromLocal8Bit(path)}).toStdString()),
      Path_(path) {}

bool IsWriteProtected(tags::TFileSystem& fs, const std::string& path) {
  const tags::TFileStatus status = fs.Status(path);
  return status.Exists && status.IsRegular && (status.Mode & S_IWUSR) == 0;
}

bool IsWriteProtected(const QString& fileName) { return IsWriteProtected(tags::SystemFileSystem(), NativePath(fileName)); }

TWriteProtectionScope::TWriteProtectionScope(tags::TFileSystem& fs, const std::string& path,
                                             TWriteProtection protection)
    : Fs_(fs), Path_(path) {
  const tags::TFileStatus status = fs.Status(path);
  if (!status.Exists || !status.IsRegular || (status.Mode & S_IWUSR) != 0) return;
  if (protection == TWriteProtection::Refuse) throw EWriteProtected(path);
  Mode_ = status.Mode;
  fs.SetMode(path, Mode_ | S_IWUSR);
  Lifted_ = true;
}

TWriteProtectionScope::~TWriteProtectionScope() {
  try {
    Restore();
  } catch (const tags::ETagError&) {
    // Only reached when the write failed already: that error is the one to tell.
  }
}

void TWriteProtectionScope::Restore() {
  if (!Lifted_) return;
  Lifted_ = false;
  std::string copy;
  // The new content may wait in a batch, to be renamed over the file later with the
  // mode it was written with (the lifted one): it takes the old mode as well.
  if (const tags::TRewriteBatch* batch = tags::ActiveRewriteBatch(); batch && batch->Waiting() > 0) {
    try {
      copy = batch->WaitingCopy(Fs_.ResolveLinks(Path_));
    } catch (const tags::EFileError&) {
      // A file that cannot be found is not waiting; setting its mode says why.
    }
  }
  // Both are tried whatever the first does; the first failure is told.
  std::exception_ptr failure;
  for (const std::string& path : {Path_, copy}) {
    if (path.empty()) continue;
    try {
      Fs_.SetMode(path, Mode_);
    } catch (const tags::ETagError&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace app
