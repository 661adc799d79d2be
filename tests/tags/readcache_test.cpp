// Reading a file through the shared read cache gives exactly what reading it directly
// gives, for every component, while opening it once.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "builders.h"
#include "faultyfilesystem.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mpegaudio.h"
#include "readcache.h"

using namespace tags;
using tags::test::TFaultOperation;
using tags::test::TFaultyFileSystem;
using builders::Bytes;
using builders::Cat;
using builders::Str;

namespace {

struct TView {
  std::vector<Bytes> Frames;
  std::string V1Title;
  uint8_t V1Track = 0;
  std::string Lyrics;
  int64_t HeaderAt = 0;
  int32_t Bitrate = 0;
  double Duration = 0;
  bool operator==(const TView&) const = default;
};

TView ReadAll(TFileSystem& fs, const std::string& path) {
  TView view;
  TID3v2Tag v2(&fs);
  v2.SetFileName(path);
  v2.Open();
  for (int i = 0; i < v2.Frames().Count(); ++i) view.Frames.push_back(v2.Frames()[i].Data().Bytes());
  v2.Close();
  TID3v1Tag v1(&fs);
  v1.SetFileName(path);
  v1.Open();
  view.V1Title = v1.Title();
  view.V1Track = v1.Track();
  view.Lyrics = v1.Lyrics().LyricsText();
  v1.Close();
  TMPEGAudio mpeg(&fs);
  mpeg.SetFileName(path);
  mpeg.Open();
  view.HeaderAt = mpeg.HeaderFoundAt();
  view.Bitrate = mpeg.Bitrate();
  view.Duration = mpeg.Duration();
  mpeg.Close();
  return view;
}

Bytes Audio(size_t frames) {
  Bytes audio;
  for (size_t f = 0; f < frames; ++f) {
    Bytes frame = {0xFF, 0xFB, 0x90, 0x64};
    frame.resize(417, uint8_t(f));
    audio.insert(audio.end(), frame.begin(), frame.end());
  }
  return audio;
}

// Pictures of several sizes put the tag's end and the first frame inside the first
// block, across its edge, and far behind it; short files lie inside the last block.
class ReadCache : public ::testing::TestWithParam<size_t> {};

TEST_P(ReadCache, GivesWhatTheFileGivesAndOpensItOnce) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  const Bytes picture = testutil::RandomBytes(GetParam(), 7);
  const Bytes lyrics = Cat({Str("LYRICSBEGIN"), Str("IND00003100"), Str("LYR00005la la"), Str("000035"), Str("LYRICS200")});
  Bytes v1 = Cat({Str("TAG"), Str("Title"), Bytes(120, 0)});
  v1[126] = 4;
  const Bytes tag = builders::Tag(3, 0, Cat({builders::Frame23("TIT2", builders::Text("t")),
                                             builders::Frame23("APIC", Cat({{0}, Str("image/png"), {0, 3, 0}, picture}))}));
  testutil::WriteFile(path, Cat({tag, Audio(GetParam() > 0 ? 30 : 2), lyrics, v1}));

  const TView direct = ReadAll(SystemFileSystem(), path);
  TFaultyFileSystem counting(SystemFileSystem());
  TReadCache cache(counting);
  const TView cached = ReadAll(cache, path);
  EXPECT_EQ(cached, direct);
  EXPECT_EQ(direct.V1Title, "Title");
  EXPECT_EQ(direct.Lyrics, "la la");
  EXPECT_GE(direct.HeaderAt, int64_t(tag.size()));
  EXPECT_EQ(counting.Count(TFaultOperation::Open), 1u);
  EXPECT_LE(counting.Count(TFaultOperation::Status), 1u);
  cache.Release();
  EXPECT_EQ(counting.Count(TFaultOperation::Close), 1u);
}

INSTANTIATE_TEST_SUITE_P(PictureSizes, ReadCache, ::testing::Values(0, 1000, 65000, 65536, 200000));

// The system's files, with a count of the look-ups of paths (Status) that reach it.
class TCountingFileSystem final : public TFileSystem {
 public:
  int StatusCalls = 0;
  int Opens = 0;
  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override {
    ++Opens;
    return SystemFileSystem().Open(path, mode);
  }
  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override {
    return SystemFileSystem().CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    SystemFileSystem().Rename(from, to);
  }
  void Remove(const std::string& path) override { SystemFileSystem().Remove(path); }
  TFileStatus Status(const std::string& path) override {
    ++StatusCalls;
    return SystemFileSystem().Status(path);
  }
  void SetMode(const std::string& path, uint32_t mode) override { SystemFileSystem().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return SystemFileSystem().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { SystemFileSystem().SyncFolder(folder); }
};

void ExpectSameStatus(const TFileStatus& a, const TFileStatus& b) {
  EXPECT_EQ(a.Exists, b.Exists);
  EXPECT_EQ(a.IsRegular, b.IsRegular);
  EXPECT_EQ(a.Mode, b.Mode);
  EXPECT_EQ(a.Uid, b.Uid);
  EXPECT_EQ(a.Gid, b.Gid);
  EXPECT_EQ(a.Size, b.Size);
}

TEST(SystemFile, TellsTheStatusTheFileSystemTellsForItsPath) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  testutil::WriteFile(path, Audio(3));
  SystemFileSystem().SetMode(path, 0640);
  auto file = SystemFileSystem().Open(path, TOpenMode::Read);
  TFileStatus status;
  ASSERT_TRUE(file->Status(status));
  ExpectSameStatus(status, SystemFileSystem().Status(path));
  EXPECT_EQ(status.Mode, 0640u);
  EXPECT_EQ(status.Size, Audio(3).size());
}

// Every component asks whether the file still exists when it closes. While the file is
// open the handle answers, so reading a file through all three looks its path up once:
// at the open.
TEST(ReadCacheStatus, TheOpenHandleAnswersUntilRelease) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  const Bytes tag = builders::Tag(3, 0, builders::Frame23("TIT2", builders::Text("t")));
  testutil::WriteFile(path, Cat({tag, Audio(30)}));
  TCountingFileSystem counting;
  TReadCache cache(counting);
  EXPECT_EQ(ReadAll(cache, path), ReadAll(SystemFileSystem(), path));
  EXPECT_EQ(counting.Opens, 1);
  EXPECT_EQ(counting.StatusCalls, 0);
  ExpectSameStatus(cache.Status(path), SystemFileSystem().Status(path));
  EXPECT_EQ(counting.StatusCalls, 0);

  // Another path, and the same path once released, are asked of the file system.
  EXPECT_FALSE(cache.Status(folder.File("other.mp3")).Exists);
  EXPECT_EQ(counting.StatusCalls, 1);
  cache.Release();
  SystemFileSystem().Remove(path);
  EXPECT_FALSE(cache.Status(path).Exists);
  EXPECT_EQ(counting.StatusCalls, 2);
}

// A file that fits in the first block is read in one go from its start: no seek.
TEST(ReadCacheReads, ASmallFileTakesOneOpenOneReadAndNoSeek) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  Bytes v1 = Cat({Str("TAG"), Str("Title"), Bytes(120, 0)});
  const Bytes tag = builders::Tag(3, 0, builders::Frame23("TIT2", builders::Text("t")));
  testutil::WriteFile(path, Cat({tag, Audio(20), v1}));
  TFaultyFileSystem counting(SystemFileSystem());
  TReadCache cache(counting);
  ReadAll(cache, path);
  EXPECT_EQ(counting.Count(TFaultOperation::Open), 1u);
  EXPECT_EQ(counting.Count(TFaultOperation::Read), 1u);
  EXPECT_EQ(counting.Count(TFaultOperation::Seek), 0u);
}

// The tag is parsed where it lies in the first block only when all of it is there; the
// bytes outside are read as before (see GivesWhatTheFileGivesAndOpensItOnce for both).
TEST(ReadCacheView, ServesOnlyBytesTheFirstBlockHolds) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("big.mp3");
  const Bytes content = testutil::RandomBytes(100000, 5);
  testutil::WriteFile(path, content);
  TReadCache cache(SystemFileSystem());
  auto file = cache.Open(path, TOpenMode::Read);
  const uint8_t* view = file->View(10, 1000);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Bytes(view, view + 1000), Bytes(content.begin() + 10, content.begin() + 1010));
  EXPECT_NE(file->View(0, 65536), nullptr);
  EXPECT_EQ(file->View(1, 65536), nullptr);
  EXPECT_EQ(file->View(99000, 100), nullptr);
  // Viewing does not move the reading position.
  uint8_t first[4];
  ASSERT_EQ(file->Read(first, 4), 4u);
  EXPECT_EQ(Bytes(first, first + 4), Bytes(content.begin(), content.begin() + 4));

  const std::string small = folder.File("small.mp3");
  testutil::WriteFile(small, Bytes(content.begin(), content.begin() + 50));
  auto shortFile = cache.Open(small, TOpenMode::Read);
  EXPECT_NE(shortFile->View(10, 40), nullptr);
  EXPECT_EQ(shortFile->View(10, 41), nullptr);  // past the end of the file
}

TEST(ReadCacheWrites, AWriterGetsTheRealFileAndNothingStaleIsServed) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  testutil::WriteFile(path, Cat({builders::Tag(3, 0, builders::Frame23("TIT2", builders::Text("old"))), Audio(2)}));
  TReadCache cache(SystemFileSystem());
  TID3v2Tag tag(&cache);
  tag.SetFileName(path);
  tag.Open();
  EXPECT_EQ(tag.TextFrames().Title(), u"old");
  tag.TextFrames().SetTitle(u"new and longer than the padding allows, so the file is rewritten" + std::u16string(5000, u'x'));
  tag.Commit();
  tag.Close();
  tag.Open();
  EXPECT_EQ(tag.TextFrames().Title().substr(0, 7), u"new and");
}

// --- One save of one file (shareWrites) -----------------------------------------------

// The system's files, where opening for writing is not allowed (a file without the
// write bit, a read-only mount), whoever asks.
class TNotWritableFileSystem final : public TFileSystem {
 public:
  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override {
    if (mode == TOpenMode::ReadWrite) throw EFileError("open", path, EACCES);
    return SystemFileSystem().Open(path, mode);
  }
  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override {
    return SystemFileSystem().CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override { SystemFileSystem().Rename(from, to); }
  void Remove(const std::string& path) override { SystemFileSystem().Remove(path); }
  TFileStatus Status(const std::string& path) override { return SystemFileSystem().Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { SystemFileSystem().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return SystemFileSystem().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { SystemFileSystem().SyncFolder(folder); }
};

// Nothing on it may be written, and an open for reading alone is told of instead of made:
// made on a pipe, it would wait for a writer for ever.
class TReadOpensToldFileSystem final : public TFileSystem {
 public:
  std::unique_ptr<TFile> Open(const std::string& path, TOpenMode mode) override {
    if (mode == TOpenMode::ReadWrite) throw EFileError("open", path, EACCES);
    ++ReadOpens;
    throw EFileError("open", path, ENXIO);
  }
  std::unique_ptr<TFile> CreateUnique(const std::string& folder, const std::string& prefix,
                                      std::string& path) override {
    return SystemFileSystem().CreateUnique(folder, prefix, path);
  }
  void Rename(const std::string& from, const std::string& to) override { SystemFileSystem().Rename(from, to); }
  void Remove(const std::string& path) override { SystemFileSystem().Remove(path); }
  TFileStatus Status(const std::string& path) override { return SystemFileSystem().Status(path); }
  void SetMode(const std::string& path, uint32_t mode) override { SystemFileSystem().SetMode(path, mode); }
  std::string ResolveLinks(const std::string& path) override { return SystemFileSystem().ResolveLinks(path); }
  void SyncFolder(const std::string& folder) override { SystemFileSystem().SyncFolder(folder); }
  int ReadOpens = 0;
};

// A file longer than the first block, with an ID3v1 tag in the last one, so that a save
// reads both ends.
Bytes AudioAndID3v1() { return Cat({Audio(200), Str("TAG"), Str("One"), Bytes(120, 0)}); }

Bytes LongFile(const std::string& title) {
  return Cat({builders::Tag(3, 0, Cat({builders::Frame23("TIT2", builders::Text(title)), Bytes(500, 0)})),
              AudioAndID3v1()});
}

TEST(ReadCacheSharedWrites, ASaveInPlaceOpensTheFileOnceAndReadsEachEndOnce) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  testutil::WriteFile(path, LongFile("old"));
  TFaultyFileSystem counting(SystemFileSystem());
  {
    TReadCache cache(counting, true);
    TID3v1Tag v1(&cache);
    v1.SetFileName(path);
    v1.Open();
    TID3v2Tag v2(&cache);
    v2.SetFileName(path);
    v2.Open();
    EXPECT_EQ(v2.TextFrames().Title(), u"old");
    v2.TextFrames().SetTitle(u"new");
    v2.Commit();
    cache.Release();
  }
  EXPECT_EQ(counting.Count(TFaultOperation::Open), 1u);
  EXPECT_EQ(counting.Count(TFaultOperation::Read), 2u);
  EXPECT_EQ(counting.Count(TFaultOperation::Write), 1u);
  EXPECT_EQ(counting.Count(TFaultOperation::Close), 1u);
  TID3v2Tag check;
  check.SetFileName(path);
  check.Open();
  EXPECT_EQ(check.TextFrames().Title(), u"new");
  const Bytes now = testutil::ReadFile(path);
  const Bytes kept = AudioAndID3v1();
  ASSERT_EQ(now.size(), LongFile("old").size()) << "written in place";
  EXPECT_EQ(Bytes(now.end() - std::ptrdiff_t(kept.size()), now.end()), kept) << "the audio or the ID3v1 tag changed";
}

TEST(ReadCacheSharedWrites, WhatWasReadIsNotServedAfterAWrite) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  const Bytes content = LongFile("old");
  testutil::WriteFile(path, content);
  TReadCache cache(SystemFileSystem(), true);
  auto reader = cache.Open(path, TOpenMode::Read);
  uint8_t head[4], tail[3];
  ASSERT_EQ(reader->Read(head, 4), 4u);
  reader->Seek(content.size() - 128);
  ASSERT_EQ(reader->Read(tail, 3), 3u);
  auto writer = cache.Open(path, TOpenMode::ReadWrite);
  writer->Write("XYZW", 4);
  writer->Seek(content.size());
  writer->Write("more", 4);
  auto again = cache.Open(path, TOpenMode::Read);
  EXPECT_EQ(again->Size(), content.size() + 4);
  ASSERT_EQ(again->Read(head, 4), 4u);
  EXPECT_EQ(Bytes(head, head + 4), Str("XYZW"));
  again->Seek(content.size());
  ASSERT_EQ(again->Read(head, 4), 4u);
  EXPECT_EQ(Bytes(head, head + 4), Str("more"));
  // A reader cannot write through the shared handle.
  EXPECT_THROW(again->Write("x", 1), EFileError);
  writer->Close();
  // Closed for real by its writer: the bytes are on the disk, and a user left over is
  // told so rather than served from a handle that is gone.
  const Bytes onDisk = testutil::ReadFile(path);
  EXPECT_EQ(Bytes(onDisk.begin(), onDisk.begin() + 4), Str("XYZW"));
  EXPECT_THROW(reader->Read(head, 4), EFileError);
}

TEST(ReadCacheSharedWrites, AFileThatMayNotBeWrittenIsReadAndItsWriterToldWhy) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  testutil::WriteFile(path, LongFile("old"));
  TNotWritableFileSystem notWritable;
  TReadCache cache(notWritable, true);
  TID3v2Tag v2(&cache);
  v2.SetFileName(path);
  v2.Open();
  EXPECT_EQ(v2.TextFrames().Title(), u"old");
  try {
    cache.Open(path, TOpenMode::ReadWrite);
    ADD_FAILURE() << "opened for writing";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Error(), EACCES);
  }
}

TEST(ReadCacheSharedWrites, APipeThatMayNotBeWrittenIsNotOpenedForReading) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("pipe.mp3");
  ASSERT_EQ(::mkfifo(path.c_str(), 0444), 0);
  TReadOpensToldFileSystem fs;
  TReadCache cache(fs, true);
  try {
    cache.Open(path, TOpenMode::Read);
    ADD_FAILURE() << "opened";
  } catch (const EFileError& e) {
    // The refusal of the open for writing, which tells why nothing more was tried.
    EXPECT_EQ(e.Error(), EACCES);
  }
  EXPECT_EQ(fs.ReadOpens, 0);
}

TEST(ReadCacheSharedWrites, AFailureToOpenForWritingIsNotTakenForAFileThatMayNotBeWritten) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("song.mp3");
  testutil::WriteFile(path, LongFile("old"));
  TFaultyFileSystem faulty(SystemFileSystem());
  faulty.FailOperation(0);  // the first open: a failing device, not a read-only file
  TReadCache cache(faulty, true);
  EXPECT_THROW(cache.Open(path, TOpenMode::Read), EFileError);
}

}  // namespace
