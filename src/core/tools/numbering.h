#pragma once
// Numbering tracks: the selected files get consecutive track numbers in list order,
// optionally with leading zeros and with the total ("03/12"). The plan (each file's
// number and text, the dialog's preview and `number --dry-run`) and the run (each file
// through the one save step, with nothing but the track changed).

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "batchrunner.h"
#include "tagedit.h"
#include "tagsave.h"

namespace app {

// The dialog's choices. Start and Total go up to 2147483647; the counter runs in 64
// bits, so the numbers after the last start continue without wrapping.
struct TNumberingOptions {
  int64_t Start = 1;         // the first file's number, at least 1
  int64_t Total = 1;         // the number of tracks, at least 1 (more files continue: 13/12)
  bool AddTotal = true;      // "/total" after the number
  bool LeadingZero = true;   // the number padded with zeros to the total's width
};

inline constexpr int64_t kNumberingMaximum = 2147483647;
// The highest track number the ID3v1 tag holds.
inline constexpr int64_t kID3v1TrackMaximum = 255;

// Why the options cannot number anything ("The first track number must be from 1 to
// 2147483647."); empty when they can.
QString NumberingOptionsProblem(const TNumberingOptions& options);

// The ID3v2 track text of `number`: with leading zeros the total gets a "0" in front
// when it is below 10 and the number is padded to the total's width (also when the total
// itself is not added); with the total, number "/" total. "03/12", "008", "1/12".
QString TrackText(const TNumberingOptions& options, int64_t number);

struct TNumberingRow {
  QString Path;
  int64_t Number = 0;
  QString Text;     // the ID3v2 track text
  // Why the ID3v1 tag will not get this number (above 255) when the run writes ID3v1;
  // empty when it will, or when ID3v1 is not written.
  QString Problem;
};

class TNumberingTool {
 public:
  // The writer's settings (WriteTag, unsynchronisation, ModifyFileDate, version and
  // encoding) are the ones of every other save; its case setting is not applied: this
  // tool changes nothing but the track.
  explicit TNumberingTool(TTagWriter& writer) : Writer_(writer) {}

  // One row per path, in order, numbered from options.Start. `writeTag` (the setting
  // WriteTag) decides whether a number above 255 is a problem. Throws
  // std::invalid_argument with NumberingOptionsProblem for options that cannot number.
  static std::vector<TNumberingRow> Plan(const QStringList& paths, const TNumberingOptions& options,
                                         int writeTag = rtBoth);

  // Writes one row's number into its file through the save with only the Track field
  // checked: ID3v2 gets the whole text in its track frame, ID3v1 the number; every other
  // frame and field stays as it was, whatever the case setting says. A number above 255
  // never reaches ID3v1: with WriteTag 0 the file is refused untouched; with WriteTag 2
  // the ID3v2 tag is written alone, the ID3v1 track left as it was, and the file is then
  // reported as failed (EBatchStepFailed) saying so. Throws what the save throws.
  void WriteRow(const TNumberingRow& row);

  // Every row through `runner`, one result per file.
  TBatchResult Perform(const std::vector<TNumberingRow>& rows, TBatchRunner& runner);

  // The ID3v2 version and encoding each file is saved in: by default the writer's.
  void SetVersion(const TVersionChoice& version) { Version_ = version; }

 private:
  TTagWriter& Writer_;
  TVersionChoice Version_;
};

// The message of a file whose number ID3v1 cannot hold; `written` tells whether the
// ID3v2 tag got it.
QString ID3v1TrackProblem(int64_t number, bool written);
// The same told ahead, for the plan: `toID3v2` whether the ID3v2 tag would get it.
QString PlannedID3v1TrackProblem(int64_t number, bool toID3v2);

}  // namespace app
