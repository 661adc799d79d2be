// The Settings dialog: every value goes through it into the store and the window follows
// at once; Cancel changes nothing; a stored value outside what a control offers shows the
// default and is never stored back; a store that cannot be written says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTreeWidget>

#include "codepages.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "qttranslation.h"
#include "registryext.h"
#include "scripteddialogs.h"
#include "settingsform.h"
#include "testutil.h"
#include "visualization.h"

namespace {

using app::TMainSettings;
using app::TSettingsForm;

// Reads the whole file, or gives an empty array if it cannot be opened, so a store that does not
// exist yet compares equal to one that is still missing later.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings as a new start of the program reads them from `ini`.
TMainSettings ReadStore(const QString& ini) {
  // A fresh TRegistryExt reads the file, so only what actually reached the store counts, not the
  // window's working copy.
  TRegistryExt store(ini);
  TMainSettings settings;
  settings.Read(store, QStringLiteral("/music"), QStringLiteral("/skins"));
  return settings;
}

// A window over a store of its own; the dialog it opens is answered by `Answer`.
struct TWindow {
  // Declared first and so destroyed last: the window goes before its folder.
  testutil::TTempFolder Root;
  // Lives as long as the window, so every dialog the window opens while the test runs goes through
  // the script.
  testutil::TDialogScript Dialogs;
  QString Ini;
  std::unique_ptr<app::TMainForm> Form;
  // Counts the dialogs run by one Open call; it is reset after each call.
  int Opened = 0;

  // `prepare` writes values into the store before the window reads it.
  explicit TWindow(const std::function<void(TRegistryExt&)>& prepare = {}, QString ini = {}) {
    // With no path given, the store is a file in the temporary folder. The unwritable-store tests
    // pass a path of their own.
    Ini = ini.isEmpty() ? QString::fromStdString(Root.File("Sonivex.ini")) : ini;
    if (prepare) {
      TRegistryExt store(Ini);
      prepare(store);
      // Flushed before the window is built, so the window reads the prepared values at start.
      store.Flush();
    }
    Form = std::make_unique<app::TMainForm>(Ini);
    Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  }

  // Opens the dialog through `action`, lets `edit` change it and presses OK or Cancel.
  void Open(const char* action, const std::function<void(TSettingsForm&)>& edit, bool ok) {
    // The hook stays installed after Open returns and is replaced by the next Open. It captures
    // `edit` and `ok` by reference, so it is only valid while this call runs.
    Dialogs->ExecDialog = [&](QDialog& dialog) {
      ++Opened;
      auto& settings = dynamic_cast<TSettingsForm&>(dialog);
      settings.show();
      edit(settings);
      // The dialog holds no Choice while it is still open, before either button is clicked.
      EXPECT_FALSE(settings.Choice());
      (ok ? settings.btOK : settings.btCancel)->click();
      return settings.result();
    };
    testutil::FindAction(*Form, action)->trigger();
    // Exactly one dialog per trigger; the count is reset for the next call.
    EXPECT_EQ(Opened, 1);
    Opened = 0;
  }
};

// One value changed in the dialog and how it shows in the settings afterwards.
struct TValueCase {
  // Names the case in failure messages and selects the Player values, whose store check waits
  // until close.
  const char* Name;
  // Gets the scripted dialogs too, so colour and folder answers can be queued before the button
  // that asks for them is clicked.
  std::function<void(TSettingsForm&, testutil::TScriptedDialogs&)> Edit;
  std::function<bool(const TMainSettings&)> Holds;
};

// Every value of the pages General, Tags, Advanced and Player, each away from what a new
// store holds.
std::vector<TValueCase> EveryValue() {
  using S = const TMainSettings&;
  using F = TSettingsForm&;
  using D = testutil::TScriptedDialogs&;
  // Every Holds must be false for a new store, which the first test checks, so each Edit sets a
  // value away from the default. Colours are stored with red in the low byte: QColor(0x11, 0x22,
  // 0x33) is expected back as 0x332211.
  return {
      {"DeleteToRecBin", [](F f, D) { f.cbxDeleteToRecBin->setChecked(false); }, [](S s) { return !s.DeleteToRecBin; }},
      {"ModifyFileDate", [](F f, D) { f.cbxModifyFileTimestamp->setChecked(true); },
       [](S s) { return s.ModifyFileDate; }},
      {"ShowHiddenFiles", [](F f, D) { f.cbxShowHiddenFiles->setChecked(true); },
       [](S s) { return s.ShowHiddenFiles; }},
      {"GridLines", [](F f, D) { f.cbxDisplayGridLines->setChecked(true); }, [](S s) { return s.GridLines; }},
      {"UseRowColor", [](F f, D) { f.cbxUseColorRows->setChecked(true); }, [](S s) { return s.UseRowColor; }},
      {"RowColorOdd",
       [](F f, D d) {
         // The answer is queued before the click, so the chooser the button opens takes it.
         d.ColorAnswers.push_back(QColor(0x11, 0x22, 0x33));
         f.sbOddRowColor->click();
       },
       [](S s) { return s.RowColorOdd == app::TColorValue(0x332211); }},
      {"RowColorEven",
       [](F f, D d) {
         d.ColorAnswers.push_back(QColor(0x44, 0x55, 0x66));
         f.sbEvenRowColor->click();
       },
       [](S s) { return s.RowColorEven == app::TColorValue(0x665544); }},
      {"UseSkins", [](F f, D) { f.cbxUseSkins->setChecked(false); }, [](S s) { return !s.UseSkins; }},
      {"UseTagCache", [](F f, D) { f.cbxUseTagCache->setChecked(false); }, [](S s) { return !s.UseTagCache; }},
      {"TagCacheLimit", [](F f, D) { f.edTagCacheLimit->setValue(1024); },
       [](S s) { return s.TagCacheLimit == 1024; }},
      {"UseWriteHistory", [](F f, D) { f.cbxUseWriteHistory->setChecked(false); },
       [](S s) { return !s.UseWriteHistory; }},
      {"WriteHistoryLimit", [](F f, D) { f.edWriteHistoryLimit->setValue(4096); },
       [](S s) { return s.WriteHistoryLimit == 4096; }},
      {"SpecificFolder",
       [](F f, D d) {
         // The radio is checked first because the folder button is only enabled while it is on;
         // the queued answer then fills the folder.
         f.rbSpecificFolder->setChecked(true);
         d.FolderAnswers.push_back(QStringLiteral("/srv/music"));
         f.btSpecificFolder->click();
       },
       [](S s) { return s.UseSpecificFolder && s.SpecificFolder == QLatin1String("/srv/music"); }},
      {"ReadTag", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgReadTag, 0); }, [](S s) { return s.ReadTag == 0; }},
      {"WriteTag", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgWriteTag, 1); }, [](S s) { return s.WriteTag == 1; }},
      {"RemoveTag", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgRemoveTag, 0); },
       [](S s) { return s.RemoveTag == 0; }},
      {"VersionToSave", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgWriteVersion, 0); },
       [](S s) { return s.VersionToSave == 0; }},
      {"TextEncodingV3", [](F f, D) { f.cbVer3Encoding->setCurrentIndex(1); },
       [](S s) { return s.TextEncodingV3 == 1; }},
      {"TextEncodingV4", [](F f, D) { f.cbVer4Encoding->setCurrentIndex(2); },
       [](S s) { return s.TextEncodingV4 == 2; }},
      {"CodePage", [](F f, D) { f.cbCodePage->setCurrentIndex(2); },
       [](S s) { return s.CodePage == app::CodePageNames().at(2); }},
      {"V1Text", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgV1Text, 2); },
       [](S s) { return s.V1TextChoice() == app::TV1Text::Keep; }},
      {"UnsynchroniseID3", [](F f, D) { f.cbxUnsynchroniseID3->setChecked(true); },
       [](S s) { return s.UnsynchroniseID3; }},
      {"WriteLyrics3v2", [](F f, D) { f.cbxWriteLyrics3v2->setChecked(true); },
       [](S s) { return s.WriteLyrics3v2 == true; }},
      {"ConfirmSavingTags", [](F f, D) { f.cbxConfirmSavingTags->setChecked(true); },
       [](S s) { return s.ConfirmSavingTags; }},
      {"ConfirmRemovingTags", [](F f, D) { f.cbxConfirmRemovingTags->setChecked(false); },
       [](S s) { return !s.ConfirmRemovingTags; }},
      {"ConfirmPastingTags", [](F f, D) { f.cbxConfirmPastingTags->setChecked(false); },
       [](S s) { return !s.ConfirmPastingTags; }},
      {"ConfirmCuttingTags", [](F f, D) { f.cbxConfirmCuttingTags->setChecked(false); },
       [](S s) { return !s.ConfirmCuttingTags; }},
      {"ConfirmRemovingFrames", [](F f, D) { f.cbxConfirmRemovingFrames->setChecked(false); },
       [](S s) { return !s.ConfirmRemovingFrames; }},
      {"ConfirmCopyingFiles", [](F f, D) { f.cbxConfirmCopyingFiles->setChecked(false); },
       [](S s) { return !s.ConfirmCopyingFiles; }},
      {"ConfirmMovingFiles", [](F f, D) { f.cbxConfirmMovingFiles->setChecked(false); },
       [](S s) { return !s.ConfirmMovingFiles; }},
      {"ConfirmDeletingFiles", [](F f, D) { f.cbxConfirmDeletingFiles->setChecked(false); },
       [](S s) { return !s.ConfirmDeletingFiles; }},
      {"DefaultFrameLanguage", [](F f, D) { f.cbFramesLanguage->setCurrentIndex(5); },
       [](S s) { return s.DefaultFrameLanguage == 5; }},
      {"CaseLetters", [](F f, D) { f.cbCaseLetters->setCurrentIndex(3); }, [](S s) { return s.CaseLetters == 3; }},
      {"InitialCapsMask", [](F f, D) { f.edSymbolsMask->setText(QStringLiteral(" -.")); },
       [](S s) { return s.InitialCapsMask == QLatin1String(" -."); }},
      {"ShowVisualization", [](F f, D) { f.cbxShowVisualization->setChecked(false); },
       [](S s) { return !s.ShowVisualization; }},
      {"ShowPeaks", [](F f, D) { f.cbxShowPeaks->setChecked(false); }, [](S s) { return !s.ShowPeaks; }},
      {"BackgroundColor",
       [](F f, D d) {
         // QColor(1, 2, 3) is expected as 0x030201, red in the low byte as with the row colours.
         d.ColorAnswers.push_back(QColor(1, 2, 3));
         f.sbBackgroundColor->click();
       },
       [](S s) { return s.BackgroundColor == 0x030201u; }},
      {"BandsColor",
       [](F f, D d) {
         d.ColorAnswers.push_back(QColor(4, 5, 6));
         f.sbBandsColor->click();
       },
       [](S s) { return s.BandsColor == 0x060504u; }},
      {"PeaksColor",
       [](F f, D d) {
         d.ColorAnswers.push_back(QColor(7, 8, 9));
         f.sbPeaksColor->click();
       },
       [](S s) { return s.PeaksColor == 0x090807u; }},
      {"DrawMode", [](F f, D) { TSettingsForm::SetRadioIndex(f.rgDrawMode, 2); }, [](S s) { return s.DrawMode == 2; }},
      {"BandWidth", [](F f, D) { f.tbBandWidth->setValue(7); }, [](S s) { return s.BandWidth == 7; }},
      {"PeakFall", [](F f, D) { f.edPeakFall->setValue(4); }, [](S s) { return s.PeakFall == 4; }},
      {"BandFall", [](F f, D) { f.edBandFall->setValue(9); }, [](S s) { return s.BandFall == 9; }},
  };
}

TEST(SettingsForm, EveryValueGoesThroughTheDialogIntoTheStoreAndTheWindow) {
  TWindow w;
  const std::vector<TValueCase> cases = EveryValue();
  // A case that already held before the dialog would pass without the dialog doing anything, so
  // each must fail here.
  for (const TValueCase& c : cases) EXPECT_FALSE(c.Holds(w.Form->Settings())) << c.Name << " already holds";
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        // All edits happen in one opening; colour answers are queued and taken in the order of the
        // clicks.
        for (const TValueCase& c : cases) c.Edit(f, *w.Dialogs);
      },
      true);

  // The window's working copy at once; General (and the tag values there) in the store
  // at once, Player when the window closes.
  for (const TValueCase& c : cases) EXPECT_TRUE(c.Holds(w.Form->Settings())) << c.Name;
  // Read while the window is still open, to see what OK alone wrote.
  const TMainSettings stored = ReadStore(w.Ini);
  // The Player values reach the store only when the window closes, so they are skipped here and
  // checked after close.
  const std::set<std::string> atClose{"ShowVisualization", "ShowPeaks", "BackgroundColor", "BandsColor", "PeaksColor",
                                      "DrawMode",          "BandWidth", "PeakFall",        "BandFall"};
  for (const TValueCase& c : cases) {
    if (atClose.count(c.Name)) continue;
    EXPECT_TRUE(c.Holds(stored)) << c.Name << " in the store";
  }
  // No message box was shown, so the store was written without error.
  EXPECT_TRUE(w.Dialogs->Boxes.empty());

  // The window follows: the list, the tag work, the spectrum display.
  EXPECT_FALSE(testutil::FileList(*w.Form)->styleSheet().isEmpty());
  EXPECT_EQ(w.Form->Work().Writer().Settings.CaseLetters, 3);
  EXPECT_EQ(w.Form->Work().Writer().Settings.V1Text, app::TV1Text::Keep);
  EXPECT_EQ(w.Form->Work().Writer().Settings.InitialCapsMask, QLatin1String(" -."));
  // Radio index 0 of the version group is expected as ID3v2.2 on the tag writer.
  EXPECT_EQ(w.Form->Work().Writer().ID3v2Tag.VersionToSave(), tags::ive2_2);
  EXPECT_EQ(w.Form->Work().Languages().DefaultIndex(), 5);
  EXPECT_FALSE(testutil::FindAction(*w.Form, "aShowVisualization")->isChecked());
  // Draw mode 2 shows as the pmiLines menu item being checked.
  EXPECT_TRUE(testutil::Part<QAction>(*w.Form, "pmiLines")->isChecked());
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->DrawMode(), app::TDrawMode(2));
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->BandWidth(), 7);
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->PeakFall(), 4);
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->BandFall(), 9);
  EXPECT_FALSE(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->ShowPeaks());
  // The colours chosen come back unchanged, for example 0x030201 as QColor(1, 2, 3).
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->Color(), QColor(1, 2, 3));
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->BandsColor(), QColor(4, 5, 6));
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->PeaksColor(), QColor(7, 8, 9));

  // A second opening shows what was stored, and closing the window keeps the Player values.
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        EXPECT_EQ(f.tbBandWidth->value(), 7);
        EXPECT_EQ(TSettingsForm::RadioIndex(f.rgReadTag), 0);
        EXPECT_EQ(f.cbCodePage->currentIndex(), 2);
        EXPECT_EQ(TSettingsForm::RadioIndex(f.rgV1Text), 2);
        EXPECT_EQ(f.sbOddRowColor->Value(), 0x332211u);
        EXPECT_FALSE(f.cbxUseWriteHistory->isChecked());
        EXPECT_EQ(f.edWriteHistoryLimit->value(), 4096);
        // The limit keeps its value but is disabled because its box is unchecked.
        EXPECT_FALSE(f.edWriteHistoryLimit->isEnabled());
      },
      false);
  // Closing writes the Player values, so after this every case holds in the store.
  w.Form->close();
  const TMainSettings closed = ReadStore(w.Ini);
  for (const TValueCase& c : cases) EXPECT_TRUE(c.Holds(closed)) << c.Name << " after close";
}

// The controls that depend on another are enabled only while it allows them; the folder
// chooser starts at the edit's folder with its fixed texts.
TEST(SettingsForm, DependentControlsFollowTheirSwitch) {
  // A script for a form built directly, with no window around it; no answers are queued.
  testutil::TDialogScript dialogs;
  app::TSettingsChoice choice;
  choice.General.SpecificFolder = QStringLiteral("/srv/start");
  // Only the specific folder differs from a default choice; the environment is left empty.
  TSettingsForm f(nullptr, choice, {});
  // Row colours are off by default, so both colour buttons start disabled.
  EXPECT_FALSE(f.sbOddRowColor->isEnabled());
  EXPECT_FALSE(f.sbEvenRowColor->isEnabled());
  f.cbxUseColorRows->setChecked(true);
  EXPECT_TRUE(f.sbOddRowColor->isEnabled());
  EXPECT_TRUE(f.sbEvenRowColor->isEnabled());

  // "Last folder" is checked by default, so the folder edit and its button are disabled.
  EXPECT_TRUE(f.rbLastFolder->isChecked());
  EXPECT_FALSE(f.edSpecificFolder->isEnabled());
  EXPECT_FALSE(f.btSpecificFolder->isEnabled());
  f.rbSpecificFolder->setChecked(true);
  EXPECT_TRUE(f.edSpecificFolder->isEnabled());
  EXPECT_TRUE(f.btSpecificFolder->isEnabled());
  f.btSpecificFolder->click();  // Cancel: the edit keeps its folder
  ASSERT_EQ(dialogs->FolderRequests.size(), 1u);
  EXPECT_EQ(dialogs->FolderRequests[0].Title, QLatin1String("Browse for folder"));
  EXPECT_EQ(dialogs->FolderRequests[0].Status, QLatin1String("Select a folder"));
  // The chooser starts at the edit's folder, here "/srv/start".
  EXPECT_EQ(dialogs->FolderRequests[0].StartFolder, QLatin1String("/srv/start"));
  EXPECT_EQ(f.edSpecificFolder->text(), QLatin1String("/srv/start"));

  // The history's limit, like the tag cache's, only while its box is ticked; the label
  // goes with its box.
  const struct {
    const char* Name;
    QCheckBox* Box;
    QLabel* Label;
    QSpinBox* Limit;
  } limits[] = {{"TagCache", f.cbxUseTagCache, f.lbTagCacheLimit, f.edTagCacheLimit},
                {"WriteHistory", f.cbxUseWriteHistory, f.lbWriteHistoryLimit, f.edWriteHistoryLimit}};
  for (const auto& l : limits) {
    SCOPED_TRACE(l.Name);
    // Both boxes start ticked in a default choice.
    EXPECT_TRUE(l.Box->isChecked());
    EXPECT_EQ(l.Label->buddy(), l.Limit);
    for (const bool on : {false, true}) {
      l.Box->setChecked(on);
      EXPECT_EQ(l.Limit->isEnabled(), on);
      EXPECT_EQ(l.Label->isEnabled(), on);
    }
  }
  // The spin box takes its range and start value from the same constants the program uses.
  EXPECT_EQ(f.edWriteHistoryLimit->minimum(), app::kMinimumWriteHistoryLimit);
  EXPECT_EQ(f.edWriteHistoryLimit->maximum(), app::kMaximumWriteHistoryLimit);
  EXPECT_EQ(f.edWriteHistoryLimit->value(), app::kDefaultWriteHistoryLimit);

  // 2.2 and 2.3 share one encoding box, 2.4 has its own.
  for (int version : {0, 1, 2}) {
    TSettingsForm::SetRadioIndex(f.rgWriteVersion, version);
    EXPECT_EQ(f.cbVer4Encoding->isEnabled(), version == 2) << version;
    EXPECT_EQ(f.cbVer3Encoding->isEnabled(), version != 2) << version;
  }
  // Set default puts the 34 characters back.
  f.edSymbolsMask->setText(QStringLiteral("x"));
  f.btMaskDefault->click();
  EXPECT_EQ(f.edSymbolsMask->text(), app::DefaultInitialCapsMask());
  EXPECT_EQ(f.edSymbolsMask->text().size(), 34);
}

// No colour answer is queued, so the chooser acts as cancelled.
TEST(SettingsForm, AColourChooserCancelledKeepsTheColour) {
  TWindow w;
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        const app::TColorValue before = f.sbBandsColor->Value();
        f.sbBandsColor->click();  // no answer: Cancel
        EXPECT_EQ(f.sbBandsColor->Value(), before);
        ASSERT_EQ(w.Dialogs->ColorRequests.size(), 1u);
        // The chooser is asked with the current colour, converted for the form's palette.
        EXPECT_EQ(w.Dialogs->ColorRequests[0], app::FromColorValue(before, f.palette()));
      },
      true);
  // The default band colour is still in effect after OK.
  EXPECT_EQ(w.Form->Settings().BandsColor, app::TPlayerSettings().BandsColor);
}

TEST(SettingsForm, GenresAreSortedOnceAndAnEmptyOneIsRefused) {
  // The store starts with one user genre, "Polka", in the General section.
  TWindow w([](TRegistryExt& store) {
    store.OpenKey(QStringLiteral("General"));
    store.WriteStringList(QStringLiteral("UserDefinedGenres"), {QStringLiteral("Polka")});
  });
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        ASSERT_EQ(f.lbxGenres->count(), 1);
        // The list keeps insertion order and the duplicate: Polka, Rock, Jazz, Rock gives four
        // rows. The empty add below is refused.
        for (const char* genre : {"Rock", "Jazz", "Rock"}) {
          f.edGenre->setText(QString::fromLatin1(genre));
          f.btAddGenre->click();
        }
        f.edGenre->clear();
        f.btAddGenre->click();  // nothing to add
        EXPECT_EQ(f.lbxGenres->count(), 4);
        // Edit with an empty field: the warning, the list as it was.
        f.lbxGenres->setCurrentRow(0);
        f.btEditGenre->click();
        ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
        EXPECT_EQ(w.Dialogs->Boxes[0].Kind, app::bkWarning);
        EXPECT_EQ(w.Dialogs->Boxes[0].Caption, QLatin1String("Warning"));
        EXPECT_EQ(w.Dialogs->Boxes[0].Text, QLatin1String("You have not entered a value for the genre field."));
        EXPECT_EQ(f.lbxGenres->item(0)->text(), QLatin1String("Polka"));
        // Edit replaces the selected item; Delete removes every selected one.
        f.edGenre->setText(QStringLiteral("Blues"));
        f.btEditGenre->click();
        EXPECT_EQ(f.lbxGenres->item(0)->text(), QLatin1String("Blues"));
        f.lbxGenres->clearSelection();
        // The rows are Blues, Rock, Jazz, Rock, so row 2 is Jazz.
        f.lbxGenres->item(2)->setSelected(true);  // Jazz
        f.btDeleteGenre->click();
        EXPECT_EQ(f.lbxGenres->count(), 3);
      },
      true);
  // What is left, Blues, Rock, Rock, is sorted and stripped of the duplicate when saved, which
  // gives Blues, Rock.
  const QStringList expected{QStringLiteral("Blues"), QStringLiteral("Rock")};
  EXPECT_EQ(w.Form->Settings().UserDefinedGenres, expected);
  EXPECT_EQ(ReadStore(w.Ini).UserDefinedGenres, expected);
}

TEST(SettingsForm, Version24WithUtf8StoresEncodingV4Three) {
  TWindow w([](TRegistryExt& store) {
    store.OpenKey(QStringLiteral("General"));
    // A stored 2.3 encoding of 1, to show that switching to 2.4 leaves it untouched.
    store.WriteInteger(QStringLiteral("TextEncodingV3"), 1);
  });
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        EXPECT_EQ(f.cbVer3Encoding->currentIndex(), 1);
        TSettingsForm::SetRadioIndex(f.rgWriteVersion, 2);
        EXPECT_TRUE(f.cbVer4Encoding->isEnabled());
        EXPECT_FALSE(f.cbVer3Encoding->isEnabled());
        // Index 3 of the 2.4 box is expected as UTF-8 on the writer.
        f.cbVer4Encoding->setCurrentIndex(3);
      },
      true);
  EXPECT_EQ(w.Form->Work().Writer().ID3v2Tag.VersionToSave(), tags::ive2_4);
  EXPECT_EQ(w.Form->Work().Writer().ID3v2Tag.Encoding(), tags::ienUTF_8);
  const TMainSettings stored = ReadStore(w.Ini);
  // value_or(-1) makes a missing value fail the comparison.
  EXPECT_EQ(stored.VersionToSave.value_or(-1), 2);
  EXPECT_EQ(stored.TextEncodingV4.value_or(-1), 3);
  // The 2.3 encoding keeps its stored 1 although its box was disabled.
  EXPECT_EQ(stored.TextEncodingV3.value_or(-1), 1);
}

TEST(SettingsForm, CancelAfterChangingEveryPageChangesNothing) {
  TWindow w;
  // The store's raw bytes are taken before opening, so any write during Cancel shows up, even one
  // that writes the same values.
  const QByteArray storeBefore = FileBytes(w.Ini);
  const TMainSettings before = w.Form->Settings();
  const QString caption = testutil::FindAction(*w.Form, "aSettings")->text();
  const QString sheet = testutil::FileList(*w.Form)->styleSheet();
  w.Open(
      "aSettings",
      [&](TSettingsForm& f) {
        // Every page is changed, a genre is added and another language is selected before Cancel.
        for (const TValueCase& c : EveryValue()) c.Edit(f, *w.Dialogs);
        f.edGenre->setText(QStringLiteral("Rock"));
        f.btAddGenre->click();
        const QList<QTreeWidgetItem*> german = f.lvLanguages->findItems(QStringLiteral("German"), Qt::MatchExactly);
        ASSERT_EQ(german.size(), 1);
        f.lvLanguages->setCurrentItem(german[0]);
      },
      false);
  EXPECT_EQ(FileBytes(w.Ini), storeBefore);
  EXPECT_TRUE(w.Form->Settings() == before);
  EXPECT_EQ(testutil::FindAction(*w.Form, "aSettings")->text(), caption);
  EXPECT_EQ(testutil::FileList(*w.Form)->styleSheet(), sheet);
  EXPECT_EQ(testutil::Part<app::TBASSVisualization>(*w.Form, "Visualization")->BandWidth(), before.BandWidth);
  // The default draw mode's menu item stays checked, although draw mode 2 was chosen in the
  // dialog.
  EXPECT_TRUE(testutil::Part<QAction>(*w.Form, "pmiThickBands")->isChecked());
}

// Each shipped translation is offered on the Language page; choosing it translates the
// window at once, Qt's own texts with it, and the next dialog opens in it.
TEST(SettingsForm, OkOnTheLanguagePageTranslatesTheWindow) {
  const struct {
    const char* Language;
    const char* Settings;  // the caption of aSettings and the dialog's title
    const char* CodePage;  // the label of the code page, a message text
    const char* Cancel;    // Qt's own Cancel button, "" where Qt's translation is missing
  } cases[] = {
      {"German", "Einstellungen", "Codepage der ID3v1- und Lyrics3-Texte", "Abbrechen"},
      {"Russian", "Настройки", "Кодовая страница текстов ID3v1 и Lyrics3", "Отмена"},
      {"French", "Paramètres", "Page de code des textes ID3v1 et Lyrics3", "Annuler"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    TWindow w;
    // Each case starts from a new window in English.
    ASSERT_EQ(testutil::FindAction(*w.Form, "aSettings")->text(), QLatin1String("Settings"));
    w.Open(
        "aLanguage",
        [&](TSettingsForm& f) {
          // aLanguage opens the dialog on the Language page.
          EXPECT_EQ(f.Page(), app::spLanguage);
          const QList<QTreeWidgetItem*> rows =
              f.lvLanguages->findItems(QString::fromLatin1(c.Language), Qt::MatchExactly);
          ASSERT_EQ(rows.size(), 1);
          f.lvLanguages->setCurrentItem(rows[0]);
        },
        true);
    EXPECT_EQ(w.Form->Language().Language(), QLatin1String(c.Language));
    EXPECT_EQ(testutil::FindAction(*w.Form, "aSettings")->text(), QString::fromUtf8(c.Settings));
    EXPECT_EQ(ReadStore(w.Ini).Language, QLatin1String(c.Language));
    // Path of Qt's own translation for the language. Its Cancel text is checked only where that
    // file exists.
    const QString qtFile = QStringLiteral("%1/qtbase_%2.qm")
                               .arg(app::QtTranslationsFolder(),
                                    app::TLangResource::QtLocaleName(QString::fromLatin1(c.Language),
                                                                     w.Form->Language().LoadLanguageFile()));
    if (QFileInfo::exists(qtFile)) {
      EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.Cancel));
    }
    // The next opening is in the language too, with the code page's label from the messages.
    w.Open(
        "aSettings",
        [&](TSettingsForm& f) {
          EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.Settings));
          EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lbCodePage"))->text(), QString::fromUtf8(c.CodePage));
          // An opening through aSettings starts on the General page.
          EXPECT_EQ(f.Page(), app::spGeneral);
        },
        false);
  }
  // Qt's texts are put back to English after the loop, so tests run later in the same process see
  // English.
  app::InstallQtTranslation(QStringLiteral("English"));
}

// A hand-edited store: each value outside what its control offers shows the default,
// and OK stores the default.
TEST(SettingsForm, StoredValuesOutOfRangeShowAndStoreTheDefault) {
  const struct {
    const char* Section;
    const char* Key;
    QVariant Stored;
    std::function<bool(const TSettingsForm&)> ShowsDefault;
    std::function<bool(const TMainSettings&)> StoresDefault;  // Player values: after close
  } cases[] = {
      {"General", "ReadTag", 7, [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgReadTag) == 2; },
       [](const TMainSettings& s) { return s.ReadTag == 2; }},
      {"General", "WriteTag", -1, [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgWriteTag) == 2; },
       [](const TMainSettings& s) { return s.WriteTag == 2; }},
      {"General", "RemoveTag", 3, [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgRemoveTag) == 2; },
       [](const TMainSettings& s) { return s.RemoveTag == 2; }},
      {"General", "VersionToSave", 9,
       [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgWriteVersion) == 1; },
       [](const TMainSettings& s) { return s.VersionToSave == 1; }},
      {"General", "CaseLetters", 5, [](const TSettingsForm& f) { return f.cbCaseLetters->currentIndex() == 0; },
       [](const TMainSettings& s) { return s.CaseLetters == 0; }},
      {"General", "TextEncodingV3", 2, [](const TSettingsForm& f) { return f.cbVer3Encoding->currentIndex() == 0; },
       [](const TMainSettings& s) { return s.TextEncodingV3 == 0; }},
      {"General", "TextEncodingV4", 4, [](const TSettingsForm& f) { return f.cbVer4Encoding->currentIndex() == 0; },
       [](const TMainSettings& s) { return s.TextEncodingV4 == 0; }},
      {"General", "DefaultFrameLanguage", 100000,
       [](const TSettingsForm& f) { return f.cbFramesLanguage->currentText().contains(QLatin1String("[eng]")); },
       [](const TMainSettings& s) { return s.DefaultFrameLanguage == tags::TISO_639_2().DefaultIndex(); }},
      {"General", "CodePage", QStringLiteral("Klingon"),
       [](const TSettingsForm& f) { return f.cbCodePage->currentText() == QLatin1String("Windows-1252"); },
       [](const TMainSettings& s) { return s.CodePage == QLatin1String("Windows-1252"); }},
      {"General", "V1Text", 9, [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgV1Text) == 0; },
       [](const TMainSettings& s) { return s.V1TextChoice() == app::TV1Text::Approximate; }},
      {"Player", "DrawMode", 3, [](const TSettingsForm& f) { return TSettingsForm::RadioIndex(f.rgDrawMode) == 1; },
       [](const TMainSettings& s) { return s.DrawMode == 1; }},
      {"Player", "BandWidth", 500, [](const TSettingsForm& f) { return f.tbBandWidth->value() == 5; },
       [](const TMainSettings& s) { return s.BandWidth == 5; }},
      {"Player", "PeakFall", 0, [](const TSettingsForm& f) { return f.edPeakFall->value() == 1; },
       [](const TMainSettings& s) { return s.PeakFall == 1; }},
      {"Player", "BandFall", 11, [](const TSettingsForm& f) { return f.edBandFall->value() == 3; },
       [](const TMainSettings& s) { return s.BandFall == 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    TWindow w([&](TRegistryExt& store) {
      store.OpenKey(QString::fromLatin1(c.Section));
      // A string value is written as a string, anything else as an integer.
      if (c.Stored.typeId() == QMetaType::QString)
        store.WriteString(QString::fromLatin1(c.Key), c.Stored.toString());
      else
        store.WriteInteger(QString::fromLatin1(c.Key), c.Stored.toInt());
    });
    w.Open(
        "aSettings", [&](TSettingsForm& f) { EXPECT_TRUE(c.ShowsDefault(f)); }, true);
    EXPECT_TRUE(c.StoresDefault(w.Form->Settings()));
    // Closing writes the Player values, so the store check covers those cases too.
    w.Form->close();
    EXPECT_TRUE(c.StoresDefault(ReadStore(w.Ini)));
  }
}

TEST(SettingsForm, AStoreThatCannotBeWrittenSaysSo) {
  testutil::TTempFolder root;
  // A folder that cannot be made, whoever runs the test: its parent is a file.
  const std::string blocker = root.Put("blocker", {1});
  const QString ini = QString::fromStdString(blocker + "/Sonivex.ini");
  TWindow w({}, ini);
  w.Open(
      "aSettings", [](TSettingsForm& f) { f.cbxShowHiddenFiles->setChecked(true); }, true);
  // One error box, in English because no language was set, naming the store's path.
  ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(w.Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(w.Dialogs->Boxes[0].Text, QStringLiteral("Write param failed on ") + ini);
  // The window keeps the values all the same.
  EXPECT_TRUE(w.Form->Settings().ShowHiddenFiles);
}

// The store is written again when the window closes (its size, the columns, the
// history): a failure then is told in the window's language too.
TEST(SettingsForm, AStoreThatCannotBeWrittenAtCloseSaysSoInTheWindowsLanguage) {
  testutil::TTempFolder root;
  const std::string blocker = root.Put("blocker", {1});
  const QString ini = QString::fromStdString(blocker + "/Sonivex.ini");
  TWindow w({}, ini);
  // Messages are loaded after the language is set, so the closing error comes in German.
  w.Form->Language().SetLanguage(QStringLiteral("German"));
  w.Form->Language().LoadMessages();
  // Closing writes the store, which fails under the blocker file and shows the box.
  w.Form->close();
  ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(w.Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(w.Dialogs->Boxes[0].Text, QStringLiteral("Schreiben der Einstellungen fehlgeschlagen: ") + ini);
}

TEST(SettingsForm, HelpOpensThePagesTopic) {
  // Indexed by page number, in TSettingsPage order.
  const char* const topics[] = {"setting_general.html", "setting_tags.html",   "setting_advanced.html",
                                "setting_genres.html",  "setting_player.html", "setting_language.html"};
  for (int page = 0; page < app::kSettingsPageCount; ++page) {
    // A new script for each page, so the URL and box lists count from zero.
    testutil::TDialogScript dialogs;
    TSettingsForm form(nullptr, {}, {}, app::TSettingsPage(page));
    form.btHelp->click();
    ASSERT_EQ(dialogs->OpenedUrls.size(), 1u);
    EXPECT_TRUE(dialogs->OpenedUrls[0].toLocalFile().endsWith(QLatin1String(topics[page])))
        << dialogs->OpenedUrls[0].toString().toStdString();
    // Without a browser the box says where the page is.
    dialogs->OpenUrlAnswers = {false};
    form.btHelp->click();
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    // OpenedUrls[1] holds the second attempt, the one answered false; the box gives that path with
    // native separators.
    EXPECT_TRUE(dialogs->Boxes[0].Text.contains(QDir::toNativeSeparators(dialogs->OpenedUrls[1].toLocalFile())))
        << dialogs->Boxes[0].Text.toStdString();
  }
}

// ---- Every control has a name, as the main window's walk checks it.

bool InsideAnotherControl(const QWidget* widget) {
  // Walks every ancestor. Parts inside a combo box, spin box, tab bar, scroll bar or item view are
  // skipped, since the user reaches them through that owner.
  for (const QObject* parent = widget->parent(); parent; parent = parent->parent())
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QTabBar*>(parent) || qobject_cast<const QScrollBar*>(parent) ||
        qobject_cast<const QAbstractItemView*>(parent))
      return true;
  return false;
}

bool IsControl(const QWidget* widget) {
  // QScrollBar derives from QAbstractSlider, so it is ruled out before the slider test below.
  if (qobject_cast<const QScrollBar*>(widget)) return false;
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
         qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

TEST(SettingsForm, EveryControlHasAnObjectNameAndAnAccessibleName) {
  for (const char* language : {"English", "German", "Russian", "French"}) {
    SCOPED_TRACE(language);
    testutil::TDialogScript dialogs;
    // The form is built directly with the resource's language list and file, plus one frame
    // language, so the combo boxes are filled.
    app::TLangResource resource(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    resource.SetLanguage(QString::fromLatin1(language));
    app::TSettingsEnvironment environment;
    environment.FrameLanguages << QStringLiteral("English [eng]");
    environment.Languages = resource.ListLanguages();
    environment.LanguageFile = resource.LoadLanguageFile();
    TSettingsForm form(nullptr, {}, environment);
    form.show();
    QStringList unnamed, anonymous;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
      if (!IsControl(widget) || InsideAnotherControl(widget)) continue;
      // `anonymous` collects the class names of controls without an object name; `unnamed`
      // collects the object names of controls without an accessible name.
      if (widget->objectName().isEmpty()) anonymous << QString::fromLatin1(widget->metaObject()->className());
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) unnamed << widget->objectName();
    }
    // Joined into one string, so a failure lists every offender at once.
    EXPECT_EQ(anonymous.join(u' ').toStdString(), "");
    EXPECT_EQ(unnamed.join(u' ').toStdString(), "");
    if (QLatin1String(language) == QLatin1String("German")) {
      // One translated accessible name is checked, to show that the names follow the language.
      EXPECT_EQ(form.sbOddRowColor->accessibleName(), QStringLiteral("Ungerade Zeile"));
    }
  }
}

}  // namespace
