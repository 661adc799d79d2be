#pragma once
// One ID3v2 frame (kind, name, flags, plain payload) and the tag's ordered frame list,
// with parsing and writing of the frame area in versions 2.2, 2.3 and 2.4.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frametable.h"
#include "id3types.h"

namespace tags {

class TID3v2Tag;
class TID3v2Frames;

enum TID3v2FrameHeaderFlag {
  fhfTagAlterDiscarded,
  fhfFileAlterDiscarded,
  fhfReadOnly,
  fhfCompressed,
  fhfEncrypted,
  fhfGrouping,
  fhfUnsynchronisation,
  fhfDataLengthIndicator,
};
using TID3v2FrameHeaderFlags = TSet<TID3v2FrameHeaderFlag>;

// Bytes of the frame area the reader could not take for a frame, kept as the file holds
// them so that a save loses nothing it did not understand.
enum class TUnreadable {
  None,
  // A frame whose size is sound but whose header or content is not (flags asking for
  // fields its size cannot hold, a name no version defines): it stays in its place.
  Frame,
  // Bytes after the last frame that are neither a frame nor padding: they follow the
  // frames.
  Trailing,
  // The start of a frame that runs past the end of the tag, or of the file (the tag is
  // cut short): it cannot be kept whole, so only a repair may write the tag.
  Cut,
};

class TID3v2Frame {
 public:
  explicit TID3v2Frame(TID3v2Frames* collection) : Collection_(collection) {}
  TID3v2Frame(const TID3v2Frame&) = delete;
  TID3v2Frame& operator=(const TID3v2Frame&) = delete;

  TID3v2Frames* Collection() const { return Collection_; }
  int Index() const;

  TID3v2FrameID FrameID() const { return FrameID_; }
  // The kind, and the name of that kind in the major version of the tag as read.
  void SetFrameID(TID3v2FrameID id);

  const TID3v2FrameName& NameBytes() const { return Name_; }
  std::string Name() const { return FrameNameText(Name_); }
  // Takes 3 or 4 characters (other lengths keep the name); the kind follows the name.
  void SetName(const std::string& name);
  // Both at once, for a frame made for the version to save rather than the one read.
  void SetFrameIDAndName(TID3v2FrameID id, const TID3v2FrameName& name) {
    FrameID_ = id;
    Name_ = name;
  }

  TID3v2FrameHeaderFlags Flags() const { return Flags_; }
  // Applies the version rules of the tag's version to save, with messages for refusals.
  void SetFlags(TID3v2FrameHeaderFlags flags);

  TMemoryStream& Data() { return Data_; }
  const TMemoryStream& Data() const { return Data_; }
  // A new payload is plain bytes, whatever the old one was.
  void SetData(const TMemoryStream& data) { SetData(data.Bytes()); }
  void SetData(TBytes data) {
    Data_.Assign(std::move(data));
    StoredCompressed_ = false;
    Parsed_ = false;
    Unreadable_ = TUnreadable::None;
  }
  size_t DataSize() const { return Data_.Size(); }

  uint32_t DataLength() const { return DataLength_; }
  void SetDataLength(uint32_t value) { DataLength_ = value; }
  uint8_t EncryptionID() const { return EncryptionID_; }
  void SetEncryptionID(uint8_t value);
  uint8_t GroupID() const { return GroupID_; }
  void SetGroupID(uint8_t value);

  // Copies payload, data length, encryption and group symbols, flags, kind and name.
  void Assign(const TID3v2Frame& source);
  // "TIT2 - Title/songname/content description"; the class name for an empty name.
  std::string GetDisplayName() const;

  // The payload is still the compressed bytes from the file, because they did not
  // inflate to the size the frame declared; it is written back as it stands.
  bool StoredCompressed() const { return StoredCompressed_; }

  // Not None for bytes the reader could not parse: the payload is then those bytes as
  // the file holds them, header included, written back as they are; the kind is
  // fiUnknown, so no frame-kind object reads them. A new payload makes it a frame.
  TUnreadable Unreadable() const { return Unreadable_; }
  // Why, in plain words ("its flags ask for fields its size of 1 byte cannot hold").
  const std::string& UnreadableReason() const { return UnreadableReason_; }
  // Read from the file (or copied from a frame that was) and not given a new payload
  // since: a save in the version it was read in keeps it whatever its identifier.
  bool Parsed() const { return Parsed_; }

  // The major version (2, 3 or 4) whose layout the payload is in: the version read for a
  // parsed frame, the version to save for one a frame-kind object built. 0 when unknown
  // (a frame made by hand), which stands for the version the tag was read in. A save
  // converts the payload only when this differs from the version written, so a frame
  // already built for that version is never converted a second time.
  int LayoutVersion() const { return LayoutVersion_; }
  void SetLayoutVersion(int major) { LayoutVersion_ = major; }

 private:
  friend class TID3v2Frames;
  friend class TID3v2Tag;
  TID3v2Tag* Tag() const;

  TID3v2Frames* Collection_;
  TID3v2FrameID FrameID_ = fiUnknown;
  TID3v2FrameName Name_{};
  TID3v2FrameHeaderFlags Flags_;
  TMemoryStream Data_;
  uint32_t DataLength_ = 0;
  uint8_t EncryptionID_ = 0;
  uint8_t GroupID_ = 0;
  bool StoredCompressed_ = false;
  bool Parsed_ = false;
  TUnreadable Unreadable_ = TUnreadable::None;
  std::string UnreadableReason_;
  int LayoutVersion_ = 0;
};

class TID3v2Frames {
 public:
  explicit TID3v2Frames(TID3v2Tag* owner) : Owner_(owner) {}
  TID3v2Frames(const TID3v2Frames&) = delete;
  TID3v2Frames& operator=(const TID3v2Frames&) = delete;

  TID3v2Tag* Owner() const { return Owner_; }
  int Count() const { return int(Items_.size()); }
  TID3v2Frame& Items(int index) { return *Items_.at(size_t(index)); }
  const TID3v2Frame& Items(int index) const { return *Items_.at(size_t(index)); }
  TID3v2Frame& operator[](int index) { return Items(index); }
  const TID3v2Frame& operator[](int index) const { return Items(index); }
  // Copies `frame` into the frame at `index`.
  void SetItems(int index, const TID3v2Frame& frame) { Items(index).Assign(frame); }

  TID3v2Frame& Add();
  // A new frame at `index` (clamped to the list), the frames from there on moving up.
  TID3v2Frame& Insert(int index);
  void Delete(int index);
  void Clear();
  // Replaces every frame with a copy of the frames of `source`.
  void Assign(const TID3v2Frames& source);

  // The first frame of the kind in collection order, or nullptr.
  TID3v2Frame* GetFrame(TID3v2FrameID id);
  const TID3v2Frame* GetFrame(TID3v2FrameID id) const;
  int IndexOf(const TID3v2Frame* frame) const;

  // Parses the frame area of a tag buffer (frames, then padding) for the major version
  // of the tag as read; returns the number of frames. Corrupt compressed data throws.
  int LoadFromStream(TMemoryStream& stream);
  // The same for a frame area held elsewhere, parsed where it lies.
  int LoadFromBytes(std::span<const uint8_t> bytes);
  // Brings the frames into the form of the tag's version to save (ConvertFramesForVersion)
  // and appends them; frames that version cannot carry, and empty ones, leave the
  // collection. Returns the number of frames left.
  int SaveToStream(TMemoryStream& stream);
  // The identifiers, as read, of the frames the last SaveToStream dropped because the
  // version to save has no place for them; empty frames are not listed.
  const std::vector<std::string>& DroppedFrames() const { return Dropped_; }

  // The first part the reader could not parse that a save in `v` cannot keep (a cut
  // frame; any such part in another version than the one read), or nullptr.
  const TID3v2Frame* UnsavablePart(TID3v2VersionToSave v) const;
  // Takes every unreadable part out of the list; returns what went, in plain words.
  std::vector<std::string> DropUnreadable();

 private:
  int MajorVersionRead() const;
  TID3v2VersionToSave VersionToSave() const;
  int LoadFrom(TMemoryReader& stream);
  // What ParseFrame met at the position.
  enum class TParse { Frame, Skipped, End };
  TParse ParseFrame(TMemoryReader& stream, int major, std::string& reason);
  // Keeps bytes [from, to) of the frame area as an unreadable part.
  void AddUnreadable(const TMemoryReader& stream, size_t from, size_t to, TUnreadable kind, std::string reason);
  // A frame for the parser, as a new one is; a spare one where there is one.
  std::unique_ptr<TID3v2Frame> SpareFrame();
  // An empty buffer for a payload of `size` bytes; a spare one that holds it, or the
  // largest spare one, where there are any.
  TBytes SpareBuffer(size_t size);

  TID3v2Tag* Owner_;
  std::vector<std::unique_ptr<TID3v2Frame>> Items_;
  std::vector<std::string> Dropped_;
  // The 2.4 frame area being parsed gives its frame sizes as plain integers.
  bool PlainSizes_ = false;
  // The frames and payload buffers of the last Clear, kept for the next parse (within a
  // limit): a folder is read through one tag object, and freeing a cover picture's
  // buffer after every file only to allocate it again for the next made the allocator
  // sweep its free lists twice per file.
  std::vector<std::unique_ptr<TID3v2Frame>> SpareFrames_;
  std::vector<TBytes> SpareBuffers_;
  size_t SpareBytes_ = 0;
};

}  // namespace tags
