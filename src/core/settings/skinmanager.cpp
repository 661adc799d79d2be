#include "skinmanager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

namespace {

const QString kSkinSuffix = QStringLiteral(".qss");
const QString kBuiltInPrefix = QStringLiteral(":/skins");

std::optional<QString> ReadSheetFile(const QString& file) {
  QFile sheet(file);
  if (!sheet.open(QIODevice::ReadOnly)) return std::nullopt;
  return QString::fromUtf8(sheet.readAll());
}

// The skin files of `folder` by name; none when it is not a folder.
QStringList SkinsIn(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
  QStringList names;
  for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*") + kSkinSuffix}, QDir::Files))
    names << file.completeBaseName();
  return names;
}

// The file of `name` in `folder`, when there is one.
QString SkinFileIn(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty()) return {};
  const QString file = QDir(folder).filePath(name + kSkinSuffix);
  return QFileInfo(file).isFile() ? file : QString();
}

}  // namespace

TSkinManager::TSkinManager()
    : BuiltInSkins_(ProgramBuiltInSkins()), UserSkinsFolder_(DefaultUserSkinsFolder()) {}

TSkinSheets TSkinManager::ProgramBuiltInSkins() {
  TSkinSheets skins;
  QDirIterator it(kBuiltInPrefix, {QStringLiteral("*") + kSkinSuffix}, QDir::Files);
  while (it.hasNext()) {
    const QFileInfo file(it.next());
    if (const std::optional<QString> sheet = ReadSheetFile(file.filePath()))
      skins.emplace(file.completeBaseName(), *sheet);
  }
  return skins;
}

QString TSkinManager::DefaultUserSkinsFolder() {
  // GenericDataLocation is $XDG_DATA_HOME, or ~/.local/share without it.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("Sonivex/Skins"));
}

void TSkinManager::Changed(bool sheetMayChange) {
  if (sheetMayChange && OnChange) OnChange();
}

void TSkinManager::SetSkinDirectory(const QString& folder) {
  if (folder == SkinDirectory_) return;
  SkinDirectory_ = folder;
  Changed(Active_);
}

void TSkinManager::SetSkinName(const QString& name) {
  if (name == SkinName_) return;
  SkinName_ = name;
  Changed(Active_);
}

void TSkinManager::SetActive(bool active) {
  if (active == Active_) return;
  Active_ = active;
  Changed(true);
}

void TSkinManager::SetBuiltInSkins(TSkinSheets skins) {
  BuiltInSkins_ = std::move(skins);
  Changed(Active_);
}

void TSkinManager::SetUserSkinsFolder(const QString& folder) {
  if (folder == UserSkinsFolder_) return;
  UserSkinsFolder_ = folder;
  Changed(Active_);
}

QStringList TSkinManager::SkinNames() const {
  QStringList names = SkinsIn(SkinDirectory_) + SkinsIn(UserSkinsFolder_);
  for (const auto& [name, sheet] : BuiltInSkins_) names << name;
  names.removeDuplicates();
  names.sort(Qt::CaseInsensitive);
  return names;
}

bool TSkinManager::HasSkin(const QString& name) const {
  return !SkinFileIn(SkinDirectory_, name).isEmpty() || !SkinFileIn(UserSkinsFolder_, name).isEmpty() ||
         BuiltInSkins_.count(name) > 0;
}

std::optional<QString> TSkinManager::SkinSheet(const QString& name) const {
  // The first place that has the name decides, even when its file cannot be read: a
  // broken file of the user's does not silently turn into another sheet.
  for (const QString& folder : {SkinDirectory_, UserSkinsFolder_}) {
    const QString file = SkinFileIn(folder, name);
    if (!file.isEmpty()) return ReadSheetFile(file);
  }
  const auto builtIn = BuiltInSkins_.find(name);
  if (builtIn != BuiltInSkins_.end()) return builtIn->second;
  return std::nullopt;
}

std::optional<QString> TSkinManager::StyleSheet() const {
  if (!Active_) return std::nullopt;
  return SkinSheet(SkinName_);
}

void SetUpSkin(TSkinManager& manager, const TGeneralSettings& settings) {
  manager.SetActive(false);
  manager.SetSkinDirectory(settings.SkinsFolder);
  // The name is kept even when it cannot be found this time: it is written back at exit.
  manager.SetSkinName(settings.SkinName.isEmpty() ? kDefaultSkinName : settings.SkinName);
  ApplyUseSkins(manager, settings.UseSkins);
}

void ApplyUseSkins(TSkinManager& manager, bool useSkins) {
  // A first start without a skins folder stays unskinned, even though the default skin
  // is built in.
  manager.SetActive(useSkins && QFileInfo(manager.SkinDirectory()).isDir() && manager.HasSkin(manager.SkinName()));
}

void StoreSkinValues(const TSkinManager& manager, TGeneralSettings& settings) {
  settings.SkinsFolder = manager.SkinDirectory();
  settings.SkinName = manager.SkinName();
}

QString SkinFileName(const TGeneralSettings& settings) {
  return QDir(settings.SkinsFolder).filePath(settings.SkinName + kSkinSuffix);
}

std::optional<QString> ReadSkinStyleSheet(const TGeneralSettings& settings) {
  TSkinManager manager;
  SetUpSkin(manager, settings);
  return manager.StyleSheet();
}

}  // namespace app
