#include "setcommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "frametable.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "jsonwriter.h"
#include "mainsettings.h"
#include "tagedit.h"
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
      TFieldAssignment field{a.NamePart(), a.ValuePart()};
      if (std::string error = AddField(field, request); !error.empty()) return error;
      request.Fields.push_back(std::move(field));
    } else if (a.Is("--user-text") || a.Is("--user-url")) {
      TFieldAssignment item{a.NamePart(), a.ValuePart()};
      (a.Is("--user-text") ? request.UserTexts : request.UserURLs).push_back(std::move(item));
    } else if (a.Is("--rating")) {
      // The address is ISO-8859-1 byte text in the frame; one it cannot hold is refused,
      // never stored as other characters.
      const QString email = FromUtf8(a.NamePart());
      if (app::URLNeedsPercentEncoding(email))
        return "--rating: the e-mail address has characters a popularimeter cannot hold: " + a.NamePart();
      request.Ratings.push_back({email.toLatin1().toStdString(), uint8_t(a.Number)});
    } else if (a.Is("--play-count")) {
      request.PlayCount = uint32_t(a.Number);
    } else if (a.Is("--delete-frame")) {
      request.DeleteFrames.push_back(value);
    } else if (a.Is("--v1")) {
      TFieldAssignment field{a.NamePart(), a.ValuePart()};
      if (!IsV1FieldName(field.Name)) return "unknown ID3v1 field " + field.Name;
      request.V1Fields.push_back(std::move(field));
    } else if (a.Is("--remove")) {
      if (value == "v1") request.RemoveV1 = true;
      else if (value == "v2") request.RemoveV2 = true;
      else if (value == "lyrics3") request.RemoveLyrics3 = true;
    } else if (a.Is("--write-tag")) {
      request.WriteTag = int(a.Number);
      request.SaveOptionsGiven = true;
    } else if (a.Is("--case")) {
      request.CaseLetters = int(a.Number);
      request.SaveOptionsGiven = true;
    } else if (a.Is("--unsync")) {
      request.Unsynchronise = true;
      request.SaveOptionsGiven = true;
    } else if (a.Is("--codepage")) {
      request.CodePage = CodePageOfArgument(a);
    } else if (a.Is("--v1-text")) {
      request.V1Text = V1TextOfArgument(a);
    } else if (a.Is("--keep-date")) {
      // Also for a removal, so not one of the save options a removal refuses.
      request.KeepDate = true;
    } else {
      TakeWriteOption(a, request.Options);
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

app::TPropertyEdit PropertyEdit(const TFieldAssignment& field) { return {field.Name, field.Property(), field.Value}; }

// What one run asks of every file: the same edit for each.
struct TSetRun {
  app::TTagEdit Edit;
  // The tags the panel's fields and the frame edits go to.
  bool WriteV1 = false;
  bool WriteV2 = false;
  // Only whole tags go, through the window's Remove Tags logic.
  bool PlainRemoval = false;
  // The removal writes fields too, through the same single write.
  bool Removal = false;
  std::string NumbersRefused;
};

TSetRun PlanRun(const TSetRequest& request) {
  TSetRun run;
  app::TTagEdit& edit = run.Edit;
  for (const TFieldAssignment& field : request.V1Fields) edit.ID3v1Fields.push_back({field.Name, field.Value});
  edit.Version = {true, request.Options.Version, request.Options.Encoding};
  edit.RemoveID3v1 = request.RemoveV1;
  edit.RemoveID3v2 = request.RemoveV2;
  edit.RemoveLyrics3 = request.RemoveLyrics3;
  edit.PropertiesForMissingFrames = true;
  edit.RefuseOnEngineMessage = true;
  run.PlainRemoval = IsPlainRemoval(request);
  run.Removal = !run.PlainRemoval && (request.RemoveV1 || request.RemoveV2 || request.RemoveLyrics3);
  if (run.PlainRemoval) {
    edit.KeepDate = request.KeepDate;
    return run;
  }
  if (run.Removal) {
    // The extended editor's fields go through its write, as without a removal (the
    // initial key whole, where its property keeps three characters); the panel's and
    // every other field as text-frame properties. Nothing goes to ID3v1 but --v1.
    run.WriteV2 = request.RemoveV2 || !request.Fields.empty();
    edit.WriteTag = run.WriteV2 ? app::rtBoth : app::rtID3v1;
    edit.Values = request.Extended;
    edit.Checks = request.ExtendedChecks;
    edit.ID3v1Checks = app::TExtendedChecks{};
    edit.CompleteNewID3v1 = false;
    edit.CaseLetters = 0;
    edit.KeepDate = false;
    edit.UnsynchroniseAsRead = true;
    for (const TFieldAssignment& field : request.Fields) {
      const app::TExtendedFieldInfo* info = app::FindExtendedField(field.Property());
      if (info == nullptr || !request.ExtendedChecks[info->Field]) edit.Properties.push_back(PropertyEdit(field));
    }
    return run;
  }
  // Every field of the extended editor's table, the panel's among them, through its one
  // write, as the window writes them; the ID3v1 tag takes the panel's values.
  const bool fields = !request.Fields.empty();
  const bool panelToV1 = fields && (request.WriteTag == app::rtID3v1 || request.WriteTag == app::rtBoth);
  run.WriteV1 = panelToV1 || !request.V1Fields.empty();
  run.WriteV2 =
      (fields || request.FrameEdits()) && (request.WriteTag == app::rtID3v2 || request.WriteTag == app::rtBoth);
  edit.WriteTag = run.WriteV1 && run.WriteV2 ? app::rtBoth : run.WriteV2 ? app::rtID3v2 : app::rtID3v1;
  edit.Unsynchronise = request.Unsynchronise;
  edit.KeepDate = request.KeepDate;
  edit.CaseLetters = request.CaseLetters;
  // A new ID3v1 tag holds the file's values when the panel's fields go to ID3v1; --v1
  // fields alone (--write-tag 1) write only themselves.
  edit.CompleteNewID3v1 = panelToV1;
  edit.Values = request.Extended;
  edit.Checks = request.ExtendedChecks;
  app::ExtendedFromPanel(request.Values, request.Checks, edit.Values, edit.Checks);
  // A value the extended write refuses refuses the file, named by its field, as scripts
  // have always read it; only a track ID3v1 cannot hold keeps the panel's bare words.
  edit.Values.Rules = {};
  edit.Values.Rules.BareTrackRefusal = true;
  if (!panelToV1) edit.ID3v1Checks = app::TExtendedChecks{};
  for (const TFieldAssignment& field : request.Properties) edit.Properties.push_back(PropertyEdit(field));
  for (const TFieldAssignment& item : request.UserTexts) edit.UserTexts.push_back({item.Name, item.Value});
  for (const TFieldAssignment& item : request.UserURLs) edit.UserURLs.push_back({item.Name, item.Value});
  for (const TRatingAssignment& rating : request.Ratings) edit.Ratings.push_back({rating.EMail, rating.Rating});
  edit.PlayCount = request.PlayCount;
  edit.DeleteFrameIDs = request.DeleteFrames;
  edit.DeleteFrameKinds = request.EmptiedKinds;
  if (run.WriteV2) run.NumbersRefused = CheckPanelNumbers(request);
  return run;
}

// One file of the run: its line's keys after "file", or the error.
std::string SetFile(const std::string& path, const TSetRequest& request, const TSetRun& run,
                    app::TTagWriter& writer, TJsonWriter& json, std::vector<std::string>& warnings) {
  TSetOutcome outcome;
  std::string error;
  // Whether the save's own open tells a missing file (SaveFailure): a removal, which
  // reads the file in other ways, and a refusal before the save look at the path first.
  const bool looksFirst = run.Removal || run.PlainRemoval || !run.NumbersRefused.empty();
  bool saving = false;
  try {
    if (looksFirst) error = CheckFile(path);
    if (error.empty() && !run.NumbersRefused.empty()) error = run.NumbersRefused;
    if (error.empty()) {
      // The line names the version and encoding the options make of the ID3v2 tag, also
      // where it is not written: as read for a removal, by the options alone otherwise.
      if (run.Removal && !run.WriteV2) {
        TID3v2Tag readOnly;
        readOnly.SetFileName(path);
        readOnly.Open();
        const int major = readOnly.Header().Exists() ? readOnly.Header().MajorVersion() : 0;
        outcome.Version = request.Options.Version.value_or(app::DefaultVersion(major));
        outcome.Encoding = request.Options.Encoding.value_or(app::DefaultEncoding(outcome.Version));
        if (std::string refused = app::CheckVersionEncoding(outcome.Version, outcome.Encoding); !refused.empty())
          throw std::runtime_error(refused);
      } else if (!run.PlainRemoval) {
        outcome.Version = request.Options.Version.value_or(ive2_3);
        outcome.Encoding = request.Options.Encoding.value_or(app::DefaultEncoding(outcome.Version));
      }
      saving = !looksFirst;
      const app::TSaveReport report = writer.SaveEditAt(path, run.Edit);
      saving = false;
      if (run.WriteV2) {
        outcome.Version = report.Version;
        outcome.Encoding = report.Encoding;
        outcome.Dropped = report.Dropped;
      }
      outcome.Deleted = report.DeletedFrames;
      outcome.Lyrics3Too = request.RemoveV1 && report.RemovedLyrics3;
      outcome.Approximated = report.Approximated;
      warnings.insert(warnings.end(), report.Warnings.begin(), report.Warnings.end());
    }
  } catch (const std::exception& e) {
    error = saving ? SaveFailure(path, e.what()) : e.what();
  }
  WriteResult(json, request, error, outcome, warnings);
  return error;
}

}  // namespace

bool IsPlainRemoval(const TSetRequest& request) {
  return (request.RemoveV1 || request.RemoveV2) && (!request.RemoveLyrics3 || request.RemoveV1) &&
         request.Fields.empty() && request.V1Fields.empty();
}

int RunSet(const TSetRequest& request) {
  const TSetRun run = PlanRun(request);
  // One writer for every file of the run: its tags keep their read buffers, which
  // otherwise were allocated and freed (a cover picture's worth) for each file.
  app::TTagWriter writer;
  // A Lyrics3 block without a tag in front goes only when it is asked for.
  writer.ID3v1Tag.SetEditLyrics(request.RemoveLyrics3);
  writer.ID3v1Tag.SetCodePage(request.CodePage);
  writer.Settings.InitialCapsMask = app::DefaultInitialCapsMask();
  writer.Settings.V1Text = request.V1Text;
  writer.WriteProtection = request.Options.Protection();
  // The engine's messages about the properties of a removal never named the ID3v2 tag;
  // the lines of scripts stay as they were.
  if (run.Removal) writer.ID3v2Tag.SetName({});
  // Each file is written once, in one step: the growing saves are made durable together.
  return RunPerFileInBatch(request.Files, [&](const std::string& path, TJsonWriter& json,
                                              std::vector<std::string>& warnings) {
    return SetFile(path, request, run, writer, json, warnings);
  }, "set");
}

}  // namespace cli
