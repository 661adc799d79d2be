// The window's batches over many files whose tags must grow: each file's new content is
// written beside it and made durable with the others of its chunk (one flush of the
// volume, not one per file), and the file's row and the totals follow the file once it
// is in place. A file whose commit fails is reported and keeps its old content and row;
// a kept file date is the date of the new file.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "batchrunner.h"
#include "editorpanelframe.h"
#include "faultyfilesystem.h"
#include "fileio.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mainformparts.h"
#include "numberingtracksform.h"
#include "tagerror.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using Bytes = mp3::Bytes;
using tags::test::TFaultOperation;
using tags::test::TFaultyFileSystem;

// More files than one chunk holds: the batch commits twice.
constexpr int kManyFiles = int(app::TBatchRunner::kChunkFiles) + 8;

// Each file its own audio, so that a mix-up between files shows.
Bytes Audio(int i) { return mp3::Cat({mp3::Frames(2), testutil::ToBytes("file " + std::to_string(i))}); }

// A tag without padding: any new frame or longer text makes the tag grow.
Bytes FullTag(const std::vector<std::pair<std::string, std::string>>& frames) {
  Bytes tag = mp3::V2Tag(frames);
  while (tag.size() > 10 && tag.back() == 0) tag.pop_back();
  const size_t size = tag.size() - 10;
  tag[6] = uint8_t(size >> 21 & 127);
  tag[7] = uint8_t(size >> 14 & 127);
  tag[8] = uint8_t(size >> 7 & 127);
  tag[9] = uint8_t(size & 127);
  return tag;
}

Bytes OldFile(int i) {
  return mp3::Cat({FullTag({{"TIT2", "Old " + std::to_string(i)}, {"TPE1", "Band"}}), Audio(i),
                   mp3::V1Tag({"Old " + std::to_string(i), "Band", "", "", "", 0, 255})});
}

// Zero-padded to three places, so that names sort as the numbers do.
std::string Name(int i) { return QStringLiteral("%1.mp3").arg(i, 3, 10, QChar(u'0')).toStdString(); }

// The bytes between the ID3v2 tag and the ID3v1 tag: the audio a save must not touch.
Bytes AudioOf(const Bytes& file) {
  if (file.size() < 10 + 128 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return {};
  const size_t tag = 10 + (size_t(file[6]) << 21 | size_t(file[7]) << 14 | size_t(file[8]) << 7 | size_t(file[9]));
  if (tag > file.size() - 128) return {};
  return Bytes(file.begin() + std::ptrdiff_t(tag), file.end() - 128);
}

struct TFileTags {
  explicit TFileTags(const std::string& path) {
    V2.SetFileName(path);
    V2.Open();
    V1.SetFileName(path);
    V1.Open();
  }
  QString Title() const { return Q(V2.TextFrames().Title()); }
  QString Track() const { return Q(V2.TextFrames().GetText(tags::fiTrack)); }
  tags::TID3v2Tag V2;
  tags::TID3v1Tag V1;
};

// The disk, with the rename of the new content over one chosen file refused: a commit
// that fails for that file alone, after its copy was written.
class TRenameRefused final : public tags::TFileSystem {
 public:
  explicit TRenameRefused(std::string target) : Target_(std::move(target)) {}
  std::unique_ptr<tags::TFile> Open(const std::string& path, tags::TOpenMode mode) override {
    return Disk().Open(path, mode);
  }
  std::unique_ptr<tags::TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                            std::string& path) override {
    return Disk().CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    if (to == Target_) throw tags::EFileError("rename", from, EIO);
    Disk().Rename(from, to);
  }
  void Remove(const std::string& path) override { Disk().Remove(path); }
  tags::TFileStatus Status(const std::string& path) override { return Disk().Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { Disk().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return Disk().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { Disk().SyncFolder(folder); }
  std::unique_ptr<tags::TVolume> OpenVolume(const std::string& folder) override { return Disk().OpenVolume(folder); }

 private:
  static tags::TFileSystem& Disk() { return tags::SystemFileSystem(); }
  std::string Target_;
};

class BatchSave : public TToolsTest {
 protected:
  void PutFiles(int count) {
    for (int i = 0; i < count; ++i) Put(Name(i), OldFile(i));
  }
  void SelectAllRows() {
    testutil::FileList(*Form)->UnselectAll();
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row) testutil::FileList(*Form)->SetSelected(row, true);
  }
  void UseFileSystem(tags::TFileSystem& fs) {
    Form->Work().Writer().ID3v2Tag.SetFileSystem(&fs);
    Form->Work().Writer().ID3v1Tag.SetFileSystem(&fs);
  }
  // Save Tags with only the Title box checked, into every selected file.
  void SaveTitle(const QString& title) {
    for (const char* name : app::kEditorBoxControls) Form->findChild<QCheckBox*>(name)->setChecked(false);
    Form->findChild<QCheckBox*>("cbxTitle")->setChecked(true);
    Form->findChild<QLineEdit*>("edTitle")->setText(title);
    testutil::FindAction(*Form, "aSaveTag")->trigger();
  }
  int64_t SizeOnDisk() const {
    int64_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Music())) size += int64_t(entry.file_size());
    return size;
  }
  size_t FilesInFolder() const {
    return size_t(std::distance(std::filesystem::directory_iterator(Music()), std::filesystem::directory_iterator()));
  }
};

TEST_F(BatchSave, ManyGrowingSavesAreReadBackAfterTheirChunkWithTheAudioAsItWas) {
  PutFiles(kManyFiles);
  app::TMainForm& form = Open();
  ASSERT_EQ(testutil::FileList(form)->Model()->Count(), kManyFiles);
  TFaultyFileSystem counted(tags::SystemFileSystem());
  UseFileSystem(counted);
  SelectAllRows();
  // Longer than the tag can hold: every file is rewritten through a copy.
  const QString title = QString(600, u't');
  SaveTitle(title);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
  for (int i = 0; i < kManyFiles; ++i) {
    SCOPED_TRACE(Name(i));
    const TFileTags tags(MusicFile(Name(i)));
    EXPECT_EQ(tags.Title(), title);
    EXPECT_EQ(Q(tags.V2.TextFrames().Artist()), "Band");
    EXPECT_EQ(QString::fromLatin1(tags.V1.Title().c_str()), title.left(30));
    EXPECT_EQ(AudioOf(testutil::ReadFile(MusicFile(Name(i)))), Audio(i));
    // The row shows the file as it is now.
    EXPECT_EQ(Cell(i, app::fcTitle), title);
  }
  // Two chunks, each made durable by one flush of the volume instead of one per file.
  EXPECT_EQ(counted.Count(TFaultOperation::VolumeSync), 2u);
  EXPECT_EQ(counted.Count(TFaultOperation::Sync), 0u);
  EXPECT_EQ(FilesInFolder(), size_t(kManyFiles)) << "a temporary file was left";
  EXPECT_EQ(form.Totals().TotalSize, SizeOnDisk());
  EXPECT_EQ(form.Totals().SelectedSize, SizeOnDisk());
}

TEST_F(BatchSave, ACommitThatFailsForOneFileReportsItAndLeavesItAndItsRowAsTheyWere) {
  constexpr int kCount = 5;
  PutFiles(kCount);
  app::TMainForm& form = Open();
  TRenameRefused disk(MusicFile(Name(2)));
  UseFileSystem(disk);
  SelectAllRows();
  const int64_t sizeBefore = SizeOnDisk();
  ASSERT_EQ(form.Totals().TotalSize, sizeBefore);
  const QString title = QString(600, u'n');
  SaveTitle(title);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkError);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith("1 of 5 files could not be written; 4 files were written.\n"))
      << Dialogs->Boxes[0].Text.toStdString();
  EXPECT_TRUE(Dialogs->Boxes[0].Text.contains(Q(MusicFile(Name(2))))) << Dialogs->Boxes[0].Text.toStdString();
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(Name(i));
    if (i == 2) {
      EXPECT_EQ(testutil::ReadFile(MusicFile(Name(i))), OldFile(i));
      EXPECT_EQ(Cell(i, app::fcTitle), "Old 2");
    } else {
      EXPECT_EQ(TFileTags(MusicFile(Name(i))).Title(), title);
      EXPECT_EQ(AudioOf(testutil::ReadFile(MusicFile(Name(i)))), Audio(i));
      EXPECT_EQ(Cell(i, app::fcTitle), title);
    }
  }
  EXPECT_EQ(FilesInFolder(), size_t(kCount)) << "a temporary file was left";
  EXPECT_EQ(form.Totals().TotalSize, SizeOnDisk());
  EXPECT_EQ(form.Totals().SelectedSize, SizeOnDisk());
  EXPECT_TRUE(form.centralWidget()->isEnabled());
}

// The number goes to both tags of each file in one write, however the ID3v2 tag grows.
TEST_F(BatchSave, NumberingTracksOverGrowingFilesWritesBothTags) {
  PutFiles(kManyFiles);
  app::TMainForm& form = Open();
  form.ChangeSettings([&](app::TMainSettings& s) { s.WriteTag = app::rtBoth; });
  TFaultyFileSystem counted(tags::SystemFileSystem());
  UseFileSystem(counted);
  SelectAllRows();
  EXPECT_EQ(Run<app::TNumberingTracksForm>("aNumberingTracks",
                                           [](app::TNumberingTracksForm& dialog) {
                                             dialog.edBeginTrackNumber->setValue(1);
                                             dialog.cbxTotalCountTracks->setChecked(true);
                                             dialog.edTotalCountTracks->setValue(kManyFiles);
                                             dialog.cbxLeadingZero->setChecked(true);
                                             dialog.btOK->click();
                                           }),
            1);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
  for (int i = 0; i < kManyFiles; ++i) {
    SCOPED_TRACE(Name(i));
    const TFileTags tags(MusicFile(Name(i)));
    // Leading zeros to the width of the count.
    const int width = int(QString::number(kManyFiles).size());
    const QString track = QStringLiteral("%1/%2").arg(i + 1, width, 10, QChar(u'0')).arg(kManyFiles);
    EXPECT_EQ(tags.Track(), track);
    EXPECT_EQ(tags.V1.Track(), i + 1);
    EXPECT_EQ(tags.Title(), QStringLiteral("Old %1").arg(i));
    EXPECT_EQ(AudioOf(testutil::ReadFile(MusicFile(Name(i)))), Audio(i));
    EXPECT_EQ(Cell(i, app::fcTrack), track);
  }
  EXPECT_EQ(counted.Count(TFaultOperation::VolumeSync), 2u);
  EXPECT_EQ(FilesInFolder(), size_t(kManyFiles));
  EXPECT_EQ(form.Totals().TotalSize, SizeOnDisk());
}

// "Do not modify file timestamp": the new file, put in place by the chunk's commit, has
// the date the old one had.
TEST_F(BatchSave, AKeptFileDateIsTheDateOfTheNewFile) {
  constexpr int kCount = 4;
  PutFiles(kCount);
  const timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(::utimensat(AT_FDCWD, MusicFile(Name(i)).c_str(), times, 0), 0);
  app::TMainForm& form = Open();
  form.ChangeSettings([&](app::TMainSettings& s) { s.ModifyFileDate = true; });
  SelectAllRows();
  const QString title = QString(600, u'd');
  SaveTitle(title);
  EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(Name(i));
    EXPECT_EQ(TFileTags(MusicFile(Name(i))).Title(), title);
    struct stat st {};
    ASSERT_EQ(::stat(MusicFile(Name(i)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  }
}

}  // namespace
