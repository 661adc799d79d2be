#pragma once
// The dialog of Rename Files ("Rename files"): a mask of placeholders (%1-%9 the tag
// values as the main list shows them, %0 a running number), a case conversion and a
// treatment of spaces give each selected file a new name, shown beside the old one.
// Rename renames through the core's rename tool, with every renamed file written to
// the rename journal; Undo takes the last renaming back. The main window learns of
// each file that moved, to keep its rows' paths and names.

#include <functional>
#include <vector>

#include "masktoolform.h"
#include "renamefiles.h"
#include "renamejournal.h"
#include "toolsettings.h"

class QSpinBox;

namespace app {

class TRenameFilesForm : public TMaskToolForm {
  Q_OBJECT
 public:
  // One row per file, in order: its values and path (`rows`), and the name the main
  // list shows (`captions`). The masks, options, widths and geometry come from
  // `settings`; `initialCapsMask` is the word separators of "First Letter Of Each Word
  // Uppercase"; `journalFile` the rename journal (the user's own when empty).
  TRenameFilesForm(QWidget* owner, std::vector<TRenamingData> rows, QStringList captions,
                   TRenameFilesSettings settings, QString initialCapsMask, TLanguageFile language = {},
                   QString journalFile = {});

  // The masks, options, widths and geometry as the dialog left them when it closed;
  // the ones it was given until then.
  const TRenameFilesSettings& Settings() const { return Settings_; }

  // The options as the controls set them now.
  TRenameOptions Options() const;
  const std::vector<TRenamingData>& Rows() const { return Rows_; }
  // The journal's id of the last renaming; empty before one.
  QString LastRunId() const { return Tool_.LastRunId(); }
  // Row `index` of the dialog now has the file at `path` (after Rename or Undo).
  std::function<void(int index, const QString& path)> OnFileMoved;
  // After an Undo: how many files got their old names back.
  std::function<void(int count)> OnUndone;
  // The texts of the boxes that report a renaming (captioned with the program's title), in the interface language: "The file(s) can not be
  // renamed:%s%s", "%d of %d files renamed." and the one for an undo that failed.
  QString CannotRenamePattern = QStringLiteral("The file(s) can not be renamed:%s%s");
  QString RenamedPattern = QStringLiteral("%d of %d files renamed.");
  QString CannotUndoPattern = QStringLiteral("The file(s) can not get their old names back:%s%s");
  // The progress window of a renaming or an undo, with Cancel after the file at hand:
  // its caption, "Renaming file %d of %d" and its button, in the interface language.
  QString RenamingCaption = QStringLiteral("Renaming files");
  QString RenamingPattern = QStringLiteral("Renaming file %d of %d");
  QString CancelText = QStringLiteral("Cancel");
  // How often the progress window lets events run, in milliseconds (tests press
  // Cancel from a timer with 0).
  int EventInterval = 25;

  QComboBox* cbCaseLetters;
  QComboBox* cbSpaces;
  QSpinBox* edEnumStart;  // with its arrows, the up-down of the start value
  QComboBox* cbDigits;
  QPushButton* btRename;
  QPushButton* btUndo;
  std::vector<QPushButton*> PlaceholderButtons;  // btEnumerate, btArtist ... btDisk

 protected:
  void Recompute() override;
  void Persist() override;

 private:
  void RecomputeIfNumbered();
  void Rename();
  void Undo();
  // Runs `walk` with a progress window and Cancel, the dialog's buttons waiting.
  void RunWithProgress(const std::function<void(TBatchRunner&)>& walk);
  // Tells the main window about every row whose path differs from `before`.
  void ReportMoves(const QStringList& before);

  std::vector<TRenamingData> Rows_;
  TRenameFilesSettings Settings_;
  QString InitialCapsMask_;
  // The journal lives as long as the dialog: the tool's Undo goes through it, so that
  // the journal knows the run was taken back.
  TRenameJournal Journal_;
  TRenameTool Tool_;
};

}  // namespace app
