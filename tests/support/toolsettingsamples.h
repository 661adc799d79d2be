#pragma once
// The file-name dialogs' settings groups with every value away from its default, for
// the groups' own tests and the dialogs'.

#include <QStringList>

#include "toolsettings.h"

namespace testutil {

// Bounds far above what the dialogs need at least, so that a dialog takes them as they
// are.
inline const app::TWindowPlacement kToolDialogBounds{false, 30, 45, 1100, 720};

inline app::TGetTagsSettings SomeGetTagsSettings() {
  app::TGetTagsSettings g;
  g.Masks = QStringList{"%6. %1 - %2", "", "%1, %3"};
  for (size_t i = 0; i < g.ColumnWidths.size(); ++i) g.ColumnWidths[i] = int(60 + 5 * i);
  g.Window = kToolDialogBounds;
  return g;
}

inline app::TRenameFilesSettings SomeRenameFilesSettings() {
  app::TRenameFilesSettings r;
  r.Masks = QStringList{"%0 %2", "%1 - %2"};
  r.ColumnWidths = {301, 222};
  r.Window = kToolDialogBounds;
  r.CaseLetters = 3;
  r.SpacesAndUnderscores = 4;
  r.EnumStart = 99;
  r.Digits = 6;
  return r;
}

}  // namespace testutil
