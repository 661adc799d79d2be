#pragma once
// Tags from file names: the plan (what each file would get, the dialog's preview and
// `get-tags --dry-run`) and the run (each file written through the one save step).

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "batchrunner.h"
#include "tagedit.h"
#include "tagmask.h"
#include "tagsave.h"

namespace app {

struct TGetTagsRow {
  QString Path;
  TMaskValues Values;  // empty cells are never written
  bool HasValues() const { return !MaskValuesEmpty(Values); }
};

class TGetTagsTool {
 public:
  // The writer's settings (WriteTag, case, unsynchronisation, ModifyFileDate, code
  // page, version and encoding) are the ones of every other save.
  explicit TGetTagsTool(TTagWriter& writer) : Writer_(writer) {}

  // One row per path, in order, with the values the mask takes from its file name.
  static std::vector<TGetTagsRow> Plan(const QStringList& paths, const QString& mask);

  // Writes one row's non-empty values into its file: ID3v1 and/or ID3v2 by WriteTag,
  // the comment as the first comment (a new one with `DefaultFrameLanguage` when the
  // tag has none). A row without values leaves the file untouched. Throws what the
  // save throws: a track ID3v1 cannot hold is refused before the file is touched.
  // A dry run checks every value as the write would, writing nothing. The report holds
  // the row's cells before and after (empty for a row left alone).
  TSaveReport WriteRow(const TGetTagsRow& row, TSaveMode mode = TSaveMode::Write);

  // Every row through `runner`, one result per file.
  TBatchResult Perform(const std::vector<TGetTagsRow>& rows, TBatchRunner& runner);

  // The ISO 639-2 code a new or rewritten comment gets: the setting DefaultFrameLanguage,
  // as the language table names it (TTagWork::Languages(): IndexToCode(DefaultIndex())).
  void SetDefaultLanguage(const QByteArray& code) { DefaultLanguage_ = code; }
  const QByteArray& DefaultLanguage() const { return DefaultLanguage_; }
  // The ID3v2 version and encoding each file is saved in: by default the writer's.
  void SetVersion(const TVersionChoice& version) { Version_ = version; }

 private:
  TTagWriter& Writer_;
  QByteArray DefaultLanguage_ = "eng";
  TVersionChoice Version_;
};

}  // namespace app
