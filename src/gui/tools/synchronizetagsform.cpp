#include "synchronizetagsform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "languagewidget.h"

namespace app {

TSynchronizeTagsForm::TSynchronizeTagsForm(QWidget* owner, TSynchronizeChoice choice, TLanguageFile language)
    : QDialog(owner), Language_(std::move(language)) {
  setObjectName(QStringLiteral("SynchronizeTagsForm"));
  setWindowTitle(QStringLiteral("Synchronization ID3 tags"));
  const auto named = [](auto* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  rbCopyV1ToV2 = named(new QRadioButton(QStringLiteral("Copy metadata from ID3v1 to ID3v2"), this), "rbCopyV1ToV2");
  rbCopyV2ToV1 = named(new QRadioButton(QStringLiteral("Copy metadata from ID3v2 to ID3v1"), this), "rbCopyV2ToV1");
  cbxOverwriteTags = named(new QCheckBox(QStringLiteral("Overwrite existing tags"), this), "cbxOverwriteTags");
  btSynchronize = named(new QPushButton(QStringLiteral("Synchronize"), this), "btSynchronize");
  btCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "btCancel");
  btSynchronize->setDefault(true);
  connect(btSynchronize, &QPushButton::clicked, this, &TSynchronizeTagsForm::Synchronize);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btSynchronize);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rbCopyV1ToV2);
  layout->addWidget(rbCopyV2ToV1);
  layout->addSpacing(6);
  layout->addWidget(cbxOverwriteTags);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setSizeGripEnabled(false);

  // The dialog is made each time it is opened and starts from the values it is given;
  // only Synchronize hands a choice back.
  cbxOverwriteTags->setChecked(choice.Overwrite);
  (choice.Direction == sdV1ToV2 ? rbCopyV1ToV2 : rbCopyV2ToV1)->setChecked(true);
}

void TSynchronizeTagsForm::showEvent(QShowEvent* event) {
  ApplyLanguage(this, QStringLiteral("TSynchronizeTagsForm"), Language_);
  QDialog::showEvent(event);
}

void TSynchronizeTagsForm::Synchronize() {
  Choice_ = TSynchronizeChoice{cbxOverwriteTags->isChecked(), rbCopyV2ToV1->isChecked() ? sdV2ToV1 : sdV1ToV2};
  accept();
}

}  // namespace app
