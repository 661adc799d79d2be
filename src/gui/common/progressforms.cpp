/*
 * Builds the progress window that the three batch forms share, and the three forms themselves,
 * which pass only their names, caption and pattern. The constructor lays out the label, the bar
 * and a Cancel button; ShowCentred then translates, sizes and places the window. During a run
 * SetProgress updates the bar and text at each step and RunEvents pumps events, so a click on
 * Cancel or a close by the frame sets the flag that Cancelled reports.
 */
#include "progressforms.h"

#include <algorithm>
#include <cmath>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "languagewidget.h"
#include "messageformat.h"
#include "windowplacement.h"

namespace app {

TProgressForm::TProgressForm(QWidget* owner, const char* formClass, const char* caption, const char* labelName,
                             const char* barName, QString pattern, TLanguageFile language)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      FormClass_(QString::fromLatin1(formClass)),
      Pattern_(std::move(pattern)),
      Language_(std::move(language)) {
  // The object name is the class name without its first character.
  setObjectName(FormClass_.mid(1));  // "SaveTagForm"
  setWindowTitle(QString::fromLatin1(caption));
  setModal(false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  Label = new QLabel(this);
  Label->setObjectName(QString::fromLatin1(labelName));
  Bar = new QProgressBar(this);
  Bar->setObjectName(QString::fromLatin1(barName));
  Bar->setRange(0, 100);
  Bar->setValue(0);
  btCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  // With no focus, Cancel cannot be pressed from the keyboard, and the window never takes the
  // focus through it.
  btCancel->setFocusPolicy(Qt::NoFocus);
  // Cancel only sets the flag and the result; the window is not closed here.
  connect(btCancel, &QPushButton::clicked, this, [this] {
    Cancelled_ = true;
    setResult(QDialog::Rejected);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label);
  layout->addWidget(Bar);
  layout->addWidget(btCancel, 0, Qt::AlignHCenter);
  setFixedWidth(kWidth);
}

void TProgressForm::ShowCentred() {
  // Translating before adjustSize lets the size fit the translated texts.
  ApplyLanguage(this, FormClass_, Language_);
  adjustSize();
  CentreOnOwner(*this);
  show();
  CentreOnOwner(*this);  // the frame is known only once the window is shown
}

void TProgressForm::SetProgress(int done, int total) {
  // Rounded to the nearest percent: 1 of 3 gives 33 and 2 of 3 gives 67; a total of 0 gives 0
  // instead of dividing by zero.
  const int percent = total > 0 ? int(std::lround(100.0 * done / total)) : 0;
  if (Bar->value() != percent) Bar->setValue(percent);
  Label->setText(FormatMessage(Pattern_, {QString::number(done), QString::number(total)}));
  // Long languages and large counts widen the window rather than cut the text: to the
  // widest text of this total at once, so it keeps one width through the run.
  const int widest = Label->fontMetrics().horizontalAdvance(
      FormatMessage(Pattern_, {QString::number(total), QString::number(total)}));
  // The minimum width only grows, so the window never narrows during a run.
  if (widest > Label->minimumWidth()) {
    Label->setMinimumWidth(widest);
    // minimumSizeHint adds the layout's margins to the label's new width; kWidth stays the floor.
    setFixedWidth(std::max(kWidth, minimumSizeHint().width()));
  }
}

void TProgressForm::RunEvents() { QCoreApplication::processEvents(); }

void TProgressForm::closeEvent(QCloseEvent* event) {
  // Closing the window by its frame means the same as Cancel.
  Cancelled_ = true;
  event->accept();
}

TSaveTagForm::TSaveTagForm(QWidget* owner, QString pattern, TLanguageFile language)
    : TProgressForm(owner, "TSaveTagForm", "Write tags to files", "lbWritingTag", "pbSaveTag", std::move(pattern),
                    std::move(language)) {}

TPasteTagForm::TPasteTagForm(QWidget* owner, QString pattern, TLanguageFile language)
    : TProgressForm(owner, "TPasteTagForm", "Pasting tag to files", "lbPastingTag", "pbPasteTag", std::move(pattern),
                    std::move(language)) {}

TRemoveTagForm::TRemoveTagForm(QWidget* owner, QString pattern, TLanguageFile language)
    : TProgressForm(owner, "TRemoveTagForm", "Removing tags from files", "lbRemovingTag", "pbRemoveTag",
                    std::move(pattern), std::move(language)) {}

}  // namespace app
