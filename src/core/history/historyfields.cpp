#include "historyfields.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QFile>

#include "fileends.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "tagerror.h"

namespace app {

namespace {

// A file that exists only as the two ends the history kept, with zeros standing in for
// the audio between them: the tag readers find the ID3v2 tag in front and the ID3v1 tag
// (and a Lyrics3 block) behind exactly where they were, and never write.
class TEndsFile final : public tags::TFile {
 public:
  TEndsFile(const QByteArray& head, const QByteArray& tail, uint64_t size)
      : Head_(head), Tail_(tail), Size_(std::max<uint64_t>(size, uint64_t(head.size() + tail.size()))) {}

  size_t Read(void* buffer, size_t count) override {
    auto* out = static_cast<uint8_t*>(buffer);
    const uint64_t tailStart = Size_ - uint64_t(Tail_.size());
    size_t done = 0;
    while (done < count && Position_ < Size_) {
      if (Position_ < uint64_t(Head_.size())) {
        out[done] = uint8_t(Head_[qsizetype(Position_)]);
      } else if (Position_ >= tailStart) {
        out[done] = uint8_t(Tail_[qsizetype(Position_ - tailStart)]);
      } else {
        out[done] = 0;
      }
      ++done;
      ++Position_;
    }
    return done;
  }
  void Write(const void*, size_t) override { Refuse("write"); }
  void Seek(uint64_t position) override { Position_ = position; }
  uint64_t Size() override { return Size_; }
  bool Status(tags::TFileStatus& status) override {
    status = {true, true, 0444, 0, 0, Size_};
    return true;
  }
  void Truncate(uint64_t) override { Refuse("truncate"); }
  void Sync() override {}
  void SetMode(uint32_t) override { Refuse("set the permissions of"); }
  void TrySetOwner(uint32_t, uint32_t) override {}
  void Close() override {}

  [[noreturn]] static void Refuse(const char* what) { throw tags::EFileError(what, "(history)", EROFS); }

 private:
  const QByteArray& Head_;
  const QByteArray& Tail_;
  uint64_t Size_;
  uint64_t Position_ = 0;
};

// Every path names the one file of the ends; nothing can be made, moved or removed.
class TEndsFileSystem final : public tags::TFileSystem {
 public:
  TEndsFileSystem(const QByteArray& head, const QByteArray& tail, uint64_t size)
      : Head_(head), Tail_(tail), Size_(std::max<uint64_t>(size, uint64_t(head.size() + tail.size()))) {}

  std::unique_ptr<tags::TFile> Open(const std::string& path, tags::TOpenMode mode) override {
    if (mode != tags::TOpenMode::Read) throw tags::EFileError("open", path, EROFS);
    return std::make_unique<TEndsFile>(Head_, Tail_, Size_);
  }
  std::unique_ptr<tags::TFile> CreateUnique(const std::string& folder, const std::string&, std::string&) override {
    throw tags::EFileError("create a file in", folder, EROFS);
  }
  void Rename(const std::string& from, const std::string&) override { throw tags::EFileError("move", from, EROFS); }
  void Remove(const std::string& path) override { throw tags::EFileError("delete", path, EROFS); }
  tags::TFileStatus Status(const std::string&) override { return {true, true, 0444, 0, 0, Size_}; }
  void SetMode(const std::string& path, uint32_t) override {
    throw tags::EFileError("set the permissions of", path, EROFS);
  }
  std::string ResolveLinks(const std::string& path) override { return path; }
  bool NameIsNoLink(const std::string&) override { return true; }
  void SyncFolder(const std::string&) override {}

 private:
  const QByteArray& Head_;
  const QByteArray& Tail_;
  uint64_t Size_;
};

// The file list's order of its seven tag cells, by THistoryField.
constexpr TFileColumn kColumns[kHistoryFieldCount] = {fcTitle, fcArtist, fcAlbum, fcYear, fcTrack, fcGenre, fcComment};

}  // namespace

THistoryFieldValues FieldsOfEnds(const QByteArray& head, const QByteArray& tail, uint64_t size, int readTag) {
  TEndsFileSystem fs(head, tail, size);
  // What the engine reports of a damaged tag is for the list; here the fields read
  // around it are what is shown.
  const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
  std::array<QString, kFileColumnCount> cells;
  const std::string path = "history.mp3";
  // As ReadFileRow: ID3v2 first, then ID3v1 fills only the cells still empty.
  if (readTag == rtID3v2 || readTag == rtBoth) {
    tags::TID3v2Tag tag(&fs);
    try {
      tag.SetFileName(path);
      tag.Open();
      if (tag.Header().Exists()) FillCellsFromID3v2(tag, cells);
    } catch (const tags::ETagError&) {
      // The cells hold what was read before the damage.
    }
    tag.Close();
  }
  if (readTag == rtID3v1 || readTag == rtBoth) {
    tags::TID3v1Tag tag(&fs);
    try {
      tag.SetFileName(path);
      tag.Open();
      if (tag.Exists()) FillCellsFromID3v1(tag, cells);
    } catch (const tags::ETagError&) {
    }
    tag.Close();
  }
  THistoryFieldValues values;
  for (int i = 0; i < kHistoryFieldCount; ++i) values[size_t(i)] = cells[size_t(kColumns[i])];
  return values;
}

THistoryFileFields HistoryFileFields(tags::TFileSystem& fs, const THistoryFile& file, int readTag) {
  THistoryFileFields fields;
  fields.Before = FieldsOfEnds(file.HeadBefore, file.TailBefore, file.SizeBefore, readTag);
  if (file.UndoneBy != 0) {
    fields.State = THistoryFileState::Undone;
    return fields;
  }
  if (!file.After) {
    fields.State = THistoryFileState::Unfinished;
    return fields;
  }
  if (!fs.Status(QFile::encodeName(file.Path).toStdString()).Exists) {
    fields.State = THistoryFileState::Gone;
    return fields;
  }
  // One look at the file: the ends it has now both tell whether it is as the run left
  // it and hold the fields it has.
  THistoryFile now;
  try {
    now = TakeEndsBefore(fs, file.Path);
  } catch (const tags::ETagError&) {
    fields.State = THistoryFileState::Unreadable;
    return fields;
  }
  if (EndsOf(now) != *file.After) {
    fields.State = THistoryFileState::Changed;
    return fields;
  }
  fields.State = THistoryFileState::AsWritten;
  fields.After = FieldsOfEnds(now.HeadBefore, now.TailBefore, now.SizeBefore, readTag);
  return fields;
}

std::vector<THistoryFileView> HistoryRunFields(const THistoryStore& store, tags::TFileSystem& fs, int64_t runId,
                                               int readTag) {
  std::vector<THistoryFileView> views;
  for (THistoryFile& file : store.Files(runId)) {
    THistoryFileFields fields = HistoryFileFields(fs, file, readTag);
    // The window keeps the list while it is open: the ends are no longer needed.
    file.HeadBefore.clear();
    file.TailBefore.clear();
    views.push_back({std::move(file), std::move(fields)});
  }
  return views;
}

}  // namespace app
