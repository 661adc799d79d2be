#include "tagoperations.h"

#include <cerrno>

#include <QFile>

#include "filelayout.h"
#include "tagedit.h"

namespace app {

using namespace tags;

bool TTagOperations::CopyTag(const QString& fileName, TTagClipboard& clipboard) {
  TFileSystem& fs = Writer_.ID3v2Tag.FileSystem();
  const std::string path = NativePath(fileName);
  if (!fs.Status(path).Exists) throw EFileError("open", path, ENOENT);
  // The tags say which are there (a region that starts with "ID3" but holds no tag the
  // reader accepts is not one); the bytes are cut by the file as it is now.
  if (Writer_.ID3v2Tag.Active()) Writer_.ID3v2Tag.Close();
  if (Writer_.ID3v1Tag.Active()) Writer_.ID3v1Tag.Close();
  Writer_.ID3v2Tag.SetFileName(path);
  Writer_.ID3v1Tag.SetFileName(path);
  Writer_.ID3v2Tag.Open();
  Writer_.ID3v1Tag.Open();
  const bool hasV2 = Writer_.ID3v2Tag.Header().Exists();
  const bool hasV1 = Writer_.ID3v1Tag.Exists();
  if (!hasV2 && !hasV1) return false;
  const TFileLayout layout = MeasureLayout(fs, path);
  QByteArray v2, v1;
  if (hasV2 && layout.ID3v2Region > 0) v2 = ReadRange(fs, path, 0, layout.ID3v2Region);
  if (hasV1 && layout.ID3v1Length > 0) {
    const uint64_t length = layout.ID3v1Length + layout.Lyrics3Length;
    v1 = ReadRange(fs, path, layout.Size - length, length);
  }
  if (v2.isEmpty() && v1.isEmpty()) return false;
  // Both are replaced only once both are read: a failed read keeps the old clipboard.
  clipboard.ID3v2TagStream = v2;
  clipboard.ID3v1TagStream = v1;
  return true;
}

void TTagOperations::PasteFileTags(const QString& fileName, const TTagClipboard& clipboard) {
  TTagEdit edit;
  edit.Paste = &clipboard;
  Writer_.SaveEdit(fileName, edit);
}

void TTagOperations::PasteID3v1(const QString& fileName, const TTagClipboard& clipboard) {
  TTagEdit edit;
  edit.Paste = &clipboard;
  edit.WriteTag = rtID3v1;
  Writer_.SaveEdit(fileName, edit);
}

void TTagOperations::PasteID3v2(const QString& fileName, const TTagClipboard& clipboard) {
  TTagEdit edit;
  edit.Paste = &clipboard;
  edit.WriteTag = rtID3v2;
  Writer_.SaveEdit(fileName, edit);
}

TRemovedTags TTagOperations::RemoveFileTags(const QString& fileName, int removeTag) {
  TTagEdit edit;
  edit.RemoveID3v1 = removeTag == rtID3v1 || removeTag == rtBoth;
  edit.RemoveID3v2 = removeTag == rtID3v2 || removeTag == rtBoth;
  if (!edit.RemoveID3v1 && !edit.RemoveID3v2) return {};
  const TSaveReport report = Writer_.SaveEdit(fileName, edit);
  return {report.RemovedID3v1, report.RemovedID3v2, report.RemovedLyrics3};
}

TSyncResult TTagOperations::SynchronizeFileTags(const QString& fileName, TSyncDirection direction, bool overwrite) {
  TTagEdit edit;
  edit.SyncDirection = int(direction);
  edit.SyncOverwrite = overwrite;
  return TSyncResult(Writer_.SaveEdit(fileName, edit).SyncResult);
}

void TTagOperations::DeleteFrames(const QString& fileName, std::vector<int> positions) {
  TTagEdit edit;
  edit.WriteTag = rtID3v2;
  edit.DeleteFramePositions = std::move(positions);
  // A place past the last frame deletes nothing, and the tag is still written as read.
  if (edit.DeleteFramePositions.empty()) edit.DeleteFramePositions.push_back(-1);
  Writer_.SaveEdit(fileName, edit);
}

TRepairResult TTagOperations::RepairFileTag(const QString& fileName, bool dryRun) {
  TTagEdit edit;
  edit.Repair = true;
  const TSaveReport report = Writer_.SaveEdit(fileName, edit, dryRun ? TSaveMode::DryRun : TSaveMode::Write);
  return {report.Problems, report.Unreadable, report.Written && !dryRun};
}

}  // namespace app
