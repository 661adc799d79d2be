#pragma once
// The operations on whole tags: the tag clipboard (copy, paste), removing tags and
// synchronising the ID3v1 and ID3v2 tags of a file. QtCore only, shared by the main
// window's actions and `sonivex-cli copy-tag`, `sync` and `set --remove`. Every write
// goes through the tag engine's file system, so a failure leaves the file as it was.

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mainsettings.h"
#include "tagsave.h"

namespace app {

// Two byte streams kept while the program runs.
struct TTagClipboard {
  // The source's ID3v2 region: its first TagSize bytes (header, extended header, frames,
  // padding) and a 2.4 footer when it has one, as a header that announces a footer must
  // be followed by it in the file it is pasted into.
  QByteArray ID3v2TagStream;
  // The source's Lyrics3 v2 block (stored size + 15 bytes), if any, then its 128-byte
  // ID3v1 tag.
  QByteArray ID3v1TagStream;
  bool Empty() const { return ID3v2TagStream.isEmpty() && ID3v1TagStream.isEmpty(); }
};

enum TSyncResult {
  srDone,           // the target tag was written
  srNoSourceTag,    // the file has no tag to copy from: nothing written
  srNotOverwritten  // overwrite off and every target field already filled: nothing written
};

// What RemoveFileTags took out of the file.
struct TRemovedTags {
  bool ID3v1 = false;
  bool ID3v2 = false;
  // The Lyrics3 v2 block, which goes with the ID3v1 tag in front of which it stands.
  bool Lyrics3 = false;
};

// What RepairFileTag found in a file's ID3v2 tag and what it did.
struct TRepairResult {
  // What the reader had to tolerate, in plain words; empty for a sound tag.
  std::vector<std::string> Problems;
  // What the repair leaves out because it could not be read: a skipped frame, bytes
  // after the last frame, a frame the file ends inside.
  std::vector<std::string> Dropped;
  // The tag was written anew (never with a dry run, nor for a sound tag).
  bool Written = false;
};

class TTagOperations {
 public:
  // The components are the writer's, so the settings (WriteTag, ModifyFileDate, the
  // version and encoding, EditLyrics) are one set for saving and for these operations.
  explicit TTagOperations(TTagWriter& writer) : Writer_(writer) {}

  // Copies the tags of `fileName` into `clipboard`. False, with the clipboard as it was,
  // when the file has neither tag.
  bool CopyTag(const QString& fileName, TTagClipboard& clipboard);

  // PasteFileTags: by WriteTag, PasteID3v1 and/or PasteID3v2; the file date kept with
  // ModifyFileDate. Pasting, like synchronising, refuses a file that holds something
  // other than MPEG audio (RefuseOtherContent).
  void PasteFileTags(const QString& fileName, const TTagClipboard& clipboard);
  // Replaces the file's ID3v1 tag (and, with EditLyrics, its Lyrics3 block) by the
  // clipboard's; without EditLyrics only the last 128 bytes are pasted and a Lyrics3
  // block of the file stays. Nothing when the stream is empty. With WriteTag 2,
  // PasteFileTags pastes both ends in one rewrite, so the file is never left half pasted.
  void PasteID3v1(const QString& fileName, const TTagClipboard& clipboard);
  // Replaces the file's ID3v2 tag region by the clipboard's in one atomic rewrite beside
  // the original. Nothing when the stream is empty.
  void PasteID3v2(const QString& fileName, const TTagClipboard& clipboard);

  // RemoveFileTags: `removeTag` 0 ID3v1, 1 ID3v2, 2 both (in one step); the date kept
  // with ModifyFileDate. A Lyrics3 block in front of the ID3v1 tag goes with it (without
  // an ID3v1 tag, a block at the end goes only with EditLyrics). A missing file throws.
  TRemovedTags RemoveFileTags(const QString& fileName, int removeTag);

  // Copies Album, Artist, Genre, Title, Track and Year from one tag kind to the other.
  // With `overwrite` every target field is replaced; without it only the empty ones are
  // filled. A file without the source tag is left alone. A track text that is not a
  // number gives ID3v1 track 0.
  TSyncResult SynchronizeFileTags(const QString& fileName, TSyncDirection direction, bool overwrite);

  // Deletes the ID3v2 frames at `positions` (0-based places in the tag as the file holds
  // it now; any order, a place twice or past the last frame counts once or not at all)
  // and commits the tag. A missing file throws.
  void DeleteFrames(const QString& fileName, std::vector<int> positions);

  // Writes the ID3v2 tag of `fileName` anew from what could be read of it, in the version
  // it was read in: what the reader could not parse goes (named in Dropped), and what it
  // tolerated (an extended header that is not there, frame sizes that are not sync-safe,
  // a tag the file cuts short) is written in proper form. A sound tag, or a file without
  // one, is left alone; `dryRun` only tells. The date is kept with ModifyFileDate; a
  // file that is no MPEG audio is refused, as by every save. A missing file throws.
  TRepairResult RepairFileTag(const QString& fileName, bool dryRun);

 private:
  TTagWriter& Writer_;
};

}  // namespace app
