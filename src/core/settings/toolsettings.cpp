/*
 * Reads and writes each tool dialog's settings group in the store. Plain options go through tables
 * of store name and member, which ReadValues and WriteValues both walk, so a group reads and
 * writes the same keys. The two file-name dialogs share ReadMaskTool and WriteMaskTool for their
 * masks, column widths and window bounds. Every helper calls OpenKey before touching values,
 * because the values go to the section opened last.
 */
#include "toolsettings.h"

#include "registryext.h"
#include "storevalues.h"

namespace app {

using namespace storevalues;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kGetTagsForm = QStringLiteral("GetTagsForm");
const QString kRenameFilesForm = QStringLiteral("RenameFilesForm");

const QString kTrackNumberStart = QStringLiteral("TrackNumberStart");
const QString kAddTracksCount = QStringLiteral("AddTracksCount");
const QString kAddLeadingZero = QStringLiteral("AddLeadingZero");

// Create Playlist keeps its options in section General, beside Numbering Tracks; each string is
// the key in the store.
const TValue<TPlaylistSettings> kPlaylistValues[] = {
    {"WriteExtendedM3U", &TPlaylistSettings::WriteExtendedM3U},
    {"WriteRelativePath", &TPlaylistSettings::WriteRelativePath},
    {"WriteSelectedFiles", &TPlaylistSettings::WriteSelectedFiles},
    {"PlaylistName", &TPlaylistSettings::PlaylistName},
};

// The Rename Files dialog's four list indices. They are read and written after the mask tool's
// values, in the same RenameFilesForm section.
const TValue<TRenameFilesSettings> kRenameOptionValues[] = {
    {"CaseLetters", &TRenameFilesSettings::CaseLetters},
    {"SpacesAndUnderscores", &TRenameFilesSettings::SpacesAndUnderscores},
    {"EnumStart", &TRenameFilesSettings::EnumStart},
    {"Digits", &TRenameFilesSettings::Digits},
};

// The masks, widths and bounds of a file-name dialog, in `section` (left open).
template <size_t Columns>
void ReadMaskTool(TRegistryExt& store, const QString& section, const char* masksName,
                  const std::array<const char*, Columns>& widthNames, TMaskToolSettings<Columns>& group) {
  store.OpenKey(section);
  ReadValue(store, N(masksName), group.Masks);
  // Width i is stored under widthNames[i]. A width missing from the store leaves its optional
  // empty, so the dialog keeps its own width for that column.
  for (size_t i = 0; i < Columns; ++i) ReadValue(store, N(widthNames[i]), group.ColumnWidths[i]);
  ReadPlacement(store, group.Window);
}

template <size_t Columns>
void WriteMaskTool(TRegistryExt& store, const QString& section, const char* masksName,
                   const std::array<const char*, Columns>& widthNames, const TMaskToolSettings<Columns>& group) {
  store.OpenKey(section);
  WriteValue(store, N(masksName), group.Masks);
  // The optional overload of WriteValue skips an unset width, so a column that was never stored is
  // still absent after a write.
  for (size_t i = 0; i < Columns; ++i) WriteValue(store, N(widthNames[i]), group.ColumnWidths[i]);
  WritePlacement(store, group.Window);
}

}  // namespace

// ---- Numbering Tracks

void TNumberingSettings::Read(TRegistryExt& store) {
  store.OpenKey(kGeneral);
  // Only a missing value takes the default: one that is there but no number has always
  // read as 0, so the start as 1 and the two boxes as off.
  if (store.ValueExists(kTrackNumberStart)) TrackNumberStart = store.ReadInteger(kTrackNumberStart);
  if (store.ValueExists(kAddTracksCount)) AddTracksCount = store.ReadBool(kAddTracksCount);
  if (store.ValueExists(kAddLeadingZero)) AddLeadingZero = store.ReadBool(kAddLeadingZero);
}

// Writes all three values every time. After the first write each value exists, so Read takes the
// stored value from then on.
void TNumberingSettings::Write(TRegistryExt& store) const {
  store.OpenKey(kGeneral);
  store.WriteInteger(kTrackNumberStart, TrackNumberStart);
  store.WriteBool(kAddTracksCount, AddTracksCount);
  store.WriteBool(kAddLeadingZero, AddLeadingZero);
}

// ---- Create Playlist

void TPlaylistSettings::Read(TRegistryExt& store) { ReadValues(store, kGeneral, *this, kPlaylistValues); }
void TPlaylistSettings::Write(TRegistryExt& store) const { WriteValues(store, kGeneral, *this, kPlaylistValues); }

// ---- Get Tags

const std::array<const char*, 10> TGetTagsSettings::kColumnWidthKeys = {
    "ColumnFileNameWidth", "ColumnArtistWidth",  "ColumnTitleWidth",   "ColumnAlbumWidth",    "ColumnYearWidth",
    "ColumnGenreWidth",    "ColumnTrackWidth",   "ColumnCommentWidth", "ColumnComposerWidth", "ColumnDiskWidth"};

void TGetTagsSettings::Read(TRegistryExt& store) {
  ReadMaskTool(store, kGetTagsForm, "FileNameMask", kColumnWidthKeys, *this);
}
void TGetTagsSettings::Write(TRegistryExt& store) const {
  WriteMaskTool(store, kGetTagsForm, "FileNameMask", kColumnWidthKeys, *this);
}

// ---- Rename Files

const std::array<const char*, 2> TRenameFilesSettings::kColumnWidthKeys = {"ColumnBeforeWidth", "ColumnAfterWidth"};

void TRenameFilesSettings::Read(TRegistryExt& store) {
  ReadMaskTool(store, kRenameFilesForm, "FileRenameMask", kColumnWidthKeys, *this);
  // ReadValues opens RenameFilesForm again, the section ReadMaskTool left open, so the options sit
  // beside the masks.
  ReadValues(store, kRenameFilesForm, *this, kRenameOptionValues);
}
void TRenameFilesSettings::Write(TRegistryExt& store) const {
  WriteMaskTool(store, kRenameFilesForm, "FileRenameMask", kColumnWidthKeys, *this);
  WriteValues(store, kRenameFilesForm, *this, kRenameOptionValues);
}

}  // namespace app
