/*
 * Reads the main window's settings from two keys of the store, General and MainForm, and writes
 * back a subset of them at close. Each read or write goes to the key opened last, so every value
 * belongs to the key whose OpenKey comes before it. Missing values keep the struct's defaults,
 * except the folder values, whose default is the music folder passed in.
 */
#include "mainsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "registryext.h"

namespace app {

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kMainForm = QStringLiteral("MainForm");
}  // namespace

void TMainSettings::Read(TRegistryExt& store, const QString& musicFolder) {
  store.OpenKey(kGeneral);
  // Missing values are created, so after the first start the store holds SpecificFolder set to the
  // music folder and UseSpecificFolder set to false.
  if (!store.ValueExists(QStringLiteral("SpecificFolder"))) store.WriteString(QStringLiteral("SpecificFolder"), musicFolder);
  SpecificFolder = store.ReadString(QStringLiteral("SpecificFolder"), musicFolder);
  if (!store.ValueExists(QStringLiteral("UseSpecificFolder"))) store.WriteBool(QStringLiteral("UseSpecificFolder"), false);
  UseSpecificFolder = store.ReadBool(QStringLiteral("UseSpecificFolder"), false);
  LastFolder = store.ReadString(QStringLiteral("LastFolder"), musicFolder);
  // With UseSpecificFolder the start folder is always SpecificFolder, whatever LastFolder held.
  if (UseSpecificFolder) LastFolder = SpecificFolder;
  SearchSubDir = store.ReadBool(QStringLiteral("SearchSubDir"), SearchSubDir);
  SortColumn = store.ReadInteger(QStringLiteral("SortColumn"), SortColumn);
  // A column outside the list, such as -1 or kFileColumnCount, falls back to the file name column.
  if (SortColumn < 0 || SortColumn >= kFileColumnCount) SortColumn = fcFileName;
  // 2 is descending; anything else sorts ascending.
  SortOrder = store.ReadInteger(QStringLiteral("SortOrder"), 1) == 2 ? soDescending : soAscending;
  ShowHiddenFiles = store.ReadBool(QStringLiteral("ShowHiddenFiles"), ShowHiddenFiles);
  GridLines = store.ReadBool(QStringLiteral("GridLines"), GridLines);
  UseRowColor = store.ReadBool(QStringLiteral("UseRowColor"), UseRowColor);
  ReadTag = store.ReadInteger(QStringLiteral("ReadTag"), ReadTag);

  store.OpenKey(kMainForm);
  ViewFolders = store.ReadBool(QStringLiteral("ViewFolders"), ViewFolders);
  FoldersWidth = store.ReadInteger(QStringLiteral("FoldersWidth"), FoldersWidth);
  // A negative width falls back to 240; zero is kept.
  if (FoldersWidth < 0) FoldersWidth = 240;
}

void TMainSettings::Write(TRegistryExt& store) const {
  store.OpenKey(kGeneral);
  // Only these six values are written; the others read above are not written here.
  store.WriteString(QStringLiteral("LastFolder"), LastFolder);
  store.WriteBool(QStringLiteral("SearchSubDir"), SearchSubDir);
  store.WriteInteger(QStringLiteral("SortColumn"), SortColumn);
  store.WriteInteger(QStringLiteral("SortOrder"), SortOrder == soDescending ? 2 : 1);
  store.OpenKey(kMainForm);
  store.WriteBool(QStringLiteral("ViewFolders"), ViewFolders);
  store.WriteInteger(QStringLiteral("FoldersWidth"), FoldersWidth);
}

QString UserMusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  // An empty music location, or one that is not an existing folder, gives the home folder instead.
  if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
  return QDir::homePath();
}

}  // namespace app
