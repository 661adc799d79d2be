// The editor panel's list dialogs: Edit beside the comment and beside the lyrics opens
// a dialog on a copy of the panel's list; OK puts the edited list back into the panel
// and shows it, Cancel leaves the panel as it was. Nothing is written to a file here:
// the lists reach the files with Save Tags, under the panel's check boxes.

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "edittextlistform.h"
#include "editorpanelframe.h"
#include "mainform.h"

namespace app {

namespace {

template <class TItem>
bool SameTexts(const std::vector<TItem>& a, const std::vector<TItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Content != b[i].Content || a[i].Description != b[i].Description || a[i].Language != b[i].Language)
      return false;
  return true;
}

}  // namespace

void TMainForm::ConnectEditDialogs() {
  connect(Act(aEditComment), &QAction::triggered, this, &TMainForm::EditComments);
  connect(Act(aEditLyrics), &QAction::triggered, this, &TMainForm::EditLyrics);
}

TEditTextListSetup TMainForm::EditTextListSetup(int emptyTextWarning) const {
  TEditTextListSetup setup;
  setup.DefaultLanguageIndex = Work_.Languages().DefaultIndex();
  setup.CodePage = tags::CodePageOf(Settings_.CodePage.toStdString()).value_or(tags::kDefaultCodePage);
  setup.Language = LangResource_.LoadLanguageFile();
  setup.EmptyTextWarning = LangResource_.Message(emptyTextWarning);
  setup.ReplacePattern = LangResource_.Message(90015);
  return setup;
}

void TMainForm::ShowEditedList(TEditorField field, QPlainTextEdit* memo, QSpinBox* upDown, int count) {
  // The up-down's range follows the list; a position past its end comes back to the
  // last item, and the memo shows the item the up-down names.
  Editor_->UpdateUpDown(upDown, count);
  if (count == 0) {
    memo->clear();
  } else if (field == efComment) {
    Editor_->ShowComment(upDown->value());
  } else {
    Editor_->ShowLyrics(upDown->value());
  }
  upDown->update();
  // An edit of the user's, as typing into the panel is: the field's box is ticked for a
  // save into several files, and leaving the file asks first.
  Editor_->EditorBoxes[size_t(field)]->setChecked(true);
  Editor_->SetModified(true);
}

void TMainForm::EditComments() {
  TEditCommentForm form(this, Editor_->ListComments, EditTextListSetup(90025));
  RunDialog(form);
  const std::optional<std::vector<TID3Comments>> comments = form.Comments();
  // OK without a change leaves the panel exactly as it was: its memo may hold the ID3v1
  // comment of a file without comment frames.
  if (!comments || SameTexts(*comments, Editor_->ListComments)) return;
  Editor_->ListComments = *comments;
  ShowEditedList(efComment, Editor_->edComment, Editor_->udComments, int(comments->size()));
}

void TMainForm::EditLyrics() {
  TEditLyricsForm form(this, Editor_->ListLyrics, EditTextListSetup(90027));
  RunDialog(form);
  const std::optional<std::vector<TID3Lyrics>> lyrics = form.Lyrics();
  if (!lyrics || SameTexts(*lyrics, Editor_->ListLyrics)) return;
  Editor_->ListLyrics = *lyrics;
  ShowEditedList(efLyrics, Editor_->edLyrics, Editor_->udLyrics, int(lyrics->size()));
}

}  // namespace app
