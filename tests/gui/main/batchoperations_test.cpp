// The main window's batch operations, driven through their actions as a user would:
// the tag clipboard, Remove Tags, Synchronize Tags with its dialog, copying, moving,
// deleting and renaming files, and moving rows. Every box is answered by a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "langfile.h"
#include "langtemplate.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "progressforms.h"
#include "scripteddialogs.h"
#include "synchronizetagsform.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using mp3::Bytes;
using mp3::Cat;

// Converts a std::string path or name, read as UTF-8 by fromStdString, so it can be compared with
// the window's QString texts and box messages.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A Lyrics3 v2 block holding one field: "LYRICSBEGIN", the field, the six size digits
// and "LYRICS200".
Bytes Lyrics3(const std::string& text) {
  // Builds one INF field with a five-digit length, then the six-digit length of everything from
  // LYRICSBEGIN through the text. For example, Lyrics3("words") gives "LYRICSBEGIN" + "INF" +
  // "00005" + "words", which is 24 characters, then "000024" and "LYRICS200", 39 bytes in all.
  std::string size = std::to_string(text.size());
  std::string block = "LYRICSBEGIN" + std::string("INF") + std::string(5 - size.size(), '0') + size + text;
  std::string stored = std::to_string(block.size());
  block += std::string(6 - stored.size(), '0') + stored + "LYRICS200";
  return testutil::ToBytes(block);
}

// The tail of a file: its last `count` bytes.
Bytes Tail(const Bytes& bytes, size_t count) {
  // The caller must pass a count no larger than bytes.size(). The tests pass 128 to cut the ID3v1
  // tag off the end of a file.
  return Bytes(bytes.end() - std::ptrdiff_t(count), bytes.end());
}

// Each test gets a fresh temporary root, a dialog script and at most one window. The script
// records every box and folder request and answers them from queues that are used up one entry per
// question.
class BatchOperations : public testing::Test {
 protected:
  // The music folder lives under the temporary root, so every file a test writes goes away with
  // Root.
  std::string Music() const { return Root.Path() + "/music"; }
  std::string MusicFile(const std::string& name) const { return Music() + "/" + name; }
  void Put(const std::string& name, const Bytes& content) {
    // Creating the folder on every Put lets the looped tests call remove_all between cases and
    // then simply Put again.
    fs::create_directories(Music());
    testutil::WriteFile(MusicFile(name), content);
  }
  // Gives the bytes back for exact comparison with the Cat of the parts the test expects.
  Bytes Read(const std::string& name) const { return testutil::ReadFile(MusicFile(name)); }

  // The window over the music folder, every confirmation on.
  app::TMainForm& Open() {
    // The settings file sits inside the temporary root, so no settings carry over between tests.
    // Calling Open again destroys the previous window when the new one is assigned.
    Form = std::make_unique<app::TMainForm>(Q(Root.File("Sonivex.ini")));
    // Loads the folder's files as rows in name order. The tests rely on this when they take row 0
    // as the alphabetically first file.
    Form->SelectFolder(Q(Music()));
    return *Form;
  }
  void Select(std::initializer_list<int> rows) {
    // Clears the old selection first, so exactly the given rows end up selected.
    testutil::FileList(*Form)->UnselectAll();
    for (int row : rows) testutil::FileList(*Form)->SetSelected(row, true);
  }
  QStringList Names() const {
    // Reads the file-name column straight from the model, so it reflects the order the user sees
    // after moves, renames and refreshes.
    QStringList names;
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row)
      names << testutil::FileList(*Form)->Model()->Row(row).Cells[app::fcFileName];
    return names;
  }
  QString Cell(int row, app::TFileColumn column) const { return testutil::FileList(*Form)->Model()->Row(row).Cells[column]; }
  // Looks the action up by its object name and triggers it directly, so the whole action runs
  // inside this call. Tests that need the action to start from the event loop use
  // QTimer::singleShot instead.
  void Trigger(const char* action) { testutil::FindAction(*Form, action)->trigger(); }

  // Members are destroyed in reverse order, so the window goes first, then the dialog script, and
  // the temporary folder it wrote into is removed last.
  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  // Null until Open. The looped tests reset it before removing the music folder.
  std::unique_ptr<app::TMainForm> Form;
};

// ---------------------------------------------------------------- tag clipboard

struct TPasteCase {
  const char* Name;
  // Whether the source file carries a Lyrics3 block between its audio and its ID3v1 tag.
  bool SourceHasLyrics;
  // The value given to WriteLyrics3v2, which decides whether a pasted tag brings the source's
  // Lyrics3 block along.
  bool EditLyrics;
};

// Three cases: no block to carry, a block carried along, and a block dropped because the setting
// is off.
const TPasteCase kPasteCases[] = {
    {"WithoutLyrics3", false, true},
    {"Lyrics3KeptWithEditLyrics", true, true},
    {"Lyrics3DroppedWithoutEditLyrics", true, false},
};

TEST_F(BatchOperations, CopyThenPasteReplacesTheTagsAndKeepsTheAudio) {
  // Each case builds its own files and window and removes both at its end, so no case sees
  // another's files or recorded boxes.
  for (const TPasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.Name);
    const Bytes sourceV2 = mp3::V2Tag({{"TIT2", "From source"}, {"TPE1", "Source band"}});
    const Bytes sourceV1 = mp3::V1Tag({"Source v1", "Band v1", "", "1999", "", 3, 17});
    const Bytes lyrics = c.SourceHasLyrics ? Lyrics3("Lyrics of the source") : Bytes{};
    const Bytes targetAudio = testutil::RandomBytes(1500, 7);
    // The "a_" and "b_" prefixes keep the source at row 0 and the target at row 1.
    Put("a_source.mp3", Cat({sourceV2, mp3::Frames(3), lyrics, sourceV1}));
    Put("b_target.mp3", Cat({mp3::V2Tag({{"TIT2", "Old title"}}), mp3::Frames(2), targetAudio,
                             mp3::V1Tag({"Old v1", "", "", "", "", 1, 0})}));
    const Bytes source = Read("a_source.mp3");
    app::TMainForm& form = Open();
    // Applied after Open, on the window's own settings, so the paste below sees it.
    form.ChangeSettings([&](app::TMainSettings& s) { s.WriteLyrics3v2 = c.EditLyrics; });
    // Paste Tag is only enabled once something has been copied.
    EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());  // nothing copied yet

    Select({0});
    Trigger("aCopyTag");
    EXPECT_TRUE(testutil::FindAction(form, "aPasteTag")->isEnabled());
    Select({1});
    Trigger("aPasteTag");

    // With confirmations on, the paste asks once. No answer is queued, and the byte check below
    // shows the question was taken as yes.
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Confirm");
    EXPECT_EQ(Dialogs->Boxes[0].Text,
              "Do you really want to paste the content of the clipboard as the new tag of the 1 selected file(s)?");
    // The expected target: the source's ID3v2 tag, the target's own frames and audio untouched,
    // the Lyrics3 block only when EditLyrics (empty when the source has none), then the source's
    // ID3v1 tag in place of the target's old one.
    const Bytes expected = Cat({sourceV2, mp3::Frames(2), targetAudio, c.EditLyrics ? lyrics : Bytes{}, sourceV1});
    EXPECT_EQ(Read("b_target.mp3"), expected);
    // Copying and pasting leave the source's bytes as they were.
    EXPECT_EQ(Read("a_source.mp3"), source);
    EXPECT_EQ(Cell(1, app::fcTitle), "From source");
    // Panel 4 sums the sizes of every listed file, here the unchanged source plus the rewritten
    // target, so it follows the target's new size.
    EXPECT_EQ(testutil::PanelText(form, 4), QStringLiteral("Total: ") + app::FormatMegabytes(int64_t(source.size() + expected.size())));
    EXPECT_EQ(form.findChild<app::TPasteTagForm*>(), nullptr);  // the progress window is gone

    // Clears what this case recorded and built, so the next case counts only its own single box.
    Dialogs->Boxes.clear();
    Form.reset();
    fs::remove_all(Music());
  }
}

TEST_F(BatchOperations, CopyOfAFileWithoutTagsKeepsTheClipboardAndPasteTag) {
  // Row 0 carries no tag at all, row 1 carries an ID3v2 title, and row 2 is the paste target.
  Put("a_plain.mp3", mp3::Frames(3));
  Put("b_tagged.mp3", Cat({mp3::V2Tag({{"TIT2", "Tagged"}}), mp3::Frames(3)}));
  Put("c_target.mp3", mp3::Frames(4));
  app::TMainForm& form = Open();
  Select({0});
  Trigger("aCopyTag");
  // A file without tags puts nothing on the clipboard, so Paste Tag stays off.
  EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());
  EXPECT_TRUE(form.Work().Clipboard().Empty());

  Select({1});
  Trigger("aCopyTag");
  // Snapshot of what the tagged file put on the clipboard, for comparison after the next copy.
  const app::TTagClipboard copied = form.Work().Clipboard();
  Select({0});
  // Copying the tagless file again must not wipe the clipboard that b_tagged filled.
  Trigger("aCopyTag");
  EXPECT_TRUE(testutil::FindAction(form, "aPasteTag")->isEnabled());
  EXPECT_EQ(form.Work().Clipboard().ID3v2TagStream, copied.ID3v2TagStream);

  Select({2});
  Trigger("aPasteTag");
  // The kept clipboard still pastes: row 2 takes the title "Tagged".
  EXPECT_EQ(Cell(2, app::fcTitle), "Tagged");
}

TEST_F(BatchOperations, CutWithThreeRowsSelectedChangesOnlyTheFirst) {
  const Bytes audio = mp3::Frames(3);
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
    Put(name, Cat({mp3::V2Tag({{"TIT2", name}}), audio, mp3::V1Tag({name, "", "", "", "", 1, 0})}));
  // c.mp3 has the same size as b.mp3, because their tags hold names of equal length; the total
  // below relies on this.
  const Bytes untouched = Read("b.mp3");
  app::TMainForm& form = Open();
  testutil::FileList(form)->SelectAll();

  // The first question gets No; after that the queue is empty and later questions are taken as
  // yes.
  Dialogs->BoxAnswers = {false};
  Trigger("aCutTag");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text,
            "Do you really want to cut the tag of the selected file and copy the tag into the clipboard?");
  // After No, a.mp3 keeps both tags and nothing is copied, so Paste Tag stays off.
  EXPECT_EQ(Read("a.mp3"), Cat({mp3::V2Tag({{"TIT2", "a.mp3"}}), audio, mp3::V1Tag({"a.mp3", "", "", "", "", 1, 0})}));
  EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());

  Trigger("aCutTag");
  // Cut removes both tags of the first selected row only, leaving the bare frames.
  EXPECT_EQ(Read("a.mp3"), audio);
  EXPECT_EQ(Read("b.mp3"), untouched);
  EXPECT_EQ(Read("c.mp3"), Cat({mp3::V2Tag({{"TIT2", "c.mp3"}}), audio, mp3::V1Tag({"c.mp3", "", "", "", "", 1, 0})}));
  EXPECT_EQ(Cell(0, app::fcTitle), "");
  EXPECT_EQ(Cell(1, app::fcTitle), "b.mp3");
  EXPECT_TRUE(testutil::FindAction(form, "aPasteTag")->isEnabled());
  // Total = a's bare audio plus b and c, each of which still has the size of untouched.
  EXPECT_EQ(testutil::PanelText(form, 4), QStringLiteral("Total: ") + app::FormatMegabytes(int64_t(audio.size() + 2 * untouched.size())));
}

TEST_F(BatchOperations, RemoveTagsAsksAndNoChangesNothing) {
  const Bytes audio = mp3::Frames(3);
  const Bytes tagged = Cat({mp3::V2Tag({{"TIT2", "Title"}}), audio, mp3::V1Tag({"Title", "", "", "", "", 1, 0})});
  Put("a.mp3", tagged);
  Put("b.mp3", tagged);
  Put("c.mp3", tagged);
  app::TMainForm& form = Open();
  Select({0, 2});

  // No to the first removal question.
  Dialogs->BoxAnswers = {false};
  Trigger("aRemoveTag");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Do you really want to remove the tags from the 2 selected file(s)?");
  // After No, every file is unchanged, the unselected b.mp3 included.
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) EXPECT_EQ(Read(name), tagged) << name;

  // The second run is confirmed, and only rows 0 and 2 lose their tags.
  Trigger("aRemoveTag");
  EXPECT_EQ(Read("a.mp3"), audio);
  EXPECT_EQ(Read("b.mp3"), tagged);
  EXPECT_EQ(Read("c.mp3"), audio);
  EXPECT_EQ(Cell(0, app::fcTitle), "");
  EXPECT_EQ(Cell(1, app::fcTitle), "Title");
  EXPECT_EQ(testutil::PanelText(form, 4), QStringLiteral("Total: ") + app::FormatMegabytes(int64_t(2 * audio.size() + tagged.size())));
  // Panel 5 counts only the selected rows: a and c, each now bare audio.
  EXPECT_EQ(testutil::PanelText(form, 5), QStringLiteral("Selected: ") + app::FormatMegabytes(int64_t(2 * audio.size())));
  EXPECT_EQ(form.findChild<app::TRemoveTagForm*>(), nullptr);

  // Without the confirmation setting nothing is asked.
  form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmRemovingTags = false; });
  Select({1});
  Trigger("aRemoveTag");
  // Still two boxes: with the confirmation setting off, the third removal asked nothing.
  EXPECT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(Read("b.mp3"), audio);
}

TEST_F(BatchOperations, CancelStopsAPasteAfterTheFileAtHand) {
  const Bytes audio = mp3::Frames(3);
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Source"}}), audio}));
  for (const char* name : {"b.mp3", "c.mp3", "d.mp3"}) Put(name, audio);
  app::TMainForm& form = Open();
  Select({0});
  Trigger("aCopyTag");
  Select({1, 2, 3});
  // With an interval of zero, the single-shot below fires as soon as the batch first processes
  // events, before the first target is done.
  form.SetEventInterval(0);  // events run before every file
  // The progress window is up once the first events run: press its Cancel then.
  QTimer::singleShot(0, &form, [&form] {
    // This runs from inside the batch's own event processing, so the progress window must already
    // exist and be visible.
    auto* progress = form.findChild<app::TPasteTagForm*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    // Cancel is pressed while the first target is in hand. The expectations below show that file
    // is finished and the rest are left alone.
    progress->btCancel->click();
  });
  Trigger("aPasteTag");
  // Row 1, b.mp3, took the tag: the file at hand when Cancel came was completed.
  EXPECT_EQ(Cell(1, app::fcTitle), "Source");
  EXPECT_EQ(Read("c.mp3"), audio);
  EXPECT_EQ(Read("d.mp3"), audio);
  // The progress window is destroyed once the batch stops.
  EXPECT_EQ(form.findChild<app::TPasteTagForm*>(), nullptr);
}

TEST_F(BatchOperations, AnErrorInARemovalGoesOnClosesTheProgressAndLeavesTheWindowUsable) {
  const Bytes audio = mp3::Frames(3);
  const Bytes tagged = Cat({mp3::V2Tag({{"TIT2", "Title"}}), audio});
  Put("a.mp3", tagged);
  Put("b.mp3", tagged);
  Put("c.mp3", tagged);
  app::TMainForm& form = Open();
  form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmRemovingTags = false; });
  testutil::FileList(form)->SelectAll();
  // The row is still listed, so the walk meets a missing file between two present ones.
  fs::remove(MusicFile("b.mp3"));  // gone behind the program's back
  // Through the event loop, as a click would arrive: the error reaches the error box.
  QTimer::singleShot(0, testutil::FindAction(form, "aRemoveTag"), &QAction::trigger);
  // Runs the queued trigger. The removal, its progress window and the final error box all complete
  // inside this call.
  QCoreApplication::processEvents();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  // Three were selected and one is missing, so the count reads 1 of 3 with two written, followed
  // by one line per failure.
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith("1 of 3 files could not be written; 2 files were written.\n"))
      << Dialogs->Boxes[0].Text.toStdString();
  // The failure line names the full path of the missing file.
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(MusicFile("b.mp3")))) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(Read("a.mp3"), audio);
  EXPECT_EQ(Read("c.mp3"), audio);  // the rest of the selection is written past b.mp3
  EXPECT_EQ(form.findChild<app::TRemoveTagForm*>(), nullptr);
  // After the error the action is enabled again and the central widget accepts input, so the
  // window can be used at once.
  EXPECT_TRUE(testutil::FindAction(form, "aRemoveTag")->isEnabled());
  EXPECT_TRUE(form.centralWidget()->isEnabled());
}

// A picture named .mp3 takes no tag: the batch reports it and leaves its bytes alone.
TEST_F(BatchOperations, APasteIntoAFileThatIsNoMPEGAudioIsReportedAndLeavesItAsItWas) {
  // The content of the first non-MPEG sample is written under an .mp3 name.
  const Bytes png = mp3::OtherFormats().front().Content;
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Source"}}), mp3::Frames(3)}));
  Put("b.mp3", png);
  app::TMainForm& form = Open();
  // Paste confirmation is off, so the only recorded box is the error.
  form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmPastingTags = false; });
  Select({0});
  Trigger("aCopyTag");
  Select({1});
  QTimer::singleShot(0, testutil::FindAction(form, "aPasteTag"), &QAction::trigger);
  QCoreApplication::processEvents();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  // The refusal quotes the full path of the file.
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(
      "\"" + Q(MusicFile("b.mp3")) + "\" is not an MPEG audio file; its tags were left as they were"))
      << Dialogs->Boxes[0].Text.toStdString();
  // The refused file keeps its bytes exactly.
  EXPECT_EQ(Read("b.mp3"), png);
}

// A failing file stays inside its batch: the other files are written, and the failures
// come back in one error box once the batch is over. Left to the application's last
// resort, the first failure would have ended the walk there.
TEST_F(BatchOperations, FailingFilesInAPasteAreReportedInOneBoxAndTheRestAreWritten) {
  struct TCase {
    const char* Name;
    // Names of the targets that get the picture bytes instead of audio.
    std::vector<std::string> Pictures;  // the files among b..e that are no MPEG audio
  };
  // One refused file between written ones, and two refused files with a written one between them.
  const TCase cases[] = {{"OneInTheMiddle", {"c.mp3"}}, {"TwoApart", {"b.mp3", "d.mp3"}}};
  const Bytes png = mp3::OtherFormats().front().Content;
  const Bytes audio = mp3::Frames(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Put overwrites every file on each case, so a target that was a picture in the previous case
    // is audio again.
    Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Source"}}), audio}));
    const auto isPicture = [&](const std::string& name) {
      return std::find(c.Pictures.begin(), c.Pictures.end(), name) != c.Pictures.end();
    };
    const std::vector<std::string> targets = {"b.mp3", "c.mp3", "d.mp3", "e.mp3"};
    for (const std::string& name : targets) Put(name, isPicture(name) ? png : audio);
    // A new window per case. Boxes are cleared after Open so only the paste's own box is counted.
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmPastingTags = false; });
    Dialogs->Boxes.clear();
    Select({0});
    Trigger("aCopyTag");
    // Rows 1 to 4 are b.mp3 to e.mp3, because the source a.mp3 sorts first.
    Select({1, 2, 3, 4});
    // Through the event loop, as a click would arrive.
    QTimer::singleShot(0, testutil::FindAction(form, "aPasteTag"), &QAction::trigger);
    QCoreApplication::processEvents();
    QStringList refused;
    for (const std::string& name : c.Pictures)
      refused << "\"" + Q(MusicFile(name)) + "\" is not an MPEG audio file; its tags were left as they were";
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
    // In OneInTheMiddle this reads "1 of 4 files could not be written; 3 files were written.\n"
    // plus one refusal. In TwoApart it reads "2 of 4 ...; 2 files were written.\n" plus the lines
    // for b and d in that order. The lines are joined by newlines with no trailing one.
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("%1 of 4 files could not be written; %2 %3 written.\n")
                                              .arg(refused.size())
                                              .arg(4 - refused.size())
                                              .arg(4 - refused.size() == 1 ? "file was" : "files were") +
                                          refused.join(u'\n'));
    // Row i+1 shows targets[i], since a.mp3 holds row 0.
    for (size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE(targets[i]);
      if (isPicture(targets[i])) {
        EXPECT_EQ(Read(targets[i]), png);
        EXPECT_EQ(Cell(int(i) + 1, app::fcTitle), "");
      } else {
        // A written target equals the whole source: the same ID3v2 tag in front of the same
        // frames.
        EXPECT_EQ(Read(targets[i]), Read("a.mp3"));
        EXPECT_EQ(Cell(int(i) + 1, app::fcTitle), "Source");
      }
    }
    EXPECT_EQ(form.findChild<app::TPasteTagForm*>(), nullptr);
    EXPECT_TRUE(form.centralWidget()->isEnabled());
  }
}

// Copy Tag of a file that cannot be read (here a folder of its name): the action says why
// instead of throwing, and the clipboard and Paste Tag stay as they were.
TEST_F(BatchOperations, ACopyOfAFileThatCannotBeReadSaysWhyAndKeepsTheClipboard) {
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Tagged"}}), mp3::Frames(3)}));
  app::TMainForm& form = Open();
  Select({0});
  // The row stays listed, but its name now leads to a folder that cannot be read as a file.
  fs::remove(MusicFile("a.mp3"));
  fs::create_directory(MusicFile("a.mp3"));
  Dialogs->Boxes.clear();
  // The failure must surface as an error box, not as an exception leaving the action.
  EXPECT_NO_THROW(Trigger("aCopyTag"));
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(MusicFile("a.mp3")))) << Dialogs->Boxes[0].Text.toStdString();
  // The clipboard was empty before and stays empty, so Paste Tag remains off.
  EXPECT_TRUE(form.Work().Clipboard().Empty());
  EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());
}

// Cut takes the tags away only once they are on the clipboard: a tag that cannot be
// copied leaves the file as it is and says why, from within the action. Every damaged
// tag is read as far as it goes now, so the copy fails the way a file read while it is
// being replaced does: the name is a folder by the time the tags are read.
TEST_F(BatchOperations, ACutWhoseCopyFailsRemovesNothingAndSaysWhy) {
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Inner"}}), mp3::Frames(2), mp3::V1Tag({"Title", "", "", "", "", 1, 0})}));
  app::TMainForm& form = Open();
  // Cutting confirmation is off, so no question comes before the copy fails.
  form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmCuttingTags = false; });
  fs::remove(MusicFile("a.mp3"));
  fs::create_directory(MusicFile("a.mp3"));
  // A file inside the folder lets the test see that the failed cut wrote nothing there.
  testutil::WriteFile(MusicFile("a.mp3") + "/inside.mp3", mp3::Frames(2));
  // Nothing was selected since Open, so this selects row 0 alone.
  testutil::FileList(form)->SetSelected(0, true);
  Dialogs->Boxes.clear();
  EXPECT_NO_THROW(Trigger("aCutTag"));
  // Other boxes may come first; only the last one has to be the error naming the path.
  ASSERT_GE(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes.back().Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes.back().Text.contains(Q(MusicFile("a.mp3")))) << Dialogs->Boxes.back().Text.toStdString();
  // The folder's content is untouched, so nothing was removed after the copy failed.
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3") + "/inside.mp3"), mp3::Frames(2));
  EXPECT_TRUE(form.Work().Clipboard().Empty());
  EXPECT_FALSE(testutil::FindAction(form, "aPasteTag")->isEnabled());
}

// ---------------------------------------------------------------- synchronisation

// Answers the dialog: checks what it shows, picks a direction and presses a button.
struct TSyncAnswer {
  // A value of 1 picks the V2-to-V1 radio button and any other value picks V1-to-V2, matching how
  // the dialog shows TagsTypeSynch.
  int TypeSynch = 1;
  // The state the overwrite check box is set to before the button is pressed.
  bool Overwrite = true;
  // True presses Synchronize, false presses Cancel.
  bool Confirm = true;
  // How many times the window executed the dialog; it stays 0 when the dialog never opens.
  int Opened = 0;
  // What the dialog handed back: empty when it was cancelled.
  std::optional<app::TSynchronizeChoice> Result;
};

// Installs the callback the script runs in place of the dialog's exec. The callback captures
// answer and form by reference, so both must outlive every dialog opened after this call. It
// returns dialog.result() as exec would, after the pressed button has set it.
void AnswerSynchronize(testutil::TScriptedDialogs& dialogs, app::TMainForm& form, TSyncAnswer& answer) {
  dialogs.ExecDialog = [&answer, &form](QDialog& dialog) {
    ++answer.Opened;
    // A reference dynamic_cast throws std::bad_cast if any other dialog arrives, which fails the
    // test.
    auto& sync = dynamic_cast<app::TSynchronizeTagsForm&>(dialog);
    EXPECT_EQ(sync.windowTitle(), "Synchronization ID3 tags");
    // No choice exists before a button is pressed.
    EXPECT_FALSE(sync.Choice());
    // The dialog opens showing the window's current overwrite and direction settings.
    EXPECT_EQ(sync.cbxOverwriteTags->isChecked(), form.Settings().TagsOverwrite);
    EXPECT_EQ(sync.rbCopyV2ToV1->isChecked(), form.Settings().TagsTypeSynch == 1);
    (answer.TypeSynch == 1 ? sync.rbCopyV2ToV1 : sync.rbCopyV1ToV2)->setChecked(true);
    sync.cbxOverwriteTags->setChecked(answer.Overwrite);
    (answer.Confirm ? sync.btSynchronize : sync.btCancel)->click();
    // Read after the click: empty on Cancel. This also replaces any stale value a test left in
    // Result.
    answer.Result = sync.Choice();
    return dialog.result();
  };
}

TEST_F(BatchOperations, SynchronizeV2ToV1CopiesTrackNumberAndGenreNumber) {
  const Bytes audio = mp3::Frames(3);
  const Bytes v2 = mp3::V2Tag(
      {{"TIT2", "Song"}, {"TPE1", "Band"}, {"TALB", "Album"}, {"TRCK", "7/15"}, {"TCON", "Rock"}, {"TYER", "2001"}});
  Put("a.mp3", Cat({v2, audio, mp3::V1Tag({"Old", "Old", "Old", "1990", "Keep me", 2, 0})}));
  Put("b.mp3", Cat({v2, audio}));  // no ID3v1 tag yet
  app::TMainForm& form = Open();
  // The setting starts at V1-to-V2, so the test can see that the confirmed V2-to-V1 direction is
  // written back.
  form.ChangeSettings([&](app::TMainSettings& s) { s.TagsTypeSynch = 0; });
  testutil::FileList(form)->SelectAll();
  TSyncAnswer answer;
  AnswerSynchronize(*Dialogs, form, answer);
  Trigger("aSynchronizeTags");

  EXPECT_EQ(answer.Opened, 1);
  EXPECT_TRUE(answer.Result);
  // The confirmed direction is stored in the window's settings.
  EXPECT_EQ(form.Settings().TagsTypeSynch, 1);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  // Title, artist, album and year come from the ID3v2 tag. The comment "Keep me" stays from the
  // old ID3v1 tag, since the ID3v2 tag has none. Track 7 comes from "7/15". Genre 17 is expected
  // for "Rock", the same number the V1-to-V2 test reads back as Rock.
  const Bytes expected = mp3::V1Tag({"Song", "Band", "Album", "2001", "Keep me", 7, 17});
  EXPECT_EQ(Tail(Read("a.mp3"), 128), expected);
  const Bytes b = Read("b.mp3");
  // b.mp3 grows by exactly 128 bytes: a new ID3v1 tag after its audio.
  ASSERT_EQ(b.size(), v2.size() + audio.size() + 128);
  EXPECT_EQ(Tail(b, 128), mp3::V1Tag({"Song", "Band", "Album", "2001", "", 7, 17}));
  // Everything in front of the new tag is unchanged.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + std::ptrdiff_t(v2.size() + audio.size())), Cat({v2, audio}));
  // The save progress window is gone after the batch.
  EXPECT_EQ(form.findChild<app::TSaveTagForm*>(), nullptr);
}

TEST_F(BatchOperations, SynchronizeV1ToV2SkipsAFileWithoutID3v1AndSaysSo) {
  const Bytes audio = mp3::Frames(3);
  const Bytes noV1 = Cat({mp3::V2Tag({{"TIT2", "Only v2"}}), audio});
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Old"}}), audio, mp3::V1Tag({"From v1", "Band", "", "", "", 4, 17})}));
  Put("b.mp3", noV1);
  app::TMainForm& form = Open();
  testutil::FileList(form)->SelectAll();
  TSyncAnswer answer;
  // 0 chooses V1-to-V2 in the dialog.
  answer.TypeSynch = 0;
  AnswerSynchronize(*Dialogs, form, answer);
  Trigger("aSynchronizeTags");

  EXPECT_EQ(form.Settings().TagsTypeSynch, 0);
  EXPECT_EQ(Cell(0, app::fcTitle), "From v1");
  // Track 4 and genre 17 from the ID3v1 tag are shown as "4" and "Rock" once copied into ID3v2.
  EXPECT_EQ(Cell(0, app::fcTrack), "4");
  EXPECT_EQ(Cell(0, app::fcGenre), "Rock");
  // A file without an ID3v1 tag has nothing to copy from and keeps its bytes.
  EXPECT_EQ(Read("b.mp3"), noV1);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
  // One information box lists the skipped files: b.mp3 is named and a.mp3 is not.
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith("1 file(s) skipped")) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(MusicFile("b.mp3"))));
  EXPECT_FALSE(Dialogs->Boxes[0].Text.contains(Q(MusicFile("a.mp3"))));
}

TEST_F(BatchOperations, SynchronizeWithoutSelectionWarnsAndCancelWritesNothing) {
  const Bytes file = Cat({mp3::V2Tag({{"TIT2", "Song"}}), mp3::Frames(3)});
  Put("a.mp3", file);
  app::TMainForm& form = Open();
  TSyncAnswer answer;
  answer.Confirm = false;
  AnswerSynchronize(*Dialogs, form, answer);

  // Without a selection the action only warns; the dialog is never executed.
  Trigger("aSynchronizeTags");
  EXPECT_EQ(answer.Opened, 0);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
  EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
  EXPECT_EQ(Dialogs->Boxes[0].Text, "No files selected!");

  Select({0});
  // A stale value that the callback must replace with the dialog's empty choice on Cancel.
  answer.Result = app::TSynchronizeChoice{};  // left from an earlier run: the dialog resets it
  form.ChangeSettings([&](app::TMainSettings& s) { s.TagsTypeSynch = 1; });
  answer.TypeSynch = 0;
  Trigger("aSynchronizeTags");
  EXPECT_EQ(answer.Opened, 1);
  EXPECT_FALSE(answer.Result);
  // Cancel leaves TagsTypeSynch at 1, though the dialog was switched to 0 before Cancel.
  EXPECT_EQ(form.Settings().TagsTypeSynch, 1);  // Cancel keeps the settings
  EXPECT_EQ(Read("a.mp3"), file);
}

// The window takes the dialog's choice into its settings when it is confirmed, and only
// then: the dialog holds no reference into them.
TEST_F(BatchOperations, SynchronizeKeepsTheConfirmedChoiceOnly) {
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Song"}}), mp3::Frames(3), mp3::V1Tag({"Old", "", "", "", "", 1, 0})}));
  app::TMainForm& form = Open();
  Select({0});
  TSyncAnswer answer;
  answer.TypeSynch = 0;
  answer.Overwrite = false;
  AnswerSynchronize(*Dialogs, form, answer);
  Trigger("aSynchronizeTags");
  ASSERT_TRUE(answer.Result);
  // The handed-back choice is overwrite off and V1-to-V2, as set in the dialog.
  EXPECT_TRUE(*answer.Result == (app::TSynchronizeChoice{false, app::sdV1ToV2}));
  EXPECT_FALSE(form.Settings().TagsOverwrite);
  EXPECT_EQ(form.Settings().TagsTypeSynch, 0);

  answer.TypeSynch = 1;
  answer.Overwrite = true;
  // The second run changes both controls and then cancels.
  answer.Confirm = false;
  Trigger("aSynchronizeTags");
  EXPECT_EQ(answer.Opened, 2);
  EXPECT_FALSE(answer.Result);
  // The settings still hold the first, confirmed run's values.
  EXPECT_FALSE(form.Settings().TagsOverwrite);
  EXPECT_EQ(form.Settings().TagsTypeSynch, 0);
}

TEST(SynchronizeTagsForm, ShowsAndHandsBackTheChoiceAndSpeaksTheLanguage) {
  const app::TSynchronizeChoice given{false, app::sdV1ToV2};
  {
    // Scoped so this dialog is destroyed before the translated one is built.
    app::TSynchronizeTagsForm form(nullptr, given);
    EXPECT_FALSE(form.Choice());
    // The controls found by object name are the same objects the public members point to.
    EXPECT_EQ(form.findChild<QRadioButton*>("rbCopyV1ToV2"), form.rbCopyV1ToV2);
    EXPECT_EQ(form.findChild<QPushButton*>("btSynchronize"), form.btSynchronize);
    EXPECT_TRUE(form.btSynchronize->isDefault());
    // The given choice is shown: V1-to-V2 checked and overwrite unchecked.
    EXPECT_TRUE(form.rbCopyV1ToV2->isChecked());
    EXPECT_FALSE(form.cbxOverwriteTags->isChecked());
    EXPECT_EQ(form.btSynchronize->text(), "Synchronize");
    form.rbCopyV2ToV1->setChecked(true);
    form.cbxOverwriteTags->setChecked(true);
    // Cancel after changing both controls.
    form.btCancel->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // The changed controls are not handed back after Cancel.
    EXPECT_FALSE(form.Choice());
  }

  // Every text of the pseudo language is expected to start with this marker.
  const QString marker = QStringLiteral("\u00A4");
  app::TSynchronizeTagsForm form(
      nullptr, given,
      app::TLanguageFile::FromBytes(app::MakePseudoLanguageFile(marker, QStringLiteral("Pseudo"))));
  // The texts are checked only after show, because the language is applied then.
  form.show();  // the language applies when the dialog is shown
  for (const QString& text : {form.windowTitle(), form.rbCopyV1ToV2->text(), form.rbCopyV2ToV1->text(),
                              form.cbxOverwriteTags->text(), form.btSynchronize->text(), form.btCancel->text()})
    EXPECT_TRUE(text.startsWith(marker)) << text.toStdString();
  form.rbCopyV2ToV1->setChecked(true);
  form.cbxOverwriteTags->setChecked(true);
  form.btSynchronize->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_TRUE(form.Choice());
  // The choice reflects the controls as they stood when Synchronize was pressed.
  EXPECT_TRUE(form.Choice()->Overwrite);
  EXPECT_EQ(form.Choice()->Direction, app::sdV2ToV1);
}

// ---------------------------------------------------------------- renaming in place

// Edits the name of the first selected row as a user would: F2, type, Return.
void RenameInPlace(app::TMainForm& form, const QString& text) {
  testutil::FindAction(form, "aRenameFile")->trigger();
  // The editor is a QLineEdit inside the list's viewport; none found means the action opened no
  // editor.
  auto* editor = testutil::FileList(form)->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "no editor opened";
  // setText replaces the whole text, including the extension that F2 left unselected.
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The list commits the edit from queued events, so these calls let the rename and any error box
  // finish before the caller checks.
  QCoreApplication::processEvents();  // the list commits the edit from its event queue
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Deletes the closed editor now, so a later call's findChild cannot pick up the old one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ListViewExtCaptionEdit, OnlyAnEditableListEditsAndTheListenerDecidesTheCaption) {
  app::TListViewExt list;
  list.AddColumn({"Name", 80, Qt::AlignLeft, app::smAlphaNoCase});
  list.AddColumn({"Size", 40, Qt::AlignRight, app::smNumeric});
  // One item with two texts: a name and a size.
  list.Model()->AddItem({{"a.mp3", "10"}, -1, {}, {}});
  std::vector<std::pair<int, QString>> edits;
  QObject::connect(&list, &app::TListViewExt::OnEdited,
                   [&edits](int row, const QString& text) { edits.emplace_back(row, text); });
  const QModelIndex name = list.Model()->index(0, 0);
  // Editing is off by default: the name is not editable, setData is refused and EditCaption fails.
  EXPECT_FALSE(list.Model()->flags(name) & Qt::ItemIsEditable);
  EXPECT_FALSE(list.Model()->setData(name, "b.mp3", Qt::EditRole));
  EXPECT_FALSE(list.EditCaption(0));

  list.Model()->SetCaptionEditable(true);
  EXPECT_TRUE(list.Model()->flags(name) & Qt::ItemIsEditable);
  // Only column 0, the caption, becomes editable.
  EXPECT_FALSE(list.Model()->flags(list.Model()->index(0, 1)) & Qt::ItemIsEditable);
  // The editor starts from the current caption.
  EXPECT_EQ(list.Model()->data(name, Qt::EditRole).toString(), "a.mp3");  // what the editor starts with
  // setData on the caption is accepted and emits OnEdited. The model's text stays "a.mp3", so the
  // listener decides whether and how the caption changes.
  EXPECT_TRUE(list.Model()->setData(name, "b.mp3", Qt::EditRole));
  EXPECT_FALSE(list.Model()->setData(list.Model()->index(0, 1), "11", Qt::EditRole));
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_EQ(edits[0], (std::pair<int, QString>{0, "b.mp3"}));
  EXPECT_EQ(list.Model()->Item(0).Texts[0], "a.mp3");
  // Row 1 does not exist, since only one item was added.
  EXPECT_FALSE(list.EditCaption(1));
  EXPECT_TRUE(list.EditCaption(0));
}

TEST_F(BatchOperations, RenamingOntoAnExistingOrAnInvalidNameIsRefusedAndTheOldNameStays) {
  Put("a.mp3", mp3::Frames(3));
  Put("b.mp3", mp3::Frames(4));
  fs::create_directories(Music() + "/sub");
  app::TMainForm& form = Open();
  form.show();
  // Three refused names: one taken by another file, one leading into a subfolder, and an empty
  // one.
  for (const char* name : {"b.mp3", "sub/a.mp3", ""}) {
    SCOPED_TRACE(name);
    Dialogs->Boxes.clear();
    Select({0});
    RenameInPlace(form, Q(name));
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Sonivex");
    // The error box names the old full path of the file that kept its name.
    EXPECT_EQ(Dialogs->Boxes[0].Text, "The file(s) can not be renamed:\n" + Q(MusicFile("a.mp3")));
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
    // The row's data still points at the old path.
    EXPECT_EQ(form.FileData(0)->Path, Q(MusicFile("a.mp3")));
    EXPECT_EQ(Read("a.mp3"), mp3::Frames(3));
    EXPECT_EQ(Read("b.mp3"), mp3::Frames(4));
    // Nothing was created in the subfolder.
    EXPECT_FALSE(fs::exists(Music() + "/sub/a.mp3"));
  }
}

TEST_F(BatchOperations, RenamingToAFreeNameRenamesTheFileAndTheRow) {
  Put("a.mp3", mp3::Frames(3));
  Put("b.mp3", mp3::Frames(4));
  app::TMainForm& form = Open();
  form.show();
  Select({1});
  RenameInPlace(form, "new name.mp3");
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(Names(), (QStringList{"a.mp3", "new name.mp3"}));
  // The row's data follows the new path.
  EXPECT_EQ(form.FileData(1)->Path, Q(MusicFile("new name.mp3")));
  EXPECT_EQ(Read("new name.mp3"), mp3::Frames(4));
  EXPECT_FALSE(fs::exists(MusicFile("b.mp3")));

  // Leaving the name as it was changes nothing and says nothing.
  RenameInPlace(form, "new name.mp3");
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(form.FileData(1)->Path, Q(MusicFile("new name.mp3")));
}

// F2 selects the name without its extension, so what the user types replaces the name
// alone; a name committed without an extension keeps the file's, and the file is still
// listed after the next load.
TEST_F(BatchOperations, RenamingInPlaceKeepsTheExtensionUnlessTheNewNameHasOne) {
  const struct {
    const char* Name;
    // True types key by key over what F2 selected; false replaces the whole text.
    bool TypedOverSelection;  // typed key by key over what F2 selected, else set whole
    const char* Text;
    const char* Expected;
  } cases[] = {
      {"TypedOverTheSelectedName", true, "03 - River Two", "03 - River Two.mp3"},
      {"CommittedWithoutExtension", false, "03 - River Two", "03 - River Two.mp3"},
      {"CommittedWithItsOwnAudioExtension", false, "River Two.MP2", "River Two.MP2"},
      {"CommittedWithAnotherSuffix", false, "a.b", "a.b.mp3"},
  };
  // Worked cases: "03 - River Two" typed or committed without an extension becomes "03 - River
  // Two.mp3". "River Two.MP2" keeps its own audio extension. "a.b" gets ".mp3" added, giving
  // "a.b.mp3".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from a fresh folder with the same two files.
    fs::remove_all(Music());
    Put("03 - River.mp3", mp3::Frames(3));
    Put("b.mp3", mp3::Frames(4));
    app::TMainForm& form = Open();
    form.show();
    Select({0});
    testutil::FindAction(form, "aRenameFile")->trigger();
    auto* editor = testutil::FileList(form)->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr) << "no editor opened";
    // F2 shows the whole name but selects it without ".mp3".
    EXPECT_EQ(editor->text(), "03 - River.mp3");
    EXPECT_EQ(editor->selectedText(), "03 - River");
    // Typing over the selection leaves ".mp3" in place; setText replaces everything, extension
    // included.
    if (c.TypedOverSelection) QTest::keyClicks(editor, QString::fromUtf8(c.Text));
    else editor->setText(QString::fromUtf8(c.Text));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // The disk holds exactly the renamed file and b.mp3.
    EXPECT_EQ(Root.List("music"), (std::vector<std::string>{c.Expected, "b.mp3"}));
    EXPECT_EQ(Read(c.Expected), mp3::Frames(3));
    EXPECT_EQ(form.FileData(0)->Path, Q(MusicFile(c.Expected)));
    EXPECT_EQ(Cell(0, app::fcFileName), QString::fromUtf8(c.Expected));
    // Refresh reloads from disk; the renamed file must still be listed, so every expected name
    // keeps an extension the window loads.
    Trigger("aRefreshFiles");
    EXPECT_TRUE(Names().contains(QString::fromUtf8(c.Expected))) << Names().join(u' ').toStdString();
    // Still two rows after the refresh.
    EXPECT_EQ(Names().size(), 2);
  }
}

// ---------------------------------------------------------------- files and rows

TEST_F(BatchOperations, RemoveTagsTellsOfTheLyrics3BlockThatWentWithTheID3v1Tag) {
  const Bytes audio = mp3::Frames(3);
  const Bytes v1 = mp3::V1Tag({"Title", "", "", "", "", 1, 0});
  // a.mp3 has a Lyrics3 block in front of its ID3v1 tag; b.mp3 has an ID3v1 tag with no block.
  Put("a.mp3", Cat({mp3::V2Tag({{"TIT2", "Title"}}), audio, Lyrics3("words"), v1}));
  Put("b.mp3", Cat({audio, v1}));
  app::TMainForm& form = Open();
  // The setting is not on, so the tests expect the block to go with the ID3v1 tag.
  ASSERT_FALSE(form.Settings().WriteLyrics3v2.value_or(false));
  Select({0, 1});
  // Yes to the confirmation, which is the first box; the second box is the information.
  Dialogs->BoxAnswers = {true};
  Trigger("aRemoveTag");

  EXPECT_EQ(Read("a.mp3"), audio);
  EXPECT_EQ(Read("b.mp3"), audio);
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(Dialogs->Boxes[1].Kind, app::bkInformation);
  EXPECT_TRUE(Dialogs->Boxes[1].Text.startsWith(
      "The Lyrics3 block in front of the ID3v1 tag was removed with it in 1 file(s): without the tag no reader "
      "finds it.\n"))
      << Dialogs->Boxes[1].Text.toStdString();
  EXPECT_TRUE(Dialogs->Boxes[1].Text.contains(QStringLiteral("a.mp3")));
  // Only the file that had a block is listed.
  EXPECT_FALSE(Dialogs->Boxes[1].Text.contains(QStringLiteral("b.mp3")));
}

TEST_F(BatchOperations, DeleteFilesAsksThenRemovesTheFilesAndTheirRows) {
  const Bytes small = mp3::Frames(3);
  Put("a.mp3", small);
  Put("b.mp3", mp3::Frames(4));
  Put("c.mp3", small);
  app::TMainForm& form = Open();
  // Deleting for good, so the files must be gone from disk afterwards.
  form.ChangeSettings([&](app::TMainSettings& s) { s.DeleteToRecBin = false; });
  Select({0, 2});

  // No to the first question: nothing is deleted.
  Dialogs->BoxAnswers = {false};
  Trigger("aDeleteFiles");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Do you really want to delete the 2 file(s)?");
  EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 3");
  EXPECT_TRUE(fs::exists(MusicFile("a.mp3")));

  Trigger("aDeleteFiles");
  // The second box is this run's confirmation; no error box follows.
  EXPECT_EQ(Dialogs->Boxes.size(), 2u);  // no error box
  EXPECT_EQ(Names(), (QStringList{"b.mp3"}));
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 1");
  // The total now counts only b.mp3.
  EXPECT_EQ(testutil::PanelText(form, 4), QStringLiteral("Total: ") + app::FormatMegabytes(int64_t(mp3::Frames(4).size())));
  EXPECT_FALSE(fs::exists(MusicFile("a.mp3")));
  EXPECT_FALSE(fs::exists(MusicFile("c.mp3")));
  EXPECT_EQ(Read("b.mp3"), mp3::Frames(4));
}

// The question before a delete tells whether the files go to the trash or for good.
TEST_F(BatchOperations, TheConfirmationBeforeADeleteSaysWhenTheFilesGoToTheTrash) {
  Put("a.mp3", mp3::Frames(3));
  Put("b.mp3", mp3::Frames(3));
  app::TMainForm& form = Open();
  Select({0, 1});
  // Both trash settings are checked against the same selection, and each question is answered No.
  for (const bool toTrash : {true, false}) {
    SCOPED_TRACE(toTrash);
    form.ChangeSettings([&](app::TMainSettings& s) { s.DeleteToRecBin = toTrash; });
    Dialogs->Boxes.clear();
    Dialogs->BoxAnswers = {false};
    Trigger("aDeleteFiles");
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, toTrash ? QStringLiteral("Do you really want to delete the 2 file(s)?\n"
                                                               "The files are moved to the trash.")
                                              : QStringLiteral("Do you really want to delete the 2 file(s)?"));
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
  }
}

struct TMoveRowsCase {
  const char* Name;
  // Object name of the action to trigger.
  const char* Action;
  // Rows selected before the move, counted from the order by name.
  std::vector<int> Selected;
  // File names in row order after the move.
  QStringList Order;
  // Rows that are selected after the move.
  std::vector<int> SelectedAfter;
};

TEST_F(BatchOperations, MoveFileUpAndDownMoveTheSelectedRowsWhichStaySelected) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) Put(name, mp3::Frames(3));
  // For example, UpWithGaps selects b and d: b passes a and d passes c, giving b a d c, and the
  // selection follows to rows 0 and 2. DownWithOne moves a below b and keeps it selected at row 1.
  const TMoveRowsCase cases[] = {
      {"UpWithTheFirstTwo", "aMoveFileUp", {0, 1}, {"b.mp3", "a.mp3", "c.mp3", "d.mp3"}, {0, 1}},
      {"UpWithGaps", "aMoveFileUp", {1, 3}, {"b.mp3", "a.mp3", "d.mp3", "c.mp3"}, {0, 2}},
      // A block moves as a whole: each row moves once, the top one first.
      {"UpWithTwoInTheMiddle", "aMoveFileUp", {1, 2}, {"b.mp3", "c.mp3", "a.mp3", "d.mp3"}, {0, 1}},
      {"DownWithTwoInTheMiddle", "aMoveFileDown", {1, 2}, {"a.mp3", "d.mp3", "b.mp3", "c.mp3"}, {2, 3}},
      {"DownWithTheLastTwo", "aMoveFileDown", {2, 3}, {"a.mp3", "b.mp3", "d.mp3", "c.mp3"}, {2, 3}},
      {"DownWithOne", "aMoveFileDown", {0}, {"b.mp3", "a.mp3", "c.mp3", "d.mp3"}, {1}},
  };
  app::TMainForm& form = Open();
  for (const TMoveRowsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Refresh restores name order, so each case starts from a b c d.
    Trigger("aRefreshFiles");  // back in the order of the names
    testutil::FileList(form)->UnselectAll();
    for (int row : c.Selected) testutil::FileList(form)->SetSelected(row, true);
    Trigger(c.Action);
    EXPECT_EQ(Names().join(u' '), c.Order.join(u' '));
    // The selection follows the moved rows.
    EXPECT_EQ(testutil::FileList(form)->SelectedRows(), c.SelectedAfter);
    // Each row's data path matches the name shown in that row, so a move keeps the data and the
    // display together.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(form.FileData(row)->Path, Q(MusicFile(Names()[row].toStdString())));
  }
}

TEST_F(BatchOperations, CopyFilesToAFolderGivesAFreeNameAndKeepsTheRows) {
  Put("a.mp3", mp3::Frames(3));
  Put("b.mp3", mp3::Frames(4));
  const std::string target = Root.Path() + "/target";
  fs::create_directories(target);
  // The target folder already has a file named a.mp3.
  testutil::WriteFile(target + "/a.mp3", testutil::ToBytes("already here"));
  app::TMainForm& form = Open();
  testutil::FileList(form)->SelectAll();

  // No folder answer is queued, so the chooser counts as cancelled.
  Trigger("aCopyFilesToFolder");  // the chooser cancelled: nothing asked, nothing copied
  ASSERT_EQ(Dialogs->FolderRequests.size(), 1u);
  EXPECT_EQ(Dialogs->FolderRequests[0].Title, "Browse for folder");
  EXPECT_EQ(Dialogs->FolderRequests[0].Status, "Select a folder");
  // The chooser starts in the folder being shown.
  EXPECT_EQ(Dialogs->FolderRequests[0].StartFolder, Q(Music()));
  EXPECT_TRUE(Dialogs->Boxes.empty());

  Dialogs->FolderAnswers = {Q(target)};
  Trigger("aCopyFilesToFolder");
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Do you really want to copy the 2 file(s) to the folder " + Q(target) + "?");
  // The existing file is kept, and the copy takes the free name "a (2).mp3". b.mp3 goes under its
  // own name.
  EXPECT_EQ(testutil::ReadFile(target + "/a.mp3"), testutil::ToBytes("already here"));
  EXPECT_EQ(testutil::ReadFile(target + "/a (2).mp3"), mp3::Frames(3));
  EXPECT_EQ(testutil::ReadFile(target + "/b.mp3"), mp3::Frames(4));
  // Copying leaves the rows and the source files as they were.
  EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
  EXPECT_EQ(Read("a.mp3"), mp3::Frames(3));
}

TEST_F(BatchOperations, MoveFilesRemovesTheMovedRowsAndCountsAgain) {
  Put("a.mp3", mp3::Frames(3));
  Put("b.mp3", mp3::Frames(4));
  Put("c.mp3", mp3::Frames(5));
  const std::string target = Root.Path() + "/target";
  fs::create_directories(target);
  app::TMainForm& form = Open();
  Select({0, 2});

  Dialogs->FolderAnswers = {Q(target)};
  // The folder is chosen, then No to the question.
  Dialogs->BoxAnswers = {false};
  Trigger("aMoveFilesToFolder");
  // The last box is the move's confirmation.
  EXPECT_EQ(Dialogs->Boxes.back().Text, "Do you really want to move the 2 file(s) to the folder " + Q(target) + "?");
  EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_TRUE(fs::exists(MusicFile("a.mp3")));

  // Into the folder they are in: the files stay, and so do their rows.
  Dialogs->FolderAnswers = {Q(Music()), Q(target)};
  // Uses the first queued folder, the music folder itself; target stays queued for the next run.
  Trigger("aMoveFilesToFolder");
  EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
  EXPECT_EQ(Read("a.mp3"), mp3::Frames(3));
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 3");

  Dialogs->Boxes.clear();
  Trigger("aMoveFilesToFolder");
  // Only the confirmation is recorded, no error box.
  EXPECT_EQ(Dialogs->Boxes.size(), 1u);  // the confirmation, no error box
  EXPECT_EQ(Names(), (QStringList{"b.mp3"}));
  EXPECT_EQ(testutil::PanelText(form, 0), "Total files: 1");
  // Counts drop to the one remaining file.
  EXPECT_EQ(testutil::PanelText(form, 4), QStringLiteral("Total: ") + app::FormatMegabytes(int64_t(mp3::Frames(4).size())));
  EXPECT_EQ(testutil::ReadFile(target + "/a.mp3"), mp3::Frames(3));
  EXPECT_EQ(testutil::ReadFile(target + "/c.mp3"), mp3::Frames(5));
  EXPECT_FALSE(fs::exists(MusicFile("a.mp3")));
}

TEST_F(BatchOperations, CancelStopsAMoveAfterTheFileAtHandAndTheRestStay) {
  for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Put(name, mp3::Frames(3));
  const std::string target = Root.Path() + "/target";
  fs::create_directories(target);
  app::TMainForm& form = Open();
  testutil::FileList(form)->SelectAll();
  // Events run before each file, so Cancel lands after the first file is moved.
  form.SetEventInterval(0);  // events run before every file
  // The progress window, captioned like the action, is up once the first events run.
  QString caption;
  // Captures form and caption by reference; this runs from inside the move's event processing.
  QTimer::singleShot(0, &form, [&form, &caption] {
    // The file operation's progress window is found by its object name.
    auto* progress = form.findChild<app::TProgressForm*>(QStringLiteral("FileOperationForm"));
    ASSERT_NE(progress, nullptr);
    caption = progress->windowTitle();
    progress->btCancel->click();
  });
  Dialogs->FolderAnswers = {Q(target)};
  Trigger("aMoveFilesToFolder");
  // The progress window is captioned like the action.
  EXPECT_EQ(caption, "Move Files to Folder");
  // a.mp3 was moved, b.mp3 never reached the target, and only a's row is gone.
  EXPECT_EQ(testutil::ReadFile(target + "/a.mp3"), mp3::Frames(3));
  EXPECT_FALSE(fs::exists(target + "/b.mp3"));
  EXPECT_EQ(Names(), (QStringList{"b.mp3", "c.mp3"}));
  // The progress window is destroyed, and the window takes input again.
  EXPECT_EQ(form.findChild<app::TProgressForm*>(QStringLiteral("FileOperationForm")), nullptr);
  EXPECT_TRUE(form.centralWidget()->isEnabled());
}

}  // namespace
