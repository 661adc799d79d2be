#include "setcommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

#include <QFile>

#include "frametable.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "jsonwriter.h"
#include "filerewrite.h"
#include "mainsettings.h"
#include "tagoperations.h"
#include "textcodec.h"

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
};
constexpr TPanelText kPanelTexts[] = {
    {"Title", app::efTitle, &app::TEditorValues::Title},
    {"Artist", app::efArtist, &app::TEditorValues::Artist},
    {"Album", app::efAlbum, &app::TEditorValues::Album},
    {"BPM", app::efBPM, &app::TEditorValues::BPM},
    {"Genre", app::efGenre, &app::TEditorValues::Genre},
    {"Composer", app::efComposer, &app::TEditorValues::Composer},
    {"Copyright", app::efCopyright, &app::TEditorValues::Copyright},
    {"EncodedBy", app::efEncodedBy, &app::TEditorValues::EncodedBy},
    {"Publisher", app::efPublisher, &app::TEditorValues::Publisher},
    {"RemixArtist", app::efRemixedBy, &app::TEditorValues::RemixedBy},
    {"RemixedBy", app::efRemixedBy, &app::TEditorValues::RemixedBy},
    {"Subtitle", app::efSubtitle, &app::TEditorValues::Subtitle},
    {"LengthTrack", app::efTrackLength, &app::TEditorValues::TrackLength},
    {"TrackLength", app::efTrackLength, &app::TEditorValues::TrackLength},
    {"ISRC", app::efISRC, &app::TEditorValues::ISRC},
    {"Lyricist", app::efLyricist, &app::TEditorValues::Lyricist},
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

// Puts one --field into the panel's values, or among the other properties.
std::string AddField(const TFieldAssignment& field, TSetRequest& request) {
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

std::string ParseSetArguments(const std::vector<std::string>& args, TSetRequest& request) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto next = [&](std::string& value) {
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    std::string value;
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      request.Files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--field") {
      if (!next(value)) return "--field needs NAME=VALUE";
      const size_t eq = value.find('=');
      if (eq == std::string::npos) return "--field needs NAME=VALUE, got " + value;
      TFieldAssignment field{value.substr(0, eq), value.substr(eq + 1)};
      if (std::string error = AddField(field, request); !error.empty()) return error;
      request.Fields.push_back(std::move(field));
    } else if (a == "--v1") {
      if (!next(value)) return "--v1 needs NAME=VALUE";
      const size_t eq = value.find('=');
      if (eq == std::string::npos) return "--v1 needs NAME=VALUE, got " + value;
      TFieldAssignment field{value.substr(0, eq), value.substr(eq + 1)};
      if (!IsV1FieldName(field.Name)) return "unknown ID3v1 field " + field.Name;
      request.V1Fields.push_back(std::move(field));
    } else if (a == "--remove") {
      if (!next(value)) return "--remove needs v1, v2 or lyrics3";
      if (value == "v1") request.RemoveV1 = true;
      else if (value == "v2") request.RemoveV2 = true;
      else if (value == "lyrics3") request.RemoveLyrics3 = true;
      else return "--remove needs v1, v2 or lyrics3, got " + value;
    } else if (std::string error; ParseWriteOption(a, next, request.Options, error)) {
      if (!error.empty()) return error;
    } else if (a == "--write-tag") {
      if (!next(value) || value.size() != 1 || value[0] < '0' || value[0] > '2') return "--write-tag needs 0, 1 or 2";
      request.WriteTag = value[0] - '0';
      request.SaveOptionsGiven = true;
    } else if (a == "--case") {
      if (!next(value) || value.size() != 1 || value[0] < '0' || value[0] > '4') return "--case needs 0, 1, 2, 3 or 4";
      request.CaseLetters = value[0] - '0';
      request.SaveOptionsGiven = true;
    } else if (a == "--unsync") {
      request.Unsynchronise = true;
      request.SaveOptionsGiven = true;
    } else if (a == "--keep-date") {
      // Also for a removal, so not one of the save options a removal refuses.
      request.KeepDate = true;
    } else {
      return "unknown option " + a;
    }
  }
  if (request.Files.empty()) return "set needs at least one FILE";
  if (request.Fields.empty() && request.V1Fields.empty() && !request.RemoveV1 && !request.RemoveV2 &&
      !request.RemoveLyrics3)
    return "set needs at least one --field, --v1 or --remove";
  if (request.RemoveV2 && !request.Fields.empty()) return "--remove v2 and --field contradict each other";
  if (request.RemoveV1 && !request.V1Fields.empty()) return "--remove v1 and --v1 contradict each other";
  const bool removing = request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3;
  if (removing && request.PanelOnlyFields)
    return "--remove takes text-frame properties only, not Comment, Lyrics, Picture, RemixedBy or TrackLength";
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
    const TTextFrameProperty& property = *FindTextFrameProperty(field.Name);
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
// widths: a longer text is cut by the format (and reported); a character the code page
// cannot hold is an error.
std::string ApplyV1(TID3v1Tag& v1, const TSetRequest& request, std::vector<std::string>& warnings) {
  for (const TFieldAssignment& field : request.V1Fields) {
    const std::u16string value = Utf8ToUtf16(field.Value);
    if (field.Name == "Track" || field.Name == "Genre") {
      int number = -1;
      if (!value.empty() && value.size() <= 3 && std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        number = std::stoi(field.Value);
      if (field.Name == "Track") {
        if (value.empty()) number = 0;
        if (number < 0 || number > 255) return "Track: ID3v1 holds a track number from 0 to 255, not " + field.Value;
        v1.SetTrack(uint8_t(number));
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
    if (!IsAnsiRepresentable(value)) return field.Name + ": the text has characters that ID3v1 cannot hold";
    const std::string bytes = WideToAnsi(value);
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

// The line of one file.
// `lyrics3Too`: a Lyrics3 block that was not asked for went with the ID3v1 tag.
// `dropped`: the frames the version saved has no place for, left out of the tag.
std::string ResultLine(const std::string& path, const TSetRequest& request, const std::string& error,
                       TID3v2VersionToSave version, TID3v2Encoding encoding, std::vector<std::string> warnings,
                       bool lyrics3Too = false, const std::vector<std::string>& dropped = {}) {
  TJsonWriter json;
  json.BeginObject();
  json.Key("file").Value(path);
  if (error.empty()) {
    json.Key("ok").Value(true);
    json.Key("version").Value(VersionName(version));
    json.Key("encoding").Value(EncodingName(encoding));
    json.Key("fields").BeginArray();
    for (const TFieldAssignment& field : request.Fields) json.Value(field.Name);
    json.EndArray();
    json.Key("v1").BeginArray();
    for (const TFieldAssignment& field : request.V1Fields) json.Value(field.Name);
    json.EndArray();
    json.Key("removed").BeginArray();
    if (request.RemoveV1) json.Value("v1");
    if (request.RemoveV2) json.Value("v2");
    if (request.RemoveLyrics3 || lyrics3Too) json.Value("lyrics3");
    json.EndArray();
    if (lyrics3Too && !request.RemoveLyrics3) warnings.push_back(kLyrics3RemovedToo);
    // Only when there are any: a save in the version read never drops a frame, and the
    // line stays as it was for every script that compares it whole.
    if (!dropped.empty()) {
      json.Key("dropped").BeginArray();
      for (const std::string& name : dropped) json.Value(name);
      json.EndArray();
    }
  } else {
    json.Key("ok").Value(false);
    json.Key("error").Value(error);
  }
  WriteWarnings(json, warnings);
  json.EndObject();
  return json.Text();
}

// One writer for every file of a run: its tags keep their read buffers, which otherwise
// were allocated and freed (a cover picture's worth) for each file.
app::TTagWriter& Writer() {
  static app::TTagWriter writer;
  return writer;
}

// The fields through the editor's save: only the named fields are checked, so every
// other field keeps the file's value.
std::string SaveFile(const std::string& path, const TSetRequest& request, bool& ok) {
  std::vector<std::string> warnings;
  const TTagErrorHandler previous = SetTagErrorHandler(
      [&](const std::string&, const std::string& text) { warnings.push_back(text); });
  const bool fields = !request.Fields.empty();
  const bool panelToV1 = fields && (request.WriteTag == app::rtID3v1 || request.WriteTag == app::rtBoth);
  const bool writeV1 = panelToV1 || !request.V1Fields.empty();
  const bool writeV2 = fields && (request.WriteTag == app::rtID3v2 || request.WriteTag == app::rtBoth);
  TID3v2VersionToSave version = request.Options.Version.value_or(ive2_3);
  TID3v2Encoding encoding = request.Options.Encoding.value_or(DefaultEncoding(version));
  std::string error;
  try {
    error = CheckFile(path);
    if (error.empty()) {
      app::TTagWriter& writer = Writer();
      writer.ID3v1Tag.SetEditLyrics(false);
      app::TSaveSettings& settings = writer.Settings;
      settings.WriteTag = writeV1 && writeV2 ? app::rtBoth : writeV2 ? app::rtID3v2 : app::rtID3v1;
      settings.UnsynchroniseID3 = request.Unsynchronise;
      settings.ModifyFileDate = request.KeepDate;
      settings.CaseLetters = request.CaseLetters;
      settings.InitialCapsMask = app::DefaultInitialCapsMask();
      settings.RefuseLossyID3v1 = true;
      TID3v2Tag& tag = writer.ID3v2Tag;
      size_t opened = 0;
      writer.AfterOpen = [&] {
        if (writeV2) {
          const std::string refused =
              ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0, tag);
          if (!refused.empty()) throw std::runtime_error(refused);
          version = tag.VersionToSave();
          encoding = tag.Encoding();
        }
        // What the engine reports from here on is a value it refused.
        opened = warnings.size();
        TSetRequest properties;
        properties.Fields = request.Properties;
        if (std::string refused = Apply(tag, properties, warnings); !refused.empty())
          throw std::runtime_error(refused);
      };
      writer.BeforeCommit = [&] {
        if (warnings.size() > opened) throw std::runtime_error(warnings[opened]);
        if (std::string refused = ApplyV1(writer.ID3v1Tag, request, warnings); !refused.empty())
          throw std::runtime_error(refused);
      };
      const app::TEditorChecks none{};
      writer.Save(QFile::decodeName(QByteArray::fromStdString(path)), request.Values, &request.Checks,
                  panelToV1 ? nullptr : &none);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  SetTagErrorHandler(previous);
  ok = error.empty();
  static const std::vector<std::string> none;
  return ResultLine(path, request, error, version, encoding, warnings, false,
                    ok && writeV2 ? Writer().ID3v2Tag.DroppedFrames() : none);
}

// Removing whole tags, with the text-frame properties and ID3v1 fields written beside.
std::string RemoveAndSetFile(const std::string& path, const TSetRequest& request, bool& ok) {
  std::vector<std::string> warnings;
  const TTagErrorHandler previous = SetTagErrorHandler(
      [&](const std::string&, const std::string& text) { warnings.push_back(text); });
  std::string error;
  TID3v2Tag tag;
  TID3v2VersionToSave version = ive2_3;
  TID3v2Encoding encoding = ienUTF_16;
  bool lyrics3Too = false;
  try {
    error = CheckFile(path);
    if (error.empty()) {
      tag.SetFileName(path);
      tag.Open();
      error = ApplyWriteOptions(request.Options, tag.Header().Exists() ? tag.Header().MajorVersion() : 0, tag);
      version = tag.VersionToSave();
      encoding = tag.Encoding();
      if (error.empty()) {
        TID3v1Tag v1;
        v1.SetName("ID3v1Tag");
        v1.SetFileName(path);
        v1.Open();
        // Everything is checked in memory before the file is touched, so a refused
        // value leaves it as it was.
        error = Apply(tag, request, warnings);
        if (error.empty()) error = ApplyV1(v1, request, warnings);
        if (error.empty()) {
          // Fields written into a file that is no MPEG audio would damage it.
          if (!request.Fields.empty() || !request.V1Fields.empty())
            app::RefuseOtherContent(SystemFileSystem(), path);
          lyrics3Too = request.RemoveV1 && v1.Exists() && v1.Lyrics().Exists();
          // Both ends are planned first and written in one step, as the editor saves: a
          // failure leaves the file as it was.
          TID3v1Tag::TFileTail tail;
          bool endPlanned = false;
          if (request.RemoveV1) {
            v1.SetEditLyrics(request.RemoveLyrics3);
            endPlanned = v1.PlanErase(tail);
          } else if (request.RemoveLyrics3) {
            v1.SetEditLyrics(true);
            if (v1.Exists() || !request.V1Fields.empty()) {
              v1.Lyrics().Fields().Clear();
              endPlanned = v1.PlanCommit(tail);
            } else {
              endPlanned = v1.PlanErase(tail);
            }
          } else if (!request.V1Fields.empty()) {
            endPlanned = v1.PlanCommit(tail);
          }
          // A tag without frames is erased by Commit.
          if (request.RemoveV2) tag.Frames().Clear();
          TID3v2Tag::TRegionPlan region;
          const bool startPlanned = (request.RemoveV2 || !request.Fields.empty()) && tag.PlanCommit(region);
          if (endPlanned || startPlanned) {
            TFileSystem& fs = SystemFileSystem();
            const TFileStatus status = MakeOwnerWritable(fs, path);
            // An end that is not planned stays as it is: an empty end at the file's end.
            const std::span<const uint8_t> oldTail =
                endPlanned ? std::span<const uint8_t>(tail.Old) : std::span<const uint8_t>();
            const std::span<const uint8_t> newTail = endPlanned ? std::span<const uint8_t>(tail.Bytes) : oldTail;
            if (status.Exists) {
              WriteFileEnds(fs, path,
                            {startPlanned ? region.Region.Span() : std::span<const uint8_t>(),
                             startPlanned ? region.OldRegion : 0, endPlanned ? tail.Base : status.Size, oldTail,
                             newTail},
                            status);
              if (endPlanned) {
                if (request.RemoveV1 || (request.RemoveLyrics3 && !(v1.Exists() || !request.V1Fields.empty())))
                  v1.FinishErase();
                else
                  v1.FinishCommit();
              }
              if (startPlanned) tag.FinishCommit(region);
            }
          }
        }
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  SetTagErrorHandler(previous);

  ok = error.empty();
  return ResultLine(path, request, error, version, encoding, warnings, ok && lyrics3Too, tag.DroppedFrames());
}

// Removing the ID3v1 and/or the ID3v2 tag and nothing else: the Remove Tags action of
// the window, through the same logic; the Lyrics3 block goes with the ID3v1 tag when
// asked.
std::string RemoveFile(const std::string& path, const TSetRequest& request, bool& ok) {
  std::vector<std::string> warnings;
  const TTagErrorHandler previous = SetTagErrorHandler(
      [&](const std::string&, const std::string& text) { warnings.push_back(text); });
  std::string error;
  bool lyrics3Too = false;
  try {
    error = CheckFile(path);
    if (error.empty()) {
      app::TTagWriter writer;
      writer.ID3v1Tag.SetName("ID3v1Tag");
      writer.ID3v2Tag.SetName("ID3v2Tag");
      writer.ID3v1Tag.SetEditLyrics(request.RemoveLyrics3);
      writer.Settings.ModifyFileDate = request.KeepDate;
      app::TTagOperations operations(writer);
      const int removeTag = request.RemoveV1 && request.RemoveV2 ? app::rtBoth
                            : request.RemoveV1                   ? app::rtID3v1
                                                                 : app::rtID3v2;
      lyrics3Too = operations.RemoveFileTags(QFile::decodeName(QByteArray::fromStdString(path)), removeTag).Lyrics3;
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  SetTagErrorHandler(previous);
  ok = error.empty();
  // Nothing is saved, so the line names the defaults.
  return ResultLine(path, request, error, ive2_3, ienUTF_16, warnings, ok && lyrics3Too);
}

}  // namespace

bool IsPlainRemoval(const TSetRequest& request) {
  return (request.RemoveV1 || request.RemoveV2) && (!request.RemoveLyrics3 || request.RemoveV1) &&
         request.Fields.empty() && request.V1Fields.empty();
}

std::string SetFile(const std::string& path, const TSetRequest& request, bool& ok) {
  if (IsPlainRemoval(request)) return RemoveFile(path, request, ok);
  if (request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3) return RemoveAndSetFile(path, request, ok);
  return SaveFile(path, request, ok);
}

int RunSet(const TSetRequest& request) {
  bool allOk = true;
  for (const std::string& file : request.Files) {
    bool ok = false;
    PrintLine(SetFile(file, request, ok));
    allOk = allOk && ok;
  }
  return allOk ? 0 : 1;
}

}  // namespace cli
