#pragma once
// TExtendedTagEditorForm: the extended tag editor, a modal dialog of seven pages that
// shows every ID3v2 field the program edits, as read from the first selected file, each
// with the box that marks it for writing into every selected file. It takes what it
// shows (TExtendedEditorSetup) and, on Save, hands back the values and the ticked
// boxes; the main window writes them through its batch. It reads and writes no file.

#include <array>
#include <functional>
#include <optional>

#include <QDialog>
#include <QStringList>

#include "codepagetables.h"
#include "coverlisteditor.h"
#include "extendedtags.h"
#include "langfile.h"

class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace app {

class TFramesPage;
class TFramesStandardFrame;
class TFramesExtendedFrame;
class TFramesLyricsFrame;
class TFramesCoverFrame;
class TFramesOriginalFrame;
class TFramesUrlLinkFrame;
class TFramesUserDefinedFrame;
class TTabMenuFrame;

struct TExtendedResult;

struct TExtendedEditorSetup {
  // What the pages show: the core's read of the selected file (ReadExtendedTags), or
  // of several files the selection's shown read (TExtendedSelection::Shown).
  TExtendedRead Read;
  int SelectedCount = 1;
  // What every selected file holds, when they were all read: the boxes start ticked
  // only where the files agree, a field they differ in says so, and a save that would
  // overwrite differing values or empty a field is asked about. Without it (no file
  // added) the boxes start as DefaultExtendedChecks gives them.
  TExtendedSelection Selection;
  // Writes what Save took into the files; false (a file refused it) keeps the window
  // open with every value. Without it Save only takes the values and closes.
  std::function<bool(const TExtendedResult&)> Save;
  // The main window's choices of its genre, track and track-total boxes.
  QStringList Genres, Tracks, TrackTotals;
  // The user's default frame language: its position in the language list; -1 for eng.
  int DefaultLanguageIndex = -1;
  // The code page of "ANSI" text files.
  tags::TCodePage CodePage = tags::kDefaultCodePage;
  // The language applied to the window and its pages.
  TLanguageFile Language;
  bool ConfirmSavingTags = false;
  // The messages, in the language of the main window.
  QString ConfirmPattern = QStringLiteral("Do you really want to save the tags in the %d selected file(s)?");
  QString EmptyCommentWarning = QStringLiteral("You have not entered a value for the comment field.");
  QString ReplacePattern = QStringLiteral("File %s already exists. Do you really want to replace it?");
  QString DifferingText = QStringLiteral("(differs between the selected files)");
  QString LossPattern = QStringLiteral(
      "Saving replaces differing values, or empties what the files hold, in these fields: %s. Do you really want "
      "to save?");
  QString FilesPattern = QStringLiteral("%s (%d file(s))");
  // The Cover art page's messages and image type names.
  TCoverListTexts Cover;
};

// What Save hands back.
struct TExtendedResult {
  TExtendedValues Values;
  TExtendedChecks Checks{};
};

class TExtendedTagEditorForm : public QDialog {
  Q_OBJECT
 public:
  TExtendedTagEditorForm(QWidget* owner, TExtendedEditorSetup setup);
  ~TExtendedTagEditorForm() override;

  // The steps of the first show: the pages, their lists, the values, the default
  // ticks, the language, the Standard page in front. Later calls do nothing.
  void FormShow();
  // Hides `page` and puts it into the page area.
  void PrepareFrame(TFramesPage* page);
  // Shows the current page in place of the previous one; `sender`, a page button, is
  // pressed and its caption goes to lbSection.
  void UpdateFrame(QAbstractButton* sender);
  // A page button's click (sbStandardClick ...): its page becomes the current one.
  void PageButtonClick(int page);
  // Save: after the confirmation (when asked for; always when differing values would
  // be overwritten or a field emptied in several files) the values and ticks are taken
  // and written; the window closes with OK once they are. Declining, or a file that
  // refuses them, keeps the window and every edit.
  void btSaveClick();

  // The page of `page`; nullptr before the first show.
  TFramesPage* Page(int page) const { return Pages_[size_t(page)]; }
  TFramesPage* CurrentPage() const { return Current_; }
  // What the pages hold now, and which boxes are ticked.
  TExtendedValues Values() const;
  TExtendedChecks Checks() const;
  // A field's name as its page's label shows it, for messages.
  QString FieldCaption(TExtendedField field) const;
  // The values and ticks Save took; empty before Save and after Cancel.
  const std::optional<TExtendedResult>& Result() const { return Result_; }

  // The position among the page buttons of the last one pressed; 0 is Standard.
  int SButtonIndex = 0;

  QGroupBox* fbTabMenu;
  TTabMenuFrame* TabMenu;
  QLabel* lbSection;
  QWidget* pnFrames;
  QPushButton* btSave;
  QPushButton* btCancel;
  TFramesStandardFrame* FramesStandard = nullptr;
  TFramesExtendedFrame* FramesExtended = nullptr;
  TFramesLyricsFrame* FramesLyrics = nullptr;
  TFramesCoverFrame* FramesCover = nullptr;
  TFramesOriginalFrame* FramesOriginal = nullptr;
  TFramesUrlLinkFrame* FramesUrlLink = nullptr;
  TFramesUserDefinedFrame* FramesUserDefined = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ApplyLanguageToAll();

  TExtendedEditorSetup Setup_;
  std::array<TFramesPage*, kExtendedPageCount> Pages_{};
  TFramesPage* Current_ = nullptr;
  TFramesPage* Previous_ = nullptr;
  bool Shown_ = false;
  std::optional<TExtendedResult> Result_;
};

}  // namespace app
