#include "synccommand.h"

#include <cstdio>
#include <exception>

#include <QFile>

#include "id3v2tag.h"
#include "jsonwriter.h"

namespace cli {

using namespace tags;

std::string ParseSyncArguments(const std::vector<std::string>& args, TSyncRequest& request) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto next = [&](std::string& value) {
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    std::string value;
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      request.Files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--direction") {
      if (!next(value)) return "--direction needs v1-to-v2 or v2-to-v1";
      if (value == "v1-to-v2")
        request.Direction = app::sdV1ToV2;
      else if (value == "v2-to-v1")
        request.Direction = app::sdV2ToV1;
      else
        return "--direction needs v1-to-v2 or v2-to-v1, got " + value;
    } else if (a == "--overwrite") {
      request.Overwrite = true;
    } else if (a == "--keep-date") {
      request.KeepDate = true;
    } else if (a == "--lyrics3") {
      request.Lyrics3 = true;
    } else if (std::string error; ParseWriteOption(a, next, request.Options, error)) {
      if (!error.empty()) return error;
    } else {
      return "unknown option " + a;
    }
  }
  if (request.Files.empty()) return "sync needs at least one FILE";
  if (!request.Direction) return "sync needs --direction v1-to-v2 or v2-to-v1";
  return CheckWriteOptions(request.Options);
}

int RunSync(const TSyncRequest& request) {
  std::vector<std::string> warnings;
  const TTagErrorHandler previous =
      SetTagErrorHandler([&](const std::string&, const std::string& text) { warnings.push_back(text); });
  app::TTagWriter writer;
  writer.Settings.ModifyFileDate = request.KeepDate;
  writer.ID3v1Tag.SetEditLyrics(request.Lyrics3);
  app::TTagOperations operations(writer);
  const app::TSyncDirection direction = *request.Direction;
  const char* directionName = direction == app::sdV1ToV2 ? "v1-to-v2" : "v2-to-v1";

  bool allOk = true;
  for (const std::string& file : request.Files) {
    warnings.clear();
    std::string error;
    app::TSyncResult result = app::srDone;
    try {
      error = CheckFile(file);
      if (error.empty() && direction == app::sdV1ToV2) {
        // The ID3v2 tag is saved in the version it was read in unless --version says otherwise.
        TID3v2Tag tag;
        tag.SetFileName(file);
        tag.Open();
        error = ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0,
                                  writer.ID3v2Tag);
      }
      if (error.empty())
        result = operations.SynchronizeFileTags(QFile::decodeName(QByteArray::fromStdString(file)), direction,
                                                request.Overwrite);
    } catch (const std::exception& e) {
      error = e.what();
    }
    TJsonWriter json;
    json.BeginObject().Key("file").Value(file);
    if (error.empty()) {
      json.Key("ok").Value(true).Key("direction").Value(directionName);
      if (result == app::srNoSourceTag)
        json.Key("skipped").Value(direction == app::sdV1ToV2 ? "no ID3v1 tag" : "no ID3v2 tag");
      else if (result == app::srNotOverwritten)
        json.Key("skipped").Value("every field is filled already");
      else
        json.Key("written").Value(direction == app::sdV1ToV2 ? "v2" : "v1");
    } else {
      json.Key("error").Value(error);
      allOk = false;
    }
    WriteWarnings(json, warnings);
    json.EndObject();
    PrintLine(json.Text());
  }
  SetTagErrorHandler(previous);
  return allOk ? 0 : 1;
}

}  // namespace cli
