// The skin's style sheet as the window applies it: found by the settings, read whole,
// and none at all when skins are off or the file is missing or unreadable.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <vector>

#include "qtprinters.h"
#include "skinmanager.h"

namespace {

// The non-ASCII comment checks that the sheet is read as UTF-8 and whole.
const QString kSheet = QStringLiteral("QWidget { background: #101010; } /* Ünïcødé ✓ */\n");

struct TSkinCase {
  const char* Name;
  // Changes the skins folder (made with "Black Box.qss" and "Light.qss") and the
  // settings pointing at it.
  std::function<void(const QString& folder, app::TGeneralSettings& settings)> Arrange;
  // nullopt means no sheet at all, which differs from an empty string, an empty sheet that is
  // still applied.
  std::optional<QString> Expected;
};

void Write(const QString& file, const QByteArray& bytes) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
  out.write(bytes);
}

TEST(SkinStyle, TheChosenSkinIsReadWholeOrNotAtAll) {
  const std::vector<TSkinCase> cases = {
      {"the default skin", [](const QString&, app::TGeneralSettings&) {}, kSheet},
      {"another skin", [](const QString&, app::TGeneralSettings& s) { s.SkinName = "Light"; },
       QStringLiteral("QWidget { color: black; }")},
      {"an empty sheet applies as such",
       [](const QString& folder, app::TGeneralSettings&) { Write(folder + "/Black Box.qss", {}); }, QString()},
      {"skins off", [](const QString&, app::TGeneralSettings& s) { s.UseSkins = false; }, std::nullopt},
      {"no such skin", [](const QString&, app::TGeneralSettings& s) { s.SkinName = "Missing"; }, std::nullopt},
      {"no skins folder", [](const QString& folder, app::TGeneralSettings& s) { s.SkinsFolder = folder + "/gone"; },
       std::nullopt},
      {"the skins folder is a file",
       [](const QString& folder, app::TGeneralSettings& s) { s.SkinsFolder = folder + "/Light.qss"; }, std::nullopt},
      {"the skin's file cannot be read",
       [](const QString& folder, app::TGeneralSettings& s) {
         // A folder named Dark.qss exists under the skin's file name but cannot be read as a file,
         // so there is no sheet.
         ASSERT_TRUE(QDir(folder).mkdir("Dark.qss"));
         s.SkinName = "Dark";
       },
       std::nullopt},
  };
  for (const TSkinCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path();
    // Both skin files are written again in a fresh folder for every case.
    Write(folder + "/Black Box.qss", kSheet.toUtf8());
    Write(folder + "/Light.qss", "QWidget { color: black; }");
    app::TGeneralSettings settings;  // "Black Box", skins on
    settings.SkinsFolder = folder;
    c.Arrange(folder, settings);
    EXPECT_EQ(app::ReadSkinStyleSheet(settings), c.Expected);
  }
}

// The name is joined as it stands, space included, and a trailing slash on the folder gives no
// doubled slash.
TEST(SkinStyle, TheSkinsFileIsItsNameWithQssInTheSkinsFolder) {
  app::TGeneralSettings settings;
  settings.SkinsFolder = "/opt/sonivex/Skins";
  EXPECT_EQ(app::SkinFileName(settings), "/opt/sonivex/Skins/Black Box.qss");
  settings.SkinsFolder = "/opt/sonivex/Skins/";
  settings.SkinName = "Light";
  EXPECT_EQ(app::SkinFileName(settings), "/opt/sonivex/Skins/Light.qss");
}

}  // namespace
