// The editor panel under the file list: what it shows of the selected file, Save Tags
// into one file (every field) and into several (only the checked fields), the frames
// list with Delete Frames, the browsing of comments and covers, the properties grid,
// and Cancel and errors in the middle of a save. The panel is driven only through its
// named controls, as a user would.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <functional>
#include <map>
#include <utility>

#include <QAccessible>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "editorpanelframe.h"
#include "faultyfilesystem.h"
#include "fileio.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "langcatalogue.h"
#include "langfile.h"
#include "languagewidget.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "opencounter.h"
#include "progressforms.h"
#include "scripteddialogs.h"
#include "tagerror.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;
using mp3::Bytes;
using testutil::TOpenCounter;

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// An ID3v2.3 tag of frames given as name and raw payload, for the frames the text
// builder cannot make (pictures, several comments).
Bytes RawTag(const std::vector<std::pair<std::string, Bytes>>& frames) {
  Bytes body;
  for (const auto& [id, payload] : frames) {
    const uint32_t size = uint32_t(payload.size());
    body.insert(body.end(), id.begin(), id.end());
    body.insert(body.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), 0, 0});
    body.insert(body.end(), payload.begin(), payload.end());
  }
  body.resize(body.size() + 64, 0);
  const uint32_t size = uint32_t(body.size());
  Bytes tag = {'I', 'D', '3', 3, 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127),
               uint8_t(size >> 7 & 127), uint8_t(size & 127)};
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An ID3v1.1 tag with the fields the cases need.
Bytes V1(const std::string& title, const std::string& artist = {}, const std::string& comment = {},
         uint8_t track = 0) {
  mp3::TV1 v;
  v.Title = title;
  v.Artist = artist;
  v.Comment = comment;
  v.Track = track;
  return mp3::V1Tag(v);
}

// A comment payload: ISO-8859-1, English, a description and the text.
Bytes Comment(const std::string& description, const std::string& text) {
  return mp3::Cat({{0, 'e', 'n', 'g'}, Text(description), {0}, Text(text)});
}

// A picture payload: ISO-8859-1, the MIME type, the picture type, a description and the data.
Bytes Picture(const std::string& mime, uint8_t type, const std::string& description, const QByteArray& data) {
  return mp3::Cat({{0}, Text(mime), {0, type}, Text(description), {0}, Bytes(data.begin(), data.end())});
}

QByteArray Png(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// What a file holds after a save, read with the engine.
struct TFileTags {
  explicit TFileTags(const std::string& path) {
    V2.SetFileName(path);
    V2.Open();
    V1.SetFileName(path);
    V1.Open();
  }
  std::vector<std::string> FrameNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < V2.Frames().Count(); ++i) names.push_back(V2.Frames()[i].Name());
    return names;
  }
  tags::TID3v2Tag V2;
  tags::TID3v1Tag V1;
};

class EditorPanelTest : public testing::Test {
 protected:
  std::string Put(const std::string& name, const Bytes& content) {
    const std::string path = Folder() + "/" + name;
    fs::create_directories(Folder());
    testutil::WriteFile(path, content);
    return path;
  }
  std::string Folder() const { return Root.Path() + "/music"; }
  QString Ini() const { return Q(Root.File("Sonivex.ini")); }

  // A window over the folder with every file loaded and nothing selected.
  std::unique_ptr<app::TMainForm> Open() {
    auto form = std::make_unique<app::TMainForm>(Ini());
    form->LoadFolder(Q(Folder()));
    return form;
  }

  template <class T>
  static T* Control(app::TMainForm& form, const char* name) {
    T* control = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  static QLineEdit* Edit(app::TMainForm& form, const char* name) { return Control<QLineEdit>(form, name); }
  static QString ComboText(app::TMainForm& form, const char* name) {
    return Control<QComboBox>(form, name)->currentText();
  }
  static void Check(app::TMainForm& form, const char* name, bool checked) {
    Control<QCheckBox>(form, name)->setChecked(checked);
  }
  static void UncheckAll(app::TMainForm& form) {
    for (const char* name : app::kEditorBoxControls) Check(form, name, false);
  }
  static void SelectAll(app::TMainForm& form) {
    for (int row = 0; row < testutil::FileList(form)->Model()->Count(); ++row) testutil::FileList(form)->SetSelected(row, true);
  }
  static QString Cell(app::TMainForm& form, int row, int column) {
    return Control<QTableWidget>(form, "sgFileInformation")->item(row, column)->text();
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
};

TEST_F(EditorPanelTest, OneFileEditedAndSavedWritesEveryFieldIntoBothTags) {
  const std::string path =
      Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}, {"TPE1", "Band"}, {"TALB", "Record"}, {"TRCK", "3"},
                                         {"COMM", "Kept note"}}),
                             mp3::Frames(3), V1("Old", "Band", "", 3)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "Old");
  EXPECT_EQ(Edit(*form, "edArtist")->text(), "Band");
  EXPECT_EQ(ComboText(*form, "edTrack"), "3");
  EXPECT_EQ(Control<QPlainTextEdit>(*form, "edComment")->toPlainText(), "Kept note");

  // Longer than the 30 bytes of an ID3v1 title: ID3v2 keeps it whole.
  const QString title = QStringLiteral("A New Title That Runs Past Thirty");
  Edit(*form, "edTitle")->setText(title);
  ASSERT_EQ(form->Settings().WriteTag, 2);
  testutil::FindAction(*form, "aSaveTag")->trigger();

  TFileTags file(path);
  EXPECT_EQ(Q(file.V2.TextFrames().Title()), title);
  EXPECT_EQ(Q(file.V2.TextFrames().Artist()), "Band");
  EXPECT_EQ(Q(file.V2.TextFrames().Album()), "Record");
  EXPECT_EQ(Q(file.V2.TextFrames().Track()), "3");
  ASSERT_EQ(file.V2.Comments().ItemCount(), 1);
  EXPECT_EQ(Q(file.V1.Title()), title.left(30));
  EXPECT_EQ(Q(file.V1.Artist()), "Band");
  EXPECT_EQ(Q(file.V1.Album()), "Record");
  EXPECT_EQ(file.V1.Track(), 3);
  // The row and the panel show the file as it is now.
  EXPECT_EQ(testutil::FileList(*form)->Model()->Row(0).Cells[app::fcTitle], title);
  EXPECT_EQ(Edit(*form, "edTitle")->text(), title);
  EXPECT_EQ(form->findChild<app::TSaveTagForm*>(), nullptr);
  EXPECT_TRUE(Dialogs->Boxes.empty());  // ConfirmSavingTags is off by default
}

// A save of the one file shown reads it back once: the row and the panel both come from
// that read, not from a read each. The save's own opens go through the writer's file
// system, where they are counted apart from the opens the system sees in all.
TEST_F(EditorPanelTest, AfterASaveTheFileShownIsReadBackWithOneOpen) {
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}, {"TPE1", "Band"}}), mp3::Frames(3), V1("Old", "Band")}));
  Put("b.mp3", mp3::Frames(3));
  auto form = Open();
  tags::test::TFaultyFileSystem writes(tags::SystemFileSystem());
  form->Work().Writer().ID3v2Tag.SetFileSystem(&writes);
  form->Work().Writer().ID3v1Tag.SetFileSystem(&writes);
  testutil::FileList(*form)->SetSelected(0, true);
  TOpenCounter counter(Folder());
  Edit(*form, "edTitle")->setText(QStringLiteral("New"));
  testutil::FindAction(*form, "aSaveTag")->trigger();
  const int saveOpens = int(writes.Count(tags::test::TFaultOperation::Open));
  EXPECT_GE(saveOpens, 1);
  EXPECT_EQ(counter.Opens("a.mp3") - saveOpens, 1) << "the save opened the file " << saveOpens << " times";
  EXPECT_EQ(testutil::FileList(*form)->Model()->Row(0).Cells[app::fcTitle], "New");
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "New");
  EXPECT_EQ(Edit(*form, "edArtist")->text(), "Band");
  EXPECT_EQ(Cell(*form, 8, 3), "2.3.0");
  EXPECT_EQ(Cell(*form, 7, 3), "1.1");
  EXPECT_EQ(Cell(*form, 4, 1), "3");
  EXPECT_EQ(Control<app::TListViewExt>(*form, "lvAllFrames")->Model()->Count(), 2);

  // A save into several files leaves the panel empty and reads each file back once too.
  SelectAll(*form);
  UncheckAll(*form);
  Check(*form, "cbxAlbum", true);
  Edit(*form, "edAlbum")->setText(QStringLiteral("Record"));
  counter.Opens("a.mp3");
  writes.Reset();
  testutil::FindAction(*form, "aSaveTag")->trigger();
  EXPECT_EQ(counter.Opens("a.mp3") + counter.Opens("b.mp3") - int(writes.Count(tags::test::TFaultOperation::Open)), 2);
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "");
}

TEST_F(EditorPanelTest, SavingIntoSeveralFilesWritesOnlyTheCheckedFields) {
  const QByteArray cover = Png(4, 3);
  std::vector<std::string> paths;
  for (const char* n : {"1", "2", "3"}) {
    const std::string s = n;
    paths.push_back(Put(s + ".mp3", mp3::Cat({RawTag({{"TIT2", mp3::Cat({{0}, Text("Title " + s)})},
                                                      {"TPE1", mp3::Cat({{0}, Text("Artist " + s)})},
                                                      {"TALB", mp3::Cat({{0}, Text("Album " + s)})},
                                                      {"COMM", Comment("", "Note " + s)},
                                                      {"APIC", Picture("image/png", 3, "Cover " + s, cover)}}),
                                              mp3::Frames(2),
                                              V1("Title " + s, "", "Note " + s)})));
  }
  auto form = Open();
  SelectAll(*form);
  // Several files: the panel starts empty.
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "");
  EXPECT_EQ(Control<QPlainTextEdit>(*form, "edComment")->toPlainText(), "");
  UncheckAll(*form);
  Check(*form, "cbxAlbum", true);
  Edit(*form, "edAlbum")->setText(QStringLiteral("Shared"));
  testutil::FindAction(*form, "aSaveTag")->trigger();

  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const std::string n = std::to_string(i + 1);
    TFileTags file(paths[i]);
    EXPECT_EQ(Q(file.V2.TextFrames().Album()), "Shared");
    EXPECT_EQ(Q(file.V2.TextFrames().Title()), Q("Title " + n));
    EXPECT_EQ(Q(file.V2.TextFrames().Artist()), Q("Artist " + n));
    ASSERT_EQ(file.V2.Comments().ItemCount(), 1);
    file.V2.Comments().SetItemIndex(0);
    EXPECT_EQ(Q(file.V2.Comments().Content()), Q("Note " + n));
    ASSERT_EQ(file.V2.Pictures().ItemCount(), 1);
    file.V2.Pictures().SetItemIndex(0);
    EXPECT_EQ(Q(file.V2.Pictures().Description()), Q("Cover " + n));
    EXPECT_EQ(file.V2.Pictures().PictureData()->Size(), size_t(cover.size()));
    EXPECT_EQ(Q(file.V1.Album()), "Shared");
    EXPECT_EQ(Q(file.V1.Title()), Q("Title " + n));
    EXPECT_EQ(Q(file.V1.Comment()), Q("Note " + n));
  }
}

TEST_F(EditorPanelTest, ACheckedEmptyCommentRemovesTheCommentsOfEverySelectedFile) {
  std::vector<std::string> paths;
  for (const char* n : {"1", "2", "3"})
    paths.push_back(Put(std::string(n) + ".mp3",
                        mp3::Cat({RawTag({{"COMM", Comment("", "One")}, {"COMM", Comment("second", "Two")}}),
                                  mp3::Frames(2), V1("T", "", "Old note")})));
  auto form = Open();
  SelectAll(*form);
  UncheckAll(*form);
  Check(*form, "cbxComment", true);
  testutil::FindAction(*form, "aSaveTag")->trigger();
  for (const std::string& path : paths) {
    TFileTags file(path);
    EXPECT_EQ(file.V2.Comments().ItemCount(), 0) << path;
    EXPECT_EQ(file.V1.Comment(), "") << path;
    EXPECT_EQ(file.V1.Title(), "T") << path;
  }
}

// A box ticked on an earlier day (the boxes are kept between runs) with its field left
// empty would erase that field in every selected file: the save names those fields
// and asks, even when the settings ask for no confirmation; what the user typed into
// is ticked by the typing.
TEST_F(EditorPanelTest, ASaveIntoSeveralFilesNamesTheFieldsItWouldEmpty) {
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed ? "confirmed" : "refused");
    std::vector<std::string> paths;
    for (const char* n : {"1", "2"})
      paths.push_back(Put(std::string(n) + ".mp3",
                          mp3::Cat({RawTag({{"TIT2", mp3::Cat({{0}, Text("Old")})},
                                            {"TALB", mp3::Cat({{0}, Text("Album")})},
                                            {"TCON", mp3::Cat({{0}, Text("Rock")})}}),
                                    mp3::Frames(2)})));
    std::vector<Bytes> before;
    for (const std::string& path : paths) before.push_back(testutil::ReadFile(path));
    auto form = Open();
    ASSERT_FALSE(form->Settings().ConfirmSavingTags);
    SelectAll(*form);
    UncheckAll(*form);
    Check(*form, "cbxAlbum", true);  // yesterday's ticks
    Check(*form, "cbxGenre", true);
    QLineEdit* title = Edit(*form, "edTitle");
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("New"));
    EXPECT_TRUE(Control<QCheckBox>(*form, "cbxTitle")->isChecked());
    Dialogs->BoxAnswers = {confirmed};
    testutil::FindAction(*form, "aSaveTag")->trigger();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
    EXPECT_EQ(Dialogs->Boxes[0].Text, "Album, Genre will be emptied in 2 files");
    for (size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      if (!confirmed) {
        EXPECT_EQ(testutil::ReadFile(paths[i]), before[i]);
        continue;
      }
      TFileTags file(paths[i]);
      EXPECT_EQ(Q(file.V2.TextFrames().Title()), "New");
      EXPECT_EQ(Q(file.V2.TextFrames().Album()), "");
      EXPECT_EQ(Q(file.V2.TextFrames().Genre()), "");
    }
    Dialogs->Boxes.clear();
    form.reset();
    for (const std::string& path : paths) fs::remove(path);
  }
}

// One file has no stale field to lose: each of its fields is shown, so a save asks only
// when the settings say so.
TEST_F(EditorPanelTest, ASaveIntoOneFileDoesNotAskAboutEmptyFields) {
  Put("a.mp3", mp3::Cat({RawTag({{"TALB", mp3::Cat({{0}, Text("Album")})}}), mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  Edit(*form, "edAlbum")->setText(QString());
  testutil::FindAction(*form, "aSaveTag")->trigger();
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(EditorPanelTest, TrackAndTotalAreShownApartAndJoinedAgainOnSave) {
  const std::string path = Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TRCK", "7/12"}, {"TPOS", "1/2"}}), mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  EXPECT_EQ(ComboText(*form, "edTrack"), "7");
  EXPECT_EQ(ComboText(*form, "edTrackTotal"), "12");
  EXPECT_EQ(Edit(*form, "edDisk")->text(), "1");
  EXPECT_EQ(Edit(*form, "edDiskTotal")->text(), "2");
  Control<QComboBox>(*form, "edTrackTotal")->setEditText(QString());
  testutil::FindAction(*form, "aSaveTag")->trigger();
  TFileTags file(path);
  EXPECT_EQ(Q(file.V2.TextFrames().Track()), "7");
  EXPECT_EQ(Q(file.V2.TextFrames().Disk()), "1/2");
  EXPECT_EQ(file.V1.Track(), 7);
}

// The genre frame holds references to the standard genres, refinements and, in 2.4,
// several values: the list's Genre cell and edGenre show the names.
TEST_F(EditorPanelTest, TheGenreIsShownByItsNamesInTheListAndThePanel) {
  const struct {
    const char* Name;
    std::string Stored;
    int Major;
    const char* Shown;
  } cases[] = {
      {"a.mp3", "(17)", 3, "Rock"},
      {"b.mp3", "(4)Eurodisco", 3, "Eurodisco"},
      {"c.mp3", "(17)Rock", 3, "Rock"},
      {"d.mp3", "((Foo)", 3, "(Foo)"},
      {"e.mp3", "(300)", 3, "(300)"},
      {"f.mp3", std::string("Rock\0Pop", 8), 4, "Rock; Pop"},
      {"g.mp3", std::string("(17)\0(4)", 8), 4, "Rock; Disco"},
  };
  for (const auto& c : cases) Put(c.Name, mp3::Cat({mp3::V2Tag({{"TCON", c.Stored}}, c.Major), mp3::Frames(2)}));
  auto form = Open();
  ASSERT_EQ(testutil::FileList(*form)->Model()->Count(), int(std::size(cases)));
  for (int row = 0; row < testutil::FileList(*form)->Model()->Count(); ++row) {
    const auto& texts = testutil::FileList(*form)->Model()->Row(row).Cells;
    const auto c = std::find_if(std::begin(cases), std::end(cases),
                                [&](const auto& x) { return texts[app::fcFileName] == x.Name; });
    ASSERT_NE(c, std::end(cases));
    EXPECT_EQ(texts[app::fcGenre], c->Shown) << c->Name;
    testutil::FileList(*form)->SetSelected(row, true);
    EXPECT_EQ(ComboText(*form, "edGenre"), c->Shown) << c->Name;
    testutil::FileList(*form)->SetSelected(row, false);
  }
}

// The bytes of the first frame `id` of an ID3v2.3 tag at the start of `file`: header
// and payload.
Bytes FrameBytes(const Bytes& file, const std::string& id) {
  const auto at = std::search(file.begin(), file.end(), id.begin(), id.end());
  if (at == file.end() || file.end() - at < 10) return {};
  const size_t size = size_t(at[4]) << 24 | size_t(at[5]) << 16 | size_t(at[6]) << 8 | size_t(at[7]);
  return Bytes(at, at + 10 + std::ptrdiff_t(size));
}

// Shown as "Rock", the genre "(17)Rock" is still what the file holds: a save that leaves
// the field alone keeps the frame byte for byte; a genre the user types is written.
TEST_F(EditorPanelTest, AnUntouchedGenreIsSavedAsStoredAndATypedOneAsTyped) {
  const std::string path =
      Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}, {"TCON", "(17)Rock"}}), mp3::Frames(2)}));
  const Bytes before = FrameBytes(testutil::ReadFile(path), "TCON");
  ASSERT_FALSE(before.empty());
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  EXPECT_EQ(ComboText(*form, "edGenre"), "Rock");
  Edit(*form, "edTitle")->setText(QStringLiteral("New"));
  testutil::FindAction(*form, "aSaveTag")->trigger();
  {
    TFileTags file(path);
    EXPECT_EQ(Q(file.V2.TextFrames().Title()), "New");
    EXPECT_EQ(Q(file.V2.TextFrames().Genre()), "(17)Rock");
  }
  EXPECT_EQ(FrameBytes(testutil::ReadFile(path), "TCON"), before);
  EXPECT_EQ(ComboText(*form, "edGenre"), "Rock");
  EXPECT_EQ(testutil::FileList(*form)->Model()->Row(0).Cells[app::fcGenre], "Rock");

  Control<QComboBox>(*form, "edGenre")->setEditText(QStringLiteral("Jazz"));
  testutil::FindAction(*form, "aSaveTag")->trigger();
  EXPECT_EQ(Q(TFileTags(path).V2.TextFrames().Genre()), "Jazz");
  EXPECT_EQ(ComboText(*form, "edGenre"), "Jazz");
  EXPECT_EQ(testutil::FileList(*form)->Model()->Row(0).Cells[app::fcGenre], "Jazz");
}

TEST_F(EditorPanelTest, ID3v1FillsOnlyWhatID3v2LeftEmpty) {
  Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "From v2"}}), mp3::Frames(2),
                         V1("From v1", "V1 artist", "V1 note", 5)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "From v2");
  EXPECT_EQ(Edit(*form, "edArtist")->text(), "V1 artist");
  EXPECT_EQ(ComboText(*form, "edTrack"), "5");
  EXPECT_EQ(Control<QPlainTextEdit>(*form, "edComment")->toPlainText(), "V1 note");
  EXPECT_EQ(Cell(*form, 7, 3), "1.1");
  EXPECT_EQ(Cell(*form, 8, 3), "2.3.0");

  // With the selection gone the panel empties.
  testutil::FileList(*form)->SetSelected(0, false);
  EXPECT_EQ(Edit(*form, "edTitle")->text(), "");
  EXPECT_EQ(Cell(*form, 8, 3), "");
}

TEST_F(EditorPanelTest, CaseConversionAppliesBeforeTheWrite) {
  const std::string path = Put("a.mp3", mp3::Frames(2));
  auto form = Open();
  // First Letter Of Each Word Uppercase, default mask.
  form->ChangeSettings([](app::TMainSettings& s) { s.CaseLetters = 4; });
  testutil::FileList(*form)->SetSelected(0, true);
  Edit(*form, "edTitle")->setText(QStringLiteral("the 1st song (live)"));
  testutil::FindAction(*form, "aSaveTag")->trigger();
  TFileTags file(path);
  EXPECT_EQ(Q(file.V2.TextFrames().Title()), "The 1St Song (Live)");
  EXPECT_EQ(file.V1.Title(), "The 1St Song (Live)");
}

TEST_F(EditorPanelTest, DeleteFramesRemovesExactlyTheSelectedFramesOfASortedList) {
  const std::string path =
      Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "a"}, {"TALB", "b"}, {"TYER", "1999"},
                                         {"COMM", "c"}}),
                             mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  auto* frames = Control<app::TListViewExt>(*form, "lvAllFrames");
  ASSERT_EQ(frames->Model()->Count(), 5);
  EXPECT_EQ(frames->Model()->Item(0).Texts, (QStringList{"1", "TIT2", "Title/songname/content description", "2"}));
  // By name the rows are COMM, TALB, TIT2, TPE1, TYER: their positions no longer match
  // the rows'.
  frames->SetSortColumn(1);
  QStringList names;
  for (int row = 0; row < 5; ++row) names << frames->Model()->Item(row).Texts[1];
  ASSERT_EQ(names, (QStringList{"COMM", "TALB", "TIT2", "TPE1", "TYER"}));
  // Each row holds its frame's position as a value, whatever the list's order.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(frames->Model()->Item(row).Value, frames->Model()->Item(row).Texts[0].toInt() - 1) << row;
  frames->SetSelected(1, true);  // TALB
  frames->SetSelected(3, true);  // TPE1
  // What the № column shows is for the user; the deletion does not read it back.
  frames->Model()->SetText(1, 0, QString());
  frames->Model()->SetText(3, 0, QStringLiteral("x"));

  Dialogs->BoxAnswers = {false};
  testutil::FindAction(*form, "aDeleteFrames")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Are you sure you want to remove the 2 frame(s)?");
  EXPECT_EQ(TFileTags(path).FrameNames().size(), 5u);  // No leaves the file alone

  testutil::FindAction(*form, "aDeleteFrames")->trigger();
  EXPECT_EQ(TFileTags(path).FrameNames(), (std::vector<std::string>{"TIT2", "TYER", "COMM"}));
  EXPECT_EQ(frames->Model()->Count(), 3);
  EXPECT_EQ(testutil::FileList(*form)->Model()->Row(0).Cells[app::fcArtist], "");
  EXPECT_EQ(testutil::FindAction(*form, "aDeleteFrames")->shortcut(), QKeySequence(Qt::Key_Delete));
}

// The file went behind the program's back: Delete Frames says so from within the action
// and creates nothing in its place.
TEST_F(EditorPanelTest, DeleteFramesOfAFileGoneMeanwhileSaysWhyAndCreatesNothing) {
  const std::string path = Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "a"}}), mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  auto* frames = Control<app::TListViewExt>(*form, "lvAllFrames");
  ASSERT_EQ(frames->Model()->Count(), 2);
  frames->SetSelected(0, true);
  fs::remove(path);
  EXPECT_NO_THROW(testutil::FindAction(*form, "aDeleteFrames")->trigger());
  // The question, then the deletion's own failure (not a later read of the row).
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(Dialogs->Boxes[1].Kind, app::bkError);
  EXPECT_EQ(Dialogs->Boxes[1].Text.toStdString(), tags::EFileError("open", path, ENOENT).what());
  EXPECT_FALSE(fs::exists(path));
}

// A deletion the disk refuses leaves the file with every frame: the frames list shows
// them all again, in their places, and what the user typed in the other fields stays.
TEST_F(EditorPanelTest, DeleteFramesThatCannotBeWrittenKeepsEveryFrameInTheList) {
  const std::string path =
      Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "t"}, {"TPE1", "a"}, {"TALB", "b"}}), mp3::Frames(2)}));
  const Bytes original = testutil::ReadFile(path);
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  auto* frames = Control<app::TListViewExt>(*form, "lvAllFrames");
  ASSERT_EQ(frames->Model()->Count(), 3);
  std::vector<QStringList> shown;
  for (int row = 0; row < 3; ++row) shown.push_back(frames->Model()->Item(row).Texts);
  Edit(*form, "edArtist")->setText(QStringLiteral("Typed"));
  tags::test::TFaultyFileSystem disk(tags::SystemFileSystem());
  form->Work().Writer().ID3v2Tag.SetFileSystem(&disk);
  form->Work().Writer().ID3v1Tag.SetFileSystem(&disk);
  disk.FailOperation(0);
  frames->SetSelected(0, true);
  frames->SetSelected(2, true);

  EXPECT_NO_THROW(testutil::FindAction(*form, "aDeleteFrames")->trigger());
  // The question, then the write's failure.
  ASSERT_EQ(Dialogs->Boxes.size(), 2u);
  EXPECT_EQ(Dialogs->Boxes[1].Kind, app::bkError);
  EXPECT_EQ(testutil::ReadFile(path), original);
  ASSERT_EQ(frames->Model()->Count(), 3);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(frames->Model()->Item(row).Texts, shown[size_t(row)]) << row;
  EXPECT_EQ(Edit(*form, "edArtist")->text(), "Typed");

  // Once the disk takes it, the same deletion goes through and the list follows the file.
  form->Work().Writer().ID3v2Tag.SetFileSystem(&tags::SystemFileSystem());
  form->Work().Writer().ID3v1Tag.SetFileSystem(&tags::SystemFileSystem());
  frames->UnselectAll();
  frames->SetSelected(0, true);
  frames->SetSelected(2, true);
  testutil::FindAction(*form, "aDeleteFrames")->trigger();
  EXPECT_EQ(TFileTags(path).FrameNames(), (std::vector<std::string>{"TPE1"}));
  ASSERT_EQ(frames->Model()->Count(), 1);
  EXPECT_EQ(frames->Model()->Item(0).Texts[1], "TPE1");
}

TEST_F(EditorPanelTest, TheUpDownBrowsesTheComments) {
  Put("a.mp3", mp3::Cat({RawTag({{"COMM", Comment("", "First")}, {"COMM", Comment("other", "Second")}}),
                         mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  auto* upDown = Control<QSpinBox>(*form, "udComments");
  auto* memo = Control<QPlainTextEdit>(*form, "edComment");
  EXPECT_EQ(upDown->maximum(), 1);
  EXPECT_EQ(memo->toPlainText(), "First");
  EXPECT_EQ(upDown->toolTip(), "Frame 1 of 2");
  upDown->stepUp();
  EXPECT_EQ(memo->toPlainText(), "Second");
  EXPECT_EQ(upDown->toolTip(), "Frame 2 of 2");
  upDown->stepDown();
  EXPECT_EQ(memo->toPlainText(), "First");

  testutil::FindAction(*form, "aUnselectAll")->trigger();  // no file: the panel empties
  EXPECT_EQ(upDown->maximum(), 0);
  EXPECT_EQ(upDown->toolTip(), "");
  EXPECT_TRUE(testutil::EditorPanel(*form)->ListComments.empty());
}

TEST_F(EditorPanelTest, APictureWithoutDataIsLeftOutOfTheCovers) {
  const QByteArray png = Png(40, 30);
  Put("a.mp3", mp3::Cat({RawTag({{"APIC", Picture("image/png", 4, "empty", {})},
                                 {"APIC", Picture("image/png", 3, "Front", png)}}),
                         mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  ASSERT_EQ(testutil::EditorPanel(*form)->ListPictures.size(), 1u);
  EXPECT_EQ(Control<QSpinBox>(*form, "udCovers")->maximum(), 0);
  EXPECT_EQ(Edit(*form, "edCoverDescription")->text(), "Front");
  EXPECT_EQ(Control<QComboBox>(*form, "edCoverType")->currentIndex(), 3);
  EXPECT_EQ(Control<QComboBox>(*form, "edCoverType")->currentText(), "Cover (front)");
  const QLabel* cover = Control<QLabel>(*form, "edCover");
  EXPECT_EQ(cover->pixmap().size(), QSize(40, 30));
  EXPECT_EQ(Control<QLabel>(*form, "lbTypeValue")->text(), "image/png");
  EXPECT_EQ(Control<QLabel>(*form, "lbDimensionsValue")->text(), "40 x 30");
  EXPECT_EQ(Control<QLabel>(*form, "lbSizeValue")->text(),
            QString::number(png.size() / 1024.0, 'f', 2) + QStringLiteral(" KB"));
}

TEST_F(EditorPanelTest, ALargeCoverIsScaledIntoTheAreaAndAnUndecodableOneIsNotShown) {
  Put("a.mp3", mp3::Cat({RawTag({{"APIC", Picture("image/png", 3, "", Png(390, 100))},
                                 {"APIC", Picture("image/tiff", 0, "", QByteArray("II*\0data", 8))}}),
                         mp3::Frames(2)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  EXPECT_EQ(Control<QLabel>(*form, "edCover")->pixmap().size(), QSize(195, 50));
  Control<QSpinBox>(*form, "udCovers")->stepUp();
  EXPECT_TRUE(Control<QLabel>(*form, "edCover")->pixmap().isNull());
  EXPECT_EQ(Control<QLabel>(*form, "lbDimensionsValue")->text(), "0 x 0");
}

TEST_F(EditorPanelTest, ThePropertiesGridShowsTheStreamOfAKnownFile) {
  // A 2.3 tag, 100 frames of 417 bytes at 128 kbit/s (2.60625 s), an ID3v1.1 tag.
  const Bytes tag = mp3::V2Tag({{"TIT2", "x"}});
  Put("a.mp3", mp3::Cat({tag, mp3::Frames(100), V1("x", "", "", 1)}));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  const QString fileSize = QString::number(tag.size() + 41700 + 128);
  const QString expected[9][4] = {
      {"File size", fileSize + " bytes", "Frame size", "417 bytes"},
      {"Tag size", QString::number(tag.size()) + " bytes", "Channel mode", "Joint Stereo"},
      {"Header found at", "byte " + QString::number(tag.size()), "Emphasis", "None"},
      {"MPEG type", "MPEG 1 Layer III", "CRC", "No"},
      {"Total frames", "100", "Private", "No"},
      {"Bitrate", "CBR 128 Kbps", "Copyrighted", "No"},
      {"Sampling rate", "44100 Hz", "Original", "Yes"},
      {"Playtime", "00:03", "ID3v1", "1.1"},
      {"Duration (ms)", "2606", "ID3v2", "2.3.0"},
  };
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(Cell(*form, row, column), expected[row][column]) << row << "," << column;

  testutil::FindAction(*form, "aUnselectAll")->trigger();  // no file: the panel empties
  EXPECT_EQ(Cell(*form, 0, 0), "File size");  // the labels stay
  EXPECT_EQ(Cell(*form, 0, 1), "");
}

TEST_F(EditorPanelTest, CancelStopsTheSaveAfterTheFileAtHand) {
  std::vector<std::string> paths;
  for (const char* n : {"1", "2", "3"})
    paths.push_back(Put(std::string(n) + ".mp3", mp3::Cat({mp3::V2Tag({{"TALB", "Before"}}), mp3::Frames(2)})));
  auto form = Open();
  SelectAll(*form);
  UncheckAll(*form);
  Check(*form, "cbxAlbum", true);
  Edit(*form, "edAlbum")->setText(QStringLiteral("After"));
  // Cancel is pressed while the first file is at hand: the events run before every
  // file, and the first time they run is before the first. (The rows are read back only
  // once their chunk is committed, so a row's refresh is no longer that moment.)
  int refreshed = 0;
  QObject::connect(testutil::FileList(*form)->Model(), &QAbstractItemModel::dataChanged, form.get(), [&] { ++refreshed; });
  form->SetEventInterval(0);
  QTimer::singleShot(0, form.get(), [&form] {
    auto* progress = form->findChild<app::TSaveTagForm*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    progress->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
  });
  testutil::FindAction(*form, "aSaveTag")->trigger();
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(Q(TFileTags(paths[0]).V2.TextFrames().Album()), "After");
  EXPECT_EQ(Q(TFileTags(paths[1]).V2.TextFrames().Album()), "Before");
  EXPECT_EQ(Q(TFileTags(paths[2]).V2.TextFrames().Album()), "Before");
  EXPECT_EQ(form->findChild<app::TSaveTagForm*>(), nullptr);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(EditorPanelTest, AnErrorStopsTheSaveClosesTheProgressAndKeepsTheTotals) {
  std::vector<std::string> paths;
  for (const char* n : {"1", "2"}) paths.push_back(Put(std::string(n) + ".mp3", mp3::Frames(2)));
  const Bytes original = testutil::ReadFile(paths[0]);
  auto form = Open();
  SelectAll(*form);
  const int64_t total = form->Totals().TotalSize;
  const int64_t selected = form->Totals().SelectedSize;
  UncheckAll(*form);
  Check(*form, "cbxTrack", true);
  Control<QComboBox>(*form, "edTrack")->setEditText(QStringLiteral("300"));  // no ID3v1 track
  // The failure stays inside the save and comes back in its error box, not out of the
  // action: each file is refused for the same value, and the box names both.
  EXPECT_NO_THROW(testutil::FindAction(*form, "aSaveTag")->trigger());
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(Dialogs->Boxes[0].Text.toStdString(), "2 of 2 files could not be written; 0 files were written.\n" + paths[0] +
                                                       ": '300' is not a valid integer value\n" + paths[1] +
                                                       ": '300' is not a valid integer value");
  EXPECT_EQ(testutil::ReadFile(paths[0]), original);
  EXPECT_EQ(form->findChild<app::TSaveTagForm*>(), nullptr);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
  EXPECT_TRUE(testutil::FindAction(*form, "aSaveTag")->isEnabled());
  EXPECT_EQ(form->Totals().TotalSize, total);
  EXPECT_EQ(form->Totals().SelectedSize, selected);
}

// A WAV file named .mp3 takes no tag: the save stops there with the reason and leaves
// its bytes alone.
TEST_F(EditorPanelTest, SavingIntoAFileThatIsNoMPEGAudioIsRefusedAndLeavesItAsItWas) {
  Bytes wav;
  for (const mp3::TNamedContent& c : mp3::OtherFormats())
    if (std::string(c.Name) == "Wav") wav = c.Content;
  const std::string path = Put("1.mp3", wav);
  auto form = Open();
  SelectAll(*form);
  Edit(*form, "edTitle")->setText(QStringLiteral("New"));
  // The refusal comes back in the error box, not out of the action.
  EXPECT_NO_THROW(testutil::FindAction(*form, "aSaveTag")->trigger());
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_EQ(Dialogs->Boxes[0].Text.toStdString(),
            "\"" + path + "\" is not an MPEG audio file; its tags were left as they were");
  EXPECT_EQ(testutil::ReadFile(path), wav);
  EXPECT_EQ(form->findChild<app::TSaveTagForm*>(), nullptr);
  EXPECT_TRUE(form->centralWidget()->isEnabled());
}

TEST_F(EditorPanelTest, FramesTheVersionSavedCannotHoldAreNamedAfterTheSave) {
  // Two 2.4 files with a mood, one with a set subtitle too, saved as 2.3.
  const std::string a = Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "A"}, {"TMOO", "Calm"}, {"TSST", "Side"}}, 4),
                                               mp3::Frames(2)}));
  const std::string b = Put("b.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "B"}, {"TMOO", "Wild"}}, 4), mp3::Frames(2)}));
  auto form = Open();
  form->ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = tags::ive2_3; });
  SelectAll(*form);
  UncheckAll(*form);
  Check(*form, "cbxAlbum", true);
  Edit(*form, "edAlbum")->setText(QStringLiteral("Record"));
  testutil::FindAction(*form, "aSaveTag")->trigger();

  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
  EXPECT_EQ(Dialogs->Boxes[0].Text,
            "ID3v2 2.3 has no place for these frames; they were left out: TMOO (2 file(s)), TSST (1 file(s)).");
  TFileTags file(a);
  EXPECT_EQ(file.V2.Version(), "2.3.0");
  EXPECT_EQ(Q(file.V2.TextFrames().Album()), "Record");

  // Saved again in the version they have now, nothing is left out and nothing is said.
  Dialogs->Boxes.clear();
  testutil::FindAction(*form, "aSaveTag")->trigger();
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

TEST_F(EditorPanelTest, SavingAsksFirstWhenTheSettingsSaySo) {
  const std::string path = Put("a.mp3", mp3::Frames(2));
  const Bytes original = testutil::ReadFile(path);
  auto form = Open();
  form->ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = true; });
  testutil::FileList(*form)->SetSelected(0, true);
  Edit(*form, "edTitle")->setText(QStringLiteral("New"));
  Dialogs->BoxAnswers = {false};
  testutil::FindAction(*form, "aSaveTag")->trigger();
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Do you really want to save the tags in the 1 selected file(s)?");
  EXPECT_EQ(testutil::ReadFile(path), original);
}

// A tick belongs to the edit it was made for: one left at the end of a run would write
// its field, empty, into the first files saved in the next.
TEST_F(EditorPanelTest, NoBoxComesBackTickedFromAnEarlierRun) {
  Put("a.mp3", mp3::Frames(2));
  {
    auto form = Open();
    UncheckAll(*form);
    Check(*form, "cbxAlbum", true);
    Check(*form, "cbxEncodedBy", true);
    form->close();
  }
  auto form = Open();
  for (const char* name : app::kEditorBoxControls) EXPECT_FALSE(Control<QCheckBox>(*form, name)->isChecked()) << name;
}

TEST_F(EditorPanelTest, TheGenreChoicesAreTheStandardAndTheUsersOwnSorted) {
  auto form = std::make_unique<app::TMainForm>(Ini());
  form->ChangeSettings([&](app::TMainSettings& s) { s.UserDefinedGenres = {QStringLiteral("Zydeco Punk"), QStringLiteral("Aardvark Pop")}; });
  auto* genre = Control<QComboBox>(*form, "edGenre");
  EXPECT_EQ(genre->count(), 150);
  EXPECT_NE(genre->findText(QStringLiteral("Aardvark Pop")), -1);
  EXPECT_EQ(genre->itemText(genre->count() - 1), "Zydeco Punk");
  EXPECT_NE(genre->findText(QStringLiteral("Blues")), -1);
  for (int i = 1; i < genre->count(); ++i)
    EXPECT_LE(genre->itemText(i - 1).compare(genre->itemText(i), Qt::CaseInsensitive), 0) << i;
}

// The window's language reaches the panel's controls inside their frame: every element
// of the tag editor's section is found there (the actions are the window's), and a
// language applied to the window puts its texts into labels, tabs, grid and columns.
TEST_F(EditorPanelTest, TheLanguageOfTheWindowReachesEveryPanelControl) {
  auto form = std::make_unique<app::TMainForm>(Ini());
  const app::TEditorPanelFrame* panel = testutil::EditorPanel(*form);
  const app::TLanguageFile german =
      app::TLanguageFile::Load(QStringLiteral(SONIVEX_LANGUAGES_DIR "/German.lng"));
  ASSERT_FALSE(german.IsEmpty());
  app::ApplyLanguage(form.get(), QStringLiteral("TMainForm"), german);
  int checked = 0;
  for (const app::TLangEntry* e : app::LangWindowEntries(QStringLiteral("TMainForm"))) {
    if (e->Section != app::lsTagEditor) continue;
    SCOPED_TRACE(e->Control);
    if (form->findChild<QAction*>(QString::fromLatin1(e->Control), Qt::FindDirectChildrenOnly)) continue;
    QObject* control = panel->findChild<QObject*>(e->ControlName());
    ASSERT_NE(control, nullptr);
    const QString want = german.Value(app::LangSectionName(e->Section), e->Key);
    if (want.isEmpty()) continue;
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control)) shown = group->title();
    else if (e->Target == app::ltCell) shown = panel->sgFileInformation->item(e->Row, e->Index)->text();
    else if (e->Target == app::ltColumn)
      shown = panel->lvAllFrames->Model()->headerData(e->Index, Qt::Horizontal, Qt::DisplayRole).toString();
    else shown = panel->pcTagEditor->tabText(panel->pcTagEditor->indexOf(qobject_cast<QWidget*>(control)));
    EXPECT_EQ(shown, want) << e->Key;
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// A screen reader names each field by the label beside it.
TEST_F(EditorPanelTest, EveryFieldIsNamedByItsLabel) {
  auto form = std::make_unique<app::TMainForm>(Ini());
  const std::pair<const char*, const char*> fields[] = {
      {"edTrack", "lbTrack"},         {"edDisk", "lbDisk"},
      {"edTitle", "lbTitle"},         {"edArtist", "lbArtist"},
      {"edAlbum", "lbAlbum"},         {"edYear", "lbYear"},
      {"edBPM", "lbBPM"},             {"edGenre", "lbGenre"},
      {"edComment", "lbComment"},     {"edComposer", "lbComposer"},
      {"edLyricist", "lbLyricist"},   {"edPublisher", "lbPublisher"},
      {"edCopyright", "lbCopyright"}, {"edEncodedBy", "lbEncodedBy"},
      {"edRemixedBy", "lbRemixedBy"}, {"edSubtitle", "lbSubtitle"},
      {"edTrackLength", "lbTrackLength"}, {"edISRC", "lbISRC"},
      {"edLyrics", "lbLyrics"},       {"edCoverDescription", "lbCoverDescription"},
      {"edCoverType", "lbCoverType"},
  };
  for (const auto& [field, label] : fields) {
    SCOPED_TRACE(field);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Control<QWidget>(*form, field));
    ASSERT_NE(accessible, nullptr);
    const QString text = Control<QLabel>(*form, label)->text();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(accessible->text(QAccessible::Name), text);
  }
}

TEST_F(EditorPanelTest, GetTrackLengthPutsTheDurationInMilliseconds) {
  Put("a.mp3", mp3::Frames(100));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  testutil::FindAction(*form, "aGetTrackLength")->trigger();
  EXPECT_EQ(Edit(*form, "edTrackLength")->text(), "2606");
}

// The file became something that cannot be read (here a folder of its name): the action
// says why instead of throwing, and the field keeps what it held.
TEST_F(EditorPanelTest, GetTrackLengthOfAFileThatCannotBeReadSaysWhy) {
  const std::string path = Put("a.mp3", mp3::Frames(100));
  auto form = Open();
  testutil::FileList(*form)->SetSelected(0, true);
  Edit(*form, "edTrackLength")->setText(QStringLiteral("1234"));
  fs::remove(path);
  fs::create_directory(path);
  EXPECT_NO_THROW(testutil::FindAction(*form, "aGetTrackLength")->trigger());
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(path))) << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_EQ(Edit(*form, "edTrackLength")->text(), "1234");
}

}  // namespace
