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

// The cells of the open tags, as the file list shows them with ReadTag equal to
// WriteTag: ID3v2 first, ID3v1 filling what it left empty.
void FillOldCells(tags::TID3v2Tag* v2, const tags::TID3v1Tag* v1, TCells& cells) {
  if (v2 != nullptr && v2->Header().Exists()) app::FillCellsFromID3v2(*v2, cells);
  if (v1 != nullptr && v1->Exists()) app::FillCellsFromID3v1(*v1, cells);
}

// What stops a dry run's save after every value went in and before anything is written.
struct EDryRunStop {};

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
      if (value.size() != 1 || value[0] < '0' || value[0] > '2') return "--write-tag needs 0, 1 or 2";
      request.WriteTag = value[0] - '0';
    } else if (a.Is("--case")) {
      if (value.size() != 1 || value[0] < '0' || value[0] > '4') return "--case needs 0, 1, 2, 3 or 4";
      request.CaseLetters = value[0] - '0';
    } else if (a.Is("--unsync")) {
      request.Unsynchronise = true;
    } else if (a.Is("--keep-date")) {
      request.KeepDate = true;
    } else if (a.Is("--codepage")) {
      std::string error;
      if (const auto page = ParseCodePageOption(value, error)) request.CodePage = *page;
      else return error;
    } else if (std::string error = ParseWriteOption(a, request.Options); !error.empty()) {
      return error;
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
  settings.ModifyFileDate = request.KeepDate && !request.DryRun;
  settings.CaseLetters = request.CaseLetters;
  settings.InitialCapsMask = app::DefaultInitialCapsMask();
  // No --v1-text here: a text ID3v1 cannot hold refuses the file, as it always has.
  settings.V1Text = app::TV1Text::Refuse;
  writer.WriteProtection = request.Options.Protection();
  const bool writeV2 = request.WriteTag == app::rtID3v2 || request.WriteTag == app::rtBoth;
  app::TGetTagsTool tool(writer);
  app::TBatchRunner runner;

  size_t index = 0;
  // Each file is written once: the growing saves are made durable together, the runner
  // of each file's save leaving its copy in the batch of the run.
  return RunPerFileInBatch(request.Files, [&](const std::string& path, TJsonWriter& json,
                                       std::vector<std::string>& warnings) -> std::string {
    app::TGetTagsRow row = plan[index++];
    if (std::string error = CheckFile(path); !error.empty()) return error;
    // ID3v1 has no composer and no disk: with only ID3v1 written they are no value.
    if (!writeV2) {
      app::MaskValue(row.Values, app::mfComposer).clear();
      app::MaskValue(row.Values, app::mfDisk).clear();
    }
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
    TCells old, written;
    size_t reported = 0;
    writer.AfterOpen = [&] {
      // The tags the save opened for this file: a row without an ID3v1 field leaves the
      // ID3v1 tag closed (it may still hold the previous file's values).
      const int opened = writer.Settings.WriteTag;
      const bool v1 = opened == app::rtID3v1 || opened == app::rtBoth;
      const bool v2 = opened == app::rtID3v2 || opened == app::rtBoth;
      FillOldCells(v2 ? &writer.ID3v2Tag : nullptr, v1 ? &writer.ID3v1Tag : nullptr, old);
      if (v2) {
        tags::TID3v2Tag& tag = writer.ID3v2Tag;
        const std::string refused =
            ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0, tag);
        if (!refused.empty()) throw std::runtime_error(refused);
      }
      // What the engine reports from here on is a value it refused.
      reported = warnings.size();
    };
    writer.BeforeCommit = [&] {
      if (warnings.size() > reported) throw std::runtime_error(warnings[reported]);
      // What the file will hold, as the list would show it: a track keeps the total the
      // file had ("01" goes in as "01/10"), a case setting changes the texts.
      // A tag the save adds does not exist on disk yet: it is read all the same.
      const int opened = writer.Settings.WriteTag;
      if (opened != app::rtID3v1) app::FillCellsFromID3v2(writer.ID3v2Tag, written);
      if (opened != app::rtID3v2) app::FillCellsFromID3v1(writer.ID3v1Tag, written);
      if (request.DryRun) throw EDryRunStop();
    };
    if (request.DryRun) {
      try {
        tool.WriteRow(row);
        return "the dry run did not stop before the write";
      } catch (const EDryRunStop&) {
        // every value went in; nothing was written
      }
    } else {
      const app::TBatchResult result = tool.Perform({row}, runner);
      if (result.Files.empty()) return "the file was not reached";
      if (!result.Files.front().Ok) return Utf8(result.Files.front().Message);
    }
    succeeded();
    WriteValues(json, "old", row.Values, &old);
    WriteValues(json, "new", row.Values, &written);
    return {};
  });
}

}  // namespace cli
