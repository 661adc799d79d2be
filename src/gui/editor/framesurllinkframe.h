#pragma once
// The URL links page of the extended tag editor: the six web frames and the lists of
// artist and commercial pages.
// For now the page holds only its check boxes: the values it was shown go back
// unchanged, so a save with its boxes ticked writes exactly what was read.

#include "framespage.h"

namespace app {

class TFramesUrlLinkFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesUrlLinkFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;

  QCheckBox* cbxOfficialAudioFile;
  QCheckBox* cbxOfficialAudioSource;
  QCheckBox* cbxOfficialRadioStation;
  QCheckBox* cbxOfficialPublisher;
  QCheckBox* cbxPayment;
  QCheckBox* cbxCopyrightInformation;
  QCheckBox* cbxOfficialArtist;
  QCheckBox* cbxCommercialInformation;

  void cbxOfficialAudioFileClick() { BoxClick(xfAudioFileURL); }
  void cbxOfficialAudioSourceClick() { BoxClick(xfAudioSourceURL); }
  void cbxOfficialRadioStationClick() { BoxClick(xfRadioStationURL); }
  void cbxOfficialPublisherClick() { BoxClick(xfPublisherURL); }
  void cbxPaymentClick() { BoxClick(xfPaymentURL); }
  void cbxCopyrightInformationClick() { BoxClick(xfCopyrightURL); }
  void cbxOfficialArtistClick() { BoxClick(xfArtistURLs); }
  void cbxCommercialInformationClick() { BoxClick(xfCommercialURLs); }

 private:
  TExtendedValues Held_;
};

}  // namespace app
