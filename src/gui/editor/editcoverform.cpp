#include "editcoverform.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "okcancelrow.h"
#include "languagewidget.h"

namespace app {

TEditCoverForm::TEditCoverForm(QWidget* owner, const std::vector<TID3Pictures>& pictures,
                               const TCoverListTexts& texts, TLanguageFile language)
    : QDialog(owner), Language_(std::move(language)) {
  setObjectName(QStringLiteral("EditCoverForm"));
  setWindowTitle(QStringLiteral("Edit Cover"));
  Covers = new TCoverListEditor(this);
  Covers->setObjectName(QStringLiteral("Covers"));
  Covers->SetTexts(texts);
  // The copy: the panel's list stays as it is until OK.
  Covers->SetItems(pictures);
  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Covers, 1);
  layout->addLayout(buttons.Layout);
  // A fixed border, as the other dialogs of the panel.
  setFixedSize(560, 420);
  setSizeGripEnabled(false);
}

void TEditCoverForm::showEvent(QShowEvent* event) {
  FormShow();
  if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TEditCoverForm::FormShow() {
  if (Shown_) return;
  Shown_ = true;
  ApplyLanguage(this, QStringLiteral("TEditCoverForm"), Language_);
  Covers->UpdateAccessibleNames();
}

void TEditCoverForm::done(int result) {
  // A picture loaded but not added is asked about; Cancel keeps the dialog open.
  if (result == QDialog::Accepted && !Covers->ResolveLoadedPicture()) return;
  // Only OK hands the list back; Cancel and the close box leave nothing.
  if (result == QDialog::Accepted) Result_ = Covers->Items();
  QDialog::done(result);
}

}  // namespace app
