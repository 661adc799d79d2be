/*
 * Finds, adds, replaces and deletes frames of a given kind in an owner's frame list for tag fields
 * stored in ID3v2 frames. Owner_ supplies the frame list, the version to save and the encoding.
 * VersionToSave() + 2 is the major version used both for new frame names and for the layout of
 * written data. TID3v2MultiFrame handles kinds that can occur several times, addressing each one
 * by its index among the frames of that kind.
 */
#include "id3persistent.h"

#include <algorithm>

#include "id3v2tag.h"
#include "tagsconsts.h"

namespace tags {

bool TID3Persistent::IsActive() const { return Owner_ != nullptr && Owner_->Active(); }

// The index counts only frames of this kind: with index 1, the first match decrements it to 0 and
// the second match is returned.
TID3v2Frame* TID3Persistent::NthFrame(TID3v2FrameID kind, int index) const {
  if (!IsActive() || index < 0) return nullptr;
  TID3v2Frames& frames = Owner_->Frames();
  for (int i = 0; i < frames.Count(); ++i)
    if (frames[i].FrameID() == kind && index-- == 0) return &frames[i];
  return nullptr;
}

// Does not check IsActive; each caller in this file checks it first.
TID3v2Frame& TID3Persistent::AppendFrame(TID3v2FrameID kind) const {
  TID3v2Frame& frame = Owner_->Frames().Add();
  frame.SetFrameIDAndName(kind, FrameIDToName(kind, Owner_->VersionToSave() + 2));
  return frame;
}

// A null frame is ignored, so a failed NthFrame or FirstFrame lookup can be passed straight in.
void TID3Persistent::DeleteFrame(TID3v2Frame* frame) const {
  if (frame != nullptr) Owner_->Frames().Delete(frame->Index());
}

void TID3Persistent::DeleteAllFrames(TID3v2FrameID kind) const {
  if (!IsActive()) return;
  TID3v2Frames& frames = Owner_->Frames();
  // Walking backwards keeps the indexes still to visit valid when a frame is deleted.
  for (int i = frames.Count() - 1; i >= 0; --i)
    if (frames[i].FrameID() == kind) frames.Delete(i);
}

void TID3Persistent::SetFirstFrame(TID3v2FrameID kind, TBytes payload) const {
  if (!IsActive()) return;
  TID3v2Frame* frame = FirstFrame(kind);
  // An empty payload removes only the first frame of this kind; any later frames of the kind stay.
  if (payload.empty()) {
    DeleteFrame(frame);
    return;
  }
  if (frame == nullptr) frame = &AppendFrame(kind);
  frame->SetData(std::move(payload));
  frame->SetLayoutVersion(Owner_->VersionToSave() + 2);
}

TID3v2Encoding TID3Persistent::TagEncoding() const {
  return Owner_ ? Owner_->Encoding() : ienISO_8859_1;
}

int TID3v2MultiFrame::ItemCount() const { return IsActive() ? Owner()->CountFrames(Kind_) : 0; }

int TID3v2MultiFrame::ItemIndex() const {
  if (!IsActive()) return -1;
  // Clamped to the last existing item, so it is -1 when there are none.
  return std::min(StoredIndex_, ItemCount() - 1);
}

void TID3v2MultiFrame::SetItemIndex(int index) {
  // Clamps only from above: a negative index is stored as given.
  if (index != StoredIndex_) StoredIndex_ = std::min(index, ItemCount() - 1);
}

void TID3v2MultiFrame::Delete(int index) const { DeleteFrame(NthFrame(Kind_, index)); }

TID3v2Frame* TID3v2MultiFrame::PrepareAdd(bool mainFieldEmpty, int index) const {
  if (Owner() == nullptr) {
    ShowTagError(sNoOwner);
    return nullptr;
  }
  if (!IsActive()) return nullptr;
  TID3v2Frame* frame = NthFrame(Kind_, index);
  if (mainFieldEmpty) {
    DeleteFrame(frame);
    return nullptr;
  }
  // When no frame of this kind has the given index, a new frame is appended as a new item.
  return frame != nullptr ? frame : &AppendFrame(Kind_);
}

int TID3v2MultiFrame::FinishAdd(TID3v2Frame& frame, TBytes payload) const {
  frame.SetData(std::move(payload));
  frame.SetLayoutVersion(Owner()->VersionToSave() + 2);
  return ItemCount();
}

}  // namespace tags
