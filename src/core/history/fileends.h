#pragma once
// A file's two ends for the history: taken before a write, recognised after it, and put
// back by an undo. The ends are everything in front of the audio (the ID3v2 region) and
// everything after it (a Lyrics3 block and the ID3v1 tag); a tag write never changes the
// audio between them, so the old ends give the old file back byte for byte.

#include <QString>

#include "fileio.h"
#include "historystore.h"

namespace app {

// The record of the file as it is now, to be stored before it is written: its path,
// identity, last-write time, size and both ends. Throws tags::ETagError when the file
// cannot be read.
THistoryFile TakeEndsBefore(tags::TFileSystem& fs, const QString& path);

// What the ends of a record look like, as a later look at the file compares them.
TEndsAfter EndsOf(const THistoryFile& ends);

// What the file's ends look like now, to be compared with what a run left.
TEndsAfter MeasureEndsAfter(tags::TFileSystem& fs, const QString& path);

// Why a file of a run cannot be undone, given what its ends look like `now` (EndsOf of
// a TakeEndsBefore); empty when it can: its ends are not what the run left (changed
// since, by this program or another). A run cut off before it looked at the file after
// its write (no After) has it put back when it changed around the same audio, and
// refuses it when it is still as it was.
QString UndoRefusal(const THistoryFile& file, const TEndsAfter& now);

// Puts the ends the file had before the run back, through the one save, in one step
// that completes or leaves the file as it is. The caller has looked at UndoRefusal.
// Throws tags::ETagError when the write fails.
void RestoreEnds(tags::TFileSystem& fs, const THistoryFile& file);
// Gives the file the last-write time it had before the run. Throws tags::EFileError.
void RestoreTimeBefore(const THistoryFile& file);

}  // namespace app
