#pragma once
// What the editor panel holds and which of its fields a save into several files writes.
// The panel fills these from its controls, `sonivex-cli set` from its options, the
// editor's model from a file read; the save steps (tagsave, tagedit) take them. A
// header of its own, so a window needs no part of the save to hold the panel's values.

#include <array>
#include <vector>

#include <QString>

#include "tagitems.h"

namespace app {

// The editor's write-this-field boxes, in the order of kEditorBoxControls.
enum TEditorField : int {
  efTrack, efDisk, efTitle, efArtist, efAlbum, efYear, efBPM, efGenre, efComment, efComposer,
  efCopyright, efEncodedBy, efPublisher, efRemixedBy, efSubtitle, efTrackLength, efISRC,
  efLyricist, efLyrics, efPicture,
};
using TEditorChecks = std::array<bool, 20>;

// The panel's values: the edits of tabs General and Extended, the memos, and the three
// item lists the memos and the cover browse.
struct TEditorValues {
  QString Track, TrackTotal, Disk, DiskTotal;
  QString Title, Artist, Album, Year, BPM, Genre;
  QString Composer, Lyricist, Publisher, Copyright, EncodedBy, RemixedBy, Subtitle, TrackLength, ISRC;
  // The memo texts: ID3v1's comment and the Lyrics3 Information and LyricsText are
  // written from them (the shown item of the list, or the ID3v1 comment).
  QString CommentMemo, LyricsMemo;
  std::vector<TID3Comments> Comments;
  std::vector<TID3Lyrics> Lyrics;
  std::vector<TID3Pictures> Pictures;
};

}  // namespace app
