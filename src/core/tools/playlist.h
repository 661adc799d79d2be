#pragma once
// Playlists: the entries of the main list's rows (or of files read as the list reads
// them), their titles and lengths, the proposed file name, the lines of each format and
// the write that replaces an existing playlist only once the new one is complete.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "filerow.h"

namespace app {

enum TPlaylistFormat : int { pfM3U, pfM3U8, pfPLS };

// One row of the list as a playlist sees it.
struct TPlaylistEntry {
  QString Path;      // the file's full path
  QString Artist;    // the Artist cell
  QString Title;     // the Title cell
  QString FileName;  // name and extension, no folder
  double Duration = 0;  // seconds; 0 without audio information
};
TPlaylistEntry PlaylistEntryFromRow(const TFileRow& row);

struct TPlaylistOptions {
  bool Extended = true;  // "#EXTM3U" and an "#EXTINF" line per entry (M3U, M3U8)
  bool Relative = true;  // locations relative to Folder (M3U, M3U8)
  // The folder the playlist is written into: what relative locations start from.
  QString Folder;
};

// Artist, " - " when both are there, Title; when both are empty the file name up to its
// last "." (empty without a dot). Control characters (line breaks, tabs) and the line
// and paragraph separators become spaces: a tag must not start a line of its own.
QString EntryTitle(const TPlaylistEntry& entry);
// The duration in whole seconds, halves to even (215.5 -> 216, 0.5 -> 0); 0 for none.
int64_t EntryLength(const TPlaylistEntry& entry);

// The mask with %1 the artist, %2 the album and %3 the year (each replaced once: a value
// holding "%2" stays as it is), every run of \ / : * ? " < > | and of control
// characters removed; "Playlist" when nothing is left.
QString ProposedPlaylistName(const QString& mask, const QString& artist, const QString& album, const QString& year);

// Where an entry is found from the playlist: with `relative`, its path relative to
// `folder` (the bare name beside the playlist, "sub/x.mp3", "../x.mp3"; "./#x.mp3" for a
// name that would read as a directive), else the full path.
QString EntryLocation(const QString& path, const QString& folder, bool relative);

// Why an entry cannot go into a playlist (a path with a line break would be two lines);
// empty when it can.
QString EntryProblem(const TPlaylistEntry& entry);

// The lines of the playlist without their ends, entries with a problem left out. M3U and
// M3U8: "#EXTM3U" and "#EXTINF:length,title" when extended, then the location. PLS:
// "[playlist]", FileN/TitleN/LengthN (the full path; the options do not apply),
// "NumberOfEntries=", "Version=2".
QStringList PlaylistLines(TPlaylistFormat format, const std::vector<TPlaylistEntry>& entries,
                          const TPlaylistOptions& options);
// The file's bytes: every line UTF-8 (paths as the file system names them) ending in
// CR LF; M3U8 begins with the byte order mark EF BB BF.
QByteArray PlaylistBytes(TPlaylistFormat format, const QStringList& lines);

// Writes the playlist `file` (its folder is the one relative locations start from): the
// bytes go into a new file beside it that replaces it only once completely written, so a
// failure leaves an existing playlist whole. Throws std::runtime_error naming the file
// and the reason.
void WritePlaylist(const QString& file, TPlaylistFormat format, const std::vector<TPlaylistEntry>& entries,
                   TPlaylistOptions options);

// "m3u", "m3u8", "pls".
const char* PlaylistExtension(TPlaylistFormat format);

}  // namespace app
