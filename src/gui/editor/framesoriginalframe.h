/*
 * Declares the page's widgets as public members, one label, edit and check box per field, and one
 * click handler per box that hands the box's TExtendedField to the base's BoxClick.
 */
#pragma once
// The Original page of the extended tag editor: six fields about the original release.

#include "framespage.h"

class QLineEdit;

namespace app {

class TFramesOriginalFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesOriginalFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QLabel* lbOriginalArtist;
  QLineEdit* edOriginalArtist;
  QCheckBox* cbxOriginalArtist;
  QLabel* lbOriginalAlbum;
  QLineEdit* edOriginalAlbum;
  QCheckBox* cbxOriginalAlbum;
  QLabel* lbOriginalLyricist;
  QLineEdit* edOriginalLyricist;
  QCheckBox* cbxOriginalLyricist;
  QLabel* lbOriginalFileName;
  QLineEdit* edOriginalFileName;
  QCheckBox* cbxOriginalFileName;
  QLabel* lbOriginalReleaseYear;
  QLineEdit* edOriginalReleaseYear;
  QCheckBox* cbxOriginalReleaseYear;
  QLabel* lbOriginalReleaseTime;
  QLineEdit* edOriginalReleaseTime;
  QCheckBox* cbxOriginalReleaseTime;

  // Each handler does what the base already runs on every toggle of the box, so calling one only
  // reapplies the box's current state.
  void cbxOriginalArtistClick() { BoxClick(xfOriginalArtist); }
  void cbxOriginalAlbumClick() { BoxClick(xfOriginalAlbum); }
  void cbxOriginalLyricistClick() { BoxClick(xfOriginalLyricist); }
  void cbxOriginalFileNameClick() { BoxClick(xfOriginalFileName); }
  void cbxOriginalReleaseYearClick() { BoxClick(xfOriginalReleaseYear); }
  void cbxOriginalReleaseTimeClick() { BoxClick(xfOriginalReleaseTime); }
};

}  // namespace app
