#pragma once
// TEditCoverForm: the main window's Edit Cover dialog. It edits a private copy of the
// editor panel's pictures in the cover list editor; OK hands the edited list back
// (Result), Cancel or the close box discard it. It writes no file: the pictures reach
// the files when the main window saves its tags.

#include <optional>
#include <vector>

#include <QDialog>

#include "coverlisteditor.h"
#include "langfile.h"
#include "tagitems.h"

class QPushButton;

namespace app {

class TEditCoverForm : public QDialog {
  Q_OBJECT
 public:
  // `pictures` is copied; `texts` and `language` as the main window has them.
  TEditCoverForm(QWidget* owner, const std::vector<TID3Pictures>& pictures, const TCoverListTexts& texts,
                 TLanguageFile language);

  // The language, applied once, before the first show.
  void FormShow();
  // The edited list after OK; empty after Cancel or before the dialog closed.
  const std::optional<std::vector<TID3Pictures>>& Result() const { return Result_; }

  TCoverListEditor* Covers;
  QPushButton* btOK;
  QPushButton* btCancel;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TLanguageFile Language_;
  bool Shown_ = false;
  std::optional<std::vector<TID3Pictures>> Result_;
};

}  // namespace app
