// The code page of old tags, from the settings to the files: the list's rows and the
// editor read ID3v1 texts in the chosen page, a save writes them in it, and a save whose
// text the page cannot hold is refused with the file left as it was.

#include <gtest/gtest.h>

#include <string>

#include <QString>

#include "id3v1tag.h"
#include "mainsettings.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "tagsave.h"
#include "tagwork.h"
#include "testutil.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// "Привет" in Windows-1251, and the same letters as Windows-1252 reads those bytes.
const std::string kPrivet1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";
const QString kPrivet = QStringLiteral("Привет");
const QString kPrivetAs1252 = QStringLiteral("Ïðèâåò");

class CodePageWork : public ::testing::Test {
 protected:
  std::string WriteV1Only(const std::string& name, const std::string& title) {
    return Folder_.Put(name, Cat({mp3::Frames(6), mp3::V1Tag({title, "Band", "", "1999", "", 2, 255})}));
  }
  void Apply(const QString& page) {
    app::TMainSettings settings;
    settings.CodePage = page;
    Work_.ApplySettings(settings);
  }

  testutil::TTempFolder Folder_;
  testutil::TErrorCapture Messages_;
  app::TTagWork Work_;
};

TEST_F(CodePageWork, TheChosenPageReachesTheReaderAndTheWriterAndAnUnknownNameIsTheDefault) {
  const struct {
    const char* Stored;
    tags::TCodePage Page;
  } cases[] = {{"Windows-1251", tags::TCodePage::Windows1251},
               {"KOI8-R", tags::TCodePage::KOI8R},
               {"ISO-8859-7", tags::TCodePage::ISO8859_7},
               {"Windows-1252", tags::TCodePage::Windows1252},
               {"Cyrillic", tags::TCodePage::Windows1252},
               {"", tags::TCodePage::Windows1252}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    // From another page each time, so that a name that is not taken shows.
    Apply(QStringLiteral("ISO-8859-2"));
    Apply(Q(c.Stored));
    EXPECT_EQ(Work_.Reader().ID3v1Tag.CodePage(), c.Page);
    EXPECT_EQ(Work_.Writer().ID3v1Tag.CodePage(), c.Page);
    EXPECT_EQ(Work_.Writer().ID3v1Tag.Lyrics().CodePage(), c.Page);
  }
}

TEST_F(CodePageWork, ACyrillicTitleReadsInTheRowAndTheEditorOnceItsPageIsSet) {
  WriteV1Only("a.mp3", kPrivet1251);
  const std::string path = Folder_.Path() + "/a.mp3";
  app::TLoadOptions options;
  options.ReadTag = app::rtBoth;

  app::TFolderLoadResult load = Work_.LoadFolder(Q(Folder_.Path()), options, {});
  ASSERT_EQ(load.Rows.size(), 1u);
  EXPECT_EQ(load.Rows[0].Cells[app::fcTitle], kPrivetAs1252);

  Apply(QStringLiteral("Windows-1251"));
  load = Work_.LoadFolder(Q(Folder_.Path()), options, {});
  ASSERT_EQ(load.Rows.size(), 1u);
  EXPECT_EQ(load.Rows[0].Cells[app::fcTitle], kPrivet);
  EXPECT_EQ(load.Rows[0].Cells[app::fcArtist], "Band");
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtBoth).Values.Title, kPrivet);
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtID3v1).Values.Title, kPrivet);
}

TEST_F(CodePageWork, TheWindowsSaveWritesTheTitleInThePage) {
  const std::string path = WriteV1Only("a.mp3", "old");
  Apply(QStringLiteral("KOI8-R"));
  app::TEditorValues values = Work_.LoadEditorPanel(Q(path), app::rtBoth).Values;
  values.Title = kPrivet;
  Work_.SaveFile(Q(path), values, nullptr);
  const Bytes after = testutil::ReadFile(path);
  // KOI8-R "Привет" in the title slot, three bytes after "TAG".
  const std::string slot(after.end() - 125, after.end() - 125 + 6);
  EXPECT_EQ(slot, "\xF0\xD2\xC9\xD7\xC5\xD4");
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtID3v1).Values.Title, kPrivet);
}

TEST_F(CodePageWork, ASaveOfATitleThePageCannotHoldIsRefusedWithTheFileUnchanged) {
  const std::string path = WriteV1Only("a.mp3", kPrivet1251);
  const Bytes before = testutil::ReadFile(path);
  app::TMainSettings settings;
  settings.CodePage = QStringLiteral("Windows-1251");
  settings.WriteTag = app::rtID3v1;
  app::TTagWriter writer;
  tags::TISO_639_2 languages;
  settings.ApplyTagSettings(writer.ID3v2Tag, writer.ID3v1Tag, languages);
  writer.Settings.WriteTag = app::rtID3v1;
  writer.Settings.V1Text = app::TV1Text::Refuse;

  app::TEditorValues values;
  values.Title = QStringLiteral("Αθήνα");
  values.Artist = kPrivet;
  try {
    writer.SaveFileTags(Q(path), values);
    ADD_FAILURE() << "the save went through";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()),
              "Title: the text has characters that ID3v1 cannot hold in Windows-1251 ('Α'); choose a code page "
              "that holds them, or write only the ID3v2 tag");
  }
  EXPECT_EQ(testutil::ReadFile(path), before);

  // The same letters in the page they belong to are written.
  writer.ID3v1Tag.SetCodePage(tags::TCodePage::Windows1253);
  values.Artist.clear();
  writer.SaveFileTags(Q(path), values);
  const Bytes after = testutil::ReadFile(path);
  EXPECT_EQ(std::string(after.end() - 125, after.end() - 125 + 5), "\xC1\xE8\xDE\xED\xE1");
}

// The window's save writes both tags by default: where the user chose to refuse lossy
// ID3v1 text, a title the page cannot hold refuses the whole save (the ID3v2 tag could
// hold it, but the ID3v1 copy would be a loss), and the file keeps every byte.
TEST_F(CodePageWork, TheWindowsSaveChosenToRefuseRefusesATextThePageCannotHold) {
  const std::string path = WriteV1Only("a.mp3", kPrivet1251);
  const Bytes before = testutil::ReadFile(path);
  app::TMainSettings settings;
  settings.CodePage = QStringLiteral("Windows-1251");
  settings.V1Text = int(app::TV1Text::Refuse);
  Work_.ApplySettings(settings);
  app::TEditorValues values = Work_.LoadEditorPanel(Q(path), app::rtBoth).Values;
  values.Title = QStringLiteral("東京");
  try {
    Work_.SaveFile(Q(path), values, nullptr);
    ADD_FAILURE() << "the save went through";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()),
              "Title: the text has characters that ID3v1 cannot hold in Windows-1251 ('東'); choose a code page "
              "that holds them, or write only the ID3v2 tag");
  }
  EXPECT_EQ(testutil::ReadFile(path), before);

  // By default the same save goes through, the ID3v1 title a spelling Windows-1251 holds.
  Apply(QStringLiteral("Windows-1251"));
  Work_.SaveFile(Q(path), values, nullptr);
  EXPECT_EQ(Work_.Writer().Approximated, std::vector<std::string>{"Title"});
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtID3v2).Values.Title, QStringLiteral("東京"));
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtID3v1).Values.Title, QStringLiteral("dong jing"));
}

// Copying ID3v2 into ID3v1 is refused the same way, for a field it would copy; a field
// it leaves (already filled, no overwrite) is not looked at.
TEST_F(CodePageWork, SynchronisingIntoID3v1RefusesATextThePageCannotHold) {
  const std::string path = WriteV1Only("a.mp3", "Old");
  {
    // The ID3v2 tag through the window's save with ID3v2 only, so it holds the letters.
    app::TMainSettings settings;
    settings.WriteTag = app::rtID3v2;
    Work_.ApplySettings(settings);
    app::TEditorValues values;
    values.Title = QStringLiteral("東京");
    values.Album = QStringLiteral("Record");
    Work_.SaveFile(Q(path), values, nullptr);
  }
  const Bytes before = testutil::ReadFile(path);
  app::TTagWriter writer;
  writer.Settings.V1Text = app::TV1Text::Refuse;
  app::TTagOperations operations(writer);
  // Without overwrite the title stays "Old" and the empty album is filled.
  EXPECT_EQ(operations.SynchronizeFileTags(Q(path), app::sdV2ToV1, false), app::srDone);
  EXPECT_EQ(Work_.LoadEditorPanel(Q(path), app::rtID3v1).Values.Album, "Record");
  const Bytes filled = testutil::ReadFile(path);
  EXPECT_NE(filled, before);
  EXPECT_THROW(operations.SynchronizeFileTags(Q(path), app::sdV2ToV1, true), std::invalid_argument);
  EXPECT_EQ(testutil::ReadFile(path), filled);
}

}  // namespace
