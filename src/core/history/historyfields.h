#pragma once
// What a file of the history held in its main fields before its run, and what it holds
// now: the History window shows both, side by side, so that the user sees what an undo
// would give back before asking for it.
//
// The fields before are read from the ends the history kept (the audio between them is
// never stored, and a tag reader does not need it); the fields after from the file as
// it is now, but only while it is as the run left it: a file changed since holds what
// another write put there, which is no longer the run's doing.

#include <array>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "fileio.h"
#include "filerow.h"
#include "historystore.h"

namespace app {

// The fields, in the order the History window shows them.
enum THistoryField : int { hfTitle, hfArtist, hfAlbum, hfYear, hfTrack, hfGenre, hfComment };
inline constexpr int kHistoryFieldCount = 7;
using THistoryFieldValues = std::array<QString, kHistoryFieldCount>;

// The file as it is now, set against what its run left.
enum class THistoryFileState {
  AsWritten,   // as the run left it: the fields after are what it holds
  Undone,      // an undo gave it its ends from before the run back
  Changed,     // written since, by this program or another
  Gone,        // no longer there
  Unreadable,  // there, but it cannot be read
  Unfinished,  // the run never saw its write end, so what it left is unknown
};

struct THistoryFileFields {
  THistoryFieldValues Before;
  THistoryFileState State = THistoryFileState::Unfinished;
  // What the file holds now; empty unless the state is AsWritten.
  THistoryFieldValues After;
  // The field as the run changed it (only a file as the run left it tells).
  bool Differs(int field) const {
    return State == THistoryFileState::AsWritten && Before[size_t(field)] != After[size_t(field)];
  }
};

// The fields of a file of `size` bytes whose ends are `head` (everything in front of the
// audio) and `tail` (everything behind it), read as the file list reads them by
// `readTag` (rtBoth: ID3v2 first, ID3v1 fills what it left empty). A damaged tag gives
// what could be read.
THistoryFieldValues FieldsOfEnds(const QByteArray& head, const QByteArray& tail, uint64_t size, int readTag = rtBoth);

// The fields of `file` (a record with its bytes) before its run, and the state and the
// fields of the file now, read through `fs`.
THistoryFileFields HistoryFileFields(tags::TFileSystem& fs, const THistoryFile& file, int readTag = rtBoth);

// A file of a run as the History window lists it: its record without the bytes of its
// ends, and its fields.
struct THistoryFileView {
  THistoryFile File;
  THistoryFileFields Fields;
};

// The files of run `runId` in the order the run recorded them, each with its fields.
// Throws as THistoryStore::Files.
std::vector<THistoryFileView> HistoryRunFields(const THistoryStore& store, tags::TFileSystem& fs, int64_t runId,
                                               int readTag = rtBoth);

}  // namespace app
