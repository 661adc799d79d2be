#include "fileends.h"

#include <sys/stat.h>

#include <zlib.h>

#include <QFile>

#include "batchrunner.h"
#include "filelayout.h"
#include "filerewrite.h"
#include "tagerror.h"
#include "tagsave.h"

namespace app {

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

uint32_t Checksum(const QByteArray& bytes) {
  return uint32_t(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Both ends of the file as it is now.
struct TEndsNow {
  TFileLayout Layout;
  QByteArray Head;
  QByteArray Tail;
  uint64_t TailLength() const { return Layout.ID3v1Length + Layout.Lyrics3Length; }
};

TEndsNow ReadEnds(tags::TFileSystem& fs, const std::string& path) {
  TEndsNow ends;
  ends.Layout = MeasureLayout(fs, path);
  // An ID3v1 block found inside the ID3v2 region goes with that region.
  const uint64_t tail = std::min(ends.TailLength(), ends.Layout.Size - ends.Layout.ID3v2Region);
  ends.Layout.ID3v1Length = std::min(ends.Layout.ID3v1Length, tail);
  ends.Layout.Lyrics3Length = tail - ends.Layout.ID3v1Length;
  ends.Head = ReadRange(fs, path, 0, ends.Layout.ID3v2Region);
  ends.Tail = ReadRange(fs, path, ends.Layout.Size - tail, tail);
  return ends;
}

}  // namespace

THistoryFile TakeEndsBefore(tags::TFileSystem& fs, const QString& path) {
  const std::string native = Native(path);
  TEndsNow ends = ReadEnds(fs, native);
  THistoryFile file;
  file.Path = path;
  file.SizeBefore = ends.Layout.Size;
  file.HeadBefore = std::move(ends.Head);
  file.TailBefore = std::move(ends.Tail);
  struct stat st {};
  if (::stat(native.c_str(), &st) == 0) {
    file.Device = uint64_t(st.st_dev);
    file.Inode = uint64_t(st.st_ino);
    file.TimeBefore = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return file;
}

TEndsAfter MeasureEndsAfter(tags::TFileSystem& fs, const QString& path) {
  const TEndsNow ends = ReadEnds(fs, Native(path));
  return {ends.Layout.Size, uint64_t(ends.Head.size()), uint64_t(ends.Tail.size()), Checksum(ends.Head),
          Checksum(ends.Tail)};
}

TEndsAfter EndsBeforeRun(const THistoryFile& file) {
  return {file.SizeBefore, uint64_t(file.HeadBefore.size()), uint64_t(file.TailBefore.size()),
          Checksum(file.HeadBefore), Checksum(file.TailBefore)};
}

QString UndoRefusal(tags::TFileSystem& fs, const THistoryFile& file) {
  const std::string native = Native(file.Path);
  if (!fs.Status(native).Exists) return QStringLiteral("The file is gone.");
  if (!file.After)
    return QStringLiteral("The run did not finish writing this file, so what it wrote cannot be recognised.");
  const TEndsAfter now = MeasureEndsAfter(fs, file.Path);
  if (now == *file.After) {
    // The audio between the ends must be the one the old ends were around.
    const uint64_t audioBefore = file.SizeBefore - uint64_t(file.HeadBefore.size() + file.TailBefore.size());
    if (now.Size - now.HeadLength - now.TailLength != audioBefore)
      return QStringLiteral("The audio of the file moved in the run, so its old tags cannot be put back exactly.");
    return {};
  }
  return QStringLiteral("The file was changed after the run; it is left as it is.");
}

void RestoreEnds(tags::TFileSystem& fs, const THistoryFile& file) {
  const QString refusal = UndoRefusal(fs, file);
  if (!refusal.isEmpty()) throw EBatchStepFailed(QStringLiteral("\"%1\": %2").arg(file.Path, refusal));
  const std::string native = Native(file.Path);
  const TEndsNow now = ReadEnds(fs, native);
  const tags::TFileStatus status = tags::MakeOwnerWritable(fs, native);
  const uint64_t tailBase = now.Layout.Size - uint64_t(now.Tail.size());
  tags::WriteFileEnds(fs, native,
                      {Span(file.HeadBefore), uint64_t(now.Head.size()), tailBase, Span(now.Tail), Span(file.TailBefore)},
                      status);
}

void RestoreTimeBefore(const THistoryFile& file) {
  if (file.TimeBefore != 0)
    RestoreFileTime(file.Path, {file.TimeBefore / 1000000000, file.TimeBefore % 1000000000});
}

}  // namespace app
