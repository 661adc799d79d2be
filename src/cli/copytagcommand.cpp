#include "copytagcommand.h"

#include <cstdio>
#include <exception>

#include <QFile>

#include "id3v2tag.h"
#include "jsonwriter.h"
#include "tagoperations.h"
#include "textcodec.h"

namespace cli {

using namespace tags;

std::string ParseCopyTagArguments(const std::vector<std::string>& args, TCopyTagRequest& request) {
  bool optionsEnded = false;
  bool sourceSet = false;
  bool inTargets = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto next = [&](std::string& value) {
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    std::string value;
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      if (inTargets)
        request.Targets.push_back(a);
      else if (!sourceSet)
        request.Source = a, sourceSet = true;
      else
        return "copy-tag takes one SRC; the files to paste into follow --to";
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--to") {
      inTargets = true;
    } else if (a == "--write-tag") {
      if (!next(value) || (value != "0" && value != "1" && value != "2")) return "--write-tag needs 0, 1 or 2";
      request.WriteTag = value[0] - '0';
    } else if (a == "--lyrics3") {
      request.Lyrics3 = true;
    } else if (a == "--keep-date") {
      request.KeepDate = true;
    } else if (std::string error; ParseWriteOption(a, next, request.Options, error)) {
      if (!error.empty()) return error;
    } else {
      return "unknown option " + a;
    }
  }
  if (!sourceSet) return "copy-tag needs a SRC file";
  if (request.Targets.empty()) return "copy-tag needs --to FILE...";
  return CheckWriteOptions(request.Options);
}

namespace {

QString ToQ(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

// Saves the pasted ID3v2 tag again in the version and encoding asked for: the text
// frames that follow the tag's encoding are written anew in it.
std::string Convert(const std::string& path, const TWriteOptions& options) {
  TID3v2Tag tag;
  tag.SetName("ID3v2Tag");
  tag.SetFileName(path);
  tag.Open();
  if (!tag.Header().Exists()) return {};
  if (std::string error = ApplyWriteOptions(options, tag.Header().MajorVersion(), tag); !error.empty()) return error;
  const TID3v2Encoding encoding = tag.Encoding();
  if (options.Encoding)
    for (const TTextFrameProperty& property : TextFrameProperties()) {
      if (property.Form != TTextForm::Encoded) continue;
      const std::u16string text = tag.TextFrames().Get(property);
      if (text.empty()) continue;
      if (!CanEncode(text, uint8_t(encoding)))
        return std::string(property.Name) + ": the text has characters that " + EncodingName(encoding) + " cannot hold";
      tag.TextFrames().Set(property, text);
    }
  tag.Commit();
  return {};
}

}  // namespace

int RunCopyTag(const TCopyTagRequest& request) {
  std::vector<std::string> warnings;
  const TTagErrorHandler previous =
      SetTagErrorHandler([&](const std::string&, const std::string& text) { warnings.push_back(text); });
  app::TTagWriter writer;
  writer.Settings.WriteTag = request.WriteTag;
  writer.Settings.ModifyFileDate = request.KeepDate;
  writer.ID3v1Tag.SetEditLyrics(request.Lyrics3);
  app::TTagOperations operations(writer);

  // The source first: without a tag to copy, no target is touched.
  app::TTagClipboard clipboard;
  std::string sourceError;
  try {
    if (!SystemFileSystem().Status(request.Source).IsRegular)
      sourceError = "File not found";
    else if (!operations.CopyTag(ToQ(request.Source), clipboard))
      sourceError = "The file has no tag to copy";
  } catch (const std::exception& e) {
    sourceError = e.what();
  }
  if (!sourceError.empty()) {
    TJsonWriter json;
    json.BeginObject().Key("file").Value(request.Source).Key("error").Value(sourceError);
    WriteWarnings(json, warnings);
    json.EndObject();
    PrintLine(json.Text());
    SetTagErrorHandler(previous);
    return 1;
  }

  const bool pasteV2 = request.WriteTag != 0 && !clipboard.ID3v2TagStream.isEmpty();
  const bool pasteV1 = request.WriteTag != 1 && !clipboard.ID3v1TagStream.isEmpty();
  const bool pasteLyrics = pasteV1 && request.Lyrics3 && clipboard.ID3v1TagStream.size() > 128;
  bool allOk = true;
  for (const std::string& target : request.Targets) {
    warnings.clear();
    std::string error;
    try {
      error = CheckFile(target);
      if (error.empty()) {
        operations.PasteFileTags(ToQ(target), clipboard);
        if (pasteV2 && (request.Options.Version || request.Options.Encoding)) {
          const std::optional<app::TFileTime> time = app::ReadFileTime(ToQ(target));
          error = Convert(target, request.Options);
          if (!error.empty()) error = "Pasted, but the ID3v2 tag was not converted: " + error;
          if (error.empty() && request.KeepDate && time) app::RestoreFileTime(ToQ(target), *time);
        }
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
    TJsonWriter json;
    json.BeginObject().Key("file").Value(target);
    if (error.empty()) {
      json.Key("ok").Value(true).Key("source").Value(request.Source);
      json.Key("pasted").BeginArray();
      if (pasteV2) json.Value("v2");
      if (pasteV1) json.Value("v1");
      if (pasteLyrics) json.Value("lyrics3");
      json.EndArray();
    } else {
      json.Key("error").Value(error);
      allOk = false;
    }
    WriteWarnings(json, warnings);
    json.EndObject();
    PrintLine(json.Text());
  }
  SetTagErrorHandler(previous);
  return allOk ? 0 : 1;
}

}  // namespace cli
