#include "tagoperations.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>

#include "filerewrite.h"
#include "filerow.h"
#include "textcodec.h"
#include "writeprotection.h"

namespace app {

using namespace tags;

namespace {

constexpr uint64_t kID3v2HeaderSize = 10;
constexpr uint64_t kID3v1BlockSize = 128;
// The six size digits and "LYRICS200" that close a Lyrics3 v2 block.
constexpr uint64_t kLyricsTrailer = 15;
constexpr uint64_t kLyricsBeginSize = 11;

std::string Native(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

bool Matches(const uint8_t* bytes, std::string_view marker) {
  return std::equal(marker.begin(), marker.end(), bytes);
}

// Where the tags of a file lie, as the file holds them at this moment (never as some
// earlier Open found them: the file may have changed since).
struct TFileLayout {
  uint64_t Size = 0;
  // Header, extended header, frames, padding and a 2.4 footer.
  uint64_t ID3v2Region = 0;
  // 128 when the file ends with an ID3v1 tag.
  uint64_t ID3v1Length = 0;
  // The Lyrics3 v2 block in front of the ID3v1 tag (or at the end): its stored size + 15.
  uint64_t Lyrics3Length = 0;
};

TFileLayout MeasureLayout(TFileSystem& fs, const std::string& path) {
  TFileLayout layout;
  auto file = fs.Open(path, TOpenMode::Read);
  layout.Size = file->Size();
  const uint64_t size = layout.Size;

  if (size >= kID3v2HeaderSize) {
    uint8_t h[kID3v2HeaderSize];
    ReadExactly(*file, 0, h, sizeof h, path);
    if (Matches(h, "ID3")) {
      uint64_t region = kID3v2HeaderSize + (uint64_t(h[6] & 0x7F) << 21 | uint64_t(h[7] & 0x7F) << 14 |
                                            uint64_t(h[8] & 0x7F) << 7 | uint64_t(h[9] & 0x7F));
      // The footer repeats the header behind the frames; it belongs to the region.
      if (h[3] == 4 && (h[5] & 0x10) && region + 3 <= size) {
        uint8_t footer[3];
        ReadExactly(*file, region, footer, sizeof footer, path);
        if (Matches(footer, "3DI")) region += kID3v2HeaderSize;
      }
      layout.ID3v2Region = std::min(region, size);
    }
  }

  if (size >= kID3v1BlockSize) {
    uint8_t marker[3];
    ReadExactly(*file, size - kID3v1BlockSize, marker, sizeof marker, path);
    if (Matches(marker, "TAG")) layout.ID3v1Length = kID3v1BlockSize;
  }
  const uint64_t end = size - layout.ID3v1Length;
  if (end >= kLyricsTrailer + kLyricsBeginSize) {
    uint8_t trailer[kLyricsTrailer];
    ReadExactly(*file, end - kLyricsTrailer, trailer, sizeof trailer, path);
    uint64_t stored = 0;
    bool digits = true;
    for (int i = 0; i < 6; ++i) {
      digits = digits && trailer[i] >= '0' && trailer[i] <= '9';
      stored = stored * 10 + uint64_t(trailer[i] - '0');
    }
    if (Matches(trailer + 6, "LYRICS200") && digits && stored >= kLyricsBeginSize && stored <= end - kLyricsTrailer) {
      uint8_t begin[kLyricsBeginSize];
      ReadExactly(*file, end - kLyricsTrailer - stored, begin, sizeof begin, path);
      if (Matches(begin, "LYRICSBEGIN")) layout.Lyrics3Length = stored + kLyricsTrailer;
    }
  }
  file->Close();
  return layout;
}

QByteArray ReadRange(TFileSystem& fs, const std::string& path, uint64_t position, uint64_t count) {
  auto file = fs.Open(path, TOpenMode::Read);
  QByteArray bytes(qsizetype(count), '\0');
  ReadExactly(*file, position, reinterpret_cast<uint8_t*>(bytes.data()), size_t(count), path);
  file->Close();
  return bytes;
}

std::span<const uint8_t> Span(const QByteArray& bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
}

// A missing file is an error of the batch, not a quiet success: the row would otherwise
// say a paste or a removal happened.
TFileStatus ExistingFile(TFileSystem& fs, const std::string& path) {
  const TFileStatus status = fs.Status(path);
  if (!status.Exists) throw EFileError("open", path, ENOENT);
  return status;
}

// The ID3v1 track of an ID3v2 track text: the number before the first "/". Anything
// else (an empty text, letters, a number ID3v1 cannot hold) is no track rather than an
// error that would stop the whole batch.
uint8_t ID3v1TrackOf(const std::u16string& text) {
  try {
    return ID3v1TrackNumber(QString::fromStdU16String(text.substr(0, text.find(u'/'))).trimmed());
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

}  // namespace

void TTagOperations::OpenTags(const QString& fileName) {
  // The tags stay open on the last file after an operation: closing looks the file up
  // again, and a fault there, after a write has completed, would be reported as a
  // failed write. They are closed here, before anything is written.
  const std::string path = Native(fileName);
  if (Writer_.ID3v2Tag.Active()) Writer_.ID3v2Tag.Close();
  if (Writer_.ID3v1Tag.Active()) Writer_.ID3v1Tag.Close();
  Writer_.ID3v2Tag.SetFileName(path);
  Writer_.ID3v1Tag.SetFileName(path);
  Writer_.ID3v2Tag.Open();
  Writer_.ID3v1Tag.Open();
}

bool TTagOperations::CopyTag(const QString& fileName, TTagClipboard& clipboard) {
  TFileSystem& fs = Writer_.ID3v2Tag.FileSystem();
  const std::string path = Native(fileName);
  ExistingFile(fs, path);
  OpenTags(fileName);
  const bool hasV2 = Writer_.ID3v2Tag.Header().Exists();
  const bool hasV1 = Writer_.ID3v1Tag.Exists();
  if (!hasV2 && !hasV1) return false;

  // The bytes are cut by the file as it is now; the tags only said which are there.
  const TFileLayout layout = MeasureLayout(fs, path);
  QByteArray v2, v1;
  if (hasV2 && layout.ID3v2Region > 0) v2 = ReadRange(fs, path, 0, layout.ID3v2Region);
  if (hasV1 && layout.ID3v1Length > 0) {
    const uint64_t length = layout.ID3v1Length + layout.Lyrics3Length;
    v1 = ReadRange(Writer_.ID3v1Tag.FileSystem(), path, layout.Size - length, length);
  }
  if (v2.isEmpty() && v1.isEmpty()) return false;
  // Both are replaced only once both are read: a failed read keeps the old clipboard.
  clipboard.ID3v2TagStream = v2;
  clipboard.ID3v1TagStream = v1;
  return true;
}

void TTagOperations::PasteFileTags(const QString& fileName, const TTagClipboard& clipboard) {
  const std::optional<TFileTime> time = ReadFileTime(fileName);
  const int writeTag = Writer_.Settings.WriteTag;
  const bool written = Paste(fileName, clipboard, writeTag == 0 || writeTag == 2, writeTag == 1 || writeTag == 2);
  if (written && Writer_.Settings.ModifyFileDate && time) RestoreFileTime(fileName, *time);
}

void TTagOperations::PasteID3v1(const QString& fileName, const TTagClipboard& clipboard) {
  Paste(fileName, clipboard, true, false);
}

void TTagOperations::PasteID3v2(const QString& fileName, const TTagClipboard& clipboard) {
  Paste(fileName, clipboard, false, true);
}

bool TTagOperations::Paste(const QString& fileName, const TTagClipboard& clipboard, bool v1, bool v2) {
  const bool pasteV1 = v1 && !clipboard.ID3v1TagStream.isEmpty();
  const bool pasteV2 = v2 && !clipboard.ID3v2TagStream.isEmpty();
  if (!pasteV1 && !pasteV2) return false;
  TFileSystem& fs = Writer_.ID3v2Tag.FileSystem();
  const std::string path = Native(fileName);
  ExistingFile(fs, path);
  RefuseOtherContent(fs, path);
  TWriteProtectionScope writable(fs, path, Writer_.WriteProtection);
  const TFileStatus status = MakeOwnerWritable(fs, path);

  // The new start and the new end are written in one step: whatever fails, the file is
  // either as it was or fully pasted, and the audio is never held only in a temporary
  // file somewhere else.
  const TFileLayout layout = MeasureLayout(fs, path);
  QByteArray head, tail;
  uint64_t keepFrom = 0;
  uint64_t keepTo = layout.Size;
  if (pasteV2) {
    head = clipboard.ID3v2TagStream;
    keepFrom = layout.ID3v2Region;
  }
  if (pasteV1) {
    const QByteArray& stream = clipboard.ID3v1TagStream;
    if (Writer_.ID3v1Tag.EditLyrics()) {
      keepTo -= layout.ID3v1Length + layout.Lyrics3Length;
      tail = stream;
    } else {
      // The file's Lyrics3 block stays; only the 128-byte tag is replaced.
      keepTo -= layout.ID3v1Length;
      tail = stream.right(qsizetype(kID3v1BlockSize));
    }
  }
  // An ID3v1 block found inside the old ID3v2 region goes with that region.
  keepTo = std::max(keepTo, keepFrom);
  const QByteArray oldTail = ReadRange(fs, path, keepTo, layout.Size - keepTo);
  WriteFileEnds(fs, path, {Span(head), keepFrom, keepTo, Span(oldTail), Span(tail)}, status);
  writable.Restore();
  return true;
}

TRemovedTags TTagOperations::RemoveFileTags(const QString& fileName, int removeTag) {
  const bool v1 = removeTag == 0 || removeTag == 2;
  const bool v2 = removeTag == 1 || removeTag == 2;
  if (!v1 && !v2) return {};
  TFileSystem& fs = Writer_.ID3v2Tag.FileSystem();
  const std::string path = Native(fileName);
  ExistingFile(fs, path);
  const std::optional<TFileTime> time = ReadFileTime(fileName);

  const TFileLayout layout = MeasureLayout(fs, path);
  const uint64_t region = v2 ? layout.ID3v2Region : 0;
  // A Lyrics3 block is only found in front of an ID3v1 tag (or, without one, at the very
  // end): it goes with the tag, or it would be left where no reader looks for it and be
  // taken for audio. Without a tag it goes only with EditLyrics.
  const bool lyrics =
      v1 && layout.Lyrics3Length > 0 && (layout.ID3v1Length > 0 || Writer_.ID3v1Tag.EditLyrics());
  const uint64_t tail = v1 ? layout.ID3v1Length + (lyrics ? layout.Lyrics3Length : 0) : 0;
  if (region == 0 && tail == 0) return {};
  TWriteProtectionScope writable(fs, path, Writer_.WriteProtection);
  if (region == 0 || tail == 0) {
    // One tag: the engine's own Erase, a truncation at the end or a rewrite at the start.
    OpenTags(fileName);
    if (tail > 0)
      Writer_.ID3v1Tag.Erase();
    else
      Writer_.ID3v2Tag.Erase();
  } else {
    // Both in one step, so that a failure cannot leave the file with one tag gone and
    // the other still there.
    const TFileStatus status = MakeOwnerWritable(fs, path);
    const uint64_t tailBase = std::max(layout.Size - tail, region);
    const QByteArray oldTail = ReadRange(fs, path, tailBase, layout.Size - tailBase);
    WriteFileEnds(fs, path, {{}, region, tailBase, Span(oldTail), {}}, status);
  }
  writable.Restore();
  if (Writer_.Settings.ModifyFileDate && time) RestoreFileTime(fileName, *time);
  return {v1 && layout.ID3v1Length > 0, region > 0, lyrics};
}

TSyncResult TTagOperations::SynchronizeFileTags(const QString& fileName, TSyncDirection direction, bool overwrite) {
  Writer_.Approximated.clear();
  ExistingFile(Writer_.ID3v2Tag.FileSystem(), Native(fileName));
  const std::optional<TFileTime> time = ReadFileTime(fileName);
  OpenTags(fileName);
  TID3v2Tag& v2 = Writer_.ID3v2Tag;
  TID3v1Tag& v1 = Writer_.ID3v1Tag;
  TID3v2TextFrames& frames = v2.TextFrames();
  // Copying from a tag that is not there would only wipe the other one.
  const bool sourceExists = direction == sdV1ToV2 ? v1.Exists() : v2.Header().Exists();
  if (!sourceExists) return srNoSourceTag;

  // With overwrite every field is replaced, an empty one too; without it only the
  // target fields that are empty are filled, and a file where nothing would change is
  // not written at all (its date and bytes stay).
  bool changed = overwrite;
  if (direction == sdV1ToV2) {
    const auto take = [&](const std::u16string& current, const std::u16string& value,
                          void (TID3v2TextFrames::*set)(std::u16string_view)) {
      if (overwrite || (current.empty() && !value.empty())) {
        (frames.*set)(value);
        changed = true;
      }
    };
    // ID3v1 track 0 means no track: it becomes no track text rather than "0".
    const std::u16string track = v1.Track() == 0 ? std::u16string() : AnsiToWide(std::to_string(v1.Track()));
    take(frames.Album(), v1.ToText(v1.Album()), &TID3v2TextFrames::SetAlbum);
    take(frames.Artist(), v1.ToText(v1.Artist()), &TID3v2TextFrames::SetArtist);
    take(frames.Genre(), v1.GenreAsString(), &TID3v2TextFrames::SetGenre);
    take(frames.Title(), v1.ToText(v1.Title()), &TID3v2TextFrames::SetTitle);
    take(frames.Track(), track, &TID3v2TextFrames::SetTrack);
    // The year as the list shows it: a 2.4 tag keeps it in its recording time, which an
    // ID3v1 year must not replace unasked.
    take(ShownYear(v2).Text, v1.ToText(v1.Year()), &TID3v2TextFrames::SetYear);
    if (changed) {
      // A file that is no MPEG audio takes no tag: refused before anything is written.
      RefuseOtherContent(Writer_.ID3v2Tag.FileSystem(), Native(fileName));
      TWriteProtectionScope writable(Writer_.ID3v2Tag.FileSystem(), Native(fileName), Writer_.WriteProtection);
      v2.Commit();
      writable.Restore();
    }
  } else {
    // The year the list and the panel show: a 2.4 tag (and many 2.3 ones) keeps it in
    // the recording time, of which ID3v1 takes the first four characters.
    const std::u16string year = ShownYear(v2).Text.substr(0, 4);
    // A text the code page cannot hold is refused before anything changes (a field
    // that would not be copied is not looked at).
    if (Writer_.Settings.V1Text == TV1Text::Refuse) {
      const auto check = [&](const char* field, const std::string& current, const std::u16string& text) {
        if (overwrite || current.empty()) RefuseUnencodable(v1, field, text);
      };
      check("Title", v1.Title(), frames.Title());
      check("Artist", v1.Artist(), frames.Artist());
      check("Album", v1.Album(), frames.Album());
      check("Year", v1.Year(), year);
    }
    // A text the page cannot hold is approximated, or the field keeps what it has (V1Text).
    const auto take = [&](const char* field, const std::string& current, const std::u16string& text,
                          void (TID3v1Tag::*set)(std::string)) {
      if (!overwrite && !current.empty()) return;
      std::optional<std::string> value = Writer_.ID3v1Text(field, text);
      if (value && (overwrite || !value->empty())) {
        (v1.*set)(std::move(*value));
        changed = true;
      }
    };
    take("Album", v1.Album(), frames.Album(), &TID3v1Tag::SetAlbum);
    take("Artist", v1.Artist(), frames.Artist(), &TID3v1Tag::SetArtist);
    if (overwrite || v1.GenreAsString().empty()) {
      // A name that is not in the genre table leaves the genre as it is.
      const uint8_t before = v1.Genre();
      v1.SetGenreAsString(frames.Genre());
      changed = changed || v1.Genre() != before;
    }
    take("Title", v1.Title(), frames.Title(), &TID3v1Tag::SetTitle);
    const uint8_t track = ID3v1TrackOf(frames.Track());
    if (overwrite || (v1.Track() == 0 && track != 0)) {
      v1.SetTrack(track);
      changed = true;
    }
    take("Year", v1.Year(), year, &TID3v1Tag::SetYear);
    if (changed) {
      // A file that is no MPEG audio takes no tag: refused before anything is written.
      RefuseOtherContent(Writer_.ID3v2Tag.FileSystem(), Native(fileName));
      TWriteProtectionScope writable(Writer_.ID3v2Tag.FileSystem(), Native(fileName), Writer_.WriteProtection);
      v1.Commit();
      writable.Restore();
    }
  }
  if (!changed) return srNotOverwritten;
  if (Writer_.Settings.ModifyFileDate && time) RestoreFileTime(fileName, *time);
  return srDone;
}

void TTagOperations::DeleteFrames(const QString& fileName, std::vector<int> positions) {
  const std::string path = Native(fileName);
  ExistingFile(Writer_.ID3v2Tag.FileSystem(), path);
  const std::optional<TFileTime> time = ReadFileTime(fileName);
  tags::TID3v2Tag& tag = Writer_.ID3v2Tag;
  if (tag.Active()) tag.Close();
  tag.SetFileName(path);
  tag.Open();
  // From the highest place down, so each deletion leaves the places still to delete
  // where they were.
  std::sort(positions.begin(), positions.end(), std::greater<>());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (const int position : positions)
    if (position >= 0 && position < tag.Frames().Count()) tag.Frames().Delete(position);
  // As every other write of a tag: a file that is no MPEG audio is left as it is, and
  // the file's date is kept when the user asked for that.
  RefuseOtherContent(tag.FileSystem(), path);
  TWriteProtectionScope writable(tag.FileSystem(), path, Writer_.WriteProtection);
  tag.Commit();
  writable.Restore();
  if (Writer_.Settings.ModifyFileDate && time) RestoreFileTime(fileName, *time);
}

TRepairResult TTagOperations::RepairFileTag(const QString& fileName, bool dryRun) {
  const std::string path = Native(fileName);
  tags::TID3v2Tag& tag = Writer_.ID3v2Tag;
  ExistingFile(tag.FileSystem(), path);
  if (tag.Active()) tag.Close();
  tag.SetFileName(path);
  tag.Open();
  TRepairResult result;
  result.Problems = tag.ReadWarnings();
  if (!tag.Header().Exists() || !tag.NeedsRepair()) return result;
  result.Dropped = tag.DropUnreadable();
  const int major = tag.Header().MajorVersion();
  if (dryRun || major < 2 || major > 4) return result;

  RefuseOtherContent(tag.FileSystem(), path);
  const std::optional<TFileTime> time = ReadFileTime(fileName);
  // The version read, whatever the settings say: a repair changes nothing but what
  // could not be read.
  const tags::TID3v2VersionToSave saved = tag.VersionToSave();
  const tags::TID3v2Encoding encoding = tag.Encoding();
  tag.SetVersionToSave(tags::TID3v2VersionToSave(major - 2));
  try {
    TWriteProtectionScope writable(tag.FileSystem(), path, Writer_.WriteProtection);
    tag.Commit();
    writable.Restore();
  } catch (...) {
    tag.SetVersionToSave(saved);
    tag.SetEncoding(encoding);
    throw;
  }
  tag.SetVersionToSave(saved);
  tag.SetEncoding(encoding);
  result.Written = true;
  if (Writer_.Settings.ModifyFileDate && time) RestoreFileTime(fileName, *time);
  return result;
}

}  // namespace app
