// A file whose write permission the user removed is never made writable behind their
// back: every write of the logic refuses it before touching it, or, told to, writes it
// and gives it its mode back, also when the write fails. Told by the mode bits, so the
// same holds when the tests run as root.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

#include <QTemporaryDir>

#include "faultyfilesystem.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "tagsave.h"
#include "testutil.h"
#include "writeprotection.h"

namespace {

using app::TTagOperations;
using app::TTagWriter;
using app::TWriteProtection;
using mp3::Bytes;
using tags::test::TFaultyFileSystem;

uint32_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

const Bytes kOld = mp3::Cat({mp3::V2Tag({{"TIT2", "Old"}, {"TPE1", "Band"}}), mp3::Frames(4),
                             mp3::V1Tag({"Old", "Band", "", "", "", 1, 255})});

// Each write of the logic on one file, through the writer's components.
struct TWrite {
  const char* Name;
  std::function<void(TTagWriter&, const QString&)> Run;
};

const TWrite kWrites[] = {
    {"save in place",
     [](TTagWriter& writer, const QString& path) {
       app::TEditorValues values;
       values.Title = "New";
       app::TEditorChecks checks{};
       checks[app::efTitle] = true;
       writer.Save(path, values, &checks);
     }},
    {"save growing",
     [](TTagWriter& writer, const QString& path) {
       app::TEditorValues values;
       values.Title = QString(3000, u'n');
       app::TEditorChecks checks{};
       checks[app::efTitle] = true;
       writer.Save(path, values, &checks);
     }},
    {"paste",
     [](TTagWriter& writer, const QString& path) {
       app::TTagClipboard clipboard;
       const Bytes v2 = mp3::V2Tag({{"TIT2", "Pasted"}});
       const Bytes v1 = mp3::V1Tag({"Pasted", "", "", "", "", 2, 255});
       clipboard.ID3v2TagStream = QByteArray(reinterpret_cast<const char*>(v2.data()), qsizetype(v2.size()));
       clipboard.ID3v1TagStream = QByteArray(reinterpret_cast<const char*>(v1.data()), qsizetype(v1.size()));
       TTagOperations(writer).PasteFileTags(path, clipboard);
     }},
    {"remove both", [](TTagWriter& writer, const QString& path) { TTagOperations(writer).RemoveFileTags(path, 2); }},
    {"remove ID3v1", [](TTagWriter& writer, const QString& path) { TTagOperations(writer).RemoveFileTags(path, 0); }},
    {"synchronise",
     [](TTagWriter& writer, const QString& path) {
       TTagOperations(writer).SynchronizeFileTags(path, app::sdV1ToV2, true);
     }},
    {"delete frames", [](TTagWriter& writer, const QString& path) { TTagOperations(writer).DeleteFrames(path, {1}); }},
};

class WriteProtection : public ::testing::Test {
 protected:
  WriteProtection() : Faulty(tags::SystemFileSystem()), Writer(&Faulty) {
    Writer.Settings.WriteTag = app::rtBoth;
    Writer.ID3v2Tag.SetVersionToSave(tags::ive2_3);
    Writer.ID3v2Tag.SetEncoding(tags::ienISO_8859_1);
  }
  ~WriteProtection() override { ::chmod(Path.c_str(), 0644); }

  void Put(uint32_t mode) {
    ::chmod(Path.c_str(), 0644);
    testutil::WriteFile(Path, kOld);
    ASSERT_EQ(::chmod(Path.c_str(), mode), 0);
    Faulty.Reset();
  }

  QTemporaryDir Dir;
  std::string Path = Dir.filePath("song.mp3").toStdString();
  TFaultyFileSystem Faulty;
  TTagWriter Writer;
};

TEST_F(WriteProtection, TheModeBitsTellAProtectedFile) {
  for (const uint32_t mode : {0444u, 0555u, 0400u, 0044u}) {
    Put(mode);
    EXPECT_TRUE(app::IsWriteProtected(QString::fromStdString(Path))) << std::oct << mode;
  }
  for (const uint32_t mode : {0644u, 0200u}) {
    Put(mode);
    EXPECT_FALSE(app::IsWriteProtected(QString::fromStdString(Path))) << std::oct << mode;
  }
  EXPECT_FALSE(app::IsWriteProtected(Dir.filePath("missing.mp3")));
}

TEST_F(WriteProtection, EveryWriteRefusesAProtectedFileOrWritesItAndGivesItsModeBack) {
  const QString path = QString::fromStdString(Path);
  for (const TWrite& write : kWrites) {
    SCOPED_TRACE(write.Name);
    for (const uint32_t mode : {0444u, 0550u}) {
      SCOPED_TRACE(mode);
      // Refused: the file and its mode as they were.
      Put(mode);
      Writer.WriteProtection = TWriteProtection::Refuse;
      EXPECT_THROW(write.Run(Writer, path), app::EWriteProtected);
      EXPECT_EQ(testutil::ReadFile(Path), kOld);
      EXPECT_EQ(ModeOf(Path), mode);

      // Forced: written, and protected again.
      Put(mode);
      Writer.WriteProtection = TWriteProtection::Force;
      write.Run(Writer, path);
      EXPECT_NE(testutil::ReadFile(Path), kOld);
      EXPECT_EQ(ModeOf(Path), mode);
      // The first step that changes the file, in that run.
      const std::vector<tags::test::TFaultOperation> trace = Faulty.Trace();
      const auto changing = std::find_if(trace.begin(), trace.end(), [](tags::test::TFaultOperation op) {
        return op == tags::test::TFaultOperation::Write || op == tags::test::TFaultOperation::Truncate ||
               op == tags::test::TFaultOperation::Rename;
      });
      ASSERT_NE(changing, trace.end());

      // Forced, with that step failing: the file as it was, and its mode given back.
      Put(mode);
      Faulty.FailOperation(uint64_t(changing - trace.begin()));
      EXPECT_THROW(write.Run(Writer, path), tags::ETagError);
      EXPECT_TRUE(Faulty.Fired());
      EXPECT_EQ(testutil::ReadFile(Path), kOld);
      EXPECT_EQ(ModeOf(Path), mode);
    }
    // A file that is not protected is written whatever the choice.
    Put(0640);
    Writer.WriteProtection = TWriteProtection::Refuse;
    write.Run(Writer, path);
    EXPECT_NE(testutil::ReadFile(Path), kOld);
    EXPECT_EQ(ModeOf(Path), 0640u);
  }
}

TEST_F(WriteProtection, AValueTheFileCannotTakeIsToldBeforeItsProtection) {
  Put(0444);
  Writer.WriteProtection = TWriteProtection::Refuse;
  app::TEditorValues values;
  values.Track = "300";
  app::TEditorChecks checks{};
  checks[app::efTrack] = true;
  EXPECT_THROW(Writer.Save(QString::fromStdString(Path), values, &checks), std::invalid_argument);
  EXPECT_EQ(ModeOf(Path), 0444u);
}

}  // namespace
