// sonivex-cli: the scriptable side of Sonivex. It never reads or writes the desktop
// program's settings, so a script gets the same result on every machine; every default
// is a documented flag.
//
// Every command is one entry of the table below; its name, summary, help, options and
// handler are declared beside its code. The options are scanned by one scanner for
// every command, from their declared kinds, so an unknown option, a missing value or a
// value of another form is the same usage error everywhere.

#include <cstdio>
#include <string>
#include <vector>

#include "commandline.h"
#include "copytagcommand.h"
#include "gettagscommand.h"
#include "historycommand.h"
#include "infocommand.h"
#include "numbercommand.h"
#include "picturecommand.h"
#include "playlistcommand.h"
#include "renamecommand.h"
#include "scancommand.h"
#include "setcommand.h"
#include "repaircommand.h"
#include "synccommand.h"
#include "versionresource.h"

SONIVEX_VERSION_RESOURCE("sonivex-cli", "Sonivex command line");

namespace {

using cli::TCommand;

// The commands in the order the overview lists them; each is declared beside its code.
const TCommand* const kCommands[] = {
    &cli::kInfoCommand,       &cli::kSetCommand,    &cli::kScanCommand,    &cli::kCacheCommand,
    &cli::kCopyTagCommand,    &cli::kSyncCommand,   &cli::kGetTagsCommand, &cli::kRenameCommand,
    &cli::kUndoRenameCommand, &cli::kNumberCommand, &cli::kRepairCommand,  &cli::kPictureCommand,
    &cli::kPlaylistCommand,   &cli::kHistoryCommand, &cli::kUndoCommand,
};

std::string Overview() {
  std::string out =
      "Usage: sonivex-cli COMMAND [OPTIONS] FILE...\n"
      "\n"
      "Reads and writes the tags of MP3 files (.mp1, .mp2, .mp3). Output is JSON Lines:\n"
      "one object per file per line, text in UTF-8, numbers as JSON numbers.\n"
      "\n"
      "Commands:\n";
  for (const TCommand* command : kCommands) {
    out.append("  ").append(command->Name).append(" ").append(command->Operands).append("\n");
    out.append("      ").append(command->Summary).append("\n");
  }
  out +=
      "\n"
      "'sonivex-cli COMMAND --help' shows the options of a command and their defaults.\n"
      "\n"
      "Options:\n"
      "  -h, --help     Show this help and exit.\n"
      "  --version      Show the version and exit.\n"
      "\n"
      "A file whose write permission was removed (chmod a-w) is an error for every\n"
      "command that writes tags and is left as it was; with --force it is written and\n"
      "gets its mode back afterwards.\n"
      "The command line never reads or writes the desktop program's settings.\n"
      "Exit status: 0 when every file succeeded, 1 when some file failed, 2 for a usage error.\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return cli::UsageError("no command given");
  const std::string& name = args.front();
  if (name == "-h" || name == "--help" || name == "help") {
    std::fputs(Overview().c_str(), stdout);
    return cli::esSuccess;
  }
  if (name == "--version") {
    std::puts("sonivex-cli " SONIVEX_VERSION " (commit " SONIVEX_COMMIT ")");
    return cli::esSuccess;
  }
  for (const TCommand* command : kCommands)
    if (command->Name == name) return cli::RunCommand(*command, std::vector<std::string>(args.begin() + 1, args.end()));
  return cli::UsageError("unknown command " + name);
}
