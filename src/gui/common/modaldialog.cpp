/*
 * Turns the program's dialog requests into real boxes, choosers and desktop calls, and routes
 * every box helper through one replaceable seam. TRealDialogs builds each QMessageBox or
 * QFileDialog on the stack and blocks in exec() until the user answers. A function-local
 * unique_ptr holds the seam in use, and it starts as TRealDialogs. SetDialogs swaps it, and every
 * helper below reaches the user only through Dialogs(), so an installed seam sees every question.
 * CatchToErrorBox wraps an action so that anything it throws ends in the error box rather than
 * reaching its caller.
 */
#include "modaldialog.h"

#include <QDialog>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "langcatalogue.h"
#include "langresource.h"
#include "batchrunner.h"

namespace app {

namespace {

class TRealDialogs : public TDialogSeam {
 public:
  // Confirmations return from inside the switch with their own Yes/No buttons. Every other kind
  // falls through to a single OK button, so it is true only when OK closed the box. A
  // bkYesNoCancel request handed here gets just OK; Ask is the one with three buttons.
  bool Box(QWidget* parent, const TBoxRequest& request) override {
    QMessageBox box(parent);
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    switch (request.Kind) {
      case bkConfirm:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.DefaultNo ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
      case bkWarning: box.setIcon(QMessageBox::Warning); break;
      case bkError: box.setIcon(QMessageBox::Critical); break;
      case bkInformation:
      case bkYesNoCancel: box.setIcon(QMessageBox::Information); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
  }

  TBoxAnswer Ask(QWidget* parent, const TBoxRequest& request) override {
    QMessageBox box(parent);
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Escape and the title-bar close both press the Cancel escape button; any result other than
    // Yes or No is treated as Cancel.
    switch (box.exec()) {
      case QMessageBox::Yes: return baYes;
      case QMessageBox::No: return baNo;
      default: return baCancel;
    }
  }

  TChoiceAnswer Choose(QWidget* parent, const TChoiceRequest& request) override {
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("TChoiceBox"));
    box.setWindowTitle(request.Caption);
    box.setText(request.Text);
    box.setIcon(QMessageBox::Question);
    std::vector<QAbstractButton*> buttons;
    for (const TChoiceButton& choice : request.Buttons) {
      // The roles only place the buttons; which one was pressed is told by identity.
      QPushButton* button = box.addButton(choice.Text, QMessageBox::ActionRole);
      button->setObjectName(choice.Name);
      buttons.push_back(button);
    }
    // Yields null for an index outside the buttons, so a DefaultButton of -1, or of 5 with three
    // buttons, sets no default instead of reading out of range.
    const auto at = [&](int index) -> QAbstractButton* {
      return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)] : nullptr;
    };
    // setDefaultButton takes a QPushButton, hence the cast; a null from at() casts to null and is
    // skipped.
    if (auto* button = qobject_cast<QPushButton*>(at(request.DefaultButton))) box.setDefaultButton(button);
    if (QAbstractButton* button = at(request.EscapeButton)) box.setEscapeButton(button);
    QCheckBox* forAll = nullptr;
    if (!request.ForAllText.isEmpty()) {
      forAll = new QCheckBox(request.ForAllText, &box);
      forAll->setObjectName(QStringLiteral("cbForAll"));
      box.setCheckBox(forAll);
    }
    box.exec();
    TChoiceAnswer answer;
    // Starts at EscapeButton so a box closed without any of our buttons reports the escape choice.
    // The loop matches clickedButton() by identity: with three buttons, a click on the second
    // gives 1.
    answer.Button = request.EscapeButton;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (box.clickedButton() == buttons[i]) answer.Button = int(i);
    // forAll is null when ForAllText was empty, so ForAll is then false.
    answer.ForAll = forAll != nullptr && forAll->isChecked();
    return answer;
  }

  QString ChooseFolder(QWidget* parent, const TFolderRequest& request) override {
    // The status line has no place of its own in the platform's chooser: it joins the
    // caption, so the user still reads what to choose.
    const QString caption = request.Status.isEmpty() ? request.Title : request.Title + QStringLiteral(": ") + request.Status;
    return QFileDialog::getExistingDirectory(parent, caption, request.StartFolder, QFileDialog::ShowDirsOnly);
  }

  QString OpenFileName(QWidget* parent, const TFileRequest& request) override {
    return QFileDialog::getOpenFileName(parent, request.Title, request.Folder, request.Filter);
  }

  QString SaveFileName(QWidget* parent, const TFileRequest& request) override {
    QFileDialog dialog(parent, request.Title, request.Folder, request.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.DefaultSuffix);
    // Cancel, or an accept with nothing selected, gives an empty path, which is the seam's sign
    // for Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  TFileAnswer OpenFileChoice(QWidget* parent, const TFileRequest& request) override {
    // Without Choices this is the plain chooser, and the request's Choice comes back unchanged.
    if (request.Choices.isEmpty()) return {OpenFileName(parent, request), request.Choice};
    return ChooserWithChoice(parent, request, QFileDialog::AcceptOpen);
  }

  TFileAnswer SaveFileChoice(QWidget* parent, const TFileRequest& request) override {
    if (request.Choices.isEmpty()) return {SaveFileName(parent, request), request.Choice};
    return ChooserWithChoice(parent, request, QFileDialog::AcceptSave);
  }

  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

 private:
  // The platform's own chooser takes no control of ours: Qt's chooser does, with the
  // choice on a row of its own under the file types.
  static TFileAnswer ChooserWithChoice(QWidget* parent, const TFileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.Title, request.Folder, request.Filter);
    // The combo can only join a Qt-drawn chooser, whose layout this code can reach; the native one
    // exposes none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
    auto* choice = new QComboBox(&dialog);
    choice->setObjectName(QStringLiteral("cbChoice"));
    choice->addItems(request.Choices);
    // Keeps the preselection inside the entries: Choice 7 with three entries becomes 2, and -1
    // becomes 0. Both callers reach here only with Choices non-empty, so the upper bound is at
    // least 0.
    choice->setCurrentIndex(std::clamp(request.Choice, 0, int(request.Choices.size()) - 1));
    auto* label = new QLabel(LanguageText(kMessageEncodingLabel), &dialog);
    label->setBuddy(choice);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      // rowCount() is the first free row, so label and combo go below the chooser's existing rows.
      const int row = grid->rowCount();
      grid->addWidget(label, row, 0);
      grid->addWidget(choice, row, 1);
    }
    // On Cancel the request's own Choice is returned, not whatever the combo was changed to.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {{}, request.Choice};
    return {dialog.selectedFiles().first(), choice->currentIndex()};
  }
};

// Created on first use, and returned by reference so SetDialogs can replace the object in place.
std::unique_ptr<TDialogSeam>& Current() {
  static std::unique_ptr<TDialogSeam> seam = std::make_unique<TRealDialogs>();
  return seam;
}

// An empty caption falls back to the application's display name, then to a fixed name when that is
// empty too.
QString Title(const QString& caption) {
  if (!caption.isEmpty()) return caption;
  return QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Sonivex")
                                                          : QApplication::applicationDisplayName();
}

}  // namespace

std::optional<QColor> TDialogSeam::ChooseColor(QWidget* parent, const QColor& initial, const QString& title) {
  const QColor chosen = QColorDialog::getColor(initial, parent, title);
  // QColorDialog returns an invalid colour on Cancel, which becomes an empty optional.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

// Base seams ignore Choices: the plain chooser's path with the request's Choice unchanged.
TFileAnswer TDialogSeam::OpenFileChoice(QWidget* parent, const TFileRequest& request) {
  return {OpenFileName(parent, request), request.Choice};
}

TFileAnswer TDialogSeam::SaveFileChoice(QWidget* parent, const TFileRequest& request) {
  return {SaveFileName(parent, request), request.Choice};
}

TDialogSeam& Dialogs() { return *Current(); }

std::unique_ptr<TDialogSeam> SetDialogs(std::unique_ptr<TDialogSeam> seam) {
  // The old seam is moved out before replacement, so the caller now owns it; a null argument
  // installs fresh real boxes.
  std::unique_ptr<TDialogSeam> previous = std::move(Current());
  Current() = seam ? std::move(seam) : std::make_unique<TRealDialogs>();
  return previous;
}

bool ConfirmBox(QWidget* parent, const QString& text) {
  return Dialogs().Box(parent, {bkConfirm, LanguageText(kMessageConfirmCaption), text});
}

bool ConfirmLossBox(QWidget* parent, const QString& text) {
  // The fourth field is DefaultNo, making No the button Enter presses.
  return Dialogs().Box(parent, {bkConfirm, LanguageText(kMessageConfirmCaption), text, true});
}

TBoxAnswer YesNoCancelBox(QWidget* parent, const QString& text) {
  return Dialogs().Ask(parent, {bkYesNoCancel, LanguageText(kMessageConfirmCaption), text});
}

void WarningBox(QWidget* parent, const QString& text) {
  Dialogs().Box(parent, {bkWarning, LanguageText(kMessageWarningCaption), text});
}

void ErrorBox(QWidget* parent, const QString& text, const QString& caption) {
  // The box's result is dropped, since an error box only has OK.
  Dialogs().Box(parent, {bkError, Title(caption), text});
}

void InformationBox(QWidget* parent, const QString& text, const QString& caption) {
  Dialogs().Box(parent, {bkInformation, Title(caption), text});
}

int TDialogSeam::Exec(QDialog& dialog) { return dialog.exec(); }

int RunDialog(QDialog& dialog) { return Dialogs().Exec(dialog); }

// catch (...) takes every exception, not just std::exception; the text comes from
// CurrentFailureMessage, called while the handler is still active.
bool CatchToErrorBox(QWidget* parent, const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    ErrorBox(parent, CurrentFailureMessage());
  }
  return false;
}

}  // namespace app
