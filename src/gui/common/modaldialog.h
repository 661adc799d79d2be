#pragma once
// The one door every modal box and every file or folder chooser of the program goes
// through. The desktop program answers with real boxes; tests install a scripted seam
// that answers at once and records what was asked, so no test waits on a box.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

class QDialog;

namespace app {

enum TBoxKind { bkConfirm, bkWarning, bkError, bkInformation, bkYesNoCancel };
// The answer of a question that can also be called off.
enum TBoxAnswer { baYes, baNo, baCancel };

struct TBoxRequest {
  TBoxKind Kind = bkInformation;
  QString Caption;
  QString Text;
  // A confirmation whose Yes loses data: No is the button Enter presses.
  bool DefaultNo = false;
};

struct TFolderRequest {
  QString Title;   // the chooser's caption
  QString Status;  // the line that tells what to choose
  QString StartFolder;
};

struct TFileRequest {
  QString Title;
  QString Folder;     // start folder, or a file name in it
  QString Filter;     // "Text files (*.txt);;All files (*)"
  QString DefaultSuffix;
  // A choice the chooser offers beside the file (the text encoding of a text file):
  // the entries, and the one preselected; none when empty.
  QStringList Choices;
  int Choice = 0;
};

// A chosen file with the choice it was chosen with; an empty path for Cancel.
struct TFileAnswer {
  QString Path;
  int Choice = 0;
};

// A question with buttons of the asker's own, and optionally a box that gives the same
// answer to the like questions still to come ("for all").
struct TChoiceButton {
  QString Name;  // the button's object name
  QString Text;
};

struct TChoiceRequest {
  QString Caption;
  QString Text;
  std::vector<TChoiceButton> Buttons;  // in order; the answer is an index
  int DefaultButton = 0;               // the one Enter presses
  int EscapeButton = 0;                // Escape, and closing the box
  QString ForAllText;                  // the box's text; no box when empty
};

struct TChoiceAnswer {
  int Button = 0;
  bool ForAll = false;  // the box was ticked
};

class TDialogSeam {
 public:
  virtual ~TDialogSeam() = default;
  // True for Yes (confirmations) or OK.
  virtual bool Box(QWidget* parent, const TBoxRequest& request) = 0;
  // A question with Yes, No and Cancel (bkYesNoCancel); closing the box is Cancel.
  virtual TBoxAnswer Ask(QWidget* parent, const TBoxRequest& request) = 0;
  // The button chosen (the escape button when the box is closed) and the box's state.
  virtual TChoiceAnswer Choose(QWidget* parent, const TChoiceRequest& request) = 0;
  // The chosen folder, empty on Cancel.
  virtual QString ChooseFolder(QWidget* parent, const TFolderRequest& request) = 0;
  // The chosen file, empty on Cancel.
  virtual QString OpenFileName(QWidget* parent, const TFileRequest& request) = 0;
  virtual QString SaveFileName(QWidget* parent, const TFileRequest& request) = 0;
  // The same with the request's Choices offered beside the file name: the answer
  // carries the one chosen. Without Choices they are the plain choosers above.
  virtual TFileAnswer OpenFileChoice(QWidget* parent, const TFileRequest& request);
  virtual TFileAnswer SaveFileChoice(QWidget* parent, const TFileRequest& request);
  // Hands a web page or a help page to the desktop's viewer; false when none took it.
  virtual bool OpenUrl(const QUrl& url) = 0;
  // The colour chooser, starting at `initial`; empty on Cancel. The platform's chooser
  // unless a seam answers otherwise.
  virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial, const QString& title);
  // A dialog of the program's own, run modally: its exec() unless a seam answers it
  // (tests set its controls and press a button instead of waiting on a nested loop).
  virtual int Exec(QDialog& dialog);
};

// The seam in use; real boxes until another is installed.
TDialogSeam& Dialogs();
// Installs `seam` (nullptr: the real boxes again) and hands back the previous one.
std::unique_ptr<TDialogSeam> SetDialogs(std::unique_ptr<TDialogSeam> seam);

// The boxes the program shows, with their fixed captions.
// "Confirm", Yes/No with the information icon; true for Yes.
bool ConfirmBox(QWidget* parent, const QString& text);
// The same for a question whose Yes loses data: No is the default button.
bool ConfirmLossBox(QWidget* parent, const QString& text);
// "Confirm", Yes/No/Cancel with the question icon; Cancel when the box is closed.
TBoxAnswer YesNoCancelBox(QWidget* parent, const QString& text);
// "Warning".
void WarningBox(QWidget* parent, const QString& text);
// The error box: the caption is the program's title unless given.
void ErrorBox(QWidget* parent, const QString& text, const QString& caption = {});

// Runs `dialog` modally through the seam (Exec). Every dialog a window opens goes
// through here.
int RunDialog(QDialog& dialog);

// An action's own boundary: runs `work`; whatever it throws is shown in the error box
// over `parent`, as the application would show it, and false is returned.
bool CatchToErrorBox(QWidget* parent, const std::function<void()>& work);
void InformationBox(QWidget* parent, const QString& text, const QString& caption = {});

}  // namespace app
