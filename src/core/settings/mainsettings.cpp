/*
 * Reads and writes the main window's settings groups to the store. Plain values go through tables
 * of key-to-member pairs handled by ReadValues and WriteValues; values with rules of their own are
 * handled by hand. TMainSettings::Read, Write and WriteAtClose call each group in turn. General,
 * tag and confirmation values share the General section, while Player and MainForm have their own.
 * Columns are stored by key and, where they had one, by the number older stores used, so old
 * layouts still load. Read clamps limits and resets out-of-range columns and widths.
 */
#include "mainsettings.h"

#include <algorithm>
#include <iterator>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "filecolumns.h"
#include "recentfolders.h"
#include "registryext.h"
#include "storevalues.h"

namespace app {

// This table goes index by index with kEditorBoxControls: entry i of each names the same editor
// box, once as its store key and once as its control name.
const std::array<const char*, kEditorBoxCount> kEditorBoxSettings = {
    "cbTrack",     "cbDisk",     "cbTitle",       "cbArtist",   "cbAlbum",    "cbYear",     "cbBPM",
    "cbGenre",     "cbComment",  "cbComposer",    "cbCopyright", "cbEncoder", "cbPublisher", "cbRemixedBy",
    "cbSubtitle",  "cbTrackLength", "cbISRC",     "cbLyricist", "cbLyrics",   "cbPicture"};
const std::array<const char*, kEditorBoxCount> kEditorBoxControls = {
    "cbxTrack",    "cbxDisk",    "cbxTitle",      "cbxArtist",  "cbxAlbum",   "cbxYear",    "cbxBPM",
    "cbxGenre",    "cbxComment", "cbxComposer",   "cbxCopyright", "cbxEncodedBy", "cbxPublisher", "cbxRemixedBy",
    "cbxSubtitle", "cbxTrackLength", "cbxISRC",   "cbxLyricist", "cbxLyrics", "cbxPicture"};

using namespace storevalues;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kMainForm = QStringLiteral("MainForm");
const QString kPlayer = QStringLiteral("Player");

// General's values without a rule of their own (the folders, the sort order and the
// language have one).
const TValue<TGeneralSettings> kGeneralValues[] = {
    {"HistoryList", &TGeneralSettings::HistoryList},
    {"NumberRecentFolders", &TGeneralSettings::NumberRecentFolders},
    {"UseSpecificFolder", &TGeneralSettings::UseSpecificFolder},
    {"SearchSubDir", &TGeneralSettings::SearchSubDir},
    {"SkinName", &TGeneralSettings::SkinName},
    {"UseSkins", &TGeneralSettings::UseSkins},
    {"DeleteToRecBin", &TGeneralSettings::DeleteToRecBin},
    {"ModifyFileDate", &TGeneralSettings::ModifyFileDate},
    {"ShowHiddenFiles", &TGeneralSettings::ShowHiddenFiles},
    {"GridLines", &TGeneralSettings::GridLines},
    {"UseRowColor", &TGeneralSettings::UseRowColor},
    {"RowColorOdd", &TGeneralSettings::RowColorOdd},
    {"RowColorEven", &TGeneralSettings::RowColorEven},
    {"UserDefinedGenres", &TGeneralSettings::UserDefinedGenres},
    {"UseTagCache", &TGeneralSettings::UseTagCache},
    {"TagCacheLimit", &TGeneralSettings::TagCacheLimit},
    {"UseWriteHistory", &TGeneralSettings::UseWriteHistory},
    {"WriteHistoryLimit", &TGeneralSettings::WriteHistoryLimit},
};

// The columns in the numbers the settings named them by before they named them by key
// (ColumnWidth0, ..., SortColumn=5): a store of those versions is read through this
// list once, so no user's layout is lost. It never changes; a new column has no number.
constexpr const char* kColumnsByOldNumber[] = {
    "FileName", "FileSize", "Artist",    "Title",          "Album", "Year",      "Track",     "Genre",
    "Comment",  "Duration", "Bitrate",   "SampleRate",     "BPM",   "Disk",      "Composer",  "OriginalArtist",
    "URL",      "EncodedBy", "Copyright", "Publisher",     "Date",  "Folder",
};

// The column a store of the numbered versions named `number`; -1 when none.
int ColumnOfOldNumber(int number) {
  // Numbers outside the fixed list, negative or past its 22 entries, map to no column.
  if (number < 0 || number >= int(std::size(kColumnsByOldNumber))) return -1;
  return FileColumnByKey(QString::fromLatin1(kColumnsByOldNumber[number]));
}

// The number a store of those versions names `column` by; -1 for a column they lack.
int OldNumberOfColumn(int column) {
  // This is a linear search by key: a column whose key is "Album" gives 4.
  for (size_t number = 0; number < std::size(kColumnsByOldNumber); ++number)
    if (QLatin1String(kColumnsByOldNumber[number]) == QLatin1String(FileColumn(column).Key)) return int(number);
  return -1;
}

const QString kSortColumnKey = QStringLiteral("SortColumnKey");
const QString kOldSortColumn = QStringLiteral("SortColumn");

// The tag values are stored in the General section too, not in a section of their own.
const TValue<TTagSettings> kTagValues[] = {
    {"CodePage", &TTagSettings::CodePage},
    {"ReadTag", &TTagSettings::ReadTag},
    {"WriteTag", &TTagSettings::WriteTag},
    {"RemoveTag", &TTagSettings::RemoveTag},
    {"VersionToSave", &TTagSettings::VersionToSave},
    {"TextEncodingV3", &TTagSettings::TextEncodingV3},
    {"TextEncodingV4", &TTagSettings::TextEncodingV4},
    {"UnsynchroniseID3", &TTagSettings::UnsynchroniseID3},
    {"WriteLyrics3v2", &TTagSettings::WriteLyrics3v2},
    {"DefaultFrameLanguage", &TTagSettings::DefaultFrameLanguage},
    {"CaseLetters", &TTagSettings::CaseLetters},
    {"InitialCapsMask", &TTagSettings::InitialCapsMask},
    {"V1Text", &TTagSettings::V1Text},
    {"TagsOverwrite", &TTagSettings::TagsOverwrite},
    {"TagsTypeSynch", &TTagSettings::TagsTypeSynch},
};
// The last choice of Synchronize Tags is kept at close.
const TValue<TTagSettings> kTagAtCloseValues[] = {
    {"TagsOverwrite", &TTagSettings::TagsOverwrite},
    {"TagsTypeSynch", &TTagSettings::TagsTypeSynch},
};

const TValue<TConfirmationSettings> kConfirmationValues[] = {
    {"ConfirmSavingTags", &TConfirmationSettings::ConfirmSavingTags},
    {"ConfirmRemovingTags", &TConfirmationSettings::ConfirmRemovingTags},
    {"ConfirmPastingTags", &TConfirmationSettings::ConfirmPastingTags},
    {"ConfirmCuttingTags", &TConfirmationSettings::ConfirmCuttingTags},
    {"ConfirmRemovingFrames", &TConfirmationSettings::ConfirmRemovingFrames},
    {"ConfirmCopyingFiles", &TConfirmationSettings::ConfirmCopyingFiles},
    {"ConfirmMovingFiles", &TConfirmationSettings::ConfirmMovingFiles},
    {"ConfirmDeletingFiles", &TConfirmationSettings::ConfirmDeletingFiles},
};

// The Player section: the window reads every value at start and writes it at close.
const TValue<TPlayerSettings> kPlayerValues[] = {
    {"Volume", &TPlayerSettings::Volume},
    {"ShowVisualization", &TPlayerSettings::ShowVisualization},
    {"ShowPeaks", &TPlayerSettings::ShowPeaks},
    {"BackgroundColor", &TPlayerSettings::BackgroundColor},
    {"BandsColor", &TPlayerSettings::BandsColor},
    {"PeaksColor", &TPlayerSettings::PeaksColor},
    {"DrawMode", &TPlayerSettings::DrawMode},
    {"BandWidth", &TPlayerSettings::BandWidth},
    {"PeakFall", &TPlayerSettings::PeakFall},
    {"BandFall", &TPlayerSettings::BandFall},
};

}  // namespace

// The default mask holds space, punctuation, brackets and the ten digits.
QString DefaultInitialCapsMask() { return QStringLiteral(" !\"#$%&()*+,-./\\0123456789<>?[]_{}"); }

// ---- General

void TGeneralSettings::Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder) {
  // Missing SpecificFolder and UseSpecificFolder values are written into the store before the
  // table read. That way a fresh store holds musicFolder and false from the first start.
  store.OpenKey(kGeneral);
  if (!store.ValueExists(QStringLiteral("SpecificFolder")))
    store.WriteString(QStringLiteral("SpecificFolder"), musicFolder);
  if (!store.ValueExists(QStringLiteral("UseSpecificFolder")))
    store.WriteBool(QStringLiteral("UseSpecificFolder"), false);
  ReadValues(store, kGeneral, *this, kGeneralValues);
  // Stored numbers are clamped into range: a hand-edited TagCacheLimit below kMinimumTagCacheLimit
  // becomes that minimum.
  NumberRecentFolders = TRecentFolders::ClampMaximum(NumberRecentFolders);
  TagCacheLimit = std::clamp(TagCacheLimit, kMinimumTagCacheLimit, kMaximumTagCacheLimit);
  WriteHistoryLimit = std::clamp(WriteHistoryLimit, kMinimumWriteHistoryLimit, kMaximumWriteHistoryLimit);
  SpecificFolder = store.ReadString(QStringLiteral("SpecificFolder"), musicFolder);
  LastFolder = store.ReadString(QStringLiteral("LastFolder"), musicFolder);
  // With a specific folder chosen, the program starts there instead of in the last folder used.
  if (UseSpecificFolder) LastFolder = SpecificFolder;
  SkinsFolder = store.ReadString(QStringLiteral("SkinsFolder"), skinsFolder);
  // By its key; a store written before keys has only the number.
  SortColumn = store.ValueExists(kSortColumnKey) ? FileColumnByKey(store.ReadString(kSortColumnKey))
                                                 : ColumnOfOldNumber(store.ReadInteger(kOldSortColumn, fcFileName));
  // An unknown key, an old number with no column, or a column past the current set falls back to
  // sorting by file name.
  if (SortColumn < 0 || SortColumn >= kFileColumnCount) SortColumn = fcFileName;
  // 2 is descending; anything else sorts ascending.
  SortOrder = store.ReadInteger(QStringLiteral("SortOrder"), 1) == 2 ? soDescending : soAscending;
  // Whether the value is present is kept separately from its text.
  LanguageStored = store.ValueExists(QStringLiteral("Language"));
  Language = store.ReadString(QStringLiteral("Language"));
}

namespace {

// The key, and the number as well where the column had one, so that an older Sonivex
// started on the same settings still finds the column.
void WriteSortColumn(TRegistryExt& store, int column) {
  // An out-of-range column writes nothing and leaves the stored sort as it was.
  if (column < 0 || column >= kFileColumnCount) return;
  store.WriteString(kSortColumnKey, QLatin1String(FileColumn(column).Key));
  // The Album column writes SortColumnKey=Album and SortColumn=4. A column added after the
  // numbered versions writes only its key.
  if (const int number = OldNumberOfColumn(column); number >= 0) store.WriteInteger(kOldSortColumn, number);
}

}  // namespace

void TGeneralSettings::Write(TRegistryExt& store) const {
  WriteValues(store, kGeneral, *this, kGeneralValues);
  WriteSortColumn(store, SortColumn);
  store.WriteString(QStringLiteral("SpecificFolder"), SpecificFolder);
  store.WriteString(QStringLiteral("LastFolder"), LastFolder);
  store.WriteString(QStringLiteral("SkinsFolder"), SkinsFolder);
  // 1 stands for ascending and 2 for descending, the numbers Read maps back.
  store.WriteInteger(QStringLiteral("SortOrder"), SortOrder == soDescending ? 2 : 1);
  store.WriteString(QStringLiteral("Language"), Language);
}

void TGeneralSettings::WriteAtClose(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const {
  store.OpenKey(kGeneral);
  store.WriteStringList(QStringLiteral("HistoryList"), HistoryList);
  store.WriteString(QStringLiteral("LastFolder"), LastFolder);
  store.WriteBool(QStringLiteral("SearchSubDir"), SearchSubDir);
  store.WriteString(QStringLiteral("SkinsFolder"), SkinsFolder);
  store.WriteString(QStringLiteral("SkinName"), SkinName);
  WriteSortColumn(store, SortColumn);
  store.WriteInteger(QStringLiteral("SortOrder"), SortOrder == soDescending ? 2 : 1);
  // Row colours are written only when absent, and then as the colours in use, so a stored choice
  // is never overwritten at close.
  if (!store.ValueExists(QStringLiteral("RowColorOdd"))) store.WriteColor(QStringLiteral("RowColorOdd"), oddInUse);
  if (!store.ValueExists(QStringLiteral("RowColorEven"))) store.WriteColor(QStringLiteral("RowColorEven"), evenInUse);
  store.WriteString(QStringLiteral("Language"), Language);
}

// ---- Tags

void TTagSettings::Read(TRegistryExt& store) {
  ReadValues(store, kGeneral, *this, kTagValues);
  // V1Text is normalised through V1TextChoice, so it holds the same value that ApplyWriterSettings
  // hands the writer.
  V1Text = int(V1TextChoice());
}
void TTagSettings::Write(TRegistryExt& store) const { WriteValues(store, kGeneral, *this, kTagValues); }

void TTagSettings::WriteAtClose(TRegistryExt& store) const { WriteValues(store, kGeneral, *this, kTagAtCloseValues); }

void TTagSettings::ApplyTagSettings(tags::TID3v2Tag& id3v2, tags::TID3v1Tag& id3v1, tags::TISO_639_2& languages) const {
  // A stored version outside 2.2 to 2.4 is ignored, and the component keeps its own.
  if (VersionToSave && *VersionToSave >= tags::ive2_2 && *VersionToSave <= tags::ive2_4)
    id3v2.SetVersionToSave(tags::TID3v2VersionToSave(*VersionToSave));
  // The encoding is chosen after the version so that it fits the version now set: TextEncodingV4
  // for 2.4 only, and TextEncodingV3 for 2.2 and 2.3.
  const std::optional<int>& encoding = id3v2.VersionToSave() == tags::ive2_4 ? TextEncodingV4 : TextEncodingV3;
  // The component refuses an encoding its version cannot store and reports it.
  if (encoding && *encoding >= tags::ienISO_8859_1 && *encoding <= tags::ienUTF_8)
    id3v2.SetEncoding(tags::TID3v2Encoding(*encoding));
  // An unset value leaves the component's own setting in place.
  if (WriteLyrics3v2) id3v1.SetEditLyrics(*WriteLyrics3v2);
  // A name no page has (a hand-edited file, a page a later version dropped) reads as the
  // default rather than as nothing.
  id3v1.SetCodePage(tags::CodePageOf(CodePage.toStdString()).value_or(tags::kDefaultCodePage));
  if (DefaultFrameLanguage) languages.SetDefaultIndex(*DefaultFrameLanguage);
}

// ---- Confirmations

void TConfirmationSettings::Read(TRegistryExt& store) { ReadValues(store, kGeneral, *this, kConfirmationValues); }
void TConfirmationSettings::Write(TRegistryExt& store) const {
  WriteValues(store, kGeneral, *this, kConfirmationValues);
}

// ---- Player

void TPlayerSettings::Read(TRegistryExt& store) { ReadValues(store, kPlayer, *this, kPlayerValues); }
void TPlayerSettings::Write(TRegistryExt& store) const { WriteValues(store, kPlayer, *this, kPlayerValues); }

// ---- MainForm

void TMainFormSettings::Read(TRegistryExt& store) {
  store.OpenKey(kMainForm);
  ReadValue(store, QStringLiteral("ViewFolders"), ViewFolders);
  ReadValue(store, QStringLiteral("FoldersWidth"), FoldersWidth);
  // A negative stored width falls back to 240.
  if (FoldersWidth < 0) FoldersWidth = 240;
  ReadPlacement(store, Window);
  // Each box's flag is read under the key at the same index of kEditorBoxSettings.
  for (int i = 0; i < kEditorBoxCount; ++i) ReadValue(store, N(kEditorBoxSettings[size_t(i)]), EditorBoxes[size_t(i)]);
  for (int column = 0; column < kFileColumnCount; ++column) {
    int& width = ColumnWidths[size_t(column)];
    // Reset first, so a column with neither key keeps 0.
    width = 0;
    // By the column's key; a store written before keys has only the number.
    if (store.ValueExists(ColumnWidthKey(column))) ReadValue(store, ColumnWidthKey(column), width);
    else if (const int number = OldNumberOfColumn(column); number >= 0) ReadValue(store, OldColumnWidthKey(number), width);
    // 0 stands for a width outside kMinColumnWidth to kMaxColumnWidth.
    if (width < kMinColumnWidth || width > kMaxColumnWidth) width = 0;
  }
}

QString TMainFormSettings::ColumnWidthKey(int column) {
  // For the Album column this gives "ColumnWidthAlbum", where OldColumnWidthKey(4) gives
  // "ColumnWidth4".
  return QStringLiteral("ColumnWidth") + QLatin1String(FileColumn(column).Key);
}

QString TMainFormSettings::OldColumnWidthKey(int number) { return QStringLiteral("ColumnWidth%1").arg(number); }

void TMainFormSettings::Write(TRegistryExt& store) const {
  store.OpenKey(kMainForm);
  WritePlacement(store, Window);
  store.WriteBool(QStringLiteral("ViewFolders"), ViewFolders);
  store.WriteInteger(QStringLiteral("FoldersWidth"), FoldersWidth);
  for (int i = 0; i < kEditorBoxCount; ++i) store.WriteBool(N(kEditorBoxSettings[size_t(i)]), EditorBoxes[size_t(i)]);
  // The numbered keys too, for an older Sonivex started on the same settings.
  for (int column = 0; column < kFileColumnCount; ++column) {
    store.WriteInteger(ColumnWidthKey(column), ColumnWidths[size_t(column)]);
    if (const int number = OldNumberOfColumn(column); number >= 0)
      store.WriteInteger(OldColumnWidthKey(number), ColumnWidths[size_t(column)]);
  }
}

// ---- Every group

void TMainSettings::Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder) {
  // General is read first. Its Read writes the missing folder defaults into the store before the
  // other groups read from it.
  TGeneralSettings::Read(store, musicFolder, skinsFolder);
  TTagSettings::Read(store);
  TConfirmationSettings::Read(store);
  TPlayerSettings::Read(store);
  TMainFormSettings::Read(store);
}

void TMainSettings::Write(TRegistryExt& store) const {
  TGeneralSettings::Write(store);
  TTagSettings::Write(store);
  TConfirmationSettings::Write(store);
  TPlayerSettings::Write(store);
  TMainFormSettings::Write(store);
}

void TMainSettings::WriteAtClose(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const {
  TGeneralSettings::WriteAtClose(store, oddInUse, evenInUse);
  TTagSettings::WriteAtClose(store);
  TConfirmationSettings::WriteAtClose(store);
  TMainFormSettings::WriteAtClose(store);
  TPlayerSettings::WriteAtClose(store);
}

// Falls back to the home folder when the platform names no music folder or the named one is not a
// folder.
QString UserMusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
  return QDir::homePath();
}

}  // namespace app
