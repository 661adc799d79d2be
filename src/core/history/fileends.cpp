#include "fileends.h"

#include <sys/stat.h>

#include <cerrno>

#include <zlib.h>

#include <QFile>

#include "filelayout.h"
#include "tagerror.h"
#include "tagedit.h"
#include "tagsave.h"

namespace app {

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

uint32_t Checksum(const QByteArray& bytes) {
  return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Both ends of the file; with `before`, also its identity and time, and only when it is
// a regular file (a pipe opened for reading would wait for a writer). A look after a
// write the run just made needs neither.
THistoryFile ReadEnds(tags::TFileSystem& fs, const QString& path, bool before) {
  const std::string native = Native(path);
  if (before) {
    if (const tags::TFileStatus status = fs.Status(native); status.Exists && !status.IsRegular)
      throw tags::EFileError("open", native, EINVAL);
  }
  // One handle for both ends: a look before every write of a run is paid per file.
  const auto handle = fs.Open(native, tags::TOpenMode::Read);
  const TFileLayout layout = MeasureLayout(*handle, native);
  // An ID3v1 block found inside the ID3v2 region goes with that region.
  const uint64_t tail = std::min(layout.ID3v1Length + layout.Lyrics3Length, layout.Size - layout.ID3v2Region);
  THistoryFile file;
  file.Path = path;
  file.SizeBefore = layout.Size;
  file.HeadBefore = ReadRange(*handle, native, 0, layout.ID3v2Region);
  file.TailBefore = ReadRange(*handle, native, layout.Size - tail, tail);
  handle->Close();
  struct stat st {};
  if (before && ::stat(native.c_str(), &st) == 0) {
    file.Device = uint64_t(st.st_dev);
    file.Inode = uint64_t(st.st_ino);
    file.TimeBefore = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return file;
}

}  // namespace

THistoryFile TakeEndsBefore(tags::TFileSystem& fs, const QString& path) { return ReadEnds(fs, path, true); }

TEndsAfter EndsOf(const THistoryFile& ends) {
  return {ends.SizeBefore, uint64_t(ends.HeadBefore.size()), uint64_t(ends.TailBefore.size()),
          Checksum(ends.HeadBefore), Checksum(ends.TailBefore)};
}

TEndsAfter MeasureEndsAfter(tags::TFileSystem& fs, const QString& path) { return EndsOf(ReadEnds(fs, path, false)); }

QString UndoRefusal(const THistoryFile& file, const TEndsAfter& now) {
  if (!file.After) {
    // The run was cut off (a crash, a power cut) between storing the record and looking
    // at the file after its write. A file still as it was needs nothing; one that
    // changed around the same audio is taken for what the run wrote and put back, as
    // the record was stored for exactly that.
    if (now == EndsOf(file))
      return QStringLiteral("The run was cut off before it wrote this file: it is as it was.");
  } else if (now != *file.After) {
    return QStringLiteral("The file was changed after the run; it is left as it is.");
  }
  // The audio between the ends must be the one the old ends were around.
  const uint64_t audioBefore = file.SizeBefore - uint64_t(file.HeadBefore.size() + file.TailBefore.size());
  const uint64_t audioNow = now.Size - now.HeadLength - now.TailLength;
  if (audioNow != audioBefore)
    return QStringLiteral("The audio of the file moved in the run, so its old tags cannot be put back exactly.");
  return {};
}

void RestoreEnds(tags::TFileSystem& fs, const THistoryFile& file) {
  TTagWriter writer(&fs);
  TTagEdit edit;
  edit.Ends = TTagEdit::TEnds{file.HeadBefore, file.TailBefore};
  // The time the file had before the run follows (RestoreTimeBefore), not the one it has.
  edit.KeepDate = false;
  writer.SaveEdit(file.Path, edit);
}

void RestoreTimeBefore(const THistoryFile& file) {
  if (file.TimeBefore != 0)
    RestoreFileTime(file.Path, {file.TimeBefore / 1000000000, file.TimeBefore % 1000000000});
}

}  // namespace app
