#include "gettags.h"

#include <utility>

#include <QFileInfo>
#include <QScopeGuard>

#include "textframes.h"

namespace app {

namespace {

// The number part of the tag's Track or Disk with the total the tag holds beside it.
QString TotalOf(tags::TID3v2Tag& tag, const char* property) {
  const tags::TTextFrameProperty* found = tags::FindTextFrameProperty(property);
  if (found == nullptr) return {};
  QString number, total;
  SplitAtSlash(QString::fromStdU16String(tag.TextFrames().Get(*found)), number, total);
  return total;
}

// The tag's comments with the first one given `content` and `language` (its
// description kept), or one new comment when the tag has none. The others are written
// back as they are, so the save keeps their frames.
std::vector<TID3Comments> CommentsWithFirst(tags::TID3v2Tag& tag, const QString& content, const QByteArray& language) {
  std::vector<TID3Comments> comments;
  tags::TID3v2Comments& items = tag.Comments();
  for (int i = 0; i < items.ItemCount(); ++i) {
    std::string itemLanguage;
    std::u16string description, text;
    items.Find(itemLanguage, description, text, i);
    comments.push_back({QString::fromStdU16String(text), QString::fromStdU16String(description),
                        QByteArray::fromStdString(itemLanguage)});
  }
  if (comments.empty()) comments.push_back({});
  comments.front().Content = content;
  comments.front().Language = language;
  return comments;
}

}  // namespace

std::vector<TGetTagsRow> TGetTagsTool::Plan(const QStringList& paths, const QString& mask) {
  const TParsedMask parsed = ParseFileNameMask(mask);
  std::vector<TGetTagsRow> rows;
  rows.reserve(size_t(paths.size()));
  for (const QString& path : paths) rows.push_back({path, MatchFileName(parsed, QFileInfo(path).fileName())});
  return rows;
}

void TGetTagsTool::WriteRow(const TGetTagsRow& row) {
  // Nothing to write: the file is not even opened, so neither its case nor its date change.
  if (!row.HasValues()) return;
  TEditorValues values;
  TEditorChecks checks{};
  const auto take = [&](TMaskField field, TEditorField check, QString TEditorValues::*value) {
    const QString& cell = MaskValue(row.Values, field);
    if (cell.isEmpty()) return;
    values.*value = cell;
    checks[check] = true;
  };
  take(mfArtist, efArtist, &TEditorValues::Artist);
  take(mfTitle, efTitle, &TEditorValues::Title);
  take(mfAlbum, efAlbum, &TEditorValues::Album);
  take(mfYear, efYear, &TEditorValues::Year);
  take(mfGenre, efGenre, &TEditorValues::Genre);
  take(mfTrack, efTrack, &TEditorValues::Track);
  take(mfComment, efComment, &TEditorValues::CommentMemo);
  take(mfComposer, efComposer, &TEditorValues::Composer);
  take(mfDisk, efDisk, &TEditorValues::Disk);

  // Composer and Disk have no ID3v1 field: a row of only those has nothing for ID3v1,
  // whose tag is then neither written nor added.
  bool forID3v1 = false;
  for (TEditorField field : {efArtist, efTitle, efAlbum, efYear, efGenre, efTrack, efComment})
    forID3v1 = forID3v1 || checks[field];
  int writeTag = Writer_.Settings.WriteTag;
  if (!forID3v1 && writeTag == rtID3v1) return;
  if (!forID3v1 && writeTag == rtBoth) writeTag = rtID3v2;
  const bool writeV2 = writeTag == rtID3v2 || writeTag == rtBoth;
  const auto restoreWriteTag = qScopeGuard([this, configured = Writer_.Settings.WriteTag] {
    Writer_.Settings.WriteTag = configured;
  });
  Writer_.Settings.WriteTag = writeTag;
  // What the new values join in the ID3v2 tag is read with the tag open, in the save's
  // own step: the totals beside Track and Disk, and the comments besides the first.
  // `values` is the very object the save reads after this hook.
  std::function<void()> afterOpen = Writer_.AfterOpen;
  const auto restore = qScopeGuard([this, afterOpen] { Writer_.AfterOpen = afterOpen; });
  Writer_.AfterOpen = [&] {
    if (afterOpen) afterOpen();
    if (!writeV2) return;
    tags::TID3v2Tag& tag = Writer_.ID3v2Tag;
    if (checks[efTrack]) values.TrackTotal = TotalOf(tag, "Track");
    if (checks[efDisk]) values.DiskTotal = TotalOf(tag, "Disk");
    if (checks[efComment]) values.Comments = CommentsWithFirst(tag, values.CommentMemo, DefaultLanguage_);
  };
  Writer_.Save(row.Path, values, &checks);
}

TBatchResult TGetTagsTool::Perform(const std::vector<TGetTagsRow>& rows, TBatchRunner& runner) {
  std::vector<TBatchItem> items;
  for (const TGetTagsRow& row : rows) items.push_back({row.Path, int(items.size())});
  return runner.Run(items, [&](const TBatchItem& item) { WriteRow(rows[size_t(item.Id)]); });
}

}  // namespace app
