/*
 * Builds and writes playlists. Entries come from list rows; EntryTitle and EntryLength give each
 * entry's title and whole seconds. PlaylistLines leaves out entries whose path holds a line break
 * and lays out the M3U/M3U8 or PLS lines, which PlaylistBytes encodes and ends with CR LF.
 * WritePlaylist makes the playlist's own folder the base for relative locations, then writes
 * through QSaveFile so an existing file is replaced only on commit.
 */
#include "playlist.h"
#include "langcatalogue.h"
#include "langresource.h"

#include <cmath>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace app {

namespace {

// Other_Control covers tab, CR, LF and the other C0 and C1 controls.
bool BreaksLine(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Separator_Line ||
         category == QChar::Separator_Paragraph;
}

QString WithoutLineBreaks(QString text) {
  for (QChar& c : text)
    if (BreaksLine(c)) c = u' ';
  return text;
}

// Each character is judged alone: removeIf drops every match wherever it stands, not just runs at
// the ends.
bool RemovedFromName(QChar c) {
  switch (c.unicode()) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
      return true;
    default:
      return BreaksLine(c);
  }
}

}  // namespace

TPlaylistEntry PlaylistEntryFromRow(const TFileRow& row) {
  return {row.Data.Path, row.Cells[fcArtist], row.Cells[fcTitle], row.Cells[fcFileName], row.Data.Duration};
}

QString EntryTitle(const TPlaylistEntry& entry) {
  QString title = entry.Artist;
  if (!entry.Artist.isEmpty() && !entry.Title.isEmpty()) title += QStringLiteral(" - ");
  title += entry.Title;
  // The fallback cuts at the last dot: "song.mp3" gives "song", ".mp3" gives "" and "song" without
  // a dot gives "".
  if (title.isEmpty()) {
    const qsizetype dot = entry.FileName.lastIndexOf(u'.');
    if (dot >= 0) title = entry.FileName.left(dot);
  }
  return WithoutLineBreaks(title);
}

int64_t EntryLength(const TPlaylistEntry& entry) {
  // NaN, infinity, zero and negative durations all give 0; nearbyint turns 215.5 into 216 and
  // 216.5 into 216.
  if (!std::isfinite(entry.Duration) || entry.Duration <= 0) return 0;
  // The default rounding mode rounds halves to even.
  return int64_t(std::nearbyint(entry.Duration));
}

QString ProposedPlaylistName(const QString& mask, const QString& artist, const QString& album, const QString& year) {
  QString name;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    // Only %1 to %3 are replaced; "%4" or a trailing "%" is copied as is. Substituted values are
    // not scanned again because the loop walks the mask only. Mask "%1 - %2 (%3)" with artist
    // "A/C", album "B", year "Y" gives "A/C - B (Y)", cut to "AC - B (Y)" at the next step.
    if (mask[i] == u'%' && i + 1 < mask.size() && mask[i + 1] >= u'1' && mask[i + 1] <= u'3') {
      const char16_t n = mask[i + 1].unicode();
      name += n == u'1' ? artist : n == u'2' ? album : year;
      ++i;
    } else {
      name += mask[i];
    }
  }
  name.removeIf(RemovedFromName);
  return name.isEmpty() ? QStringLiteral("Playlist") : name;
}

QString EntryLocation(const QString& path, const QString& folder, bool relative) {
  const QString full = QFileInfo(path).absoluteFilePath();
  if (!relative) return full;
  // The folder is made absolute first, so a relative folder is taken from the current directory.
  // Folder /m and path /m/sub/x.mp3 give "sub/x.mp3".
  const QString location = QDir(QDir(folder).absolutePath()).relativeFilePath(full);
  // A line starting with "#" is a directive or a comment to every reader.
  return location.startsWith(u'#') ? QStringLiteral("./") + location : location;
}

QString EntryProblem(const TPlaylistEntry& entry) {
  // Only LF, CR and the line and paragraph separators refuse an entry; a tab in a path passes,
  // since a path cannot be rewritten the way a title is.
  for (QChar c : entry.Path)
    if (c == u'\n' || c == u'\r' || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      return LanguageFormat(kMessageLineBreakInPath, {entry.Path});
  return {};
}

QStringList PlaylistLines(TPlaylistFormat format, const std::vector<TPlaylistEntry>& entries,
                          const TPlaylistOptions& options) {
  QStringList lines;
  if (format == pfPLS) {
    lines << QStringLiteral("[playlist]");
    // n counts only the entries written, so the numbers stay consecutive past skipped ones and
    // NumberOfEntries matches the File lines.
    int n = 0;
    for (const TPlaylistEntry& entry : entries) {
      if (!EntryProblem(entry).isEmpty()) continue;
      const QString number = QString::number(++n);
      lines << QStringLiteral("File") + number + u'=' + EntryLocation(entry.Path, options.Folder, false);
      lines << QStringLiteral("Title") + number + u'=' + EntryTitle(entry);
      lines << QStringLiteral("Length") + number + u'=' + QString::number(EntryLength(entry));
    }
    lines << QStringLiteral("NumberOfEntries=") + QString::number(n);
    lines << QStringLiteral("Version=2");
    return lines;
  }
  if (options.Extended) lines << QStringLiteral("#EXTM3U");
  for (const TPlaylistEntry& entry : entries) {
    if (!EntryProblem(entry).isEmpty()) continue;
    if (options.Extended)
      lines << QStringLiteral("#EXTINF:") + QString::number(EntryLength(entry)) + u',' + EntryTitle(entry);
    lines << EntryLocation(entry.Path, options.Folder, options.Relative);
  }
  return lines;
}

QByteArray PlaylistBytes(TPlaylistFormat format, const QStringList& lines) {
  QByteArray bytes;
  // Only M3U8 gets the byte order mark; M3U and PLS begin directly with their first line.
  if (format == pfM3U8) bytes = QByteArrayLiteral("\xEF\xBB\xBF");
  for (const QString& line : lines) {
    // Paths are the file system's bytes (UTF-8 on this platform), as are the titles.
    bytes += QFile::encodeName(line);
    bytes += "\r\n";
  }
  return bytes;
}

void WritePlaylist(const QString& file, TPlaylistFormat format, const std::vector<TPlaylistEntry>& entries,
                   TPlaylistOptions options) {
  const QFileInfo info(file);
  // Any Folder the caller set is overwritten, since options are taken by value and relative
  // locations must start where the file lands.
  options.Folder = info.absolutePath();
  const QByteArray bytes = PlaylistBytes(format, PlaylistLines(format, entries, options));
  const auto fail = [&](const QString& reason) {
    throw std::runtime_error(
        LanguageFormat(kMessagePlaylistNotWritten, {file, reason}).toStdString());
  };
  // A folder at that path fails before QSaveFile is opened.
  if (info.isDir()) fail(LanguageText(kMessageIsFolder));
  // Unbuffered, so that every write reaches the file here and a short one is seen: a
  // buffered write that the file system cut short (a full disk, a size limit) was
  // committed as if complete, the old playlist replaced by the first part of the new.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(out.errorString());
  // Writes repeat until every byte is in, since one write may take only part of the buffer.
  for (qsizetype done = 0; done < bytes.size();) {
    const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) {
      const QString reason = out.errorString();
      // Cancelling before the throw means the pending file is discarded and never committed.
      out.cancelWriting();
      fail(reason);
    }
    done += qsizetype(written);
  }
  // The commit is the step that replaces the target; if it fails the old playlist stays and the
  // error is thrown.
  if (!out.commit()) fail(out.errorString());
}

const char* PlaylistExtension(TPlaylistFormat format) {
  switch (format) {
    case pfM3U: return "m3u";
    case pfM3U8: return "m3u8";
    case pfPLS: return "pls";
  }
  // Reached only for a value outside the three formats, giving an empty extension.
  return "";
}

}  // namespace app
