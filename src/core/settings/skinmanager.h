#pragma once
// The skin manager: which Qt style sheet ("skin") the windows wear. A skin is either
// built into the program (the shipped sheets, compiled in as resources under
// ":/skins/<name>.qss") or a file "<name>.qss" in a skins folder. The windows own one
// manager for the application and the skin dialog's preview has one of its own; the
// manager only finds and reads sheets, the window puts the text where it belongs.
//
// Where a name is found in several places, the first of these wins:
//   1. the skins folder the manager is pointed at (SkinDirectory): the folder the user
//      chose last, so a file there is what they picked;
//   2. the user's own skins folder ($XDG_DATA_HOME/Sonivex/Skins), where a user drops a
//      skin of their own or a changed copy of a shipped one;
//   3. the built-in skins, which are always there.
// A name is listed once whichever places have it.

#include <functional>
#include <map>
#include <optional>

#include <QString>
#include <QStringList>

#include "mainsettings.h"

namespace app {

// The skin a first start chooses.
inline const QString kDefaultSkinName = QStringLiteral("Black Box");

// Name -> style sheet text, sorted by name.
using TSkinSheets = std::map<QString, QString>;

class TSkinManager {
 public:
  // With the program's built-in skins and the user's own skins folder; inactive, no
  // folder, the default skin's name.
  TSkinManager();

  QString SkinDirectory() const { return SkinDirectory_; }
  void SetSkinDirectory(const QString& folder);
  QString SkinName() const { return SkinName_; }
  void SetSkinName(const QString& name);
  bool Active() const { return Active_; }
  void SetActive(bool active);

  const TSkinSheets& BuiltInSkins() const { return BuiltInSkins_; }
  // Replaces the built-in skins (the preview takes copies of the application's).
  void SetBuiltInSkins(TSkinSheets skins);

  QString UserSkinsFolder() const { return UserSkinsFolder_; }
  void SetUserSkinsFolder(const QString& folder);

  // Every skin name this manager can find, sorted, each once. A folder that does not
  // exist adds nothing.
  QStringList SkinNames() const;
  // Whether `name` can be found in one of the three places.
  bool HasSkin(const QString& name) const;
  // The sheet of `name` from the first place that has it; none when no place has it or
  // its file cannot be read.
  std::optional<QString> SkinSheet(const QString& name) const;
  // The sheet of the current skin; none when inactive or the skin cannot be found or read.
  std::optional<QString> StyleSheet() const;

  // Called after every change that can change StyleSheet() (switching on or off, a new
  // name, folder or set of built-in skins while active): the owner re-applies the sheet.
  std::function<void()> OnChange;

  // The skins compiled into the program.
  static TSkinSheets ProgramBuiltInSkins();
  // $XDG_DATA_HOME/Sonivex/Skins (~/.local/share/Sonivex/Skins without the variable).
  static QString DefaultUserSkinsFolder();

 private:
  void Changed(bool sheetMayChange);

  QString SkinDirectory_;
  QString SkinName_ = kDefaultSkinName;
  bool Active_ = false;
  TSkinSheets BuiltInSkins_;
  QString UserSkinsFolder_;
};

// The skin set-up at start: the folder from the settings (SkinsFolder, which Read gives
// the shipped "Skins" folder when the store has none); the skin's name from the settings
// whether or not it can be found, so that a skins folder missing for one run does not
// lose the user's choice at exit; skinning on (as UseSkins says) only when the folder
// exists and the skin can be found there, in the user's folder or built in.
void SetUpSkin(TSkinManager& manager, const TGeneralSettings& settings);
// Switches the manager on or off for `useSkins`, by the rule of SetUpSkin.
void ApplyUseSkins(TSkinManager& manager, bool useSkins);
// What the window writes at exit: SkinsFolder and SkinName from the manager.
void StoreSkinValues(const TSkinManager& manager, TGeneralSettings& settings);

// The file of the chosen skin: SkinName + ".qss" in SkinsFolder.
QString SkinFileName(const TGeneralSettings& settings);
// The style sheet the settings choose, by the rule of SetUpSkin: none, so the platform's
// look stays, when skins are off, the skins folder is missing, or the skin cannot be
// found or read.
std::optional<QString> ReadSkinStyleSheet(const TGeneralSettings& settings);

}  // namespace app
