#include "mainsettings.h"

#include <type_traits>
#include <variant>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "registryext.h"

namespace app {

const std::array<const char*, kEditorBoxCount> kEditorBoxSettings = {
    "cbTrack",     "cbDisk",     "cbTitle",       "cbArtist",   "cbAlbum",    "cbYear",     "cbBPM",
    "cbGenre",     "cbComment",  "cbComposer",    "cbCopyright", "cbEncoder", "cbPublisher", "cbRemixedBy",
    "cbSubtitle",  "cbTrackLength", "cbISRC",     "cbLyricist", "cbLyrics",   "cbPicture"};
const std::array<const char*, kEditorBoxCount> kEditorBoxControls = {
    "cbxTrack",    "cbxDisk",    "cbxTitle",      "cbxArtist",  "cbxAlbum",   "cbxYear",    "cbxBPM",
    "cbxGenre",    "cbxComment", "cbxComposer",   "cbxCopyright", "cbxEncodedBy", "cbxPublisher", "cbxRemixedBy",
    "cbxSubtitle", "cbxTrackLength", "cbxISRC",   "cbxLyricist", "cbxLyrics", "cbxPicture"};

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kMainForm = QStringLiteral("MainForm");
const QString kPlayer = QStringLiteral("Player");

QString N(const char* name) { return QString::fromLatin1(name); }

// Reading helpers that leave the target as it is when the value is missing.
struct TReader {
  TRegistryExt& Store;
  void Bool(const char* name, bool& target) const { target = Store.ReadBool(N(name), target); }
  void Int(const char* name, int& target) const { target = Store.ReadInteger(N(name), target); }
  void String(const char* name, QString& target) const { target = Store.ReadString(N(name), target); }
  void Color(const char* name, TColorValue& target) const { target = Store.ReadColor(N(name), target); }
  template <class T>
  void Optional(const char* name, std::optional<T>& target) const {
    if (!Store.ValueExists(N(name))) return;
    if constexpr (std::is_same_v<T, bool>) target = Store.ReadBool(N(name), false);
    else if constexpr (std::is_same_v<T, TColorValue>) target = Store.ReadColor(N(name), 0);
    else target = Store.ReadInteger(N(name), 0);
  }
};

// The Player section: the window reads every value at start and writes it at close.
struct TPlayerValue {
  const char* Name;
  std::variant<int TMainSettings::*, bool TMainSettings::*, TColorValue TMainSettings::*> Member;
};
const TPlayerValue kPlayerValues[] = {
    {"Volume", &TMainSettings::Volume},
    {"ShowVisualization", &TMainSettings::ShowVisualization},
    {"ShowPeaks", &TMainSettings::ShowPeaks},
    {"BackgroundColor", &TMainSettings::BackgroundColor},
    {"BandsColor", &TMainSettings::BandsColor},
    {"PeaksColor", &TMainSettings::PeaksColor},
    {"DrawMode", &TMainSettings::DrawMode},
    {"BandWidth", &TMainSettings::BandWidth},
    {"PeakFall", &TMainSettings::PeakFall},
    {"BandFall", &TMainSettings::BandFall},
};

}  // namespace

QString DefaultInitialCapsMask() { return QStringLiteral(" !\"#$%&()*+,-./\\0123456789<>?[]_{}"); }

void TMainSettings::Read(TRegistryExt& store, const QString& musicFolder, const QString& skinsFolder) {
  const TReader r{store};
  store.OpenKey(kGeneral);
  HistoryList = store.ReadStringList(QStringLiteral("HistoryList"));
  r.Int("NumberRecentFolders", NumberRecentFolders);
  if (!store.ValueExists(QStringLiteral("SpecificFolder"))) store.WriteString(QStringLiteral("SpecificFolder"), musicFolder);
  SpecificFolder = store.ReadString(QStringLiteral("SpecificFolder"), musicFolder);
  if (!store.ValueExists(QStringLiteral("UseSpecificFolder"))) store.WriteBool(QStringLiteral("UseSpecificFolder"), false);
  r.Bool("UseSpecificFolder", UseSpecificFolder);
  LastFolder = store.ReadString(QStringLiteral("LastFolder"), musicFolder);
  if (UseSpecificFolder) LastFolder = SpecificFolder;
  r.Bool("SearchSubDir", SearchSubDir);
  SkinsFolder = store.ReadString(QStringLiteral("SkinsFolder"), skinsFolder);
  r.String("SkinName", SkinName);
  r.Bool("UseSkins", UseSkins);
  r.Int("SortColumn", SortColumn);
  if (SortColumn < 0 || SortColumn >= kFileColumnCount) SortColumn = fcFileName;
  // 2 is descending; anything else sorts ascending.
  SortOrder = store.ReadInteger(QStringLiteral("SortOrder"), 1) == 2 ? soDescending : soAscending;
  r.Bool("DeleteToRecBin", DeleteToRecBin);
  r.Bool("ModifyFileDate", ModifyFileDate);
  r.Bool("ShowHiddenFiles", ShowHiddenFiles);
  r.Bool("GridLines", GridLines);
  r.Bool("UseRowColor", UseRowColor);
  r.Optional("RowColorOdd", RowColorOdd);
  r.Optional("RowColorEven", RowColorEven);

  r.Int("ReadTag", ReadTag);
  r.Int("WriteTag", WriteTag);
  r.Int("RemoveTag", RemoveTag);
  r.Optional("VersionToSave", VersionToSave);
  r.Optional("TextEncodingV3", TextEncodingV3);
  r.Optional("TextEncodingV4", TextEncodingV4);
  r.Bool("UnsynchroniseID3", UnsynchroniseID3);
  r.Optional("WriteLyrics3v2", WriteLyrics3v2);
  r.Bool("ConfirmSavingTags", ConfirmSavingTags);
  r.Bool("ConfirmRemovingTags", ConfirmRemovingTags);
  r.Bool("ConfirmPastingTags", ConfirmPastingTags);
  r.Bool("ConfirmCuttingTags", ConfirmCuttingTags);
  r.Bool("ConfirmRemovingFrames", ConfirmRemovingFrames);
  r.Bool("ConfirmCopyingFiles", ConfirmCopyingFiles);
  r.Bool("ConfirmMovingFiles", ConfirmMovingFiles);
  r.Bool("ConfirmDeletingFiles", ConfirmDeletingFiles);
  r.Optional("DefaultFrameLanguage", DefaultFrameLanguage);
  r.Int("CaseLetters", CaseLetters);
  r.String("InitialCapsMask", InitialCapsMask);
  r.Bool("TagsOverwrite", TagsOverwrite);
  r.Int("TagsTypeSynch", TagsTypeSynch);
  LanguageStored = store.ValueExists(QStringLiteral("Language"));
  Language = store.ReadString(QStringLiteral("Language"));
  UserDefinedGenres = store.ReadStringList(QStringLiteral("UserDefinedGenres"));

  store.OpenKey(kPlayer);
  for (const TPlayerValue& value : kPlayerValues) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(this->*member)>;
          if constexpr (std::is_same_v<T, bool>) r.Bool(value.Name, this->*member);
          else if constexpr (std::is_same_v<T, TColorValue>) r.Color(value.Name, this->*member);
          else r.Int(value.Name, this->*member);
        },
        value.Member);
  }

  store.OpenKey(kMainForm);
  r.Bool("ViewFolders", ViewFolders);
  r.Int("FoldersWidth", FoldersWidth);
  if (FoldersWidth < 0) FoldersWidth = 240;
  r.Bool("WindowMaximized", Window.Maximized);
  r.Optional("WindowPosX", Window.Left);
  r.Optional("WindowPosY", Window.Top);
  r.Optional("WindowWidth", Window.Width);
  r.Optional("WindowHeight", Window.Height);
  for (int i = 0; i < kEditorBoxCount; ++i) r.Bool(kEditorBoxSettings[size_t(i)], EditorBoxes[size_t(i)]);
}

void TMainSettings::Write(TRegistryExt& store, TColorValue oddInUse, TColorValue evenInUse) const {
  store.OpenKey(kGeneral);
  store.WriteStringList(QStringLiteral("HistoryList"), HistoryList);
  store.WriteString(QStringLiteral("LastFolder"), LastFolder);
  store.WriteBool(QStringLiteral("SearchSubDir"), SearchSubDir);
  store.WriteString(QStringLiteral("SkinsFolder"), SkinsFolder);
  store.WriteString(QStringLiteral("SkinName"), SkinName);
  store.WriteInteger(QStringLiteral("SortColumn"), SortColumn);
  store.WriteInteger(QStringLiteral("SortOrder"), SortOrder == soDescending ? 2 : 1);
  if (!store.ValueExists(QStringLiteral("RowColorOdd"))) store.WriteColor(QStringLiteral("RowColorOdd"), oddInUse);
  if (!store.ValueExists(QStringLiteral("RowColorEven"))) store.WriteColor(QStringLiteral("RowColorEven"), evenInUse);
  store.WriteString(QStringLiteral("Language"), Language);
  store.WriteBool(QStringLiteral("TagsOverwrite"), TagsOverwrite);
  store.WriteInteger(QStringLiteral("TagsTypeSynch"), TagsTypeSynch);

  store.OpenKey(kMainForm);
  store.WriteBool(QStringLiteral("WindowMaximized"), Window.Maximized);
  if (Window.Left) store.WriteInteger(QStringLiteral("WindowPosX"), *Window.Left);
  if (Window.Top) store.WriteInteger(QStringLiteral("WindowPosY"), *Window.Top);
  if (Window.Width) store.WriteInteger(QStringLiteral("WindowWidth"), *Window.Width);
  if (Window.Height) store.WriteInteger(QStringLiteral("WindowHeight"), *Window.Height);
  store.WriteBool(QStringLiteral("ViewFolders"), ViewFolders);
  store.WriteInteger(QStringLiteral("FoldersWidth"), FoldersWidth);
  for (int i = 0; i < kEditorBoxCount; ++i) store.WriteBool(N(kEditorBoxSettings[size_t(i)]), EditorBoxes[size_t(i)]);

  store.OpenKey(kPlayer);
  for (const TPlayerValue& value : kPlayerValues) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(this->*member)>;
          if constexpr (std::is_same_v<T, bool>) store.WriteBool(N(value.Name), this->*member);
          else if constexpr (std::is_same_v<T, TColorValue>) store.WriteColor(N(value.Name), this->*member);
          else store.WriteInteger(N(value.Name), this->*member);
        },
        value.Member);
  }
}

void TMainSettings::ApplyTagSettings(tags::TID3v2Tag& id3v2, tags::TID3v1Tag& id3v1, tags::TISO_639_2& languages) const {
  if (VersionToSave && *VersionToSave >= tags::ive2_2 && *VersionToSave <= tags::ive2_4)
    id3v2.SetVersionToSave(tags::TID3v2VersionToSave(*VersionToSave));
  const std::optional<int>& encoding = id3v2.VersionToSave() == tags::ive2_4 ? TextEncodingV4 : TextEncodingV3;
  // The component refuses an encoding its version cannot store and reports it.
  if (encoding && *encoding >= tags::ienISO_8859_1 && *encoding <= tags::ienUTF_8)
    id3v2.SetEncoding(tags::TID3v2Encoding(*encoding));
  if (WriteLyrics3v2) id3v1.SetEditLyrics(*WriteLyrics3v2);
  if (DefaultFrameLanguage) languages.SetDefaultIndex(*DefaultFrameLanguage);
}

QString UserMusicFolder() {
  const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
  if (!music.isEmpty() && QFileInfo(music).isDir()) return music;
  return QDir::homePath();
}

}  // namespace app
