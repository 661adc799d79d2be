#pragma once
// Copying, moving, renaming and deleting files without ever replacing another file.
// rename() on Linux silently replaces its target; these functions refuse instead (a
// rename onto an existing name) or pick a free name ("name (2).mp3") for a copy or a
// move into a folder. QtCore only.

#include <functional>

#include <QString>
#include <QStringList>

#include "batchrunner.h"

namespace app {

// Renames `from` to `to` in one step unless `to` exists (renameat2 with
// RENAME_NOREPLACE; link and unlink where the file system lacks it). False with
// `error` set when it did not happen; `from` is then untouched.
bool RenameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

// The name a file called `oldName` gets when the user renames it to `typed` in place: the
// typed name as it stands when it ends in an extension the file list shows (.mp1, .mp2,
// .mp3, in any case), otherwise with the old name's extension behind it ("a.b" for
// "x.mp3" becomes "a.b.mp3"), so the file is not left out of the list at the next load.
// An empty name stays empty: it names no file at all.
QString NameKeepingExtension(const QString& oldName, const QString& typed);
// The part of `fileName` in front of its audio extension, which an in-place rename
// selects: the whole name when it has no such extension or nothing in front of it.
qsizetype BaseNameLength(const QString& fileName);

// The name `fileName` would get in `folder`: itself when free, else "name (2).ext",
// "name (3).ext", ... (the first free one).
QString FreeNameInFolder(const QString& folder, const QString& fileName);

enum TFileOperationKind { foCopy, foMove, foDelete, foDeleteToTrash };

struct TFileOperationResult {
  QStringList Done;     // the sources that were copied, moved or deleted
  QStringList Targets;  // for copy and move: where each done source went
  QStringList Errors;   // one line per failure: the path and the system's message
  bool Cancelled = false;
  bool Ok() const { return Errors.isEmpty() && !Cancelled; }
};

// Copies or moves every source into `folder` under a free name (a move across file
// systems copies, fsyncs and then removes the source), or deletes every source,
// permanently or to the trash (QFile::moveToTrash). A failure with one file is noted
// and the others go on; a copy never leaves a partial file behind. The walk is
// `runner`'s: its progress, its events and its Cancel after the file at hand.
TFileOperationResult ShellFileOperation(const QStringList& sources, const QString& folder, TFileOperationKind kind,
                                        TBatchRunner& runner);
// The same, with `progress` asked after each file with the count done and the total;
// false from it cancels.
TFileOperationResult ShellFileOperation(const QStringList& sources, const QString& folder, TFileOperationKind kind,
                                        const std::function<bool(int, int)>& progress = {});

}  // namespace app
