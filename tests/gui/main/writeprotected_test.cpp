// Files whose write permission the user removed: Save Tags asks before writing each of
// them through the dialog seam (Save anyway, Skip, Cancel, and "for all"), writes one
// only when told and gives it its mode back; a skipped file is reported as skipped, a
// Cancel ends the run with the files written so far. Told by the mode bits, so the
// question comes when the tests run as root too.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include "editorpanelframe.h"
#include "id3v2tag.h"
#include "mainformparts.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using Bytes = mp3::Bytes;

// The question's buttons, in the order the window offers them.
enum : int { kSaveAnyway, kSkip, kCancel };

// A tag without padding: a longer title makes it grow, so the new content of each file
// waits for the batch's commit as a copy beside it.
Bytes OldFile(const std::string& title) {
  Bytes tag = mp3::V2Tag({{"TIT2", title}, {"TPE1", "Band"}});
  while (tag.size() > 10 && tag.back() == 0) tag.pop_back();
  const size_t size = tag.size() - 10;
  tag[6] = uint8_t(size >> 21 & 127);
  tag[7] = uint8_t(size >> 14 & 127);
  tag[8] = uint8_t(size >> 7 & 127);
  tag[9] = uint8_t(size & 127);
  return mp3::Cat({tag, mp3::Frames(2)});
}

uint32_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

QString TitleOf(const std::string& path) {
  tags::TID3v2Tag tag;
  tag.SetFileName(path);
  tag.Open();
  return Q(tag.TextFrames().Title());
}

class WriteProtected : public TToolsTest {
 protected:
  // a.mp3 writable, b.mp3 and c.mp3 read-only (0444 and 0440), all three selected.
  void PutFiles() {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Put(name, OldFile("Old"));
    ::chmod(MusicFile("b.mp3").c_str(), 0444);
    ::chmod(MusicFile("c.mp3").c_str(), 0440);
    Open();
    ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 3);
    Select({0, 1, 2});
  }
  void TearDown() override {
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) ::chmod(MusicFile(name).c_str(), 0644);
  }
  // Save Tags with only the Title box checked.
  void SaveTitle(const QString& title) {
    for (const char* name : app::kEditorBoxControls) Form->findChild<QCheckBox*>(name)->setChecked(false);
    Form->findChild<QCheckBox*>("cbxTitle")->setChecked(true);
    Form->findChild<QLineEdit*>("edTitle")->setText(title);
    testutil::FindAction(*Form, "aSaveTag")->trigger();
  }
};

TEST_F(WriteProtected, SaveTagsAsksBeforeEachProtectedFileAndDoesWhatTheAnswerSays) {
  struct TCase {
    const char* Name;
    std::vector<app::TChoiceAnswer> Answers;
    std::vector<std::string> Asked;    // the files the question named, in order
    std::vector<bool> Written;         // a, b, c
    std::vector<std::string> Skipped;  // the files the box after the run lists
  };
  const TCase cases[] = {
      {"Skip, Skip", {{kSkip, false}, {kSkip, false}}, {"b.mp3", "c.mp3"}, {true, false, false}, {"b.mp3", "c.mp3"}},
      {"Skip for all", {{kSkip, true}}, {"b.mp3"}, {true, false, false}, {"b.mp3", "c.mp3"}},
      {"Save anyway for all", {{kSaveAnyway, true}}, {"b.mp3"}, {true, true, true}, {}},
      {"Save anyway, then Skip", {{kSaveAnyway, false}, {kSkip, false}}, {"b.mp3", "c.mp3"}, {true, true, false},
       {"c.mp3"}},
      {"Cancel", {{kCancel, true}}, {"b.mp3"}, {true, false, false}, {}},
  };
  const QString title = QString(300, u'n');
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PutFiles();
    Dialogs->ChoiceRequests.clear();
    Dialogs->Boxes.clear();
    Dialogs->ChoiceAnswers.assign(c.Answers.begin(), c.Answers.end());
    const Bytes old = OldFile("Old");
    SaveTitle(title);

    ASSERT_EQ(Dialogs->ChoiceRequests.size(), c.Asked.size());
    for (size_t i = 0; i < c.Asked.size(); ++i) {
      const app::TChoiceRequest& asked = Dialogs->ChoiceRequests[i];
      EXPECT_TRUE(asked.Text.contains(Q(MusicFile(c.Asked[i])))) << asked.Text.toStdString();
      ASSERT_EQ(asked.Buttons.size(), 3u);
      EXPECT_EQ(asked.Buttons[kSaveAnyway].Name, "btSaveAnyway");
      EXPECT_EQ(asked.Buttons[kSkip].Name, "btSkip");
      EXPECT_EQ(asked.Buttons[kCancel].Name, "btCancel");
      // Enter keeps the protection; closing the box cancels.
      EXPECT_EQ(asked.DefaultButton, kSkip);
      EXPECT_EQ(asked.EscapeButton, kCancel);
      EXPECT_FALSE(asked.ForAllText.isEmpty());
    }
    const char* names[] = {"a.mp3", "b.mp3", "c.mp3"};
    const uint32_t modes[] = {0644, 0444, 0440};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(names[i]);
      if (c.Written[size_t(i)]) {
        EXPECT_EQ(TitleOf(MusicFile(names[i])), title);
        EXPECT_EQ(Cell(i, app::fcTitle), title);
      } else {
        EXPECT_EQ(testutil::ReadFile(MusicFile(names[i])), old);
      }
      // Written or not, the file keeps the mode it had.
      EXPECT_EQ(ModeOf(MusicFile(names[i])), modes[i]);
    }
    // Skipped files are neither failures nor silently dropped: one box lists them.
    std::vector<const app::TBoxRequest*> errors, skipped;
    for (const app::TBoxRequest& box : Dialogs->Boxes) {
      if (box.Kind == app::bkError) errors.push_back(&box);
      if (box.Kind == app::bkInformation && box.Text.contains("skipped")) skipped.push_back(&box);
    }
    EXPECT_TRUE(errors.empty()) << errors.front()->Text.toStdString();
    ASSERT_EQ(skipped.size(), c.Skipped.empty() ? 0u : 1u);
    for (const std::string& name : c.Skipped) EXPECT_TRUE(skipped.front()->Text.contains(Q(MusicFile(name))));
    Form.reset();
    TearDown();
  }
}

TEST_F(WriteProtected, AnAnswerForAllHoldsForItsRunOnly) {
  PutFiles();
  Dialogs->ChoiceAnswers = {{kSkip, true}, {kSkip, false}, {kSkip, false}};
  SaveTitle("First");
  EXPECT_EQ(Dialogs->ChoiceRequests.size(), 1u);
  SaveTitle("Second");
  EXPECT_EQ(Dialogs->ChoiceRequests.size(), 3u);
  EXPECT_EQ(TitleOf(MusicFile("a.mp3")), "Second");
}

}  // namespace
