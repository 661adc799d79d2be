/*
 * Parses the sync command's arguments into a TSyncRequest and then runs it. ParseSyncArguments
 * must have succeeded first, because RunSync dereferences Direction without checking it. RunSync
 * builds one TTagWriter and one TTagEdit and shares them across every file. The writer holds the
 * ID3v1 code page, Lyrics3 editing, the V1Text choice and write protection. The edit holds the
 * direction, overwrite, keep-date and version/encoding. Each file is checked, then saved through
 * SaveEdit, and its JSON line is chosen from the report's SyncResult.
 */
#include "synccommand.h"

#include <cstdio>
#include <exception>

#include <QFile>

#include "id3v2tag.h"
#include "jsonwriter.h"

namespace cli {

using namespace tags;

std::string ParseSyncArguments(const TArguments& arguments, TSyncRequest& request) {
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) {
      request.Files.push_back(a.Value);
    } else if (a.Is("--direction")) {
      // Anything other than "v1-to-v2" is taken as v2-to-v1; the option lists only these two
      // choices.
      request.Direction = a.Value == "v1-to-v2" ? app::sdV1ToV2 : app::sdV2ToV1;
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    } else if (a.Is("--v1-text")) {
      request.V1Text = V1TextOfArgument(a);
    } else if (a.Is("--overwrite")) {
      request.Overwrite = true;
    } else if (a.Is("--keep-date")) {
      request.KeepDate = true;
    } else if (a.Is("--lyrics3")) {
      request.Lyrics3 = true;
    } else {
      // Whatever is left is --version, --encoding or --force; the returned flag is not needed
      // here.
      TakeWriteOption(a, request.Options);
    }
  }
  if (request.Files.empty()) return "sync needs at least one FILE";
  // Direction is the one required option; RunSync relies on it being set.
  if (!request.Direction) return "sync needs --direction v1-to-v2 or v2-to-v1";
  // The version and encoding pair is checked here only when both were given.
  return CheckWriteOptions(request.Options);
}

int RunSync(const TSyncRequest& request) {
  app::TTagWriter writer;
  writer.ID3v1Tag.SetEditLyrics(request.Lyrics3);
  writer.ID3v1Tag.SetCodePage(request.CodePage);
  writer.Settings.V1Text = request.V1Text;
  writer.WriteProtection = request.Options.Protection();
  const app::TSyncDirection direction = *request.Direction;
  const char* directionName = direction == app::sdV1ToV2 ? "v1-to-v2" : "v2-to-v1";
  app::TTagEdit edit;
  edit.SyncDirection = int(direction);
  edit.SyncOverwrite = request.Overwrite;
  edit.KeepDate = request.KeepDate;
  // The ID3v2 tag is saved in the version it was read in unless --version says otherwise.
  edit.Version = {true, request.Options.Version, request.Options.Encoding};

  // Each file is written once, its target tag only: the growing saves are made durable
  // together.
  return RunPerFileInBatch(request.Files, [&](const std::string& file, TJsonWriter& json, std::vector<std::string>&) {
    // A missing path or a non-regular file becomes this file's error line, and the file is not
    // saved.
    if (std::string error = CheckFile(file); !error.empty()) return error;
    const app::TSaveReport report = writer.SaveEdit(QFile::decodeName(QByteArray::fromStdString(file)), edit);
    json.Key("ok").Value(true).Key("direction").Value(directionName);
    // The source tag was absent, or without --overwrite no target field was empty, so nothing was
    // written.
    if (report.SyncResult == app::srNoSourceTag)
      json.Key("skipped").Value(direction == app::sdV1ToV2 ? "no ID3v1 tag" : "no ID3v2 tag");
    else if (report.SyncResult == app::srNotOverwritten)
      json.Key("skipped").Value("every field is filled already");
    else
      json.Key("written").Value(direction == app::sdV1ToV2 ? "v2" : "v1");
    // Lists the fields written as a code-page approximation, so the list is omitted when it is
    // empty.
    if (!report.Approximated.empty()) {
      json.Key("approximated").BeginArray();
      for (const std::string& name : report.Approximated) json.Value(name);
      json.EndArray();
    }
    return std::string();
  }, "sync");
}

}  // namespace cli
