#include "copytagcommand.h"

#include <cstdio>
#include <exception>

#include <QFile>

#include "commandline.h"
#include "id3v2tag.h"
#include "jsonwriter.h"
#include "tagedit.h"
#include "tagoperations.h"
#include "textcodec.h"

namespace cli {

using namespace tags;

std::string ParseCopyTagArguments(const TArguments& arguments, TCopyTagRequest& request) {
  bool sourceSet = false;
  bool inTargets = false;
  for (const TArgument& a : arguments) {
    if (a.Option == nullptr) {
      if (inTargets)
        request.Targets.push_back(a.Value);
      else if (!sourceSet)
        request.Source = a.Value, sourceSet = true;
      else
        return "copy-tag takes one SRC; the files to paste into follow --to";
    } else if (a.Is("--to")) {
      inTargets = true;
    } else if (a.Is("--write-tag")) {
      request.WriteTag = int(a.Number);
    } else if (a.Is("--lyrics3")) {
      request.Lyrics3 = true;
    } else if (a.Is("--keep-date")) {
      request.KeepDate = true;
    } else {
      TakeWriteOption(a, request.Options);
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

}  // namespace

int RunCopyTag(const TCopyTagRequest& request) {
  app::TTagWriter writer;
  writer.Settings.WriteTag = request.WriteTag;
  writer.Settings.ModifyFileDate = request.KeepDate;
  writer.ID3v1Tag.SetEditLyrics(request.Lyrics3);
  writer.WriteProtection = request.Options.Protection();
  app::TTagOperations operations(writer);
  // The pasted ID3v2 tag saved again in the version and encoding asked for: the text
  // frames that follow the tag's encoding are written anew in it.
  app::TTagEdit conversion;
  conversion.WriteTag = app::rtID3v2;
  conversion.Version = {true, request.Options.Version, request.Options.Encoding};
  conversion.ReencodeTexts = request.Options.Encoding.has_value();
  conversion.CaseLetters = 0;
  conversion.UnsynchroniseAsRead = true;

  // The source first: without a tag to copy, no target is touched.
  app::TTagClipboard clipboard;
  bool sourceOk = false;
  const std::string sourceLine = FileLine(
      request.Source,
      [&](const std::string& source, TJsonWriter&, std::vector<std::string>&) -> std::string {
        if (!SystemFileSystem().Status(source).IsRegular) return "File not found";
        if (!operations.CopyTag(ToQ(source), clipboard)) return "The file has no tag to copy";
        return {};
      },
      sourceOk);
  if (!sourceOk) {
    PrintLine(sourceLine);
    return esFileFailed;
  }

  const bool pasteV2 = request.WriteTag != 0 && !clipboard.ID3v2TagStream.isEmpty();
  const bool pasteV1 = request.WriteTag != 1 && !clipboard.ID3v1TagStream.isEmpty();
  const bool pasteLyrics = pasteV1 && request.Lyrics3 && clipboard.ID3v1TagStream.size() > 128;
  // A paste writes each target once, and the pastes are made durable together; a
  // conversion writes the pasted file a second time, which a copy still waiting for
  // its commit must not be, so that run flushes each file on its own.
  const bool converts = pasteV2 && (request.Options.Version || request.Options.Encoding);
  const TFileStep paste = [&](const std::string& target, TJsonWriter& json, std::vector<std::string>&) {
    if (std::string error = CheckFile(target); !error.empty()) return error;
    operations.PasteFileTags(ToQ(target), clipboard);
    if (converts) {
      try {
        writer.SaveEdit(ToQ(target), conversion);
      } catch (const ETagError&) {
        throw;
      } catch (const std::exception& e) {
        return "Pasted, but the ID3v2 tag was not converted: " + std::string(e.what());
      }
    }
    json.Key("ok").Value(true).Key("source").Value(request.Source);
    json.Key("pasted").BeginArray();
    if (pasteV2) json.Value("v2");
    if (pasteV1) json.Value("v1");
    if (pasteLyrics) json.Value("lyrics3");
    json.EndArray();
    return std::string();
  };
  // A conversion writes each file twice, which a waiting copy cannot take: each file
  // is flushed on its own then.
  return RunPerFileInBatch(request.Targets, paste, "copy-tag", !converts);
}

}  // namespace cli
