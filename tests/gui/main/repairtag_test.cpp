// Files whose tags could be read only in part: the file list marks them, the editor's
// Properties page says what was read around, and Repair Tag writes such a tag from what
// was read once the user has seen, in a question whose default is No, what goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "readtagform.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes SyncSafe(uint32_t n) {
  return {uint8_t((n >> 21) & 0x7F), uint8_t((n >> 14) & 0x7F), uint8_t((n >> 7) & 0x7F), uint8_t(n & 0x7F)};
}

Bytes Frame24(const std::string& name, const Bytes& payload, uint8_t format = 0) {
  return Cat({Str(name), SyncSafe(uint32_t(payload.size())), {0, format}, payload});
}

// A 2.4 tag whose first frame asks for a data-length indicator its one byte cannot hold.
const Bytes kBrokenFrame = Frame24("TENC", {0}, 0x01);

Bytes BrokenTagFile() {
  const Bytes body = Cat({kBrokenFrame, Frame24("TIT2", Cat({{0}, Str("River")})),
                          Frame24("TALB", Cat({{0}, Str("Old Album")})), Bytes(200, 0)});
  return Cat({Str("ID3"), {4, 0, 0}, SyncSafe(uint32_t(body.size())), body, mp3::Frames(4)});
}

class RepairTag : public testing::Test {
 protected:
  std::string Music() const { return Root.Path() + "/music"; }
  std::string MusicFile(const std::string& name) const { return Music() + "/" + name; }

  void SetUp() override {
    fs::create_directories(Music());
    testutil::WriteFile(MusicFile("a_broken.mp3"), BrokenTagFile());
    testutil::WriteFile(MusicFile("b_sound.mp3"), Cat({mp3::V2Tag({{"TIT2", "Sound"}}), mp3::Frames(4)}));
    Form = std::make_unique<app::TMainForm>(Q(Root.File("Sonivex.ini")));
    Form->SelectFolder(Q(Music()));
    ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 2);
  }

  void Select(std::initializer_list<int> rows) {
    testutil::FileList(*Form)->UnselectAll();
    for (int row : rows) testutil::FileList(*Form)->SetSelected(row, true);
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
};

TEST_F(RepairTag, TheListMarksAFileReadInPartAndThePropertiesSayWhy) {
  const app::TFileListModel& model = *testutil::FileList(*Form)->Model();
  const QString tip = model.data(model.index(0, 0), Qt::ToolTipRole).toString();
  EXPECT_TRUE(tip.contains(QStringLiteral("TENC")) && tip.contains(QStringLiteral("Repair Tag"))) << tip.toStdString();
  // The tooltip names the file first, as every row's does.
  EXPECT_TRUE(tip.startsWith(Q(MusicFile("a_broken.mp3")) + u'\n')) << tip.toStdString();
  EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isNull());
  EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole).toString(), Q(MusicFile("b_sound.mp3")));

  Select({0});
  auto* note = Form->findChild<QLabel*>(QStringLiteral("lbReadWarnings"));
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isHidden());
  EXPECT_TRUE(note->text().contains(QStringLiteral("TENC"))) << note->text().toStdString();
  EXPECT_FALSE(note->accessibleName().isEmpty());
  Select({1});
  EXPECT_TRUE(note->isHidden());
}

TEST_F(RepairTag, NoKeepsTheFileAndYesRepairsOnlyTheFileThatNeedsIt) {
  const Bytes broken = testutil::ReadFile(MusicFile("a_broken.mp3"));
  const Bytes sound = testutil::ReadFile(MusicFile("b_sound.mp3"));
  Select({0, 1});
  Dialogs->BoxAnswers = {false};
  testutil::FindAction(*Form, "aRepairTag")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].DefaultNo) << "a question whose Yes drops bytes defaults to No";
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("TENC")));
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(QStringLiteral("a_broken.mp3")));
  EXPECT_FALSE(Dialogs->Boxes[0].Text.contains(QStringLiteral("b_sound.mp3")));
  EXPECT_EQ(testutil::ReadFile(MusicFile("a_broken.mp3")), broken);

  testutil::FindAction(*Form, "aRepairTag")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  const Bytes repaired = testutil::ReadFile(MusicFile("a_broken.mp3"));
  EXPECT_EQ(std::search(repaired.begin(), repaired.end(), kBrokenFrame.begin(), kBrokenFrame.end()), repaired.end());
  EXPECT_EQ(testutil::ReadFile(MusicFile("b_sound.mp3")), sound);
  const app::TFileListModel& model = *testutil::FileList(*Form)->Model();
  EXPECT_TRUE(model.data(model.index(0, 0), Qt::DecorationRole).isNull() ||
              model.Row(0).Data.ReadWarnings.isEmpty());
  EXPECT_TRUE(model.Row(0).Data.ReadWarnings.isEmpty()) << "the row follows the repaired file";
  EXPECT_EQ(model.Row(0).Cells[app::fcTitle], QStringLiteral("River"));

  // Nothing left to repair: the user is told so, and nothing is written.
  testutil::FindAction(*Form, "aRepairTag")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 3u);
  EXPECT_EQ(Dialogs->Boxes[2].Kind, app::bkInformation);
  EXPECT_EQ(testutil::ReadFile(MusicFile("a_broken.mp3")), repaired);
}

// The look at what a repair would leave out reads every selected file: it shows its
// progress, and Cancel there asks nothing and repairs nothing.
TEST_F(RepairTag, TheCheckBeforeARepairHasItsProgressAndCancel) {
  const Bytes broken = testutil::ReadFile(MusicFile("a_broken.mp3"));
  Select({0, 1});
  Form->SetEventInterval(0);
  bool seen = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* progress = Form->findChild<app::TReadTagForm*>();
    if (!progress || !progress->isVisible()) return;
    seen = true;
    progress->btCancel->click();
    poll.stop();
  });
  poll.start();
  testutil::FindAction(*Form, "aRepairTag")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Dialogs->Boxes.empty());
  EXPECT_EQ(testutil::ReadFile(MusicFile("a_broken.mp3")), broken);
}

}  // namespace
