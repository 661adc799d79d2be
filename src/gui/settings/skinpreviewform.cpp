#include "skinpreviewform.h"

#include <QAccessibleWidget>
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
#include "widgetnames.h"

namespace app {

namespace {

// What a screen reader is told of the preview: one picture, named by its caption, with
// nothing inside. Its sample buttons and boxes only show the skin; announced as controls
// they would be an OK and a Cancel beside the dialog's own that do nothing.
class TPreviewAccessible : public QAccessibleWidget {
 public:
  explicit TPreviewAccessible(QWidget* preview) : QAccessibleWidget(preview, QAccessible::Graphic) {}
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = false;
    return state;
  }
};

QAccessibleInterface* PreviewAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(TSkinPreviewForm::staticMetaObject.className()) && object && object->isWidgetType())
    return new TPreviewAccessible(static_cast<QWidget*>(object));
  return nullptr;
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

  // A picture of the skin, not a part of the dialog: no sample takes the focus, Tab
  // passes the preview by, a click does nothing, and a screen reader hears one picture
  // (TPreviewAccessible).
  static const bool factoryInstalled = (QAccessible::installFactory(PreviewAccessibleFactory), true);
  (void)factoryInstalled;
  setFocusPolicy(Qt::NoFocus);
  for (QWidget* sample : findChildren<QWidget*>()) {
    sample->setFocusPolicy(Qt::NoFocus);
    sample->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

void TSkinPreviewForm::ApplyPreviewSkin() { setStyleSheet(PreviewManager.StyleSheet().value_or(QString())); }

void TSkinPreviewForm::showEvent(QShowEvent* event) {
  ApplyLanguage(this, QStringLiteral("TSkinPreviewForm"), Language_);
  edSample->setAccessibleName(edSample->text());
  setAccessibleName(windowTitle());
  QWidget::showEvent(event);
}

}  // namespace app
