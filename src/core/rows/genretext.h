#pragma once
// The genre as the user reads it. An ID3v2 genre frame may hold references to the ID3v1
// genre table ("(17)"), a refinement after them ("(4)Eurodisco"), a doubled "(" for a
// text that starts with one, and in 2.4 several values separated by nulls. The list and
// the editor panel show the names; the frame keeps its text until the user changes it.

#include <QString>
#include <QStringView>

namespace app {

// The shown form of a stored genre text: each null-separated value resolved on its own
// and the values joined with "; ". In one value the refinement after the references
// wins; without one, the referenced names ("(17)" -> "Rock", "(RX)" -> "Remix", "(CR)"
// -> "Cover"); "((" stands for "(". A value with a reference the table does not have
// ("(300)") or not closed is shown as stored.
QString ShownGenre(QStringView stored);

// What the editor panel saves for its genre field: the stored text while the field still
// shows what ShownGenre made of it (the frame then stays byte for byte), else the text
// the user gave.
QString GenreToStore(const QString& shown, const QString& stored);

}  // namespace app
