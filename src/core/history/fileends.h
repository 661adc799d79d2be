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

// What the file's ends look like now, to be compared with what a run left.
TEndsAfter MeasureEndsAfter(tags::TFileSystem& fs, const QString& path);

// What the file's ends looked like before the run, as MeasureEndsAfter would have found
// them: what an undo of the run leaves.
TEndsAfter EndsBeforeRun(const THistoryFile& file);

// Why a file of a run cannot be undone; empty when it can: it is gone, or its ends are
// not what the run left (changed since, by this program or another).
QString UndoRefusal(tags::TFileSystem& fs, const THistoryFile& file);

// Puts the ends the file had before the run back, in one step that completes or leaves
// the file as it is. Throws EBatchStepFailed with UndoRefusal's reason when the file is
// not as the run left it, tags::ETagError when the write fails.
void RestoreEnds(tags::TFileSystem& fs, const THistoryFile& file);
// Gives the file the last-write time it had before the run. Throws tags::EFileError.
void RestoreTimeBefore(const THistoryFile& file);

}  // namespace app
