#pragma once
// The skin: a Qt style sheet named "<SkinName>.qss" in the skins folder ("Black Box"
// ships as the default). Found and read here, so the window only applies the text.

#include <optional>

#include <QString>

#include "mainsettings.h"

namespace app {

// The file of the chosen skin: SkinName + ".qss" in SkinsFolder.
QString SkinFileName(const TGeneralSettings& settings);

// The style sheet of the chosen skin. Empty, so the platform's look stays, when skins
// are off, the skins folder or the skin's file is missing, or the file cannot be read.
std::optional<QString> ReadSkinStyleSheet(const TGeneralSettings& settings);

}  // namespace app
