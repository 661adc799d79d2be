// sonivex-cli: the scriptable side of Sonivex. It never reads or writes the desktop
// program's settings, so a script gets the same result on every machine; every default
// is a documented flag.
//
// Every command is one entry of the table below: its name, summary, help and options,
// and its handler. The options are scanned by one scanner for every command, so an
// unknown option or a missing value is the same usage error everywhere.

#include <cstdio>
#include <span>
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
#include "scancommand.h"
#include "setcommand.h"
#include "repaircommand.h"
#include "synccommand.h"
#include "versionresource.h"

SONIVEX_VERSION_RESOURCE("sonivex-cli", "Sonivex command line");

namespace {

using cli::TCommand;
using cli::TOptionSpec;

constexpr TOptionSpec kSetOptions[] = {
    {"--field", "NAME=VALUE", "--field needs NAME=VALUE",
     "a field of the editor panel or any ID3v2\n"
     "text-frame property (see above); repeatable;\n"
     "an empty VALUE removes the frame"},
    {"--v1", "NAME=VALUE", "--v1 needs NAME=VALUE",
     "an ID3v1 field: Title, Artist, Album, Year,\n"
     "Comment, Track, Genre (by name or number);\n"
     "repeatable"},
    {"--user-text", "DESC=TEXT", "--user-text needs DESC=TEXT",
     "the user text (TXXX) of that description, which\n"
     "may be empty; an empty TEXT deletes it; repeatable"},
    {"--user-url", "DESC=URL", "--user-url needs DESC=URL",
     "the user URL (WXXX) of that description, which\n"
     "may be empty; an empty URL deletes it; repeatable"},
    {"--rating", "EMAIL=0..255", "--rating needs EMAIL=RATING",
     "the rating (POPM) of that e-mail address, 0 to\n"
     "255; its play count stays; repeatable"},
    {"--play-count", "N", "--play-count needs a whole number",
     "the play counter (PCNT), 0 to 4294967295; 0\n"
     "deletes it"},
    {"--delete-frame", "ID", "--delete-frame needs a frame identifier such as TXXX",
     "delete every frame of this four-character\n"
     "identifier (first, before the other values go\n"
     "in); repeatable"},
    {"--remove", "v1|v2|lyrics3", "--remove needs v1, v2 or lyrics3", "remove a whole tag; repeatable"},
    cli::VersionOption("default: the version the tag was read in,\n"
                       "2.3 when the file had none"),
    cli::EncodingOption("default: utf16 for 2.2 and 2.3, utf8 for 2.4;\n"
                        "2.2 and 2.3 cannot hold utf16be or utf8"),
    {"--write-tag", "0|1|2", "--write-tag needs 0, 1 or 2",
     "which tags the --field values go to: 0 ID3v1,\n"
     "1 ID3v2, 2 both (default: 1, so no ID3v1 tag\n"
     "is added unasked)"},
    {"--case", "0-4", "--case needs 0, 1, 2, 3 or 4",
     "case of the saved texts: 0 unchanged, 1 lower,\n"
     "2 upper, 3 first letter upper, 4 first letter\n"
     "of each word upper (default: 0)"},
    cli::kUnsyncOption,
    cli::kKeepDateOption,
    cli::kCodePageOption,
    cli::kV1TextOption,
    cli::kForceOption,
};

constexpr TOptionSpec kInfoOptions[] = {
    cli::kCodePageOption,
    {"--fields", "NAME,...", "--fields needs the names of fields, such as Title,Artist",
     "print only these fields of the ID3v2 tag, by\n"
     "the names set takes (Title, Track, ArtistURL,\n"
     "UserText, ...), as {\"file\", \"fields\": {NAME:\n"
     "VALUE}}: a text, or a list for Comment, Lyrics,\n"
     "Picture, ArtistURL, CommercialURL, UserURL and\n"
     "UserText"},
};

constexpr TOptionSpec kScanOptions[] = {
    {"--recursive", "", "",
     "also every folder below FOLDER, hidden ones too;\n"
     "links to folders are followed, each folder once\n"
     "(default: FOLDER only)"},
    {"--hidden", "", "",
     "also hidden files, names starting with '.'\n"
     "(default: left out)"},
    {"--read-tag", "0|1|2", "--read-tag needs a value: 0, 1 or 2",
     "which tags fill the tag columns: 0 ID3v1 only,\n"
     "1 ID3v2 only, 2 both, where the ID3v1 tag fills\n"
     "only the cells the ID3v2 tag left empty\n"
     "(default: 2)"},
    {"--json", "", "", "one JSON object per row instead of TSV"},
    cli::kCodePageOption,
    {"--no-cache", "", "",
     "read every file, neither using nor filling the\n"
     "tag cache (default: files not changed since the\n"
     "cache took them are not opened)"},
};


constexpr TOptionSpec kCopyTagOptions[] = {
    {"--to", "", "", "the files to paste into follow"},
    {"--write-tag", "0|1|2", "--write-tag needs 0, 1 or 2",
     "which tags are pasted: 0 ID3v1, 1 ID3v2, 2 both\n"
     "(default: 2, whatever SRC has; a kind SRC lacks\n"
     "leaves that tag of FILE alone)"},
    {"--lyrics3", "", "",
     "paste SRC's Lyrics3 block too, replacing FILE's\n"
     "(default: only the 128-byte ID3v1 tag is pasted and\n"
     "FILE's Lyrics3 block stays)"},
    {"--keep-date", "", "",
     "give each FILE its last-write time back (default:\n"
     "the time of the paste)"},
    cli::VersionOption("save the pasted ID3v2 tag again in this version\n"
                       "(default: pasted as it is)"),
    cli::EncodingOption("save its text frames again in this encoding\n"
                        "(default: pasted as it is; with only --encoding\n"
                        "the version stays)"),
    cli::kForceOption,
};

constexpr TOptionSpec kSyncOptions[] = {
    {"--direction", "v1-to-v2|v2-to-v1", "--direction needs v1-to-v2 or v2-to-v1",
     "which tag is copied into the other (required)"},
    {"--overwrite", "", "",
     "replace every field, also with an empty one\n"
     "(default: fill only the fields that are empty)"},
    {"--keep-date", "", "", "give each file its last-write time back"},
    {"--lyrics3", "", "",
     "write the ID3v1 tag with Lyrics3 editing on: the\n"
     "Lyrics3 block is written anew from its fields\n"
     "(default: it is left as it is)"},
    cli::VersionOption("for v1-to-v2, as for set (default: the version\n"
                       "the tag was read in, 2.3 when there was none)"),
    cli::EncodingOption("for v1-to-v2, as for set (default: utf16 for 2.2\n"
                        "and 2.3, utf8 for 2.4)"),
    cli::kCodePageOption,
    cli::kV1TextOption,
    cli::kForceOption,
};

constexpr TOptionSpec kGetTagsOptions[] = {
    {"--mask", "MASK", "--mask needs a MASK such as '%6. %1 - %2'",
     "how the names are split (required): %1 Artist,\n"
     "%2 Title, %3 Album, %4 Year, %5 Genre, %6 Track,\n"
     "%7 Comment, %8 Composer, %9 Disk"},
    {"--dry-run", "", "",
     "write nothing; each line says what would be\n"
     "written"},
    {"--write-tag", "0|1|2", "--write-tag needs 0, 1 or 2",
     "which tags the values go to: 0 ID3v1, 1 ID3v2,\n"
     "2 both (default: 1, so no ID3v1 tag is added\n"
     "unasked)"},
    {"--case", "0-4", "--case needs 0, 1, 2, 3 or 4",
     "case of the saved texts: 0 unchanged, 1 lower,\n"
     "2 upper, 3 first letter upper, 4 first letter\n"
     "of each word upper (default: 0)"},
    cli::kUnsyncOption,
    cli::kKeepDateOption,
    cli::VersionOption("default: the version the tag was read in,\n"
                       "2.3 when the file had none"),
    cli::EncodingOption("default: utf16 for 2.2 and 2.3, utf8 for 2.4;\n"
                        "2.2 and 2.3 cannot hold utf16be or utf8"),
    cli::kCodePageOption,
    cli::kForceOption,
};

constexpr TOptionSpec kRenameOptions[] = {
    {"--mask", "MASK", "--mask needs a MASK such as '%6 - %2'",
     "the new name without its extension (required):\n"
     "%1 Artist, %2 Title, %3 Album, %4 Year, %5 Genre,\n"
     "%6 Track, %7 Comment, %8 Composer, %9 Disk,\n"
     "%0 the running number"},
    {"--start", "N", "--start needs a whole number from 0 to 2147483647",
     "%0 of the first FILE, 0 to 2147483647\n"
     "(default: 1)"},
    {"--digits", "D", "--digits needs a number from 1 to 10",
     "%0 padded with zeros to D digits, 1 to 10, never\n"
     "cut (default: 1)"},
    {"--case", "0-4", "--case needs 0, 1, 2, 3 or 4",
     "case of the new names: 0 unchanged, 1 lower,\n"
     "2 upper, 3 first letter upper, 4 first letter\n"
     "of each word upper (default: 0)"},
    {"--caps-mask", "CHARS", "--caps-mask needs the CHARS that separate words",
     "the characters after which --case 4 starts a\n"
     "word (default: a blank)"},
    {"--spaces", "0-4", "--spaces needs 0, 1, 2, 3 or 4",
     "0 unchanged, 1 spaces to underscores,\n"
     "2 underscores to spaces, 3 delete spaces,\n"
     "4 delete underscores (default: 0)"},
    {"--read-tag", "0|1|2", "--read-tag needs 0, 1 or 2",
     "which tags give the values: 0 ID3v1 only,\n"
     "1 ID3v2 only, 2 both, where the ID3v1 tag fills\n"
     "only the values the ID3v2 tag left empty\n"
     "(default: 2)"},
    {"--dry-run", "", "",
     "rename nothing; each line says what the new\n"
     "name would be"},
    cli::kCodePageOption,
};

constexpr TOptionSpec kUndoRenameOptions[] = {
    {"--last", "", "", "undo the newest run not undone yet (default)"},
    {"--run", "ID", "--run needs the ID of a run", "undo the run with this ID"},
    {"--dry-run", "", "",
     "move nothing; each line says what would be\n"
     "moved back"},
};

constexpr const char* kInfoDescription =
    "Describe the ID3v2 tag of each file: whether it exists, its version,\n"
    "size, padding, header flags, extended header and frames. Each line\n"
    "is {\"file\": PATH, \"id3v2\": {...}}, or {\"file\": PATH, \"error\": MESSAGE}\n"
    "when the file cannot be read. Messages the tag engine reports while\n"
    "reading go into a \"warnings\" list on that file's line.\n"
    "\n"
    "Inside \"id3v2\" the typed view follows: \"fields\" (every text-frame\n"
    "property by name), \"web\", \"web_artist\", \"web_commercial\",\n"
    "\"user_text\", \"user_url\", \"comments\", \"lyrics\", \"pictures\",\n"
    "\"popularimeter\", \"terms_of_use\", \"play_counter\"; keys are absent\n"
    "when empty. Beside \"id3v2\" stand \"id3v1\" (its fields, genre number\n"
    "and name), \"lyrics3\" (the Lyrics3 v2 block and its fields) and \"mpeg\"\n"
    "(version, layer, bitrate, sampling rate, channel mode, frame count\n"
    "and length, audio size, duration in seconds and as text).\n";

constexpr const char* kSetDescription =
    "Save the named fields the way the desktop program saves the fields\n"
    "checked in its editor panel; every field not named keeps each file's\n"
    "value (comments, lyrics and pictures too). --field takes the panel's\n"
    "fields: Title, Artist, Album, Genre, BPM, Composer, Copyright,\n"
    "EncodedBy, Publisher, RemixArtist (or RemixedBy), Subtitle,\n"
    "LengthTrack (or TrackLength), ISRC, Lyricist, and\n"
    "  Track=3/12, Disk=1/2   number, optionally / and the total\n"
    "  Year=2004              the first four characters (a whole date:\n"
    "                         RecordingTime=2004-05-31)\n"
    "  Comment=LANG:DESC:TEXT one comment (repeat for more; the text may\n"
    "                         hold colons; an empty value removes them all)\n"
    "  Lyrics=LANG:DESC:TEXT  unsynchronised lyrics, the same way\n"
    "  Picture=FILE:TYPE:DESC a JPEG, PNG, GIF, BMP or TIFF file, picture\n"
    "                         type 0-20 (3: front cover); repeatable; an\n"
    "                         empty value removes every picture\n"
    "the extended editor's fields AlbumArtist, Conductor, ContentGroup,\n"
    "InitialKey, OriginalArtist, OriginalAlbum, OriginalLyricist,\n"
    "OriginalFileName, OriginalReleaseYear, OriginalReleaseTime, the URLs\n"
    "AudioFileURL, AudioSourceURL, RadioStationURL, PublisherURL,\n"
    "PaymentURL, CopyrightURL, and\n"
    "  ArtistURL=URL          an official artist page (WOAR); repeat for\n"
    "  CommercialURL=URL      more, in order (WCOM); an empty value removes\n"
    "                         them all\n"
    "(names in any case), and every other ID3v2 text-frame property by\n"
    "its name (Mood, ...). An empty VALUE removes the frame. A URL keeps\n"
    "each character ISO-8859-1 holds; any other is written as URLs write\n"
    "it, its UTF-8 bytes as %XX. ID3v1 fields (--v1\n"
    "Title, Artist, Album, Year, Comment, Track, Genre by name or number)\n"
    "are written into the ID3v1 tag whatever --write-tag says. --remove\n"
    "v1, v2 or lyrics3 removes whole tags (with text-frame properties and\n"
    "--v1 fields only; v1 and/or v2 alone, with --keep-date if wished, run\n"
    "through the window's Remove Tags). Each line is {\"file\", \"ok\",\n"
    "\"version\", \"encoding\", \"fields\", \"v1\", \"removed\"} (with\n"
    "\"deleted\", the number of frames taken out, for --delete-frame, and\n"
    "\"approximated\", the ID3v1 fields written as a spelling the code page\n"
    "holds, when there are any) or {\"file\", \"error\"}. Every value is\n"
    "checked before the file is touched: a value the engine refuses (an\n"
    "invalid number or time stamp, an unknown genre, a track ID3v1 cannot\n"
    "hold), a character the encoding cannot hold, or one the ID3v1 code\n"
    "page cannot hold with --v1-text refuse, is an error for that file,\n"
    "which is then left as it was. ID3v1 text longer than its\n"
    "field is cut (with a warning for --v1 fields).\n";

constexpr const char* kScanDescription =
    "List the .mp1, .mp2 and .mp3 files of FOLDER as the desktop program's\n"
    "file list shows them: 22 columns (File name, File size, Artist, Title,\n"
    "Album, Year, Track, Genre, Comment, Duration, Bitrate, Sample rate,\n"
    "BPM, Disk, Composer, Original artist, URL, Encoded by, Copyright,\n"
    "Publisher, Date, Folder), sorted by file name, ASCII letters\n"
    "regardless of case (equal names by full path). Output is TSV with the\n"
    "captions as the header line (a tab, line break or backslash in a cell\n"
    "is written \\t, \\n, \\r or \\\\), or with --json one object per line\n"
    "whose keys are \"path\" and the captions, every value a string. Date\n"
    "is the file's last write in local time, dd/mm/yyyy hh:mm; Folder the\n"
    "file's folder below FOLDER, subfolders joined by /, empty for FOLDER\n"
    "itself.\n"
    "A summary (files, total time, total size) and one line per folder or\n"
    "file that could not be read go to stderr; such a file keeps its row.\n"
    "\n"
    "What is read from each file is kept in the tag cache the desktop\n"
    "program uses too ($SONIVEX_CACHE_DIR/tagcache.sqlite when that is set,\n"
    "else $XDG_CACHE_HOME/Sonivex/tagcache.sqlite, ~/.cache when\n"
    "XDG_CACHE_HOME is unset): a file whose path, size, times and inode\n"
    "are as they were, read with the same --read-tag and --codepage, is\n"
    "not opened again. The output is the same with or without it; a cache\n"
    "that cannot be used is left out with a warning.\n";

constexpr const char* kCacheDescription =
    "Show or empty the tag cache that scan and the desktop program share\n"
    "($SONIVEX_CACHE_DIR/tagcache.sqlite when that is set, else\n"
    "$XDG_CACHE_HOME/Sonivex/tagcache.sqlite, ~/.cache when XDG_CACHE_HOME\n"
    "is unset). info prints {\"path\", \"entries\", \"bytes\"}: the\n"
    "database, the number of files it knows and its size on disk with its\n"
    "log; clear removes every entry and prints the same with \"cleared\":\n"
    "true. The cache only saves reading: deleting it loses nothing. A\n"
    "damaged or foreign file in its place is renamed beside it and a new\n"
    "cache is made, with a warning. Exit status 1 when the cache cannot be\n"
    "opened or cleared.\n";

constexpr const char* kCopyTagDescription =
    "Copy the whole tags of SRC (its ID3v2 tag region byte for byte, its\n"
    "ID3v1 tag with the Lyrics3 block in front of it) and paste them into\n"
    "every FILE, replacing the tags of the same kind there. Each FILE is\n"
    "rewritten in one step: on any failure it stays as it was. Each line\n"
    "is {\"file\", \"ok\", \"source\", \"pasted\": [\"v2\", \"v1\", \"lyrics3\"]}\n"
    "or {\"file\", \"error\"}; a SRC without any tag is an error on SRC's\n"
    "line and no FILE is touched.\n";

constexpr const char* kSyncDescription =
    "Copy Album, Artist, Genre, Title, Track and Year from one tag to the\n"
    "other. ID3v1 text is Windows-1252 and cut to its field's width; the\n"
    "ID3v1 track is the number before \"/\" (0 when it is none or above\n"
    "255); a genre name not in the ID3v1 table leaves the ID3v1 genre as\n"
    "it was; ID3v1 track 0 gives no ID3v2 track. Each line is {\"file\",\n"
    "\"ok\", \"direction\", \"written\": \"v1\"|\"v2\"}, or with \"skipped\" instead of\n"
    "\"written\" when nothing was written (\"no ID3v1 tag\", \"no ID3v2 tag\":\n"
    "the source tag is missing; \"every field is filled already\"), or\n"
    "{\"file\", \"error\"}. For v2-to-v1 a text the code page cannot hold\n"
    "follows --v1-text, and the line lists the fields written as an\n"
    "approximation in \"approximated\" when there are any.\n";

constexpr const char* kGetTagsDescription =
    "Fill tag fields of each file from its name, split by MASK as the\n"
    "desktop program's Get Tags does. The name is taken without its last\n"
    "extension; the literal text after each placeholder ends its value\n"
    "(\"%6. %1 - %2\" on \"07. Band - Song.mp3\" gives Track 07, Artist\n"
    "Band, Title Song), the last placeholder takes the rest, text after\n"
    "it is ignored, and Year, Track and Disk take whole numbers only.\n"
    "Only the fields the name gives are written; every other field keeps\n"
    "each file's value. The save is the one of set: a value the tags\n"
    "cannot hold (a track above 255 for ID3v1, a character the encoding\n"
    "or code page lacks) is an error for that file, which is left as it\n"
    "was. ID3v1 has no Composer or Disk. The Comment goes into the first\n"
    "comment of the ID3v2 tag, which gets the language eng (a new one when\n"
    "there is none); its description and the other comments stay, as do\n"
    "the totals beside Track and Disk. Each line is {\"file\", \"ok\",\n"
    "\"old\": {FIELD: VALUE}, \"new\": {FIELD: VALUE}}, \"old\" holding the\n"
    "fields as the file list showed them, with \"dry_run\": true for\n"
    "--dry-run; {\"file\", \"ok\", \"unchanged\": true} when the name gives no\n"
    "value (the file is not touched); or {\"file\", \"error\"}.\n";

constexpr const char* kRenameDescription =
    "Rename each file after its tags, as the desktop program's Rename\n"
    "Files does: the values are the file list's cells (blanks trimmed,\n"
    "Track and Disk before any \"/\"), every %0-%9 of MASK is replaced,\n"
    "--case and --spaces apply to the whole name, and the extension\n"
    "stays. The characters \\ / : * ? \" < > | and control characters are\n"
    "left out of the name on disk. A file is never replaced: when two\n"
    "FILEs get one name, the later one fails; a name with nothing left but\n"
    "the extension fails. Every renamed file is a step of one run in the\n"
    "rename journal, $XDG_DATA_HOME/Sonivex/rename-journal.jsonl\n"
    "(~/.local/share when XDG_DATA_HOME is unset). Each line is {\"file\",\n"
    "\"ok\", \"new\", \"run\"}: \"new\" the new path, \"run\" the ID of the run,\n"
    "which undo-rename takes to move the files back; with --dry-run\n"
    "\"dry_run\": true and no \"run\"; \"unchanged\": true when the name stays;\n"
    "or {\"file\", \"error\"} (with \"new\" where it was known).\n";

constexpr const char* kUndoRenameDescription =
    "Move the files of one rename run back to their old names, newest\n"
    "step first, from the rename journal that rename writes\n"
    "($XDG_DATA_HOME/Sonivex/rename-journal.jsonl, ~/.local/share when\n"
    "XDG_DATA_HOME is unset). A step whose old name is taken by now is\n"
    "refused and the file stays. Each line is {\"file\", \"ok\", \"new\",\n"
    "\"run\"}: \"file\" the renamed path, \"new\" the old name it gets back;\n"
    "with --dry-run \"dry_run\": true; or with \"error\" instead of \"ok\".\n"
    "A run undone is not offered again. No run to undo is an error\n"
    "(exit status 1).\n";

const TCommand kCommands[] = {
    {"info", "FILE...", "Describe the tags and the MPEG audio of each file.", kInfoDescription,
     kInfoOptions,
     cli::ParseAndRun<cli::TInfoRequest, cli::ParseInfoArguments, cli::RunInfo>},
    {"set", "FILE...", "Write fields of the editor panels, ID3v2 frames, ID3v1 fields, or remove whole tags.",
     kSetDescription,
     kSetOptions, cli::ParseAndRun<cli::TSetRequest, cli::ParseSetArguments, cli::RunSet>},
    {"scan", "FOLDER", "List the MP3 files of a folder as the file list shows them (TSV or JSON).",
     kScanDescription, kScanOptions, cli::ParseAndRun<cli::TScanRequest, cli::ParseScanArguments, cli::RunScan>},
    {"cache", "info|clear", "Show or empty the tag cache of scan and the desktop program.", kCacheDescription,
     std::span<const TOptionSpec>(), cli::ParseAndRun<cli::TCacheRequest, cli::ParseCacheArguments, cli::RunCache>},
    {"copy-tag", "SRC --to FILE...", "Paste the tags of one file into others.", kCopyTagDescription,
     kCopyTagOptions, cli::ParseAndRun<cli::TCopyTagRequest, cli::ParseCopyTagArguments, cli::RunCopyTag>},
    {"sync", "FILE... --direction v1-to-v2|v2-to-v1",
     "Copy Album, Artist, Genre, Title, Track and Year from one tag to the other.", kSyncDescription,
     kSyncOptions, cli::ParseAndRun<cli::TSyncRequest, cli::ParseSyncArguments, cli::RunSync>},
    {"get-tags", "FILE... --mask MASK", "Fill tag fields from the file names, split by a mask.",
     kGetTagsDescription, kGetTagsOptions,
     cli::ParseAndRun<cli::TGetTagsRequest, cli::ParseGetTagsArguments, cli::RunGetTags>},
    {"rename", "FILE... --mask MASK", "Rename files after their tags; the run can be undone.",
     kRenameDescription, kRenameOptions,
     cli::ParseAndRun<cli::TRenameRequest, cli::ParseRenameArguments, cli::RunRename>},
    {"undo-rename", "[--last | --run ID]", "Move the files of a rename run back to their old names.",
     kUndoRenameDescription, kUndoRenameOptions,
     cli::ParseAndRun<cli::TUndoRenameRequest, cli::ParseUndoRenameArguments, cli::RunUndoRename>},
    {"number", "FILE...", "Give files consecutive track numbers, nothing else changed.", cli::kNumberDescription,
     cli::kNumberOptions, cli::ParseAndRun<cli::TNumberRequest, cli::ParseNumberArguments, cli::RunNumber>},
    {"repair", "FILE...", "Write each ID3v2 tag anew from what could be read, dropping what could not.",
     cli::kRepairDescription, cli::kRepairOptions,
     cli::ParseAndRun<cli::TRepairRequest, cli::ParseRepairArguments, cli::RunRepair>},
    {"picture", "FILE [--index N] -o OUT", "Write the bytes of a picture of the tag to a file.",
     cli::kPictureDescription, cli::kPictureOptions,
     cli::ParseAndRun<cli::TPictureRequest, cli::ParsePictureArguments, cli::RunPicture>},
    {"playlist", "FILE... --format m3u|m3u8|pls -o OUT", "Write a playlist of files (M3U, M3U8 or PLS).",
     cli::kPlaylistDescription, cli::kPlaylistOptions,
     cli::ParseAndRun<cli::TPlaylistRequest, cli::ParsePlaylistArguments, cli::RunPlaylist>},
};

std::string Overview() {
  std::string out =
      "Usage: sonivex-cli COMMAND [OPTIONS] FILE...\n"
      "\n"
      "Reads and writes the tags of MP3 files (.mp1, .mp2, .mp3). Output is JSON Lines:\n"
      "one object per file per line, text in UTF-8, numbers as JSON numbers.\n"
      "\n"
      "Commands:\n";
  for (const TCommand& command : kCommands) {
    out.append("  ").append(command.Name).append(" ").append(command.Operands).append("\n");
    out.append("      ").append(command.Summary).append("\n");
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
  for (const TCommand& command : kCommands) {
    if (command.Name != name) continue;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (cli::AsksForHelp(rest)) {
      std::fputs(cli::CommandHelp(command).c_str(), stdout);
      return cli::esSuccess;
    }
    cli::TArguments arguments;
    if (std::string error = cli::ScanArguments(command, rest, arguments); !error.empty())
      return cli::UsageError(error);
    return command.Run(arguments);
  }
  return cli::UsageError("unknown command " + name);
}
