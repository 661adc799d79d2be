#pragma once
// Where the program finds the folders it ships with ("Languages", "Skins", "Help"):
// beside the program first, as a portable copy has them; then the installed data
// folder (<prefix>/share/sonivex beside <prefix>/bin); then, for a program run from
// its build tree, the source tree's data folder.

#include <QString>
#include <QStringList>

namespace app {

// The candidates for `name`, in the order they are tried.
QStringList DataFolderCandidates(const QString& name);
// The first candidate that exists as a folder; when none does, the first candidate
// (beside the program), so messages and listings name the expected place.
QString FindDataFolder(const QString& name);

// Moves a database of the program's own (the tag cache, the history) that cannot be used
// out of the way, beside where it was: "<path>.<why>-<yyyyMMdd-hhmmss>[-n]", its SQLite
// log and index along with it. Returns the new name; an empty one when the file could not
// be moved, with the system's reason in `error`. A file already gone (another program set
// it aside first) counts as moved.
QString SetDatabaseAside(const QString& path, const char* why, QString& error);

}  // namespace app
