#pragma once
// `sonivex-cli repair FILE... [--dry-run] [--keep-date]`: writes each file's ID3v2 tag
// anew from what could be read of it, as the desktop program's Repair Tag does, listing
// what it leaves out.

#include <string>
#include <vector>

#include "commandline.h"
#include "writeoptions.h"

namespace cli {

inline constexpr TOptionSpec kRepairOptions[] = {
    DryRunOption("tell what a repair would drop, write nothing"),
    KeepDateOption("give each repaired file its last-write time back"),
    kForceOption,
};

inline constexpr const char* kRepairDescription =
    "Write the ID3v2 tag of each FILE anew from the frames that could be\n"
    "read, in the version it was read in. An ordinary save keeps the bytes\n"
    "of a tag it could not read (a broken frame, bytes after the last\n"
    "frame) or refuses to write the tag (a file that ends inside a frame);\n"
    "a repair leaves them out, and writes in proper form what the reader\n"
    "tolerated (an extended header flag without the header, frame sizes\n"
    "that are not sync-safe). A sound tag is left as it is. Each line is\n"
    "{\"file\", \"ok\", \"problems\": [...], \"dropped\": [...], \"repaired\":\n"
    "true|false}, with \"dry_run\": true for --dry-run, or {\"file\",\n"
    "\"error\"}.\n";

struct TRepairRequest {
  std::vector<std::string> Files;
  bool DryRun = false;
  bool KeepDate = false;
  bool Force = false;  // --force
};

// Parses the arguments after "repair"; returns an empty string or the usage error.
std::string ParseRepairArguments(const TArguments& arguments, TRepairRequest& request);

int RunRepair(const TRepairRequest& request);

inline constexpr TCommand kRepairCommand = {
    .Name = "repair",
    .Operands = "FILE...",
    .Summary = "Write each ID3v2 tag anew from what could be read, dropping what could not.",
    .Description = kRepairDescription,
    .Options = kRepairOptions,
    .Run = ParseAndRun<TRepairRequest, ParseRepairArguments, RunRepair>,
};

}  // namespace cli
