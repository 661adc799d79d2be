/*
 * Builds one playlist from the files in the order given, and prints one JSON line per file and
 * then one for the playlist itself. ParsePlaylistArguments fills a TPlaylistRequest and requires
 * files, --format and -o. RunPlaylist reads each file through RunPerFile into a row of the main
 * list and then into a playlist entry. Only files that pass are collected into `entries`.
 * WritePlaylist then writes those entries to the absolute output path, and a failure there
 * overrides the files' exit status.
 */
#include "playlistcommand.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filerow.h"
#include "jsonwriter.h"
#include "writeoptions.h"

namespace cli {

namespace {

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

std::string ParsePlaylistArguments(const TArguments& arguments, TPlaylistRequest& request) {
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      request.Files.push_back(value);
    } else if (a.Is("--format")) {
      request.Format = app::TPlaylistFormat(a.Number);
      request.FormatGiven = true;
    } else if (a.Is("--extended")) {
      request.Extended = true;
    } else if (a.Is("--relative")) {
      request.Relative = true;
    } else if (a.Is("-o")) {
      request.Output = value;
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    }
  }
  // The checks run in this order, so with nothing but files given the first error reported is the
  // missing --format.
  if (request.Files.empty()) return "playlist needs at least one FILE";
  if (!request.FormatGiven) return "playlist needs --format m3u, m3u8 or pls";
  if (request.Output.empty()) return "playlist needs -o OUT, the playlist file";
  return {};
}

int RunPlaylist(const TPlaylistRequest& request) {
  // Made absolute so that `Folder` is the playlist's real folder, the base for relative locations.
  const QString output = QFileInfo(FromPath(request.Output)).absoluteFilePath();
  app::TPlaylistOptions options;
  options.Extended = request.Extended;
  options.Relative = request.Relative;
  options.Folder = QFileInfo(output).absolutePath();

  app::TFileReader reader;
  reader.ID3v1Tag.SetCodePage(request.CodePage);
  std::vector<app::TPlaylistEntry> entries;
  entries.reserve(request.Files.size());
  const int filesStatus = RunPerFile(request.Files, [&](const std::string& path, TJsonWriter& json,
                                                         std::vector<std::string>& warnings) -> std::string {
    if (std::string error = CheckFile(path); !error.empty()) return error;
    // The playlist is UTF-8: a name of other bytes would be written as another name.
    if (QFile::encodeName(FromPath(path)).toStdString() != path)
      return "The file name is not UTF-8, and a playlist could not name the file";
    // The stat gives the mode and size the record needs, as a folder load fills them.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "File not found";
    // The row of the main list: the found file's record, read as a folder load reads it.
    const QFileInfo info(FromPath(path));
    app::TFileRecord record;
    record.Attr = st.st_mode;
    record.Name = info.fileName();
    record.Path = info.absolutePath() + u'/';
    record.Size = int64_t(st.st_size);
    std::vector<app::TScanMessage> messages;
    const app::TFileRow row = app::ReadFileRow(reader, record, app::rtBoth, messages);
    // An error message drops the file from the playlist, while a warning keeps it and only goes on
    // its line.
    for (const app::TScanMessage& message : messages) {
      if (message.Kind == app::TScanMessage::mkError) return message.Text.toStdString();
      warnings.push_back(message.Text.toStdString());
    }
    const app::TPlaylistEntry entry = app::PlaylistEntryFromRow(row);
    if (const QString problem = app::EntryProblem(entry); !problem.isEmpty()) return problem.toStdString();
    json.Key("title").Value(app::EntryTitle(entry).toStdString());
    json.Key("length").Value(app::EntryLength(entry));
    json.Key("ok").Value(true);
    // A PLS location is always the full path: --relative applies to m3u and m3u8 alone.
    json.Key("location")
        .Value(app::EntryLocation(entry.Path, options.Folder, options.Relative && request.Format != app::pfPLS)
                   .toStdString());
    // Entries are appended only here, after every check has passed, so the playlist keeps the
    // given order of the files that succeeded.
    entries.push_back(entry);
    return {};
  });

  TJsonWriter json;
  json.BeginObject();
  json.Key("playlist").Value(request.Output);
  json.Key("format").Value(app::PlaylistExtension(request.Format));
  json.Key("entries").Value(uint64_t(entries.size()));
  bool written = true;
  try {
    // The playlist is written even when every file failed, and it then has no entries.
    app::WritePlaylist(output, request.Format, entries, options);
    json.Key("ok").Value(true);
  } catch (const std::exception& e) {
    written = false;
    json.Key("ok").Value(false);
    json.Key("error").Value(e.what());
  }
  json.EndObject();
  PrintLine(json.Text());
  // A playlist that could not be written makes the run fail even when every file succeeded;
  // otherwise the status comes from the per-file results.
  return written ? filesStatus : esFileFailed;
}

}  // namespace cli
