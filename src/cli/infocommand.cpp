/*
 * Describes audio files as JSON for the info command: DescribeFile reads the ID3v2 tag, the ID3v1
 * tag with its Lyrics3 block, and the MPEG audio header of one file and writes them as members of
 * the caller's JSON object, while DescribeFields writes only chosen ID3v2 fields by their
 * extended-editor table entries. RunInfo hands one of the two to RunPerFile, which supplies the
 * writer and the warnings list for each file. Flag sets become arrays of names through tables
 * indexed by bit position, and list frames are written by small helpers shared by the typed view
 * and the --fields path. Warnings gathered while reading are appended to the caller's list, and a
 * returned non-empty string is the file's error.
 */
#include "infocommand.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "commandline.h"
#include "extendedtags.h"
#include "filerow.h"
#include "id3v1tag.h"
#include "id3v2tag.h"
#include "mpegaudio.h"
#include "jsonwriter.h"
#include "textcodec.h"
#include "writeoptions.h"

namespace cli {
namespace {

using namespace tags;

// Entry i names bit i of the header flag set, so the order must follow the bit order WriteFlags
// tests.
constexpr const char* kHeaderFlagNames[] = {"hfUnsynchronisation", "hfExtendedHeader",
                                            "hfExperimentalIndicator", "hfFooterPresent",
                                            "hfCompressed"};
constexpr const char* kExtendedHeaderFlagNames[] = {"ehfTagIsAnUpdate", "ehfCRCDataPresent",
                                                    "ehfTagRestrictions"};
constexpr const char* kFrameFlagNames[] = {
    "fhfTagAlterDiscarded", "fhfFileAlterDiscarded", "fhfReadOnly",          "fhfCompressed",
    "fhfEncrypted",         "fhfGrouping",           "fhfUnsynchronisation", "fhfDataLengthIndicator"};
// The restriction tables are indexed by the raw restriction fields, masked in WriteExtendedHeader
// to stay inside each table.
constexpr const char* kTagSizeNames[] = {"tsr128Frames_1MB", "tsr64Frames_128KB", "tsr32Frames_40KB",
                                         "tsr32Frames_4KB"};
constexpr const char* kTextEncodingNames[] = {"terNoRestrictions", "terOnlyISO_8859_1orUTF8"};
constexpr const char* kTextSizeNames[] = {"tfszNoRestrictions", "tfszMax1024Char", "tfszMax128Char",
                                          "tfszMax30Char"};
constexpr const char* kImageEncodingNames[] = {"ierNoRestrictions", "ierOnlyPNGorJPEG"};
constexpr const char* kImageSizeNames[] = {"isrNoRestrictions", "isrMax256x256", "isrMax64x64",
                                           "isr64x64UnlessRequired"};

// Writes the name of each set bit in the range 0..N-1, in bit order: bits 0b101 with
// kHeaderFlagNames give ["hfUnsynchronisation", "hfExperimentalIndicator"]. Bits at N or above are
// not shown.
template <class Set, size_t N>
void WriteFlags(TJsonWriter& json, Set flags, const char* const (&names)[N]) {
  json.BeginArray();
  for (size_t i = 0; i < N; ++i)
    if (flags.Bits() & (1u << i)) json.Value(names[i]);
  json.EndArray();
}

void WriteExtendedHeader(TJsonWriter& json, const TID3v2Tag& tag) {
  const TID3v2ExtendedHeader& ext = tag.ExtendedHeader();
  json.BeginObject();
  json.Key("flags");
  WriteFlags(json, ext.Flags(), kExtendedHeaderFlagNames);
  // Padding size and CRC are written as the header holds them, whether or not the CRC flag is set.
  json.Key("padding_size").Value(uint64_t(ext.SizeOfPadding()));
  json.Key("crc").Value(uint64_t(ext.CRCData()));
  json.Key("restrictions");
  if (ext.Flags().Has(ehfTagRestrictions)) {
    const TID3v2TagRestrictions& r = ext.TagRestrictions();
    // The masks & 3 and & 1 keep each index within its four-entry or two-entry table, whatever
    // value the restriction byte holds.
    json.BeginObject()
        .Key("tag_size").Value(kTagSizeNames[r.TagSize & 3])
        .Key("text_encoding").Value(kTextEncodingNames[r.TextEncoding & 1])
        .Key("text_size").Value(kTextSizeNames[r.TextSize & 3])
        .Key("image_encoding").Value(kImageEncodingNames[r.ImageEncoding & 1])
        .Key("image_size").Value(kImageSizeNames[r.ImageSize & 3])
        .EndObject();
  } else {
    // Without the restrictions flag the key is still present, as null, so readers find the same
    // keys every time.
    json.Null();
  }
  json.EndObject();
}

// Byte text (URLs, e-mail addresses, languages, MIME types) is single-byte text in the
// engine's code page.
std::u16string Bytes(const std::string& bytes) { return AnsiToWide(bytes); }

// The lists of the typed view, each as one JSON array.
void WriteURLList(TJsonWriter& json, const TID3v2URLList& list) {
  // Items are fetched one by one by index with Find, from 0 to ItemCount() - 1.
  json.BeginArray();
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::string url;
    list.Find(url, i);
    json.Value(Bytes(url));
  }
  json.EndArray();
}

void WriteUserTexts(TJsonWriter& json, const TID3v2UserText& list) {
  json.BeginArray();
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::u16string description, text;
    list.Find(description, text, i);
    json.BeginObject().Key("description").Value(description).Key("text").Value(text).EndObject();
  }
  json.EndArray();
}

void WriteUserURLs(TJsonWriter& json, const TID3v2UserURL& list) {
  json.BeginArray();
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::u16string description;
    std::string url;
    list.Find(description, url, i);
    json.BeginObject().Key("description").Value(description).Key("url").Value(Bytes(url)).EndObject();
  }
  json.EndArray();
}

void WriteLanguageTexts(TJsonWriter& json, const TID3v2LanguageText& list) {
  json.BeginArray();
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::string language;
    std::u16string description, content;
    list.Find(language, description, content, i);
    json.BeginObject()
        .Key("language").Value(Bytes(language))
        .Key("description").Value(description)
        .Key("content").Value(content)
        .EndObject();
  }
  json.EndArray();
}

// Only the picture's size is written, not its bytes, so a line stays small whatever the image is.
void WritePictures(TJsonWriter& json, const TID3v2Pictures& list) {
  json.BeginArray();
  for (int i = 0; i < list.ItemCount(); ++i) {
    std::string mime;
    TID3v2PictureType type = ptOther;
    std::u16string description;
    TMemoryStream data;
    list.Find(mime, type, description, data, i);
    json.BeginObject()
        .Key("mime").Value(Bytes(mime))
        .Key("picture_type").Value(unsigned(type))
        .Key("description").Value(description)
        .Key("size").Value(uint64_t(data.Size()))
        .EndObject();
  }
  json.EndArray();
}

// What the frame-kind objects read, the way the editor shows it. Keys are absent when
// there is nothing to show.
void WriteTypedView(TJsonWriter& json, const TID3v2Tag& tag) {
  // Each group key ("fields", "web") is opened only at its first non-empty value and closed only
  // if it was opened, so a group with nothing in it leaves no key.
  bool any = false;
  for (const TTextFrameProperty& p : TextFrameProperties()) {
    // Below 2.4 the year as the list and the panel show it, also when the tag keeps it in
    // TDRC only; a 2.4 tag shows its year under RecordingTime, which is its own key here.
    const std::u16string value = p.Kind == fiYear && tag.Header().MajorVersion() < 4 ? app::ShownYear(tag).Text
                                                                                       : tag.TextFrames().Get(p);
    // Empty text counts as absent; an empty frame and a missing frame look the same here.
    if (value.empty()) continue;
    if (!any) json.Key("fields").BeginObject();
    any = true;
    json.Key(p.Name).Value(value);
  }
  if (any) json.EndObject();

  any = false;
  for (const TWebFrameProperty& p : WebFrameProperties()) {
    const std::u16string value = tag.WebFrames().GetURL(p.Kind);
    if (value.empty()) continue;
    if (!any) json.Key("web").BeginObject();
    any = true;
    json.Key(p.Name).Value(value);
  }
  if (any) json.EndObject();

  // Writes the key and then its array only when the list has items, keeping the "absent when
  // empty" rule for every list.
  const auto keyed = [&](const char* key, int count, const auto& write) {
    if (count == 0) return;
    json.Key(key);
    write();
  };
  const TID3v2WebFrames& web = tag.WebFrames();
  keyed("web_artist", web.Artist().ItemCount(), [&] { WriteURLList(json, web.Artist()); });
  keyed("web_commercial", web.CommercialInfo().ItemCount(), [&] { WriteURLList(json, web.CommercialInfo()); });
  keyed("user_text", tag.UserText().ItemCount(), [&] { WriteUserTexts(json, tag.UserText()); });
  keyed("user_url", tag.UserURL().ItemCount(), [&] { WriteUserURLs(json, tag.UserURL()); });
  keyed("comments", tag.Comments().ItemCount(), [&] { WriteLanguageTexts(json, tag.Comments()); });
  keyed("lyrics", tag.UnsychronizedLyrics().ItemCount(), [&] { WriteLanguageTexts(json, tag.UnsychronizedLyrics()); });
  keyed("pictures", tag.Pictures().ItemCount(), [&] { WritePictures(json, tag.Pictures()); });
  // The popularimeter is written inline because each item has three parts (email, rating, counter)
  // that no shared helper reads.
  if (const TID3v2Popularimeter& list = tag.Popularimeter(); list.ItemCount() > 0) {
    json.Key("popularimeter").BeginArray();
    for (int i = 0; i < list.ItemCount(); ++i) {
      std::string email;
      uint8_t rating = 0;
      uint32_t counter = 0;
      list.Find(email, rating, counter, i);
      json.BeginObject()
          .Key("email").Value(Bytes(email))
          .Key("rating").Value(unsigned(rating))
          .Key("counter").Value(uint64_t(counter))
          .EndObject();
    }
    json.EndArray();
  }
  std::string language;
  std::u16string text;
  // Find reports whether the tag holds a terms-of-use frame; the key is written only then.
  if (tag.TermsOfUse().Find(language, text))
    json.Key("terms_of_use").BeginObject().Key("language").Value(Bytes(language)).Key("text").Value(text).EndObject();
  // A counter of 0 is left out, so a zero counter cannot be told apart from none.
  if (tag.PlayCounter() != 0) json.Key("play_counter").Value(uint64_t(tag.PlayCounter()));
}

// One field of the extended editor by its table entry, as the ID3v2 tag holds it: a
// text (the year as the pages show it), a URL, or the list of its items.
void WriteExtendedField(TJsonWriter& json, const TID3v2Tag& tag, const app::TExtendedFieldInfo& field) {
  // Writes a bare value or array with no key: the caller has already written the field's key.
  const TID3v2WebFrames& web = tag.WebFrames();
  switch (field.Kind) {
    case app::xkText:
    case app::xkNumberPair:
    case app::xkInitialKey:
      // Requires that the table entry of every text-like kind names an existing text-frame
      // property, because the result of the lookup is dereferenced.
      json.Value(tag.TextFrames().Get(*FindTextFrameProperty(field.Property)));
      return;
    case app::xkYear:
      // Below 2.4 the year, also when the tag keeps it in TDRC only; in 2.4 the recording
      // time whole.
      json.Value(app::ShownYear(tag).Text);
      return;
    case app::xkURL: {
      static constexpr TID3v2FrameID kURLFrames[] = {fiWWWAudioFile,    fiWWWAudioSource, fiWWWRadioStation,
                                                     fiWWWPublisher,    fiWWWPayment,     fiWWWCopyright};
      // Requires the URL fields to be consecutive from xfAudioFileURL in the same order as this
      // array: xfAudioFileURL gives index 0 and fiWWWAudioFile, the next field gives 1 and
      // fiWWWAudioSource.
      json.Value(web.GetURL(kURLFrames[field.Field - app::xfAudioFileURL]));
      return;
    }
    case app::xkComments: WriteLanguageTexts(json, tag.Comments()); return;
    case app::xkLyrics: WriteLanguageTexts(json, tag.UnsychronizedLyrics()); return;
    case app::xkPictures: WritePictures(json, tag.Pictures()); return;
    case app::xkURLList:
      // The cast gives both branches of the conditional the same type, so either list can be
      // passed to WriteURLList.
      WriteURLList(json, field.Field == app::xfArtistURLs ? static_cast<const TID3v2URLList&>(web.Artist())
                                                          : web.CommercialInfo());
      return;
    case app::xkUserURLs: WriteUserURLs(json, tag.UserURL()); return;
    case app::xkUserTexts: WriteUserTexts(json, tag.UserText()); return;
  }
  // Reached only for a kind the switch does not handle, so the key written by the caller still
  // gets a value.
  json.Null();
}

// The tag-level facts come first, then the raw frame list, then the typed view, all inside one
// "id3v2" object.
void WriteId3v2(TJsonWriter& json, const TID3v2Tag& tag) {
  const TID3v2Header& header = tag.Header();
  json.BeginObject();
  json.Key("exists").Value(header.Exists());
  json.Key("version").Value(tag.Version());
  json.Key("size").Value(uint64_t(tag.TagSize()));
  json.Key("padding").Value(tag.Padding());
  json.Key("flags");
  WriteFlags(json, header.Flags(), kHeaderFlagNames);
  json.Key("extended_header");
  // The extended header is read only for major versions 3 and 4; any other version gives null even
  // if that flag bit is set.
  const bool hasExtended = header.Flags().Has(hfExtendedHeader) &&
                           (header.MajorVersion() == 3 || header.MajorVersion() == 4);
  if (hasExtended) WriteExtendedHeader(json, tag);
  else json.Null();
  json.Key("frames").BeginArray();
  // The raw list shows every frame as stored, including ones the typed view does not interpret.
  for (int i = 0; i < tag.Frames().Count(); ++i) {
    const TID3v2Frame& frame = tag.Frames()[i];
    json.BeginObject();
    json.Key("id").Value(frame.Name());
    json.Key("kind").Value(FrameIDToString(frame.FrameID()));
    json.Key("flags");
    WriteFlags(json, frame.Flags(), kFrameFlagNames);
    json.Key("size").Value(uint64_t(frame.DataSize()));
    json.Key("data_length").Value(uint64_t(frame.DataLength()));
    json.EndObject();
  }
  json.EndArray();
  WriteTypedView(json, tag);
  json.EndObject();
}

// ID3v1 and Lyrics3 texts are single-byte text in the tag's code page.
void WriteId3v1(TJsonWriter& json, const TID3v1Tag& v1) {
  // ID3v1 strings are turned into text with the tag's own code page, which DescribeFile sets from
  // --codepage.
  json.BeginObject();
  json.Key("exists").Value(v1.Exists());
  json.Key("version").Value(v1.Version());
  json.Key("title").Value(v1.ToText(v1.Title()));
  json.Key("artist").Value(v1.ToText(v1.Artist()));
  json.Key("album").Value(v1.ToText(v1.Album()));
  json.Key("year").Value(v1.ToText(v1.Year()));
  json.Key("comment").Value(v1.ToText(v1.Comment()));
  // Track and genre are widened to unsigned so they are written as JSON numbers and not as
  // characters.
  json.Key("track").Value(unsigned(v1.Track()));
  json.Key("genre").Value(unsigned(v1.Genre()));
  json.Key("genre_name").Value(v1.GenreAsString());
  json.EndObject();
}

void WriteLyrics3(TJsonWriter& json, const TLyrics3v2Tag& lyrics) {
  json.BeginObject();
  json.Key("exists").Value(lyrics.Exists());
  json.Key("size").Value(int64_t(lyrics.Size()));
  json.Key("fields").BeginObject();
  std::vector<std::string> seen;
  // The seen list is searched linearly; Lyrics3 blocks hold few fields, so this stays cheap.
  for (int i = 0; i < lyrics.Fields().Count(); ++i) {
    const TLyrics3v2Field& field = lyrics.Fields()[i];
    // A JSON object holds each key once; a repeated field shows its first occurrence.
    if (std::find(seen.begin(), seen.end(), field.Name()) != seen.end()) continue;
    seen.push_back(field.Name());
    json.Key(field.Name()).Value(lyrics.ToText(field.Text()));
  }
  json.EndObject();
  json.EndObject();
}

// Bit names follow the same rule as the flag tables: entry i names bit i of Bits().
void WriteMpeg(TJsonWriter& json, const TMPEGAudio& mpeg) {
  static constexpr const char* kBitNames[] = {"mbProtection", "mbPrivate", "mbCopyrighted", "mbOriginal"};
  json.BeginObject();
  json.Key("valid").Value(mpeg.Valid());
  json.Key("version").Value(MPEGVersionText(mpeg.Version()));
  json.Key("layer").Value(MPEGLayerText(mpeg.Layer()));
  json.Key("bitrate").Value(int64_t(mpeg.Bitrate()));
  json.Key("sampling_rate").Value(int64_t(mpeg.SamplingRate()));
  json.Key("channel_mode").Value(MPEGChannelModeText(mpeg.ChannelMode()));
  json.Key("mode_extension").Value(MPEGModeExtensionText(mpeg.ModeExtension()));
  json.Key("emphasis").Value(MPEGEmphasisText(mpeg.Emphasis()));
  json.Key("encoded_type").Value(mpeg.EncodedType());
  json.Key("frame_count").Value(uint64_t(mpeg.FrameCount()));
  json.Key("frame_length").Value(int64_t(mpeg.FrameLength()));
  json.Key("header_found_at").Value(int64_t(mpeg.HeaderFoundAt()));
  json.Key("audio_size").Value(int64_t(mpeg.AudioSize()));
  json.Key("duration").Value(mpeg.Duration());
  json.Key("duration_text").Value(mpeg.DurationToTime());
  json.Key("bits");
  WriteFlags(json, mpeg.Bits(), kBitNames);
  json.EndObject();
}

}  // namespace

// Returns an empty string on success, otherwise the message for the file's "error"; the JSON
// members are written only on success.
std::string DescribeFile(const std::string& path, TJsonWriter& json, std::vector<std::string>& warnings,
                         tags::TCodePage codePage) {
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  TID3v1Tag v1;
  v1.SetName("ID3v1Tag");
  v1.SetCodePage(codePage);
  TMPEGAudio mpeg;
  mpeg.SetName("MPEGAudio");
  // Checked before opening so a missing path or a directory gets a short message instead of a
  // reader exception.
  const TFileStatus status = SystemFileSystem().Status(path);
  if (!status.Exists) return "File not found";
  if (!status.IsRegular) return "Not a regular file";
  // The three readers open in order, and an exception from one skips the ones after it.
  try {
    tag.SetFileName(path);
    tag.Open();
    v1.SetFileName(path);
    v1.Open();
    mpeg.SetFileName(path);
    mpeg.Open();
  } catch (const std::exception& e) {
    // What the reader had to tolerate before it failed is still worth telling.
    warnings.insert(warnings.end(), tag.ReadWarnings().begin(), tag.ReadWarnings().end());
    // The message is copied into the returned string while the exception is still alive.
    return e.what();
  }
  // What the tag reader had to tolerate tells which files the next save will repair.
  warnings.insert(warnings.end(), tag.ReadWarnings().begin(), tag.ReadWarnings().end());
  // So does a year kept in the frame of the other versions (a habit of several writers).
  if (tag.Header().Exists()) {
    const int major = tag.Header().MajorVersion();
    const TID3v2FrameID frame = app::ShownYear(tag).Frame;
    if (major < 4 && frame == fiRecordingTime)
      warnings.push_back("the year is kept in TDRC, which ID3v2 2." + std::to_string(major) +
                         " does not define (read from there; the next save writes it as TYER)");
    else if (major == 4 && frame == fiYear)
      warnings.push_back("the year is kept in TYER, which ID3v2 2.4 does not define (read from there; the next save "
                         "writes it as TDRC)");
  }
  // Nothing is written into the object until every reader has succeeded, so a failed file's line
  // carries only its error.
  json.Key("id3v2");
  WriteId3v2(json, tag);
  json.Key("id3v1");
  WriteId3v1(json, v1);
  json.Key("lyrics3");
  WriteLyrics3(json, v1.Lyrics());
  json.Key("mpeg");
  WriteMpeg(json, mpeg);
  return {};
}

// Only the ID3v2 tag is opened, and --codepage does not matter here; Open is not wrapped, so a
// read failure leaves this function as an exception.
std::string DescribeFields(const std::string& path, const std::vector<const app::TExtendedFieldInfo*>& fields,
                           TJsonWriter& json, std::vector<std::string>& warnings) {
  const TFileStatus status = SystemFileSystem().Status(path);
  if (!status.Exists) return "File not found";
  if (!status.IsRegular) return "Not a regular file";
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  tag.SetFileName(path);
  tag.Open();
  // Warnings are appended only after Open returns; a failed Open adds none of them.
  warnings.insert(warnings.end(), tag.ReadWarnings().begin(), tag.ReadWarnings().end());
  json.Key("fields").BeginObject();
  for (const app::TExtendedFieldInfo* field : fields) {
    json.Key(field->Property);
    WriteExtendedField(json, tag, *field);
  }
  json.EndObject();
  return {};
}

// FILE operands are collected in order; names given to --fields are checked at once, so an unknown
// name stops parsing.
std::string ParseInfoArguments(const TArguments& arguments, TInfoRequest& request) {
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) {
      request.Files.push_back(a.Value);
    } else if (a.Is("--fields")) {
      request.FieldsGiven = true;
      std::string_view names = a.Value;
      while (true) {
        // A missing comma makes find return npos, which min turns into the end of the text;
        // "Title,Artist" gives "Title", then, after removing 6 characters, "Artist" with comma ==
        // size, which ends the loop.
        const size_t comma = std::min(names.find(','), names.size());
        const std::string_view name = names.substr(0, comma);
        const app::TExtendedFieldInfo* field = app::FindExtendedField(name);
        if (field == nullptr) return "--fields: unknown field " + std::string(name);
        // A JSON object holds each key once.
        if (std::find(request.Fields.begin(), request.Fields.end(), field) == request.Fields.end())
          request.Fields.push_back(field);
        if (comma == names.size()) break;
        names.remove_prefix(comma + 1);
      }
    } else if (a.Is("--codepage")) {
      // A later --codepage replaces an earlier one.
      request.CodePage = CodePageOfArgument(a);
    }
  }
  // With no FILE at all, parsing fails even when options were given.
  if (request.Files.empty()) return "info needs at least one FILE";
  return {};
}

// The exit status comes from RunPerFile, which runs the chosen step once for each file.
int RunInfo(const TInfoRequest& request) {
  return RunPerFile(request.Files, [&](const std::string& path, TJsonWriter& json, std::vector<std::string>& warnings) {
    // With --fields given, the code page is not used and only the named ID3v2 fields are printed.
    if (request.FieldsGiven) return DescribeFields(path, request.Fields, json, warnings);
    return DescribeFile(path, json, warnings, request.CodePage);
  });
}

}  // namespace cli
