// The option scanner judges each value by its option's declared kind and answers a value
// of another form with that option's declared usage error and exit status 2, for every
// command alike; the commands get only values of their options' kinds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commandline.h"
#include "copytagcommand.h"
#include "gettagscommand.h"
#include "infocommand.h"
#include "numbercommand.h"
#include "picturecommand.h"
#include "playlistcommand.h"
#include "renamecommand.h"
#include "repaircommand.h"
#include "scancommand.h"
#include "setcommand.h"
#include "synccommand.h"

namespace cli {
namespace {

// Tests the command-line option scanner from three sides. A table of bad arguments is run through
// RunCommand against the real commands, and each case must end with exit status esUsage, nothing
// on standard output, and exactly that option's usage error plus the help hint on standard error.
// A made-up command with one option of each kind copies what it receives into a global, so the
// test can see the values a handler gets once they pass. A last test walks every real command's
// option table and checks that each option's declared fields match its kind.
struct TUsageCase {
  const char* Why;
  const TCommand* Command;
  std::vector<std::string> Args;
  std::string Error;  // the usage error printed
};

// Each case holds one bad value; any other options in it are valid, so only that value can cause
// the error. The last case expects the unknown option to be reported, although the bad --write-tag
// value comes before it in the arguments.
const TUsageCase kUsageCases[] = {
    // A choice given a word outside its set.
    {"write-tag 3", &kSetCommand, {"a.mp3", "--write-tag", "3", "--field", "Title=x"}, "--write-tag needs 0, 1 or 2"},
    {"write-tag empty", &kNumberCommand, {"a.mp3", "--write-tag", ""}, "--write-tag needs 0, 1 or 2"},
    {"case 5", &kGetTagsCommand, {"a.mp3", "--mask", "%1", "--case", "5"}, "--case needs 0, 1, 2, 3 or 4"},
    {"direction",
     &kSyncCommand,
     {"a.mp3", "--direction", "sideways"},
     "--direction needs v1-to-v2 or v2-to-v1, got sideways"},
    {"version 2.5",
     &kCopyTagCommand,
     {"a.mp3", "--to", "b.mp3", "--version", "2.5"},
     "--version needs 2.2, 2.3 or 2.4"},
    {"encoding",
     &kSyncCommand,
     {"a.mp3", "--direction", "v1-to-v2", "--encoding", "UTF8"},
     "--encoding needs latin1, utf16, utf16be or utf8"},
    {"v1-text", &kSetCommand, {"a.mp3", "--v1-text", "drop"}, "--v1-text needs approximate, refuse or keep, got drop"},
    {"read-tag of scan", &kScanCommand, {"folder", "--read-tag", "7"}, "--read-tag must be 0, 1 or 2, not '7'"},
    {"format", &kPlaylistCommand, {"a.mp3", "--format", "wav", "-o", "x.m3u"}, "--format needs m3u, m3u8 or pls"},
    {"remove", &kSetCommand, {"a.mp3", "--remove", "v3"}, "--remove needs v1, v2 or lyrics3, got v3"},
    {"codepage",
     &kInfoCommand,
     {"a.mp3", "--codepage", "Windows-9999"},
     "unknown code page 'Windows-9999': --codepage needs one of Windows-1252, Windows-1250, Windows-1251, "
     "Windows-1253, Windows-1254, Windows-1257, KOI8-R, ISO-8859-1, ISO-8859-2, ISO-8859-5, ISO-8859-7, ISO-8859-9"},
    // A whole number out of its range, or no number.
    {"start 0", &kNumberCommand, {"a.mp3", "--start", "0"}, "--start needs a whole number from 1 to 2147483647"},
    {"total too big",
     &kNumberCommand,
     {"a.mp3", "--total", "2147483648"},
     "--total needs a whole number from 1 to 2147483647"},
    {"digits 11",
     &kRenameCommand,
     {"a.mp3", "--mask", "%2", "--digits", "11"},
     "--digits needs a number from 1 to 10, not '11'"},
    {"start negative",
     &kRenameCommand,
     {"a.mp3", "--mask", "%2", "--start", "-1"},
     "--start needs a whole number from 0 to 2147483647, not '-1'"},
    {"play count",
     &kSetCommand,
     {"a.mp3", "--play-count", "4294967296"},
     "--play-count needs a whole number from 0 to 4294967295, got 4294967296"},
    {"index not a number",
     &kPictureCommand,
     {"a.mp3", "--index", "first", "-o", "x.jpg"},
     "--index needs a whole number from 0, not first"},
    {"rating 256",
     &kSetCommand,
     {"a.mp3", "--rating", "me@example.org=256"},
     "--rating needs EMAIL=RATING, an e-mail address and a rating from 0 to 255, got me@example.org=256"},
    {"rating without address",
     &kSetCommand,
     {"a.mp3", "--rating", "=3"},
     "--rating needs EMAIL=RATING, an e-mail address and a rating from 0 to 255, got =3"},
    // NAME=VALUE without '=', a frame identifier of another form, an empty value.
    {"field without =", &kSetCommand, {"a.mp3", "--field", "Title"}, "--field needs NAME=VALUE, got Title"},
    {"user text without =", &kSetCommand, {"a.mp3", "--user-text", "note"}, "--user-text needs DESC=VALUE, got note"},
    {"frame id",
     &kSetCommand,
     {"a.mp3", "--delete-frame", "txxx"},
     "--delete-frame needs a frame identifier of four upper-case letters or digits (TXXX), not txxx"},
    {"run empty", &kUndoRenameCommand, {"--run", ""}, "--run needs the ID of a run"},
    {"output empty", &kPlaylistCommand, {"a.mp3", "--format", "m3u", "-o", ""}, "-o needs the playlist file"},
    // A missing value.
    {"write-tag missing", &kSetCommand, {"a.mp3", "--write-tag"}, "--write-tag needs 0, 1 or 2"},
    {"mask missing", &kRenameCommand, {"a.mp3", "--mask"}, "--mask needs a MASK such as '%6 - %2'"},
    {"read-tag missing", &kScanCommand, {"folder", "--read-tag"}, "--read-tag needs a value: 0, 1 or 2"},
    {"codepage missing",
     &kSyncCommand,
     {"a.mp3", "--codepage"},
     "--codepage needs one of Windows-1252, Windows-1250, Windows-1251, Windows-1253, Windows-1254, "
     "Windows-1257, KOI8-R, ISO-8859-1, ISO-8859-2, ISO-8859-5, ISO-8859-7, ISO-8859-9"},
    {"o missing", &kPictureCommand, {"a.mp3", "-o"}, "-o needs the file to write the picture to"},
    // A flag given a value.
    {"dry-run=1", &kNumberCommand, {"a.mp3", "--dry-run=1"}, "--dry-run takes no value"},
    {"keep-date=yes", &kSetCommand, {"a.mp3", "--field", "Title=x", "--keep-date=yes"}, "--keep-date takes no value"},
    {"force=", &kRepairCommand, {"a.mp3", "--force="}, "--force takes no value"},
    // A value after '=' is judged as one after a blank.
    {"case=9", &kRenameCommand, {"a.mp3", "--mask", "%2", "--case=9"}, "--case needs 0, 1, 2, 3 or 4"},
    // An unknown option is named as such, wherever a bad value stands.
    {"unknown after a bad value", &kSetCommand, {"a.mp3", "--write-tag", "9", "--bogus"}, "unknown option --bogus"},
};

// Cases run in order in one test, so SCOPED_TRACE tags each failure with its Why text.
TEST(OptionScannerTest, AValueOfAnotherFormIsTheOptionsDeclaredUsageError) {
  for (const TUsageCase& c : kUsageCases) {
    SCOPED_TRACE(c.Why);
    // Both streams are captured before the run and read back after it, so a command that printed
    // anything to standard output fails the case.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunCommand(*c.Command, c.Args);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, esUsage);
    // Every usage error has the same frame: the program-name prefix, the option's own message, one
    // newline, then the fixed help hint.
    EXPECT_EQ(err, "sonivex-cli: " + c.Error + "\nTry 'sonivex-cli --help'.\n");
    EXPECT_EQ(out, "");
  }
}

// A command of every kind of option, which keeps what it was given.
constexpr TOptionSpec kKindOptions[] = {
    {.Name = "--flag", .Help = "a flag"},
    {.Name = "--text", .Kind = TOptionKind::Text, .Value = "T", .Missing = "--text needs T"},
    {.Name = "--count", .Kind = TOptionKind::Whole, .Value = "N", .Min = 2, .Max = 5, .Missing = "--count needs N"},
    {.Name = "--pick",
     .Kind = TOptionKind::Choice,
     .Value = "a|bb|c",
     .Choices = "a|bb|c",
     .Missing = "--pick needs a"},
    {.Name = "--pair", .Kind = TOptionKind::NameValue, .Value = "K=V", .Missing = "--pair needs K=V"},
    {.Name = "--score", .Kind = TOptionKind::NameWhole, .Value = "K=N", .Max = 9, .Missing = "--score needs K=N"},
};
// Keep replaces gTaken on each call. The test clears it first so that a list left by an earlier
// run can't pass the size check.
TArguments gTaken;
int Keep(const TArguments& arguments) {
  gTaken = arguments;
  return esSuccess;
}
// The option table is kKindOptions and the handler is Keep, so a run that passes the scanner
// always reaches Keep and returns esSuccess.
constexpr TCommand kKindCommand = {"kinds", "FILE...", "", "", kKindOptions, Keep};

TEST(OptionScannerTest, TheCommandGetsEachValueInItsKind) {
  gTaken.clear();
  // Edge values: an empty --text is accepted, --count=5 sits on its Max, --text=-x shows that a
  // value starting with '-' is taken after '='. Everything after "--" is an operand.
  ASSERT_EQ(RunCommand(kKindCommand, {"f", "--flag", "--text", "", "--count=5", "--pick", "bb", "--pair", "=x=y",
                                      "--score", "a=b=7", "--text=-x", "--", "--flag"}),
            esSuccess);
  // Nine entries: operand f, --flag, --text, --count, --pick, --pair, --score, the second --text,
  // and the operand --flag after "--".
  ASSERT_EQ(gTaken.size(), 9u);
  EXPECT_EQ(gTaken[0].Option, nullptr);
  EXPECT_EQ(gTaken[0].Value, "f");
  EXPECT_TRUE(gTaken[1].Is("--flag"));
  EXPECT_TRUE(gTaken[2].Is("--text"));
  EXPECT_EQ(gTaken[2].Value, "");
  // For a Whole option, Number holds the parsed value.
  EXPECT_EQ(gTaken[3].Number, 5);
  // For a Choice, Number is the position in Choices "a|bb|c": a is 0, bb is 1, c is 2.
  EXPECT_EQ(gTaken[4].Number, 1);  // the index of "bb"
  // The two name/value kinds split at different places: "=x=y" splits at its first '=' into an
  // empty name and "x=y", while "a=b=7" splits at its last '=' into "a=b" and 7.
  EXPECT_EQ(gTaken[5].NamePart(), "");
  EXPECT_EQ(gTaken[5].ValuePart(), "x=y");
  EXPECT_EQ(gTaken[6].NamePart(), "a=b");
  EXPECT_EQ(gTaken[6].Number, 7);
  EXPECT_EQ(gTaken[7].Value, "-x");
  // After "--" the scanner no longer matches names, so Option stays null even for a declared
  // option.
  EXPECT_EQ(gTaken.back().Option, nullptr);  // after "--" an option's name is an operand
}

// The list names every command object used in this file, including two that have no usage case
// above, so each option's declaration is checked even where no bad-value case covers it.
TEST(OptionScannerTest, EveryOptionOfEveryCommandDeclaresWhatItsKindNeeds) {
  for (const TCommand* command :
       {&kInfoCommand, &kSetCommand, &kScanCommand, &kCacheCommand, &kCopyTagCommand, &kSyncCommand, &kGetTagsCommand,
        &kRenameCommand, &kUndoRenameCommand, &kNumberCommand, &kRepairCommand, &kPictureCommand, &kPlaylistCommand}) {
    for (const TOptionSpec& option : command->Options) {
      SCOPED_TRACE(std::string(command->Name) + " " + std::string(option.Name));
      EXPECT_FALSE(option.Help.empty());
      // Only a Flag may leave Value and Missing empty. Every valued kind needs both, because
      // Missing is the error printed when the value is absent.
      EXPECT_EQ(option.Kind == TOptionKind::Flag, option.Value.empty());
      EXPECT_EQ(option.Kind == TOptionKind::Flag, option.Missing.empty());
      EXPECT_EQ(option.Kind == TOptionKind::Choice, !option.Choices.empty());
      // Min < Max marks a numeric range. A Whole or NameWhole option needs Min below Max; any
      // other kind must leave them so that Min is not less than Max.
      EXPECT_EQ(option.Kind == TOptionKind::Whole || option.Kind == TOptionKind::NameWhole, option.Min < option.Max);
      // Accepts is set only for Checked options, which rely on it to judge their values.
      EXPECT_EQ(option.Kind == TOptionKind::Checked, option.Accepts != nullptr);
    }
  }
}

}  // namespace
}  // namespace cli
