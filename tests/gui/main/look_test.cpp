// How the window looks on a real screen, in each shipped skin: the size it opens at, the
// icons the program draws (seen on every skin's background, full size, each its own),
// the Player page's line of what plays, the spin boxes' arrows, the status bar's labels
// and the empty list's hint, and the skin dialog's preview as a picture rather than
// controls. Colours are read from what is rendered.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "layoutchecks.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "nullaudioengine.h"
#include "positionbar.h"
#include "scripteddialogs.h"
#include "selectskinform.h"
#include "skinpreviewform.h"
#include "testutil.h"
#include "visualization.h"
#include "windowplacement.h"

namespace {

const char* const kSkins[] = {"Black Box", "Daylight", "High Contrast"};

QString SkinSheet(const char* skin) {
  QFile file(QStringLiteral(SONIVEX_SKINS_DIR "/") + QString::fromLatin1(skin) + QStringLiteral(".qss"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << skin;
  return QString::fromUtf8(file.readAll());
}

// The colour most pixels of `rect` have: the background an icon or arrow is drawn on.
QColor CommonColour(const QImage& image, const QRect& rect) {
  std::map<QRgb, int> counts;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most) best = colour, most = count;
  return QColor(best);
}

// The pixels of `rect` that stand out from `background` by at least `ratio`.
int PixelsStandingOut(const QImage& image, const QRect& rect, const QColor& background, double ratio = 3.0) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (testutil::ContrastRatio(QColor(image.pixel(x, y)), background) >= ratio) ++count;
  return count;
}

// The mean colour of an icon's solid pixels, and the box they fill.
struct TInk {
  QColor Colour;
  QRect Box;
};
TInk InkOf(const QImage& icon) {
  double r = 0, g = 0, b = 0;
  int n = 0;
  QRect box;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) {
      const QColor c = icon.pixelColor(x, y);
      if (c.alpha() < 200) continue;
      r += c.redF(), g += c.greenF(), b += c.blueF(), ++n;
      box |= QRect(x, y, 1, 1);
    }
  if (n == 0) return {};
  return {QColor::fromRgbF(float(r / n), float(g / n), float(b / n)), box};
}

QImage IconImage(const QIcon& icon) {
  return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

class WindowLook : public testing::Test {
 protected:
  void TearDown() override { qApp->setStyleSheet(QString()); }
  // A window wearing `skin` (none: no skin), its store in the test's folder.
  std::unique_ptr<app::TMainForm> Open(const char* skin, const char* language = "English") {
    const QString ini = QString::fromStdString(Root.File(std::string("Sonivex-") + (skin ? skin : "none") + ".ini"));
    {
      QSettings store(ini, QSettings::IniFormat);
      store.setValue("SkinsFolder", QStringLiteral(SONIVEX_SKINS_DIR));
      store.setValue("SkinName", QString::fromLatin1(skin ? skin : ""));
      store.setValue("UseSkins", skin != nullptr);
      store.setValue("Language", QString::fromLatin1(language));
    }
    auto form = std::make_unique<app::TMainForm>(ini);
    form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form->Language().SetLanguage(QString::fromLatin1(language));
    form->ApplyMainLanguage();
    return form;
  }
  void ShowPlayerPage(app::TMainForm& form) {
    testutil::Part<QTabWidget>(form, "pcRibbon")->setCurrentWidget(form.findChild<QWidget*>(QStringLiteral("tbsPlayer")));
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

// ---- The size at the first start.

TEST(FirstStartGeometry, TakesMostOfTheScreenCentredAndNeverLessThanTheLeast) {
  const struct {
    const char* Name;
    QRect Available;
    QRect Expected;
  } cases[] = {
      {"1280x900", QRect(0, 0, 1280, 900), QRect(96, 67, 1088, 765)},
      {"a second screen under a panel", QRect(1920, 32, 2560, 1408), QRect(2112, 137, 2176, 1197)},
      {"a screen smaller than the least size", QRect(0, 0, 800, 600), QRect(0, 0, 860, 620)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(app::FirstStartGeometry(c.Available, QSize(860, 620)), c.Expected);
  }
}

TEST_F(WindowLook, TheFirstStartUsesTheScreenAndTheSizeLeftIsKept) {
  const QRect screen(0, 0, 1280, 900);
  {
    auto form = Open(nullptr);
    form->ApplyPlacement(screen);
    EXPECT_EQ(form->size(), QSize(1088, 765));
    EXPECT_EQ(form->geometry().center(), screen.center());
    // The list has the room: more than the old 860 x 620 gave it.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), QSize(1088, 765));
    EXPECT_GT(testutil::FileList(*form)->height(), 300);
    form->resize(1000, 700);
    form->close();
  }
  // The size the window was left at wins over the screen's.
  auto again = Open(nullptr);
  again->ApplyPlacement(QRect(0, 0, 2560, 1440));
  EXPECT_EQ(again->size(), QSize(1000, 700));
}

// ---- Icons.

// The actions whose icons the program draws, and every action they must not look like.
const char* const kDrawn[] = {"aOpenFolder", "aSelectSkin", "aWebsite",  "aGetTags", "aNumberingTracks",
                              "aSearchSubfolders", "aPasteTag", "aPlay", "aPause", "aStopPlay",
                              "aPlayPrevious", "aPlayNext"};

TEST_F(WindowLook, DrawnIconsFillARibbonButtonAndEachIsItsOwn) {
  auto form = Open("Black Box");
  std::map<QString, QImage> images;
  for (QAction* action : form->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
    if (!action->icon().isNull()) images[action->objectName()] = IconImage(action->icon());
  const QImage tick = IconImage(form->style()->standardIcon(QStyle::SP_DialogApplyButton));
  for (const char* name : kDrawn) {
    SCOPED_TRACE(name);
    const QString key = QString::fromLatin1(name);
    ASSERT_TRUE(images.count(key));
    const QImage& image = images[key];
    // Drawn at the size asked for, the picture spans most of a 32-pixel button (a
    // picture made for 16 pixels spans 16 at most).
    EXPECT_EQ(image.size(), QSize(32, 32));
    const TInk ink = InkOf(image);
    EXPECT_GE(std::max(ink.Box.width(), ink.Box.height()), 20) << ink.Box.width() << "x" << ink.Box.height();
    for (const auto& [other, picture] : images)
      if (other != key) {
        EXPECT_NE(picture, image) << "looks like " << other.toStdString();
      }
    EXPECT_NE(image, tick);
    EXPECT_NE(testutil::FindAction(*form, name)->icon().cacheKey(), testutil::FindAction(*form, "aMoveFileUp")->icon().cacheKey());
  }
  EXPECT_NE(testutil::FindAction(*form, "aGetTags")->icon().cacheKey(), testutil::FindAction(*form, "aNumberingTracks")->icon().cacheKey());
}

TEST_F(WindowLook, ThePlayersIconsStandOutOnEverySkin) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    auto form = Open(skin);
    ShowPlayerPage(*form);
    const QImage shot = form->grab().toImage();
    for (const char* name : {"aPlay", "aPause", "aStopPlay", "aPlayPrevious", "aPlayNext"}) {
      SCOPED_TRACE(name);
      auto* button = form->findChild<QToolButton*>(QString::fromLatin1(name) + QStringLiteral("Button"));
      ASSERT_NE(button, nullptr);
      const QRect area(button->mapTo(form.get(), QPoint(0, 0)), button->size());
      const QColor background = CommonColour(shot, area);
      const TInk ink = InkOf(IconImage(testutil::FindAction(*form, name)->icon()));
      ASSERT_TRUE(ink.Colour.isValid());
      EXPECT_GE(testutil::ContrastRatio(ink.Colour, background), 4.5)
          << ink.Colour.name().toStdString() << " on " << background.name().toStdString();
      // And as the button shows it: the icon's room holds ink that stands out.
      const QRect iconRoom(area.center().x() - 16, area.top() + 2, 32, 34);
      EXPECT_GE(PixelsStandingOut(shot, iconRoom & area, background, 4.5), 40);
    }
  }
}

// The spectrum and the position bar are seen on every skin, High Contrast's black
// included, before anything plays.
TEST_F(WindowLook, TheSpectrumAndThePositionBarAreSeenOnEverySkin) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    auto form = Open(skin);
    ShowPlayerPage(*form);
    const QImage shot = form->grab().toImage();
    const QWidget* page = form->findChild<QWidget*>(QStringLiteral("tbsPlayer"));
    const QColor background = CommonColour(shot, QRect(page->mapTo(form.get(), QPoint(0, 0)), page->size()));
    for (const QWidget* part : {static_cast<const QWidget*>(testutil::Part<app::TBASSVisualization>(*form, "Visualization")),
                                static_cast<const QWidget*>(testutil::Part<app::TPositionBar>(*form, "pTrackLength"))}) {
      SCOPED_TRACE(part->objectName().toStdString());
      ASSERT_TRUE(part->isVisible());
      const QRect area(part->mapTo(form.get(), QPoint(0, 0)), part->size());
      // At least its outline stands out from the page.
      EXPECT_GE(PixelsStandingOut(shot, area, background), area.width());
    }
  }
}

// ---- The Player page's line of what plays.

class TEngineScope {
 public:
  TEngineScope() {
    app::SetAudioEngineFactory([this]() -> std::unique_ptr<app::TAudioEngine> {
      auto engine = std::make_unique<app::TNullAudioEngine>();
      Engine = engine.get();
      return engine;
    });
  }
  ~TEngineScope() { app::SetAudioEngineFactory({}); }
  app::TNullAudioEngine* Engine = nullptr;
};

TEST_F(WindowLook, ThePlayerPageSaysWhatPlaysAndHowFarItIs) {
  TEngineScope scope;
  const std::string music = Root.Path() + "/music";
  std::filesystem::create_directories(music);
  // 3,000 frames of 1,152 samples at 44.1 kHz: 78.4 seconds.
  testutil::WriteFile(music + "/a.mp3",
                      mp3::Cat({mp3::V2Tag({{"TPE1", "The Artist"}, {"TIT2", "The Song"}}), mp3::Frames(3000)}));
  testutil::WriteFile(music + "/b.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Only a Title"}}), mp3::Frames(3000)}));
  testutil::WriteFile(music + "/c.mp3", mp3::Frames(3000));
  auto form = Open(nullptr);
  form->LoadFolder(QString::fromStdString(music));
  ASSERT_EQ(testutil::FileList(*form)->Model()->Count(), 3);
  EXPECT_EQ(testutil::Part<QLabel>(*form, "lblNowPlaying")->text(), QString());
  EXPECT_EQ(testutil::Part<QLabel>(*form, "lblPlayingTime")->text(), QString());
  EXPECT_EQ(testutil::Part<QLabel>(*form, "lblNowPlaying")->accessibleName(), "Now playing");
  EXPECT_EQ(testutil::Part<QLabel>(*form, "lblPlayingTime")->accessibleName(), "Playing time");
  const struct {
    int Row;
    QString Line;
  } cases[] = {{0, QStringLiteral("The Artist \u2013 The Song")}, {1, "Only a Title"}, {2, "c.mp3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    testutil::FileList(*form)->selectionModel()->select(testutil::FileList(*form)->model()->index(c.Row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    testutil::FindAction(*form, "aPlay")->trigger();
    EXPECT_EQ(testutil::Part<QLabel>(*form, "lblNowPlaying")->text(), c.Line);
    EXPECT_EQ(testutil::Part<QLabel>(*form, "lblPlayingTime")->text(), "0:00 / 1:18");
    const int64_t length = form->Audio().ChannelGetLength(form->Player().BassStream());
    scope.Engine->Advance(length / 2);
    form->PlaybackTick();
    EXPECT_EQ(testutil::Part<QLabel>(*form, "lblPlayingTime")->text(), "0:39 / 1:18");
    testutil::FindAction(*form, "aStopPlay")->trigger();
    EXPECT_EQ(testutil::Part<QLabel>(*form, "lblNowPlaying")->text(), QString());
    EXPECT_EQ(testutil::Part<QLabel>(*form, "lblPlayingTime")->text(), QString());
  }
}

// ---- Spin boxes.

TEST_F(WindowLook, SpinBoxesShowBothArrowsOnEverySkin) {
  for (const char* skin : kSkins) {
    SCOPED_TRACE(skin);
    qApp->setStyleSheet(SkinSheet(skin));
    QWidget window;
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 10);
    spin->setValue(5);  // both ways open
    spin->setGeometry(10, 10, 120, 28);
    window.resize(160, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    const QImage shot = spin->grab().toImage();
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    for (const auto control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
      SCOPED_TRACE(control == QStyle::SC_SpinBoxUp ? "up" : "down");
      const QRect button = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, spin) & shot.rect();
      ASSERT_FALSE(button.isEmpty());
      EXPECT_GE(PixelsStandingOut(shot, button, CommonColour(shot, button)), 8);
    }
  }
}

// ---- The status bar and the empty list.

TEST_F(WindowLook, TheSizesAreLabelledAndTheEmptyListSaysWhatToDo) {
  const std::string music = Root.Path() + "/music";
  std::filesystem::create_directories(music);
  testutil::WriteFile(music + "/a.mp3", mp3::Frames(3));
  const struct {
    const char* Language;
    QString Total, Selected, Hint;
  } cases[] = {
      {"English", "Total: ", "Selected: ", "Open a folder to list its MP3 files"},
      {"German", "Gesamt: ", "Auswahl: ", "Öffnen Sie einen Ordner, um seine MP3-Dateien aufzulisten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    auto form = Open(nullptr, c.Language);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // With the Open Folder shortcut, as the language writes its keys ("Strg+O").
    const QString keys = testutil::FindAction(*form, "aOpenFolder")->shortcut().toString(QKeySequence::NativeText);
    EXPECT_TRUE(keys.endsWith(QStringLiteral("+O"))) << keys.toStdString();
    EXPECT_EQ(testutil::FileList(*form)->EmptyText(), c.Hint + QStringLiteral(" (") + keys + u')');
    // The hint is drawn in the middle of the empty list, and goes with the first row.
    QWidget* viewport = testutil::FileList(*form)->viewport();
    const QRect middle(0, viewport->height() / 2 - 20, viewport->width(), 40);
    const auto inkInMiddle = [&] {
      QApplication::processEvents();
      const QImage shot = viewport->grab().toImage();
      return PixelsStandingOut(shot, middle & shot.rect(), CommonColour(shot, middle & shot.rect()));
    };
    EXPECT_GT(inkInMiddle(), 30);
    form->LoadFolder(QString::fromStdString(music));
    ASSERT_EQ(testutil::FileList(*form)->Model()->Count(), 1);
    EXPECT_EQ(inkInMiddle(), 0);
    for (int panel : {4, 5}) {
      auto* cell = form->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
      ASSERT_NE(cell, nullptr);
      EXPECT_TRUE(cell->text().startsWith(panel == 4 ? c.Total : c.Selected)) << cell->text().toStdString();
      EXPECT_TRUE(cell->text().endsWith(QStringLiteral(" MB"))) << cell->text().toStdString();
      EXPECT_EQ(cell->accessibleName(), cell->text());
      EXPECT_EQ(testutil::PanelText(*form, panel), cell->text());
    }
  }
}

// ---- The skin dialog's preview.

bool InPreview(const QWidget* widget, const QWidget* preview) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == preview) return true;
  return false;
}

TEST_F(WindowLook, TheSkinPreviewIsAPictureNotControls) {
  auto form = Open("Black Box");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  int opened = 0;
  Dialogs->ExecDialog = [&](QDialog& dialog) -> int {
    ++opened;
    auto& select = dynamic_cast<app::TSelectSkinForm&>(dialog);
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    app::TSkinPreviewForm* preview = select.Preview();
    EXPECT_TRUE(preview->isVisible());
    // Inside the frame captioned as a preview.
    EXPECT_EQ(preview->parentWidget(), select.pSkinPreview);
    EXPECT_TRUE(select.pSkinPreview->title().contains(QStringLiteral("preview"), Qt::CaseInsensitive));
    // No sample takes the focus, and Tab never lands in the preview.
    for (QWidget* sample : preview->findChildren<QWidget*>()) {
      EXPECT_EQ(sample->focusPolicy(), Qt::NoFocus) << sample->objectName().toStdString();
    }
    EXPECT_EQ(preview->btOK->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(preview->btCancel->focusPolicy(), Qt::NoFocus);
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    select.lbxSkinList->setFocus();
    QStringList reached;
    for (int i = 0; i < 16; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) break;
      reached << focus->objectName();
      EXPECT_FALSE(InPreview(focus, preview)) << focus->objectName().toStdString();
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("btOK"))) << reached.join(u' ').toStdString();
    // A screen reader hears one picture, named, with nothing inside to press.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(preview);
    EXPECT_NE(accessible, nullptr);
    if (accessible) {
      EXPECT_EQ(accessible->role(), QAccessible::Graphic);
      EXPECT_EQ(accessible->childCount(), 0);
      EXPECT_EQ(accessible->text(QAccessible::Name), "Skin preview");
      EXPECT_FALSE(accessible->state().focusable);
    }
    dialog.done(QDialog::Rejected);
    return dialog.result();
  };
  testutil::FindAction(*form, "aSelectSkin")->trigger();
  Dialogs->ExecDialog = nullptr;
  EXPECT_EQ(opened, 1);
}

}  // namespace
