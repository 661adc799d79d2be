#pragma once
// The editor panel's list dialogs of comments (TEditCommentForm, "Edit Comment") and
// lyrics (TEditLyricsForm, "Edit Lyrics"): the panel shows one item at a time, these
// edit the whole list. Each works on a private copy of the panel's list in the list
// editor of the extended editor's pages; OK hands the edited copy back (Result), Cancel
// or the close box drop it. No dialog reads or writes a file of music: the lists reach
// the files when the main window saves its tags. Every control is always enabled.

#include <optional>
#include <vector>

#include <QDialog>

#include "codepagetables.h"
#include "langfile.h"
#include "tagitems.h"

class QPushButton;

namespace app {

class TTextListEditor;
struct TTextListNames;

// What the main window gives a list dialog besides the list.
struct TEditTextListSetup {
  // The user's default frame language: its position in the language list; -1 for eng.
  int DefaultLanguageIndex = -1;
  // The code page of "ANSI" text files.
  tags::TCodePage CodePage = tags::kDefaultCodePage;
  // The language applied to the dialog.
  TLanguageFile Language;
  // Edit with an empty text ("You have not entered a value for the comment field.")
  // and the question before replacing a text file; empty: the English text.
  QString EmptyTextWarning;
  QString ReplacePattern;
};

class TEditTextListForm : public QDialog {
  Q_OBJECT
 public:
  // Language: apply the current language to the dialog (FormShow).
  void FormShow();
  // OK: the private list becomes the result and the dialog closes with OK.
  void btOKClick();
  // Delete: the selected rows go, then the user's default frame language is chosen
  // (the list editor alone would choose eng).
  void btDeleteClick();

  // The list as OK handed it back; empty before OK and after Cancel.
  const std::optional<std::vector<TID3Comments>>& Result() const { return Result_; }

  TTextListEditor* List;
  QPushButton* btOK;
  QPushButton* btCancel;

 protected:
  TEditTextListForm(QWidget* owner, const char* languageClass, const TTextListNames& names, const QString& caption,
                    std::vector<TID3Comments> items, TEditTextListSetup setup);
  void showEvent(QShowEvent* event) override;

 private:
  QString LanguageClass_;
  TEditTextListSetup Setup_;
  bool Shown_ = false;
  std::optional<std::vector<TID3Comments>> Result_;
};

class TEditCommentForm : public TEditTextListForm {
  Q_OBJECT
 public:
  TEditCommentForm(QWidget* owner, const std::vector<TID3Comments>& comments, TEditTextListSetup setup);
  // The comments OK handed back.
  std::optional<std::vector<TID3Comments>> Comments() const { return Result(); }
};

class TEditLyricsForm : public TEditTextListForm {
  Q_OBJECT
 public:
  TEditLyricsForm(QWidget* owner, const std::vector<TID3Lyrics>& lyrics, TEditTextListSetup setup);
  // The lyrics OK handed back.
  std::optional<std::vector<TID3Lyrics>> Lyrics() const;
};

}  // namespace app
