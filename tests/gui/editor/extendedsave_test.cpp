// The extended tag editor through the main window: opening it on the selection, what it
// shows of the first file, and the save pass that writes what it hands back into every
// selected file, read back with the engine and, frame by frame, with python3-mutagen.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "editorpanelframe.h"
#include "extendedtageditorform.h"
#include "framesextendedframe.h"
#include "framesoriginalframe.h"
#include "framesstandardframe.h"
#include "id3v2tag.h"
#include "mainformparts.h"
#include "progressforms.h"
#include "textlisteditor.h"

namespace {

using namespace toolstest;
using app::TExtendedTagEditorForm;
using Bytes = mp3::Bytes;

// Audio bytes placed after each test file's ID3v2 tag and before any ID3v1 tag.
const Bytes kAudio = mp3::Frames(3);

// Fixture helpers: a main window that saves without asking, and a fresh read of one file's tag
// straight from disk.
class ExtendedSave : public TToolsTest {
 protected:
  // With ConfirmSavingTags off, Save writes at once with no confirmation box. A test that wants
  // the box turns it back on, as the declining test does.
  app::TMainForm& OpenQuiet() {
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
    return form;
  }
  // Opens the file with a new TID3v2Tag, apart from the window and its editor, and returns the
  // initial key text as the engine reads it.
  QString InitialKey(const std::string& name) const {
    tags::TID3v2Tag tag;
    tag.SetFileName(MusicFile(name));
    tag.Open();
    return Q(tag.TextFrames().GetText(tags::fiInitialKey));
  }
};

TEST_F(ExtendedSave, WithoutSelectionItWarnsAndOpensNothing) {
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}}), kAudio}));
  OpenQuiet();
  Select({});
  // With no row selected the action must open no editor, so Run yields 0.
  EXPECT_EQ(Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm&) {}), 0);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "No files selected!");
  // No editor object is left behind as a child of the main window either.
  EXPECT_EQ(Form->findChild<TExtendedTagEditorForm*>(), nullptr);
}

TEST_F(ExtendedSave, TheTrackIsShownAsNumberAndTotal) {
  struct TCase {
    const char* Stored;
    const char* Number;
    const char* Total;
  };
  // The stored text is split at its first slash. "7/12" gives 7 and 12, and "7" leaves the total
  // empty. "7/12/3" puts everything after the first slash, "12/3", into the total. "/10" leaves
  // the number empty.
  const std::vector<TCase> cases = {{"7/12", "7", "12"}, {"7", "7", ""}, {"7/12/3", "7", "12/3"}, {"/10", "", "10"}};
  // One file per case, named by its index, so selecting row i opens case i's file.
  for (size_t i = 0; i < cases.size(); ++i)
    Put(std::to_string(i) + ".mp3", mp3::Cat({mp3::V2Tag({{"TRCK", cases[i].Stored}}), kAudio}));
  OpenQuiet();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Stored);
    Select({int(i)});
    EXPECT_EQ(Run<TExtendedTagEditorForm>("aExtendedTagsEdit",
                                          [&](TExtendedTagEditorForm& form) {
                                            form.show();
                                            EXPECT_EQ(form.FramesStandard->edTrack->currentText(), cases[i].Number);
                                            EXPECT_EQ(form.FramesStandard->edTrackTotal->currentText(),
                                                      cases[i].Total);
                                          }),
              1);
  }
}

TEST_F(ExtendedSave, TheYearIsShownByTheTagsVersion) {
  // One file has a version 2.3 tag with TYER and the other a 2.4 tag with TDRC. The year field
  // shows each frame's text as stored, the full date included.
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TYER", "1999"}}, 3), kAudio}));
  Put("b.mp3", mp3::Cat({mp3::V2Tag({{"TDRC", "1999-05-01"}}, 4), kAudio}));
  OpenQuiet();
  for (const auto& [row, year] : {std::pair{0, "1999"}, std::pair{1, "1999-05-01"}}) {
    Select({row});
    Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
      form.show();
      EXPECT_EQ(form.FramesStandard->edYear->text(), year);
    });
  }
}

// Read as ID3v1 only, the window holds nothing of the ID3v2 tag: an unchanged save
// must leave its comment, and every other frame only it holds, where they are.
TEST_F(ExtendedSave, AnUnchangedSaveOfAFileReadAsID3v1OnlyKeepsItsID3v2Frames) {
  // The ID3v2 tag carries a title, a comment and a composer. The ID3v1 tag after the audio carries
  // the title "One".
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Two"}, {"COMM", "kept"}, {"TCOM", "Composer"}}), kAudio,
                         mp3::V1Tag({"One", "", "", "", "", 0, 255})}));
  app::TMainForm& main = OpenQuiet();
  // Reading only ID3v1 makes the editor show "One" and nothing from the ID3v2 frames.
  main.ChangeSettings([&](app::TMainSettings& s) { s.ReadTag = app::rtID3v1; });
  Select({0});
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm& form) {
    form.show();
    EXPECT_EQ(form.FramesStandard->edTitle->text(), "One");
    EXPECT_TRUE(form.FramesStandard->Comments->Items().empty());
    // Comment and composer start unticked. The save below must then leave those frames as the file
    // holds them.
    EXPECT_FALSE(form.FramesStandard->cbxComment->isChecked());
    EXPECT_FALSE(form.FramesExtended->cbxComposer->isChecked());
    form.btSave->click();
  });
  tags::TID3v2Tag tag;
  tag.SetFileName(MusicFile("a.mp3"));
  tag.Open();
  // Read back with the engine, the composer is still there. The loop counts COMM frames, so losing
  // the comment and duplicating it would both fail.
  EXPECT_EQ(Q(tag.TextFrames().GetText(tags::fiComposer)), "Composer");
  int comments = 0;
  for (int i = 0; i < tag.Frames().Count(); ++i) comments += tag.Frames()[i].FrameID() == tags::fiComments;
  EXPECT_EQ(comments, 1);
}

// The editor reads the file anew: an edit of the panel not saved yet is settled first,
// as every tool does. Cancel opens nothing; Yes saves it and the editor shows it.
TEST_F(ExtendedSave, AnUnsavedEditOfThePanelIsSettledFirst) {
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}}), kAudio}));
  app::TMainForm& main = OpenQuiet();
  // The window is shown and the title field focused, so QTest's key clicks reach it as typing.
  main.show();
  Select({0});
  QLineEdit* title = testutil::EditorPanel(main)->edTitle;
  ASSERT_EQ(title->text(), "Old");
  title->setFocus();
  title->selectAll();
  // Typing replaces the selected "Old" with "Typed", and nothing is saved yet.
  QTest::keyClicks(title, QStringLiteral("Typed"));
  // Answering Cancel to the yes/no/cancel question leaves the edit unsaved, and no editor opens.
  Dialogs->AskAnswers = {app::baCancel};
  EXPECT_EQ(Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm&) {}), 0);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkYesNoCancel);
  // With Yes, the edit is saved before the editor reads the file, so the editor shows "Typed".
  Dialogs->AskAnswers = {app::baYes};
  EXPECT_EQ(Run<TExtendedTagEditorForm>("aExtendedTagsEdit",
                                        [](TExtendedTagEditorForm& form) {
                                          form.show();
                                          EXPECT_EQ(form.FramesStandard->edTitle->text(), "Typed");
                                        }),
            1);
}

// A key the list lacks used to select the blank entry, and an unchanged save deleted it.
TEST_F(ExtendedSave, AnInitialKeyTheListLacksIsKeptThroughAnUnchangedSave) {
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}, {"TKEY", "8A"}}), kAudio}));
  OpenQuiet();
  Select({0});
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm& form) {
    form.show();
    // The combo shows the stored text even though its list lacks it, and the field's box is
    // ticked.
    EXPECT_EQ(form.FramesExtended->edInitialKey->currentText(), "8A");
    EXPECT_TRUE(form.FramesExtended->cbxInitialKey->isChecked());
    form.btSave->click();
  });
  // Checked from the file after the save, not from the window.
  EXPECT_EQ(InitialKey("a.mp3"), "8A");
}

TEST_F(ExtendedSave, DecliningTheConfirmationWritesNothing) {
  const Bytes file = mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}}), kAudio});
  Put("a.mp3", file);
  app::TMainForm& main = Open();
  // Confirmation is turned on here, unlike in OpenQuiet.
  main.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = true; });
  Select({0});
  // The recorded answer false answers the confirmation box No.
  Dialogs->BoxAnswers = {false};
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm& form) {
    form.show();
    form.FramesStandard->edTitle->setText(QStringLiteral("Changed"));
    form.btSave->click();
    // Declining keeps the window open with the typed title in place.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.FramesStandard->edTitle->text(), "Changed");
  });
  // The file is compared byte for byte, so any write would show.
  EXPECT_EQ(testutil::ReadFile(MusicFile("a.mp3")), file);
}

// Records the progress text as the window goes.
class TLastText : public QObject {
 public:
  // Watches the label's top-level window, the progress form, rather than the label itself. The
  // label is read, not owned.
  explicit TLastText(QLabel* label) : Label_(label) { label->window()->installEventFilter(this); }
  // The label text at the window's most recent Hide event, which is the last progress text the
  // form showed.
  QString Text;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) Text = Label_->text();
    // Returning false lets the Hide event go on to the window unchanged.
    return false;
  }

 private:
  QLabel* Label_;
};

TEST_F(ExtendedSave, CancelAfterTheSecondOfFiveFilesLeavesTheOtherThreeUntouched) {
  std::vector<Bytes> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(mp3::Cat({mp3::V2Tag({{"TIT2", "Song " + std::to_string(i)}, {"TPE1", "Old"}}), kAudio}));
    Put(std::to_string(i) + ".mp3", files.back());
  }
  app::TMainForm& main = OpenQuiet();
  testutil::FileList(main)->SelectAll();
  // Before each file the events run: while the second is at hand, Cancel is pressed.
  std::unique_ptr<TLastText> last;
  // A zero-interval timer fires whenever the event loop gets a turn, which is how the lambda sees
  // the progress form during the pass.
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* progress = main.findChild<app::TSaveTagForm*>();
    // Nothing happens until the progress form exists and is showing.
    if (!progress || !progress->isVisible()) return;
    // The recorder is installed once, on the first sight of the form, so it catches the text the
    // form holds when it hides.
    if (!last) last = std::make_unique<TLastText>(progress->Label);
    // Cancel is clicked when the label reads "1 of 5". The timer stops so the click happens only
    // once.
    if (progress->Label->text() == "Writing metadata to file 1 of 5") {
      progress->btCancel->click();
      poll.stop();
    }
  });
  poll.start();
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm& form) {
    form.show();
    form.FramesStandard->edArtist->setText(QStringLiteral("New"));
    form.btSave->click();
  });
  // last must exist, which proves the progress form was seen at all.
  ASSERT_TRUE(last);
  EXPECT_EQ(last->Text, "Writing metadata to file 2 of 5");
  // Rows 0 and 1 show the new artist in the file list, while files 2 to 4 keep their bytes.
  EXPECT_EQ(Cell(0, app::fcArtist), "New");
  EXPECT_EQ(Cell(1, app::fcArtist), "New");
  for (int i = 2; i < 5; ++i) EXPECT_EQ(testutil::ReadFile(MusicFile(std::to_string(i) + ".mp3")), files[size_t(i)]);
  // The progress form no longer exists under the main window once the pass is over.
  EXPECT_EQ(main.findChild<app::TSaveTagForm*>(), nullptr);
}

// ---- Every field of the Standard, Extended and Original pages, read back by mutagen.

// The file's ID3v2 frames as mutagen reads them, untranslated (and without the ID3v1
// values mutagen would merge in): text frames by their texts, comments as [language,
// description, text].
std::optional<QJsonObject> MutagenFrames(const std::string& path) {
  // The script prints one JSON object. "version" comes from the minor version number, each COMM
  // frame becomes [lang, desc, text], and every other frame with a text attribute is stored under
  // its id, with several texts joined by "/". Frames without a text attribute, pictures among
  // them, are left out. translate=False keeps 2.3 frames such as TYER as stored rather than
  // converted.
  static const char* script = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False, load_v1=False)
out = {"version": "2.%d" % tag.version[1]}
for frame in tag.values():
    if frame.FrameID == "COMM":
        out.setdefault("COMM", []).append([frame.lang, frame.desc, "/".join(str(t) for t in frame.text)])
    elif hasattr(frame, "text"):
        out[frame.FrameID] = "/".join(str(t) for t in frame.text)
print(json.dumps(out))
)";
  QProcess python;
  // Prefers /usr/bin/python3 when that file exists, and otherwise whatever python3 is found on the
  // PATH.
  const QString interpreter =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  python.start(interpreter, {QStringLiteral("-c"), QString::fromLatin1(script), Q(path)});
  // A timeout after 30 s, a crash or a nonzero exit gives nullopt, which the callers assert
  // against. Otherwise stdout is parsed, and output that is not a JSON object yields an empty
  // object.
  if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return std::nullopt;
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Only checks that mutagen.id3 imports, with the same interpreter choice and timeout, so the
// mutagen tests can skip rather than fail.
bool HaveMutagen() {
  QProcess python;
  const QString interpreter =
      QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
  python.start(interpreter, {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")});
  return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// One save pass per ID3v2 version: Year is typed into the year field, and Frames are checked after
// the save.
struct TVersionCase {
  int VersionToSave;  // tags::ive2_3, ive2_4
  const char* Year;
  std::vector<std::pair<const char*, const char*>> Frames;  // besides the common ones
};

TEST_F(ExtendedSave, EveryFieldOfTheThreePagesIsWrittenAndReadBackByMutagen) {
  // GTEST_SKIP ends the test as skipped, not failed.
  if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  // Every text but the numbers holds a character ISO-8859-1 lacks.
  const std::vector<std::pair<const char*, const char*>> common = {
      {"TIT2", "Titel ẞ"},         {"TPE1", "Künstler Ж"},   {"TALB", "Album Ω"},       {"TRCK", "3/9"},
      {"TPOS", "1/2"},             {"TBPM", "120"},          {"TCON", "Chiptune Jazz"}, {"TCOM", "Composer Ж"},
      {"TPE2", "Album Artist Ж"},  {"TPE3", "Conductor Ж"},  {"TPE4", "Remixer Ж"},     {"TEXT", "Lyricist Ж"},
      {"TPUB", "Publisher Ж"},     {"TCOP", "Copyright Ж"},  {"TENC", "Encoder Ж"},     {"TIT1", "Group Ж"},
      {"TIT3", "Subtitle Ж"},      {"TLEN", "215000"},       {"TSRC", "USRC17607839"},  {"TKEY", "F#m"},
      {"TOPE", "Orig Artist Ж"},   {"TOAL", "Orig Album Ж"}, {"TOLY", "Orig Lyricist Ж"},
      {"TOFN", "orig file Ж.wav"},
  };
  // The 2.3 pass expects the year in TYER and the original release year in TORY. The 2.4 pass
  // expects dated TDRC and TDOR frames.
  const std::vector<TVersionCase> versions = {
      {tags::ive2_3, "1999", {{"TYER", "1999"}, {"TORY", "1970"}}},
      {tags::ive2_4, "1999-05-01", {{"TDRC", "1999-05-01"}, {"TDOR", "1970-02-03"}}},
  };
  // Each version gets its own file, holding a title, a comment and TKEY "C" for the editor to
  // overwrite.
  for (size_t i = 0; i < versions.size(); ++i)
    Put(std::to_string(i) + ".mp3",
        mp3::Cat({mp3::V2Tag({{"TIT2", "old"}, {"COMM", "old comment"}, {"TKEY", "C"}}), kAudio}));
  app::TMainForm& main = OpenQuiet();
  // ID3v1 has no room for these texts: only the ID3v2 tag is written.
  main.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtID3v2; });
  for (size_t i = 0; i < versions.size(); ++i) {
    const TVersionCase& version = versions[i];
    SCOPED_TRACE(version.VersionToSave);
    // The version to save is set for each pass before the editor opens.
    main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = version.VersionToSave; });
    Select({int(i)});
    // Looks up the expected text of a common frame by id. An id that is not in the list gives an
    // empty string.
    const auto text = [&](const char* id) {
      for (const auto& [frame, value] : common)
        if (std::string_view(frame) == id) return QString::fromUtf8(value);
      return QString();
    };
    Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
      form.show();
      app::TFramesStandardFrame* s = form.FramesStandard;
      s->edTitle->setText(text("TIT2"));
      s->edArtist->setText(text("TPE1"));
      s->edAlbum->setText(text("TALB"));
      // Track and total are typed separately and expected back as TRCK "3/9". Disk 1 of 2 likewise
      // becomes TPOS "1/2".
      s->edTrack->setEditText(QStringLiteral("3"));
      s->edTrackTotal->setEditText(QStringLiteral("9"));
      s->edDisk->setText(QStringLiteral("1"));
      s->edDiskTotal->setText(QStringLiteral("2"));
      s->edYear->setText(QString::fromLatin1(version.Year));
      s->edBPM->setText(text("TBPM"));
      s->edGenre->setEditText(text("TCON"));
      // The old comment goes, a new one in German comes.
      s->Comments->DeleteClick();
      s->Comments->edLanguage->setCurrentIndex(s->Comments->Languages().CodeToIndex("deu"));
      s->Comments->edDescription->setText(QStringLiteral("Beschreibung"));
      s->Comments->edText->setPlainText(QStringLiteral("Neuer Kommentar ẞ"));
      s->Comments->AddClick();
      app::TFramesExtendedFrame* e = form.FramesExtended;
      e->edComposer->setText(text("TCOM"));
      e->edAlbumArtist->setText(text("TPE2"));
      e->edConductor->setText(text("TPE3"));
      e->edRemixedBy->setText(text("TPE4"));
      e->edLyricist->setText(text("TEXT"));
      e->edPublisher->setText(text("TPUB"));
      e->edCopyright->setText(text("TCOP"));
      e->edEncodedBy->setText(text("TENC"));
      e->edContentGroup->setText(text("TIT1"));
      e->edSubtitle->setText(text("TIT3"));
      e->edTrackLength->setText(text("TLEN"));
      e->edISRC->setText(text("TSRC"));
      // The key is chosen by its shown name, and the file is expected to get TKEY "F#m".
      e->edInitialKey->setCurrentIndex(e->edInitialKey->findText(QStringLiteral("F sharp minor")));
      app::TFramesOriginalFrame* o = form.FramesOriginal;
      o->edOriginalArtist->setText(text("TOPE"));
      o->edOriginalAlbum->setText(text("TOAL"));
      o->edOriginalLyricist->setText(text("TOLY"));
      o->edOriginalFileName->setText(text("TOFN"));
      // Both release-date fields are filled. The 2.3 pass checks TORY "1970" and the 2.4 pass
      // checks TDOR "1970-02-03".
      o->edOriginalReleaseYear->setText(QStringLiteral("1970"));
      o->edOriginalReleaseTime->setText(QStringLiteral("1970-02-03"));
      form.btSave->click();
    });
    // No file was refused (a frame the version has no place for may be told of).
    for (const app::TBoxRequest& box : Dialogs->Boxes) EXPECT_NE(box.Kind, app::bkError) << box.Text.toStdString();
    // Boxes are cleared so the next pass is checked only against its own boxes.
    Dialogs->Boxes.clear();
    const std::optional<QJsonObject> frames = MutagenFrames(MusicFile(std::to_string(i) + ".mp3"));
    ASSERT_TRUE(frames);
    // translate=False keeps the version as written, so it shows which version the save used.
    EXPECT_EQ((*frames)[QStringLiteral("version")].toString(), version.VersionToSave == tags::ive2_4 ? "2.4" : "2.3");
    std::vector<std::pair<const char*, const char*>> expected = common;
    expected.insert(expected.end(), version.Frames.begin(), version.Frames.end());
    // Every common frame and each of the version's own frames are compared text for text, and a
    // failure names the id.
    for (const auto& [id, value] : expected)
      EXPECT_EQ((*frames)[QString::fromLatin1(id)].toString(), QString::fromUtf8(value)) << id;
    const QJsonArray comments = (*frames)[QStringLiteral("COMM")].toArray();
    // Exactly one comment remains: the old one was deleted and the German one added.
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments[0].toArray()[0].toString(), "deu");
    EXPECT_EQ(comments[0].toArray()[1].toString(), "Beschreibung");
    EXPECT_EQ(comments[0].toArray()[2].toString(), "Neuer Kommentar ẞ");
  }
}

// ---- Several files: a value shown and ticked only where every file holds it.

// Three files of different albums, one with a picture: opened together, the fields they
// differ in show no file's value and start unticked, the Cover box with them; only
// Composer typed, Save writes the composer and every file keeps the rest of its own.
TEST_F(ExtendedSave, SeveralFilesKeepTheirOwnValuesWhenOnlyOneFieldIsTyped) {
  if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  // The body of a picture frame, given to file 1 only.
  const std::string picture = std::string("image/png") + '\0' + '\3' + "front" + '\0' + "\x89PNG-bytes";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // Title, artist, album, year, genre and comment differ by file index. TPE2 "Shared" is the
    // same in all three files.
    std::vector<std::pair<std::string, std::string>> frames = {
        {"TIT2", "Title " + n}, {"TPE1", "Artist " + n}, {"TALB", "Album " + n}, {"TYER", "200" + n},
        {"TCON", "Genre " + n}, {"COMM", "Comment " + n}, {"TPE2", "Shared"}};
    if (i == 1) frames.push_back({"APIC", picture});
    Put(n + ".mp3", mp3::Cat({mp3::V2Tag(frames), kAudio}));
  }
  app::TMainForm& main = OpenQuiet();
  testutil::FileList(main)->SelectAll();
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [](TExtendedTagEditorForm& form) {
    form.show();
    auto* standard = form.FramesStandard;
    // Checks holds the tick state of each extended field, indexed by TExtendedField.
    const app::TExtendedChecks checks = form.Checks();
    for (const app::TExtendedField field :
         {app::xfTitle, app::xfArtist, app::xfAlbum, app::xfYear, app::xfGenre, app::xfComment, app::xfCover}) {
      // The trace names the field's box, so a failure says which field it was.
      SCOPED_TRACE(app::ExtendedFields()[size_t(field)].Box);
      EXPECT_FALSE(checks[size_t(field)]);
    }
    EXPECT_TRUE(checks[app::xfAlbumArtist]);
    EXPECT_TRUE(checks[app::xfComposer]);  // empty in every file
    EXPECT_EQ(standard->edArtist->text(), "");
    EXPECT_EQ(standard->edArtist->placeholderText(), "(differs between the selected files)");
    EXPECT_EQ(form.FramesExtended->edAlbumArtist->text(), "Shared");
    EXPECT_TRUE(standard->Comments->Items().empty());
    // Typing the composer is the only edit.
    QTest::keyClicks(form.FramesExtended->edComposer, "Composer");
    form.btSave->click();
    // The save closes the window, and the check after Run shows that no box was raised.
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_TRUE(Dialogs->Boxes.empty());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string n = std::to_string(i);
    const std::optional<QJsonObject> frames = MutagenFrames(MusicFile(n + ".mp3"));
    ASSERT_TRUE(frames);
    EXPECT_EQ((*frames)["TCOM"].toString(), "Composer");
    EXPECT_EQ((*frames)["TIT2"].toString(), Q("Title " + n));
    EXPECT_EQ((*frames)["TPE1"].toString(), Q("Artist " + n));
    EXPECT_EQ((*frames)["TALB"].toString(), Q("Album " + n));
    EXPECT_EQ((*frames)["TCON"].toString(), Q("Genre " + n));
    EXPECT_EQ((*frames)["TPE2"].toString(), "Shared");
    // The year may come back as TYER or TDRC depending on the version saved. Either way it is the
    // file's own year.
    EXPECT_TRUE(frames->contains("TYER") || frames->contains("TDRC"));
    EXPECT_EQ((*frames)[frames->contains("TYER") ? "TYER" : "TDRC"].toString(), Q("200" + n));
    ASSERT_EQ((*frames)["COMM"].toArray().size(), 1);
    EXPECT_EQ((*frames)["COMM"].toArray()[0].toArray()[2].toString(), Q("Comment " + n));
  }
  // File 1 still holds exactly one picture. It is read with the engine, because the mutagen script
  // leaves pictures out.
  tags::TID3v2Tag tag;
  tag.SetFileName(MusicFile("1.mp3"));
  tag.Open();
  EXPECT_EQ(tag.Pictures().ItemCount(), 1);
}

// Replacing values the files hold differently, or emptying one they hold, is asked about
// first, naming the fields and the files; No (the default) writes nothing and keeps
// the window with what was typed, Yes writes.
TEST_F(ExtendedSave, ReplacingDifferingValuesOrEmptyingAFieldIsAskedAboutFirst) {
  std::vector<Bytes> files;
  for (int i = 0; i < 3; ++i) {
    // The artist differs per file, while the album artist is the same in all three.
    files.push_back(mp3::Cat({mp3::V2Tag({{"TPE1", "Artist " + std::to_string(i)}, {"TPE2", "Shared"}}), kAudio}));
    Put(std::to_string(i) + ".mp3", files.back());
  }
  app::TMainForm& main = OpenQuiet();
  testutil::FileList(main)->SelectAll();
  // The first question is answered No.
  Dialogs->BoxAnswers = {false};
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
    form.show();
    // Typing goes into the Artist field, whose value differs between the files.
    QTest::keyClicks(form.FramesStandard->edArtist, "One");
    form.FramesExtended->edAlbumArtist->clear();  // ticked: the files share it
    form.btSave->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    // The question defaults to No and names each field with the number of files it would change.
    EXPECT_TRUE(Dialogs->Boxes[0].DefaultNo);
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("Artist (3 file(s))")))
        << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("Album Artist (3 file(s))")))
        << Dialogs->Boxes[0].Text.toStdString();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.FramesStandard->edArtist->text(), "One");
    // After No, every file still has its bytes exactly as written.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(testutil::ReadFile(MusicFile(std::to_string(i) + ".mp3")), files[size_t(i)]);
    // Asked again, Yes.
    form.btSave->click();
    EXPECT_FALSE(form.isVisible());
  });
  // Two boxes in all, one for each Save click: the first answered No, the second Yes.
  EXPECT_EQ(Dialogs->Boxes.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    tags::TID3v2Tag tag;
    tag.SetFileName(MusicFile(std::to_string(i) + ".mp3"));
    tag.Open();
    // Read back, every file has the artist replaced and the album artist emptied.
    EXPECT_EQ(Q(tag.TextFrames().Artist()), "One");
    EXPECT_EQ(Q(tag.TextFrames().AlbumArtist()), "");
  }
}

// A value the file cannot take refuses the save of that file: the window stays open with
// everything typed, the box says what was refused, and the file is as it was.
TEST_F(ExtendedSave, ARefusedSaveKeepsTheWindowAndWhatWasTyped) {
  const Bytes file = mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}}), kAudio});
  Put("a.mp3", file);
  app::TMainForm& main = OpenQuiet();
  // This save uses version 2.3.
  main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = tags::ive2_3; });
  Select({0});
  Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
    form.show();
    form.FramesStandard->edTitle->setText(QStringLiteral("Typed title"));
    // A year that the file refuses, as the error box below confirms.
    form.FramesStandard->edYear->setText(QStringLiteral("Soon"));
    form.btSave->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.FramesStandard->edTitle->text(), "Typed title");
    EXPECT_EQ(form.FramesStandard->edYear->text(), "Soon");
    ASSERT_FALSE(Dialogs->Boxes.empty());
    EXPECT_EQ(Dialogs->Boxes.back().Kind, app::bkError);
    // The error box quotes the refused value.
    EXPECT_TRUE(Dialogs->Boxes.back().Text.contains(QStringLiteral("Soon"))) << Dialogs->Boxes.back().Text.toStdString();
    // Mended, the same window saves.
    form.FramesStandard->edYear->setText(QStringLiteral("2001"));
    // With the year corrected, the same window saves and closes.
    form.btSave->click();
    EXPECT_FALSE(form.isVisible());
  });
  tags::TID3v2Tag tag;
  tag.SetFileName(MusicFile("a.mp3"));
  tag.Open();
  // The title typed before the refusal reached the file, so nothing that was typed was lost.
  EXPECT_EQ(Q(tag.TextFrames().Title()), "Typed title");
}

}  // namespace
