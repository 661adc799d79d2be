// The one write of a file's tags, for every kind of edit: a dry run reads and checks
// everything the write would, reports the same, and leaves the file's bytes and date as
// they were; the write itself opens the file once.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include <QString>

#include "faultyfilesystem.h"
#include "mp3builder.h"
#include "tagedit.h"
#include "tagoperations.h"
#include "testutil.h"

namespace {

using mp3::Bytes;
using mp3::Cat;

QString Q(const std::string& s) { return QString::fromStdString(s); }

struct TEditCase {
  const char* Name;
  std::function<void(app::TTagEdit&)> Make;
  // What the report of the write says, checked against the dry run's too.
  bool RemovesID3v1 = false;
  int Deleted = 0;
};

const app::TTagClipboard& Clipboard() {
  static const app::TTagClipboard clipboard{
      [] {
        const Bytes tag = mp3::V2Tag({{"TIT2", "Pasted"}});
        return QByteArray(reinterpret_cast<const char*>(tag.data()), qsizetype(tag.size()));
      }(),
      {}};
  return clipboard;
}

const TEditCase kEdits[] = {
    {"AField",
     [](app::TTagEdit& e) {
       e.Values.Texts[app::xfAlbum] = "New Album";
       e.Checks[app::xfAlbum] = true;
     }},
    {"AnID3v1Field", [](app::TTagEdit& e) { e.ID3v1Fields.push_back({"Title", "Short"}); }},
    {"AProperty", [](app::TTagEdit& e) { e.Properties.push_back({"Conductor", "Conductor", "Someone"}); }},
    {"DeletedFramesByPlace", [](app::TTagEdit& e) { e.DeleteFramePositions = {1}; }, false, 1},
    {"DeletedFramesByIdentifier", [](app::TTagEdit& e) { e.DeleteFrameIDs = {"TPE1"}; }, false, 1},
    {"SynchronizedToID3v1",
     [](app::TTagEdit& e) {
       e.SyncDirection = app::sdV2ToV1;
       e.SyncOverwrite = true;
     }},
    {"ID3v1Removed", [](app::TTagEdit& e) { e.RemoveID3v1 = true; }, true},
    {"Pasted", [](app::TTagEdit& e) { e.Paste = &Clipboard(); }},
};

class TagEdit : public ::testing::TestWithParam<TEditCase> {
 protected:
  // Title and Artist in a 2.3 tag with padding (written once through the writer, which
  // gives a tag room to grow), a v1 tag at the end.
  std::string MakeFile() {
    const std::string path = Folder_.File("song.mp3");
    testutil::WriteFile(path, Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}}), mp3::Frames(6),
                                   mp3::V1Tag({"Title", "Artist", "", "", "", 1, 17})}));
    app::TTagWriter writer;
    app::TTagEdit padding;
    padding.Values.Texts[app::xfComposer] = "Composer";
    padding.Checks[app::xfComposer] = true;
    writer.SaveEdit(Q(path), padding);
    return path;
  }

  app::TTagEdit Edit() const {
    app::TTagEdit edit;
    GetParam().Make(edit);
    edit.KeepDate = false;
    return edit;
  }

  testutil::TTempFolder Folder_;
  testutil::TErrorCapture Messages_;
};

TEST_P(TagEdit, ADryRunReportsWhatTheWriteDoesAndLeavesTheFileAndItsDate) {
  const std::string path = MakeFile();
  const auto old = testutil::SetOldTime(path);
  const Bytes before = testutil::ReadFile(path);
  app::TTagWriter writer;
  const app::TSaveReport dry = writer.SaveEdit(Q(path), Edit(), app::TSaveMode::DryRun);
  EXPECT_TRUE(dry.Written);
  EXPECT_EQ(testutil::ReadFile(path), before);
  EXPECT_EQ(std::filesystem::last_write_time(path), old);

  const app::TSaveReport written = writer.SaveEdit(Q(path), Edit());
  EXPECT_TRUE(written.Written);
  EXPECT_NE(testutil::ReadFile(path), before);
  for (const app::TSaveReport* report : {&dry, &written}) {
    EXPECT_EQ(report->RemovedID3v1, GetParam().RemovesID3v1);
    EXPECT_EQ(report->DeletedFrames, GetParam().Deleted);
    EXPECT_EQ(report->SyncResult, app::srDone);
  }
  EXPECT_EQ(dry.Version, written.Version);
  EXPECT_EQ(dry.Dropped, written.Dropped);
  EXPECT_TRUE(Messages_.Texts().empty());
}

// Reading the tags, looking at the content and writing share one handle, whatever the
// edit: a write that fits where the tags are opens the file once.
TEST_P(TagEdit, AWriteInPlaceOpensTheFileOnce) {
  const std::string path = MakeFile();
  tags::test::TFaultyFileSystem counting(tags::SystemFileSystem());
  app::TTagWriter writer(&counting);
  writer.SaveEdit(Q(path), Edit());
  EXPECT_EQ(counting.Count(tags::test::TFaultOperation::Open), 1u);
  EXPECT_TRUE(Messages_.Texts().empty());
}

// Only a regular file is read and written: a device would take the write (and a pipe
// hold the read up). The open that every save starts with refuses it, before anything
// is read, for a write and for a dry run alike.
TEST(TagEditOpen, ADeviceIsRefusedWhenTheSaveOpensIt) {
  for (const app::TSaveMode mode : {app::TSaveMode::Write, app::TSaveMode::DryRun})
    for (const TEditCase& edit : {kEdits[0], kEdits[1]}) {
      SCOPED_TRACE(edit.Name);
      // The system's own file system: it tells the status of what it opened.
      app::TTagWriter writer;
      app::TTagEdit made;
      edit.Make(made);
      try {
        writer.SaveEdit(QStringLiteral("/dev/null"), made, mode);
        ADD_FAILURE() << "saved into a device";
      } catch (const tags::EFileError& e) {
        EXPECT_EQ(e.Error(), EINVAL);
        EXPECT_EQ(e.Path(), "/dev/null");
      }
    }
}

// A dry run refuses what the write refuses: a file that is no MPEG audio.
TEST_P(TagEdit, ADryRunRefusesAFileThatIsNoMpegAudio) {
  const std::string path = Folder_.File("picture.mp3");
  const Bytes png = Cat({mp3::V2Tag({{"TIT2", "Title"}, {"TPE1", "Artist"}}), testutil::ToBytes("\x89PNG\r\n\x1a\n"),
                         Bytes(400, 0x42), mp3::V1Tag({"Title", "Artist", "", "", "", 1, 17})});
  testutil::WriteFile(path, png);
  app::TTagWriter writer;
  if (GetParam().RemovesID3v1) {
    // Taking a tag out is no write into the picture: Remove Tags never refused one.
    EXPECT_TRUE(writer.SaveEdit(Q(path), Edit(), app::TSaveMode::DryRun).Written);
  } else {
    EXPECT_THROW(writer.SaveEdit(Q(path), Edit(), app::TSaveMode::DryRun), tags::ETagError);
  }
  EXPECT_EQ(testutil::ReadFile(path), png);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TagEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
