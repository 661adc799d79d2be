/*
 * Turns the words of the shared write options into core values and checks paths before and after
 * saves. ParseVersion and ParseEncoding map exact words to enums, giving nullopt otherwise.
 * TakeWriteOption stores --version, --encoding and --force into TWriteOptions, and
 * CheckWriteOptions validates that pair. CheckFile and SaveFailure give one wording for unwritable
 * paths.
 */
#include "writeoptions.h"

#include "fileio.h"
#include "textcodec.h"
#include "id3v2tag.h"

namespace cli {

using namespace tags;

std::optional<TID3v2VersionToSave> ParseVersion(std::string_view text) {
  if (text == "2.2") return ive2_2;
  if (text == "2.3") return ive2_3;
  if (text == "2.4") return ive2_4;
  return std::nullopt;
}

std::optional<TID3v2Encoding> ParseEncoding(std::string_view text) {
  if (text == "latin1") return ienISO_8859_1;
  if (text == "utf16") return ienUTF_16;
  if (text == "utf16be") return ienUTF_16BE;
  if (text == "utf8") return ienUTF_8;
  return std::nullopt;
}

// Returns false for any other option, so the caller's own chain decides what to do with it.
bool TakeWriteOption(const TArgument& argument, TWriteOptions& options) {
  // The scanner took only the words ParseVersion and ParseEncoding know.
  if (argument.Is("--force")) options.Force = true;
  else if (argument.Is("--version"))
    options.Version = ParseVersion(argument.Value);
  else if (argument.Is("--encoding"))
    options.Encoding = ParseEncoding(argument.Value);
  else
    return false;
  return true;
}

std::string CheckWriteOptions(const TWriteOptions& options) {
  // When either value is unset, it is decided per file from the tag read, so it cannot be checked
  // yet.
  if (!options.Version || !options.Encoding) return {};
  return CheckVersionEncoding(*options.Version, *options.Encoding);
}

std::string CheckFile(const std::string& path) {
  const TFileStatus status = SystemFileSystem().Status(path);
  if (!status.Exists) return "File not found";
  if (!status.IsRegular) return "Not a regular file";
  return {};
}

// Looking at the path can throw; the exception's message then replaces the save's error.
std::string SaveFailure(const std::string& path, const std::string& error) {
  try {
    if (std::string checked = CheckFile(path); !checked.empty()) return checked;
  } catch (const std::exception& e) {
    return e.what();
  }
  return error;
}

bool IsCodePageName(std::string_view name) {
  return tags::CodePageOf(name).has_value();
}

tags::TCodePage CodePageOfArgument(const TArgument& argument) {
  // A name CodePageOf does not know falls back to the default page.
  return tags::CodePageOf(argument.Value).value_or(tags::kDefaultCodePage);
}

app::TV1Text V1TextOfArgument(const TArgument& argument) {
  // Approximate stays the result whenever V1TextOfWord does not set the choice.
  app::TV1Text choice = app::TV1Text::Approximate;
  app::V1TextOfWord(argument.Value, choice);
  return choice;
}

}  // namespace cli
