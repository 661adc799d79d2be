// Every way the disk can fail while a whole tag is pasted, removed or synchronised,
// swept by the harness in faultsweep.h. Each run must end in success (the file exactly
// as the clean run left it) or in a reported error with the file exactly as it was:
// pasting and removing both tags write both ends in one step (one rewrite, or two
// overwrites in place that are put back together), so a file is never left with one end
// done and the other not. The one exception cannot be helped: what is overwritten in
// place by a device that fails mid-write keeps the bytes that went out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QFile>

#include "faultsweep.h"
#include "mp3builder.h"
#include "tagoperations.h"
#include "testutil.h"

namespace {

using mp3::Cat;
using tags::test::TFaultSweep;
using tags::test::TSweepFault;
using testutil::Bytes;

Bytes Lyrics3Block(const std::string& lyrics) {
  char size[6];
  std::snprintf(size, sizeof size, "%05zu", lyrics.size());
  const std::string body = "LYRICSBEGIN" + std::string("LYR") + size + lyrics;
  char digits[7];
  std::snprintf(digits, sizeof digits, "%06zu", body.size());
  return testutil::ToBytes(body + digits + "LYRICS200");
}

Bytes Audio() {
  Bytes audio;
  for (uint32_t i = 0; i < 6; ++i) {
    const Bytes body = testutil::RandomBytes(mp3::kFrameLength - 4, 500 + i);
    audio.insert(audio.end(), {0xFF, 0xFB, 0x90, 0x64});
    audio.insert(audio.end(), body.begin(), body.end());
  }
  return audio;
}

const Bytes kOldV2 = mp3::V2Tag({{"TIT2", "Old title"}, {"COMM", std::string(1500, 'c')}});
const Bytes kOldLyrics = Lyrics3Block("the old words of the song");
// Long fields: synchronised into the small ID3v2 tag of SyncToV2 they outgrow its
// region, so that the tag is written through a rewrite, never in place.
const Bytes kOldV1 = mp3::V1Tag({"An old title, thirty bytes lon", "An old artist of thirty bytes.",
                                 "An old album, also thirty byte", "", "", 2, 3});
const Bytes kNewV2 = mp3::V2Tag({{"TIT2", "New title"}, {"TPE1", "New artist"}, {"TRCK", "7/15"}, {"TCON", "Rock"}});
const Bytes kNewLyrics = Lyrics3Block("new words");
const Bytes kNewV1 = mp3::V1Tag({"New v1", "", "New album", "", "", 5, 17});
// Of the sizes of the old ones: pasted over them in place.
const Bytes kSameSizeV2 = mp3::V2Tag({{"TIT2", "New title"}, {"COMM", std::string(1500, 'n')}});
const Bytes kSameSizeLyrics = Lyrics3Block("the new words of the song");

enum class TKind { PasteBoth, PasteBothInPlace, RemoveBoth, SyncToV1, SyncToV2 };

struct TScenario {
  const char* Name;
  TKind Kind;
  bool WithV1 = true;  // whether the file ends with lyrics and an ID3v1 tag
  uint32_t Mode = 0644;
  bool ThroughLink = false;
};

const TScenario kScenarios[] = {
    {"PasteBoth", TKind::PasteBoth},
    {"PasteBothReadOnlyFile", TKind::PasteBoth, true, 0444},
    {"PasteBothThroughLink", TKind::PasteBoth, true, 0644, true},
    {"PasteBothIntoAFileWithoutID3v1", TKind::PasteBoth, false},
    {"PasteBothInPlace", TKind::PasteBothInPlace},
    {"PasteBothInPlaceReadOnlyFile", TKind::PasteBothInPlace, true, 0444},
    {"RemoveBoth", TKind::RemoveBoth},
    {"RemoveBothThroughLink", TKind::RemoveBoth, true, 0644, true},
    {"SyncToV1OverATag", TKind::SyncToV1},
    {"SyncToV1NewTag", TKind::SyncToV1, false},
    {"SyncToV2", TKind::SyncToV2},
};

void PrintTo(const TScenario& c, std::ostream* os) {
  *os << c.Name;
}

class TagOpsFaultSweep : public TFaultSweep<TScenario, int> {
 protected:
  Bytes BuildFile() const override {
    const Bytes v2 = Scenario().Kind == TKind::SyncToV2 ? mp3::V2Tag({{"TIT2", "Old title"}}) : kOldV2;
    return Cat({v2, Audio(), Scenario().WithV1 ? Cat({kOldLyrics, kOldV1}) : Bytes{}});
  }

  void Perform(const std::string& file, TOutcome& out) override {
    app::TTagWriter writer(&Faulty_);
    writer.Settings.WriteTag = 2;
    // The read-only scenarios are the user's "save anyway".
    writer.WriteProtection = app::TWriteProtection::Force;
    writer.ID3v1Tag.SetEditLyrics(Scenario().Kind != TKind::SyncToV1);
    app::TTagOperations operations(writer);
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    Attempt(out, [&] {
      switch (Scenario().Kind) {
        case TKind::PasteBoth: {
          const app::TTagClipboard clipboard{ToQ(kNewV2), ToQ(Cat({kNewLyrics, kNewV1}))};
          operations.PasteFileTags(path, clipboard);
          break;
        }
        case TKind::PasteBothInPlace: {
          const app::TTagClipboard clipboard{ToQ(kSameSizeV2), ToQ(Cat({kSameSizeLyrics, kNewV1}))};
          operations.PasteFileTags(path, clipboard);
          break;
        }
        case TKind::RemoveBoth:
          operations.RemoveFileTags(path, 2);
          break;
        case TKind::SyncToV1:
          operations.SynchronizeFileTags(path, app::sdV2ToV1, true);
          break;
        case TKind::SyncToV2:
          operations.SynchronizeFileTags(path, app::sdV1ToV2, true);
          break;
      }
    });
  }

  static QByteArray ToQ(const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
  }

  // Ends overwritten in place by a device that fails mid-write keep the bytes that went
  // out (of a paste, the start's first, then the end's); everything else is the original.
  std::vector<Bytes> FilesAfterFailure(const TOutcome& out, TSweepFault fault) const override {
    std::vector<Bytes> files{Original_};
    if (ModeNotGivenBack()) files.push_back(Clean_.File);
    if (fault == TSweepFault::FailingDevice && Scenario().Kind == TKind::PasteBothInPlace) {
      Bytes torn = Original_;
      size_t left = size_t(out.BytesWritten);
      const size_t first = std::min(left, kOldV2.size());
      std::copy(Clean_.File.begin(), Clean_.File.begin() + std::ptrdiff_t(first), torn.begin());
      left -= first;
      size_t at = kOldV2.size();
      while (at < torn.size() && Clean_.File[at] == Original_[at]) ++at;
      const size_t second = std::min(left, torn.size() - at);
      std::copy(Clean_.File.begin() + std::ptrdiff_t(at), Clean_.File.begin() + std::ptrdiff_t(at + second),
                torn.begin() + std::ptrdiff_t(at));
      files.push_back(torn);
    }
    if (fault == TSweepFault::FailingDevice && OverwritesInPlace() && out.File.size() == Original_.size()) {
      Bytes torn = Original_;
      const size_t at = torn.size() - 128;
      const size_t written = size_t(std::min<uint64_t>(out.BytesWritten, 128));
      std::copy(Clean_.File.begin() + std::ptrdiff_t(at), Clean_.File.begin() + std::ptrdiff_t(at + written),
                torn.begin() + std::ptrdiff_t(at));
      files.push_back(torn);
    }
    return files;
  }

  // A write-protected file is written only when forced, and gets its mode back after the
  // write: when that last step fails, the file is new but still owner-writable, which is
  // reported as a failure rather than passed off as done.
  bool ModeNotGivenBack() const {
    return (Scenario().Mode & S_IWUSR) == 0 && Faulty_.FiredAt().rfind("SetMode #", 0) == 0;
  }

  bool OverwritesInPlace() const override {
    return (Scenario().Kind == TKind::SyncToV1 && Scenario().WithV1) || Scenario().Kind == TKind::PasteBothInPlace;
  }

  std::vector<uint64_t> BudgetEdges() const override {
    const uint64_t v2 = kNewV2.size();
    return {127, 128, 129, v2 - 1, v2, v2 + 1};
  }
};

TEST_P(TagOpsFaultSweep, CleanRunDoesTheJobAndKeepsTheAudio) {
  // A forced write of a write-protected file gives it its mode back.
  EXPECT_EQ(Clean_.Mode, Scenario().Mode);
  const Bytes audio = Audio();
  const Bytes oldTail = Scenario().WithV1 ? Cat({kOldLyrics, kOldV1}) : Bytes{};
  switch (Scenario().Kind) {
    case TKind::PasteBoth:
      EXPECT_EQ(Clean_.File, Cat({kNewV2, audio, kNewLyrics, kNewV1}));
      EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 1u) << "both ends in one new file";
      break;
    case TKind::PasteBothInPlace:
      ASSERT_EQ(kSameSizeV2.size(), kOldV2.size());
      ASSERT_EQ(kSameSizeLyrics.size(), kOldLyrics.size());
      EXPECT_EQ(Clean_.File, Cat({kSameSizeV2, audio, kSameSizeLyrics, kNewV1}));
      EXPECT_EQ(CleanCount(tags::test::TFaultOperation::CreateUnique), 0u) << "overwritten in place";
      break;
    case TKind::RemoveBoth:
      EXPECT_EQ(Clean_.File, audio);
      break;
    case TKind::SyncToV1:
    case TKind::SyncToV2: {
      EXPECT_NE(Clean_.File, Original_);
      const auto at = std::search(Clean_.File.begin(), Clean_.File.end(), audio.begin(), audio.end());
      ASSERT_NE(at, Clean_.File.end()) << "the audio changed";
      if (Scenario().Kind == TKind::SyncToV2) {
        EXPECT_EQ(Bytes(at, Clean_.File.end()), Cat({audio, oldTail}));
      }
      break;
    }
  }
}

SONIVEX_FAULT_SWEEP_TESTS(TagOps, TagOpsFaultSweep, kScenarios);

}  // namespace
