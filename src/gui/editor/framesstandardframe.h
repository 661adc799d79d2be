#pragma once
// The Standard page of the extended tag editor: title, artist, album, track and disk
// (each a number and a total), year, BPM, genre, and the comment list. Its title,
// artist, album, track, year, genre and comment text box are also the ID3v1 fields.

#include <QStringList>

#include "framespage.h"

class QComboBox;
class QLineEdit;

namespace app {

class TTextListEditor;

class TFramesStandardFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesStandardFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;
  // The choices of the track, total and genre boxes: the main window's (genres sorted).
  void SetItemLists(const QStringList& tracks, const QStringList& totals, QStringList genres);

  QLabel* lbTitle;
  QLineEdit* edTitle;
  QCheckBox* cbxTitle;
  QLabel* lbArtist;
  QLineEdit* edArtist;
  QCheckBox* cbxArtist;
  QLabel* lbAlbum;
  QLineEdit* edAlbum;
  QCheckBox* cbxAlbum;
  QLabel* lbTrack;
  QComboBox* edTrack;
  QComboBox* edTrackTotal;
  QCheckBox* cbxTrack;
  QLabel* lbDisk;
  QLineEdit* edDisk;
  QLineEdit* edDiskTotal;
  QCheckBox* cbxDisk;
  QLabel* lbYear;
  QLineEdit* edYear;
  QCheckBox* cbxYear;
  QLabel* lbBPM;
  QLineEdit* edBPM;
  QCheckBox* cbxBPM;
  QLabel* lbGenre;
  QComboBox* edGenre;
  QCheckBox* cbxGenre;
  // The comment list editor: edCommentLanguage, edCommentDescription, edComment,
  // lvCommentsList and the five buttons.
  TTextListEditor* Comments;
  QCheckBox* cbxComment;

  void cbxTitleClick() { BoxClick(xfTitle); }
  void cbxArtistClick() { BoxClick(xfArtist); }
  void cbxAlbumClick() { BoxClick(xfAlbum); }
  void cbxTrackClick() { BoxClick(xfTrack); }
  void cbxDiskClick() { BoxClick(xfDisk); }
  void cbxYearClick() { BoxClick(xfYear); }
  void cbxBPMClick() { BoxClick(xfBPM); }
  void cbxGenreClick() { BoxClick(xfGenre); }
  void cbxCommentClick() { BoxClick(xfComment); }

  void UpdateAccessibleNames() override;
};

}  // namespace app
