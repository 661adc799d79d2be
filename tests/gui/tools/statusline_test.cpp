// The status bar's line after the window's work on tags and names: a save, Get Tags,
// Copy Tag and an undone renaming each say what they did, in the window's language,
// counted "1 file" or "N files"; the next folder takes the line away.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "gettagsform.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "renamefilesform.h"
#include "toolsfixture.h"

namespace toolstest {
namespace {

using app::TGetTagsForm;
using app::TRenameFilesForm;

// Three files whose names start with a number and a word, so Get Tags has something to cut; rows 0
// to 2 are taken to be them in this order.
class StatusLineTest : public TToolsTest {
 protected:
  void SetUp() override {
    Put("1 Alpha.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "A"}, {"TIT2", "One"}}), mp3::Frames(3)}));
    Put("2 Beta.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "B"}, {"TIT2", "Two"}}), mp3::Frames(3)}));
    Put("3 Gamma.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "C"}, {"TIT2", "Three"}}), mp3::Frames(3)}));
  }
  // The status bar's result label, found by its object name; null if there is none, which the loop
  // checks before relying on it.
  QLabel* Line() const { return Form->findChild<QLabel*>(QStringLiteral("StatusResult")); }
  // As in the rename tests, the journal written by the renaming step goes under the temporary
  // root.
  TEnvironment Journal_{"XDG_DATA_HOME", Root.Path() + "/data"};
};

TEST_F(StatusLineTest, EachFinishedRunSaysWhatItDidInTheWindowsLanguage) {
  struct TCase {
    const char* Language;
    QString SavedMany, SavedOne, GotTags, Copied, Undone;
  };
  const TCase cases[] = {
      {"English", "3 files saved", "1 file saved", "Tags taken from the names of 2 files", "Tag of 1 Alpha.mp3 copied",
       "3 files have their old names again"},
      {"German", "3 Dateien gespeichert", "1 Datei gespeichert", "Tags aus den Namen von 2 Dateien übernommen",
       "Tag von 1 Alpha.mp3 kopiert", "3 Dateien haben wieder ihre alten Namen"},
      // Russian counts of 2 to 4 take a form of their own.
      {"Russian", "Сохранено 3 файла", "Сохранён 1 файл", "Теги взяты из имён 2 файлов", "Тег файла 1 Alpha.mp3 скопирован",
       "3 файлам возвращены старые имена"},
      {"French", "3 fichiers enregistrés", "1 fichier enregistré", "Tags tirés des noms de 2 fichiers",
       "Tag de 1 Alpha.mp3 copié", "3 fichiers ont retrouvé leurs anciens noms"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    // Each case builds a new main window on the same folder and settings file; the previous case
    // undid its renames, so the three original names are back.
    app::TMainForm& form = Open();
    form.Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
    form.Language().SetLanguage(QString::fromLatin1(c.Language));
    form.ApplyMainLanguage();
    ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 3);
    ASSERT_NE(Line(), nullptr);
    // A freshly opened folder has no result line.
    EXPECT_EQ(testutil::ResultLine(form), QString());

    Select({0, 1, 2});
    testutil::FindAction(form, "aSaveTag")->trigger();
    EXPECT_EQ(testutil::ResultLine(form), c.SavedMany);
    // The label's accessible name carries the same text, so assistive tools read out the result.
    EXPECT_EQ(Line()->accessibleName(), c.SavedMany);
    Select({1});
    testutil::FindAction(form, "aSaveTag")->trigger();
    EXPECT_EQ(testutil::ResultLine(form), c.SavedOne);

    Select({0, 1});
    Run<TGetTagsForm>("aGetTags", [&](TGetTagsForm& dialog) {
      // Two files are selected, so the message counts 2.
      dialog.MaskBox->setEditText(QStringLiteral("%6 %2"));
      dialog.btSave->click();
    });
    EXPECT_EQ(testutil::ResultLine(form), c.GotTags);

    Select({0});
    // Copy Tag on row 0 names that file, 1 Alpha.mp3, instead of giving a count.
    testutil::FindAction(form, "aCopyTag")->trigger();
    EXPECT_EQ(testutil::ResultLine(form), c.Copied);

    Select({0, 1, 2});
    Run<TRenameFilesForm>("aRenameFiles", [&](TRenameFilesForm& dialog) {
      dialog.MaskBox->setEditText(QStringLiteral("%0. %1"));
      // Rename, then Undo in the same dialog: the line afterwards reports the undo of all three
      // files, not the renaming.
      dialog.btRename->click();
      ASSERT_TRUE(dialog.btUndo->isEnabled());
      dialog.btUndo->click();
    });
    EXPECT_EQ(testutil::ResultLine(form), c.Undone);
    // At least the renaming's count box is there, since boxes are cleared only at the end of each
    // case.
    EXPECT_TRUE(Dialogs->Boxes.size() >= 1u);  // the renaming's own count box

    // A new folder starts without a line.
    form.LoadFolder(Q(Music()));
    EXPECT_EQ(testutil::ResultLine(form), QString());
    EXPECT_TRUE(Line()->isHidden());
    Dialogs->Boxes.clear();
    // Boxes cleared and the window destroyed, so the next language starts from a window of its own
    // and an empty list of boxes.
    Form.reset();
  }
}

}  // namespace
}  // namespace toolstest
