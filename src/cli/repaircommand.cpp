/*
 * Turns the arguments after "repair" into a TRepairRequest, then hands each FILE to
 * TTagOperations::RepairFileTag through RunPerFileInBatch. Each file yields one JSON line with its
 * problems, dropped items and the Written flag.
 */
#include "repaircommand.h"

#include <QFile>

#include "jsonwriter.h"
#include "tagoperations.h"
#include "writeoptions.h"

namespace cli {

std::string ParseRepairArguments(const TArguments& arguments, TRepairRequest& request) {
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) request.Files.push_back(a.Value);
    else if (a.Is("--dry-run")) request.DryRun = true;
    else if (a.Is("--keep-date")) request.KeepDate = true;
    else if (a.Is("--force")) request.Force = true;
  }
  // Options alone, with no FILE operand, are a usage error.
  if (request.Files.empty()) return "repair needs at least one FILE";
  return {};
}

int RunRepair(const TRepairRequest& request) {
  app::TTagWriter writer;
  writer.Settings.ModifyFileDate = request.KeepDate;
  // Without --force the writer gets Refuse protection.
  writer.WriteProtection = request.Force ? app::TWriteProtection::Force : app::TWriteProtection::Refuse;
  app::TTagOperations operations(writer);
  const auto list = [](TJsonWriter& json, const char* key, const std::vector<std::string>& items) {
    json.Key(key).BeginArray();
    for (const std::string& item : items) json.Value(item);
    json.EndArray();
  };
  // The batch label "repair" is passed only when writing; a dry run passes an empty one.
  return RunPerFileInBatch(request.Files, [&](const std::string& file, TJsonWriter& json, std::vector<std::string>&) {
    // A file that fails CheckFile returns its error text and RepairFileTag is not called for it.
    if (std::string error = CheckFile(file); !error.empty()) return error;
    const app::TRepairResult result =
        operations.RepairFileTag(QFile::decodeName(QByteArray::fromStdString(file)), request.DryRun);
    json.Key("ok").Value(true);
    list(json, "problems", result.Problems);
    list(json, "dropped", result.Dropped);
    json.Key("repaired").Value(result.Written);
    if (request.DryRun) json.Key("dry_run").Value(true);
    // The empty string marks the file as handled without error.
    return std::string();
  }, request.DryRun ? std::string() : std::string("repair"));
}

}  // namespace cli
