/*
 * Builds the Synchronize Tags dialog with its two direction radio buttons and the overwrite check
 * box, all set from the given choice. The language file is applied each time the dialog is shown.
 * Synchronize reads the controls into Choice_ and accepts. Cancel never sets Choice_, so it stays
 * empty.
 */
#include "synchronizetagsform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "okcancelrow.h"
#include "languagewidget.h"
#include "widgetnames.h"

namespace app {

TSynchronizeTagsForm::TSynchronizeTagsForm(QWidget* owner, TSynchronizeChoice choice, TLanguageFile language)
    : QDialog(owner), Language_(std::move(language)) {
  setObjectName(QStringLiteral("SynchronizeTagsForm"));
  setWindowTitle(QStringLiteral("Synchronization ID3 tags"));
  rbCopyV1ToV2 = Named(new QRadioButton(QStringLiteral("Copy metadata from ID3v1 to ID3v2"), this), "rbCopyV1ToV2");
  rbCopyV2ToV1 = Named(new QRadioButton(QStringLiteral("Copy metadata from ID3v2 to ID3v1"), this), "rbCopyV2ToV1");
  cbxOverwriteTags = Named(new QCheckBox(QStringLiteral("Overwrite existing tags"), this), "cbxOverwriteTags");
  const TOkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("Synchronize"), "btSynchronize");
  btSynchronize = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btSynchronize, &QPushButton::clicked, this, &TSynchronizeTagsForm::Synchronize);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rbCopyV1ToV2);
  layout->addWidget(rbCopyV2ToV1);
  layout->addSpacing(6);
  layout->addWidget(cbxOverwriteTags);
  layout->addStretch(1);
  layout->addLayout(buttons.Layout);
  setSizeGripEnabled(false);

  // The dialog is made each time it is opened and starts from the values it is given;
  // only Synchronize hands a choice back.
  cbxOverwriteTags->setChecked(choice.Overwrite);
  (choice.Direction == sdV1ToV2 ? rbCopyV1ToV2 : rbCopyV2ToV1)->setChecked(true);
}

void TSynchronizeTagsForm::showEvent(QShowEvent* event) {
  // Applied on every show before the base handler, so the translated texts are in place when the
  // window appears.
  ApplyLanguage(this, QStringLiteral("TSynchronizeTagsForm"), Language_);
  QDialog::showEvent(event);
}

void TSynchronizeTagsForm::Synchronize() {
  // Only the V2-to-V1 button is tested: exactly one of the pair is checked, so its being off means
  // V1-to-V2.
  Choice_ = TSynchronizeChoice{cbxOverwriteTags->isChecked(), rbCopyV2ToV1->isChecked() ? sdV2ToV1 : sdV1ToV2};
  accept();
}

}  // namespace app
