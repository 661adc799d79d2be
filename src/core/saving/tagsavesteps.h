#pragma once
// The steps of the one write of user values into an open ID3v2 tag (extendedwrite.h)
// and of the reads that fill its values: a value the user did not change leaves
// its frame as the file has it, and a list is written over the file's rebuilding only
// the items that changed.

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "filerow.h"
#include "frametable.h"
#include "id3v2tag.h"
#include "tagerror.h"
#include "tagitems.h"
#include "textcodec.h"
#include "textframes.h"

namespace app::savesteps {

using tags::TTextFrameProperty;

inline std::u16string U16(const QString& text) { return text.toStdU16String(); }
inline QString Wide(const std::u16string& text) { return QString::fromStdU16String(text); }

// The property of a name, looked up once: a batch asks for the same twenty names in
// every file, and the lookup compares names.
inline const TTextFrameProperty& Property(const char* name) {
  static std::unordered_map<std::string_view, const TTextFrameProperty*> known;
  const auto [at, added] = known.try_emplace(name, nullptr);
  if (added) at->second = tags::FindTextFrameProperty(name);
  return *at->second;
}

inline tags::TMemoryStream ToStream(const QByteArray& bytes) {
  return tags::TMemoryStream(tags::TBytes(bytes.begin(), bytes.end()));
}

// Whether the property stores the text without losing a character: encoded properties
// in the tag's encoding, the others as single-byte text.
inline bool Storable(const tags::TID3v2Tag& tag, const TTextFrameProperty& property, const std::u16string& text) {
  if (property.Form == tags::TTextForm::Encoded) return tags::CanEncode(text, uint8_t(tag.Encoding()));
  return tags::IsAnsiRepresentable(text);
}

// The `index`-th frame of a kind, or nullptr.
inline const tags::TID3v2Frame* NthFrame(const tags::TID3v2Tag& tag, tags::TID3v2FrameID kind, int index) {
  for (int f = 0; f < tag.Frames().Count(); ++f) {
    const tags::TID3v2Frame& frame = tag.Frames()[f];
    if (frame.FrameID() == kind && index-- == 0) return &frame;
  }
  return nullptr;
}

// Whether that frame's text is in an encoding the version to save does not define
// (UTF-16BE or UTF-8 going below 2.4). Only then is a value the user did not change
// written again: otherwise its frame stays byte for byte as the file holds it, trailing
// blanks and encoding included.
inline bool MustReencode(const tags::TID3v2Tag& tag, tags::TID3v2FrameID kind, int index = 0) {
  const tags::TID3v2Frame* frame = NthFrame(tag, kind, index);
  if (frame == nullptr || frame->DataSize() == 0) return false;
  const uint8_t last = tag.VersionToSave() == tags::ive2_4 ? uint8_t(tags::ienUTF_8) : uint8_t(tags::ienUTF_16);
  return frame->Data().Data()[0] > last;
}

// An unchanged text: its frame is left alone, unless the version to save cannot read
// its encoding; then it is written again in the tag's encoding.
inline void KeepText(tags::TID3v2Tag& tag, const TTextFrameProperty& property, const std::u16string& value) {
  if (value.empty() || !MustReencode(tag, property.Kind) || !Storable(tag, property, value)) return;
  // The engine's messages are dropped meanwhile: a stored value the engine would refuse
  // now (a BPM of "120.5") stays as it is, and the user, who did not touch the field, is
  // not asked about it in every file of the batch. The same holds for every kept item.
  const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
  tag.TextFrames().Set(property, value);
}

// An unchanged year stays in the frame it came from while the version to save has that
// frame (a 2.4 time stamp whole). Otherwise the save moves it: a 2.3 TYER saved as 2.4
// becomes TDRC, a TDRC saved below 2.4 TYER, TDAT and TIME.
inline void KeepYear(tags::TID3v2Tag& tag, const TShownYear& year) {
  if (year.Frame == tags::fiUnknown) return;
  const TTextFrameProperty& own = Property(year.Frame == tags::fiYear ? "Year" : "RecordingTime");
  // A version without the year's own frame gets it from the engine's conversion as the
  // tag is written, with the date and time beside it: set here, the year alone would
  // take the place they need.
  if (tags::IsFrameSupported(year.Frame, tag.VersionToSave())) KeepText(tag, own, tag.TextFrames().Get(own));
}

// Writes a kept comment or lyrics item again in the tag's encoding. An item without text
// is left to the version's conversion: the engine takes an empty text for a deletion,
// and a description over an empty text is what some writers store.
template <class TItems>
inline void ReencodeLanguageText(tags::TID3v2Tag& tag, TItems& items, int index) {
  if (!MustReencode(tag, items.Kind(), index)) return;
  std::string language;
  std::u16string description, content;
  items.Find(language, description, content, index);
  const uint8_t encoding = uint8_t(tag.Encoding());
  const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
  if (!content.empty() && tags::CanEncode(description, encoding) && tags::CanEncode(content, encoding))
    items.Add(language, description, content, index);
}

template <class TItems>
inline void KeepLanguageTexts(tags::TID3v2Tag& tag, TItems& items) {
  for (int i = 0; i < items.ItemCount(); ++i) ReencodeLanguageText(tag, items, i);
}

// The panel's list with what ID3v2 allows once: an item whose key (language and
// description, or a picture's description) an earlier one has takes that one's place,
// so the first position holds the last content given. Items without content write
// nothing and are left out first.
template <class TItem, class TKey, class TEmpty>
std::vector<TItem> WithoutDuplicates(const std::vector<TItem>& items, TKey key, TEmpty empty) {
  std::vector<TItem> out;
  for (const TItem& item : items) {
    if (empty(item)) continue;
    const auto same = std::find_if(out.begin(), out.end(), [&](const TItem& o) { return key(o) == key(item); });
    if (same != out.end()) *same = item;
    else out.push_back(item);
  }
  return out;
}

// The language a comment or lyrics item is written with: none is written as "XXX".
template <class TItem>
QByteArray WrittenLanguage(const TItem& item) {
  return item.Language.isEmpty() ? QByteArrayLiteral("XXX") : item.Language;
}

// The key of a comment or lyrics item; language codes in either case are one language.
template <class TItem>
std::pair<QByteArray, QString> LanguageKey(const TItem& item) {
  return {WrittenLanguage(item).toLower(), item.Description};
}

// Writes `wanted` over the `count` items the file holds, rebuilding only what changed:
// a wanted item equal to one of the file's (`same`) keeps that frame, found at its own
// position first, then anywhere (`keep` may still re-encode it); a changed one is built
// (`add`) in the place of a file's item nobody keeps, or after the others; the file's
// items left over go.
template <class TItem, class TSame, class TAdd, class TKeep, class TDelete>
inline void WriteItems(int count, const std::vector<TItem>& wanted, TSame same, TAdd add, TKeep keep, TDelete remove) {
  std::vector<bool> used(size_t(count), false);
  std::vector<bool> kept(wanted.size(), false);
  for (size_t i = 0; i < wanted.size(); ++i)
    if (int(i) < count && same(wanted[i], int(i))) used[i] = kept[i] = true;
  for (size_t i = 0; i < wanted.size(); ++i)
    for (int c = 0; c < count && !kept[i]; ++c)
      if (!used[size_t(c)] && same(wanted[i], c)) used[size_t(c)] = kept[i] = true;
  for (int c = 0; c < count; ++c)
    if (used[size_t(c)]) keep(c);
  int next = 0;
  int appended = count;
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (kept[i]) continue;
    while (next < count && used[size_t(next)]) ++next;
    if (next < count) {
      used[size_t(next)] = true;
      add(wanted[i], next++);
    } else {
      add(wanted[i], appended++);
    }
  }
  for (int c = count - 1; c >= 0; --c)
    if (!used[size_t(c)]) remove(c);
}

// A comment or lyrics list from the panel.
template <class TItem, class TItems>
inline void WriteLanguageTexts(tags::TID3v2Tag& tag, TItems& items, const std::vector<TItem>& values) {
  const auto same = [&](const TItem& item, int index) {
    std::string language;
    std::u16string description, content;
    items.Find(language, description, content, index);
    return QByteArray::fromStdString(language) == WrittenLanguage(item) && description == U16(item.Description) &&
           content == U16(item.Content);
  };
  std::vector<TItem> wanted =
      WithoutDuplicates(values, LanguageKey<TItem>, [](const TItem& item) { return item.Content.isEmpty(); });
  // An item without text writes nothing new, but one the file holds just so (a
  // description over an empty text) is no edit: it stays, unless an item with text took
  // its language and description.
  for (const TItem& item : values) {
    if (!item.Content.isEmpty()) continue;
    const bool taken =
        std::any_of(wanted.begin(), wanted.end(), [&](const TItem& w) { return LanguageKey(w) == LanguageKey(item); });
    bool held = false;
    for (int i = 0; i < items.ItemCount() && !held; ++i) held = same(item, i);
    if (!taken && held) wanted.push_back(item);
  }
  WriteItems(
      items.ItemCount(), wanted, same,
      [&](const TItem& item, int index) {
        items.Add(item.Language.toStdString(), U16(item.Description), U16(item.Content), index);
      },
      [&](int index) { ReencodeLanguageText(tag, items, index); }, [&](int index) { items.Delete(index); });
}

// The comment or lyrics items of an open tag, in tag order (the panel and the extended
// editor read them alike).
template <class TItem>
std::vector<TItem> ReadLanguageTexts(const tags::TID3v2LanguageText& items) {
  std::vector<TItem> list;
  for (int i = 0; i < items.ItemCount(); ++i) {
    std::string language;
    std::u16string description, content;
    items.Find(language, description, content, i);
    list.push_back({Wide(content), Wide(description), QByteArray::fromStdString(language)});
  }
  return list;
}

// Picture `index` of an open tag, its MIME type as stored.
inline TID3Pictures ReadPicture(const tags::TID3v2Pictures& pictures, int index) {
  std::string mimeType;
  tags::TID3v2PictureType pictureType = tags::ptOther;
  std::u16string description;
  tags::TMemoryStream data;
  pictures.Find(mimeType, pictureType, description, data, index);
  TID3Pictures picture;
  picture.Description = Wide(description);
  picture.ImageType = tags::TID3v2Pictures::MIMETypeToImageType(mimeType);
  picture.PictureType = pictureType;
  picture.PictureData = QByteArray(reinterpret_cast<const char*>(data.Data()), qsizetype(data.Size()));
  picture.MIMEType = QByteArray::fromStdString(mimeType);
  return picture;
}

}  // namespace app::savesteps
