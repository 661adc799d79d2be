// The main fields of a recorded file before its run and now: read from the ends the
// history kept as the file list reads the file (ID3v2 first, ID3v1 filling the rest),
// and from the file only while it is as the run left it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "fileends.h"
#include "historyfields.h"
#include "historystore.h"
#include "historyundo.h"
#include "mp3builder.h"
#include "tagedit.h"
#include "tagsave.h"
#include "testutil.h"

namespace {

using app::THistoryFileState;
using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// ID3v2 with three fields, ID3v1 with others the list takes for the empty cells.
Bytes SampleFile() {
  return Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}, {"TALB", "Album"}}), mp3::Frames(6),
              mp3::V1Tag({"Old v1 title", "Artist", "Album", "1999", "Note", 3, 17})});
}

void SetTitle(const std::string& path, const QString& title) {
  app::TTagEdit edit;
  edit.Values.Texts[app::xfTitle] = title;
  edit.Checks[app::xfTitle] = true;
  app::TTagWriter writer;
  writer.SaveEdit(Q(path), edit);
}

class HistoryFields : public ::testing::Test {
 protected:
  testutil::TTempFolder Folder_;
  app::THistoryStore Store_{Q(Folder_.File("history.sqlite"))};
  testutil::TErrorCapture Messages_;

  // One run over `path`: recorded before, written by `write`, and (unless `finish` is
  // false) what it left recorded after. Gives the run.
  int64_t Run(const std::string& path, const std::function<void()>& write, bool finish = true) {
    const int64_t run = Store_.BeginRun("Save Tags", "test", "{}");
    std::vector<app::THistoryFile> files{app::TakeEndsBefore(tags::SystemFileSystem(), Q(path))};
    Store_.Record(run, files);
    write();
    if (finish) Store_.SetAfter(files[0].Id, app::EndsOf(app::TakeEndsBefore(tags::SystemFileSystem(), Q(path))));
    return run;
  }

  app::THistoryFileFields FieldsOf(int64_t run, int readTag = app::rtBoth) {
    const std::vector<app::THistoryFile> files = Store_.Files(run);
    EXPECT_EQ(files.size(), 1u);
    return app::HistoryFileFields(tags::SystemFileSystem(), files.at(0), readTag);
  }
};

TEST_F(HistoryFields, AFileAsTheRunLeftItShowsItsFieldsBeforeAndNow) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const int64_t run = Run(path, [&] { SetTitle(path, QStringLiteral("New title")); });
  const app::THistoryFileFields fields = FieldsOf(run);
  ASSERT_EQ(fields.State, THistoryFileState::AsWritten);
  const app::THistoryFieldValues before = {QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Album"),
                                           QStringLiteral("1999"),  QStringLiteral("3"),      QStringLiteral("Rock"),
                                           QStringLiteral("Note")};
  EXPECT_EQ(fields.Before, before);
  app::THistoryFieldValues after = before;
  after[app::hfTitle] = QStringLiteral("New title");
  EXPECT_EQ(fields.After, after);
  for (int field = 0; field < app::kHistoryFieldCount; ++field)
    EXPECT_EQ(fields.Differs(field), field == app::hfTitle) << field;
  EXPECT_TRUE(Messages_.Texts().empty());
}

// A write that grows the tag moves the audio: the kept ends still read as the file did.
TEST_F(HistoryFields, TheFieldsBeforeAGrowingWriteAreReadFromTheKeptEnds) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const QString longTitle(3000, u'x');
  const int64_t run = Run(path, [&] { SetTitle(path, longTitle); });
  const app::THistoryFileFields fields = FieldsOf(run);
  ASSERT_EQ(fields.State, THistoryFileState::AsWritten);
  EXPECT_EQ(fields.Before[app::hfTitle], QStringLiteral("Title"));
  EXPECT_EQ(fields.After[app::hfTitle], longTitle);
}

// The tags read follow the list's setting: ID3v1 alone, ID3v2 alone, or both.
TEST_F(HistoryFields, TheFieldsAreReadAsTheListReadsThem) {
  const std::string path = Folder_.Put("song.mp3", SampleFile());
  const int64_t run = Run(path, [&] { SetTitle(path, QStringLiteral("New")); });
  const struct {
    int ReadTag;
    const char* Title;
    const char* Year;
  } kCases[] = {{app::rtBoth, "Title", "1999"}, {app::rtID3v2, "Title", ""}, {app::rtID3v1, "Old v1 title", "1999"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ReadTag);
    const app::THistoryFileFields fields = FieldsOf(run, c.ReadTag);
    EXPECT_EQ(fields.Before[app::hfTitle], QString::fromLatin1(c.Title));
    EXPECT_EQ(fields.Before[app::hfYear], QString::fromLatin1(c.Year));
  }
}

// A file that is not as the run left it shows no fields after: whatever it holds is
// not the run's doing.
TEST_F(HistoryFields, AFileNotAsTheRunLeftItSaysWhy) {
  const struct {
    const char* Name;
    THistoryFileState State;
    bool Finish;
    std::function<void(app::THistoryStore&, int64_t, const std::string&)> After;
  } kCases[] = {
      {"ChangedSince", THistoryFileState::Changed, true,
       [](app::THistoryStore&, int64_t, const std::string& p) { SetTitle(p, QStringLiteral("Later")); }},
      {"Gone", THistoryFileState::Gone, true,
       [](app::THistoryStore&, int64_t, const std::string& p) { std::filesystem::remove(p); }},
      {"NeverFinished", THistoryFileState::Unfinished, false, [](app::THistoryStore&, int64_t, const std::string&) {}},
      {"Undone", THistoryFileState::Undone, true,
       [](app::THistoryStore& store, int64_t run, const std::string&) {
         app::TBatchRunner runner;
         ASSERT_TRUE(app::UndoRun(store, tags::SystemFileSystem(), {run, {}, "test", false}, runner).Ok());
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Folder_.Put(std::string(c.Name) + ".mp3", SampleFile());
    const int64_t run = Run(
        path, [&] { SetTitle(path, QStringLiteral("New")); }, c.Finish);
    c.After(Store_, run, path);
    const app::THistoryFileFields fields = FieldsOf(run);
    EXPECT_EQ(fields.State, c.State);
    EXPECT_EQ(fields.Before[app::hfTitle], QStringLiteral("Title"));
    EXPECT_EQ(fields.After, app::THistoryFieldValues{});
    for (int field = 0; field < app::kHistoryFieldCount; ++field) EXPECT_FALSE(fields.Differs(field));
  }
}

// Ends that hold no tag, or a tag cut short, give what can be read and nothing else.
TEST_F(HistoryFields, EndsWithoutOrWithABrokenTagGiveWhatCanBeRead) {
  const Bytes v2 = mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}});
  const Bytes v1 = mp3::V1Tag({"One", "Two", "", "", "", 0, 255});
  const auto bytes = [](const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  };
  EXPECT_EQ(app::FieldsOfEnds({}, {}, 4000), app::THistoryFieldValues{});
  // Only the tail: ID3v1 gives every field.
  EXPECT_EQ(app::FieldsOfEnds({}, bytes(v1), 4000)[app::hfArtist], QStringLiteral("Two"));
  // A head whose tag claims more than it holds: nothing is made up, nothing thrown.
  const Bytes cut(v2.begin(), v2.begin() + 15);
  const app::THistoryFieldValues broken = app::FieldsOfEnds(bytes(cut), bytes(v1), 4000);
  EXPECT_EQ(broken[app::hfTitle], QStringLiteral("One"));
  // A size smaller than the ends is taken as the ends alone.
  EXPECT_EQ(app::FieldsOfEnds(bytes(v2), {}, 1)[app::hfTitle], QStringLiteral("Title"));
}

// The window's list of a run: every file in the order the run recorded it, with its
// fields, without the bytes of its ends.
TEST_F(HistoryFields, TheFilesOfARunComeInTheirOrderWithTheirFields) {
  const std::string a = Folder_.Put("a.mp3", SampleFile());
  const std::string b = Folder_.Put("b.mp3", SampleFile());
  const int64_t run = Store_.BeginRun("Save Tags", "test", "{}");
  std::vector<app::THistoryFile> files{app::TakeEndsBefore(tags::SystemFileSystem(), Q(b)),
                                       app::TakeEndsBefore(tags::SystemFileSystem(), Q(a))};
  Store_.Record(run, files);
  SetTitle(b, QStringLiteral("B"));
  Store_.SetAfter(files[0].Id, app::EndsOf(app::TakeEndsBefore(tags::SystemFileSystem(), Q(b))));
  const std::vector<app::THistoryFileView> views = app::HistoryRunFields(Store_, tags::SystemFileSystem(), run);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].File.Path, Q(b));
  EXPECT_EQ(views[0].Fields.State, THistoryFileState::AsWritten);
  EXPECT_EQ(views[0].Fields.After[app::hfTitle], QStringLiteral("B"));
  EXPECT_EQ(views[1].File.Path, Q(a));
  EXPECT_EQ(views[1].Fields.State, THistoryFileState::Unfinished);
  for (const app::THistoryFileView& view : views) {
    EXPECT_EQ(view.Fields.Before[app::hfTitle], QStringLiteral("Title"));
    EXPECT_TRUE(view.File.HeadBefore.isEmpty() && view.File.TailBefore.isEmpty());
  }
}

}  // namespace
