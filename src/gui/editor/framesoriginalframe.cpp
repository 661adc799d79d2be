/*
 * Builds a page of six labelled text fields, each with a check box, and copies their texts to and
 * from the matching entries of TExtendedValues.Texts. The constructor creates each label, edit and
 * box through the base's NewLabel and AddBox, so the base's map holds every box with its edit and
 * label for ticking, marking and naming. ShowValues and TakeValues touch only these six entries.
 */
#include "framesoriginalframe.h"

#include <tuple>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace app {

TFramesOriginalFrame::TFramesOriginalFrame(QWidget* parent) : TFramesPage("TFramesOriginalFrame", parent) {
  auto* grid = new QGridLayout(this);
  // Fills one field's three members through the reference parameters. The edit must exist first,
  // because the label takes it as buddy and AddBox registers it as the box's only control.
  const auto field = [&](TExtendedField f, const char* label, const char* edit, const char* box,
                         const QString& caption, QLabel*& lb, QLineEdit*& ed, QCheckBox*& cbx) {
    ed = Named(new QLineEdit(this), edit);
    // The label is the edit's buddy (NewLabel): screen readers speak it; the box is
    // named after it (UpdateAccessibleNames).
    lb = NewLabel(label, caption, ed);
    cbx = AddBox(f, box, {ed}, lb);
  };
  field(xfOriginalArtist, "lbOriginalArtist", "edOriginalArtist", "cbxOriginalArtist",
        QStringLiteral("Original Artist"), lbOriginalArtist, edOriginalArtist, cbxOriginalArtist);
  field(xfOriginalAlbum, "lbOriginalAlbum", "edOriginalAlbum", "cbxOriginalAlbum", QStringLiteral("Original Album"),
        lbOriginalAlbum, edOriginalAlbum, cbxOriginalAlbum);
  field(xfOriginalLyricist, "lbOriginalLyricist", "edOriginalLyricist", "cbxOriginalLyricist",
        QStringLiteral("Original Lyricist"), lbOriginalLyricist, edOriginalLyricist, cbxOriginalLyricist);
  field(xfOriginalFileName, "lbOriginalFileName", "edOriginalFileName", "cbxOriginalFileName",
        QStringLiteral("Original File Name"), lbOriginalFileName, edOriginalFileName, cbxOriginalFileName);
  field(xfOriginalReleaseYear, "lbOriginalReleaseYear", "edOriginalReleaseYear", "cbxOriginalReleaseYear",
        QStringLiteral("Original Year"), lbOriginalReleaseYear, edOriginalReleaseYear, cbxOriginalReleaseYear);
  field(xfOriginalReleaseTime, "lbOriginalReleaseTime", "edOriginalReleaseTime", "cbxOriginalReleaseTime",
        QStringLiteral("Original Time"), lbOriginalReleaseTime, edOriginalReleaseTime, cbxOriginalReleaseTime);
  int line = 0;
  // The first four fields each take a whole line: label in column 0, edit spanning columns 1 to 4,
  // box in column 5, so their edits line up with the split last line.
  for (auto [lb, ed, cbx] : {std::tuple{lbOriginalArtist, edOriginalArtist, cbxOriginalArtist},
                             std::tuple{lbOriginalAlbum, edOriginalAlbum, cbxOriginalAlbum},
                             std::tuple{lbOriginalLyricist, edOriginalLyricist, cbxOriginalLyricist},
                             std::tuple{lbOriginalFileName, edOriginalFileName, cbxOriginalFileName}}) {
    grid->addWidget(lb, line, 0);
    grid->addWidget(ed, line, 1, 1, 4);
    grid->addWidget(cbx, line, 5);
    ++line;
  }
  // Original Year and Original Time share the last line.
  grid->addWidget(lbOriginalReleaseYear, line, 0);
  grid->addWidget(edOriginalReleaseYear, line, 1);
  grid->addWidget(cbxOriginalReleaseYear, line, 2);
  grid->addWidget(lbOriginalReleaseTime, line, 3);
  grid->addWidget(edOriginalReleaseTime, line, 4);
  grid->addWidget(cbxOriginalReleaseTime, line, 5);
  // Only the year edit (column 1) and the time edit (column 4) stretch, so they share the spare
  // width while the labels and boxes keep their size.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(line + 1, 1);
  // The fields start enabled; each box, once clicked (or ticked by the window), decides.
  UpdateAccessibleNames();
}

// setText does not emit textEdited, so filling the edits here leaves their boxes as they were.
void TFramesOriginalFrame::ShowValues(const TExtendedValues& values) {
  const auto& t = values.Texts;
  edOriginalArtist->setText(t[xfOriginalArtist]);
  edOriginalAlbum->setText(t[xfOriginalAlbum]);
  edOriginalLyricist->setText(t[xfOriginalLyricist]);
  edOriginalFileName->setText(t[xfOriginalFileName]);
  edOriginalReleaseYear->setText(t[xfOriginalReleaseYear]);
  edOriginalReleaseTime->setText(t[xfOriginalReleaseTime]);
}

// Every one of the six entries is overwritten, empty text included; the other entries of
// values.Texts are left untouched.
void TFramesOriginalFrame::TakeValues(TExtendedValues& values) const {
  auto& t = values.Texts;
  t[xfOriginalArtist] = edOriginalArtist->text();
  t[xfOriginalAlbum] = edOriginalAlbum->text();
  t[xfOriginalLyricist] = edOriginalLyricist->text();
  t[xfOriginalFileName] = edOriginalFileName->text();
  t[xfOriginalReleaseYear] = edOriginalReleaseYear->text();
  t[xfOriginalReleaseTime] = edOriginalReleaseTime->text();
}

}  // namespace app
