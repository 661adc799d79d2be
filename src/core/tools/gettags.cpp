#include "gettags.h"

#include <utility>

#include <QFileInfo>


namespace app {


std::vector<TGetTagsRow> TGetTagsTool::Plan(const QStringList& paths, const QString& mask) {
  const TParsedMask parsed = ParseFileNameMask(mask);
  std::vector<TGetTagsRow> rows;
  rows.reserve(size_t(paths.size()));
  for (const QString& path : paths) rows.push_back({path, MatchFileName(parsed, QFileInfo(path).fileName())});
  return rows;
}

TSaveReport TGetTagsTool::WriteRow(const TGetTagsRow& row, TSaveMode mode) {
  // Nothing to write: the file is not even opened, so neither its case nor its date change.
  if (!row.HasValues()) return {};
  TTagEdit edit;
  const auto take = [&](TMaskField field, TExtendedField target) {
    const QString& cell = MaskValue(row.Values, field);
    if (cell.isEmpty()) return;
    edit.Values.Texts[target] = cell;
    edit.Checks[target] = true;
  };
  take(mfArtist, xfArtist);
  take(mfTitle, xfTitle);
  take(mfAlbum, xfAlbum);
  take(mfYear, xfYear);
  take(mfGenre, xfGenre);
  take(mfTrack, xfTrack);
  take(mfComposer, xfComposer);
  take(mfDisk, xfDisk);
  if (const QString& comment = MaskValue(row.Values, mfComment); !comment.isEmpty()) {
    edit.Values.CommentMemo = comment;
    edit.Checks[xfComment] = true;
  }
  // Composer and Disk have no ID3v1 field: a row of only those has nothing for ID3v1,
  // whose tag is then neither written nor added.
  bool forID3v1 = false;
  for (TExtendedField field : {xfArtist, xfTitle, xfAlbum, xfYear, xfGenre, xfTrack, xfComment})
    forID3v1 = forID3v1 || edit.Checks[field];
  int writeTag = Writer_.Settings.WriteTag;
  if (!forID3v1 && writeTag == rtID3v1) return {};
  if (!forID3v1 && writeTag == rtBoth) writeTag = rtID3v2;
  edit.WriteTag = writeTag;
  edit.Version = Version_;
  // What the new values join in the ID3v2 tag: the totals beside Track and Disk, and the
  // comments besides the first.
  edit.KeepTrackTotal = true;
  edit.KeepDiskTotal = true;
  edit.MemoIntoFirstComment = DefaultLanguage_;
  edit.RefuseOnEngineMessage = true;
  edit.ReportCells = true;
  return Writer_.SaveEdit(row.Path, edit, mode);
}

TBatchResult TGetTagsTool::Perform(const std::vector<TGetTagsRow>& rows, TBatchRunner& runner) {
  std::vector<TBatchItem> items;
  for (const TGetTagsRow& row : rows) items.push_back({row.Path, int(items.size())});
  return runner.Run(items, [&](const TBatchItem& item) { WriteRow(rows[size_t(item.Id)]); });
}

}  // namespace app
