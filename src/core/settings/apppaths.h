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

}  // namespace app
