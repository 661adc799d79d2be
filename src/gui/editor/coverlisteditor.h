#pragma once
// TCoverListEditor: the list editor of attached pictures, shared by the extended
// editor's Cover art page and the main window's Edit Cover dialog. A preview of the
// picture at hand, its description and picture type, its properties (image type,
// dimensions, size), and the list of the pictures (description, cover type, image type,
// size) with Load, Save, Add, Edit and Delete.
//
// The picture at hand is bytes, never a decoded image: a picture loaded from a file is
// stored as the file holds it, and one taken from the list goes back with its own bytes
// and its stored MIME type, so editing a description re-encodes nothing and a WebP or a
// "-->" link keeps what it was. Its kind comes from its content, not from a file name.
//
// A picture loaded into an empty list is listed at once, as the front cover, and the
// fields edit it while it is shown; one loaded beside other pictures waits for Add (or
// Edit), and the list is not handed back without asking about it (ResolveLoadedPicture).

#include <vector>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "pictures.h"
#include "tagitems.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace app {

// What the editor says and shows, in the language applied.
struct TCoverListTexts {
  // Edit without a picture at hand.
  QString NoPictureWarning = QStringLiteral("You have not loaded a picture for the cover.");
  // Before replacing a file.
  QString ReplacePattern = QStringLiteral("File %s already exists. Do you really want to replace it?");
  // The size of a picture, and the decimal separator of its number.
  QString SizePattern = QStringLiteral("%f KB");
  QChar DecimalSeparator = u'.';
  // The name proposed for a saved picture without a description.
  QString CoverFileName = QStringLiteral("Cover");
  // Before the list is handed back with a loaded picture that is not in it.
  QString AddLoadedQuestion =
      QStringLiteral("The picture you loaded is not in the list of covers yet. Add it before closing?");
  // The image types are named as ID3v2.2 names them ("JPG"), for a tag written in 2.2.
  bool Format22 = false;
};

class TCoverListEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TCoverListEditor(QWidget* parent = nullptr);

  // The pictures, as read or as handed over. A picture without image bytes has nothing
  // to show and is not listed; it is kept aside and handed back in its place, so a save
  // of the list as shown keeps its frame. Row 0 is selected when there is one.
  void SetItems(std::vector<TID3Pictures> items);
  // The pictures as the list holds them now, those kept aside in their places.
  std::vector<TID3Pictures> Items() const;
  // The listed pictures: row i is entry i.
  const std::vector<TID3Pictures>& Listed() const { return Listed_; }

  void SetTexts(const TCoverListTexts& texts);
  const TCoverListTexts& Texts() const { return Texts_; }
  // The description, the cover type and Load, Add, Edit and Delete follow the field's
  // check box; Save, the list and the preview stay usable.
  void SetEditable(bool editable);
  // Names the controls no label names (the buttons by their hints, the value labels by
  // their captions), again after a change of language.
  void UpdateAccessibleNames();

  // The handlers of the list's selection and of the buttons.
  void SelectionChanged(bool selected);
  void LoadClick();
  void SaveClick();
  void AddClick();
  void EditClick();
  void DeleteClick();
  // Clears the preview: description emptied, "Other" chosen, no picture at hand, the
  // property values emptied.
  void ClearPreview();
  // Whether a picture is at hand (in the picture box).
  bool HasPicture() const { return HasPicture_; }
  // Whether the picture at hand was loaded from a file and is in no row of the list.
  bool HasUnaddedPicture() const { return Unadded_; }
  // Before the list is handed back (OK, Save): the fields go into the picture listed at
  // its load, and a loaded picture not in the list is asked about (Yes/No/Cancel): Yes
  // adds it, No leaves it out; false for Cancel, when the window should stay open.
  bool ResolveLoadedPicture();

  QFrame* pCover;
  QLabel* edCover;
  QLabel* lbCoverDescription;
  QLineEdit* edCoverDescription;
  QLabel* lbCoverType;
  QComboBox* edCoverType;
  QGroupBox* gbCoverProperties;
  QLabel* lbType;
  QLabel* lbImageType;
  QLabel* lbDimensions;
  QLabel* lbImageDimensions;
  QLabel* lbSize;
  QLabel* lbImageSize;
  QTreeWidget* lvCoverList;
  QToolButton* btLoadCover;
  QToolButton* btSaveCover;
  QToolButton* btAddCover;
  QToolButton* btEditCover;
  QToolButton* btDeleteCover;

 private:
  // The picture at hand: its bytes, their kind and the MIME type stored with them (none
  // for a picture loaded from a file).
  struct TPicture {
    QByteArray Data;
    tags::TImageMIMEType Type = tags::mtUnknown;
    QByteArray MIMEType;
  };
  // Shows `picture` as the picture at hand with its properties.
  void ShowPicture(const TPicture& picture);
  // The record the fields and the picture at hand make, for Add and Edit.
  void FillRecord(TID3Pictures& record) const;
  // A row for the last listed record.
  void AppendRow();
  void UpdateRow(int row);
  QString TypeName(tags::TID3v2PictureType type) const;
  QList<int> SelectedRows() const;

  TCoverListTexts Texts_;
  std::vector<TID3Pictures> Listed_;
  // The pictures without image bytes, each with the number of listed pictures that
  // came before it when it was read.
  std::vector<std::pair<size_t, TID3Pictures>> Aside_;
  TPicture Picture_;
  bool HasPicture_ = false;
  // The picture type of the record shown when it is above the names (shown as "Other"):
  // kept by Add and Edit until the user chooses a type.
  int KeptType_ = -1;
  // The picture at hand was loaded and is in no row yet.
  bool Unadded_ = false;
  // The row the picture at hand was listed as when it was loaded into an empty list: the
  // fields edit that row while the picture is shown. -1 when none.
  int AddedRow_ = -1;
  // Puts the fields into the row of AddedRow_.
  void UpdateAddedRow();
};

}  // namespace app
