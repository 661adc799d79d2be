#include "numbercommand.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>

#include "id3v2tag.h"
#include "jsonwriter.h"
#include "writeoptions.h"

namespace cli {

namespace {

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

std::string ParseNumberArguments(const TArguments& arguments, TNumberRequest& request) {
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      request.Files.push_back(value);
    } else if (a.Is("--start")) {
      request.Options.Start = a.Number;
    } else if (a.Is("--total")) {
      request.Options.Total = a.Number;
      request.TotalGiven = true;
      request.Options.AddTotal = true;
    } else if (a.Is("--no-total")) {
      request.Options.AddTotal = false;
    } else if (a.Is("--leading-zero")) {
      request.Options.LeadingZero = true;
    } else if (a.Is("--no-leading-zero")) {
      request.Options.LeadingZero = false;
    } else if (a.Is("--dry-run")) {
      request.DryRun = true;
    } else if (a.Is("--write-tag")) {
      request.WriteTag = int(a.Number);
    } else if (a.Is("--unsync")) {
      request.Unsynchronise = true;
    } else if (a.Is("--keep-date")) {
      request.KeepDate = true;
    } else if (a.Is("--force")) {
      request.Force = true;
    }
  }
  if (request.Files.empty()) return "number needs at least one FILE";
  // The default total is the number of files; a padding wider than the maximum cannot be.
  if (!request.TotalGiven) request.Options.Total = std::min<int64_t>(int64_t(request.Files.size()), app::kNumberingMaximum);
  return {};
}

int RunNumber(const TNumberRequest& request) {
  QStringList paths;
  for (const std::string& file : request.Files) paths << FromPath(file);
  const std::vector<app::TNumberingRow> rows = app::TNumberingTool::Plan(paths, request.Options, request.WriteTag);

  app::TTagWriter writer;
  writer.ID3v1Tag.SetEditLyrics(false);
  app::TSaveSettings& settings = writer.Settings;
  settings.WriteTag = request.WriteTag;
  settings.UnsynchroniseID3 = request.Unsynchronise;
  settings.ModifyFileDate = request.KeepDate;
  writer.WriteProtection = request.Force ? app::TWriteProtection::Force : app::TWriteProtection::Refuse;
  // No --v1-text here: a text ID3v1 cannot hold refuses the file, as it always has.
  settings.V1Text = app::TV1Text::Refuse;
  app::TNumberingTool tool(writer);
  // The tag is saved in the version it was read in, so its other frames stay as they are.
  tool.SetVersion({true, {}, {}});

  size_t index = 0;
  // Each file is written once (a number ID3v1 cannot hold goes to the ID3v2 tag alone):
  // the growing saves are made durable together.
  return RunPerFileInBatch(request.Files, [&](const std::string& path, TJsonWriter& json, std::vector<std::string>&) {
    const app::TNumberingRow& row = rows[index++];
    json.Key("track").Value(row.Text.toStdString());
    json.Key("number").Value(row.Number);
    // A dry run opens no file: it looks at the path. A write opens the file first, and
    // looks at the path only when the write fails (SaveFailure).
    std::string error = request.DryRun ? CheckFile(path) : std::string();
    // Whether the file was reached: a refusal of the ID3v1 track alone still names the
    // tags the number went (or would go) to.
    bool reached = error.empty();
    if (reached && request.DryRun) {
      // What the run would do, the file not even opened.
      error = row.Problem.toStdString();
    } else if (reached) {
      try {
        tool.WriteRow(row);
      } catch (const app::EBatchStepFailed& e) {
        // Refused before the save, or after the ID3v2 tag was written: either way a
        // missing file is told as missing.
        error = SaveFailure(path, e.Message().toStdString());
        reached = error == e.Message().toStdString();
      } catch (const std::exception& e) {
        error = SaveFailure(path, e.what());
        reached = false;
      }
    }
    if (reached) {
      json.Key("tags").BeginArray();
      if (request.WriteTag != app::rtID3v1) json.Value("v2");
      if (request.WriteTag != app::rtID3v2 && row.Number <= app::kID3v1TrackMaximum) json.Value("v1");
      json.EndArray();
    }
    if (request.DryRun) json.Key("dry_run").Value(true);
    json.Key("ok").Value(error.empty());
    return error;
  }, request.DryRun ? std::string() : std::string("number"));
}

}  // namespace cli
