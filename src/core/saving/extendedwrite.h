#pragma once
// The one write of user values into the open tags of a save: the fields of the extended
// editor's table (ExtendedFields), ticked or kept. The extended editor, the editor panel
// (its twenty fields are among the forty, ExtendedFromPanel), the tools that save
// through the panel's values and `sonivex-cli set` all write through it, so the same
// values give the same bytes whichever of them saves.

#include "extendedfields.h"
#include "tagsave.h"

namespace app {

// The panel's values and write-this-field boxes as the extended editor's: each ticked
// panel field ticks its field of the table and takes the panel's value (Track and Disk
// with their totals, Comment and Lyrics with their memos); every other field is left
// as it is in `values` and `checks`, so a caller may tick more of its own. The values
// take the panel's rules (every one of TWriteRules).
void ExtendedFromPanel(const TEditorValues& panel, const TEditorChecks& ticked, TExtendedValues& values,
                       TExtendedChecks& checks);

// Writes the ticked fields into the open tags of `writer` (the ID3v1 write from the
// Standard and Lyrics pages, then the ID3v2 write in TExtendedField order); unticked
// fields keep the file's values by their TUntickedRule. Every ticked value is checked
// first (std::invalid_argument naming the field: a BPM or track length that is not a
// whole number, a track ID3v1 cannot hold, a text the tag cannot hold), so a refused
// file is left untouched; the values' Rules soften that where the panel's save always
// did. Case conversion and unsynchronisation follow the writer's settings.
void WriteExtendedID3v1(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks);
void WriteExtendedID3v2(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks);

}  // namespace app
