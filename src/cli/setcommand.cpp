#include "setcommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <QFile>
#include <QScopeGuard>

#include "frametable.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "jsonwriter.h"
#include "mainsettings.h"
#include "tagoperations.h"
#include "textcodec.h"
#include "urltext.h"

namespace cli {

using namespace tags;

namespace {

constexpr const char* kV1FieldNames[] = {"Title", "Artist", "Album", "Year", "Comment", "Track", "Genre"};

bool IsV1FieldName(const std::string& name) {
  for (const char* n : kV1FieldNames)
    if (name == n) return true;
  return false;
}

// The editor panel's text fields by their property names, and the two names the panel
// gives its own edits.
struct TPanelText {
  const char* Name;
  app::TEditorField Field;
  QString app::TEditorValues::*Value;
  // The extended editor's field it is written through.
  app::TExtendedField Extended;
};
constexpr TPanelText kPanelTexts[] = {
    {"Title", app::efTitle, &app::TEditorValues::Title, app::xfTitle},
    {"Artist", app::efArtist, &app::TEditorValues::Artist, app::xfArtist},
    {"Album", app::efAlbum, &app::TEditorValues::Album, app::xfAlbum},
    {"BPM", app::efBPM, &app::TEditorValues::BPM, app::xfBPM},
    {"Genre", app::efGenre, &app::TEditorValues::Genre, app::xfGenre},
    {"Composer", app::efComposer, &app::TEditorValues::Composer, app::xfComposer},
    {"Copyright", app::efCopyright, &app::TEditorValues::Copyright, app::xfCopyright},
    {"EncodedBy", app::efEncodedBy, &app::TEditorValues::EncodedBy, app::xfEncodedBy},
    {"Publisher", app::efPublisher, &app::TEditorValues::Publisher, app::xfPublisher},
    {"RemixArtist", app::efRemixedBy, &app::TEditorValues::RemixedBy, app::xfRemixedBy},
    {"RemixedBy", app::efRemixedBy, &app::TEditorValues::RemixedBy, app::xfRemixedBy},
    {"Subtitle", app::efSubtitle, &app::TEditorValues::Subtitle, app::xfSubtitle},
    {"LengthTrack", app::efTrackLength, &app::TEditorValues::TrackLength, app::xfTrackLength},
    {"TrackLength", app::efTrackLength, &app::TEditorValues::TrackLength, app::xfTrackLength},
    {"ISRC", app::efISRC, &app::TEditorValues::ISRC, app::xfISRC},
    {"Lyricist", app::efLyricist, &app::TEditorValues::Lyricist, app::xfLyricist},
};

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// "LANG:DESC:TEXT" (the text may hold colons); an empty language is written as "XXX".
std::string SplitLanguageText(const std::string& name, const std::string& value, std::string& language,
                              std::string& description, std::string& text) {
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos) return name + " needs LANG:DESC:TEXT, got " + value;
  language = value.substr(0, first);
  description = value.substr(first + 1, second - first - 1);
  text = value.substr(second + 1);
  if (!language.empty() && (language.size() != 3 || !std::all_of(language.begin(), language.end(), [](char c) {
                              return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                            })))
    return name + ": the language is a code of three letters (eng), not " + language;
  if (text.empty()) return name + " needs a text after LANG:DESC:";
  return {};
}

tags::TImageMIMEType ImageTypeOf(const QByteArray& data) {
  if (data.startsWith("\xFF\xD8\xFF")) return tags::mtJpeg;
  if (data.startsWith("\x89PNG\r\n\x1A\n")) return tags::mtPng;
  if (data.startsWith("GIF87a") || data.startsWith("GIF89a")) return tags::mtGif;
  if (data.startsWith("BM")) return tags::mtBitmap;
  if (data.startsWith(QByteArray("II*\0", 4)) || data.startsWith(QByteArray("MM\0*", 4))) return tags::mtTiff;
  return tags::mtUnknown;
}

// "FILE:TYPE:DESC": the picture file, its type number (0-20) and its description.
std::string ParsePicture(const std::string& value, app::TID3Pictures& picture) {
  const size_t first = value.find(':');
  const size_t second = first == std::string::npos ? first : value.find(':', first + 1);
  if (second == std::string::npos) return "Picture needs FILE:TYPE:DESC, got " + value;
  const std::string file = value.substr(0, first);
  const std::string type = value.substr(first + 1, second - first - 1);
  const bool digits = std::all_of(type.begin(), type.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (type.empty() || type.size() > 2 || !digits || std::stoi(type) > 20)
    return "Picture: the type is a number from 0 to 20, not " + type;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return "Picture: cannot read " + file;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "Picture: cannot read " + file;
  if (bytes.empty()) return "Picture: " + file + " is empty";
  picture.PictureData = QByteArray(bytes.data(), qsizetype(bytes.size()));
  picture.ImageType = ImageTypeOf(picture.PictureData);
  if (picture.ImageType == tags::mtUnknown) return "Picture: " + file + " is no JPEG, PNG, GIF, BMP or TIFF image";
  picture.PictureType = tags::TID3v2PictureType(std::stoi(type));
  picture.Description = FromUtf8(value.substr(second + 1));
  return {};
}

// Puts one --field of the extended editor that the panel lacks into its values and
// ticks it. A URL is stored as its frame holds it: a character ISO-8859-1 lacks is
// percent-encoded rather than lost.
std::string AddExtendedField(const app::TExtendedFieldInfo& info, const TFieldAssignment& field,
                             TSetRequest& request) {
  app::TExtendedValues& x = request.Extended;
  const QString value = FromUtf8(field.Value);
  request.ExtendedChecks[info.Field] = true;
  switch (info.Kind) {
    case app::xkText:
    case app::xkInitialKey:
      // Through the extended write where the version to save has the frame (the initial
      // key as given, never cut to the property's three characters); see SaveFile.
      request.ExtendedGiven = true;
      x.Texts[info.Field] = value;
      request.ExtendedTexts.push_back({info.Field, {info.Property, field.Value}});
      return {};
    case app::xkURL: {
      request.ExtendedGiven = true;
      x.Texts[info.Field] = QString::fromLatin1(app::URLFrameBytes(value));
      request.PanelOnlyFields = true;
      // The frame's property holds the first frame of its kind; an empty value removes
      // every one, so that a second frame does not stand in for the removed one.
      static constexpr tags::TID3v2FrameID kURLFrames[] = {tags::fiWWWAudioFile,    tags::fiWWWAudioSource,
                                                            tags::fiWWWRadioStation, tags::fiWWWPublisher,
                                                            tags::fiWWWPayment,      tags::fiWWWCopyright};
      if (value.isEmpty()) request.EmptiedKinds.push_back(kURLFrames[info.Field - app::xfAudioFileURL]);
      return {};
    }
    case app::xkURLList:
      request.ExtendedGiven = true;
      request.PanelOnlyFields = true;
      // An empty value empties the list: every frame of the kind goes.
      if (info.Field == app::xfArtistURLs) {
        if (value.isEmpty()) x.OfficialArtists.clear();
        else x.OfficialArtists.push_back({app::URLFrameBytes(value)});
      } else {
        if (value.isEmpty()) x.CommercialInfos.clear();
        else x.CommercialInfos.push_back({app::URLFrameBytes(value)});
      }
      return {};
    default:
      // The lists of user texts and URLs have options of their own.
      return std::string(info.Property) + " is set with --" +
             (info.Kind == app::xkUserURLs ? "user-url" : "user-text") + " DESC=VALUE";
  }
}

// Puts one --field into the panel's values, or among the other properties.
std::string AddField(TFieldAssignment& field, TSetRequest& request) {
  // The extended editor's names in any case: the name as its table spells it.
  const app::TExtendedFieldInfo* extended = app::FindExtendedField(field.Name);
  const auto isPanelName = [](const std::string& name) {
    for (const TPanelText& t : kPanelTexts)
      if (name == t.Name) return true;
    return name == "Track" || name == "Disk" || name == "Year" || name == "Comment" || name == "Lyrics" ||
           name == "Picture";
  };
  if (!isPanelName(field.Name) && extended != nullptr && field.Name != extended->Property)
    field.Canonical = extended->Property;
  if (!isPanelName(field.Property()) && extended != nullptr) return AddExtendedField(*extended, field, request);
  if (!field.Canonical.empty()) {
    TFieldAssignment canonical{field.Canonical, field.Value};
    return AddField(canonical, request);
  }
  app::TEditorValues& v = request.Values;
  const QString value = FromUtf8(field.Value);
  const auto check = [&](app::TEditorField f) { request.Checks[f] = true; };
  for (const TPanelText& t : kPanelTexts)
    if (field.Name == t.Name) {
      v.*t.Value = value;
      check(t.Field);
      if (FindTextFrameProperty(field.Name) == nullptr) request.PanelOnlyFields = true;
      return {};
    }
  if (field.Name == "Track") {
    app::SplitAtSlash(value, v.Track, v.TrackTotal);
    check(app::efTrack);
  } else if (field.Name == "Disk") {
    app::SplitAtSlash(value, v.Disk, v.DiskTotal);
    check(app::efDisk);
  } else if (field.Name == "Year") {
    // The year as Year has always been written: its first four characters (a whole
    // date goes in through RecordingTime).
    v.Year = value.left(4);
    check(app::efYear);
  } else if (field.Name == "Comment" || field.Name == "Lyrics") {
    const bool comment = field.Name == "Comment";
    check(comment ? app::efComment : app::efLyrics);
    request.PanelOnlyFields = true;
    if (field.Value.empty()) return {};  // the list stays empty: every item goes
    std::string language, description, text;
    if (std::string error = SplitLanguageText(field.Name, field.Value, language, description, text); !error.empty())
      return error;
    // ID3v1 and Lyrics3 take the first item's text, as the panel's memo shows it.
    if (comment) {
      v.Comments.push_back({FromUtf8(text), FromUtf8(description), QByteArray::fromStdString(language)});
      if (v.Comments.size() == 1) v.CommentMemo = FromUtf8(text);
    } else {
      v.Lyrics.push_back({FromUtf8(text), FromUtf8(description), QByteArray::fromStdString(language)});
      if (v.Lyrics.size() == 1) v.LyricsMemo = FromUtf8(text);
    }
  } else if (field.Name == "Picture") {
    check(app::efPicture);
    request.PanelOnlyFields = true;
    if (field.Value.empty()) return {};
    app::TID3Pictures picture;
    if (std::string error = ParsePicture(field.Value, picture); !error.empty()) return error;
    v.Pictures.push_back(std::move(picture));
  } else if (FindTextFrameProperty(field.Name) != nullptr) {
    request.Properties.push_back(field);
  } else {
    return "unknown field " + field.Name;
  }
  return {};
}

}  // namespace

std::string ParseSetArguments(const TArguments& arguments, TSetRequest& request) {
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      request.Files.push_back(value);
    } else if (a.Is("--field")) {
      const size_t eq = value.find('=');
      if (eq == std::string::npos) return "--field needs NAME=VALUE, got " + value;
      TFieldAssignment field{value.substr(0, eq), value.substr(eq + 1)};
      if (std::string error = AddField(field, request); !error.empty()) return error;
      request.Fields.push_back(std::move(field));
    } else if (a.Is("--user-text") || a.Is("--user-url")) {
      // The description may be empty ("=TEXT"); the text or URL may hold "=".
      const size_t eq = value.find('=');
      if (eq == std::string::npos) return std::string(a.Option->Name) + " needs DESC=VALUE, got " + value;
      TFieldAssignment item{value.substr(0, eq), value.substr(eq + 1)};
      (a.Is("--user-text") ? request.UserTexts : request.UserURLs).push_back(std::move(item));
    } else if (a.Is("--rating")) {
      const size_t eq = value.rfind('=');
      const std::string number = eq == std::string::npos ? std::string() : value.substr(eq + 1);
      const bool digits = !number.empty() && number.size() <= 3 &&
                          std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (eq == std::string::npos || eq == 0 || !digits || std::stoi(number) > 255)
        return "--rating needs EMAIL=RATING, an e-mail address and a rating from 0 to 255, got " + value;
      // The address is ISO-8859-1 byte text in the frame; one it cannot hold is refused,
      // never stored as other characters.
      const QString email = FromUtf8(value.substr(0, eq));
      if (app::URLNeedsPercentEncoding(email))
        return "--rating: the e-mail address has characters a popularimeter cannot hold: " + value.substr(0, eq);
      request.Ratings.push_back({email.toLatin1().toStdString(), uint8_t(std::stoi(number))});
    } else if (a.Is("--play-count")) {
      const bool digits = !value.empty() && value.size() <= 10 &&
                          std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || std::stoull(value) > 0xFFFFFFFFull)
        return "--play-count needs a whole number from 0 to 4294967295, got " + value;
      request.PlayCount = uint32_t(std::stoull(value));
    } else if (a.Is("--delete-frame")) {
      // Four characters, upper-case letters and digits, the first a letter: what every
      // frame identifier of 2.3 and 2.4 looks like.
      const bool id = value.size() == 4 && value[0] >= 'A' && value[0] <= 'Z' &&
                      std::all_of(value.begin(), value.end(), [](char c) {
                        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                      });
      if (!id)
        return "--delete-frame needs a frame identifier of four upper-case letters or digits (TXXX), not " + value;
      request.DeleteFrames.push_back(value);
    } else if (a.Is("--v1")) {
      const size_t eq = value.find('=');
      if (eq == std::string::npos) return "--v1 needs NAME=VALUE, got " + value;
      TFieldAssignment field{value.substr(0, eq), value.substr(eq + 1)};
      if (!IsV1FieldName(field.Name)) return "unknown ID3v1 field " + field.Name;
      request.V1Fields.push_back(std::move(field));
    } else if (a.Is("--remove")) {
      if (value == "v1") request.RemoveV1 = true;
      else if (value == "v2") request.RemoveV2 = true;
      else if (value == "lyrics3") request.RemoveLyrics3 = true;
      else return "--remove needs v1, v2 or lyrics3, got " + value;
    } else if (a.Is("--write-tag")) {
      if (value.size() != 1 || value[0] < '0' || value[0] > '2') return "--write-tag needs 0, 1 or 2";
      request.WriteTag = value[0] - '0';
      request.SaveOptionsGiven = true;
    } else if (a.Is("--case")) {
      if (value.size() != 1 || value[0] < '0' || value[0] > '4') return "--case needs 0, 1, 2, 3 or 4";
      request.CaseLetters = value[0] - '0';
      request.SaveOptionsGiven = true;
    } else if (a.Is("--unsync")) {
      request.Unsynchronise = true;
      request.SaveOptionsGiven = true;
    } else if (a.Is("--codepage")) {
      std::string error;
      if (const auto page = ParseCodePageOption(value, error)) request.CodePage = *page;
      else return error;
    } else if (a.Is("--v1-text")) {
      if (!app::V1TextOfWord(value, request.V1Text)) return "--v1-text needs approximate, refuse or keep, got " + value;
    } else if (a.Is("--keep-date")) {
      // Also for a removal, so not one of the save options a removal refuses.
      request.KeepDate = true;
    } else if (std::string error = ParseWriteOption(a, request.Options); !error.empty()) {
      return error;
    }
  }
  if (request.Files.empty()) return "set needs at least one FILE";
  if (request.Fields.empty() && request.V1Fields.empty() && !request.RemoveV1 && !request.RemoveV2 &&
      !request.RemoveLyrics3 && !request.FrameEdits())
    return "set needs at least one --field, --v1, --remove, --user-text, --user-url, --rating, --play-count or "
           "--delete-frame";
  if (request.FrameEdits() && (request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3))
    return "--remove cannot be combined with --user-text, --user-url, --rating, --play-count or --delete-frame";
  if (request.FrameEdits() && request.WriteTag == app::rtID3v1)
    return "--user-text, --user-url, --rating, --play-count and --delete-frame write ID3v2 frames, and "
           "--write-tag 0 writes no ID3v2 tag";
  if (request.ExtendedGiven && request.WriteTag == app::rtID3v1) {
    for (const TFieldAssignment& field : request.Fields)
      if (const app::TExtendedFieldInfo* info = app::FindExtendedField(field.Property());
          info != nullptr && request.ExtendedChecks[info->Field])
        return field.Name + " is an ID3v2 field, and --write-tag 0 writes no ID3v2 tag";
  }
  if (request.RemoveV2 && !request.Fields.empty()) return "--remove v2 and --field contradict each other";
  if (request.RemoveV1 && !request.V1Fields.empty()) return "--remove v1 and --v1 contradict each other";
  const bool removing = request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3;
  if (removing && request.PanelOnlyFields)
    return "--remove takes text-frame properties only, not Comment, Lyrics, Picture, RemixedBy, TrackLength or a URL";
  if (removing && request.SaveOptionsGiven) return "--remove cannot be combined with --write-tag, --case or --unsync";
  if (removing && request.KeepDate && !IsPlainRemoval(request))
    return "--keep-date with --remove needs v1 or v2 alone: no --field, no --v1, no lyrics3 without v1";
  if (request.WriteTag == app::rtID3v1 && !request.Properties.empty())
    return request.Properties.front().Name + " is an ID3v2 field, and --write-tag 0 writes no ID3v2 tag";
  return CheckWriteOptions(request.Options);
}

namespace {

bool AllDigits(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A field of the year-and-date family that the version to save has no frame for goes
// into the frames that hold the same there: a time stamp below 2.4 into year, date
// ("DDMM") and time ("HHMM"); a date or a time in 2.4 into the recording time, which
// must then hold the rest of the stamp already. Any other field has no such home, and
// the engine would silently drop it: an error that names field and version (clearing
// it is no error). Returns the error; empty when the value went in.
std::string SetInVersion(TID3v2Tag& tag, const TFieldAssignment& field, const TTextFrameProperty& property,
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

// Throws what the file cannot take, before anything is changed.
std::string Apply(TID3v2Tag& tag, const TSetRequest& request, std::vector<std::string>& warnings) {
  for (const TFieldAssignment& field : request.Fields) {
    const TTextFrameProperty& property = *FindTextFrameProperty(field.Property());
    const std::u16string value = Utf8ToUtf16(field.Value);
    if (!IsFrameSupported(property.Kind, tag.VersionToSave())) {
      const size_t before = warnings.size();
      if (std::string error = SetInVersion(tag, field, property, value); !error.empty()) return error;
      if (warnings.size() > before) return field.Name + ": " + warnings.back();
      continue;
    }
    // Only encoded properties follow the tag's encoding; every other form is byte text.
    const uint8_t encoding = property.Form == TTextForm::Encoded ? uint8_t(tag.Encoding()) : uint8_t(ienISO_8859_1);
    if (!CanEncode(value, encoding))
      return field.Name + ": the text has characters that " +
             EncodingName(TID3v2Encoding(encoding)) + " cannot hold";
    const size_t before = warnings.size();
    if (!tag.TextFrames().Set(property, value))
      return field.Name + ": " + (warnings.size() > before ? warnings.back() : "the value was refused");
  }
  return {};
}

// The ID3v1 fields, checked and stored in memory. ID3v1 is single-byte text of fixed
// widths: a longer text is cut by the format (and reported); a text the code page cannot
// hold is approximated, refused or leaves the field as it was, by --v1-text.
std::string ApplyV1(app::TTagWriter& writer, const TSetRequest& request, std::vector<std::string>& warnings) {
  TID3v1Tag& v1 = writer.ID3v1Tag;
  for (const TFieldAssignment& field : request.V1Fields) {
    const std::u16string value = Utf8ToUtf16(field.Value);
    if (field.Name == "Track" || field.Name == "Genre") {
      int number = -1;
      if (!value.empty() && value.size() <= 3 && std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        number = std::stoi(field.Value);
      if (field.Name == "Track") {
        // Read as every save reads an ID3v1 track ("0007" and "+7" are 7).
        try {
          v1.SetTrack(app::ID3v1TrackNumber(FromUtf8(field.Value)));
        } catch (const std::invalid_argument&) {
          return "Track: ID3v1 holds a track number from 0 to 255, not " + field.Value;
        }
      } else if (number >= 0) {
        if (number > 255) return "Genre: ID3v1 holds a genre number from 0 to 255, not " + field.Value;
        v1.SetGenre(uint8_t(number));
      } else if (value.empty()) {
        v1.SetGenre(255);
      } else {
        const uint8_t before = v1.Genre();
        v1.SetGenre(255);
        v1.SetGenreAsString(value);
        if (v1.Genre() == 255) {
          v1.SetGenre(before);
          return "Genre: \"" + field.Value + "\" is not an ID3v1 genre name";
        }
      }
      continue;
    }
    std::optional<std::string> encoded;
    try {
      encoded = writer.ID3v1Text(field.Name.c_str(), value);
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    if (!encoded) continue;  // kept as it was
    const std::string bytes = encoded.value_or(std::string());
    const size_t width = field.Name == "Year" ? 4 : 30;
    if (bytes.size() > width)
      warnings.push_back(field.Name + ": ID3v1 keeps the first " + std::to_string(width) + " bytes");
    if (field.Name == "Title") v1.SetTitle(bytes);
    else if (field.Name == "Artist") v1.SetArtist(bytes);
    else if (field.Name == "Album") v1.SetAlbum(bytes);
    else if (field.Name == "Year") v1.SetYear(bytes);
    else if (field.Name == "Comment") v1.SetComment(bytes);
  }
  return {};
}

}  // namespace

namespace {

constexpr const char* kLyrics3RemovedToo =
    "the Lyrics3 block in front of the ID3v1 tag was removed with it: without the tag no reader finds it";

// What a write of one file tells its line besides the request.
struct TSetOutcome {
  TID3v2VersionToSave Version = ive2_3;
  TID3v2Encoding Encoding = ienUTF_16;
  // A Lyrics3 block that was not asked for went with the ID3v1 tag.
  bool Lyrics3Too = false;
  // The frames the version saved has no place for, left out of the tag.
  std::vector<std::string> Dropped;
  // How many frames --delete-frame took out.
  int Deleted = 0;
  // The ID3v1 and Lyrics3 fields written as an approximation of their text.
  std::vector<std::string> Approximated;
};

// The keys of one file's line after "file".
void WriteResult(TJsonWriter& json, const TSetRequest& request, const std::string& error, const TSetOutcome& outcome,
                 std::vector<std::string>& warnings) {
  if (error.empty()) {
    json.Key("ok").Value(true);
    json.Key("version").Value(VersionName(outcome.Version));
    json.Key("encoding").Value(EncodingName(outcome.Encoding));
    json.Key("fields").BeginArray();
    for (const TFieldAssignment& field : request.Fields) json.Value(field.Name);
    json.EndArray();
    json.Key("v1").BeginArray();
    for (const TFieldAssignment& field : request.V1Fields) json.Value(field.Name);
    json.EndArray();
    json.Key("removed").BeginArray();
    if (request.RemoveV1) json.Value("v1");
    if (request.RemoveV2) json.Value("v2");
    if (request.RemoveLyrics3 || outcome.Lyrics3Too) json.Value("lyrics3");
    json.EndArray();
    if (outcome.Lyrics3Too && !request.RemoveLyrics3) warnings.push_back(kLyrics3RemovedToo);
    // Only when there are any: a save in the version read never drops a frame, and the
    // line stays as it was for every script that compares it whole.
    if (!outcome.Dropped.empty()) {
      json.Key("dropped").BeginArray();
      for (const std::string& name : outcome.Dropped) json.Value(name);
      json.EndArray();
    }
    if (!request.DeleteFrames.empty()) json.Key("deleted").Value(outcome.Deleted);
    // Only when there are any, as "dropped".
    if (!outcome.Approximated.empty()) {
      json.Key("approximated").BeginArray();
      for (const std::string& name : outcome.Approximated) json.Value(name);
      json.EndArray();
    }
  } else {
    json.Key("ok").Value(false);
  }
}

// Every frame of each identifier: by the name as read, and in a tag of another version
// by the kind it stands for (APIC also deletes the PIC frames of a 2.2 tag).
void DeleteFrames(TID3v2Tag& tag, const std::vector<std::string>& ids, int& deleted) {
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
}

// The popularimeter of the rating's e-mail address gets the rating and keeps its play
// counter; one for an address the tag lacks is added after the others.
void SetRating(TID3v2Tag& tag, const TRatingAssignment& rating) {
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

// The user texts or URLs of the open tag with each of `given` put in: the item of the
// same description takes the value in its place (an empty value deletes it), a new
// description is added after the others.
template <class TItem, class TMake>
void MergeUserItems(std::vector<TItem>& items, const std::vector<TFieldAssignment>& given, const TMake& make) {
  for (const TFieldAssignment& g : given) {
    const QString description = FromUtf8(g.Name);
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

// The panel's fields of the request in the extended editor's values: the window writes
// every one of them through its own write, so the command line does too, and the same
// values give the same bytes (a new frame in the table's order, in the table's form).
void AddPanelValues(const TSetRequest& request, app::TExtendedValues& x, app::TExtendedChecks& checks) {
  const app::TEditorValues& v = request.Values;
  const app::TEditorChecks& ticked = request.Checks;
  for (const TPanelText& t : kPanelTexts)
    if (ticked[t.Field]) {
      x.Texts[t.Extended] = v.*t.Value;
      checks[t.Extended] = true;
    }
  if (ticked[app::efTrack]) {
    x.Texts[app::xfTrack] = v.Track;
    x.TrackTotal = v.TrackTotal;
    checks[app::xfTrack] = true;
  }
  if (ticked[app::efDisk]) {
    x.Texts[app::xfDisk] = v.Disk;
    x.DiskTotal = v.DiskTotal;
    checks[app::xfDisk] = true;
  }
  if (ticked[app::efYear]) {
    x.Texts[app::xfYear] = v.Year;
    checks[app::xfYear] = true;
  }
  if (ticked[app::efComment]) {
    x.Comments = v.Comments;
    x.CommentMemo = v.CommentMemo;
    checks[app::xfComment] = true;
  }
  if (ticked[app::efLyrics]) {
    x.Lyrics = v.Lyrics;
    x.LyricsMemo = v.LyricsMemo;
    checks[app::xfLyrics] = true;
  }
  if (ticked[app::efPicture]) {
    x.Pictures = v.Pictures;
    checks[app::xfCover] = true;
  }
}

// The panel's numbers refused with the words scripts have always read ("BPM: \"12a\" is
// not a valid integer value"), before the extended write would refuse them in its own.
std::string CheckPanelNumbers(const TSetRequest& request) {
  const auto refused = [](const char* name, const QString& value) {
    return std::string(name) + ": \"" + value.toStdString() + "\" is not a valid integer value";
  };
  for (const TPanelText& t : kPanelTexts) {
    if (t.Field != app::efBPM && t.Field != app::efTrackLength) continue;
    const QString& value = request.Values.*t.Value;
    if (!request.Checks[t.Field] || value.isEmpty()) continue;
    const char* name = app::ExtendedFields()[size_t(t.Extended)].Property;
    const TTextFrameProperty& property = *FindTextFrameProperty(name);
    const std::u16string text = value.toStdU16String();
    const std::u16string_view cut =
        property.Cut > 0 ? std::u16string_view(text).substr(0, size_t(property.Cut)) : std::u16string_view(text);
    if (!IsValidInteger(cut)) return refused(name, value);
  }
  // The year is its first four characters, digits (a whole date goes in through
  // RecordingTime).
  const QString& year = request.Values.Year;
  if (request.Checks[app::efYear] && !year.isEmpty() && !IsValidInteger(year.toStdU16String()))
    return refused("Year", year);
  return {};
}

// The fields of the extended editor through its write, as the window writes them: the
// named ones ticked, every other one unticked and kept as the file has it.
void WriteExtended(app::TTagWriter& writer, const TSetRequest& request, app::TExtendedChecks checks) {
  app::TExtendedValues values = request.Extended;
  AddPanelValues(request, values, checks);
  TID3v2Tag& tag = writer.ID3v2Tag;
  if (!request.UserTexts.empty()) {
    const TID3v2UserText& list = tag.UserText();
    for (int i = 0; i < list.ItemCount(); ++i) {
      std::u16string description, text;
      list.Find(description, text, i);
      values.UserTexts.push_back({QString::fromStdU16String(description), QString::fromStdU16String(text)});
    }
    MergeUserItems(values.UserTexts, request.UserTexts, [](const QString& description, const std::string& text) {
      return app::TID3UserText{description, FromUtf8(text)};
    });
    checks[app::xfUserTexts] = true;
  }
  if (!request.UserURLs.empty()) {
    const TID3v2UserURL& list = tag.UserURL();
    for (int i = 0; i < list.ItemCount(); ++i) {
      std::u16string description;
      std::string url;
      list.Find(description, url, i);
      values.UserURLs.push_back({QString::fromStdU16String(description), QByteArray::fromStdString(url)});
    }
    MergeUserItems(values.UserURLs, request.UserURLs, [](const QString& description, const std::string& url) {
      return app::TID3UserUrl{description, app::URLFrameBytes(FromUtf8(url))};
    });
    checks[app::xfUserURLs] = true;
  }
  // A value it refuses (std::invalid_argument naming the field) is this file's error,
  // with the file untouched.
  app::WriteExtendedID3v2(writer, values, checks);
}

// One writer for every file of a run: its tags keep their read buffers, which otherwise
// were allocated and freed (a cover picture's worth) for each file.
app::TTagWriter& Writer() {
  static app::TTagWriter writer;
  return writer;
}

// The fields through the extended editor's write, as its window saves them: only the
// named fields are ticked, so every other field keeps the file's value. The ID3v1 tag
// takes the panel's values through the panel's write, as it always has.
void SaveFile(const std::string& path, const TSetRequest& request, std::vector<std::string>& warnings,
              TSetOutcome& outcome) {
  const bool fields = !request.Fields.empty();
  const bool panelToV1 = fields && (request.WriteTag == app::rtID3v1 || request.WriteTag == app::rtBoth);
  const bool writeV1 = panelToV1 || !request.V1Fields.empty();
  const bool writeV2 =
      (fields || request.FrameEdits()) && (request.WriteTag == app::rtID3v2 || request.WriteTag == app::rtBoth);
  outcome.Version = request.Options.Version.value_or(ive2_3);
  outcome.Encoding = request.Options.Encoding.value_or(DefaultEncoding(outcome.Version));
  app::TTagWriter& writer = Writer();
  writer.ID3v1Tag.SetEditLyrics(false);
  writer.ID3v1Tag.SetCodePage(request.CodePage);
  app::TSaveSettings& settings = writer.Settings;
  settings.WriteTag = writeV1 && writeV2 ? app::rtBoth : writeV2 ? app::rtID3v2 : app::rtID3v1;
  settings.UnsynchroniseID3 = request.Unsynchronise;
  settings.ModifyFileDate = request.KeepDate;
  settings.CaseLetters = request.CaseLetters;
  settings.InitialCapsMask = app::DefaultInitialCapsMask();
  settings.V1Text = request.V1Text;
  writer.WriteProtection = request.Options.Protection();
  // A new ID3v1 tag holds the file's values when the panel's fields go to ID3v1; --v1
  // fields alone (--write-tag 1) write only themselves.
  writer.CompleteNewID3v1 = panelToV1;
  TID3v2Tag& tag = writer.ID3v2Tag;
  size_t opened = 0;
  app::TExtendedChecks extendedChecks{};
  writer.AfterOpen = [&] {
    if (writeV2) {
      const std::string refused =
          ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0, tag);
      if (!refused.empty()) throw std::runtime_error(refused);
      outcome.Version = tag.VersionToSave();
      outcome.Encoding = tag.Encoding();
    }
    // What the engine reports from here on is a value it refused.
    opened = warnings.size();
    if (!writeV2) return;
    DeleteFrames(tag, request.DeleteFrames, outcome.Deleted);
    for (const TID3v2FrameID kind : request.EmptiedKinds)
      for (int i = tag.Frames().Count() - 1; i >= 0; --i)
        if (tag.Frames()[i].FrameID() == kind) tag.Frames().Delete(i);
    TSetRequest properties;
    properties.Fields = request.Properties;
    // A text field of the extended editor whose frame the version to save lacks goes
    // where every text-frame property of that kind goes (OriginalReleaseYear of a 2.4
    // tag into OriginalReleaseTime), or is refused naming the version.
    app::TExtendedChecks checks = request.ExtendedChecks;
    for (const auto& [field, assignment] : request.ExtendedTexts)
      if (!IsFrameSupported(FindTextFrameProperty(assignment.Name)->Kind, tag.VersionToSave())) {
        checks[field] = false;
        properties.Fields.push_back(assignment);
      }
    if (std::string refused = Apply(tag, properties, warnings); !refused.empty()) throw std::runtime_error(refused);
    extendedChecks = checks;
  };
  // Every field of the extended editor's table, the panel's among them, in its one write.
  const auto writeID3v2 = [&] {
    if (std::string refused = CheckPanelNumbers(request); !refused.empty()) throw std::runtime_error(refused);
    WriteExtended(writer, request, extendedChecks);
    for (const TRatingAssignment& rating : request.Ratings) SetRating(tag, rating);
    if (request.PlayCount) tag.SetPlayCounter(*request.PlayCount);
  };
  writer.BeforeCommit = [&] {
    if (warnings.size() > opened) throw std::runtime_error(warnings[opened]);
    if (std::string refused = ApplyV1(writer, request, warnings); !refused.empty())
      throw std::runtime_error(refused);
  };
  const app::TEditorChecks none{};
  writer.SaveWith(
      QFile::decodeName(QByteArray::fromStdString(path)),
      [&] { writer.WriteCheckedID3v1(request.Values, panelToV1 ? request.Checks : none); }, writeID3v2);
  if (writeV2) outcome.Dropped = tag.DroppedFrames();
  outcome.Approximated = writer.Approximated;
}

// Removing whole tags, with the text-frame properties and ID3v1 fields written beside,
// through the editor's save: the fields go in as properties of the open tags (no field
// of the panel is checked), and the tags named are taken out in the same single write,
// so a failure leaves the file as it was.
void RemoveAndSaveFile(const std::string& path, const TSetRequest& request, std::vector<std::string>& warnings,
                       TSetOutcome& outcome) {
  const bool writeV2 = request.RemoveV2 || !request.Fields.empty();
  // The line names the version and encoding of the ID3v2 tag as read and as the options
  // make it, whether it is written or not; an ID3v2 tag that is not written is read for
  // that alone.
  TID3v2Tag readOnly;
  if (!writeV2) {
    readOnly.SetFileName(path);
    readOnly.Open();
    const std::string refused =
        ApplyWriteOptions(request.Options, readOnly.Header().Exists() ? readOnly.Header().MajorVersion() : 0, readOnly);
    outcome.Version = readOnly.VersionToSave();
    outcome.Encoding = readOnly.Encoding();
    if (!refused.empty()) throw std::runtime_error(refused);
  }
  app::TTagWriter& writer = Writer();
  // A Lyrics3 block without a tag in front goes only when it is asked for.
  writer.ID3v1Tag.SetEditLyrics(request.RemoveLyrics3);
  writer.ID3v1Tag.SetCodePage(request.CodePage);
  app::TSaveSettings& settings = writer.Settings;
  settings = app::TSaveSettings();
  settings.WriteTag = writeV2 ? app::rtBoth : app::rtID3v1;
  settings.V1Text = request.V1Text;
  writer.WriteProtection = request.Options.Protection();
  // The panel's fields go in as properties here, never to ID3v1: --v1 fields alone.
  writer.CompleteNewID3v1 = false;
  TID3v2Tag& tag = writer.ID3v2Tag;
  TID3v1Tag& v1 = writer.ID3v1Tag;
  // The engine's messages about the properties of a removal never named the ID3v2 tag;
  // the lines of scripts stay as they were.
  tag.SetName({});
  const auto named = qScopeGuard([&tag] { tag.SetName("ID3v2Tag"); });
  app::TExtendedChecks extendedChecks{};
  writer.AfterOpen = [&] {
    if (!writeV2) return;
    const std::string refused =
        ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0, tag);
    outcome.Version = tag.VersionToSave();
    outcome.Encoding = tag.Encoding();
    if (!refused.empty()) throw std::runtime_error(refused);
    // The tag keeps being unsynchronised or not, as it was read.
    settings.UnsynchroniseID3 = tag.Header().Flags().Has(hfUnsynchronisation);
    // The extended editor's fields go through its write, as without a removal (the
    // initial key whole, where its property keeps three characters); the others, and a
    // field whose frame the version to save lacks, as text-frame properties.
    TSetRequest properties;
    app::TExtendedChecks checks = request.ExtendedChecks;
    for (const TFieldAssignment& field : request.Fields) {
      const app::TExtendedFieldInfo* info = app::FindExtendedField(field.Property());
      if (info != nullptr && checks[info->Field]) {
        if (IsFrameSupported(FindTextFrameProperty(field.Property())->Kind, tag.VersionToSave())) continue;
        checks[info->Field] = false;
      }
      properties.Fields.push_back(field);
    }
    extendedChecks = checks;
    if (std::string error = Apply(tag, properties, warnings); !error.empty()) throw std::runtime_error(error);
  };
  app::TTagWriter::TRemoval removal;
  removal.ID3v2 = request.RemoveV2;
  removal.TakesAwayOnly = request.Fields.empty() && request.V1Fields.empty();
  writer.BeforeCommit = [&] {
    if (std::string error = ApplyV1(writer, request, warnings); !error.empty()) throw std::runtime_error(error);
    if (request.RemoveV1) {
      removal.ID3v1 = true;
      outcome.Lyrics3Too = v1.Exists() && v1.Lyrics().Exists();
    } else if (request.RemoveLyrics3) {
      // The ID3v1 tag stays (or is written for the --v1 fields) without the block;
      // without either, the block at the end is erased.
      if (v1.Exists() || !request.V1Fields.empty()) v1.Lyrics().Fields().Clear();
      else removal.ID3v1 = true;
    }
  };
  const app::TEditorChecks none{};
  const QString file = QFile::decodeName(QByteArray::fromStdString(path));
  if (request.ExtendedGiven)
    writer.SaveWith(
        file, [&] { writer.WriteCheckedID3v1(app::TEditorValues(), none); },
        [&] { app::WriteExtendedID3v2(writer, request.Extended, extendedChecks); }, &removal);
  else
    writer.Save(file, app::TEditorValues(), &none, &none, &removal);
  if (writeV2) outcome.Dropped = tag.DroppedFrames();
  outcome.Approximated = writer.Approximated;
}

// Removing the ID3v1 and/or the ID3v2 tag and nothing else: the Remove Tags action of
// the window, through the same logic; the Lyrics3 block goes with the ID3v1 tag when
// asked. Nothing is saved, so the line names the defaults.
void RemoveFile(const std::string& path, const TSetRequest& request, TSetOutcome& outcome) {
  app::TTagWriter writer;
  writer.ID3v1Tag.SetName("ID3v1Tag");
  writer.ID3v2Tag.SetName("ID3v2Tag");
  writer.ID3v1Tag.SetEditLyrics(request.RemoveLyrics3);
  writer.Settings.ModifyFileDate = request.KeepDate;
  writer.WriteProtection = request.Options.Protection();
  app::TTagOperations operations(writer);
  const int removeTag = request.RemoveV1 && request.RemoveV2 ? app::rtBoth
                        : request.RemoveV1                   ? app::rtID3v1
                                                             : app::rtID3v2;
  outcome.Lyrics3Too = operations.RemoveFileTags(QFile::decodeName(QByteArray::fromStdString(path)), removeTag).Lyrics3;
}

}  // namespace

bool IsPlainRemoval(const TSetRequest& request) {
  return (request.RemoveV1 || request.RemoveV2) && (!request.RemoveLyrics3 || request.RemoveV1) &&
         request.Fields.empty() && request.V1Fields.empty();
}

std::string SetFile(const std::string& path, const TSetRequest& request, TJsonWriter& json,
                    std::vector<std::string>& warnings) {
  TSetOutcome outcome;
  std::string error;
  try {
    error = CheckFile(path);
    if (!error.empty()) {
    } else if (IsPlainRemoval(request)) {
      RemoveFile(path, request, outcome);
    } else if (request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3) {
      RemoveAndSaveFile(path, request, warnings, outcome);
    } else {
      SaveFile(path, request, warnings, outcome);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  WriteResult(json, request, error, outcome, warnings);
  return error;
}

int RunSet(const TSetRequest& request) {
  // Each file is written once, in one step: the growing saves are made durable together.
  return RunPerFileInBatch(request.Files, [&request](const std::string& path, TJsonWriter& json,
                                              std::vector<std::string>& warnings) {
    return SetFile(path, request, json, warnings);
  });
}

}  // namespace cli
