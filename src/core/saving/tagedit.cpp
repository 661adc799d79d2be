#include "tagedit.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>

#include <QFile>
#include <QScopeGuard>

#include "filelayout.h"
#include "filerewrite.h"
#include "frametable.h"
#include "readcache.h"
#include "tagerror.h"
#include "tagoperations.h"
#include "tagsavesteps.h"
#include "textcodec.h"
#include "textframes.h"
#include "urltext.h"
#include "writeprotection.h"

namespace app {

using namespace tags;

const char* VersionName(TID3v2VersionToSave version) {
  switch (version) {
    case ive2_2: return "2.2";
    case ive2_3: return "2.3";
    case ive2_4: return "2.4";
  }
  return "";
}

const char* EncodingName(TID3v2Encoding encoding) {
  switch (encoding) {
    case ienISO_8859_1: return "latin1";
    case ienUTF_16: return "utf16";
    case ienUTF_16BE: return "utf16be";
    case ienUTF_8: return "utf8";
  }
  return "";
}

TID3v2VersionToSave DefaultVersion(int majorVersion) {
  if (majorVersion == 2) return ive2_2;
  if (majorVersion == 4) return ive2_4;
  return ive2_3;
}

TID3v2Encoding DefaultEncoding(TID3v2VersionToSave version) { return version == ive2_4 ? ienUTF_8 : ienUTF_16; }

bool VersionAllows(TID3v2VersionToSave version, TID3v2Encoding encoding) {
  return version == ive2_4 || encoding == ienISO_8859_1 || encoding == ienUTF_16;
}

std::string CheckVersionEncoding(TID3v2VersionToSave version, TID3v2Encoding encoding) {
  if (VersionAllows(version, encoding)) return {};
  return std::string("ID3v2 ") + VersionName(version) + " cannot hold " + EncodingName(encoding) + " text";
}

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

bool AllDigits(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A field of the year-and-date family that the version to save has no frame for goes
// into the frames that hold the same there: a time stamp below 2.4 into year, date
// ("DDMM") and time ("HHMM"); a date or a time in 2.4 into the recording time, which
// must then hold the rest of the stamp already. Any other field has no such home, and
// the engine would silently drop it: an error that names field and version (clearing
// it is no error). Returns the error; empty when the value went in.
std::string SetInVersion(TID3v2Tag& tag, const TPropertyEdit& field, const TTextFrameProperty& property,
                         const std::u16string& value) {
  TID3v2TextFrames& text = tag.TextFrames();
  const TID3v2VersionToSave version = tag.VersionToSave();
  const std::string refused = field.Name + ": ID3v2 " + VersionName(version) + " has no frame for this field";
  const auto set = [&](const char* name, std::u16string_view v) { text.Set(*FindTextFrameProperty(name), v); };
  const bool below24 = version != ive2_4;
  switch (property.Kind) {
    case fiYear:
    case fiOriginalReleaseYear:
      if (!value.empty() && (value.size() != 4 || !AllDigits(value)))
        return field.Name + ": a year of four digits, not " + field.Value;
      set(property.Kind == fiYear ? "RecordingTime" : "OriginalReleaseTime", value);
      return {};
    case fiOriginalReleaseTime:
      if (!value.empty() && !IsValidTimeStamp(value)) return field.Name + ": not a time stamp: " + field.Value;
      set("OriginalReleaseYear", value.substr(0, 4));
      return {};
    case fiRecordingTime: {
      if (!value.empty() && !IsValidTimeStamp(value)) return field.Name + ": not a time stamp: " + field.Value;
      // yyyy-MM-ddTHH:mm: the date and the time only where the stamp has them.
      set("Year", value.substr(0, 4));
      set("Date", value.size() >= 10 ? value.substr(8, 2) + value.substr(5, 2) : u"");
      set("Time", value.size() >= 16 ? value.substr(11, 2) + value.substr(14, 2) : u"");
      return {};
    }
    case fiDate:
    case fiTime: {
      if (below24) return refused;
      const bool date = property.Kind == fiDate;
      if (!value.empty() && (value.size() != 4 || !AllDigits(value)))
        return field.Name + (date ? ": a date as DDMM, not " : ": a time as HHMM, not ") + field.Value;
      std::u16string stamp = text.RecordingTime();
      if (value.empty() && stamp.size() < (date ? 5u : 11u)) return {};  // nothing of it to remove
      if (stamp.size() < (date ? 4u : 10u))
        return field.Name + ": ID3v2 2.4 keeps the " + (date ? "date" : "time") +
               " in RecordingTime, which needs a " + (date ? "year" : "date") + " first";
      if (date) {
        const std::u16string rest = stamp.size() > 10 ? stamp.substr(10) : u"";
        stamp = value.empty() ? stamp.substr(0, 4)
                              : stamp.substr(0, 4) + u'-' + value.substr(2, 2) + u'-' + value.substr(0, 2) + rest;
      } else {
        stamp = stamp.substr(0, 10);
        if (!value.empty()) stamp += u'T' + value.substr(0, 2) + u':' + value.substr(2, 2);
      }
      set("RecordingTime", stamp);
      return {};
    }
    default:
      // Clearing a field the version has no frame for asks for what the save does anyway.
      if (value.empty()) {
        text.Set(property, value);
        return {};
      }
      return refused;
  }
}

// The properties into the open tag; the first one it cannot take is the file's error.
std::string ApplyProperties(TID3v2Tag& tag, const std::vector<TPropertyEdit>& properties,
                            std::vector<std::string>& messages) {
  for (const TPropertyEdit& field : properties) {
    const TTextFrameProperty* found = FindTextFrameProperty(field.Property);
    if (found == nullptr) return "unknown field " + field.Name;
    const TTextFrameProperty& property = *found;
    const std::u16string value = Utf8ToUtf16(field.Value);
    if (!IsFrameSupported(property.Kind, tag.VersionToSave())) {
      const size_t before = messages.size();
      if (std::string error = SetInVersion(tag, field, property, value); !error.empty()) return error;
      if (messages.size() > before) return field.Name + ": " + messages.back();
      continue;
    }
    // Only encoded properties follow the tag's encoding; every other form is byte text.
    const uint8_t encoding = property.Form == TTextForm::Encoded ? uint8_t(tag.Encoding()) : uint8_t(ienISO_8859_1);
    if (!CanEncode(value, encoding))
      return field.Name + ": the text has characters that " + EncodingName(TID3v2Encoding(encoding)) +
             " cannot hold";
    const size_t before = messages.size();
    if (!tag.TextFrames().Set(property, value))
      return field.Name + ": " + (messages.size() > before ? messages.back() : "the value was refused");
  }
  return {};
}

// Every frame of each identifier: by the name as read, and in a tag of another version
// by the kind it stands for (APIC also deletes the PIC frames of a 2.2 tag).
int DeleteFramesByID(TID3v2Tag& tag, const std::vector<std::string>& ids) {
  int deleted = 0;
  for (const std::string& id : ids) {
    TID3v2FrameID kind = FrameNameToID(MakeFrameName(id), 4);
    if (kind == fiUnknown) kind = FrameNameToID(MakeFrameName(id), 3);
    TID3v2Frames& frames = tag.Frames();
    for (int i = frames.Count() - 1; i >= 0; --i) {
      const TID3v2Frame& frame = frames[i];
      if (frame.Name() == id || (kind != fiUnknown && frame.FrameID() == kind)) {
        frames.Delete(i);
        ++deleted;
      }
    }
  }
  return deleted;
}

// The popularimeter of the rating's e-mail address gets the rating and keeps its play
// counter; one for an address the tag lacks is added after the others.
void SetRating(TID3v2Tag& tag, const TRatingEdit& rating) {
  const TID3v2Popularimeter& list = tag.Popularimeter();
  int index = list.ItemCount();
  uint32_t counter = 0;
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::string email;
    uint8_t stored = 0;
    uint32_t count = 0;
    list.Find(email, stored, count, i);
    if (email == rating.EMail) {
      index = i;
      counter = count;
      break;
    }
  }
  list.Add(rating.EMail, rating.Rating, counter, index);
}

// The user texts or URLs of the open tag with each of `given` put in by description.
template <class TItem, class TMake>
void MergeUserItems(std::vector<TItem>& items, const std::vector<TUserItemEdit>& given, const TMake& make) {
  for (const TUserItemEdit& g : given) {
    const QString description = FromUtf8(g.Description);
    const auto same = std::find_if(items.begin(), items.end(),
                                   [&](const TItem& item) { return item.Description == description; });
    if (g.Value.empty()) {
      if (same != items.end()) items.erase(same);
    } else if (same != items.end()) {
      *same = make(description, g.Value);
    } else {
      items.push_back(make(description, g.Value));
    }
  }
}

// The total the tag holds beside its Track or Disk number.
QString TotalOf(TID3v2Tag& tag, const char* property) {
  QString number, total;
  SplitAtSlash(QString::fromStdU16String(tag.TextFrames().Get(*FindTextFrameProperty(property))), number, total);
  return total;
}

// The tag's comments with the first one given `content` and `language` (its description
// kept; its language kept when another comment has that key), or one new comment when
// the tag has none. The others are written back as they are, so the save keeps them.
std::vector<TID3Comments> CommentsWithFirst(TID3v2Tag& tag, const QString& content, const QByteArray& language) {
  std::vector<TID3Comments> comments = savesteps::ReadLanguageTexts<TID3Comments>(tag.Comments());
  if (comments.empty()) comments.push_back({});
  comments.front().Content = content;
  // A tag holds one comment per language and description, so the save would merge the
  // first into another comment that has the default language and its description; it
  // keeps its own language then, and the other comment its text.
  bool taken = false;
  for (size_t i = 1; i < comments.size(); ++i)
    taken = taken || (comments[i].Language == language && comments[i].Description == comments.front().Description);
  if (!taken) comments.front().Language = language;
  return comments;
}

// The ID3v1 track of an ID3v2 track text: the number before the first "/". Anything
// else (an empty text, letters, a number ID3v1 cannot hold) is no track rather than an
// error that would stop the whole batch.
uint8_t ID3v1TrackOf(const std::u16string& text) {
  try {
    return ID3v1TrackNumber(QString::fromStdU16String(text.substr(0, text.find(u'/'))).trimmed());
  } catch (const std::invalid_argument&) {
    return 0;
  }
}

// Closing looks the file up; the save has failed already, and that error is the one to tell.
template <class TTag>
void CloseQuietly(TTag& tag) {
  try {
    if (tag.Active()) tag.Close();
  } catch (const ETagError&) {
  }
}

}  // namespace

// One SaveEdit: the state of one file's write, step by step.
struct TEditRun {
  TEditRun(TTagWriter& writer, const TTagEdit& edit, TSaveMode mode, std::string path)
      : W(writer), Edit(edit), Mode(mode), Path(std::move(path)) {}
  TTagWriter& W;
  const TTagEdit& Edit;
  const TSaveMode Mode;
  const std::string Path;
  TSaveReport Report;
  // The one handle every read and the write go through.
  TFileSystem* Fs = nullptr;
  TReadCache* Cache = nullptr;
  // A write the system reports only when the file is closed fails the save here.
  void Release() { Cache->Release(); }
  bool V1 = false;
  bool V2 = false;
  // Nothing is written but what is taken out: a file that is no MPEG audio is not
  // refused, as Remove Tags does not refuse one.
  bool TakesAwayOnly = false;
  bool EraseID3v1 = false;
  // What the engine said while the edit went in.
  std::vector<std::string> Messages;

  bool DryRun() const { return Mode == TSaveMode::DryRun; }
  bool ChangesFields() const {
    const TTagEdit& e = Edit;
    return std::any_of(e.Checks.begin(), e.Checks.end(), [](bool c) { return c; }) || !e.Properties.empty() ||
           !e.ID3v1Fields.empty() || !e.UserTexts.empty() || !e.UserURLs.empty() || !e.Ratings.empty() ||
           e.PlayCount || !e.DeleteFrameIDs.empty() || !e.DeleteFrameKinds.empty() || e.ID3v1Track ||
           e.ReencodeTexts ||
           (e.ID3v1Checks && std::any_of(e.ID3v1Checks->begin(), e.ID3v1Checks->end(), [](bool c) { return c; }));
  }

  // Opens the one handle before any tag reads through it, and looks at what it opened
  // (the status the open takes anyway): only a regular file is read and written, as a
  // pipe would hold the read up and a device take the write. A missing file is told as
  // the tags tell it.
  void OpenHandle() {
    std::unique_ptr<TFile> file;
    try {
      file = Fs->Open(Path, TOpenMode::Read);
    } catch (const EFileError& e) {
      if (e.Error() == ENOENT || e.Error() == ENOTDIR) throw EFileError("open", Path, ENOENT);
      throw;
    }
    TFileStatus status;
    if (file->Status(status) && !status.IsRegular) throw EFileError("open", Path, EINVAL);
  }

  template <class TTag>
  void Open(TTag& tag) {
    tag.SetFileName(Path);
    tag.Open();
    // The components take a missing file for one without tags; writing into it must not
    // pass for success.
    if (!tag.Active()) throw EFileError("open", Path, ENOENT);
  }

  // The version and encoding the open ID3v2 tag is saved in.
  void ChooseVersion() {
    TID3v2Tag& tag = W.ID3v2Tag;
    if (Edit.Version.AsRead) {
      const int major = tag.Header().Exists() ? tag.Header().MajorVersion() : 0;
      const TID3v2VersionToSave version = Edit.Version.Version.value_or(DefaultVersion(major));
      const TID3v2Encoding encoding = Edit.Version.Encoding.value_or(DefaultEncoding(version));
      Report.Version = version;
      Report.Encoding = encoding;
      if (std::string error = CheckVersionEncoding(version, encoding); !error.empty())
        throw std::runtime_error(error);
      tag.SetVersionToSave(version);
      tag.SetEncoding(encoding);
    }
    Report.Version = tag.VersionToSave();
    Report.Encoding = tag.Encoding();
  }

  void ThrowFirstMessage(size_t from) const {
    if (Edit.RefuseOnEngineMessage && Messages.size() > from) throw std::runtime_error(Messages[from]);
  }

  void ApplyFields();
  void ApplyID3v1Fields();
  void ApplyRemovals();
  bool ApplySync();
  bool ApplyRepair();
  void Write();
  void WritePaste();
  void WriteEnds();
  // `head` in place of the ID3v2 region when given, `tail` in place of the ID3v1 tag (and
  // of the Lyrics3 block in front of it with `withLyrics`) when given.
  void ReplaceEnds(const QByteArray* head, const QByteArray* tail, bool withLyrics);
  bool PlainRemoval();
};

void TEditRun::ApplyFields() {
  TID3v2Tag& tag = W.ID3v2Tag;
  TID3v1Tag& v1 = W.ID3v1Tag;
  // The edit's values as they are, copied only for a file whose own values join them:
  // a batch writes the same values into every file.
  std::optional<TExtendedValues> joined;
  const auto own = [&]() -> TExtendedValues& {
    if (!joined) joined = Edit.Values;
    return *joined;
  };
  TExtendedChecks checks = Edit.Checks;
  std::vector<TPropertyEdit> fallbacks;
  if (V2) {
    if (Edit.ReencodeTexts)
      for (const TTextFrameProperty& property : TextFrameProperties()) {
        if (property.Form != TTextForm::Encoded) continue;
        const std::u16string text = tag.TextFrames().Get(property);
        if (text.empty()) continue;
        if (!CanEncode(text, uint8_t(tag.Encoding())))
          throw std::runtime_error(std::string(property.Name) + ": the text has characters that " +
                                   EncodingName(tag.Encoding()) + " cannot hold");
        tag.TextFrames().Set(property, text);
      }
    Report.DeletedFrames += DeleteFramesByID(tag, Edit.DeleteFrameIDs);
    for (const TID3v2FrameID kind : Edit.DeleteFrameKinds)
      for (int i = tag.Frames().Count() - 1; i >= 0; --i)
        if (tag.Frames()[i].FrameID() == kind) tag.Frames().Delete(i);
    std::vector<int> positions = Edit.DeleteFramePositions;
    // From the highest place down, so each deletion leaves the places still to delete
    // where they were.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int position : positions)
      if (position >= 0 && position < tag.Frames().Count()) {
        tag.Frames().Delete(position);
        ++Report.DeletedFrames;
      }
    // A text field whose frame the version to save lacks goes where every text-frame
    // property of that kind goes (OriginalReleaseYear of a 2.4 tag into
    // OriginalReleaseTime), or is refused naming the version.
    if (Edit.PropertiesForMissingFrames)
      for (const TExtendedFieldInfo& info : ExtendedFields()) {
        if (!checks[info.Field] || (info.Kind != xkText && info.Kind != xkInitialKey)) continue;
        const TTextFrameProperty* property = FindTextFrameProperty(info.Property);
        if (property == nullptr || IsFrameSupported(property->Kind, tag.VersionToSave())) continue;
        checks[info.Field] = false;
        fallbacks.push_back({info.Property, info.Property, Edit.Values.Texts[size_t(info.Field)].toStdString()});
      }
    const std::vector<TPropertyEdit>* lists[] = {&Edit.Properties, &fallbacks};
    for (const std::vector<TPropertyEdit>* list : lists)
      if (std::string refused = ApplyProperties(tag, *list, Messages); !refused.empty())
        throw std::runtime_error(refused);
    if (Edit.KeepTrackTotal && checks[xfTrack]) own().TrackTotal = TotalOf(tag, "Track");
    if (Edit.KeepDiskTotal && checks[xfDisk]) own().DiskTotal = TotalOf(tag, "Disk");
    if (Edit.MemoIntoFirstComment && checks[xfComment])
      own().Comments = CommentsWithFirst(tag, Edit.Values.CommentMemo, *Edit.MemoIntoFirstComment);
    if (!Edit.UserTexts.empty()) {
      for (int i = 0; i < tag.UserText().ItemCount(); ++i) {
        std::u16string description, text;
        tag.UserText().Find(description, text, i);
        own().UserTexts.push_back({QString::fromStdU16String(description), QString::fromStdU16String(text)});
      }
      MergeUserItems(own().UserTexts, Edit.UserTexts, [](const QString& description, const std::string& text) {
        return TID3UserText{description, FromUtf8(text)};
      });
      checks[xfUserTexts] = true;
    }
    if (!Edit.UserURLs.empty()) {
      for (int i = 0; i < tag.UserURL().ItemCount(); ++i) {
        std::u16string description;
        std::string url;
        tag.UserURL().Find(description, url, i);
        own().UserURLs.push_back({QString::fromStdU16String(description), QByteArray::fromStdString(url)});
      }
      MergeUserItems(own().UserURLs, Edit.UserURLs, [](const QString& description, const std::string& url) {
        return TID3UserUrl{description, URLFrameBytes(FromUtf8(url))};
      });
      checks[xfUserURLs] = true;
    }
  }
  const TExtendedValues& values = joined ? *joined : Edit.Values;
  const TExtendedChecks v1Checks = Edit.ID3v1Checks.value_or(Edit.Checks);
  const bool newV1 = Edit.CompleteNewID3v1 && V1 && !v1.Exists();
  if (V1) WriteExtendedID3v1(W, values, v1Checks);
  // Frames deleted by their places and nothing else (the extended editor's frame list):
  // the rest of the tag is committed as it was read, its header and its texts' case too.
  const bool onlyPlaces = !Edit.DeleteFramePositions.empty() && !ChangesFields();
  if (V2 && !onlyPlaces) {
    WriteExtendedID3v2(W, values, checks);
    for (const TRatingEdit& rating : Edit.Ratings) SetRating(tag, rating);
    if (Edit.PlayCount) tag.SetPlayCounter(*Edit.PlayCount);
  }
  if (newV1) {
    // The file's values after the save: the ID3v2 tag as it is to be written, or as the
    // file holds it when it is not written.
    if (V2) {
      W.FillNewID3v1(tag);
    } else {
      TID3v2Tag source(Fs);
      source.SetFileName(Path);
      source.Open();
      W.FillNewID3v1(source);
    }
    // The edit's own fields over them, as it wrote them a moment ago.
    WriteExtendedID3v1(W, values, v1Checks);
  }
  if (V1 && Edit.ID3v1Track) v1.SetTrack(*Edit.ID3v1Track);
}

// The ID3v1 fields, checked and stored in memory. ID3v1 is single-byte text of fixed
// widths: a longer text is cut by the format (and reported); a text the code page cannot
// hold is approximated, refused or leaves the field as it was, by V1Text.
void TEditRun::ApplyID3v1Fields() {
  TID3v1Tag& v1 = W.ID3v1Tag;
  for (const TID3v1FieldEdit& field : Edit.ID3v1Fields) {
    const std::u16string value = Utf8ToUtf16(field.Value);
    if (field.Name == "Track") {
      // Read as every save reads an ID3v1 track ("0007" and "+7" are 7).
      try {
        v1.SetTrack(ID3v1TrackNumber(FromUtf8(field.Value)));
      } catch (const std::invalid_argument&) {
        throw std::runtime_error("Track: ID3v1 holds a track number from 0 to 255, not " + field.Value);
      }
      continue;
    }
    if (field.Name == "Genre") {
      const bool number = !value.empty() && value.size() <= 3 && AllDigits(value);
      if (number) {
        if (std::stoi(field.Value) > 255)
          throw std::runtime_error("Genre: ID3v1 holds a genre number from 0 to 255, not " + field.Value);
        v1.SetGenre(uint8_t(std::stoi(field.Value)));
      } else if (value.empty()) {
        v1.SetGenre(255);
      } else {
        const uint8_t before = v1.Genre();
        v1.SetGenre(255);
        v1.SetGenreAsString(value);
        if (v1.Genre() == 255) {
          v1.SetGenre(before);
          throw std::runtime_error("Genre: \"" + field.Value + "\" is not an ID3v1 genre name");
        }
      }
      continue;
    }
    std::optional<std::string> encoded;
    try {
      encoded = W.ID3v1Text(field.Name.c_str(), value);
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(e.what());
    }
    if (!encoded) continue;  // kept as it was
    const size_t width = field.Name == "Year" ? 4 : 30;
    if (encoded->size() > width)
      Report.Warnings.push_back(field.Name + ": ID3v1 keeps the first " + std::to_string(width) + " bytes");
    if (field.Name == "Title") v1.SetTitle(*encoded);
    else if (field.Name == "Artist") v1.SetArtist(*encoded);
    else if (field.Name == "Album") v1.SetAlbum(*encoded);
    else if (field.Name == "Year") v1.SetYear(*encoded);
    else if (field.Name == "Comment") v1.SetComment(*encoded);
  }
}

void TEditRun::ApplyRemovals() {
  TID3v1Tag& v1 = W.ID3v1Tag;
  // A tag without frames is erased by its commit.
  if (V2 && Edit.RemoveID3v2) {
    Report.RemovedID3v2 = W.ID3v2Tag.Header().Exists();
    W.ID3v2Tag.Frames().Clear();
  }
  if (!V1) return;
  if (Edit.RemoveID3v1) {
    EraseID3v1 = true;
    Report.RemovedID3v1 = v1.Exists();
    Report.RemovedLyrics3 = v1.Exists() && v1.Lyrics().Exists();
  } else if (Edit.RemoveLyrics3) {
    // The ID3v1 tag stays (or is written for its fields) without the block; without
    // either, the block at the end is erased.
    Report.RemovedLyrics3 = v1.Lyrics().Exists();
    if (v1.Exists() || !Edit.ID3v1Fields.empty()) v1.Lyrics().Fields().Clear();
    else EraseID3v1 = true;
  }
}

// Copies the six fields from one tag kind to the other. False when nothing would change.
bool TEditRun::ApplySync() {
  TID3v2Tag& v2 = W.ID3v2Tag;
  TID3v1Tag& v1 = W.ID3v1Tag;
  TID3v2TextFrames& frames = v2.TextFrames();
  const bool toV2 = *Edit.SyncDirection == 0;
  const bool overwrite = Edit.SyncOverwrite;
  V1 = !toV2;
  V2 = toV2;
  // Copying from a tag that is not there would only wipe the other one.
  if (!(toV2 ? v1.Exists() : v2.Header().Exists())) {
    Report.SyncResult = 1;
    return false;
  }
  // With overwrite every field is replaced, an empty one too; without it only the
  // target fields that are empty are filled, and a file where nothing would change is
  // not written at all (its date and bytes stay).
  bool changed = overwrite;
  if (toV2) {
    const auto take = [&](const std::u16string& current, const std::u16string& value,
                          void (TID3v2TextFrames::*set)(std::u16string_view)) {
      if (overwrite || (current.empty() && !value.empty())) {
        (frames.*set)(value);
        changed = true;
      }
    };
    // ID3v1 track 0 means no track: it becomes no track text rather than "0".
    const std::u16string track = v1.Track() == 0 ? std::u16string() : AnsiToWide(std::to_string(v1.Track()));
    take(frames.Album(), v1.ToText(v1.Album()), &TID3v2TextFrames::SetAlbum);
    take(frames.Artist(), v1.ToText(v1.Artist()), &TID3v2TextFrames::SetArtist);
    take(frames.Genre(), v1.GenreAsString(), &TID3v2TextFrames::SetGenre);
    take(frames.Title(), v1.ToText(v1.Title()), &TID3v2TextFrames::SetTitle);
    take(frames.Track(), track, &TID3v2TextFrames::SetTrack);
    // The year as the list shows it: a 2.4 tag keeps it in its recording time, which an
    // ID3v1 year must not replace unasked.
    take(ShownYear(v2).Text, v1.ToText(v1.Year()), &TID3v2TextFrames::SetYear);
  } else {
    // The year the list and the panel show: a 2.4 tag (and many 2.3 ones) keeps it in
    // the recording time, of which ID3v1 takes the first four characters.
    const std::u16string year = ShownYear(v2).Text.substr(0, 4);
    // A text the code page cannot hold is refused before anything changes (a field
    // that would not be copied is not looked at).
    if (W.Settings.V1Text == TV1Text::Refuse) {
      const auto check = [&](const char* field, const std::string& current, const std::u16string& text) {
        if (overwrite || current.empty()) RefuseUnencodable(v1, field, text);
      };
      check("Title", v1.Title(), frames.Title());
      check("Artist", v1.Artist(), frames.Artist());
      check("Album", v1.Album(), frames.Album());
      check("Year", v1.Year(), year);
    }
    // A text the page cannot hold is approximated, or the field keeps what it has.
    const auto take = [&](const char* field, const std::string& current, const std::u16string& text,
                          void (TID3v1Tag::*set)(std::string)) {
      if (!overwrite && !current.empty()) return;
      std::optional<std::string> value = W.ID3v1Text(field, text);
      if (value && (overwrite || !value->empty())) {
        (v1.*set)(std::move(*value));
        changed = true;
      }
    };
    take("Album", v1.Album(), frames.Album(), &TID3v1Tag::SetAlbum);
    take("Artist", v1.Artist(), frames.Artist(), &TID3v1Tag::SetArtist);
    if (overwrite || v1.GenreAsString().empty()) {
      // A name that is not in the genre table leaves the genre as it is.
      const uint8_t before = v1.Genre();
      v1.SetGenreAsString(frames.Genre());
      changed = changed || v1.Genre() != before;
    }
    take("Title", v1.Title(), frames.Title(), &TID3v1Tag::SetTitle);
    const uint8_t track = ID3v1TrackOf(frames.Track());
    if (overwrite || (v1.Track() == 0 && track != 0)) {
      v1.SetTrack(track);
      changed = true;
    }
    take("Year", v1.Year(), year, &TID3v1Tag::SetYear);
  }
  if (!changed) Report.SyncResult = 2;
  return changed;
}

// What could be read of the ID3v2 tag, to be written anew in the version it was read
// in. False for a sound tag, or a file without one.
bool TEditRun::ApplyRepair() {
  TID3v2Tag& tag = W.ID3v2Tag;
  Report.Problems = tag.ReadWarnings();
  if (!tag.Header().Exists() || !tag.NeedsRepair()) return false;
  Report.Unreadable = tag.DropUnreadable();
  const int major = tag.Header().MajorVersion();
  if (major < 2 || major > 4) return false;
  // The version read, whatever the settings say: a repair changes nothing but what
  // could not be read.
  tag.SetVersionToSave(TID3v2VersionToSave(major - 2));
  Report.Version = tag.VersionToSave();
  Report.Encoding = tag.Encoding();
  return true;
}

void TEditRun::Write() {
  TID3v2Tag& v2 = W.ID3v2Tag;
  TID3v1Tag& v1 = W.ID3v1Tag;
  if (!V1 || !V2) {
    if (EraseID3v1) v1.Erase();
    else if (V1) v1.Commit();
    else v2.Commit();
    return;
  }
  // Both ends are planned in memory and written in one step: a failure leaves the file
  // exactly as it was, never with a new ID3v1 end beside the old ID3v2 tag.
  TID3v1Tag::TFileTail tail;
  TID3v2Tag::TRegionPlan region;
  const bool planned1 = EraseID3v1 ? v1.PlanErase(tail) : v1.PlanCommit(tail);
  const bool planned2 = v2.PlanCommit(region);
  if (!planned1 || !planned2) {
    // One tag refused (its message shown), nothing to erase, or the file gone: the other
    // is written alone.
    if (planned1) EraseID3v1 ? v1.Erase() : v1.Commit();
    if (planned2) v2.Commit();
    return;
  }
  const TFileStatus status = MakeOwnerWritable(*Fs, Path);
  if (!status.Exists) return;
  WriteFileEnds(*Fs, Path, {region.Region.Span(), region.OldRegion, tail.Base, tail.Old, tail.Bytes}, status);
  if (EraseID3v1) v1.FinishErase();
  else v1.FinishCommit();
  v2.FinishCommit(region);
}

// The clipboard's streams in place of the file's tags, both ends in one step: whatever
// fails, the file is either as it was or fully pasted.
void TEditRun::WritePaste() {
  const TTagClipboard& clipboard = *Edit.Paste;
  const bool pasteV1 = V1 && !clipboard.ID3v1TagStream.isEmpty();
  const bool pasteV2 = V2 && !clipboard.ID3v2TagStream.isEmpty();
  if (!pasteV1 && !pasteV2) return;
  RefuseOtherContent(*Fs, Path);
  Report.Written = true;
  if (DryRun()) return;
  // Without the Lyrics3 setting the file's block stays; only the 128-byte tag is replaced.
  const bool withLyrics = W.ID3v1Tag.EditLyrics();
  const QByteArray tail =
      withLyrics ? clipboard.ID3v1TagStream : clipboard.ID3v1TagStream.right(qsizetype(kID3v1BlockSize));
  ReplaceEnds(pasteV2 ? &clipboard.ID3v2TagStream : nullptr, pasteV1 ? &tail : nullptr, withLyrics);
}

// The bytes the file once held at its ends, put back as they were: no look at the
// content, which the file had then as now.
void TEditRun::WriteEnds() {
  Report.Written = true;
  if (DryRun()) return;
  ReplaceEnds(&Edit.Ends->Head, &Edit.Ends->Tail, true);
}

// Both ends in one step: whatever fails, the file is either as it was or has both.
void TEditRun::ReplaceEnds(const QByteArray* head, const QByteArray* tail, bool withLyrics) {
  TWriteProtectionScope writable(*Fs, Path, W.WriteProtection);
  const TFileStatus status = MakeOwnerWritable(*Fs, Path);
  const TFileLayout layout = MeasureLayout(*Fs, Path);
  const uint64_t keepFrom = head ? layout.ID3v2Region : 0;
  uint64_t keepTo = layout.Size;
  if (tail) keepTo -= layout.ID3v1Length + (withLyrics ? layout.Lyrics3Length : 0);
  // An ID3v1 block found inside the old ID3v2 region goes with that region.
  keepTo = std::max(keepTo, keepFrom);
  const QByteArray oldTail = ReadRange(*Fs, Path, keepTo, layout.Size - keepTo);
  const QByteArray none;
  WriteFileEnds(*Fs, Path, {Span(head ? *head : none), keepFrom, keepTo, Span(oldTail), Span(tail ? *tail : none)},
                status);
  Release();
  writable.Restore();
}

// Whole tags out and nothing else, cut by the file as it is: the engine's own Erase for
// one end, one step for both. False when the file has none of them.
bool TEditRun::PlainRemoval() {
  const TFileLayout layout = MeasureLayout(*Fs, Path);
  const bool v1 = Edit.RemoveID3v1;
  const uint64_t region = Edit.RemoveID3v2 ? layout.ID3v2Region : 0;
  // A Lyrics3 block is only found in front of an ID3v1 tag (or, without one, at the very
  // end): it goes with the tag, or it would be left where no reader looks for it and be
  // taken for audio. Without a tag it goes only when asked for.
  const bool lyrics = v1 && layout.Lyrics3Length > 0 &&
                      (layout.ID3v1Length > 0 || Edit.RemoveLyrics3 || W.ID3v1Tag.EditLyrics());
  const uint64_t tail = v1 ? layout.ID3v1Length + (lyrics ? layout.Lyrics3Length : 0) : 0;
  Report.RemovedID3v1 = v1 && layout.ID3v1Length > 0;
  Report.RemovedID3v2 = region > 0;
  Report.RemovedLyrics3 = lyrics;
  if (region == 0 && tail == 0) return false;
  Report.Written = true;
  if (DryRun()) return true;
  TWriteProtectionScope writable(*Fs, Path, W.WriteProtection);
  if (region == 0 || tail == 0) {
    if (tail > 0) {
      W.ID3v1Tag.SetEditLyrics(lyrics);
      Open(W.ID3v1Tag);
      W.ID3v1Tag.Erase();
    } else {
      Open(W.ID3v2Tag);
      W.ID3v2Tag.Erase();
    }
  } else {
    // Both in one step, so that a failure cannot leave the file with one tag gone and
    // the other still there.
    const TFileStatus status = MakeOwnerWritable(*Fs, Path);
    const uint64_t tailBase = std::max(layout.Size - tail, region);
    const QByteArray oldTail = ReadRange(*Fs, Path, tailBase, layout.Size - tailBase);
    WriteFileEnds(*Fs, Path, {{}, region, tailBase, Span(oldTail), {}}, status);
  }
  Release();
  writable.Restore();
  return true;
}

TSaveReport TTagWriter::SaveEdit(const QString& fileName, const TTagEdit& edit, TSaveMode mode) {
  return SaveEditAt(NativePath(fileName), edit, mode);
}

TSaveReport TTagWriter::SaveEditAt(const std::string& path, const TTagEdit& edit, TSaveMode mode) {
  TEditRun run(*this, edit, mode, path);
  TSaveReport& report = run.Report;
  const int writeTag = edit.WriteTag.value_or(Settings.WriteTag);
  run.V1 = writeTag == rtID3v1 || writeTag == rtBoth;
  run.V2 = writeTag == rtID3v2 || writeTag == rtBoth;
  const bool plainRemoval = (edit.RemoveID3v1 || edit.RemoveID3v2) && !run.ChangesFields() &&
                            (!edit.RemoveLyrics3 || edit.RemoveID3v1) && !edit.Paste && !edit.Ends &&
                            !edit.SyncDirection && !edit.Repair;
  if (!edit.SyncDirection && !edit.Repair && !edit.Ends && !plainRemoval && !run.V1 && !run.V2) return report;
  Approximated.clear();

  // The settings this edit writes with; the writer's own come back after it, as do the
  // version and encoding a file may have changed.
  const TSaveSettings configured = Settings;
  const bool editLyrics = ID3v1Tag.EditLyrics();
  const auto restore = qScopeGuard([this, configured, editLyrics, version = ID3v2Tag.VersionToSave(),
                                    encoding = ID3v2Tag.Encoding()] {
    Settings = configured;
    ID3v1Tag.SetEditLyrics(editLyrics);
    ID3v2Tag.SetVersionToSave(version);
    ID3v2Tag.SetEncoding(encoding);
  });
  if (edit.CaseLetters) Settings.CaseLetters = *edit.CaseLetters;
  if (edit.Unsynchronise) Settings.UnsynchroniseID3 = *edit.Unsynchronise;
  const bool keepDate = edit.KeepDate.value_or(Settings.ModifyFileDate) && mode == TSaveMode::Write;
  // The name in Qt's form only where the date is kept: a batch of the command line
  // hands native paths over, and turning each into a QString and back cost more than
  // the rest of the save's bookkeeping.
  const QString fileName = keepDate ? QFile::decodeName(QByteArray::fromStdString(path)) : QString();
  const std::optional<TFileTime> time = keepDate ? ReadFileTime(fileName) : std::nullopt;

  // Reading the tags, looking at the content and writing share one handle on the file
  // and read its two ends once.
  TReadCache one(ID3v2Tag.FileSystem(), true);
  run.Fs = &one;
  run.Cache = &one;
  const auto ownFileSystems = qScopeGuard([this, v1 = &ID3v1Tag.FileSystem(), v2 = &ID3v2Tag.FileSystem()] {
    ID3v1Tag.SetFileSystem(v1);
    ID3v2Tag.SetFileSystem(v2);
  });
  ID3v1Tag.SetFileSystem(&one);
  ID3v2Tag.SetFileSystem(&one);
  // The tags stay open on the file after a save: closing looks the file up again, and a
  // fault there, after everything was written, would pass a saved file off as a failed
  // one. Opening the next file reads it afresh. After a failure they are closed, so that
  // values refused or half applied are not left in them.
  try {
    if (edit.Paste || edit.Ends || plainRemoval) {
      if (!one.Status(run.Path).Exists) throw EFileError("open", run.Path, ENOENT);
      if (edit.Paste) run.WritePaste();
      else if (edit.Ends) run.WriteEnds();
      else run.PlainRemoval();
    } else {
      const bool sync = edit.SyncDirection.has_value();
      // The tags name the file before its handle is opened, so that a failed open leaves
      // neither of them on the file saved before.
      if (run.V1 || sync) ID3v1Tag.SetFileName(run.Path);
      if (run.V2 || sync || edit.Repair) ID3v2Tag.SetFileName(run.Path);
      run.OpenHandle();
      if (run.V1 || sync) run.Open(ID3v1Tag);
      if (run.V2 || sync || edit.Repair) run.Open(ID3v2Tag);
      if (edit.ReportCells) {
        if (run.V2 && ID3v2Tag.Header().Exists()) FillCellsFromID3v2(ID3v2Tag, report.CellsBefore);
        if (run.V1 && ID3v1Tag.Exists()) FillCellsFromID3v1(ID3v1Tag, report.CellsBefore);
      }
      bool changed = true;
      if (edit.Repair) {
        run.V1 = false;
        run.V2 = true;
        changed = run.ApplyRepair();
      } else {
        if (run.V2 || (sync && *edit.SyncDirection == 0)) run.ChooseVersion();
        if (run.V2 && edit.UnsynchroniseAsRead)
          Settings.UnsynchroniseID3 = ID3v2Tag.Header().Flags().Has(hfUnsynchronisation);
        if (sync) {
          changed = run.ApplySync();
        } else {
          // What the engine reports from here on is a value it refused: told to the
          // caller's handler as always, and refusing the file where the edit says so.
          // Only an edit that refuses on them or sets properties listens: the window's
          // saves leave the engine's messages to the window's own handler.
          const bool listen = edit.RefuseOnEngineMessage || edit.PropertiesForMissingFrames || !edit.Properties.empty();
          TTagErrorHandler outer;
          if (listen)
            outer = SetTagErrorHandler([&run, &outer](const std::string& caption, const std::string& text) {
              run.Messages.push_back(text);
              if (outer) outer(caption, text);
            });
          const auto restoreHandler = qScopeGuard([&outer, listen] {
            if (listen) SetTagErrorHandler(std::move(outer));
          });
          run.ApplyFields();
          run.ThrowFirstMessage(0);
          run.ApplyID3v1Fields();
          run.ApplyRemovals();
          run.TakesAwayOnly = !run.ChangesFields() && (edit.RemoveID3v1 || edit.RemoveID3v2 || edit.RemoveLyrics3);
        }
      }
      if (edit.ReportCells) {
        if (run.V2) FillCellsFromID3v2(ID3v2Tag, report.CellsAfter);
        if (run.V1) FillCellsFromID3v1(ID3v1Tag, report.CellsAfter);
      }
      if (changed) {
        // Last before writing, so that a refused value is told first.
        if (!run.TakesAwayOnly) RefuseOtherContent(one, run.Path);
        report.Written = true;
        if (mode == TSaveMode::Write) {
          // Last of all, so that a value the file cannot take is told before the question
          // of its protection; a forced write gives the file its mode back however it ends.
          TWriteProtectionScope writable(one, run.Path, WriteProtection);
          run.Write();
          run.Release();
          writable.Restore();
        }
      }
      if (run.V2 && report.Written) report.Dropped = ID3v2Tag.DroppedFrames();
    }
  } catch (...) {
    CloseQuietly(ID3v1Tag);
    CloseQuietly(ID3v2Tag);
    // A write that was put back may have touched the file's time.
    if (time) {
      try {
        RestoreFileTime(fileName, *time);
      } catch (const ETagError&) {
        // the save failed already; that error is the one to tell
      }
    }
    throw;
  }
  report.Approximated = Approximated;
  if (time && report.Written) RestoreFileTime(fileName, *time);
  return report;
}

TTagEdit PanelEdit(const TEditorValues& values, const TEditorChecks& checks) {
  TTagEdit edit;
  ExtendedFromPanel(values, checks, edit.Values, edit.Checks);
  return edit;
}

}  // namespace app
