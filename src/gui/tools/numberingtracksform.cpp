/*
 * Builds the numbering dialog, sets its controls from the settings it was given, and reads them
 * back in two ways. Options() reports the controls as they stand. Confirm stores those options as
 * the choice and accepts. done copies the start and both check boxes back into Settings_ once, on
 * any close. The total is never taken from the settings or written back, so each opening offers
 * the selected count.
 */
#include "numberingtracksform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "languagewidget.h"
#include "okcancelrow.h"
#include "widgetnames.h"

namespace app {

TNumberingTracksForm::TNumberingTracksForm(QWidget* owner, int selectedCount, TNumberingSettings settings,
                                           TLanguageFile language)
    : QDialog(owner), Settings_(std::move(settings)), Language_(std::move(language)) {
  setObjectName(QStringLiteral("NumberingTracksForm"));
  setWindowTitle(QStringLiteral("Auto numbering tracks"));
  lbBeginTrackNumber = Named(new QLabel(QStringLiteral("Begin at track number"), this), "lbBeginTrackNumber");
  edBeginTrackNumber = Named(new QSpinBox(this), "edBeginTrackNumber");
  // The start and the total share the range 1 to kNumberingMaximum, so neither can be zero or
  // negative.
  edBeginTrackNumber->setRange(1, int(kNumberingMaximum));
  edBeginTrackNumber->setValue(1);
  lbBeginTrackNumber->setBuddy(edBeginTrackNumber);
  cbxTotalCountTracks = Named(new QCheckBox(QStringLiteral("Add total count of tracks"), this), "cbxTotalCountTracks");
  cbxTotalCountTracks->setChecked(true);
  edTotalCountTracks = Named(new QSpinBox(this), "edTotalCountTracks");
  edTotalCountTracks->setRange(1, int(kNumberingMaximum));
  // With no rows selected, selectedCount is 0 and the total offered is 1, the lowest value the
  // range allows.
  edTotalCountTracks->setValue(std::max(1, selectedCount));
  cbxLeadingZero = Named(new QCheckBox(QStringLiteral("Add leading zero for track number"), this), "cbxLeadingZero");
  cbxLeadingZero->setChecked(true);
  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  // The total's edit keeps its value while disabled: the leading zeros still follow it.
  connect(cbxTotalCountTracks, &QCheckBox::toggled, edTotalCountTracks, &QWidget::setEnabled);
  connect(btOK, &QPushButton::clicked, this, &TNumberingTracksForm::Confirm);

  auto* grid = new QGridLayout;
  grid->addWidget(lbBeginTrackNumber, 0, 0);
  grid->addWidget(edBeginTrackNumber, 0, 1);
  grid->addWidget(cbxTotalCountTracks, 1, 0);
  grid->addWidget(edTotalCountTracks, 1, 1);
  grid->addWidget(cbxLeadingZero, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons.Layout);
  setSizeGripEnabled(false);

  // The stored values override the defaults set above; a stored start of 0 or less is shown as 1.
  edBeginTrackNumber->setValue(std::max(1, Settings_.TrackNumberStart));
  cbxTotalCountTracks->setChecked(Settings_.AddTracksCount);
  cbxLeadingZero->setChecked(Settings_.AddLeadingZero);
  // toggled fires only when the check changes, so a stored true leaves the connection above
  // silent; this line sets the enabled state in every case.
  edTotalCountTracks->setEnabled(cbxTotalCountTracks->isChecked());

  // The language is applied before the accessible name is taken, so the total's edit is named
  // after the translated caption.
  ApplyLanguage(this, QStringLiteral("TNumberingTracksForm"), Language_);
  UpdateAccessibleNames();
}

TNumberingOptions TNumberingTracksForm::Options() const {
  TNumberingOptions options;
  options.Start = edBeginTrackNumber->value();
  options.Total = edTotalCountTracks->value();
  options.AddTotal = cbxTotalCountTracks->isChecked();
  options.LeadingZero = cbxLeadingZero->isChecked();
  return options;
}

void TNumberingTracksForm::UpdateAccessibleNames() {
  QString name = cbxTotalCountTracks->text();
  // The caption's mnemonic marker is dropped from the name, so "&Add total" is read as "Add
  // total".
  name.remove(u'&');
  edTotalCountTracks->setAccessibleName(name);
}

void TNumberingTracksForm::Confirm() {
  // A value typed but not yet taken by the spin box counts as shown.
  edBeginTrackNumber->interpretText();
  edTotalCountTracks->interpretText();
  // Options() is read after both spin boxes have taken any typed text.
  Choice_ = Options();
  accept();
}

void TNumberingTracksForm::done(int result) {
  // OK, Cancel, the close box and Escape all end here: the choices are kept once, and
  // the start is the one chosen, not the number the run reaches.
  if (!Persisted_) {
    Persisted_ = true;
    // Cancel, Escape and the close box do not pass through Confirm, so a start still being typed
    // is taken here before it is kept.
    edBeginTrackNumber->interpretText();
    Settings_.TrackNumberStart = edBeginTrackNumber->value();
    Settings_.AddTracksCount = cbxTotalCountTracks->isChecked();
    Settings_.AddLeadingZero = cbxLeadingZero->isChecked();
  }
  QDialog::done(result);
}

}  // namespace app
