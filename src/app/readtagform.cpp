/*
 * Shows a small progress window during a folder scan. It stays on top, appears without taking
 * focus and is not modal, so the owner keeps its own loop running through processEvents while it
 * reads files. The owner reports progress through SetProgress and asks Cancelled() after each
 * report; the Cancel button and closing the window by its frame both set that flag.
 */
#include "readtagform.h"

#include <cmath>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "languagewidget.h"

namespace app {

TReadTagForm::TReadTagForm(QWidget* owner, TLanguageFile language)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      Language_(std::move(language)) {
  setObjectName(QStringLiteral("ReadTagForm"));
  setWindowTitle(QStringLiteral("Reading tags from the files"));
  setModal(false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  lbReadingTag = new QLabel(this);
  lbReadingTag->setObjectName(QStringLiteral("lbReadingTag"));
  pbReadTag = new QProgressBar(this);
  pbReadTag->setObjectName(QStringLiteral("pbReadTag"));
  pbReadTag->setRange(0, 100);
  pbReadTag->setValue(0);
  btCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  // The button never takes keyboard focus.
  btCancel->setFocusPolicy(Qt::NoFocus);
  connect(btCancel, &QPushButton::clicked, this, [this] {
    Cancelled_ = true;
    // Sets the dialog result to Rejected without closing the window; the owner closes it by
    // destroying it.
    setResult(QDialog::Rejected);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbReadingTag);
  layout->addWidget(pbReadTag);
  layout->addWidget(btCancel, 0, Qt::AlignHCenter);
  setFixedWidth(360);
}

void TReadTagForm::ShowCentred() {
  ApplyLanguage(this, QStringLiteral("TReadTagForm"), Language_);
  adjustSize();
  const auto centre = [this] {
    if (QWidget* owner = parentWidget()) {
      QRect frame = frameGeometry();
      frame.moveCenter(owner->frameGeometry().center());
      move(frame.topLeft());
    }
  };
  // The first centring uses the size adjustSize gave, before the frame exists.
  centre();
  show();
  centre();  // the frame is known only once the window is shown
}

void TReadTagForm::SetProgress(int done, int total) {
  // The percentage is rounded to the nearest whole number: 1 of 3 gives 33 and 2 of 3 gives 67; a
  // total of 0 gives 0.
  const int percent = total > 0 ? int(std::lround(100.0 * done / total)) : 0;
  // The bar is set only when the percentage changes, while the label shows the exact file count at
  // every call.
  if (pbReadTag->value() != percent) pbReadTag->setValue(percent);
  lbReadingTag->setText(QStringLiteral("Reading metadata of file %1 of %2").arg(done).arg(total));
}

void TReadTagForm::closeEvent(QCloseEvent* event) {
  // Closing the window by its frame means the same as Cancel.
  Cancelled_ = true;
  event->accept();
}

}  // namespace app
