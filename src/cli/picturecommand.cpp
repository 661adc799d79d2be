/*
 * Extracts one attached picture from a file's ID3v2 tag and saves its bytes under the path given
 * with -o. ParsePictureArguments fills a TPictureRequest from the scanned arguments. RunPicture
 * hands that single file to RunPerFile, opens its tag, checks the index against the picture count,
 * and passes the bytes to WriteBytes. The picture's fields are added to the line only after the
 * bytes are committed to disk.
 */
#include "picturecommand.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "id3v2tag.h"
#include "jsonwriter.h"
#include "textcodec.h"
#include "writeoptions.h"

namespace cli {

namespace {

using namespace tags;

QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// Through a file beside OUT that replaces it once complete: a failed write (a full disk)
// never leaves an existing OUT cut short. Unbuffered, so a short write is seen here.
std::string WriteBytes(const std::string& output, const TBytes& bytes) {
  const QString file = FromPath(output);
  const auto failed = [&](const QString& reason) {
    return "The picture could not be written to \"" + output + "\": " + reason.toStdString();
  };
  // Checked first so that a folder gets a plain reason before any save file is made.
  if (QFileInfo(file).isDir()) return failed(QStringLiteral("it is a folder"));
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed(out.errorString());
  // A write may take fewer bytes than asked, so the loop resumes from `done` until every byte is
  // out.
  for (size_t done = 0; done < bytes.size();) {
    const qint64 written =
        out.write(reinterpret_cast<const char*>(bytes.data()) + done, qint64(bytes.size() - done));
    // No progress is a failure; cancelWriting drops the partial save file, so an existing OUT
    // stays whole.
    if (written <= 0) {
      const QString reason = out.errorString();
      out.cancelWriting();
      return failed(reason);
    }
    done += size_t(written);
  }
  if (!out.commit()) return failed(out.errorString());
  return {};
}

}  // namespace

std::string ParsePictureArguments(const TArguments& arguments, TPictureRequest& request) {
  bool fileGiven = false;
  for (const TArgument& a : arguments) {
    const std::string& value = a.Value;
    if (a.Option == nullptr) {
      // A second operand is a usage error, not a second picture.
      if (fileGiven) return "picture takes one FILE";
      request.File = value;
      fileGiven = true;
    } else if (a.Is("--index")) {
      request.Index = int(a.Number);
    } else if (a.Is("-o")) {
      request.Output = value;
    }
  }
  if (!fileGiven) return "picture needs a FILE";
  if (request.Output.empty()) return "picture needs -o OUT, the file to write the picture to";
  return {};
}

int RunPicture(const TPictureRequest& request) {
  return RunPerFile({request.File}, [&](const std::string& path, TJsonWriter& json,
                                        std::vector<std::string>&) -> std::string {
    if (std::string error = CheckFile(path); !error.empty()) return error;
    TID3v2Tag tag;
    tag.SetName("ID3v2Tag");
    tag.SetFileName(path);
    tag.Open();
    const int count = tag.Pictures().ItemCount();
    if (count == 0) return "The file has no picture";
    // Indexes count from 0: with count 3 and --index 3 the message reads "the file has 3 pictures,
    // index 0 to 2".
    if (request.Index >= count)
      return "There is no picture " + std::to_string(request.Index) + ": the file has " + std::to_string(count) +
             (count == 1 ? " picture, index 0" : " pictures, index 0 to " + std::to_string(count - 1));
    std::string mime;
    TID3v2PictureType type = ptOther;
    std::u16string description;
    TMemoryStream data;
    tag.Pictures().Find(mime, type, description, data, request.Index);
    // The bytes are written before any key is added, so a failed write leaves no picture fields on
    // the line.
    if (std::string error = WriteBytes(request.Output, data.Bytes()); !error.empty()) return error;
    json.Key("ok").Value(true);
    json.Key("index").Value(int64_t(request.Index));
    // Byte text, as info shows it.
    json.Key("mime").Value(AnsiToWide(mime));
    json.Key("type").Value(unsigned(type));
    json.Key("description").Value(description);
    json.Key("size").Value(uint64_t(data.Size()));
    json.Key("output").Value(request.Output);
    return {};
  });
}

}  // namespace cli
