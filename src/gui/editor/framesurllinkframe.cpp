#include "framesurllinkframe.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace app {

TFramesUrlLinkFrame::TFramesUrlLinkFrame(QWidget* parent) : TFramesPage("TFramesUrlLinkFrame", parent) {
  auto* layout = new QVBoxLayout(this);
  cbxOfficialAudioFile = AddBox(xfAudioFileURL, "cbxOfficialAudioFile", {}, nullptr);
  cbxOfficialAudioFile->setText(QStringLiteral("Audio File URL"));
  layout->addWidget(cbxOfficialAudioFile);
  cbxOfficialAudioSource = AddBox(xfAudioSourceURL, "cbxOfficialAudioSource", {}, nullptr);
  cbxOfficialAudioSource->setText(QStringLiteral("Audio Source URL"));
  layout->addWidget(cbxOfficialAudioSource);
  cbxOfficialRadioStation = AddBox(xfRadioStationURL, "cbxOfficialRadioStation", {}, nullptr);
  cbxOfficialRadioStation->setText(QStringLiteral("Radio Station URL"));
  layout->addWidget(cbxOfficialRadioStation);
  cbxOfficialPublisher = AddBox(xfPublisherURL, "cbxOfficialPublisher", {}, nullptr);
  cbxOfficialPublisher->setText(QStringLiteral("Publisher URL"));
  layout->addWidget(cbxOfficialPublisher);
  cbxPayment = AddBox(xfPaymentURL, "cbxPayment", {}, nullptr);
  cbxPayment->setText(QStringLiteral("Payment URL"));
  layout->addWidget(cbxPayment);
  cbxCopyrightInformation = AddBox(xfCopyrightURL, "cbxCopyrightInformation", {}, nullptr);
  cbxCopyrightInformation->setText(QStringLiteral("Copyright URL"));
  layout->addWidget(cbxCopyrightInformation);
  cbxOfficialArtist = AddBox(xfArtistURLs, "cbxOfficialArtist", {}, nullptr);
  cbxOfficialArtist->setText(QStringLiteral("Artist URL"));
  layout->addWidget(cbxOfficialArtist);
  cbxCommercialInformation = AddBox(xfCommercialURLs, "cbxCommercialInformation", {}, nullptr);
  cbxCommercialInformation->setText(QStringLiteral("Commercial URL"));
  layout->addWidget(cbxCommercialInformation);
  layout->addStretch(1);
  UpdateAccessibleNames();
}

void TFramesUrlLinkFrame::ShowValues(const TExtendedValues& values) { Held_ = values; }

void TFramesUrlLinkFrame::TakeValues(TExtendedValues& values) const {
  for (const TExtendedField field : {xfAudioFileURL, xfAudioSourceURL, xfRadioStationURL, xfPublisherURL, xfPaymentURL,
                                      xfCopyrightURL})
    values.Texts[size_t(field)] = Held_.Texts[size_t(field)];
  values.OfficialArtists = Held_.OfficialArtists;
  values.CommercialInfos = Held_.CommercialInfos;
}

}  // namespace app
