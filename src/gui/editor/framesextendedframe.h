#pragma once
// The Extended page of the extended tag editor: eleven further text fields, the track
// length (digits only), ISRC and the initial key chosen from its list.

#include "framespage.h"

class QComboBox;
class QLineEdit;

namespace app {

class TFramesExtendedFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesExtendedFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QLabel* lbComposer;
  QLineEdit* edComposer;
  QCheckBox* cbxComposer;
  QLabel* lbAlbumArtist;
  QLineEdit* edAlbumArtist;
  QCheckBox* cbxAlbumArtist;
  QLabel* lbConductor;
  QLineEdit* edConductor;
  QCheckBox* cbxConductor;
  QLabel* lbRemixedBy;
  QLineEdit* edRemixedBy;
  QCheckBox* cbxRemixedBy;
  QLabel* lbLyricist;
  QLineEdit* edLyricist;
  QCheckBox* cbxLyricist;
  QLabel* lbPublisher;
  QLineEdit* edPublisher;
  QCheckBox* cbxPublisher;
  QLabel* lbCopyright;
  QLineEdit* edCopyright;
  QCheckBox* cbxCopyright;
  QLabel* lbEncodedBy;
  QLineEdit* edEncodedBy;
  QCheckBox* cbxEncodedBy;
  QLabel* lbContentGroup;
  QLineEdit* edContentGroup;
  QCheckBox* cbxContentGroup;
  QLabel* lbSubtitle;
  QLineEdit* edSubtitle;
  QCheckBox* cbxSubtitle;
  QLabel* lbTrackLength;
  QLineEdit* edTrackLength;
  QCheckBox* cbxTrackLength;
  QLabel* lbISRC;
  QLineEdit* edISRC;
  QCheckBox* cbxISRC;
  QLabel* lbInitialKey;
  // The 44 entries of InitialKeyTable(), each holding its stored text as item data, and
  // after them, when the tag holds a key the table lacks ("8A"), one entry of that text.
  QComboBox* edInitialKey;
  QCheckBox* cbxInitialKey;

  void cbxComposerClick() { BoxClick(xfComposer); }
  void cbxAlbumArtistClick() { BoxClick(xfAlbumArtist); }
  void cbxConductorClick() { BoxClick(xfConductor); }
  void cbxRemixedByClick() { BoxClick(xfRemixedBy); }
  void cbxLyricistClick() { BoxClick(xfLyricist); }
  void cbxPublisherClick() { BoxClick(xfPublisher); }
  void cbxCopyrightClick() { BoxClick(xfCopyright); }
  void cbxEncodedByClick() { BoxClick(xfEncodedBy); }
  void cbxContentGroupClick() { BoxClick(xfContentGroup); }
  void cbxSubtitleClick() { BoxClick(xfSubtitle); }
  void cbxTrackLengthClick() { BoxClick(xfTrackLength); }
  void cbxISRCClick() { BoxClick(xfISRC); }
  void cbxInitialKeyClick() { BoxClick(xfInitialKey); }

 private:
  void FillInitialKeys();
};

}  // namespace app
