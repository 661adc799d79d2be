// Playlists: entry titles and lengths, the proposed name, the locations relative to the
// playlist, the lines and bytes of each format, and the write that replaces a playlist.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <limits>
#include <string>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "playlist.h"
#include "qtprinters.h"
#include "testutil.h"

namespace {

using app::TPlaylistEntry;
using app::TPlaylistOptions;

// The file name is everything after the last '/'. The duration defaults to 0.
TPlaylistEntry Entry(const QString& path, const QString& artist, const QString& title, double duration = 0) {
  return {path, artist, title, path.mid(path.lastIndexOf(u'/') + 1), duration};
}

TEST(PlaylistEntry, TitleFromArtistAndTitleOrTheFileName) {
  struct TCase {
    const char* Artist;
    const char* Title;
    const char* FileName;
    const char* Expected;
  };
  // Artist and title are joined by " - ", or one of them is used alone. With neither, the file
  // name without its last extension is used, so "noext" gives "". Control characters, line
  // separators and DEL each become one space: "\r\n" turns into two spaces, so the artist's
  // "#EXTINF" can never start a line.
  const TCase cases[] = {
      {"Band", "Song", "x.mp3", "Band - Song"},
      {"", "Song", "x.mp3", "Song"},
      {"Band", "", "x.mp3", "Band"},
      {"", "", "track01.mp3", "track01"},
      {"", "", "a.b.mp3", "a.b"},
      {"", "", "noext", ""},
      // A tag cannot start a line of its own.
      {"Band\r\n#EXTINF:1,Other", "So\tng", "x.mp3", "Band  #EXTINF:1,Other - So ng"},
      {"", "", "a\nb.mp3", "a b"},
      {"Band\u2028X", "Song\x7f", "x.mp3", "Band X - Song "},
  };
  for (const TCase& c : cases) {
    const TPlaylistEntry entry{"/m/" + QString::fromUtf8(c.FileName), QString::fromUtf8(c.Artist),
                               QString::fromUtf8(c.Title), QString::fromUtf8(c.FileName), 0};
    EXPECT_EQ(app::EntryTitle(entry), QString::fromUtf8(c.Expected)) << c.Artist;
  }
}

TEST(PlaylistEntry, LengthRoundsHalvesToEven) {
  // Halves go to the even neighbour: 215.5 gives 216 and 216.5 gives 216. Negative lengths and NaN
  // give 0.
  const std::pair<double, int64_t> cases[] = {
      {215.5, 216}, {216.5, 216}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3}, {0, 0},
      {-3, 0},      {std::numeric_limits<double>::quiet_NaN(), 0}, {3600.49, 3600}};
  for (const auto& [duration, expected] : cases)
    EXPECT_EQ(app::EntryLength(Entry("/m/x.mp3", "", "", duration)), expected) << duration;
}

TEST(PlaylistName, ReplacesTheVariablesAndRemovesWhatANameCannotHold) {
  struct TCase {
    const char* Mask;
    const char* Artist;
    const char* Album;
    const char* Year;
    const char* Expected;
  };
  // %1 is the artist, %2 the album and %3 the year; %4 stays as written. The inserted artist "%2x"
  // is not replaced again. Characters a file name cannot hold are removed, and a name left empty
  // becomes "Playlist".
  const TCase cases[] = {
      {"%1: %2", "AC/DC", "Live", "", "ACDC Live"},
      {"%1 - %2", "Band", "Album", "", "Band - Album"},
      {"%3 %2 %1 %4", "A", "B", "1999", "1999 B A %4"},
      {"%1", "", "", "", "Playlist"},
      {"", "x", "", "", "Playlist"},
      {"**??", "", "", "", "Playlist"},
      {"%1 %2", "%2x", "A", "", "%2x A"},
      {"<a|b>\"c\\d", "", "", "", "abcd"},
      {"%1", "Two\nLines", "", "", "TwoLines"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(app::ProposedPlaylistName(QString::fromUtf8(c.Mask), QString::fromUtf8(c.Artist),
                                        QString::fromUtf8(c.Album), QString::fromUtf8(c.Year)),
              QString::fromUtf8(c.Expected))
        << c.Mask;
}

TEST(PlaylistLocation, RelativeToThePlaylistsFolder) {
  struct TCase {
    const char* Path;
    const char* Relative;
  };
  // Files under the folder get a path below it. Files elsewhere go up with "../" and keep their
  // non-ASCII names. A name starting with '#' gets "./" in front so it does not read as a
  // directive. With relative off, the path is returned unchanged.
  const TCase cases[] = {
      {"/m/lists/x.mp3", "x.mp3"},
      {"/m/lists/sub/x.mp3", "sub/x.mp3"},
      {"/m/lists/sub/deeper/x.mp3", "sub/deeper/x.mp3"},
      // Never the bare name of a file that lies elsewhere.
      {"/m/x.mp3", "../x.mp3"},
      {"/m/other/x.mp3", "../other/x.mp3"},
      {"/elsewhere/Музыка/曲.mp3", "../../elsewhere/Музыка/曲.mp3"},
      // Not taken for a directive.
      {"/m/lists/#1 hit.mp3", "./#1 hit.mp3"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(app::EntryLocation(QString::fromUtf8(c.Path), "/m/lists", true), QString::fromUtf8(c.Relative));
    EXPECT_EQ(app::EntryLocation(QString::fromUtf8(c.Path), "/m/lists", false), QString::fromUtf8(c.Path))
        << c.Path;
  }
}

TEST(PlaylistLines, M3UExtendedAndPlain) {
  const std::vector<TPlaylistEntry> entries{Entry("/m/x.mp3", "Band", "Song", 215.5),
                                            Entry("/m/sub/track01.mp3", "", "", 0)};
  TPlaylistOptions options;
  options.Folder = "/m";
  // The extended form has an "#EXTM3U" header. Each entry is then an "#EXTINF" line with the
  // rounded length and the title, followed by the location relative to the folder.
  EXPECT_EQ(app::PlaylistLines(app::pfM3U, entries, options),
            QStringList({"#EXTM3U", "#EXTINF:216,Band - Song", "x.mp3", "#EXTINF:0,track01", "sub/track01.mp3"}));
  options.Extended = false;
  options.Relative = false;
  // The plain form without relative paths has only the full paths, with no header and no info
  // lines.
  EXPECT_EQ(app::PlaylistLines(app::pfM3U8, entries, options), QStringList({"/m/x.mp3", "/m/sub/track01.mp3"}));
}

TEST(PlaylistLines, PLSNumbersTheWrittenEntriesWithFullPaths) {
  const std::vector<TPlaylistEntry> entries{Entry("/m/b.mp3", "Band", "Two", 10.5),
                                            Entry("/m/bad\nname.mp3", "", "", 1),
                                            Entry("/m/sub/e.mp3", "", "Five", 0)};
  TPlaylistOptions options;
  options.Folder = "/m";
  // The entry with a newline in its path is left out, and numbering counts only written entries:
  // e.mp3 is File2. PLS gives full paths with the same default options under which M3U gave
  // relative ones. 10.5 rounds to 10.
  EXPECT_EQ(app::PlaylistLines(app::pfPLS, entries, options),
            QStringList({"[playlist]", "File1=/m/b.mp3", "Title1=Band - Two", "Length1=10", "File2=/m/sub/e.mp3",
                         "Title2=Five", "Length2=0", "NumberOfEntries=2", "Version=2"}));
  EXPECT_FALSE(app::EntryProblem(entries[1]).isEmpty());
  EXPECT_TRUE(app::EntryProblem(entries[0]).isEmpty());
}

TEST(PlaylistBytes, UTF8WithCRLFAndTheMarkOnlyInM3U8) {
  const QStringList lines{"#EXTM3U", "#EXTINF:1,Кино - 曲", "Музыка/曲.mp3"};
  // The expected bytes are the lines joined and ended by CRLF. M3U and PLS must give exactly these
  // bytes, and M3U8 must give them after the three-byte UTF-8 mark.
  const QByteArray body = "#EXTM3U\r\n#EXTINF:1,\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE - \xE6\x9B\xB2\r\n"
                          "\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0/\xE6\x9B\xB2.mp3\r\n";
  EXPECT_EQ(app::PlaylistBytes(app::pfM3U, lines), body);
  EXPECT_EQ(app::PlaylistBytes(app::pfPLS, lines), body);
  EXPECT_EQ(app::PlaylistBytes(app::pfM3U8, lines), "\xEF\xBB\xBF" + body);
}

class PlaylistWrite : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return Dir.filePath(QString::fromUtf8(name)); }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir Dir;
};

TEST_F(PlaylistWrite, ReplacesAPlaylistWithEntriesRelativeToItsFolder) {
  const QString file = Path("lists/all.m3u8");
  ASSERT_TRUE(QDir(Dir.path()).mkpath("lists"));
  Write(file, "old");
  // The old content is replaced. a.mp3 lies beside the playlist, and b.mp3 is one folder up, so it
  // gets "../".
  app::WritePlaylist(file, app::pfM3U8, {Entry(Path("lists/a.mp3"), "", "A"), Entry(Path("b.mp3"), "", "B")}, {});
  EXPECT_EQ(Read(file), "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:0,A\r\na.mp3\r\n#EXTINF:0,B\r\n../b.mp3\r\n");
  // Only the playlist remains in its folder, hidden files included, so no temporary file is left
  // behind.
  EXPECT_EQ(QDir(Dir.filePath("lists")).entryList(QDir::Files | QDir::Hidden), QStringList({"all.m3u8"}));
}

TEST_F(PlaylistWrite, AFailedWriteLeavesTheOldPlaylistWhole) {
  const QString file = Path("old.m3u");
  const QByteArray old = "#EXTM3U\r\n#EXTINF:1,Old\r\nold.mp3\r\n";
  Write(file, old);
  std::vector<TPlaylistEntry> entries;
  // 400 entries make the playlist larger than 4096 bytes.
  for (int i = 0; i < 400; ++i)
    entries.push_back(Entry(Path(QStringLiteral("entry number %1.mp3").arg(i).toUtf8().constData()), "A", "T"));
  // The file system takes no more than 4 KiB per file (as a full disk would refuse):
  // writing into the old file itself would leave it cut off.
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{4096, limit.rlim_max};
  // SIGXFSZ is ignored, so a write over the limit fails with an error instead of ending the test
  // process.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    // The catch keeps the message, so the limits and signal are restored before any check runs.
    app::WritePlaylist(file, app::pfM3U, entries, {});
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, previous);
  EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
  // The old playlist is whole, and no other file, hidden or not, was left in the folder.
  EXPECT_EQ(Read(file), old);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.m3u"}));
}

TEST_F(PlaylistWrite, AFolderOrAPathUnderAFileIsRefused) {
  ASSERT_TRUE(QDir(Dir.path()).mkdir("folder.pls"));
  Write(Path("file"), "kept");
  // One target is a folder. The other lies under a regular file, so its parent cannot be a folder.
  // Both must throw, and neither the folder nor the file may change.
  for (const QString& target : {Path("folder.pls"), Path("file/x.pls")}) {
    EXPECT_THROW(app::WritePlaylist(target, app::pfPLS, {Entry(Path("a.mp3"), "", "A")}, {}), std::runtime_error)
        << target.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Path("folder.pls")).isDir());
  EXPECT_EQ(Read(Path("file")), "kept");
}

}  // namespace
