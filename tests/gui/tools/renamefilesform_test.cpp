// Rename Files through the main window: the preview and its options, the renaming with
// its report, Undo after a renaming that partly failed, the journal's undo after the
// program is gone, and what the dialog keeps between openings. Every test that renames
// keeps the journal in a folder of its own (XDG_DATA_HOME).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "batchrunner.h"
#include "gettagsform.h"
#include "mainformparts.h"
#include "progressforms.h"
#include "renamefilesform.h"
#include "renamejournal.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using app::TRenameFilesForm;

// Every test starts from three files in the music folder, each an ID3v2 tag followed by three
// frames. The tests take rows 0, 1 and 2 of the main list to be a.mp3, b.mp3 and c.mp3.
class RenameFilesFormTest : public TToolsTest {
 protected:
  void SetUp() override {
    // TPE1 feeds %1 and TIT2 feeds %2, as the previews show. Only this file has a TRCK, "3/12",
    // which %6 cuts down to "3".
    Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "Alpha"}, {"TIT2", "One"}, {"TRCK", "3/12"}}), mp3::Frames(3)}));
    Put("b.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "Beta"}, {"TIT2", "Two"}}), mp3::Frames(3)}));
    Put("c.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "Gamma"}, {"TIT2", "Three"}}), mp3::Frames(3)}));
  }
  // Must name the same folder as Journal_ below, or the check that the journal's file lies under
  // XDG_DATA_HOME compares against the wrong path.
  std::string DataHome() const { return Root.Path() + "/data"; }
  // Reads the file-name column of each row of the main window's list, top to bottom; Form must be
  // open, since it is dereferenced.
  QStringList Names() const {
    QStringList names;
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row) names << Cell(row, app::fcFileName);
    return names;
  }

  // Points XDG_DATA_HOME at this test's temporary root for the fixture's life, so the rename
  // journal is written there and not in the user's data folder. Root belongs to the base class, so
  // it exists before this initializer reads its path, and the destructor restores the old value.
  TEnvironment Journal_{"XDG_DATA_HOME", Root.Path() + "/data"};
};

// Column 1 of a preview row is the proposed new name; column 0 is the name the file had when the
// dialog opened.
QString After(const TRenameFilesForm& dialog, int row) { return dialog.lvFileList->topLevelItem(row)->text(1); }

TEST_F(RenameFilesFormTest, ThePreviewFollowsTheMaskAndTheOptions) {
  Open();
  Select({0, 1, 2});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Rename files");
    ASSERT_EQ(dialog.lvFileList->topLevelItemCount(), 3);
    // No mask: every name as it is.
    EXPECT_EQ(dialog.lvFileList->topLevelItem(0)->text(0), "a.mp3");
    EXPECT_EQ(After(dialog, 0), "a.mp3");
    EXPECT_FALSE(dialog.btUndo->isEnabled());
    dialog.MaskBox->setEditText(QStringLiteral("%6 - %2"));
    EXPECT_EQ(After(dialog, 0), "3 - One.mp3");  // the track before its "/"
    dialog.MaskBox->setEditText(QStringLiteral("%0. %1"));
    // With start 9 and the second digits entry, numbers are padded to two places: rows 0 to 2 get
    // 09, 10 and 11.
    dialog.edEnumStart->setValue(9);
    dialog.cbDigits->setCurrentIndex(1);
    EXPECT_EQ(After(dialog, 0), "09. Alpha.mp3");
    EXPECT_EQ(After(dialog, 1), "10. Beta.mp3");
    EXPECT_EQ(After(dialog, 2), "11. Gamma.mp3");
    // Entry 2 of the case list upper-cases the name part but leaves the extension as .mp3.
    dialog.cbCaseLetters->setCurrentIndex(2);
    EXPECT_EQ(After(dialog, 2), "11. GAMMA.mp3");
    // Entry 1 of the spaces list turns each space into an underscore, so "11. GAMMA" becomes
    // "11._GAMMA".
    dialog.cbSpaces->setCurrentIndex(1);
    EXPECT_EQ(After(dialog, 2), "11._GAMMA.mp3");
    // The start field emptied while typing keeps its last number; letters never get in.
    auto* start = dialog.edEnumStart->findChild<QLineEdit*>();
    ASSERT_TRUE(start);
    // Clearing the spin box's own line edit leaves no text, yet Options() still reports 9, the
    // value it had before.
    start->clear();
    EXPECT_EQ(dialog.Options().Start, 9);
    // Typing "x12" into the emptied field: the x is refused, so the value becomes 12, which is
    // already two digits and gets no leading zero.
    QTest::keyClicks(start, QStringLiteral("x12"));
    EXPECT_EQ(dialog.edEnumStart->value(), 12);
    EXPECT_EQ(After(dialog, 0), "12._ALPHA.mp3");
    // Placeholders go in at the caret here too, %0 included.
    dialog.MaskEdit()->setCursorPosition(0);
    // With the caret at 0, Enumerate puts %0 in front of the mask, giving "%0%0. %1"; both %0
    // expand to 12, hence "1212".
    dialog.findChild<QPushButton*>(QStringLiteral("btEnumerate"))->click();
    EXPECT_EQ(dialog.Mask(), "%0%0. %1");
    EXPECT_EQ(After(dialog, 0), "1212._ALPHA.mp3");
  });
  // Nothing renamed without Rename.
  EXPECT_TRUE(Exists("a.mp3") && Exists("b.mp3") && Exists("c.mp3"));
  // The preview alone shows no message box either.
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(RenameFilesFormTest, UndoAfterAPartlyFailedRenamingTakesBackOnlyTheRenamedFiles) {
  Open();
  Select({0, 1, 2});
  // The second file's new name is taken: it must fail, never replace.
  Put("10. Beta.mp3", mp3::Frames(1));
  // Its bytes are kept to prove, after Rename and again after Undo, that the blocker was never
  // overwritten.
  const mp3::Bytes blocker = testutil::ReadFile(MusicFile("10. Beta.mp3"));
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    dialog.MaskBox->setEditText(QStringLiteral("%0. %1"));
    // Start 9 with two digits maps a, b and c to 09, 10 and 11, so b.mp3 aims straight at the
    // blocker.
    dialog.edEnumStart->setValue(9);
    dialog.cbDigits->setCurrentIndex(1);
    // The whole run finishes inside click(): the failure on b.mp3 does not stop it, so c.mp3 is
    // still renamed after it.
    dialog.btRename->click();
    EXPECT_TRUE(Exists("09. Alpha.mp3"));
    EXPECT_TRUE(Exists("b.mp3"));
    EXPECT_TRUE(Exists("11. Gamma.mp3"));
    EXPECT_EQ(testutil::ReadFile(MusicFile("10. Beta.mp3")), blocker);
    // Two boxes in this order: the error listing the files that kept their names, then the count
    // of the files actually renamed.
    ASSERT_EQ(Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("The file(s) can not be renamed:\n")))
        << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("b.mp3")));
    EXPECT_EQ(Dialogs->Boxes[1].Kind, app::bkInformation);
    EXPECT_EQ(Dialogs->Boxes[1].Text, "2 of 3 files renamed.");
    // The main list follows each renamed file.
    EXPECT_EQ(Cell(0, app::fcFileName), "09. Alpha.mp3");
    EXPECT_EQ(RowPath(0), Q(MusicFile("09. Alpha.mp3")));
    EXPECT_EQ(Cell(1, app::fcFileName), "b.mp3");
    EXPECT_EQ(Cell(2, app::fcFileName), "11. Gamma.mp3");
    // The preview keeps the names it was opened with.
    EXPECT_EQ(dialog.lvFileList->topLevelItem(0)->text(0), "a.mp3");
    ASSERT_TRUE(dialog.btUndo->isEnabled());
    // Cleared so that the check after Undo sees only boxes Undo itself shows; an undo that
    // succeeds shows none.
    Dialogs->Boxes.clear();
    // Undo reverses only the two renames that happened, so b.mp3 and the blocker stay as they are,
    // and the button turns off with nothing left to take back.
    dialog.btUndo->click();
    EXPECT_FALSE(dialog.btUndo->isEnabled());
    EXPECT_TRUE(Dialogs->Boxes.empty());
  });
  EXPECT_TRUE(Exists("a.mp3") && Exists("b.mp3") && Exists("c.mp3"));
  EXPECT_FALSE(Exists("09. Alpha.mp3") || Exists("11. Gamma.mp3"));
  EXPECT_EQ(testutil::ReadFile(MusicFile("10. Beta.mp3")), blocker);
  // The main list's rows point back at the old paths too, not only the files on disk.
  EXPECT_EQ(RowPath(0), Q(MusicFile("a.mp3")));
  EXPECT_EQ(Cell(2, app::fcFileName), "c.mp3");
  // The journal knows the renaming was taken back: nothing is left to undo there.
  EXPECT_TRUE(app::TRenameJournal().LastRunId().isEmpty());
}

// A renaming shows how far it is and stops after the file at hand when Cancel is
// pressed; meanwhile the dialog's buttons wait, so no second run starts inside it.
TEST_F(RenameFilesFormTest, CancelStopsTheRenamingAfterTheFileAtHand) {
  Open();
  Select({0, 1, 2});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    // The timer below must fire while the run is still going, which needs the run to let queued
    // events through; zero is set here as Open does for the main window.
    dialog.EventInterval = 0;
    dialog.MaskBox->setEditText(QStringLiteral("%0. %1"));
    QString caption;
    bool buttonsWait = false;
    // Queued before Rename is clicked, it runs at the first event processing inside the run, when
    // only a.mp3 is done, so Cancel leaves b and c alone. The default start 1 and one digit give
    // "1. Alpha.mp3".
    QTimer::singleShot(0, &dialog, [&] {
      auto* progress = dialog.findChild<app::TProgressForm*>();
      ASSERT_NE(progress, nullptr);
      EXPECT_TRUE(progress->isVisible());
      caption = progress->windowTitle();
      // Read at that moment: Rename, Close and Undo must all be disabled while the progress form
      // is up.
      buttonsWait = !dialog.btRename->isEnabled() && !dialog.btClose->isEnabled() && !dialog.btUndo->isEnabled();
      progress->btCancel->click();
    });
    dialog.btRename->click();
    EXPECT_EQ(caption, "Renaming files");
    EXPECT_TRUE(buttonsWait);
    EXPECT_TRUE(Exists("1. Alpha.mp3"));
    EXPECT_TRUE(Exists("b.mp3"));
    EXPECT_TRUE(Exists("c.mp3"));
    // By the time click() returns, the progress form is gone from the dialog's children, not just
    // hidden.
    EXPECT_EQ(dialog.findChild<app::TProgressForm*>(), nullptr);
    // Only the count box: a cancelled run shows no error box.
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "1 of 3 files renamed.");
    EXPECT_TRUE(dialog.btRename->isEnabled());
    EXPECT_TRUE(dialog.btClose->isEnabled());
    ASSERT_TRUE(dialog.btUndo->isEnabled());
    // Undo after a cancelled run takes back the one file that was renamed.
    dialog.btUndo->click();
  });
  EXPECT_TRUE(Exists("a.mp3") && Exists("b.mp3") && Exists("c.mp3"));
  EXPECT_FALSE(Exists("1. Alpha.mp3"));
}

TEST_F(RenameFilesFormTest, UndoSaysWhichFilesCouldNotGetTheirNamesBack) {
  Open();
  // Rows 0 and 2, so the mask %1 gives Alpha.mp3 and Gamma.mp3 and b.mp3 is not involved.
  Select({0, 2});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    dialog.MaskBox->setEditText(QStringLiteral("%1"));
    dialog.btRename->click();
    EXPECT_EQ(Dialogs->Boxes.back().Text, "2 of 2 files renamed.");
    // Another file took the first one's old name meanwhile.
    Put("a.mp3", mp3::Frames(1));
    Dialogs->Boxes.clear();
    // Undo goes on past the failure: Gamma.mp3 gets its name c.mp3 back, and a single error box
    // names the file that could not.
    dialog.btUndo->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("The file(s) can not get their old names back:\n")))
        << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("Alpha.mp3")));
  });
  EXPECT_TRUE(Exists("Alpha.mp3"));
  EXPECT_TRUE(Exists("c.mp3"));
  EXPECT_FALSE(Exists("Gamma.mp3"));
  // Each row tells where its file is now.
  EXPECT_EQ(Names(), QStringList({"Alpha.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(RowPath(0), Q(MusicFile("Alpha.mp3")));
}

TEST_F(RenameFilesFormTest, TheJournalUndoesTheRenamingAfterTheProgramIsGone) {
  Open();
  Select({0, 1});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    // Mask %2 is the title: a.mp3 becomes One.mp3 and b.mp3 becomes Two.mp3.
    dialog.MaskBox->setEditText(QStringLiteral("%2"));
    dialog.btRename->click();
  });
  // With the main window destroyed, only the journal's file is left to tell what was renamed.
  Form.reset();
  ASSERT_TRUE(Exists("One.mp3") && Exists("Two.mp3"));
  EXPECT_TRUE(app::TRenameJournal::DefaultFileName().startsWith(Q(DataHome()) + u'/'))
      << app::TRenameJournal::DefaultFileName().toStdString();
  EXPECT_TRUE(QFile::exists(app::TRenameJournal::DefaultFileName()));
  // A new journal object reads the file named by DefaultFileName; its last run holds two steps,
  // one for each renamed file.
  app::TRenameJournal journal;
  const QString run = journal.LastRunId();
  ASSERT_FALSE(run.isEmpty());
  EXPECT_EQ(journal.Steps(run).size(), 2u);
  // Undo carries out the moves through a runner; after it the run is no longer the last one left
  // to undo.
  app::TBatchRunner runner;
  EXPECT_TRUE(journal.Undo(run, runner).Ok());
  EXPECT_TRUE(Exists("a.mp3") && Exists("b.mp3") && Exists("c.mp3"));
  EXPECT_FALSE(Exists("One.mp3") || Exists("Two.mp3"));
  EXPECT_TRUE(journal.LastRunId().isEmpty());
}

TEST_F(RenameFilesFormTest, KeepsMasksOptionsWidthsAndGeometryAcrossAReopen) {
  Open();
  Select({0});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    // Values on this first opening: start 1, one digit, and a first column 288 pixels wide.
    EXPECT_EQ(dialog.edEnumStart->value(), 1);
    EXPECT_EQ(dialog.cbDigits->currentText(), "1");
    EXPECT_EQ(dialog.lvFileList->header()->sectionSize(0), 288);
    // Saved twice: the later mask goes to the top of the list and is the current mask, as the
    // reopened dialog shows.
    for (const char* mask : {"%1 - %2", "%0 %2"}) {
      dialog.MaskBox->setEditText(QString::fromLatin1(mask));
      dialog.btSaveMask->click();
    }
    dialog.cbCaseLetters->setCurrentIndex(4);
    dialog.cbSpaces->setCurrentIndex(3);
    // The largest int value, to see that the stored start comes back whole.
    dialog.edEnumStart->setValue(2147483647);
    dialog.cbDigits->setCurrentIndex(9);
    dialog.lvFileList->header()->resizeSection(1, 301);
    dialog.setGeometry(25, 35, 700, 500);
  });
  // Reopened inside the same main window; each value must come back from what the first dialog
  // stored.
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    ASSERT_EQ(dialog.MaskBox->count(), 2);
    EXPECT_EQ(dialog.MaskBox->itemText(0), "%0 %2");
    EXPECT_EQ(dialog.Mask(), "%0 %2");
    EXPECT_EQ(dialog.cbCaseLetters->currentIndex(), 4);
    EXPECT_EQ(dialog.cbSpaces->currentIndex(), 3);
    EXPECT_EQ(dialog.edEnumStart->value(), 2147483647);
    EXPECT_EQ(dialog.cbDigits->currentIndex(), 9);
    EXPECT_EQ(dialog.lvFileList->header()->sectionSize(1), 301);
    EXPECT_EQ(dialog.geometry(), QRect(25, 35, 700, 500));
    // The stored options are in the preview at once.
    EXPECT_EQ(After(dialog, 0), "2147483647One.mp3");
  });
  // And after the program is started again.
  Form.reset();
  // A new main window on the same Sonivex.ini path; the mask, the spaces option and the start must
  // still be there.
  Open();
  Select({0});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    EXPECT_EQ(dialog.Mask(), "%0 %2");
    EXPECT_EQ(dialog.cbSpaces->currentIndex(), 3);
    EXPECT_EQ(dialog.edEnumStart->value(), 2147483647);
  });
}

TEST_F(RenameFilesFormTest, EveryControlHasANameAndHelpOpensItsPage) {
  Open();
  Select({0});
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    // Shown first, so each control is a visible widget when its accessible name is read.
    dialog.show();
    // Joined into one string so that a failure prints the offending names; empty means every
    // reachable control is named.
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
    for (const char* name : {"cbRenameMask", "btSaveMask", "btDeleteMask", "btEnumerate", "btArtist", "btDisk",
                             "cbCaseLetters", "cbSpaces", "edEnumStart", "cbDigits", "lvFileList", "btRename", "btUndo",
                             "btClose", "btHelp"})
      EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    // As the default button, Rename is what Enter presses in the dialog.
    EXPECT_TRUE(dialog.btRename->isDefault());
    // The URL Help asks to open ends up in Dialogs->OpenedUrls, which must then hold exactly one
    // local file ending in renaming_files.html.
    dialog.btHelp->click();
  });
  ASSERT_EQ(Dialogs->OpenedUrls.size(), 1u);
  EXPECT_TRUE(Dialogs->OpenedUrls[0].toLocalFile().endsWith(QStringLiteral("/renaming_files.html")));
}

// Both dialogs, and what Rename reports, speak the interface language; the controls'
// names follow it.
TEST_F(RenameFilesFormTest, TheDialogsAndTheirReportsSpeakTheInterfaceLanguage) {
  Open();
  // Languages are read from the folder named by SONIVEX_LANGUAGES_DIR; the language is set and
  // applied before either dialog is opened.
  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  Form->ApplyMainLanguage();
  Select({0});
  Run<app::TGetTagsForm>("aGetTags", [&](app::TGetTagsForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Tags aus Dateinamen ermitteln");
    EXPECT_EQ(dialog.lbMask->text(), "Maske für Dateinamen");
    EXPECT_EQ(dialog.btSave->text(), "Speichern");
    EXPECT_EQ(dialog.btHelp->text(), "Hilfe");
    EXPECT_EQ(dialog.btSaveMask->accessibleName(), "Aktuelle Maske speichern");
  });
  Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Dateien umbenennen");
    EXPECT_EQ(dialog.lbMask->text(), "Maske zum Umbenennen");
    EXPECT_EQ(dialog.cbCaseLetters->itemText(2), "ALLES IN GROSSBUCHSTABEN");
    EXPECT_EQ(dialog.btRename->text(), "Umbenennen");
    dialog.MaskBox->setEditText(QStringLiteral("%1"));
    dialog.EventInterval = 0;
    QStringList progressTexts;
    // Captures the progress form's texts at its first moment, before any file is done, hence
    // "Datei 0 von 1"; if no form is found the list stays empty and the comparison fails.
    QTimer::singleShot(0, &dialog, [&] {
      if (auto* progress = dialog.findChild<app::TProgressForm*>())
        progressTexts << progress->windowTitle() << progress->Label->text() << progress->btCancel->text();
    });
    dialog.btRename->click();
    EXPECT_EQ(progressTexts, (QStringList{"Dateien umbenennen", "Datei 0 von 1 wird umbenannt", "Abbrechen"}));
    ASSERT_FALSE(Dialogs->Boxes.empty());
    EXPECT_EQ(Dialogs->Boxes.back().Text, "1 von 1 Dateien umbenannt.");
    // Taking a.mp3's old name again makes Undo fail, so the error text can be checked in German
    // too.
    Put("a.mp3", mp3::Frames(1));
    dialog.btUndo->click();
    EXPECT_TRUE(Dialogs->Boxes.back().Text.startsWith(
        QStringLiteral("Die Datei(en) können ihren alten Namen nicht zurückerhalten:\n")))
        << Dialogs->Boxes.back().Text.toStdString();
  });
  // With no rows selected, the action shows only the box saying no files are selected; the answer
  // does nothing, so the dialog type does not matter.
  Select({});
  Dialogs->Boxes.clear();
  Run<QDialog>("aRenameFiles", [](QDialog&) {});
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Keine Dateien ausgewählt!");
}

}  // namespace
