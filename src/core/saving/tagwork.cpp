/*
 * Gives the main window a single object that holds the list's reader, the writer, a tag clipboard
 * and a language table, with one call for each read or write step. Reads (folder loads, panel
 * loads, row refreshes, track lengths) go through Reader_. Saves and whole-tag operations go
 * through Writer_, each building a short-lived TTagOperations over it. The tag cache is a borrowed
 * pointer: loads use it unless their options bring one, and the move, delete, change and refresh
 * calls keep its entries in step with the files.
 */
#include "tagwork.h"

#include <algorithm>

#include <QFileInfo>

namespace app {

TTagWork::TTagWork(tags::TFileSystem& readFileSystem) : Reader_(readFileSystem) {}

void TTagWork::ApplySettings(const TMainSettings& settings) {
  // The reader's components and the window's Languages_ take the stored settings. The writer gets
  // the same settings separately, together with its save options.
  settings.ApplyTagSettings(Reader_.ID3v2Tag, Reader_.ID3v1Tag, Languages_);
  ApplyWriterSettings(settings);
}

void TTagWork::ApplyWriterSettings(const TMainSettings& settings) {
  // The writer's own language table is not the window's: only its components take the
  // settings here.
  tags::TISO_639_2 languages;
  settings.ApplyTagSettings(Writer_.ID3v2Tag, Writer_.ID3v1Tag, languages);
  TSaveSettings& save = Writer_.Settings;
  save.WriteTag = settings.WriteTag;
  save.UnsynchroniseID3 = settings.UnsynchroniseID3;
  save.ModifyFileDate = settings.ModifyFileDate;
  save.CaseLetters = settings.CaseLetters;
  save.InitialCapsMask = settings.InitialCapsMask;
  // Set unconditionally rather than taken from the settings.
  save.WidenEncoding = true;
  // A text ID3v1's code page cannot hold: approximated (and told), refused, or the old
  // field kept, as the user chose on the Tags page.
  save.V1Text = settings.V1TextChoice();
}

TFolderLoadResult TTagWork::LoadFolder(const QString& folder, const TLoadOptions& options,
                                 const TScanProgressCallback& progress) {
  // The options pass through as given when they already name a cache or no cache is set. Otherwise
  // a copy gets Cache_, so the caller's options stay unchanged.
  if (options.Cache || !Cache_) return app::LoadFolder(folder, options, Reader_, progress);
  TLoadOptions cached = options;
  cached.Cache = Cache_;
  return app::LoadFolder(folder, cached, Reader_, progress);
}

void TTagWork::FileMoved(const QString& from, const QString& to) {
  if (Cache_) Cache_->Moved(from, to);
}

void TTagWork::FileDeleted(const QString& fileName) {
  if (Cache_) Cache_->Forget(fileName);
}

void TTagWork::FileChanged(const QString& fileName, int readTag) {
  // The entry is refreshed with the same reader and tag choice that loads use.
  if (Cache_) Cache_->Refresh(Reader_, fileName, readTag);
}

TEditorPanelData TTagWork::LoadEditorPanel(const QString& fileName, int readTag) {
  return app::LoadEditorPanel(Reader_, fileName, readTag);
}

bool TTagWork::RefreshRowAndPanel(const QString& fileName, std::span<QString, kFileColumnCount> cells,
                                  TFileData& rowData, int readTag, std::vector<TScanMessage>& messages,
                                  TDateSeparators separators, TEditorPanelData* panel) {
  const bool refreshed =
      app::RefreshRowAndPanel(Reader_, fileName, cells, rowData, readTag, messages, separators, panel);
  // The entry takes the row just read back: a tag write leaves the audio, and with it
  // the stream columns and the duration the row keeps, as they were. No second open.
  if (Cache_) {
    // A failed refresh drops the entry rather than keep one that this read could not confirm.
    if (refreshed) {
      TFileRow row;
      std::copy(cells.begin(), cells.end(), row.Cells.begin());
      row.Data = rowData;
      Cache_->Update(fileName, ReadingProfile(Reader_, readTag), row, messages);
    } else {
      Cache_->Forget(fileName);
    }
  }
  return refreshed;
}

std::optional<int64_t> TTagWork::TrackLengthMs(const QString& fileName) {
  return app::TrackLengthMs(Reader_, fileName);
}

QStringList TTagWork::GenreList() const {
  QStringList genres;
  for (const std::u16string& name : Reader_.ID3v2Tag.GenreList()) genres << QString::fromStdU16String(name);
  return genres;
}

QString TTagWork::ImageTypeName(tags::TImageMIMEType type) const {
  const std::string mime = Reader_.ID3v2Tag.Pictures().ImageTypeToMIMEType(type);
  return QString::fromLatin1(mime.data(), qsizetype(mime.size()));
}

QStringList TTagWork::SaveFile(const QString& fileName, const TEditorValues& values, const TEditorChecks* checks) {
  if (checks)
    Writer_.SaveCheckedTags(fileName, values, *checks);
  else
    Writer_.SaveFileTags(fileName, values);
  QStringList dropped;
  // This is read after the save, so it names the frames that this save left out.
  for (const std::string& name : Writer_.ID3v2Tag.DroppedFrames()) dropped << QString::fromStdString(name);
  return dropped;
}

QStringList TTagWork::SaveExtendedFile(const QString& fileName, const TExtendedValues& values,
                                       const TExtendedChecks& checks) {
  return SaveExtendedTags(Writer_, fileName, values, checks);
}

QString TTagWork::VersionSaved() const {
  // VersionToSave is an index counted from 2.2, so adding 2 gives the minor number: index 1 yields
  // "2.3".
  return QStringLiteral("2.%1").arg(Writer_.ID3v2Tag.VersionToSave() + 2);
}

bool TTagWork::CopyTag(const QString& fileName) {
  // A missing file returns false before the writer is touched, so Clipboard_ keeps what it held.
  if (!QFileInfo::exists(fileName)) return false;
  // Each call wraps Writer_ afresh, so it writes with the writer's current settings, while
  // Clipboard_ persists across calls.
  return TTagOperations(Writer_).CopyTag(fileName, Clipboard_);
}

void TTagWork::PasteTag(const QString& fileName) {
  TTagOperations(Writer_).PasteFileTags(fileName, Clipboard_);
}

TRemovedTags TTagWork::RemoveTag(const QString& fileName, int removeTag) {
  return TTagOperations(Writer_).RemoveFileTags(fileName, removeTag);
}

bool TTagWork::Lyrics3WentUnasked(const TRemovedTags& removed) const {
  // True only when a Lyrics3 block was removed and the writer's ID3v1 component is not set to edit
  // lyrics.
  return removed.Lyrics3 && !Writer_.ID3v1Tag.EditLyrics();
}

void TTagWork::CutTag(const QString& fileName, int removeTag) {
  // The copy comes first, so the tags are on Clipboard_ before removal. The remove runs whatever
  // CopyTag returns; only an exception stops it.
  CopyTag(fileName);
  RemoveTag(fileName, removeTag);
}

TSyncResult TTagWork::SynchronizeTags(const QString& fileName, TSyncDirection direction, bool overwrite) {
  return TTagOperations(Writer_).SynchronizeFileTags(fileName, direction, overwrite);
}

TRepairResult TTagWork::RepairTag(const QString& fileName, bool dryRun) {
  return TTagOperations(Writer_).RepairFileTag(fileName, dryRun);
}

void TTagWork::DeleteFrames(const QString& fileName, const std::vector<int>& positions) {
  TTagOperations(Writer_).DeleteFrames(fileName, positions);
}

}  // namespace app
