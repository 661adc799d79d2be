/*
 * Builds the Extended page: a grid of ten labelled text lines, then one line shared by track
 * length, ISRC and initial key, each field with its own tick box made by AddBox. ShowValues fills
 * the controls from values.Texts and TakeValues writes them back to the same slots. The initial
 * key is chosen in a combo box whose item data, not its shown text, is what gets stored. All boxes
 * start unticked.
 */
#include "framesextendedframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace app {

TFramesExtendedFrame::TFramesExtendedFrame(QWidget* parent) : TFramesPage("TFramesExtendedFrame", parent) {
  // Grid columns: 0 the label, 1 to 5 the edit, 6 the box; `line` counts the rows built so far.
  auto* grid = new QGridLayout(this);
  int line = 0;
  // Builds one text line: the edit comes first so the label can take it as buddy, then the box is
  // bound to the edit; the references fill the page's members.
  const auto text = [&](TExtendedField field, const char* label, const char* edit, const char* box,
                        const QString& caption, QLabel*& lb, QLineEdit*& ed, QCheckBox*& cbx) {
    ed = Named(new QLineEdit(this), edit);
    // The label is the edit's buddy (NewLabel): screen readers speak it; the box is
    // named after it (UpdateAccessibleNames).
    lb = NewLabel(label, caption, ed);
    cbx = AddBox(field, box, {ed}, lb);
    grid->addWidget(lb, line, 0);
    grid->addWidget(ed, line, 1, 1, 5);
    grid->addWidget(cbx, line, 6);
    ++line;
  };
  // The ten calls fill rows 0 to 9, so the shared last line lands on row 10.
  text(xfComposer, "lbComposer", "edComposer", "cbxComposer", QStringLiteral("Composer"), lbComposer, edComposer,
       cbxComposer);
  text(xfAlbumArtist, "lbAlbumArtist", "edAlbumArtist", "cbxAlbumArtist", QStringLiteral("Album Artist"),
       lbAlbumArtist, edAlbumArtist, cbxAlbumArtist);
  text(xfConductor, "lbConductor", "edConductor", "cbxConductor", QStringLiteral("Conductor"), lbConductor,
       edConductor, cbxConductor);
  text(xfRemixedBy, "lbRemixedBy", "edRemixedBy", "cbxRemixedBy", QStringLiteral("Remixed By"), lbRemixedBy,
       edRemixedBy, cbxRemixedBy);
  text(xfLyricist, "lbLyricist", "edLyricist", "cbxLyricist", QStringLiteral("Lyricist"), lbLyricist, edLyricist,
       cbxLyricist);
  text(xfPublisher, "lbPublisher", "edPublisher", "cbxPublisher", QStringLiteral("Publisher"), lbPublisher,
       edPublisher, cbxPublisher);
  text(xfCopyright, "lbCopyright", "edCopyright", "cbxCopyright", QStringLiteral("Copyright"), lbCopyright,
       edCopyright, cbxCopyright);
  text(xfEncodedBy, "lbEncodedBy", "edEncodedBy", "cbxEncodedBy", QStringLiteral("Encoded By"), lbEncodedBy,
       edEncodedBy, cbxEncodedBy);
  text(xfContentGroup, "lbContentGroup", "edContentGroup", "cbxContentGroup", QStringLiteral("Content Group"),
       lbContentGroup, edContentGroup, cbxContentGroup);
  text(xfSubtitle, "lbSubtitle", "edSubtitle", "cbxSubtitle", QStringLiteral("Subtitle"), lbSubtitle, edSubtitle,
       cbxSubtitle);

  // Track Length, ISRC and Initial Key share the last line.
  edTrackLength = Named(new QLineEdit(this), "edTrackLength");
  // Only digits are accepted, and an empty field still passes, so the length can be left blank;
  // the pattern sets no upper length.
  edTrackLength->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  lbTrackLength = NewLabel("lbTrackLength", QStringLiteral("Track Length"), edTrackLength);
  cbxTrackLength = AddBox(xfTrackLength, "cbxTrackLength", {edTrackLength}, lbTrackLength);
  edISRC = Named(new QLineEdit(this), "edISRC");
  lbISRC = NewLabel("lbISRC", QStringLiteral("ISRC"), edISRC);
  cbxISRC = AddBox(xfISRC, "cbxISRC", {edISRC}, lbISRC);
  edInitialKey = Named(new QComboBox(this), "edInitialKey");
  lbInitialKey = NewLabel("lbInitialKey", QStringLiteral("Initial Key"), edInitialKey);
  cbxInitialKey = AddBox(xfInitialKey, "cbxInitialKey", {edInitialKey}, lbInitialKey);
  // Gives the combo its table entries at once; ShowValues fills it again before each show of
  // values.
  FillInitialKeys();
  auto* last = new QHBoxLayout;
  // Labels and boxes keep their natural width (stretch 0); the two edits and the combo share the
  // spare width equally (stretch 1).
  for (QWidget* w : std::initializer_list<QWidget*>{edTrackLength, cbxTrackLength, lbISRC, edISRC, cbxISRC,
                                                    lbInitialKey, edInitialKey, cbxInitialKey})
    last->addWidget(w, qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w) ? 0 : 1);
  // The Track Length label sits in column 0 like every other label; the rest of its line spans
  // columns 1 to 6.
  grid->addWidget(lbTrackLength, line, 0);
  grid->addLayout(last, line, 1, 1, 6);
  grid->setColumnStretch(1, 1);
  // The empty row below the last line takes the spare height, so the lines stay packed at the top.
  grid->setRowStretch(line + 1, 1);

  // The window ticks the boxes later from its default checks.
  for (const TExtendedField field : Fields()) SetTicked(field, false);
  UpdateAccessibleNames();
}

void TFramesExtendedFrame::FillInitialKeys() {
  // Clearing first keeps a refill from doubling the entries and drops any out-of-table entry an
  // earlier show added.
  edInitialKey->clear();
  // Each entry shows InitialKeyText and carries key.Stored as its data; TakeValues reads that data
  // back.
  for (const TInitialKey& key : InitialKeyTable()) edInitialKey->addItem(InitialKeyText(key), key.Stored);
  edInitialKey->setCurrentIndex(0);
}

void TFramesExtendedFrame::ShowValues(const TExtendedValues& values) {
  const auto& t = values.Texts;
  edComposer->setText(t[xfComposer]);
  edAlbumArtist->setText(t[xfAlbumArtist]);
  edConductor->setText(t[xfConductor]);
  edRemixedBy->setText(t[xfRemixedBy]);
  edLyricist->setText(t[xfLyricist]);
  edPublisher->setText(t[xfPublisher]);
  edCopyright->setText(t[xfCopyright]);
  edEncodedBy->setText(t[xfEncodedBy]);
  edContentGroup->setText(t[xfContentGroup]);
  edSubtitle->setText(t[xfSubtitle]);
  edTrackLength->setText(t[xfTrackLength]);
  edISRC->setText(t[xfISRC]);
  // Refilling before the lookup means at most one extra entry ever follows the table.
  FillInitialKeys();
  const QString& key = t[xfInitialKey];
  const int index = InitialKeyIndex(key);
  // A negative index is a key the table lacks; an empty key then leaves the combo on entry 0, set
  // by FillInitialKeys.
  if (index >= 0) {
    edInitialKey->setCurrentIndex(index);
  } else if (!key.isEmpty()) {
    // A key the table lacks ("8A", "Cmaj") is an entry of its own that stores exactly
    // what the tag holds: an unchanged save keeps it instead of deleting it.
    edInitialKey->addItem(key, key);
    edInitialKey->setCurrentIndex(edInitialKey->count() - 1);
  }
}

// Only this page's slots of values.Texts are written; every other value stays as the caller passed
// it.
void TFramesExtendedFrame::TakeValues(TExtendedValues& values) const {
  auto& t = values.Texts;
  t[xfComposer] = edComposer->text();
  t[xfAlbumArtist] = edAlbumArtist->text();
  t[xfConductor] = edConductor->text();
  t[xfRemixedBy] = edRemixedBy->text();
  t[xfLyricist] = edLyricist->text();
  t[xfPublisher] = edPublisher->text();
  t[xfCopyright] = edCopyright->text();
  t[xfEncodedBy] = edEncodedBy->text();
  t[xfContentGroup] = edContentGroup->text();
  t[xfSubtitle] = edSubtitle->text();
  t[xfTrackLength] = edTrackLength->text();
  t[xfISRC] = edISRC->text();
  // No entry chosen stores empty text, as the blank entry does.
  t[xfInitialKey] = edInitialKey->currentIndex() < 0 ? QString() : edInitialKey->currentData().toString();
}

}  // namespace app
