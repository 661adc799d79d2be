/*
 * Plans and writes consecutive track numbers. Plan checks the options, counts up from Start in 64
 * bits, builds each row's ID3v2 text with TrackText, and flags numbers above the ID3v1 limit when
 * the given WriteTag would write ID3v1. WriteRow then saves only the track through the shared
 * writer, reading the writer's own WriteTag at write time, which need not match the value given to
 * Plan. Perform hands the rows to the batch runner, each item's Id being the row's index.
 */
#include "numbering.h"

#include "tagedit.h"

#include <stdexcept>


#include "langcatalogue.h"
#include "langresource.h"

namespace app {

QString NumberingOptionsProblem(const TNumberingOptions& options) {
  // Both bounds are checked before any numbering: a Start of 0 or a Total above 2147483647 gives a
  // message and no rows.
  if (options.Start < 1 || options.Start > kNumberingMaximum)
    return LanguageFormat(kMessageFirstTrackRange, {QString::number(kNumberingMaximum)});
  if (options.Total < 1 || options.Total > kNumberingMaximum)
    return LanguageFormat(kMessageTotalTracksRange, {QString::number(kNumberingMaximum)});
  return {};
}

QString TrackText(const TNumberingOptions& options, int64_t number) {
  QString text = QString::number(number);
  QString total = QString::number(options.Total);
  if (options.LeadingZero) {
    // The padding width is the total's width, with a total below 10 widened to two digits. Total
    // 5, number 3 gives "03/05"; total 12, number 8 gives "08/12"; total 100, number 8 gives
    // "008/100".
    if (options.Total < 10) total.prepend(u'0');
    // A number already as wide as the total, or wider (13 with total 12), is left as it is.
    if (text.size() < total.size()) text.prepend(QString(total.size() - text.size(), u'0'));
  }
  if (options.AddTotal) text += u'/' + total;
  return text;
}

QString ID3v1TrackProblem(int64_t number, bool written) {
  const QString limit = LanguageFormat(kMessageV1TrackLimit, {QString::number(kID3v1TrackMaximum)});
  return LanguageFormat(written ? kMessageTrackV2Only : kMessageTrackNotWritten, {QString::number(number), limit});
}

QString PlannedID3v1TrackProblem(int64_t number, bool toID3v2) {
  const QString limit = LanguageFormat(kMessageV1TrackLimit, {QString::number(kID3v1TrackMaximum)});
  return LanguageFormat(toID3v2 ? kMessageTrackWouldV2Only : kMessageTrackCannotWrite,
                        {QString::number(number), limit});
}

std::vector<TNumberingRow> TNumberingTool::Plan(const QStringList& paths, const TNumberingOptions& options,
                                                int writeTag) {
  if (const QString problem = NumberingOptionsProblem(options); !problem.isEmpty())
    throw std::invalid_argument(problem.toStdString());
  const bool toID3v1 = writeTag == rtID3v1 || writeTag == rtBoth;
  std::vector<TNumberingRow> rows;
  rows.reserve(size_t(paths.size()));
  int64_t number = options.Start;
  for (const QString& path : paths) {
    TNumberingRow row{path, number, TrackText(options, number), {}};
    // With rtBoth the message says the number would go to ID3v2 only; with rtID3v1 it says it
    // cannot be written at all.
    if (toID3v1 && number > kID3v1TrackMaximum) row.Problem = PlannedID3v1TrackProblem(number, writeTag == rtBoth);
    rows.push_back(std::move(row));
    ++number;
  }
  return rows;
}

void TNumberingTool::WriteRow(const TNumberingRow& row) {
  const int configured = Writer_.Settings.WriteTag;
  // Negative numbers count as not fitting as well, though Plan never produces them.
  const bool fitsID3v1 = row.Number >= 0 && row.Number <= kID3v1TrackMaximum;
  int writeTag = configured;
  // Refused before SaveEdit, so the file is not opened.
  if (!fitsID3v1 && configured == rtID3v1) throw EBatchStepFailed(ID3v1TrackProblem(row.Number, false));
  if (!fitsID3v1 && configured == rtBoth) writeTag = rtID3v2;
  const bool writeV1 = writeTag == rtID3v1 || writeTag == rtBoth;

  // Only the track changes: the case step would rewrite every other text. ID3v2 gets
  // the whole text as its track ("03/12" in one value, no total of the file's kept
  // beside it); ID3v1 gets the number alone, so the padded or total-carrying text is
  // never parsed as an ID3v1 track.
  TTagEdit edit;
  edit.WriteTag = writeTag;
  edit.Version = Version_;
  edit.CaseLetters = 0;
  edit.Values.Texts[xfTrack] = row.Text;
  edit.Checks[xfTrack] = true;
  edit.ID3v1Checks = TExtendedChecks{};
  // writeV1 is only true when the number fits, because a number that does not fit has either
  // thrown or been moved to rtID3v2, so the cast keeps the value whole.
  if (writeV1) edit.ID3v1Track = uint8_t(row.Number);
  Writer_.SaveEdit(row.Path, edit);
  // Thrown only after the save, so the ID3v2 tag keeps the new track while the runner reports the
  // file as failed.
  if (!fitsID3v1 && configured == rtBoth) throw EBatchStepFailed(ID3v1TrackProblem(row.Number, true));
}

TBatchResult TNumberingTool::Perform(const std::vector<TNumberingRow>& rows, TBatchRunner& runner) {
  std::vector<TBatchItem> items;
  items.reserve(rows.size());
  for (const TNumberingRow& row : rows) items.push_back({row.Path, int(items.size())});
  return runner.Run(items, [&](const TBatchItem& item) { WriteRow(rows[size_t(item.Id)]); });
}

}  // namespace app
