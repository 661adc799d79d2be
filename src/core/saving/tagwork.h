#pragma once
// TTagWork: the tag components the main window works through, in QtCore. The list's
// reader (which reads the rows, the editor panel and the track length), the writer every
// save and whole-tag operation writes through, the tag clipboard and the language table,
// with the settings put into them, and one call per step of the window's batches. The
// window keeps one and hands it its settings; it names no tag component itself.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QStringList>

#include "editormodel.h"
#include "extendedtags.h"
#include "filerow.h"
#include "folderscan.h"
#include "iso639.h"
#include "mainsettings.h"
#include "tagoperations.h"
#include "tagcache.h"
#include "tagsave.h"

namespace app {

class TTagWork {
 public:
  // The reader reads through `readFileSystem` (its read cache); the writer writes on the
  // plain file system, where tests may put a faulty one (Writer().ID3v2Tag...).
  explicit TTagWork(tags::TFileSystem& readFileSystem = tags::SystemFileSystem());
  TTagWork(const TTagWork&) = delete;
  TTagWork& operator=(const TTagWork&) = delete;

  TFileReader& Reader() { return Reader_; }
  TTagWriter& Writer() { return Writer_; }
  const TTagWriter& Writer() const { return Writer_; }
  const TTagClipboard& Clipboard() const { return Clipboard_; }
  const tags::TISO_639_2& Languages() const { return Languages_; }

  // At start: the stored tag settings go into the reader's components and the language
  // table (ApplyTagSettings), then into the writer (ApplyWriterSettings).
  void ApplySettings(const TMainSettings& settings);
  // Before each operation: the writer takes the settings as they are now, the ID3v2
  // version and encoding, EditLyrics, WriteTag, unsynchronisation, the file date and the
  // case steps. The window widens the encoding of a text the configured one cannot hold
  // (WidenEncoding) instead of refusing the file.
  void ApplyWriterSettings(const TMainSettings& settings);

  // ---- The tag cache: none unless one is given (the owner keeps it alive). The loads
  // use it unless their options name another; the refresh after a write keeps the
  // file's entry current, and the calls below do so after other changes.
  void SetCache(TTagCache* cache) { Cache_ = cache; }
  TTagCache* Cache() const { return Cache_; }
  // After Sonivex renamed or moved a file: its entry follows it.
  void FileMoved(const QString& from, const QString& to);
  // After Sonivex deleted a file.
  void FileDeleted(const QString& fileName);
  // After Sonivex wrote a file whose row is not refreshed through RefreshRowAndPanel.
  void FileChanged(const QString& fileName, int readTag);

  // ---- Reading, through the list's reader
  // The folder load of the list (app::LoadFolder).
  TFolderLoadResult LoadFolder(const QString& folder, const TLoadOptions& options, const TScanProgressCallback& progress);
  // What the editor panel shows of one file (app::LoadEditorPanel).
  TEditorPanelData LoadEditorPanel(const QString& fileName, int readTag);
  // A row's refresh after its write, with the panel from the same read when `panel` is
  // given (app::RefreshRowAndPanel); the file's cache entry is then replaced by the row,
  // without opening the file again. `cells` and `rowData` are the row as the list holds
  // it, read by a load: the refresh keeps its stream columns and duration, which a tag
  // write leaves as they were.
  bool RefreshRowAndPanel(const QString& fileName, std::span<QString, kFileColumnCount> cells, TFileData& rowData,
                          int readTag, std::vector<TScanMessage>& messages, TDateSeparators separators,
                          TEditorPanelData* panel);
  // The stream's duration in milliseconds (app::TrackLengthMs).
  std::optional<int64_t> TrackLengthMs(const QString& fileName);
  // The standard genre names.
  QStringList GenreList() const;
  // A cover's type as the version to save names it: a 2.2 image format or a MIME type.
  QString ImageTypeName(tags::TImageMIMEType type) const;

  // ---- One file of a batch, through the writer. Each throws what the write throws
  // (tags::ETagError, std::invalid_argument), with the file as it was.
  // Saves the panel's values: every field with `checks` null (one file selected), else
  // only the checked ones. Gives back the names of the frames the version saved had no
  // place for (the writer's DroppedFrames after the save).
  QStringList SaveFile(const QString& fileName, const TEditorValues& values, const TEditorChecks* checks);
  // Saves the extended editor's ticked fields (app::SaveExtendedTags), giving back the
  // frames the version saved had no place for, as SaveFile does.
  QStringList SaveExtendedFile(const QString& fileName, const TExtendedValues& values, const TExtendedChecks& checks);
  // "2.3": the ID3v2 version the writer saves.
  QString VersionSaved() const;
  // Copies the file's tags to the clipboard. False, with the clipboard as it was, for a
  // file that does not exist or has neither tag; a file that cannot be read throws.
  bool CopyTag(const QString& fileName);
  // Pastes the clipboard into the file.
  void PasteTag(const QString& fileName);
  // Removes the tags `removeTag` names (0 ID3v1, 1 ID3v2, 2 both).
  TRemovedTags RemoveTag(const QString& fileName, int removeTag);
  // Whether `removed` took a Lyrics3 block the settings do not ask to keep (EditLyrics
  // off): it went only because it stood in front of the ID3v1 tag, and the user is told.
  bool Lyrics3WentUnasked(const TRemovedTags& removed) const;
  // Copy, then remove: the tags go only once they are on the clipboard, so a copy that
  // throws removes nothing. A file without tags is removed from as Remove does.
  void CutTag(const QString& fileName, int removeTag);
  // Synchronises the file's tags (TTagOperations::SynchronizeFileTags).
  TSyncResult SynchronizeTags(const QString& fileName, TSyncDirection direction, bool overwrite);
  // Deletes the ID3v2 frames at `positions` (0-based places in the tag as it is now).
  void DeleteFrames(const QString& fileName, const std::vector<int>& positions);
  // Repair Tag (TTagOperations::RepairFileTag); with `dryRun` it only tells.
  TRepairResult RepairTag(const QString& fileName, bool dryRun);

 private:
  TFileReader Reader_;
  TTagWriter Writer_;
  TTagClipboard Clipboard_;
  tags::TISO_639_2 Languages_;
  TTagCache* Cache_ = nullptr;
};

}  // namespace app
