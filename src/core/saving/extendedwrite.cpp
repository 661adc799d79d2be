#include "extendedwrite.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QStringList>

#include "frametable.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "tagerror.h"
#include "tagsavesteps.h"
#include "textcodec.h"

namespace app {

using namespace savesteps;
using tags::TTextFrameProperty;

namespace {

// The text-frame property of a field of the table, looked up once for the run: a batch
// asks for the same fields in every file.
const TTextFrameProperty& FieldProperty(const TExtendedFieldInfo& info) {
  static const auto properties = [] {
    std::array<const TTextFrameProperty*, kExtendedFieldCount> found{};
    for (const TExtendedFieldInfo& f : ExtendedFields()) found[size_t(f.Field)] = tags::FindTextFrameProperty(f.Property);
    return found;
  }();
  return *properties[size_t(info.Field)];
}

bool Ticked(const TExtendedChecks& checks, TExtendedField field) { return checks[size_t(field)]; }
const TExtendedFieldInfo& Info(TExtendedField field) { return ExtendedFields()[size_t(field)]; }

[[noreturn]] void Refuse(TExtendedField field, const std::string& why) {
  throw std::invalid_argument(std::string(Info(field).Property) + ": " + why);
}

// The text a ticked single-valued field writes.
QString FieldText(const TExtendedValues& values, TExtendedField field) {
  if (field == xfTrack) return JoinWithSlash(values.Texts[xfTrack], values.TrackTotal);
  if (field == xfDisk) return JoinWithSlash(values.Texts[xfDisk], values.DiskTotal);
  return values.Texts[size_t(field)];
}

// The file's value of a single-valued field, as the pages show it.
std::u16string FileText(const tags::TID3v2Tag& tag, const TExtendedFieldInfo& info) {
  switch (info.Kind) {
    case xkYear: return ShownYear(tag).Text;
    case xkURL: return tag.WebFrames().GetURL(ExtendedWebFrame(info.Field));
    default: return tag.TextFrames().Get(FieldProperty(info));
  }
}

bool IsSingle(const TExtendedFieldInfo& info) {
  return info.Kind == xkText || info.Kind == xkNumberPair || info.Kind == xkYear || info.Kind == xkInitialKey ||
         info.Kind == xkURL;
}

// A ticked single-valued field whose text differs from the file's: only these are
// written; an equal one leaves its frame as it is.
bool Changed(const tags::TID3v2Tag& tag, const TExtendedValues& values, const TExtendedChecks& checks,
             const TExtendedFieldInfo& info) {
  return Ticked(checks, info.Field) && IsSingle(info) &&
         FieldText(values, info.Field).toStdU16String() != FileText(tag, info);
}

// A field left as the file has it: its frame stays byte for byte, written again (exactly,
// never cut or checked by its property) only when the version to save cannot read its
// encoding, and then only when the tag's encoding holds it.
void KeepExact(tags::TID3v2Tag& tag, const TTextFrameProperty& property) {
  if (!MustReencode(tag, property.Kind)) return;
  if (property.Restricted && !tags::IsFrameSupported(property.Kind, tag.VersionToSave())) return;
  const std::u16string value = tag.TextFrames().Get(property);
  if (value.empty() || !Storable(tag, property, value)) return;
  const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
  if (property.Form == tags::TTextForm::Encoded) tag.TextFrames().SetEncodedText(property.Kind, value);
  else tag.TextFrames().SetByteText(property.Kind, value);
}

// The kinds of the frames whose first byte (for every kind a kept field asks about, the
// text's encoding) is past what the version to save defines: only a field of one of
// these kinds can need its kept frame written again (MustReencode). In nearly every tag
// there is none, and each field left as it is then skips its walk over the frames, which
// was most of a one-field save's work here. Refresh after frames were set.
class TReencodeKinds {
 public:
  explicit TReencodeKinds(const tags::TID3v2Tag& tag) : Tag_(tag) { Refresh(); }
  void Refresh() {
    Kinds_.clear();
    const uint8_t last = Tag_.VersionToSave() == tags::ive2_4 ? uint8_t(tags::ienUTF_8) : uint8_t(tags::ienUTF_16);
    const tags::TID3v2Frames& frames = Tag_.Frames();
    for (int f = 0; f < frames.Count(); ++f) {
      const tags::TID3v2Frame& frame = frames[f];
      if (frame.DataSize() > 0 && frame.Data().Data()[0] > last &&
          std::find(Kinds_.begin(), Kinds_.end(), frame.FrameID()) == Kinds_.end())
        Kinds_.push_back(frame.FrameID());
    }
  }
  bool Any() const { return !Kinds_.empty(); }
  bool May(tags::TID3v2FrameID kind) const { return std::find(Kinds_.begin(), Kinds_.end(), kind) != Kinds_.end(); }

 private:
  const tags::TID3v2Tag& Tag_;
  std::vector<tags::TID3v2FrameID> Kinds_;
};

// Items of a list equal to the file's, one by one: the list is left as it is.
template <class TItem, class TSame>
bool SameList(int count, const std::vector<TItem>& items, TSame same) {
  if (size_t(count) != items.size()) return false;
  for (int i = 0; i < count; ++i)
    if (!same(items[size_t(i)], i)) return false;
  return true;
}

template <class TItem>
bool SameLanguageText(const tags::TID3v2LanguageText& items, const TItem& item, int index) {
  std::string language;
  std::u16string description, content;
  items.Find(language, description, content, index);
  return QByteArray::fromStdString(language) == item.Language && description == item.Description.toStdU16String() &&
         content == item.Content.toStdU16String();
}

template <class TItem>
bool SameLanguageTextAnywhere(const tags::TID3v2LanguageText& items, const TItem& item) {
  for (int i = 0; i < items.ItemCount(); ++i)
    if (SameLanguageText(items, item, i)) return true;
  return false;
}

bool SamePicture(const tags::TID3v2Pictures& pictures, const TID3Pictures& p, int index) {
  std::string mimeType;
  tags::TID3v2PictureType pictureType = tags::ptOther;
  std::u16string description;
  tags::TMemoryStream data;
  pictures.Find(mimeType, pictureType, description, data, index);
  const bool sameType = p.MIMEType.isEmpty()
                            ? p.ImageType != tags::mtUnknown &&
                                  p.ImageType == tags::TID3v2Pictures::MIMETypeToImageType(mimeType)
                            : p.MIMEType.toStdString() == mimeType;
  return sameType && pictureType == p.PictureType && description == p.Description.toStdU16String() &&
         data.Size() == size_t(p.PictureData.size()) &&
         std::equal(data.Data(), data.Data() + data.Size(), p.PictureData.begin(),
                    [](uint8_t a, char b) { return a == uint8_t(b); });
}

bool SameUserURL(const tags::TID3v2UserURL& urls, const TID3UserUrl& item, int index) {
  std::u16string description;
  std::string url;
  urls.Find(description, url, index);
  return description == item.Description.toStdU16String() && QByteArray::fromStdString(url) == item.Url;
}

bool SameUserText(const tags::TID3v2UserText& texts, const TID3UserText& item, int index) {
  std::u16string description, text;
  texts.Find(description, text, index);
  return description == item.Description.toStdU16String() && text == item.Text.toStdU16String();
}

bool SameURL(const tags::TID3v2URLList& urls, const QByteArray& item, int index) {
  std::string url;
  urls.Find(url, index);
  return QByteArray::fromStdString(url) == item;
}

// Whether one of the file's items equals `item`: such an item is kept, not written anew.
template <class TItem, class TSame>
bool InFile(int count, const TItem& item, TSame same) {
  for (int i = 0; i < count; ++i)
    if (same(item, i)) return true;
  return false;
}

// The MIME type a picture is written with: the one stored with it while its image is the
// one read (an image/webp, or the "-->" of a link, that the table cannot name again),
// the table's name of its image type once its bytes were replaced by another type's.
std::string PictureMIMEType(const tags::TID3v2Tag& tag, const TID3Pictures& p) {
  const std::string stored = p.MIMEType.toStdString();
  if (!stored.empty()) {
    if (p.ImageType == tags::mtUnknown) return stored;
    const bool form22 = tag.VersionToSave() == tags::ive2_2;
    if (tags::TID3v2Pictures::MIMETypeToImageType(stored) == p.ImageType &&
        form22 == (stored.find('/') == std::string::npos))
      return stored;
  }
  return tag.Pictures().ImageTypeToMIMEType(p.ImageType);
}

// An item none of the file's equals: only such an item is written anew.
bool IsNew(tags::TID3v2Tag& tag, const TID3Comments& item) { return !SameLanguageTextAnywhere(tag.Comments(), item); }
bool IsNew(tags::TID3v2Tag& tag, const TID3Lyrics& item) {
  return !SameLanguageTextAnywhere(tag.UnsychronizedLyrics(), item);
}
bool IsNew(tags::TID3v2Tag& tag, const TID3Pictures& item) {
  return !InFile(tag.Pictures().ItemCount(), item,
                 [&](const TID3Pictures& p, int n) { return SamePicture(tag.Pictures(), p, n); });
}
bool IsNew(tags::TID3v2Tag& tag, const TID3UserUrl& item) {
  return !InFile(tag.UserURL().ItemCount(), item,
                 [&](const TID3UserUrl& u, int n) { return SameUserURL(tag.UserURL(), u, n); });
}
bool IsNew(tags::TID3v2Tag& tag, const TID3UserText& item) {
  return !InFile(tag.UserText().ItemCount(), item,
                 [&](const TID3UserText& t, int n) { return SameUserText(tag.UserText(), t, n); });
}

// The texts of an item that go through the tag's encoding.
QStringList EncodedTexts(const TID3Comments& c) { return {c.Description, c.Content}; }
QStringList EncodedTexts(const TID3Lyrics& l) { return {l.Description, l.Content}; }
QStringList EncodedTexts(const TID3Pictures& p) { return {p.Description}; }
QStringList EncodedTexts(const TID3UserUrl& u) { return {u.Description}; }
QStringList EncodedTexts(const TID3UserText& t) { return {t.Description, t.Text}; }

// The first ticked list with a new item that `encoding` cannot hold; none when they all fit.
std::optional<TExtendedField> UnfitList(tags::TID3v2Tag& tag, const TExtendedValues& values,
                                        const TExtendedChecks& checks, uint8_t encoding) {
  const auto unfit = [&](TExtendedField field, const auto& items) {
    if (!Ticked(checks, field)) return false;
    for (const auto& item : items) {
      if (!IsNew(tag, item)) continue;
      for (const QString& text : EncodedTexts(item))
        if (!tags::CanEncode(text.toStdU16String(), encoding)) return true;
    }
    return false;
  };
  if (unfit(xfComment, values.Comments)) return xfComment;
  if (unfit(xfLyrics, values.Lyrics)) return xfLyrics;
  if (unfit(xfCover, values.Pictures)) return xfCover;
  if (unfit(xfUserURLs, values.UserURLs)) return xfUserURLs;
  if (unfit(xfUserTexts, values.UserTexts)) return xfUserTexts;
  return std::nullopt;
}

template <class TItem>
bool ItemsFit(const std::vector<TItem>& items, uint8_t encoding) {
  for (const TItem& item : items)
    for (const QString& text : EncodedTexts(item))
      if (!tags::CanEncode(text.toStdU16String(), encoding)) return false;
  return true;
}

// Whether every item the lists hold after the save fits `encoding` (KeptTextWidens):
// those of a ticked list, the file's of an unticked one.
bool ListsAfterSaveFit(tags::TID3v2Tag& tag, const TExtendedValues& values, const TExtendedChecks& checks,
                       uint8_t encoding) {
  const auto fit = [&](TExtendedField field, const auto& given, auto read) {
    return Ticked(checks, field) ? ItemsFit(given, encoding) : ItemsFit(read(), encoding);
  };
  return fit(xfComment, values.Comments, [&] { return ReadLanguageTexts<TID3Comments>(tag.Comments()); }) &&
         fit(xfLyrics, values.Lyrics, [&] { return ReadLanguageTexts<TID3Lyrics>(tag.UnsychronizedLyrics()); }) &&
         fit(xfCover, values.Pictures,
             [&] {
               std::vector<TID3Pictures> pictures;
               for (int i = 0; i < tag.Pictures().ItemCount(); ++i) pictures.push_back(ReadPicture(tag.Pictures(), i));
               return pictures;
             }) &&
         fit(xfUserURLs, values.UserURLs,
             [&] {
               std::vector<TID3UserUrl> urls;
               for (int i = 0; i < tag.UserURL().ItemCount(); ++i) {
                 std::u16string description;
                 std::string url;
                 tag.UserURL().Find(description, url, i);
                 urls.push_back({Wide(description), QByteArray::fromStdString(url)});
               }
               return urls;
             }) &&
         fit(xfUserTexts, values.UserTexts, [&] {
           std::vector<TID3UserText> texts;
           for (int i = 0; i < tag.UserText().ItemCount(); ++i) {
             std::u16string description, text;
             tag.UserText().Find(description, text, i);
             texts.push_back({Wide(description), Wide(text)});
           }
           return texts;
         });
}

// Whether every text a save writes into the ID3v2 tag through its encoding fits
// `encoding`: the values that changed, the new list items, and the kept frames the
// version to save makes it write again. With KeptTextWidens every text the tag holds
// after the save counts, kept ones too.
bool ChangesFit(tags::TID3v2Tag& tag, const TExtendedValues& values, const TExtendedChecks& checks,
                uint8_t encoding) {
  const bool kept = values.Rules.KeptTextWidens;
  for (const TExtendedFieldInfo& info : ExtendedFields()) {
    if (info.Kind != xkText) continue;
    const TTextFrameProperty& property = FieldProperty(info);
    if (property.Form != tags::TTextForm::Encoded) continue;
    if (Changed(tag, values, checks, info)) {
      if (!tags::CanEncode(values.Texts[size_t(info.Field)].toStdU16String(), encoding)) return false;
    } else if ((kept || MustReencode(tag, property.Kind)) &&
               !tags::CanEncode(tag.TextFrames().Get(property), encoding)) {
      return false;
    }
  }
  if (kept && !ListsAfterSaveFit(tag, values, checks, encoding)) return false;
  return !UnfitList(tag, values, checks, encoding);
}

// Every ticked value that would change the file is checked before anything changes:
// a refused one names its field, and the file is left as it was.
void CheckID3v2Values(tags::TID3v2Tag& tag, const TExtendedValues& values, const TExtendedChecks& checks) {
  const uint8_t encoding = uint8_t(tag.Encoding());
  const auto cannotHold = [](int holder) {
    return LanguageFormat(kMessageHolderCannotHold, {LanguageText(holder)}).toStdString();
  };
  const auto notValid = [](int key, const std::u16string& text) {
    return LanguageFormat(key, {QString::fromStdU16String(text)}).toStdString();
  };
  for (const TExtendedFieldInfo& info : ExtendedFields()) {
    if (!Changed(tag, values, checks, info)) continue;
    const std::u16string text = FieldText(values, info.Field).toStdU16String();
    if (info.Kind == xkURL) {
      if (!tags::IsAnsiRepresentable(text)) Refuse(info.Field, cannotHold(kMessageHolderLink));
      continue;
    }
    // The engine tells of a number or a year it refuses as the value is set.
    const bool engineRefuses = values.Rules.EngineRefusesFrame;
    if (info.Kind == xkYear) {
      if (engineRefuses) continue;
      // Written as the recording time: a time stamp in 2.4, the year's four digits below.
      const bool valid = text.empty() || (tag.VersionToSave() == tags::ive2_4
                                              ? tags::IsValidTimeStamp(text)
                                              : tags::IsValidInteger(std::u16string_view(text).substr(0, 4)));
      if (!valid) Refuse(info.Field, notValid(kMessageNotAYear, text));
      continue;
    }
    const TTextFrameProperty& property = FieldProperty(info);
    if (!Storable(tag, property, text))
      Refuse(info.Field,
             cannotHold(property.Form == tags::TTextForm::Encoded ? kMessageHolderEncoding : kMessageHolderSingleByte));
    if (text.empty() || info.Kind == xkInitialKey || engineRefuses) continue;
    const std::u16string_view cut =
        property.Cut > 0 ? std::u16string_view(text).substr(0, size_t(property.Cut)) : std::u16string_view(text);
    if (property.Form == tags::TTextForm::Integer && !tags::IsValidInteger(cut))
      Refuse(info.Field, notValid(kMessageNotAWholeNumber, text));
    if (property.Form == tags::TTextForm::TimeStamp && !tags::IsValidTimeStamp(cut))
      Refuse(info.Field, notValid(kMessageNotADate, text));
  }
  if (const std::optional<TExtendedField> unfit = UnfitList(tag, values, checks, encoding))
    Refuse(*unfit, cannotHold(kMessageHolderEncoding));
}

// Sets a changed text through its property; a value the engine refuses all the same
// refuses the file, with the engine's own words, or (EngineRefusesFrame) is told by the
// engine and leaves its frame as it was.
void SetText(tags::TID3v2Tag& tag, TExtendedField field, const TTextFrameProperty& property, const QString& value,
             const TWriteRules& rules) {
  if (rules.EngineRefusesFrame) {
    tag.TextFrames().Set(property, value.toStdU16String());
    return;
  }
  std::vector<std::string> messages;
  const tags::TScopedTagErrorHandler collect(tags::CollectingTagErrorHandler(messages));
  if (!tag.TextFrames().Set(property, value.toStdU16String()))
    Refuse(field, messages.empty() ? LanguageText(kMessageValueRefused).toStdString() : messages.front());
}

// A comment or lyrics list.
template <class TItem, class TItems>
void WriteLanguageList(tags::TID3v2Tag& tag, TItems& items, const std::vector<TItem>& values, bool ticked,
                       const TReencodeKinds& reencode) {
  if (ticked && !SameList(items.ItemCount(), values,
                          [&](const TItem& item, int i) { return SameLanguageText(items, item, i); })) {
    WriteLanguageTexts(tag, items, values);
  } else if (reencode.May(items.Kind())) {
    KeepLanguageTexts(tag, items);
  }
}

// The panel's plain text fields and the field of the table each one is.
struct TPanelText {
  TEditorField Panel;
  QString TEditorValues::*Value;
  TExtendedField Field;
};
constexpr TPanelText kPanelTexts[] = {
    {efTitle, &TEditorValues::Title, xfTitle},
    {efArtist, &TEditorValues::Artist, xfArtist},
    {efAlbum, &TEditorValues::Album, xfAlbum},
    {efBPM, &TEditorValues::BPM, xfBPM},
    {efGenre, &TEditorValues::Genre, xfGenre},
    {efComposer, &TEditorValues::Composer, xfComposer},
    {efCopyright, &TEditorValues::Copyright, xfCopyright},
    {efEncodedBy, &TEditorValues::EncodedBy, xfEncodedBy},
    {efPublisher, &TEditorValues::Publisher, xfPublisher},
    {efRemixedBy, &TEditorValues::RemixedBy, xfRemixedBy},
    {efSubtitle, &TEditorValues::Subtitle, xfSubtitle},
    {efTrackLength, &TEditorValues::TrackLength, xfTrackLength},
    {efISRC, &TEditorValues::ISRC, xfISRC},
    {efLyricist, &TEditorValues::Lyricist, xfLyricist},
};

}  // namespace

void ExtendedFromPanel(const TEditorValues& panel, const TEditorChecks& ticked, TExtendedValues& values,
                       TExtendedChecks& checks) {
  for (const TPanelText& t : kPanelTexts)
    if (ticked[t.Panel]) {
      values.Texts[t.Field] = panel.*t.Value;
      checks[t.Field] = true;
    }
  if (ticked[efTrack]) {
    values.Texts[xfTrack] = panel.Track;
    values.TrackTotal = panel.TrackTotal;
    checks[xfTrack] = true;
  }
  if (ticked[efDisk]) {
    values.Texts[xfDisk] = panel.Disk;
    values.DiskTotal = panel.DiskTotal;
    checks[xfDisk] = true;
  }
  if (ticked[efYear]) {
    values.Texts[xfYear] = panel.Year;
    checks[xfYear] = true;
  }
  if (ticked[efComment]) {
    values.Comments = panel.Comments;
    values.CommentMemo = panel.CommentMemo;
    checks[xfComment] = true;
  }
  if (ticked[efLyrics]) {
    values.Lyrics = panel.Lyrics;
    values.LyricsMemo = panel.LyricsMemo;
    checks[xfLyrics] = true;
  }
  if (ticked[efPicture]) {
    values.Pictures = panel.Pictures;
    checks[xfCover] = true;
  }
  values.Rules.EngineRefusesFrame = true;
  values.Rules.BareTrackRefusal = true;
  values.Rules.KeptTextWidens = true;
}

void WriteExtendedID3v1(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks) {
  tags::TID3v1Tag& tag = writer.ID3v1Tag;
  const bool lyrics = tag.EditLyrics();
  const auto ticked = [&checks](TExtendedField field) { return Ticked(checks, field); };
  const QString& title = values.Texts[xfTitle];
  const QString& artist = values.Texts[xfArtist];
  const QString& album = values.Texts[xfAlbum];
  // Everything that can be refused is refused before the tag changes. ID3v1 holds one
  // byte for the track: a larger one is refused rather than stored as another number.
  uint8_t track = tag.Track();
  if (ticked(xfTrack)) {
    try {
      track = ID3v1TrackNumber(values.Texts[xfTrack]);
    } catch (const std::invalid_argument& e) {
      if (values.Rules.BareTrackRefusal) throw;
      Refuse(xfTrack, e.what());
    }
  }
  if (writer.Settings.V1Text == TV1Text::Refuse) {
    const auto check = [&](TExtendedField field, const QString& value, const char* holder = "ID3v1") {
      if (ticked(field)) RefuseUnencodable(tag, Info(field).Property, value.toStdU16String(), holder);
    };
    check(xfTitle, title);
    check(xfArtist, artist);
    check(xfAlbum, album);
    check(xfYear, values.Texts[xfYear]);
    check(xfComment, values.CommentMemo);
    if (lyrics) check(xfLyrics, values.LyricsMemo, "Lyrics3");
  }

  tag.SetTrack(track);
  // Each text field: the bytes by the settings' V1Text, or left as it is (Keep).
  const auto put = [&](TExtendedField field, const QString& value, auto& target, auto set,
                       const char* holder = "ID3v1") {
    if (!ticked(field)) return;
    if (std::optional<std::string> bytes = writer.ID3v1Text(Info(field).Property, value.toStdU16String(), holder))
      (target.*set)(std::move(*bytes));
  };
  put(xfTitle, title, tag, &tags::TID3v1Tag::SetTitle);
  put(xfArtist, artist, tag, &tags::TID3v1Tag::SetArtist);
  put(xfAlbum, album, tag, &tags::TID3v1Tag::SetAlbum);
  put(xfYear, values.Texts[xfYear], tag, &tags::TID3v1Tag::SetYear);
  if (ticked(xfGenre)) {
    // An emptied genre means none; a name outside the table leaves the number as it is.
    if (values.Texts[xfGenre].isEmpty()) tag.SetGenre(255);
    else tag.SetGenreAsString(values.Texts[xfGenre].toStdU16String());
  }
  put(xfComment, values.CommentMemo, tag, &tags::TID3v1Tag::SetComment);
  if (lyrics) {
    tags::TLyrics3v2Tag& block = tag.Lyrics();
    put(xfTitle, title, block, &tags::TLyrics3v2Tag::SetTrackTitle, "Lyrics3");
    put(xfArtist, artist, block, &tags::TLyrics3v2Tag::SetArtistName, "Lyrics3");
    put(xfAlbum, album, block, &tags::TLyrics3v2Tag::SetAlbumName, "Lyrics3");
    put(xfComment, values.CommentMemo, block, &tags::TLyrics3v2Tag::SetInformation, "Lyrics3");
    put(xfLyrics, values.LyricsMemo, block, &tags::TLyrics3v2Tag::SetLyricsText, "Lyrics3");
  }
  ID3v1ChangeCase(tag, writer.Settings.CaseLetters, writer.Settings.InitialCapsMask);
}

void WriteExtendedID3v2(TTagWriter& writer, const TExtendedValues& values, const TExtendedChecks& checks) {
  tags::TID3v2Tag& tag = writer.ID3v2Tag;
  tags::TID3v2TextFrames& text = tag.TextFrames();
  // Text the configured single-byte encoding cannot hold makes the whole tag Unicode for
  // this save (the window's choice), rather than a refusal.
  if (writer.Settings.WidenEncoding && tag.Encoding() == tags::ienISO_8859_1 &&
      !ChangesFit(tag, values, checks, uint8_t(tags::ienISO_8859_1)))
    tag.SetEncoding(tag.VersionToSave() == tags::ive2_4 ? tags::ienUTF_8 : tags::ienUTF_16);
  CheckID3v2Values(tag, values, checks);
  TReencodeKinds reencode(tag);

  tags::TID3v2Pictures& pictures = tag.Pictures();
  // Setting the description rebuilds the frame from its own type and image bytes: done
  // for a kept picture only when the version to save cannot read its encoding.
  const auto keepPicture = [&](int index) {
    if (!reencode.May(tags::fiAttachedPicture) || !MustReencode(tag, tags::fiAttachedPicture, index)) return;
    const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
    pictures.SetItemIndex(index);
    const std::u16string description = pictures.Description();
    if (tags::CanEncode(description, uint8_t(tag.Encoding()))) pictures.SetDescription(description);
  };
  // A kept user URL or text is written again only when the version to save cannot read
  // its encoding.
  const auto keepUserURL = [&](int index) {
    if (!reencode.May(tags::fiWWWUser) || !MustReencode(tag, tags::fiWWWUser, index)) return;
    std::u16string description;
    std::string url;
    tag.UserURL().Find(description, url, index);
    const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
    if (tags::CanEncode(description, uint8_t(tag.Encoding()))) tag.UserURL().Add(description, url, index);
  };
  const auto keepUserText = [&](int index) {
    if (!reencode.May(tags::fiUserText) || !MustReencode(tag, tags::fiUserText, index)) return;
    std::u16string description, userText;
    tag.UserText().Find(description, userText, index);
    const tags::TScopedTagErrorHandler quiet(tags::QuietTagErrorHandler());
    if (tags::CanEncode(description, uint8_t(tag.Encoding())) && tags::CanEncode(userText, uint8_t(tag.Encoding())))
      tag.UserText().Add(description, userText, index);
  };

  for (const TExtendedFieldInfo& info : ExtendedFields()) {
    const TExtendedField field = info.Field;
    const bool ticked = Ticked(checks, field);
    const bool changed = Changed(tag, values, checks, info);
    switch (info.Kind) {
      case xkText:
      case xkNumberPair:
        if (changed) SetText(tag, field, FieldProperty(info), FieldText(values, field), values.Rules);
        else if (reencode.Any() && reencode.May(FieldProperty(info).Kind)) KeepExact(tag, FieldProperty(info));
        break;
      case xkYear:
        // A changed year goes in through RecordingTime, which falls back to TYER when the
        // version to save cannot hold TDRC; an unchanged one stays where the file has it.
        if (changed) SetText(tag, field, Property("RecordingTime"), values.Texts[xfYear], values.Rules);
        else KeepYear(tag, ShownYear(tag));
        break;
      case xkInitialKey:
        // The stored text as it is given: the property would cut "Cmaj" to "Cma".
        if (changed) text.SetByteText(tags::fiInitialKey, values.Texts[xfInitialKey].toStdU16String());
        else if (reencode.Any() && reencode.May(FieldProperty(info).Kind)) KeepExact(tag, FieldProperty(info));
        break;
      case xkURL:
        if (changed) tag.WebFrames().SetURL(ExtendedWebFrame(field), values.Texts[size_t(field)].toStdU16String());
        break;
      case xkComments: WriteLanguageList(tag, tag.Comments(), values.Comments, ticked, reencode); break;
      case xkLyrics: WriteLanguageList(tag, tag.UnsychronizedLyrics(), values.Lyrics, ticked, reencode); break;
      case xkPictures: {
        const auto same = [&](const TID3Pictures& p, int index) { return SamePicture(pictures, p, index); };
        if (!ticked || SameList(pictures.ItemCount(), values.Pictures, same)) {
          for (int i = 0; i < pictures.ItemCount(); ++i) keepPicture(i);
          break;
        }
        // A picture without image bytes (a link) can only be kept, not written anew.
        const std::vector<TID3Pictures> wanted = WithoutDuplicates(
            values.Pictures, [](const TID3Pictures& p) { return p.Description; },
            [&](const TID3Pictures& p) {
              return p.PictureData.isEmpty() && !InFile(pictures.ItemCount(), p, same);
            });
        WriteItems(
            pictures.ItemCount(), wanted, same,
            [&](const TID3Pictures& p, int index) {
              pictures.Add(PictureMIMEType(tag, p), p.PictureType, p.Description.toStdU16String(),
                           ToStream(p.PictureData), index);
            },
            keepPicture, [&](int index) { pictures.Delete(index); });
        break;
      }
      case xkURLList: {
        tags::TID3v2URLList& urls = field == xfArtistURLs ? static_cast<tags::TID3v2URLList&>(tag.WebFrames().Artist())
                                                          : tag.WebFrames().CommercialInfo();
        std::vector<QByteArray> wanted;
        if (field == xfArtistURLs)
          for (const TID3OfficialArtist& a : values.OfficialArtists) wanted.push_back(a.Url);
        else
          for (const TID3CommercialInfo& c : values.CommercialInfos) wanted.push_back(c.Url);
        const auto same = [&](const QByteArray& url, int index) { return SameURL(urls, url, index); };
        if (!ticked || SameList(urls.ItemCount(), wanted, same)) break;
        std::erase_if(wanted, [](const QByteArray& url) { return url.isEmpty(); });
        WriteItems(
            urls.ItemCount(), wanted, same,
            [&](const QByteArray& url, int index) { urls.Add(url.toStdString(), index); }, [](int) {},
            [&](int index) { urls.Delete(index); });
        break;
      }
      case xkUserURLs: {
        tags::TID3v2UserURL& urls = tag.UserURL();
        const auto same = [&](const TID3UserUrl& u, int index) { return SameUserURL(urls, u, index); };
        if (!ticked || SameList(urls.ItemCount(), values.UserURLs, same)) {
          for (int i = 0; i < urls.ItemCount(); ++i) keepUserURL(i);
          break;
        }
        const std::vector<TID3UserUrl> wanted = WithoutDuplicates(
            values.UserURLs, [](const TID3UserUrl& u) { return std::make_pair(u.Description, u.Url); },
            [](const TID3UserUrl& u) { return u.Url.isEmpty(); });
        WriteItems(
            urls.ItemCount(), wanted, same,
            [&](const TID3UserUrl& u, int index) {
              urls.Add(u.Description.toStdU16String(), u.Url.toStdString(), index);
            },
            keepUserURL, [&](int index) { urls.Delete(index); });
        break;
      }
      case xkUserTexts: {
        tags::TID3v2UserText& texts = tag.UserText();
        const auto same = [&](const TID3UserText& t, int index) { return SameUserText(texts, t, index); };
        if (!ticked || SameList(texts.ItemCount(), values.UserTexts, same)) {
          for (int i = 0; i < texts.ItemCount(); ++i) keepUserText(i);
          break;
        }
        const std::vector<TID3UserText> wanted = WithoutDuplicates(
            values.UserTexts, [](const TID3UserText& t) { return std::make_pair(t.Description, t.Text); },
            [](const TID3UserText& t) { return t.Text.isEmpty(); });
        WriteItems(
            texts.ItemCount(), wanted, same,
            [&](const TID3UserText& t, int index) {
              texts.Add(t.Description.toStdU16String(), t.Text.toStdU16String(), index);
            },
            keepUserText, [&](int index) { texts.Delete(index); });
        break;
      }
    }
    // A ticked field may have set frames, in an encoding the version to save defines.
    if (ticked) reencode.Refresh();
  }

  tag.Header().SetFlags(tag.Header().Flags().With(tags::hfUnsynchronisation, writer.Settings.UnsynchroniseID3));
  ID3v2ChangeCase(tag, writer.Settings.CaseLetters, writer.Settings.InitialCapsMask);
}

}  // namespace app
