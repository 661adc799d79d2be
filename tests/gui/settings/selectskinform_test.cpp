// The skin dialog over the main window: the list of skins of a folder, the preselected
// current skin, the live preview on the preview alone, OK and Cancel, the folder button;
// and the window's skin at start and at exit.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>

#include "mainform.h"
#include "mainformparts.h"
#include "scripteddialogs.h"
#include "selectskinform.h"
#include "settingsform.h"
#include "skinpreviewform.h"

namespace {

const QStringList kShipped = {QStringLiteral("Black Box"), QStringLiteral("Daylight"),
                              QStringLiteral("High Contrast")};

// Looks up the sheet text of a built-in skin by name in the map that ProgramBuiltInSkins returns,
// so tests compare style sheets with the program's own text rather than copies of it.
QString BuiltIn(const QString& name) { return app::TSkinManager::ProgramBuiltInSkins().at(name); }

// Creates or truncates the file and writes the bytes. The ASSERT inside a void helper only returns
// from this helper, so a failed open is reported but the calling test runs on.
void Write(const QString& file, const QByteArray& bytes) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
  out.write(bytes);
}

// Gives the item texts in row order, so comparing with a QStringList checks the order of the list
// as well as its content.
QStringList Entries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries << list.item(i)->text();
  return entries;
}

// Each test gets its own temporary root, a dialog script and at most one main window. The
// application style sheet is global to qApp, so it is cleared before and after each test;
// otherwise a skin applied in one test would still show in the next.
class SkinDialog : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Root.isValid());
    qApp->setStyleSheet(QString());
  }
  void TearDown() override {
    // The window is destroyed before the sheet is cleared, so whatever the window applies while it
    // goes away cannot reach the next test.
    Form.reset();
    qApp->setStyleSheet(QString());
  }
  QString Path(const QString& name) const { return Root.filePath(name); }
  // mkpath also succeeds for a folder that already exists, so a test that asks twice for the same
  // name gets the same folder back. EXPECT rather than ASSERT keeps the helper usable as a value.
  QString Folder(const QString& name) const {
    EXPECT_TRUE(QDir().mkpath(Path(name)));
    return Path(name);
  }
  // The store lives inside the temporary root, so each test starts from a store of its own.
  QString Ini() const { return Path(QStringLiteral("Sonivex.ini")); }
  // The main window over a store that names the skins folder and the skin.
  app::TMainForm& Open(const QString& skinsFolder, const QString& skinName, bool useSkins = true) {
    {
      // The inner scope destroys the QSettings before the window is built, which writes the three
      // values to the file the window then reads.
      QSettings ini(Ini(), QSettings::IniFormat);
      ini.setValue("SkinsFolder", skinsFolder);
      ini.setValue("SkinName", skinName);
      ini.setValue("UseSkins", useSkins);
    }
    // Assigning a new window destroys any window Form held before.
    Form = std::make_unique<app::TMainForm>(Ini());
    // No skins of the user's own: the lists are what the folder and the program hold.
    Form->Skins().SetUserSkinsFolder(Path(QStringLiteral("user")));
    return *Form;
  }
  // Runs aSelectSkin with `answer` as the dialog's whole life (shown first, as exec
  // shows it); Close when the answer leaves it open.
  void Run(const std::function<void(app::TSelectSkinForm&)>& answer) {
    // Counts how often the program runs a dialog; each trigger must run exactly one.
    int opened = 0;
    // The hook captures `answer` and `opened` by reference, so it is cleared after the trigger and
    // does not outlive this call.
    Dialogs->ExecDialog = [&](QDialog& dialog) {
      ++opened;
      // A dialog of another type gives nullptr: the failure is recorded and the answer is skipped,
      // but the dialog is still closed below.
      auto* typed = dynamic_cast<app::TSelectSkinForm*>(&dialog);
      EXPECT_TRUE(typed);
      dialog.show();
      if (typed) answer(*typed);
      // An answer that only inspects the dialog leaves it visible; it then ends as Rejected, the
      // same as Cancel. After OK or Cancel it is hidden already and keeps its own result.
      if (dialog.isVisible()) dialog.done(QDialog::Rejected);
      return dialog.result();
    };
    // Triggering the action runs the dialog synchronously through ExecDialog, so every answer has
    // finished by the time trigger returns.
    testutil::FindAction(*Form, "aSelectSkin")->trigger();
    Dialogs->ExecDialog = nullptr;
    EXPECT_EQ(opened, 1);
  }
  // Exactly one row must match the name. The ASSERT in a static helper only ends the helper, so a
  // failed match leaves the selection unchanged.
  static void Choose(app::TSelectSkinForm& dialog, const QString& name) {
    const QList<QListWidgetItem*> found = dialog.lbxSkinList->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // Making the row current is what the later checks rely on to enable OK and to move the preview
    // to that skin.
    dialog.lbxSkinList->setCurrentItem(found.first());
  }

  // Members are destroyed in reverse order: Form goes before the script and the temporary folder.
  QTemporaryDir Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
};

TEST_F(SkinDialog, WithoutASkinsFolderSkinningIsOffAndTheBuiltInSkinsAreListed) {
  // "no/Skins" is never created, so the stored folder does not exist.
  app::TMainForm& form = Open(Path("no/Skins"), "Black Box");
  EXPECT_FALSE(form.Skins().Active());
  EXPECT_EQ(qApp->styleSheet(), QString());
  Run([&](app::TSelectSkinForm& dialog) {
    EXPECT_EQ(dialog.edDirectorySkin->text(), Path("no/Skins"));
    // With no folder to read, only the built-in skins are listed, in kShipped order.
    EXPECT_EQ(Entries(*dialog.lbxSkinList), kShipped);
  });
}

TEST_F(SkinDialog, OpeningPreselectsTheCurrentSkinWithOkEnabledAndPreviewsIt) {
  const QString folder = Folder("Skins");
  // A .qss file in the folder is listed under its base name, here "Autumn".
  Write(folder + "/Autumn.qss", "QWidget { background-color: #804000; }");
  app::TMainForm& form = Open(folder, "Autumn");
  ASSERT_TRUE(form.Skins().Active());
  Run([&](app::TSelectSkinForm& dialog) {
    // Skins from the folder come before the built-in ones.
    EXPECT_EQ(Entries(*dialog.lbxSkinList), QStringList({"Autumn", "Black Box", "Daylight", "High Contrast"}));
    EXPECT_EQ(dialog.SelectedSkin(), "Autumn");
    EXPECT_TRUE(dialog.btOK->isEnabled());
    EXPECT_TRUE(dialog.btOK->isDefault());
    ASSERT_TRUE(dialog.Preview());
    EXPECT_TRUE(dialog.Preview()->isVisible());
    EXPECT_EQ(dialog.Preview()->parentWidget(), dialog.pSkinPreview);
    EXPECT_EQ(dialog.Preview()->styleSheet(), "QWidget { background-color: #804000; }");
  });
}

TEST_F(SkinDialog, AFolderWithoutSkinsWhileNoneWasChosenHidesThePreviewAndDisablesOk) {
  const QString folder = Folder("Skins");
  Write(folder + "/Autumn.qss", "QWidget {}");
  Open(folder, "Autumn");
  Run([&](app::TSelectSkinForm& dialog) {
    ASSERT_TRUE(dialog.Preview()->isVisible());
    // Setting the text alone re-reads the list. "Empty" holds no .qss file, so "Autumn" disappears
    // and no row is left selected.
    dialog.edDirectorySkin->setText(Folder("Empty"));
    EXPECT_EQ(Entries(*dialog.lbxSkinList), kShipped);
    EXPECT_EQ(dialog.SelectedSkin(), QString());
    EXPECT_FALSE(dialog.btOK->isEnabled());
    EXPECT_FALSE(dialog.Preview()->isVisible());
    EXPECT_FALSE(dialog.Preview()->PreviewManager.Active());
    // A folder that does not exist lists the built-in skins alone too.
    dialog.edDirectorySkin->setText(Path("gone"));
    EXPECT_EQ(Entries(*dialog.lbxSkinList), kShipped);
    // Choosing one shows it again.
    Choose(dialog, "Daylight");
    EXPECT_TRUE(dialog.btOK->isEnabled());
    EXPECT_TRUE(dialog.Preview()->isVisible());
  });
}

TEST_F(SkinDialog, CancelLeavesTheApplicationsSheetWhileThePreviewHadShownTheChosenSkin) {
  app::TMainForm& form = Open(Folder("Skins"), "Black Box");
  // UseSkins defaults to true in Open, and the stored built-in skin is applied at start.
  ASSERT_EQ(qApp->styleSheet(), BuiltIn("Black Box"));
  Run([&](app::TSelectSkinForm& dialog) {
    Choose(dialog, "Daylight");
    EXPECT_EQ(dialog.Preview()->styleSheet(), BuiltIn("Daylight"));
    EXPECT_TRUE(dialog.Preview()->isVisible());
    // The preview wears it alone.
    EXPECT_EQ(qApp->styleSheet(), BuiltIn("Black Box"));
    // The dialog itself carries no sheet; only the preview wears the chosen skin.
    EXPECT_EQ(dialog.styleSheet(), QString());
    // Cancel hides the dialog, so Run does not reject it a second time.
    dialog.btCancel->click();
  });
  EXPECT_EQ(qApp->styleSheet(), BuiltIn("Black Box"));
  EXPECT_EQ(form.Skins().SkinName(), "Black Box");
  EXPECT_EQ(form.Settings().SkinName, "Black Box");
}

TEST_F(SkinDialog, OkSkinsTheProgramAtOnceAndTheChoiceIsWrittenAtExit) {
  const QString folder = Folder("Skins");
  const QString other = Folder("Other");
  // Only "Other" holds Autumn, so choosing it requires switching the folder first.
  Write(other + "/Autumn.qss", "QWidget { color: #101010; }");
  app::TMainForm& form = Open(folder, "Black Box");
  Run([&](app::TSelectSkinForm& dialog) {
    dialog.edDirectorySkin->setText(other);
    Choose(dialog, "Autumn");
    dialog.btOK->click();
  });
  // After OK the application wears the file's sheet at once, without a restart.
  EXPECT_EQ(qApp->styleSheet(), "QWidget { color: #101010; }");
  EXPECT_EQ(form.Skins().SkinDirectory(), other);
  EXPECT_EQ(form.Skins().SkinName(), "Autumn");
  // Closing writes the store. Resetting Form destroys the window before the file is read here.
  form.close();
  Form.reset();
  QSettings ini(Ini(), QSettings::IniFormat);
  EXPECT_EQ(ini.value("SkinsFolder").toString(), other);
  EXPECT_EQ(ini.value("SkinName").toString(), "Autumn");
}

TEST_F(SkinDialog, ABuiltInSkinChosenWhileTheStoredOneWasMissingShowsAtOnce) {
  // The folder is missing, so the stored "Autumn" cannot be found and skinning stays off.
  app::TMainForm& form = Open(Path("unmounted/Skins"), "Autumn");
  ASSERT_FALSE(form.Skins().Active());
  Run([&](app::TSelectSkinForm& dialog) {
    // The folder does not exist: the built-in skins alone, none preselected.
    EXPECT_EQ(Entries(*dialog.lbxSkinList), kShipped);
    // Nothing is preselected, so OK starts disabled.
    EXPECT_FALSE(dialog.btOK->isEnabled());
    Choose(dialog, "Daylight");
    dialog.btOK->click();
  });
  // OK on a built-in skin turns skinning on even though it was off at start.
  EXPECT_TRUE(form.Skins().Active());
  EXPECT_EQ(qApp->styleSheet(), BuiltIn("Daylight"));
  EXPECT_EQ(form.Settings().SkinName, "Daylight");
}

TEST_F(SkinDialog, WithSkinsOffTheChoiceWaitsAndThePlatformsLookStays) {
  app::TMainForm& form = Open(Folder("Skins"), "Black Box", false);
  EXPECT_EQ(qApp->styleSheet(), QString());
  Run([&](app::TSelectSkinForm& dialog) {
    Choose(dialog, "High Contrast");
    EXPECT_EQ(dialog.Preview()->styleSheet(), BuiltIn("High Contrast"));
    dialog.btOK->click();
  });
  // With UseSkins false, OK records the name but applies no sheet.
  EXPECT_EQ(qApp->styleSheet(), QString());
  EXPECT_EQ(form.Skins().SkinName(), "High Contrast");
  // Switched on later (the settings dialog's "Use skins"), the choice shows.
  form.ChangeSettings([&](app::TMainSettings& s) { s.UseSkins = true; });
  app::ApplyUseSkins(form.Skins(), true);
  EXPECT_EQ(qApp->styleSheet(), BuiltIn("High Contrast"));
}

TEST_F(SkinDialog, TheFolderButtonAsksForAFolderAndTheFieldTakesIt) {
  const QString folder = Folder("Skins");
  const QString other = Folder("Other");
  Write(other + "/Autumn.qss", "QWidget {}");
  Open(folder, "Black Box");
  Dialogs->FolderAnswers = {QString(), other};  // Cancel first, then a folder
  Run([&](app::TSelectSkinForm& dialog) {
    auto* button = dialog.edDirectorySkin->findChild<QToolButton*>("btDirectorySkinBrowse");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->defaultAction(), dialog.aDirectorySkinBrowse);
    button->click();
    // The first folder answer is empty, a cancelled chooser, so the field keeps its folder.
    EXPECT_EQ(dialog.edDirectorySkin->text(), folder);
    button->click();
    EXPECT_EQ(dialog.edDirectorySkin->text(), other);
    // The second answer puts "Other" in the field, and the list is re-read from it.
    EXPECT_TRUE(Entries(*dialog.lbxSkinList).contains("Autumn"));
  });
  ASSERT_EQ(Dialogs->FolderRequests.size(), 2u);
  // Only the first request is checked; it starts at the folder the field held then.
  EXPECT_EQ(Dialogs->FolderRequests[0].Title, "Browse for folder");
  EXPECT_EQ(Dialogs->FolderRequests[0].Status, "Select a folder");
  EXPECT_EQ(Dialogs->FolderRequests[0].StartFolder, folder);
}

TEST_F(SkinDialog, UseSkinsInTheSettingsDialogSwitchesBetweenTheSkinAndThePlatformsLook) {
  app::TMainForm& form = Open(Folder("Skins"), "Daylight");
  ASSERT_EQ(qApp->styleSheet(), BuiltIn("Daylight"));
  // Off first, starting from Daylight, then back on, so each state is reached from the other one.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    Dialogs->ExecDialog = [&](QDialog& dialog) {
      // The reference cast throws std::bad_cast if the action opens some other dialog.
      auto& settings = dynamic_cast<app::TSettingsForm&>(dialog);
      settings.show();
      settings.cbxUseSkins->setChecked(on);
      settings.btOK->click();
      return settings.result();
    };
    testutil::FindAction(form, "aSettings")->trigger();
    Dialogs->ExecDialog = nullptr;
    EXPECT_EQ(form.Skins().Active(), on);
    EXPECT_EQ(qApp->styleSheet(), on ? BuiltIn("Daylight") : QString());
  }
}

// Every control a user reaches, by its object name, with an accessible name.
QStringList Unnamed(QWidget& dialog) {
  QStringList unnamed;
  // Only line edits, buttons and item views are checked. An empty result means every one has both
  // names; otherwise each offender appears by object name, or by class name when it has none.
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                         qobject_cast<QAbstractItemView*>(widget);
    if (!control) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // The accessible interface may be null. A name of only spaces counts as no name because it is
    // trimmed.
    if (widget->objectName().isEmpty() || !accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                 : widget->objectName());
  }
  return unnamed;
}

// Expected texts for one window language; Cancel is checked on the dialog and on the preview
// alike.
struct TLanguageCase {
  const char* Language;
  QString Title, Label, Preview, Group, Check, Radio, Sample, Cancel, Browse;
};

TEST_F(SkinDialog, SpeaksTheWindowsLanguageAndNamesEveryControl) {
  const TLanguageCase cases[] = {
      {"English", "Select skin", "Directory with skins:", "Skin preview", "Group Box", "Check Box", "Radio Button",
       "Sample text", "Cancel", "Browse for folder"},
      {"German", "Skin auswählen", "Ordner mit den Skins:", "Skin-Vorschau", "Gruppenfeld", "Kontrollkästchen",
       "Optionsfeld", "Beispieltext", "Abbrechen", "Ordner durchsuchen"},
  };
  for (const TLanguageCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Each iteration replaces Form; Folder reuses the "Skins" folder created in the first pass.
    app::TMainForm& form = Open(Folder("Skins"), "Black Box");
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(c.Language));
    // The language is set on the window before the dialog opens, and the dialog is expected to
    // speak it.
    form.ApplyMainLanguage();
    Run([&](app::TSelectSkinForm& dialog) {
      EXPECT_EQ(dialog.windowTitle(), c.Title);
      EXPECT_EQ(dialog.lbDirectorySkins->text(), c.Label);
      // The label's buddy is the edit, so the label's mnemonic moves focus to the field.
      EXPECT_EQ(dialog.lbDirectorySkins->buddy(), dialog.edDirectorySkin);
      EXPECT_EQ(dialog.pSkinPreview->title(), c.Preview);
      EXPECT_EQ(dialog.btCancel->text(), c.Cancel);
      EXPECT_EQ(dialog.aDirectorySkinBrowse->text(), c.Browse);
      app::TSkinPreviewForm& preview = *dialog.Preview();
      EXPECT_EQ(preview.gbSample->title(), c.Group);
      EXPECT_EQ(preview.cbxSample->text(), c.Check);
      EXPECT_EQ(preview.rbSample->text(), c.Radio);
      EXPECT_EQ(preview.edSample->text(), c.Sample);
      EXPECT_EQ(preview.btCancel->text(), c.Cancel);
      // The sample check box and radio button start checked, so their checked look shows in the
      // preview.
      EXPECT_TRUE(preview.cbxSample->isChecked());
      EXPECT_TRUE(preview.rbSample->isChecked());
      for (const char* name : {"lbDirectorySkins", "edDirectorySkin", "lbxSkinList", "pSkinPreview", "btOK",
                               "btCancel", "btDirectorySkinBrowse", "edSample", "gbSample", "cbxSample",
                               "rbSample", "sbSample"})
        EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
      EXPECT_EQ(Unnamed(dialog), QStringList());
      // The skin list's accessible name is the dialog's title in the current language.
      EXPECT_EQ(dialog.lbxSkinList->accessibleName(), c.Title);
    });
    // The window goes before the next language, so the next Open builds a new one over a rewritten
    // store.
    Form.reset();
  }
}

// The preview's status bar has the three panels of 100, 100 and 50 pixels.
TEST(SkinPreview, HasTheSampleControlsOffAtCreation) {
  // Built on its own, with no main window and no dialog around it.
  app::TSkinPreviewForm preview;
  EXPECT_FALSE(preview.PreviewManager.Active());
  EXPECT_EQ(preview.styleSheet(), QString());
  EXPECT_EQ(preview.sbSamplePanels[0]->width(), 100);
  EXPECT_EQ(preview.sbSamplePanels[1]->width(), 100);
  EXPECT_EQ(preview.sbSamplePanels[2]->width(), 50);
  // Setting the name and then activating the preview's own manager styles the preview widget only;
  // the application sheet stays empty.
  preview.PreviewManager.SetSkinName("Daylight");
  preview.PreviewManager.SetActive(true);
  EXPECT_EQ(preview.styleSheet(), BuiltIn("Daylight"));
  EXPECT_EQ(qApp->styleSheet(), QString());
}

// The window's skin at start and the values it writes at exit.
TEST_F(SkinDialog, AStoredBuiltInSkinShowsAtStartWithoutAFileOfIt) {
  // Before, only a file in the skins folder was accepted and the choice was dropped.
  app::TMainForm& form = Open(Folder("Skins"), "High Contrast");
  // The stored built-in skin is applied although the skins folder holds no file of it.
  EXPECT_TRUE(form.Skins().Active());
  EXPECT_EQ(qApp->styleSheet(), BuiltIn("High Contrast"));
}

TEST_F(SkinDialog, ASkinsFolderMissingForOneRunKeepsTheStoredSkinAndFolder) {
  app::TMainForm& form = Open(Path("unmounted/Skins"), "Daylight");
  // The folder is missing for this run, so no sheet is applied.
  EXPECT_FALSE(form.Skins().Active());
  EXPECT_EQ(qApp->styleSheet(), QString());
  form.close();
  Form.reset();
  QSettings ini(Ini(), QSettings::IniFormat);
  // Neither the skin name nor the folder is overwritten at exit, so a later run with the folder
  // back finds both.
  EXPECT_EQ(ini.value("SkinName").toString(), "Daylight");
  EXPECT_EQ(ini.value("SkinsFolder").toString(), Path("unmounted/Skins"));
}

}  // namespace
