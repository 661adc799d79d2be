// The code page of old tags through the window: a folder whose ID3v1 tags were written
// in one page shows their letters in the list and the panel once that page is chosen,
// a save writes the ID3v1 tag in it, and a text the page cannot hold goes into ID3v1 as
// a close spelling, told in one box after the run, or (where the user chose to refuse
// it) is refused with the field and the page named and the file left as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QCheckBox>
#include <QLineEdit>

#include "id3v1tag.h"
#include "id3v2tag.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "registryext.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace {

using mp3::Bytes;

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct TCase {
  const char* Page;
  std::string StoredTitle;  // the ID3v1 title's bytes in the page
  QString Title;            // what they read as in that page
  QString NewTitle;         // typed into the panel: the page holds it
  std::string NewBytes;     // how the page writes it
  QString Foreign;          // a text the page cannot hold
  QString ForeignLetter;    // its first letter the page lacks
};

const TCase kCases[] = {
    {"Windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", QStringLiteral("Привет"), QStringLiteral("Мир"), "\xCC\xE8\xF0",
     QStringLiteral("Αθήνα"), QStringLiteral("Α")},
    {"Windows-1253", "\xC1\xE8\xDE\xED\xE1", QStringLiteral("Αθήνα"), QStringLiteral("Ωδή"), "\xD9\xE4\xDE",
     QStringLiteral("Привет"), QStringLiteral("П")},
    {"Windows-1250", "\x8A\xE8\xED\xF8", QStringLiteral("Ščíř"), QStringLiteral("Łódź"), "\xA3\xF3\x64\x9F",
     QStringLiteral("日本"), QStringLiteral("日")},
};

TEST(CodePageWindow, OldTagsReadAndWriteInTheChosenPageAndForeignTextIsRefusedWhereChosen) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Page);
    testutil::TTempFolder root;
    testutil::TDialogScript dialogs;
    const std::string folder = root.Path() + "/music";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/a.mp3";
    testutil::WriteFile(path, mp3::Cat({mp3::Frames(4), mp3::V1Tag({c.StoredTitle, "Band", "", "1999", "", 2, 255})}));
    const QString ini = Q(root.File("Sonivex.ini"));
    {
      TRegistryExt store(ini);
      store.OpenKey(QStringLiteral("General"));
      store.WriteString(QStringLiteral("CodePage"), QString::fromLatin1(c.Page));
      store.WriteInteger(QStringLiteral("V1Text"), int(app::TV1Text::Refuse));
      store.Flush();
    }
    app::TMainForm form(ini);
    form.LoadFolder(Q(folder));
    ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 1);
    EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).Cells[app::fcTitle], c.Title);
    testutil::FileList(form)->SetSelected(0, true);
    auto* title = form.findChild<QLineEdit*>(QStringLiteral("edTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), c.Title);

    // A text of the page goes into the ID3v1 tag in its bytes (both tags are written).
    ASSERT_EQ(form.Settings().WriteTag, 2);
    title->setText(c.NewTitle);
    testutil::FindAction(form, "aSaveTag")->trigger();
    EXPECT_TRUE(dialogs->Boxes.empty());
    const Bytes written = testutil::ReadFile(path);
    ASSERT_GE(written.size(), 128u);
    EXPECT_EQ(std::string(written.end() - 125, written.end() - 125 + int(c.NewBytes.size())), c.NewBytes);
    EXPECT_EQ(testutil::FileList(form)->Model()->Row(0).Cells[app::fcTitle], c.NewTitle);

    // A text it cannot hold: nothing is written, and the box says where and why.
    title->setText(c.Foreign);
    testutil::FindAction(form, "aSaveTag")->trigger();
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    const QString message = dialogs->Boxes[0].Text;
    EXPECT_TRUE(message.contains(QLatin1String("Title"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(c.Page))) << message.toStdString();
    EXPECT_TRUE(message.contains(c.ForeignLetter)) << message.toStdString();
    EXPECT_EQ(testutil::ReadFile(path), written);
  }
}

// By default a Greek title goes into files that have an ID3v1 tag: ID3v2 gets it whole,
// ID3v1 a spelling Windows-1252 holds, and one box after the run names each file and
// the approximated field.
TEST(CodePageWindow, AGreekTitleIsSavedWithAnApproximatedID3v1TitleToldOnceForTheRun) {
  testutil::TTempFolder root;
  testutil::TDialogScript dialogs;
  const std::string folder = root.Path() + "/music";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> paths = {folder + "/a.mp3", folder + "/b.mp3"};
  for (const std::string& path : paths)
    testutil::WriteFile(path, mp3::Cat({mp3::Frames(4), mp3::V1Tag({"Old", "Band", "", "1999", "", 2, 255})}));
  app::TMainForm form(Q(root.File("Sonivex.ini")));
  ASSERT_EQ(form.Settings().V1TextChoice(), app::TV1Text::Approximate);
  form.LoadFolder(Q(folder));
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), 2);
  // One file alone, then both (the ticked title into each).
  for (const int selected : {1, 2}) {
    SCOPED_TRACE(selected);
    dialogs->Boxes.clear();
    for (int row = 0; row < 2; ++row) testutil::FileList(form)->SetSelected(row, row < selected);
    auto* title = form.findChild<QLineEdit*>(QStringLiteral("edTitle"));
    ASSERT_NE(title, nullptr);
    // Only the title, into every selected file.
    const QString typed = QStringLiteral("Ωmega %1").arg(selected);
    for (const char* name : app::kEditorBoxControls) form.findChild<QCheckBox*>(name)->setChecked(false);
    form.findChild<QCheckBox*>(QStringLiteral("cbxTitle"))->setChecked(true);
    title->setText(typed);
    testutil::FindAction(form, "aSaveTag")->trigger();
    ASSERT_EQ(dialogs->Boxes.size(), 1u);
    EXPECT_EQ(dialogs->Boxes[0].Kind, app::bkInformation);
    const QString message = dialogs->Boxes[0].Text;
    EXPECT_TRUE(message.contains(QLatin1String("Windows-1252"))) << message.toStdString();
    for (int i = 0; i < selected; ++i) {
      EXPECT_TRUE(message.contains(Q(paths[size_t(i)]) + QStringLiteral(" - ID3v1: Title approximated")))
          << message.toStdString();
      const Bytes written = testutil::ReadFile(paths[size_t(i)]);
      EXPECT_EQ(std::string(written.end() - 125, written.end() - 118), "Omega " + std::to_string(selected));
      tags::TID3v2Tag v2;
      v2.SetFileName(paths[size_t(i)]);
      v2.Open();
      EXPECT_EQ(v2.TextFrames().Title(), typed.toStdU16String());
    }
    EXPECT_EQ(message.count(QLatin1String("approximated")), selected);
  }
}

}  // namespace
