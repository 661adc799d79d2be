/*
 * Builds the about box's widgets and layouts in the constructor with fixed English texts, then
 * fills and sizes them in Prepare. Prepare applies the language, appends the program file's
 * version to the translated caption and sets the legal line, then fixes the size once the layout
 * knows the new texts.
 */
#include "aboutform.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "languagewidget.h"
#include "widgetnames.h"

namespace app {

namespace {

// The box's client area; it grows only when a language's texts need more room.
constexpr int kClientWidth = 457;
constexpr int kClientHeight = 267;

}  // namespace

TAboutForm::TAboutForm(QWidget* owner, TLanguageFile language, QString programFile)
    : QDialog(owner),
      Language_(std::move(language)),
      ProgramFile_(programFile.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(programFile)) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About Sonivex"));
  // No context-help button; the fixed-size hint matches the setFixedSize that Prepare applies.
  setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

  imgLogo = Named(new QLabel(this), "imgLogo");
  imgLogo->setPixmap(QPixmap(QStringLiteral(":/LOGO")));
  imgLogo->setFixedSize(128, 128);
  imgLogo->setAccessibleName(QStringLiteral("Sonivex"));
  lbName = Named(new QLabel(QStringLiteral("Sonivex"), this), "lbName");
  QFont large = lbName->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 2);
  lbName->setFont(large);
  lbVersion = Named(new QLabel(QStringLiteral("Version"), this), "lbVersion");
  lbLegalCopyright = Named(new QLabel(this), "lbLegalCopyright");
  lbCopyright = Named(new QLabel(this), "lbCopyright");
  lbCopyright->setText(QStringLiteral("Sonivex is free software, released under the MIT License. It is provided as "
                                      "is, without warranty of any kind, express or implied, to the extent "
                                      "permitted by law."));
  lbCopyright->setWordWrap(true);
  lbCopyright->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A reader of the box can select and copy the version for a report.
  for (QLabel* label : {lbVersion, lbLegalCopyright, lbCopyright})
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  btOK = Named(new QPushButton(QStringLiteral("OK"), this), "btOK");
  btOK->setDefault(true);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* lines = new QVBoxLayout;
  lines->addWidget(lbName);
  lines->addWidget(lbVersion);
  lines->addSpacing(8);
  lines->addWidget(lbLegalCopyright);
  lines->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addWidget(imgLogo, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(lines, 1);
  auto* separator = Named(new QFrame(this), "Bevel");
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(separator);
  layout->addWidget(lbCopyright, 1);
  layout->addLayout(buttons);
}

bool TAboutForm::Prepare() {
  ApplyLanguage(this, QStringLiteral("TAboutForm"), Language_, ldBuiltInText);
  // Read after ApplyLanguage, so the translated caption comes first, then a space, then the file
  // version.
  const QString caption = lbVersion->text();
  // On failure lbVersion keeps its bare caption, the legal line stays empty and the size is not
  // fixed; Error() holds the reason.
  if (!VersionInfo.SetFileName(ProgramFile_)) return false;
  lbVersion->setText(caption + u' ' + VersionInfo.FileVersion());
  lbLegalCopyright->setText(VersionInfo.LegalCopyright());
  // Fixed, at the box's own size unless a language's texts need more.
  layout()->activate();
  // For example, a language needing 520 pixels of width gets 520; otherwise the width stays 457.
  const int width = std::max(kClientWidth, minimumSizeHint().width());
  // heightForWidth gives the rows the word-wrapped notice needs at that width; a result of -1 (no
  // such dependence) loses to 267.
  setFixedSize(width, std::max({kClientHeight, minimumSizeHint().height(), heightForWidth(width)}));
  return true;
}

}  // namespace app
