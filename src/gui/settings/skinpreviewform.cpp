#include "skinpreviewform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "languagewidget.h"

namespace app {

namespace {

template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

}  // namespace

TSkinPreviewForm::TSkinPreviewForm(QWidget* parent, TLanguageFile language)
    : QWidget(parent), Language_(std::move(language)) {
  setObjectName(QStringLiteral("SkinPreviewForm"));
  setWindowTitle(QStringLiteral("Skin preview"));
  // The window's background comes from the sheet's QWidget rule; without this a sheet
  // set on a child window would leave its parent's colour showing through.
  setAttribute(Qt::WA_StyledBackground, true);

  edSample = Named(new QLineEdit(QStringLiteral("Sample text"), this), "edSample");
  edSample->setAccessibleName(QStringLiteral("Sample text"));
  gbSample = Named(new QGroupBox(QStringLiteral("Group Box"), this), "gbSample");
  cbxSample = Named(new QCheckBox(QStringLiteral("Check Box"), gbSample), "cbxSample");
  cbxSample->setChecked(true);
  rbSample = Named(new QRadioButton(QStringLiteral("Radio Button"), gbSample), "rbSample");
  rbSample->setChecked(true);
  // Samples only: the buttons do nothing.
  btOK = Named(new QPushButton(QStringLiteral("OK"), this), "btOK");
  btCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btCancel");
  btOK->setAutoDefault(false);
  btCancel->setAutoDefault(false);
  sbSample = Named(new QStatusBar(this), "sbSample");
  sbSample->setSizeGripEnabled(false);
  const int widths[3] = {100, 100, 50};
  const char* names[3] = {"sbSamplePanel0", "sbSamplePanel1", "sbSamplePanel2"};
  for (int i = 0; i < 3; ++i) {
    sbSamplePanels[i] = Named(new QLabel(sbSample), names[i]);
    sbSamplePanels[i]->setFixedWidth(widths[i]);
    sbSample->addWidget(sbSamplePanels[i]);
  }

  auto* group = new QVBoxLayout(gbSample);
  group->addWidget(cbxSample);
  group->addWidget(rbSample);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* body = new QVBoxLayout;
  body->addWidget(edSample);
  body->addWidget(gbSample);
  body->addStretch(1);
  body->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* margins = new QWidget(this);
  margins->setObjectName(QStringLiteral("pnlSample"));
  margins->setLayout(body);
  layout->addWidget(margins, 1);
  layout->addWidget(sbSample);

  PreviewManager.OnChange = [this] { ApplyPreviewSkin(); };
}

void TSkinPreviewForm::ApplyPreviewSkin() { setStyleSheet(PreviewManager.StyleSheet().value_or(QString())); }

void TSkinPreviewForm::showEvent(QShowEvent* event) {
  ApplyLanguage(this, QStringLiteral("TSkinPreviewForm"), Language_);
  edSample->setAccessibleName(edSample->text());
  QWidget::showEvent(event);
}

}  // namespace app
