#pragma once
// What the editor panel shows of one file, read in QtCore: the values a save takes
// (TEditorValues), the rows of the frames list, the stream's properties and the tags'
// versions. The panel's frame only puts this into its controls; the reading happens
// here, through the same components and the same open as the file list's row, so that
// the refresh after a save reads the file once for both.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "filerow.h"
#include "editorvalues.h"

namespace app {

// One row of the frames list: the frame's position in the tag (from 1), its name, what
// its display name says after the hyphen (in English; Kind finds the language's words),
// and its size in bytes.
struct TFrameListRow {
  int Number = 0;
  QString Name;
  QString Description;
  int Kind = 0;  // TID3v2FrameID
  int64_t Size = 0;
};

// What the Properties tab tells of a file, as plain values; FileInformationCells puts
// them in the language's words.
struct TFileInformation {
  // The MPEG stream; the stream fields mean something only when StreamValid.
  bool StreamValid = false;
  int64_t FileSize = 0;
  int64_t HeaderFoundAt = 0;
  QString MPEGType;  // "MPEG 1 Layer III"
  uint32_t FrameCount = 0;
  QString EncodedType;  // "CBR" or "VBR"
  int32_t Bitrate = 0;  // kbit/s
  int32_t SamplingRate = 0;
  double Duration = 0;  // seconds
  int32_t FrameLength = 0;
  int ChannelMode = 0;  // TMPEGChannelMode
  int Emphasis = 0;     // TMPEGEmphasis
  bool Protection = false;
  bool Private = false;
  bool Copyrighted = false;
  bool Original = false;
  // The tags read: their versions ("2.3.0", "1.1"), empty for a tag the file lacks or
  // that ReadTag leaves unread; the ID3v2 tag's size in bytes with it.
  QString ID3v2Version;
  int64_t ID3v2Size = 0;
  QString ID3v1Version;
  // What the ID3v2 reader had to read around, in plain words (TID3v2Tag::ReadWarnings).
  QStringList ReadWarnings;
};

// Everything the panel shows of one file.
struct TEditorPanelData {
  TEditorValues Values;
  std::vector<TFrameListRow> Frames;  // in tag order
  TFileInformation Information;
};

// The steps from open components, shared by the load of the panel and the refresh
// after a save. ID3v2 gives the values, the frames, its version and size; ID3v1 then
// fills only what is still empty and gives its version; the stream its properties.
void FillPanelFromID3v2(tags::TID3v2Tag& tag, TEditorPanelData& data);
void FillPanelFromID3v1(const tags::TID3v1Tag& tag, TEditorPanelData& data);
void FillPanelFromMPEG(const tags::TMPEGAudio& mpeg, TEditorPanelData& data);

// Loads one file as the panel shows it: its tags as `readTag` says (ID3v2 first, ID3v1
// then fills what is still empty), its frames and its stream properties, through the
// reader's one handle. The components are closed and the handle released whatever
// happens; platform failures are tags::ETagError and reach the caller.
TEditorPanelData LoadEditorPanel(TFileReader& reader, const QString& fileName, int readTag);

// The refresh of a row's cells and data after its file was written
// (ID3RefreshInformation), and with `panel` also what the panel shows of the file, from
// the same read: the file is opened once for both. False (with an error in `messages`)
// when the file could not be read; `panel` is then incomplete.
bool RefreshRowAndPanel(TFileReader& reader, const QString& fileName, std::span<QString, kFileColumnCount> cells,
                        TFileData& rowData, int readTag, std::vector<TScanMessage>& messages,
                        TDateSeparators separators, TEditorPanelData* panel);

// The stream's duration in whole milliseconds (Get Track Length); empty when the file
// holds no valid MPEG stream. Platform failures are tags::ETagError.
std::optional<int64_t> TrackLengthMs(TFileReader& reader, const QString& fileName);

// The words the properties grid puts after its numbers, from the language in use.
struct TInformationUnits {
  QString Bytes;  // "bytes"
  QString HeaderAt = QStringLiteral("byte %d");  // the header's position
  QString Kbps;
  QString Hz;
  QString Yes;
  QString No;
  // By TMPEGChannelMode and TMPEGEmphasis; an empty one shows the English text.
  std::array<QString, 4> ChannelModes;
  std::array<QString, 4> Emphases;
};

inline constexpr int kInformationRows = 9;
// The value cells of the properties grid: [row][0] is column 1, [row][1] column 3.
// A property the file does not have (no valid stream, no tag) is an empty text.
using TInformationCells = std::array<std::array<QString, 2>, kInformationRows>;
TInformationCells FileInformationCells(const TFileInformation& information, const TInformationUnits& units);

}  // namespace app
