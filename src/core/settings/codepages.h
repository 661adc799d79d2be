#pragma once
// The single-byte code pages old tags (ID3v1, Lyrics3) may be written in. Their texts
// carry no mark of it: the user chooses the page their files were written with.

#include <QString>
#include <QStringList>

namespace app {

// The names a user chooses from and the settings store, "Windows-1252" first (the
// default).
QStringList CodePageNames();
bool IsCodePageName(const QString& name);

}  // namespace app
