/*
 * Reads one file's tags and MPEG stream into the editor panel's plain data, and turns that data
 * into the texts of the properties grid. LoadEditorPanel and TrackLengthMs point the reader's
 * components at the file, open them, and let a scope guard close them and release the shared cache
 * even when a read throws. FillPanelFromOpen is the common path for a fresh load and for
 * RefreshRowAndPanel, which hands it to the row refresh as a callback. FileInformationCells only
 * formats what the fills stored and reads nothing from the file.
 */
#include "editormodel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QScopeGuard>

#include "mpegaudio.h"
#include "messageformat.h"
#include "tagsave.h"

namespace app {

namespace {

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// The description part of a frame's display name ("TIT2 - Title/songname/..."): what
// follows the first hyphen and its blank.
QString FrameDescription(const tags::TID3v2Frame& frame) {
  // Worked example: "TIT2 - Title" has its hyphen at 5, so the text from 7 gives "Title"; for
  // "AB-" the hyphen is at 2, and std::min clamps 4 to the size 3, giving an empty text instead of
  // an out-of-range throw.
  const std::string name = frame.GetDisplayName();
  const size_t hyphen = name.find('-');
  if (hyphen == std::string::npos) return Latin1(name);
  return Latin1(name.substr(std::min(name.size(), hyphen + 2)));
}

// rtBoth passes both checks, so a read of both tags opens and fills each one.
bool ReadsID3v2(int readTag) { return readTag == rtID3v2 || readTag == rtBoth; }
bool ReadsID3v1(int readTag) { return readTag == rtID3v1 || readTag == rtBoth; }

// The panel's part of a read, from the components open on the file.
void FillPanelFromOpen(TFileReader& reader, int readTag, TEditorPanelData& data) {
  // A tag is filled only when the file has it, so a missing tag leaves its version empty, which
  // FileInformationCells takes as no tag; the ID3v1 fill runs second, after the ID3v2 values are
  // in. The stream fill does not depend on `readTag`.
  if (ReadsID3v2(readTag) && reader.ID3v2Tag.Header().Exists()) FillPanelFromID3v2(reader.ID3v2Tag, data);
  if (ReadsID3v1(readTag) && reader.ID3v1Tag.Exists()) FillPanelFromID3v1(reader.ID3v1Tag, data);
  if (reader.MPEGAudio.Valid()) FillPanelFromMPEG(reader.MPEGAudio, data);
}

}  // namespace

void FillPanelFromID3v2(tags::TID3v2Tag& tag, TEditorPanelData& data) {
  data.Information.ID3v2Version = Latin1(tag.Version());
  data.Information.ID3v2Size = int64_t(tag.TagSize());
  // Warnings and frames are cleared first, so a refresh into a panel data that is used again does
  // not keep an earlier read's entries.
  data.Information.ReadWarnings.clear();
  for (const std::string& text : tag.ReadWarnings()) data.Information.ReadWarnings << QString::fromStdString(text);
  data.Frames.clear();
  data.Frames.reserve(size_t(tag.Frames().Count()));
  for (int i = 0; i < tag.Frames().Count(); ++i) {
    const tags::TID3v2Frame& frame = tag.Frames()[i];
    // The number is the index plus one, so the list counts from 1; Kind keeps the frame ID as a
    // plain int.
    data.Frames.push_back(
        {i + 1, Latin1(frame.Name()), FrameDescription(frame), int(frame.FrameID()), int64_t(frame.DataSize())});
  }
  FillValuesFromID3v2(tag, data.Values);
}

void FillPanelFromID3v1(const tags::TID3v1Tag& tag, TEditorPanelData& data) {
  data.Information.ID3v1Version = Latin1(tag.Version());
  FillValuesFromID3v1(tag, data.Values);
}

void FillPanelFromMPEG(const tags::TMPEGAudio& mpeg, TEditorPanelData& data) {
  TFileInformation& i = data.Information;
  i.StreamValid = true;
  i.FileSize = mpeg.FileSize();
  i.HeaderFoundAt = mpeg.HeaderFoundAt();
  i.MPEGType = QString::fromLatin1(tags::MPEGVersionText(mpeg.Version())) + u' ' +
               QString::fromLatin1(tags::MPEGLayerText(mpeg.Layer()));
  i.FrameCount = mpeg.FrameCount();
  i.EncodedType = Latin1(mpeg.EncodedType());
  i.Bitrate = mpeg.Bitrate();
  i.SamplingRate = mpeg.SamplingRate();
  i.Duration = mpeg.Duration();
  i.FrameLength = mpeg.FrameLength();
  i.ChannelMode = mpeg.ChannelMode();
  i.Emphasis = mpeg.Emphasis();
  // Each header flag is tested on its own from the same bit set.
  i.Protection = mpeg.Bits().Has(tags::mbProtection);
  i.Private = mpeg.Bits().Has(tags::mbPrivate);
  i.Copyrighted = mpeg.Bits().Has(tags::mbCopyrighted);
  i.Original = mpeg.Bits().Has(tags::mbOriginal);
}

TEditorPanelData LoadEditorPanel(TFileReader& reader, const QString& fileName, int readTag) {
  const std::string path = NativePath(fileName);
  // The three components share one handle to the file; it goes when the file is read,
  // also when reading it fails, so that nothing stale is served for a later write.
  const auto release = qScopeGuard([&reader] {
    reader.ID3v2Tag.Close();
    reader.ID3v1Tag.Close();
    reader.MPEGAudio.Close();
    reader.Cache.Release();
  });
  reader.ID3v2Tag.SetFileName(path);
  reader.ID3v1Tag.SetFileName(path);
  reader.MPEGAudio.SetFileName(path);
  if (ReadsID3v2(readTag)) reader.ID3v2Tag.Open();
  if (ReadsID3v1(readTag)) reader.ID3v1Tag.Open();
  // The stream is opened whatever `readTag` says, so the properties are read on every load.
  reader.MPEGAudio.Open();
  TEditorPanelData data;
  FillPanelFromOpen(reader, readTag, data);
  return data;
}

bool RefreshRowAndPanel(TFileReader& reader, const QString& fileName, std::span<QString, kFileColumnCount> cells,
                        TFileData& rowData, int readTag, std::vector<TScanMessage>& messages,
                        TDateSeparators separators, TEditorPanelData* panel) {
  // With a panel, the fill is passed in as a callback, so it works from the refresh's own open
  // instead of a second one.
  if (!panel) return ID3RefreshInformation(reader, fileName, cells, rowData, readTag, messages, separators);
  return ID3RefreshInformation(reader, fileName, cells, rowData, readTag, messages, separators,
                               [&] { FillPanelFromOpen(reader, readTag, *panel); });
}

std::optional<int64_t> TrackLengthMs(TFileReader& reader, const QString& fileName) {
  tags::TMPEGAudio& mpeg = reader.MPEGAudio;
  const auto release = qScopeGuard([&reader, &mpeg] {
    mpeg.Close();
    reader.Cache.Release();
  });
  mpeg.SetFileName(NativePath(fileName));
  mpeg.Open();
  if (!mpeg.Valid()) return std::nullopt;
  // Seconds to whole milliseconds, rounded half away from zero: 215.4996 s gives 215500.
  return std::llround(mpeg.Duration() * 1000);
}

TInformationCells FileInformationCells(const TFileInformation& information, const TInformationUnits& units) {
  TInformationCells cells;
  const TFileInformation& i = information;
  // An empty version means the tag was not read, and its two cells stay empty.
  if (!i.ID3v2Version.isEmpty()) {
    cells[8][1] = i.ID3v2Version;
    cells[1][0] = QString::number(i.ID3v2Size) + u' ' + units.Bytes;
  }
  if (!i.ID3v1Version.isEmpty()) cells[7][1] = i.ID3v1Version;
  // Without a valid stream only the tag cells are set, and every stream cell stays an empty text.
  if (!i.StreamValid) return cells;
  const auto yesNo = [&units](bool bit) { return bit ? units.Yes : units.No; };
  cells[0][0] = QString::number(i.FileSize) + u' ' + units.Bytes;
  cells[2][0] = FormatMessage(units.HeaderAt, {QString::number(i.HeaderFoundAt)});
  cells[3][0] = i.MPEGType;
  cells[4][0] = QString::number(i.FrameCount);
  cells[5][0] = i.EncodedType + u' ' + QString::number(i.Bitrate) + u' ' + units.Kbps;
  cells[6][0] = QString::number(i.SamplingRate) + u' ' + units.Hz;
  cells[7][0] = FormatSeconds(i.Duration);
  // The row's label gives the unit: whole milliseconds, rounded as Get Track Length
  // rounds them, so both tell the same number.
  cells[8][0] = QString::number(std::llround(i.Duration * 1000));
  cells[0][1] = QString::number(i.FrameLength) + u' ' + units.Bytes;
  // Worked example: the cast turns a value of -1 into a huge size, so it fails the bound of 4 and,
  // like an empty translation, falls back to the engine's English text.
  const auto word = [](const std::array<QString, 4>& words, int value, const char* english) {
    return size_t(value) < words.size() && !words[size_t(value)].isEmpty() ? words[size_t(value)]
                                                                            : QString::fromLatin1(english);
  };
  cells[1][1] = word(units.ChannelModes, i.ChannelMode, tags::MPEGChannelModeText(tags::TMPEGChannelMode(i.ChannelMode)));
  cells[2][1] = word(units.Emphases, i.Emphasis, tags::MPEGEmphasisText(tags::TMPEGEmphasis(i.Emphasis)));
  cells[3][1] = yesNo(i.Protection);
  cells[4][1] = yesNo(i.Private);
  cells[5][1] = yesNo(i.Copyrighted);
  cells[6][1] = yesNo(i.Original);
  return cells;
}

}  // namespace app
