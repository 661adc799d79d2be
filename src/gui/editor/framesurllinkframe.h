#pragma once
// The URL links page of the extended tag editor: the six single web frames (audio file,
// audio source, radio station, publisher, payment, copyright) and the two that may occur
// several times, the official artist pages (WOAR) and the commercial pages (WCOM), each
// a list with an entry field and Add, Edit and Delete. Only the lists are written of
// those two; their entry field is where a row is typed or shown.
//
// A typed URL with a character a web frame cannot hold (ISO-8859-1 bytes) is stored
// percent-encoded; a field or row left as read goes back byte for byte.

#include "framespage.h"

class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace app {

class TEntryListEditor;

class TFramesUrlLinkFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesUrlLinkFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;
  // The warnings of Edit with an empty URL, in the language applied.
  void SetMessages(const QString& artistWarning, const QString& commercialWarning);
  void UpdateAccessibleNames() override;

  QLabel* lbOfficialAudioFile;
  QLineEdit* edOfficialAudioFile;
  QCheckBox* cbxOfficialAudioFile;
  QLabel* lbOfficialArtist;
  QLineEdit* edOfficialArtist;
  QTreeWidget* lvOfficialArtist;
  QToolButton* btAddOfficialArtist;
  QToolButton* btEditOfficialArtist;
  QToolButton* btDeleteOfficialArtist;
  QCheckBox* cbxOfficialArtist;
  QLabel* lbOfficialAudioSource;
  QLineEdit* edOfficialAudioSource;
  QCheckBox* cbxOfficialAudioSource;
  QLabel* lbOfficialRadioStation;
  QLineEdit* edOfficialRadioStation;
  QCheckBox* cbxOfficialRadioStation;
  QLabel* lbOfficialPublisher;
  QLineEdit* edOfficialPublisher;
  QCheckBox* cbxOfficialPublisher;
  QLabel* lbPayment;
  QLineEdit* edPayment;
  QCheckBox* cbxPayment;
  QLabel* lbCopyrightInformation;
  QLineEdit* edCopyrightInformation;
  QCheckBox* cbxCopyrightInformation;
  QLabel* lbCommercialInformation;
  QLineEdit* edCommercialInformation;
  QTreeWidget* lvCommercialInformation;
  QToolButton* btAddCommercialInformation;
  QToolButton* btEditCommercialInformation;
  QToolButton* btDeleteCommercialInformation;
  QCheckBox* cbxCommercialInformation;

  void cbxOfficialAudioFileClick() { BoxClick(xfAudioFileURL); }
  void cbxOfficialArtistClick() { BoxClick(xfArtistURLs); }
  void cbxOfficialAudioSourceClick() { BoxClick(xfAudioSourceURL); }
  void cbxOfficialRadioStationClick() { BoxClick(xfRadioStationURL); }
  void cbxOfficialPublisherClick() { BoxClick(xfPublisherURL); }
  void cbxPaymentClick() { BoxClick(xfPaymentURL); }
  void cbxCopyrightInformationClick() { BoxClick(xfCopyrightURL); }
  void cbxCommercialInformationClick() { BoxClick(xfCommercialURLs); }
  void lvOfficialArtistSelectItem(bool selected);
  void lvCommercialInformationSelectItem(bool selected);
  void btAddOfficialArtistClick();
  void btEditOfficialArtistClick();
  void btDeleteOfficialArtistClick();
  void btAddCommercialInformationClick();
  void btEditCommercialInformationClick();
  void btDeleteCommercialInformationClick();

 private:
  struct TSingleField {
    TExtendedField Field;
    QLineEdit* Edit;
  };
  std::vector<TSingleField> Singles() const;

  TEntryListEditor* OfficialArtists_;
  TEntryListEditor* CommercialInfos_;
  // The single fields as read: a field left as it was goes back unencoded.
  TExtendedValues Held_;
};

}  // namespace app
