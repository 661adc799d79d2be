#pragma once
// TExtendedTagEditorForm: the extended tag editor, a modal dialog of seven pages that
// shows every ID3v2 field the program edits, as read from the first selected file, each
// with the box that marks it for writing into every selected file. It takes what it
// shows (TExtendedEditorSetup) and, on Save, hands back the values and the ticked
// boxes; the main window writes them through its batch. It reads and writes no file.

#include <array>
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

struct TExtendedEditorSetup {
  // The core's read of the first selected file (ReadExtendedTags).
  TExtendedRead Read;
  int SelectedCount = 1;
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
  // Save: after the confirmation (when asked for) the values and ticks are taken and
  // the window closes with OK; declining keeps the window and every edit.
  void btSaveClick();

  // The page of `page`; nullptr before the first show.
  TFramesPage* Page(int page) const { return Pages_[size_t(page)]; }
  TFramesPage* CurrentPage() const { return Current_; }
  // What the pages hold now, and which boxes are ticked.
  TExtendedValues Values() const;
  TExtendedChecks Checks() const;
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
