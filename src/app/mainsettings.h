#pragma once
// The main window's settings as they are read at start and written at close, apart from
// the window itself: plain values, so the rules (defaults, what replaces what, what is
// written when) are tested without a window.

#include <QString>

#include "filerow.h"

class TRegistryExt;

namespace app {

struct TMainSettings {
  // General
  QString SpecificFolder;
  bool UseSpecificFolder = false;
  QString LastFolder;
  bool SearchSubDir = false;
  int SortColumn = fcFileName;
  TSortOrder SortOrder = soAscending;
  bool ShowHiddenFiles = false;
  bool GridLines = false;
  bool UseRowColor = false;
  int ReadTag = rtBoth;
  // MainForm
  bool ViewFolders = true;
  int FoldersWidth = 240;

  // Reads every value that exists; a missing one keeps its default, the folders default
  // to `musicFolder`. SpecificFolder and UseSpecificFolder are created when missing, and
  // with UseSpecificFolder the start folder is SpecificFolder.
  void Read(TRegistryExt& store, const QString& musicFolder);
  // Writes the values that are written at close.
  void Write(TRegistryExt& store) const;
};

// The user's music folder: the XDG music folder when it exists, else the home folder.
QString UserMusicFolder();

}  // namespace app
