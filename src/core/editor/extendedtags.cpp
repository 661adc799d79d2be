#include "extendedtags.h"

#include "tagedit.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <QCryptographicHash>
#include <QScopeGuard>

#include "frametable.h"
#include "tagerror.h"
#include "tagsavesteps.h"
#include "textcodec.h"
#include "langcatalogue.h"
#include "langresource.h"

namespace app {

using namespace savesteps;

TExtendedChecks DefaultExtendedChecks(int selectedCount, bool id3v2Read) {
  TExtendedChecks checks{};
  for (const TExtendedFieldInfo& info : ExtendedFields()) {
    // Without the ID3v2 tag read the pages hold nothing of it: written, their empty
    // fields and lists would delete what the file has, and even the fields ID3v1 also
    // holds would replace its values with ID3v1's (a track "7/12" with "7", a long title
    // with its first 30 characters, an absent year with none). Nothing starts ticked
    // then; the user ticks what he changed.
    checks[size_t(info.Field)] = id3v2Read && (selectedCount <= 1 || info.TickedForSeveral);
  }
  return checks;
}

namespace {

// The bytes of what `field` holds: each part with its length, so no two values run
// together into the same bytes, and a null text as an empty one (a read may give
// either for the same nothing).
QByteArray FieldBytes(const TExtendedValues& values, TExtendedField field) {
  QByteArray bytes;
  const auto put = [&bytes](const auto& part) {
    const QByteArray data = [&] {
      if constexpr (std::is_same_v<std::decay_t<decltype(part)>, QString>) return part.toUtf8();
      else return QByteArray(part);
    }();
    const qint64 size = data.size();
    bytes.append(reinterpret_cast<const char*>(&size), sizeof size);
    bytes.append(data);
  };
  const auto number = [&put](int n) { put(QByteArray::number(n)); };
  switch (field) {
    case xfTrack: put(values.Texts[xfTrack]), put(values.TrackTotal); break;
    case xfDisk: put(values.Texts[xfDisk]), put(values.DiskTotal); break;
    case xfComment:
      for (const TID3Comments& c : values.Comments) put(c.Language), put(c.Description), put(c.Content);
      put(values.CommentMemo);
      break;
    case xfLyrics:
      for (const TID3Lyrics& l : values.Lyrics) put(l.Language), put(l.Description), put(l.Content);
      put(values.LyricsMemo);
      break;
    case xfCover:
      for (const TID3Pictures& p : values.Pictures)
        number(int(p.ImageType)), number(int(p.PictureType)), put(p.Description), put(p.PictureData);
      break;
    case xfArtistURLs:
      for (const TID3OfficialArtist& a : values.OfficialArtists) put(a.Url);
      break;
    case xfCommercialURLs:
      for (const TID3CommercialInfo& c : values.CommercialInfos) put(c.Url);
      break;
    case xfUserURLs:
      for (const TID3UserUrl& u : values.UserURLs) put(u.Description), put(u.Url);
      break;
    case xfUserTexts:
      for (const TID3UserText& t : values.UserTexts) put(t.Description), put(t.Text);
      break;
    default: put(values.Texts[size_t(field)]); break;
  }
  return bytes;
}

}  // namespace

QByteArray ExtendedFieldDigest(const TExtendedValues& values, TExtendedField field) {
  // A field holding nothing has the bytes of the field of no values, and no digest.
  static const std::array<QByteArray, kExtendedFieldCount> kEmpty = [] {
    std::array<QByteArray, kExtendedFieldCount> empty;
    for (int f = 0; f < kExtendedFieldCount; ++f) empty[size_t(f)] = FieldBytes(TExtendedValues{}, TExtendedField(f));
    return empty;
  }();
  const QByteArray bytes = FieldBytes(values, field);
  if (bytes == kEmpty[size_t(field)]) return {};
  // It only tells equal values from different ones, and is taken of every picture of
  // every selected file: SHA-1 is several times faster here than SHA-256
  // (bench/extended_open).
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

void TExtendedSelection::Add(const TExtendedRead& read) {
  if (!First_) First_ = read;
  ++Files_;
  for (int field = 0; field < kExtendedFieldCount; ++field)
    ++Counts_[size_t(field)][ExtendedFieldDigest(read.Values, TExtendedField(field))];
}

bool TExtendedSelection::Same(TExtendedField field) const { return Counts_[size_t(field)].size() <= 1; }

TExtendedRead TExtendedSelection::Shown() const {
  TExtendedRead shown = First_.value_or(TExtendedRead{});
  TExtendedValues& v = shown.Values;
  for (int f = 0; f < kExtendedFieldCount; ++f) {
    const auto field = TExtendedField(f);
    if (Same(field)) continue;
    v.Texts[size_t(field)].clear();
    switch (field) {
      case xfTrack: v.TrackTotal.clear(); break;
      case xfDisk: v.DiskTotal.clear(); break;
      case xfComment:
        v.Comments.clear();
        v.CommentMemo.clear();
        break;
      case xfLyrics:
        v.Lyrics.clear();
        v.LyricsMemo.clear();
        break;
      case xfCover: v.Pictures.clear(); break;
      case xfArtistURLs: v.OfficialArtists.clear(); break;
      case xfCommercialURLs: v.CommercialInfos.clear(); break;
      case xfUserURLs: v.UserURLs.clear(); break;
      case xfUserTexts: v.UserTexts.clear(); break;
      default: break;
    }
  }
  return shown;
}

TExtendedChecks TExtendedSelection::DefaultChecks() const {
  TExtendedChecks checks{};
  // Without the ID3v2 tag read the pages hold only ID3v1's values (see
  // DefaultExtendedChecks): nothing starts ticked.
  if (!First_ || !First_->ID3v2Read) return checks;
  for (int f = 0; f < kExtendedFieldCount; ++f) checks[size_t(f)] = Same(TExtendedField(f));
  return checks;
}

std::vector<TExtendedSelection::TLoss> TExtendedSelection::Losses(const TExtendedValues& values,
                                                                  const TExtendedChecks& checks) const {
  std::vector<TLoss> losses;
  for (int f = 0; f < kExtendedFieldCount; ++f) {
    const auto field = TExtendedField(f);
    if (!checks[size_t(f)]) continue;
    const QByteArray saved = ExtendedFieldDigest(values, field);
    // A value every file held, changed into another one, is the edit the user made; a
    // value replacing differing ones, or nothing replacing something, loses what the
    // files held.
    if (Same(field) && !saved.isEmpty()) continue;
    int files = 0;
    for (auto it = Counts_[size_t(f)].cbegin(); it != Counts_[size_t(f)].cend(); ++it)
      if (!it.key().isEmpty() && it.key() != saved) files += it.value();
    if (files > 0) losses.push_back({field, files});
  }
  return losses;
}

const std::vector<TInitialKey>& InitialKeyTable() {
  static const std::vector<TInitialKey> table = [] {
    std::vector<TInitialKey> keys{{QString(), QString()}};
    // Shown is the English name; the list shows InitialKeyText.
    const struct {
      const char* Shown;
      const char* Stored;
    } forms[] = {{"", ""}, {" minor", "m"}, {" flat", "b"}, {" flat minor", "bm"}, {" sharp", "#"},
                 {" sharp minor", "#m"}};
    for (char letter = 'A'; letter <= 'G'; ++letter)
      for (const auto& form : forms)
        keys.push_back({QChar(letter) + QLatin1StringView(form.Shown), QChar(letter) + QLatin1StringView(form.Stored)});
    keys.push_back({QStringLiteral("Off key"), QStringLiteral("o")});
    return keys;
  }();
  return table;
}

QString InitialKeyText(const TInitialKey& key) {
  if (key.Stored == QLatin1String("o")) return LanguageText(kMessageOffKey);
  if (key.Stored.isEmpty()) return key.Shown;
  const QString letter = key.Stored.left(1);
  const QStringView form = QStringView(key.Stored).mid(1);
  if (form.isEmpty()) return letter;
  const int pattern = form == u"m"    ? kMessageKeyMinor
                      : form == u"b"  ? kMessageKeyFlat
                      : form == u"bm" ? kMessageKeyFlatMinor
                      : form == u"#"  ? kMessageKeySharp
                      : form == u"#m" ? kMessageKeySharpMinor
                                      : 0;
  return pattern ? LanguageFormat(pattern, {letter}) : key.Shown;
}

int InitialKeyIndex(const QString& stored) {
  const std::vector<TInitialKey>& table = InitialKeyTable();
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].Stored == stored) return int(i);
  return -1;
}

namespace {

// The pages' values from the open ID3v2 tag: every frame the engine lists becomes an
// item of its list, in tag order, a picture without image bytes too (a link, or an
// empty frame another program wrote), so that a save with the cover box ticked keeps it.
void FillFromID3v2(tags::TID3v2Tag& tag, TExtendedValues& values) {
  const tags::TID3v2TextFrames& text = tag.TextFrames();
  for (const TExtendedFieldInfo& info : ExtendedFields()) {
    if (info.Kind != xkText && info.Kind != xkInitialKey) continue;
    values.Texts[size_t(info.Field)] = Wide(text.Get(Property(info.Property)));
  }
  SplitAtSlash(Wide(text.Track()), values.Texts[xfTrack], values.TrackTotal);
  SplitAtSlash(Wide(text.Disk()), values.Texts[xfDisk], values.DiskTotal);
  values.Texts[xfYear] = Wide(ShownYear(tag).Text);
  for (const TExtendedFieldInfo& info : ExtendedFields())
    if (info.Kind == xkURL)
      values.Texts[size_t(info.Field)] = Wide(tag.WebFrames().GetURL(ExtendedWebFrame(info.Field)));

  values.Comments = ReadLanguageTexts<TID3Comments>(tag.Comments());
  values.Lyrics = ReadLanguageTexts<TID3Lyrics>(tag.UnsychronizedLyrics());
  values.CommentMemo = values.Comments.empty() ? QString() : values.Comments.front().Content;
  values.LyricsMemo = values.Lyrics.empty() ? QString() : values.Lyrics.front().Content;

  values.Pictures.clear();
  for (int i = 0; i < tag.Pictures().ItemCount(); ++i) values.Pictures.push_back(ReadPicture(tag.Pictures(), i));

  const auto urls = [](const tags::TID3v2URLList& items, auto& list) {
    list.clear();
    for (int i = 0; i < items.ItemCount(); ++i) {
      std::string url;
      items.Find(url, i);
      list.push_back({QByteArray::fromStdString(url)});
    }
  };
  urls(tag.WebFrames().Artist(), values.OfficialArtists);
  urls(tag.WebFrames().CommercialInfo(), values.CommercialInfos);
  values.UserURLs.clear();
  for (int i = 0; i < tag.UserURL().ItemCount(); ++i) {
    std::u16string description;
    std::string url;
    tag.UserURL().Find(description, url, i);
    values.UserURLs.push_back({Wide(description), QByteArray::fromStdString(url)});
  }
  values.UserTexts.clear();
  for (int i = 0; i < tag.UserText().ItemCount(); ++i) {
    std::u16string description, userText;
    tag.UserText().Find(description, userText, i);
    values.UserTexts.push_back({Wide(description), Wide(userText)});
  }
}

// The Standard fields still empty take the ID3v1 values.
void FillFromID3v1(const tags::TID3v1Tag& tag, TExtendedValues& values) {
  const auto fill = [](QString& value, const QString& from) {
    if (value.isEmpty()) value = from;
  };
  const auto page = [&tag](const std::string& bytes) { return Wide(tag.ToText(bytes)); };
  if (values.Texts[xfTrack].isEmpty() && tag.Track() != 0) values.Texts[xfTrack] = QString::number(tag.Track());
  fill(values.Texts[xfTitle], page(tag.Title()));
  fill(values.Texts[xfArtist], page(tag.Artist()));
  fill(values.Texts[xfAlbum], page(tag.Album()));
  fill(values.Texts[xfYear], page(tag.Year()));
  fill(values.Texts[xfGenre], Wide(tag.GenreAsString()));
  fill(values.CommentMemo, page(tag.Comment()));
}

}  // namespace

TExtendedRead ReadExtendedTags(TFileReader& reader, const QString& fileName, int readTag) {
  TExtendedRead read;
  read.ID3v2Read = readTag == rtID3v2 || readTag == rtBoth;
  const bool readV1 = readTag == rtID3v1 || readTag == rtBoth;
  const std::string path = NativePath(fileName);
  // The components share one handle to the file: it goes when the file is read, also
  // when reading fails, so that nothing stale is served to a later read.
  const auto release = qScopeGuard([&reader] {
    reader.ID3v2Tag.Close();
    reader.ID3v1Tag.Close();
    reader.Cache.Release();
  });
  reader.ID3v2Tag.SetFileName(path);
  reader.ID3v1Tag.SetFileName(path);
  if (read.ID3v2Read) {
    reader.ID3v2Tag.Open();
    if (reader.ID3v2Tag.Header().Exists()) {
      read.HasID3v2 = true;
      read.ID3v2Major = reader.ID3v2Tag.Header().MajorVersion();
      FillFromID3v2(reader.ID3v2Tag, read.Values);
    }
  }
  if (readV1) {
    reader.ID3v1Tag.Open();
    if (reader.ID3v1Tag.Exists()) {
      read.HasID3v1 = true;
      FillFromID3v1(reader.ID3v1Tag, read.Values);
    }
  }
  return read;
}

QStringList SaveExtendedTags(TTagWriter& writer, const QString& fileName, const TExtendedValues& values,
                             const TExtendedChecks& checks) {
  TTagEdit edit;
  edit.Values = values;
  edit.Checks = checks;
  QStringList dropped;
  for (const std::string& name : writer.SaveEdit(fileName, edit).Dropped) dropped << QString::fromStdString(name);
  return dropped;
}

}  // namespace app
