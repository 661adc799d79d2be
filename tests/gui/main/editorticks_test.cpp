// The panel's write-this-field boxes belong to the edit they were made for: a tick left
// over from another selection, from a dropped edit or from a tab out of sight must not
// reach a later save into other files, and a question whose Yes loses data answers No
// to Enter.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "../tools/toolsfixture.h"
#include "editorpanelframe.h"
#include "listviewext.h"
#include "mainformparts.h"

namespace {

using namespace toolstest;
using Bytes = mp3::Bytes;

// The file's text frames as python3-mutagen reads them; nothing without mutagen.
std::optional<QJsonObject> MutagenTexts(const std::string& path) {
  static const char* script = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False)
print(json.dumps({f.FrameID: "/".join(str(t) for t in f.text) for f in tag.values() if hasattr(f, "text")}))
)";
  const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                               : QStringLiteral("python3");
  QProcess run;
  run.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), Q(path)});
  if (!run.waitForFinished(30000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
    return std::nullopt;
  return QJsonDocument::fromJson(run.readAllStandardOutput()).object();
}

class EditorTicks : public TToolsTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 5; ++i)
      Put(std::to_string(i) + ".mp3",
          mp3::Cat({mp3::V2Tag({{"TIT2", "Title " + std::to_string(i)},
                                {"TPE1", "Artist " + std::to_string(i)},
                                {"TALB", "Album " + std::to_string(i)}}),
                    mp3::Frames(2)}));
    Open();
    Form->ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
  }
  app::TEditorPanelFrame& Panel() const { return *testutil::EditorPanel(*Form); }
  void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QStringList Ticked() const {
    QStringList ticked;
    for (QCheckBox* box : Panel().EditorBoxes)
      if (box->isChecked()) ticked << box->objectName();
    return ticked;
  }
};

// The user's story: Title and Artist edited and saved for one file, then four other files
// selected and only Album typed. The save writes the album alone: no question about
// emptied fields, and every file keeps its own title and artist.
TEST_F(EditorTicks, ASaveIntoOtherFilesWritesOnlyWhatWasTypedForThem) {
  Select({0});
  Type(Panel().edTitle, QStringLiteral("New title"));
  Type(Panel().edArtist, QStringLiteral("New artist"));
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  EXPECT_TRUE(Ticked().isEmpty()) << Ticked().join(u' ').toStdString();

  Select({1, 2, 3, 4});
  EXPECT_TRUE(Ticked().isEmpty()) << Ticked().join(u' ').toStdString();
  Type(Panel().edAlbum, QStringLiteral("Shared"));
  EXPECT_EQ(Ticked(), QStringList{QStringLiteral("cbxAlbum")});
  Dialogs->Boxes.clear();
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  EXPECT_TRUE(Dialogs->Boxes.empty());
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    const std::optional<QJsonObject> frames = MutagenTexts(MusicFile(std::to_string(i) + ".mp3"));
    if (!frames) GTEST_SKIP() << "python3-mutagen is not installed";
    EXPECT_EQ((*frames)["TIT2"].toString(), QStringLiteral("Title %1").arg(i));
    EXPECT_EQ((*frames)["TPE1"].toString(), QStringLiteral("Artist %1").arg(i));
    EXPECT_EQ((*frames)["TALB"].toString(), "Shared");
  }
  const std::optional<QJsonObject> first = MutagenTexts(MusicFile("0.mp3"));
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)["TIT2"].toString(), "New title");
  EXPECT_EQ((*first)["TALB"].toString(), "Album 0");
}

// However a tick was left (an edit dropped with No, a box ticked on the Cover Art tab,
// a save), the next selection starts with none.
TEST_F(EditorTicks, NoTickOutlivesItsSelection) {
  const struct {
    const char* Name;
    std::function<void()> Leave;
  } cases[] = {
      {"an edit of several files dropped with No",
       [&] {
         Select({1, 2});
         Type(Panel().edTitle, QStringLiteral("Dropped"));
         Dialogs->AskAnswers = {app::baNo};
       }},
      {"a box ticked on a tab out of sight",
       [&] {
         Select({1, 2});
         Panel().EditorBoxes[app::efPicture]->click();
       }},
      {"a box ticked by hand for one file",
       [&] {
         Select({0});
         Panel().EditorBoxes[app::efComposer]->click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Leave();
    Select({3, 4});
    EXPECT_TRUE(Ticked().isEmpty()) << Ticked().join(u' ').toStdString();
    // Saved now, nothing is asked and nothing changes.
    Dialogs->Boxes.clear();
    testutil::FindAction(*Form, "aSaveTag")->trigger();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    const std::optional<QJsonObject> frames = MutagenTexts(MusicFile("3.mp3"));
    if (frames) {
      EXPECT_EQ((*frames)["TIT2"].toString(), "Title 3");
    }
  }
  // The edit dropped with No was not written either.
  const std::optional<QJsonObject> dropped = MutagenTexts(MusicFile("1.mp3"));
  if (dropped) {
    EXPECT_EQ((*dropped)["TIT2"].toString(), "Title 1");
  }
}

// A ticked field left empty would empty it in every selected file: the question says so
// and Enter (the default button) keeps the files as they are.
TEST_F(EditorTicks, EmptyingAFieldInSeveralFilesDefaultsToNo) {
  Select({1, 2, 3});
  Panel().EditorBoxes[app::efArtist]->click();
  const Bytes before = testutil::ReadFile(MusicFile("2.mp3"));
  Dialogs->BoxAnswers = {false};
  testutil::FindAction(*Form, "aSaveTag")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].DefaultNo);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("Artist"))) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(testutil::ReadFile(MusicFile("2.mp3")), before);
}

// Every confirmation whose Yes removes or replaces what files hold has No as its default.
TEST_F(EditorTicks, QuestionsWhoseYesLosesDataDefaultToNo) {
  Form->ChangeSettings([&](app::TMainSettings& s) {
    s.ConfirmRemovingTags = true;
    s.ConfirmCuttingTags = true;
    s.ConfirmDeletingFiles = true;
    s.ConfirmRemovingFrames = true;
    s.ConfirmPastingTags = true;
  });
  const struct {
    const char* Action;
    std::function<void()> Before;
  } cases[] = {
      {"aRemoveTag", [] {}},
      {"aCutTag", [] {}},
      {"aDeleteFiles", [] {}},
      {"aPasteTag", [&] { testutil::FindAction(*Form, "aCopyTag")->trigger(); }},
      {"aDeleteFrames", [&] { Panel().lvAllFrames->SetSelected(0, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Action);
    Select({0});
    c.Before();
    const Bytes before = testutil::ReadFile(MusicFile("0.mp3"));
    Dialogs->Boxes.clear();
    Dialogs->BoxAnswers = {false};
    testutil::FindAction(*Form, c.Action)->trigger();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_TRUE(Dialogs->Boxes[0].DefaultNo);
    EXPECT_EQ(testutil::ReadFile(MusicFile("0.mp3")), before);
  }
}

}  // namespace
