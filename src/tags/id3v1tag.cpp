#include "id3v1tag.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "filerewrite.h"
#include "genres.h"
#include "textcodec.h"

namespace tags {
namespace {

// Offsets and widths of the text slots of the 128-byte block.
constexpr size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93, kCommentAt = 97;
constexpr size_t kTextWidth = 30, kYearWidth = 4;
// Version 1.1 keeps a zero here and the track number in the byte after it.
constexpr size_t kTrackMarkAt = 125, kTrackAt = 126, kGenreAt = 127;

constexpr std::string_view kTagMarker = "TAG";
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr std::string_view kLyricsEnd = "LYRICS200";
// The six size digits and "LYRICS200" behind the fields.
constexpr uint64_t kLyricsTrailer = 15;

bool Matches(const uint8_t* bytes, std::string_view marker) {
  return std::memcmp(bytes, marker.data(), marker.size()) == 0;
}

// Reads `count` bytes at `position` of a file of `size` bytes; false when they would lie
// outside the file, which is how a file too short for a block shows. A read that falls
// short inside the file means another program cut it meanwhile: taking a block for
// missing then would let Commit write a second one behind the first.
bool ReadAt(TFile& file, uint64_t size, uint64_t position, void* buffer, size_t count, const std::string& path) {
  if (position > size || count > size - position) return false;
  if (count == 0) return true;
  file.Seek(position);
  if (file.Read(buffer, count) != count) throw EReadError("\"" + path + "\" changed while it was being read");
  return true;
}

uint32_t ParseSizeDigits(const uint8_t* digits) {
  uint32_t value = 0;
  for (int i = 0; i < 6; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return 0;
    value = value * 10 + uint32_t(digits[i] - '0');
  }
  return value;
}

// What a file ends with: the ID3v1 block in its last 128 bytes, and the Lyrics3 block
// right in front of it (or at the very end without one).
struct TBlocks {
  bool TagFound = false;
  uint8_t Tag[kID3v1Size] = {};
  bool LyricsFound = false;
  uint32_t LyricsSize = 0;  // the six digits: "LYRICSBEGIN" and the fields
  uint64_t LyricsStart = 0;
  // Where the first block found begins; the file's size when there is none.
  uint64_t Start = 0;
};

TBlocks FindBlocks(TFile& file, uint64_t size, const std::string& path) {
  TBlocks blocks;
  blocks.TagFound = ReadAt(file, size, size - std::min<uint64_t>(size, kID3v1Size), blocks.Tag, kID3v1Size, path) &&
                    Matches(blocks.Tag, kTagMarker);
  const uint64_t end = size - (blocks.TagFound ? kID3v1Size : 0);
  blocks.Start = end;
  if (end < kLyricsTrailer) return blocks;
  uint8_t marker[11];
  if (!ReadAt(file, size, end - kLyricsEnd.size(), marker, kLyricsEnd.size(), path) || !Matches(marker, kLyricsEnd))
    return blocks;
  uint8_t digits[6];
  ReadAt(file, size, end - kLyricsTrailer, digits, 6, path);
  const uint32_t lyricsSize = ParseSizeDigits(digits);
  // A size below the begin marker's length cannot be a block: its "LYRICSBEGIN" would
  // overlap the digits.
  if (lyricsSize < kLyricsBegin.size() || lyricsSize > end - kLyricsTrailer) return blocks;
  const uint64_t start = end - kLyricsTrailer - lyricsSize;
  if (!ReadAt(file, size, start, marker, kLyricsBegin.size(), path) || !Matches(marker, kLyricsBegin)) return blocks;
  blocks.LyricsFound = true;
  blocks.LyricsSize = lyricsSize;
  blocks.LyricsStart = start;
  blocks.Start = start;
  return blocks;
}

std::string SlotText(const uint8_t* block, size_t at, size_t width) {
  const uint8_t* begin = block + at;
  const uint8_t* end = std::find(begin, begin + width, uint8_t(0));
  return std::string(begin, end);
}

void PutSlot(TBytes& block, size_t at, size_t width, const std::string& text) {
  std::copy_n(text.begin(), std::min(width, text.size()), block.begin() + std::ptrdiff_t(at));
}

char16_t FoldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

// The genre names as text, built once.
const std::vector<std::u16string>& GenreNames() {
  static const std::vector<std::u16string> list = [] {
    std::vector<std::u16string> names;
    for (std::string_view name : kGenreNames) names.push_back(AnsiToWide(name));
    return names;
  }();
  return list;
}

bool IsMissing(const EFileError& e) { return e.Error() == ENOENT || e.Error() == ENOTDIR; }

}  // namespace

bool TID3v1Tag::OlderTagAtEnd(const TFileTail& tail) {
  // A Lyrics3 block in front of that older block would be taken for the file's own once
  // the new tag replaced it; the block is then left as the junk it was, and the new tag
  // goes behind it.
  return tail.HasAt(kID3v1Size, kTagMarker) && !tail.HasAt(kID3v1Size + kLyricsEnd.size(), kLyricsEnd);
}

bool TID3v1Tag::TFileTail::HasAt(uint64_t fromEnd, std::string_view marker) const {
  // The tail reaches far enough in front of the blocks for every look the steps make;
  // a file too short for the look has no such block.
  if (fromEnd > Bytes.size() || fromEnd < marker.size()) return false;
  return Matches(Bytes.data() + (Bytes.size() - size_t(fromEnd)), marker);
}

TID3v1Tag::TID3v1Tag(TFileSystem* fileSystem) : FileSystem_(fileSystem ? fileSystem : &SystemFileSystem()) {}

void TID3v1Tag::ClearFields() {
  Title_.clear();
  Artist_.clear();
  Album_.clear();
  Year_.clear();
  Comment_.clear();
  Track_ = 0;
  Genre_ = 255;
  Version10_ = false;
  Exists_ = false;
  Lyrics_.Reset();
}

void TID3v1Tag::SetCodePage(TCodePage page) {
  CodePage_ = page;
  Lyrics_.SetCodePage(page);
}

void TID3v1Tag::SetFileName(const std::string& fileName) {
  if (fileName == FileName_) return;
  ClearFields();
  FileName_ = fileName;
}

void TID3v1Tag::SetActive(bool active) {
  if (active) {
    try {
      DoOpen();
    } catch (const EFileError& e) {
      // Opening is what tells that the file is missing; nothing has changed yet then.
      if (IsMissing(e)) {
        Active_ = false;
        return;
      }
      DoClose();
      throw;
    } catch (...) {
      // Half-read fields must not be taken for the file's: a Commit would write them.
      DoClose();
      throw;
    }
    return;
  }
  if (!FileSystem_->Status(FileName_).Exists) {
    Active_ = false;
    return;
  }
  DoClose();
}

std::u16string TID3v1Tag::GenreAsString() const {
  return Genre_ < kGenreCount ? AnsiToWide(kGenreNames[Genre_]) : std::u16string();
}

int ID3v1GenreNumber(std::u16string_view genre) {
  // Up to three digits that the table names; anything else names no genre.
  const auto tableNumber = [](std::u16string_view digits) {
    if (digits.empty() || digits.size() > 3) return -1;
    int number = 0;
    for (const char16_t c : digits) {
      if (c < u'0' || c > u'9') return -1;
      number = number * 10 + (c - u'0');
    }
    return number < kGenreCount ? number : -1;
  };
  // The references in front, "(17)" or "(RX)": the first that is a table number wins,
  // as it is the one an ID3v2 writer put there for ID3v1. "((" begins the text itself.
  size_t at = 0;
  while (at + 1 < genre.size() && genre[at] == u'(' && genre[at + 1] != u'(') {
    const size_t close = genre.find(u')', at);
    if (close == std::u16string_view::npos) break;
    if (const int number = tableNumber(genre.substr(at + 1, close - at - 1)); number >= 0) return number;
    at = close + 1;
  }
  std::u16string_view text = genre.substr(at);
  if (text.starts_with(u"((")) text.remove_prefix(1);
  if (const int number = tableNumber(text); number >= 0) return number;
  const auto& list = GenreNames();
  for (size_t i = 0; i < list.size(); ++i)
    if (SameTextIgnoringCase(list[i], text)) return int(i);
  return -1;
}

void TID3v1Tag::SetGenreAsString(std::u16string_view name) {
  if (const int number = ID3v1GenreNumber(name); number >= 0) Genre_ = uint8_t(number);
}

const std::vector<std::u16string>& TID3v1Tag::GenreList() const {
  return GenreNames();
}

std::string TID3v1Tag::Version() const {
  if (!Active_ || !Exists_) return {};
  return Version10_ ? "1.0" : "1.1";
}

void TID3v1Tag::DoClose() {
  ClearFields();
  Active_ = false;
}

void TID3v1Tag::DoOpen() {
  auto file = FileSystem_->Open(FileName_, TOpenMode::Read);
  if (OnFileOpen_) OnFileOpen_(this);
  Active_ = true;
  if (OnReadTag_) OnReadTag_(this);
  const uint64_t size = file->Size();
  const TBlocks blocks = FindBlocks(*file, size, FileName_);
  // Everything is cleared first, the Lyrics3 data too: a second Open of the same file
  // must not keep fields of a block that is no longer there.
  ClearFields();
  if (blocks.TagFound) {
    const uint8_t* tag = blocks.Tag;
    Exists_ = true;
    Title_ = SlotText(tag, kTitleAt, kTextWidth);
    Artist_ = SlotText(tag, kArtistAt, kTextWidth);
    Album_ = SlotText(tag, kAlbumAt, kTextWidth);
    Year_ = SlotText(tag, kYearAt, kYearWidth);
    Comment_ = SlotText(tag, kCommentAt, kTextWidth);
    Genre_ = tag[kGenreAt];
    Version10_ = tag[kTrackMarkAt] != 0;
    Track_ = Version10_ ? 0 : tag[kTrackAt];
  }
  if (blocks.LyricsFound) {
    Lyrics_.Exists_ = true;
    Lyrics_.Size_ = int32_t(blocks.LyricsSize);
    TMemoryStream area;
    area.Bytes().resize(blocks.LyricsSize - kLyricsBegin.size());
    ReadAt(*file, size, blocks.LyricsStart + kLyricsBegin.size(), area.Bytes().data(), area.Size(), FileName_);
    Lyrics_.Fields().LoadFromStream(area);
  }
  file->Close();
  if (OnFileClose_) OnFileClose_(this);
}

TBytes TID3v1Tag::BuildBlock() const {
  TBytes block(kID3v1Size, 0);
  std::copy(kTagMarker.begin(), kTagMarker.end(), block.begin());
  PutSlot(block, kTitleAt, kTextWidth, Title_);
  PutSlot(block, kArtistAt, kTextWidth, Artist_);
  PutSlot(block, kAlbumAt, kTextWidth, Album_);
  PutSlot(block, kYearAt, kYearWidth, Year_);
  PutSlot(block, kCommentAt, kTextWidth, Comment_);
  if (Track_ != 0) {
    // The track number takes the comment's last two bytes (version 1.1).
    block[kTrackMarkAt] = 0;
    block[kTrackAt] = Track_;
  }
  block[kGenreAt] = Genre_;
  return block;
}

void TID3v1Tag::DoEraseLyrics(TFileTail& tail) {
  // The Lyrics3 block ends the file only once the ID3v1 block behind it is gone.
  DoEraseTag(tail);
  if (tail.LyricsFound && tail.HasAt(tail.LyricsLength, kLyricsBegin)) {
    tail.Cut(tail.LyricsLength);
    tail.LyricsFound = false;
    // Some taggers leave the old ID3v1 block in front of the Lyrics3 block they add; with
    // that block gone it is the file's tag again. Only there: in front of an ID3v1 block
    // without a Lyrics3 block, "TAG" is the audio's or another program's business.
    tail.TagAtEnd = OlderTagAtEnd(tail);
  }
}

void TID3v1Tag::DoEraseTag(TFileTail& tail) {
  if (!tail.TagAtEnd) return;
  // The tag measured in front of nothing planned yet: a Lyrics3 block in front of it
  // goes too, as without the tag no reader would find it and the end of the audio
  // would be misread.
  const bool measuredTag = tail.Bytes.size() == tail.Old.size();
  tail.Cut(kID3v1Size);
  tail.TagAtEnd = false;
  if (measuredTag && tail.LyricsFound && tail.HasAt(tail.LyricsLength, kLyricsBegin)) {
    tail.Cut(tail.LyricsLength);
    tail.LyricsFound = false;
    // An older ID3v1 block some taggers leave in front of their Lyrics3 block is the
    // file's tag again once both are gone.
    tail.TagAtEnd = OlderTagAtEnd(tail);
  }
}

bool TID3v1Tag::DoWriteLyrics(TFileTail& tail) {
  TMemoryStream block;
  if (Lyrics_.Fields().SaveToStream(block) < 0) return false;
  DoEraseLyrics(tail);
  // No fields write no block: the old one is simply gone.
  tail.Append(block.Span());
  return true;
}

void TID3v1Tag::DoWriteTag(TFileTail& tail) {
  const TBytes block = BuildBlock();
  if (tail.TagAtEnd)
    std::copy(block.begin(), block.end(), tail.Bytes.end() - std::ptrdiff_t(kID3v1Size));
  else
    tail.Append(block);
  tail.TagAtEnd = true;
}

void TID3v1Tag::Commit() {
  TFileTail tail;
  if (!PlanCommit(tail) || !ApplyTail(tail)) return;
  FinishCommit();
}

void TID3v1Tag::Erase() {
  TFileTail tail;
  if (!PlanErase(tail) || !ApplyTail(tail)) return;
  FinishErase();
}

bool TID3v1Tag::PlanCommit(TFileTail& tail) {
  if (!Active_ || !ReadTail(tail)) return false;
  if (EditLyrics_ && !DoWriteLyrics(tail)) return false;
  DoWriteTag(tail);
  return true;
}

bool TID3v1Tag::PlanErase(TFileTail& tail) {
  if (!Active_ || !ReadTail(tail)) return false;
  if (EditLyrics_) DoEraseLyrics(tail);
  DoEraseTag(tail);
  return true;
}

void TID3v1Tag::FinishCommit() {
  if (OnWriteTag_) OnWriteTag_(this);
}

void TID3v1Tag::FinishErase() {
  ClearFields();
  if (OnEraseTag_) OnEraseTag_(this);
}

bool TID3v1Tag::ReadTail(TFileTail& tail) {
  std::unique_ptr<TFile> file;
  try {
    file = FileSystem_->Open(FileName_, TOpenMode::Read);
  } catch (const EFileError& e) {
    if (IsMissing(e)) return false;
    throw;
  }
  const uint64_t size = file->Size();
  const TBlocks blocks = FindBlocks(*file, size, FileName_);
  tail.TagAtEnd = blocks.TagFound;
  tail.LyricsFound = blocks.LyricsFound;
  tail.LyricsLength = blocks.LyricsFound ? blocks.LyricsSize + kLyricsTrailer : 0;
  // One block's length in front of the blocks too, and a Lyrics3 end marker in front of
  // that: once they are planned away, the 128-byte block is looked for at the new end.
  tail.Base = blocks.Start - std::min<uint64_t>(blocks.Start, kID3v1Size + kLyricsEnd.size());
  tail.Old.resize(size_t(size - tail.Base));
  ReadAt(*file, size, tail.Base, tail.Old.data(), tail.Old.size(), FileName_);
  file->Close();
  tail.Bytes = tail.Old;
  return true;
}

bool TID3v1Tag::ApplyTail(const TFileTail& tail) {
  // Before anything is written, and reported when refused: the caller would otherwise
  // take an unsaved file for a saved one.
  const TFileStatus status = MakeOwnerWritable(*FileSystem_, FileName_);
  if (!status.Exists) return false;
  const TBytes& old = tail.Old;
  const TBytes& now = tail.Bytes;
  const size_t common = size_t(std::mismatch(old.begin(), old.end(), now.begin(), now.end()).first - old.begin());
  const uint64_t oldSize = tail.Base + old.size();
  const std::span<const uint8_t> oldSpan(old), nowSpan(now);
  if (common == old.size() && common == now.size()) return true;

  if (now.size() == old.size() && old.size() >= kID3v1Size && common >= old.size() - kID3v1Size) {
    // Only the ID3v1 block changes: overwrite it where it is.
    const size_t at = old.size() - kID3v1Size;
    const uint64_t position = tail.Base + at;
    ChangeInPlace(
        [&](TFile& file) {
          file.Seek(position);
          file.Write(now.data() + at, kID3v1Size);
        },
        position, oldSpan.subspan(at), oldSize);
  } else if (common == old.size() && now.size() == old.size() + kID3v1Size) {
    // A new ID3v1 block behind everything else.
    ChangeInPlace(
        [&](TFile& file) {
          file.Seek(oldSize);
          file.Write(now.data() + common, kID3v1Size);
        },
        oldSize, {}, oldSize);
  } else if (common == now.size()) {
    // Blocks removed and nothing written: one truncation, which happens whole or not.
    ChangeInPlace([&](TFile& file) { file.Truncate(tail.Base + now.size()); }, tail.Base + common,
                  oldSpan.subspan(common), oldSize);
  } else {
    // Anything else (a Lyrics3 block written or resized) goes into a new copy of the
    // file, so that a failure at any point leaves the original as it was.
    RewriteFile(*FileSystem_, FileName_, {}, 0, tail.Base + common, nowSpan.subspan(common), status);
  }
  return true;
}

void TID3v1Tag::ChangeInPlace(const std::function<void(TFile&)>& change, uint64_t undoAt,
                              std::span<const uint8_t> undo, uint64_t oldSize) {
  RefuseIfWaiting(*FileSystem_, FileName_);
  auto file = FileSystem_->Open(FileName_, TOpenMode::ReadWrite);
  try {
    change(*file);
    // Closing can report a delayed write error: the change is only done when it is not.
    auto closing = std::move(file);
    closing->Close();
  } catch (...) {
    // Back to the old bytes and the old size, through a new handle when the failure
    // took the old one away.
    try {
      if (!file) file = FileSystem_->Open(FileName_, TOpenMode::ReadWrite);
      if (!undo.empty()) {
        file->Seek(undoAt);
        file->Write(undo.data(), undo.size());
      }
      file->Truncate(oldSize);
      file->Close();
    } catch (const ETagError&) {
      // A device that fails every write cannot be undone; the caller still learns of
      // the first failure, which is what went wrong.
    }
    throw;
  }
}

}  // namespace tags
