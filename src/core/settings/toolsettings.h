#pragma once
// What the tool dialogs keep between openings, one group per dialog, in the sections
// and under the names they have always had, so a user's stored choices read back
// unchanged. A dialog is handed its group and hands it back when it closes; the main
// window reads the group from the store before and writes it after, so no dialog
// touches the store. Each group has:
//   Read(store)   every value that exists; a missing one keeps its default (or stays
//                 empty where the dialog then uses its own);
//   Write(store)  every value Read reads, in the same keys.

#include <array>
#include <cstddef>
#include <optional>

#include <QString>
#include <QStringList>

#include "mainsettings.h"

class TRegistryExt;

namespace app {

// Section General: Numbering Tracks' last choice (TrackNumberStart, AddTracksCount,
// AddLeadingZero), kept also when the dialog is cancelled.
struct TNumberingSettings {
  int TrackNumberStart = 1;  // the dialog takes anything below 1 as 1
  bool AddTracksCount = true;
  bool AddLeadingZero = true;

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  bool operator==(const TNumberingSettings&) const = default;
};

// Section General: Create Playlist's options and the mask of the name it proposes
// (WriteExtendedM3U, WriteRelativePath, WriteSelectedFiles, PlaylistName).
struct TPlaylistSettings {
  bool WriteExtendedM3U = true;
  bool WriteRelativePath = true;
  bool WriteSelectedFiles = false;
  QString PlaylistName = QStringLiteral("%1 - %2");

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  bool operator==(const TPlaylistSettings&) const = default;
};

// What both file-name dialogs keep in their own section: the saved masks, the one used
// last first; the preview's column widths in column order; the window's bounds. A part
// never stored stays empty and the dialog starts with its own. A stored empty list of
// masks is not a missing one: the dialog then computes its preview from the empty mask.
template <size_t Columns>
struct TMaskToolSettings {
  std::optional<QStringList> Masks;
  std::array<std::optional<int>, Columns> ColumnWidths{};
  TWindowPlacement Window;
  bool operator==(const TMaskToolSettings&) const = default;
};

// Section GetTagsForm: FileNameMask, the widths of the file name's column and of the
// nine values' (ColumnFileNameWidth, ColumnArtistWidth ... ColumnDiskWidth, in
// placeholder order), the bounds.
struct TGetTagsSettings : TMaskToolSettings<10> {
  static const std::array<const char*, 10> kColumnWidthKeys;

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  bool operator==(const TGetTagsSettings&) const = default;
};

// Section RenameFilesForm: FileRenameMask, ColumnBeforeWidth and ColumnAfterWidth, the
// bounds, and the options as the dialog's lists index them: the case (CaseLetters, this
// section's own, not the one in General), the spaces (SpacesAndUnderscores), the
// running number's start (EnumStart) and its digits less one (Digits).
struct TRenameFilesSettings : TMaskToolSettings<2> {
  static const std::array<const char*, 2> kColumnWidthKeys;
  int CaseLetters = 0;
  int SpacesAndUnderscores = 0;
  int EnumStart = 1;
  int Digits = 0;

  void Read(TRegistryExt& store);
  void Write(TRegistryExt& store) const;
  bool operator==(const TRenameFilesSettings&) const = default;
};

}  // namespace app
