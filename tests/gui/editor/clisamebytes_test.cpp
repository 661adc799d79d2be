// The same values set through `sonivex-cli set --field` and through the main window's
// extended tag editor (only those fields ticked) give the same file, byte for byte:
// both go through the core's one extended write, so a frame new to the file comes out
// in the same place and the same form.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "extendedtageditorform.h"
#include "extendedtags.h"
#include "framesextendedframe.h"
#include "framesstandardframe.h"
#include "framesurllinkframe.h"
#include "textlisteditor.h"

namespace {

using namespace toolstest;
using app::TExtendedTagEditorForm;
using Bytes = mp3::Bytes;

const Bytes kAudio = mp3::Frames(3);

using TValues = std::vector<std::pair<std::string, std::string>>;

struct TSameCase {
  const char* Name;
  int Version;  // tags::ive2_3, ive2_4
  Bytes File;
  TValues Values;  // command-line names, in the order given
};

// Ticks the box of one field and puts the value into its page control, as a user types it.
void Type(TExtendedTagEditorForm& form, const std::string& name, const std::string& value) {
  const app::TExtendedFieldInfo* info = app::FindExtendedField(name);
  ASSERT_NE(info, nullptr) << name;
  // First the box: an unticked one disables its controls, the list's Add button among them.
  auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(info->Box));
  ASSERT_NE(box, nullptr) << info->Box;
  box->setChecked(true);
  const QString text = QString::fromStdString(value);
  app::TFramesStandardFrame* s = form.FramesStandard;
  switch (info->Field) {
    case app::xfTrack:
      s->edTrack->setEditText(text.section(QLatin1Char('/'), 0, 0));
      s->edTrackTotal->setEditText(text.section(QLatin1Char('/'), 1));
      break;
    case app::xfDisk:
      s->edDisk->setText(text.section(QLatin1Char('/'), 0, 0));
      s->edDiskTotal->setText(text.section(QLatin1Char('/'), 1));
      break;
    case app::xfGenre: s->edGenre->setEditText(text); break;
    case app::xfInitialKey: {
      const int index = app::InitialKeyIndex(text);
      ASSERT_GE(index, 0) << value;
      QComboBox* key = form.FramesExtended->edInitialKey;
      key->setCurrentIndex(key->findText(app::InitialKeyTable()[size_t(index)].Shown));
      break;
    }
    case app::xfComment: {
      // LANG:DESC:TEXT
      const QStringList parts = text.split(QLatin1Char(':'));
      ASSERT_EQ(parts.size(), 3) << value;
      s->Comments->edLanguage->setCurrentIndex(s->Comments->Languages().CodeToIndex(parts[0].toStdString()));
      s->Comments->edDescription->setText(parts[1]);
      s->Comments->edText->setPlainText(parts[2]);
      s->Comments->AddClick();
      break;
    }
    case app::xfArtistURLs: {
      app::TFramesUrlLinkFrame* u = form.FramesUrlLink;
      u->lvOfficialArtist->clearSelection();
      u->edOfficialArtist->setText(text);
      u->btAddOfficialArtist->click();
      break;
    }
    default: {
      auto* edit = form.findChild<QLineEdit*>(QString::fromLatin1(info->Control));
      ASSERT_NE(edit, nullptr) << info->Control;
      edit->setText(text);
    }
  }
}

class CliSameBytes : public TToolsTest {};

TEST_F(CliSameBytes, TheCommandLineWritesTheBytesTheWindowWrites) {
  const Bytes plain = mp3::Cat({kAudio});
  const TValues texts = {{"Title", "Title"},         {"Artist", "Artist"},       {"Composer", "Composer"},
                         {"AlbumArtist", "Band"},    {"Conductor", "Conductor"}, {"Track", "7/12"},
                         {"Disk", "1/2"},            {"Year", "1999"},           {"BPM", "120"},
                         {"Genre", "Rock"},          {"InitialKey", "F#m"},      {"Comment", "eng:note:A comment"}};
  const TValues urls = {{"AudioFileURL", "http://file.example.com"},
                        {"AudioSourceURL", "http://source.example.com"},
                        {"RadioStationURL", "http://radio.example.com"},
                        {"PublisherURL", "http://publisher.example.com"},
                        {"PaymentURL", "http://pay.example.com"},
                        {"CopyrightURL", "http://copyright.example.com"},
                        {"ArtistURL", "http://a.example.com"},
                        {"ArtistURL", "http://b.example.com"},
                        {"Title", "Linked"}};
  const TValues original23 = {{"OriginalArtist", "Orig Artist"}, {"OriginalAlbum", "Orig Album"},
                              {"OriginalLyricist", "Orig Lyricist"}, {"OriginalFileName", "orig.wav"},
                              {"OriginalReleaseYear", "1970"}, {"Artist", "Artist"}};
  const TValues original24 = {{"OriginalArtist", "Orig Artist"}, {"OriginalAlbum", "Orig Album"},
                              {"OriginalLyricist", "Orig Lyricist"}, {"OriginalFileName", "orig.wav"},
                              {"OriginalReleaseTime", "1970-02-03"}, {"Artist", "Artist"}};
  // A file with frames of its own, in an order the table does not have: they stay where
  // they are, the changed one in its place, the new ones after them.
  const Bytes framed =
      mp3::Cat({mp3::V2Tag({{"TXXX", std::string("KEY\0value", 9)}, {"TPE1", "Old Artist"}, {"COMM", "old"},
                            {"TIT2", "Old Title"}}),
                kAudio});
  const TValues onFramed = {{"Title", "New Title"}, {"AlbumArtist", "Band"}, {"ArtistURL", "http://a.example.com"},
                            {"Track", "3"}, {"BPM", "98"}};
  const std::vector<TSameCase> cases = {
      {"texts 2.3", tags::ive2_3, plain, texts},       {"texts 2.4", tags::ive2_4, plain, texts},
      {"links 2.3", tags::ive2_3, plain, urls},        {"links 2.4", tags::ive2_4, plain, urls},
      {"original 2.3", tags::ive2_3, plain, original23}, {"original 2.4", tags::ive2_4, plain, original24},
      {"framed 2.3", tags::ive2_3, framed, onFramed},  {"framed 2.4", tags::ive2_4, framed, onFramed},
  };
  // Row i is the window's copy of case i; the command line writes a copy outside the list.
  for (size_t i = 0; i < cases.size(); ++i) {
    Put(std::to_string(i) + ".mp3", cases[i].File);
    std::filesystem::create_directories(Root.Path() + "/cli");
    testutil::WriteFile(Root.Path() + "/cli/" + std::to_string(i) + ".mp3", cases[i].File);
  }
  app::TMainForm& main = Open();
  main.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
  // Only the ID3v2 tag, in the version and encoding of the options given to the command line.
  main.ChangeSettings([&](app::TMainSettings& s) {
    s.WriteTag = app::rtID3v2;
    s.TextEncodingV3 = tags::ienUTF_16;
    s.TextEncodingV4 = tags::ienUTF_8;
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    const TSameCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = c.Version; });
    Select({int(i)});
    Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
      form.show();
      for (const app::TExtendedFieldInfo& info : app::ExtendedFields()) {
        auto* box = form.findChild<QCheckBox*>(QString::fromLatin1(info.Box));
        ASSERT_NE(box, nullptr) << info.Box;
        box->setChecked(false);
      }
      for (const auto& [name, value] : c.Values) Type(form, name, value);
      form.btSave->click();
    });
    for (const app::TBoxRequest& box : Dialogs->Boxes) EXPECT_NE(box.Kind, app::bkError) << box.Text.toStdString();
    Dialogs->Boxes.clear();

    const std::string copy = Root.Path() + "/cli/" + std::to_string(i) + ".mp3";
    QStringList arguments = {QStringLiteral("set"), Q(copy), QStringLiteral("--write-tag"), QStringLiteral("1"),
                             QStringLiteral("--version"),
                             c.Version == tags::ive2_4 ? QStringLiteral("2.4") : QStringLiteral("2.3"),
                             QStringLiteral("--encoding"),
                             c.Version == tags::ive2_4 ? QStringLiteral("utf8") : QStringLiteral("utf16")};
    for (const auto& [name, value] : c.Values) arguments << QStringLiteral("--field") << Q(name + "=" + value);
    QProcess cli;
    cli.start(QStringLiteral(SONIVEX_CLI_PATH), arguments);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardOutput().toStdString();

    const Bytes byWindow = testutil::ReadFile(MusicFile(std::to_string(i) + ".mp3"));
    const Bytes byCli = testutil::ReadFile(copy);
    EXPECT_NE(byWindow, c.File);
    EXPECT_EQ(byCli, byWindow);
  }
}

}  // namespace
