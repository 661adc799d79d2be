#include "gettagscommand.h"

#include <array>
#include <stdexcept>

#include <QFile>

#include "batchrunner.h"
#include "gettags.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "jsonwriter.h"
#include "mainsettings.h"
#include "tagmask.h"
#include "tagedit.h"
#include "tagsave.h"

namespace cli {

namespace {

// The nine mask fields by their names in the lines (the preview's column captions) and
// the file list's column that shows each: the old value is the cell of that column.
struct TMaskFieldColumn {
  app::TMaskField Field;
  const char* Name;
  app::TFileColumn Column;
};
constexpr TMaskFieldColumn kFields[] = {
    {app::mfArtist, "Artist", app::fcArtist},    {app::mfTitle, "Title", app::fcTitle},
    {app::mfAlbum, "Album", app::fcAlbum},       {app::mfYear, "Year", app::fcYear},
    {app::mfGenre, "Genre", app::fcGenre},       {app::mfTrack, "Track", app::fcTrack},
    {app::mfComment, "Comment", app::fcComment}, {app::mfComposer, "Composer", app::fcComposer},
    {app::mfDisk, "Disk", app::fcDisk},
};

using TCells = std::array<QString, app::kFileColumnCount>;

void WriteValues(TJsonWriter& json, const char* key, const app::TMaskValues& values, const TCells* cells) {
  json.Key(key).BeginObject();
  for (const TMaskFieldColumn& f : kFields) {
    const QString& value = app::MaskValue(values, f.Field);
    if (value.isEmpty()) continue;
    json.Key(f.Name).Value((cells ? (*cells)[size_t(f.Column)] : value).toStdU16String());
  }
  json.EndObject();
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

std::string ParseGetTagsArguments(const TArguments& arguments, TGetTagsRequest& request) {
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      request.Files.push_back(value);
    } else if (a.Is("--mask")) {
      request.Mask = QString::fromUtf8(value.data(), qsizetype(value.size()));
    } else if (a.Is("--dry-run")) {
      request.DryRun = true;
    } else if (a.Is("--write-tag")) {
      request.WriteTag = int(a.Number);
    } else if (a.Is("--case")) {
      request.CaseLetters = int(a.Number);
    } else if (a.Is("--unsync")) {
      request.Unsynchronise = true;
    } else if (a.Is("--keep-date")) {
      request.KeepDate = true;
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    } else {
      TakeWriteOption(a, request.Options);
    }
  }
  if (request.Files.empty()) return "get-tags needs at least one FILE";
  if (!request.Mask) return "get-tags needs --mask";
  if (request.WriteTag == app::rtID3v1 && (request.Options.Version || request.Options.Encoding))
    return "--version and --encoding are for the ID3v2 tag, and --write-tag 0 writes no ID3v2 tag";
  return CheckWriteOptions(request.Options);
}

int RunGetTags(const TGetTagsRequest& request) {
  QStringList paths;
  paths.reserve(qsizetype(request.Files.size()));
  for (const std::string& file : request.Files) paths << QFile::decodeName(QByteArray::fromStdString(file));
  const std::vector<app::TGetTagsRow> plan = app::TGetTagsTool::Plan(paths, *request.Mask);

  // One writer for the whole run, set up as `set` sets up its own: the tags keep their
  // read buffers from file to file.
  app::TTagWriter writer;
  writer.ID3v1Tag.SetEditLyrics(false);
  writer.ID3v1Tag.SetCodePage(request.CodePage);
  app::TSaveSettings& settings = writer.Settings;
  settings.WriteTag = request.WriteTag;
  settings.UnsynchroniseID3 = request.Unsynchronise;
  // A dry run writes nothing, not even the file's time back.
  settings.ModifyFileDate = request.KeepDate;
  settings.CaseLetters = request.CaseLetters;
  settings.InitialCapsMask = app::DefaultInitialCapsMask();
  // No --v1-text here: a text ID3v1 cannot hold refuses the file, as it always has.
  settings.V1Text = app::TV1Text::Refuse;
  writer.WriteProtection = request.Options.Protection();
  const bool writeV2 = request.WriteTag == app::rtID3v2 || request.WriteTag == app::rtBoth;
  app::TGetTagsTool tool(writer);
  tool.SetVersion({true, request.Options.Version, request.Options.Encoding});

  size_t index = 0;
  // Each file is written once: the growing saves are made durable together, the runner
  // of each file's save leaving its copy in the batch of the run.
  return RunPerFileInBatch(request.Files, [&](const std::string& path, TJsonWriter& json,
                                       std::vector<std::string>&) -> std::string {
    app::TGetTagsRow row = plan[index++];
    // ID3v1 has no composer and no disk: with only ID3v1 written they are no value.
    if (!writeV2) {
      app::MaskValue(row.Values, app::mfComposer).clear();
      app::MaskValue(row.Values, app::mfDisk).clear();
    }
    // A row to write opens its file first, and looks at the path only when that fails
    // (SaveFailure); a row without values opens nothing and looks at it here.
    if (!row.HasValues())
      if (std::string error = CheckFile(path); !error.empty()) return error;
    // Written once the file went through: a failed file's line is {"file", "error"}.
    const auto succeeded = [&] {
      json.Key("ok").Value(true);
      if (request.DryRun) json.Key("dry_run").Value(true);
    };
    if (!row.HasValues()) {
      succeeded();
      json.Key("unchanged").Value(true);
      return {};
    }
    // A dry run goes through the same save and stops just before anything is written:
    // every value is checked as for the write (a track ID3v1 cannot hold, a character
    // the encoding or the code page lacks, a value the engine refuses).
    app::TSaveReport report;
    try {
      report = tool.WriteRow(row, request.DryRun ? app::TSaveMode::DryRun : app::TSaveMode::Write);
    } catch (const std::exception& e) {
      return SaveFailure(path, Utf8(app::FailureMessage(e)));
    }
    succeeded();
    WriteValues(json, "old", row.Values, &report.CellsBefore);
    WriteValues(json, "new", row.Values, &report.CellsAfter);
    return {};
  }, request.DryRun ? std::string() : std::string("get-tags"));
}

}  // namespace cli
