#pragma once
// TEditorPanelFrame: the main window's editor panel under the file list. Six tabs of
// fields (General, Extended, Lyrics, Cover Art, Frames, Properties) that show what the
// core's editor model read of one file (TEditorPanelData) and give back what a save
// takes (Values, Checks). It does no tag or file I/O: the window reads the model and
// hands it over.

#include <array>
#include <functional>
#include <vector>

#include <QFrame>
#include <QString>
#include <QStringList>

#include "editormodel.h"
#include "langresource.h"
#include "mainsettings.h"
#include "editorvalues.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace app {

class TListViewExt;

class TEditorPanelFrame : public QFrame {
  Q_OBJECT
 public:
  // `language` gives the words of the properties grid and of the hints; `action` finds
  // the window's actions the panel has buttons for (aEditComment, aGetTrackLength,
  // aEditLyrics, aEditCoverArt) and the frames list's aDeleteFrames.
  TEditorPanelFrame(const TLangResource& language, const std::function<QAction*(const char*)>& action,
                    QWidget* parent = nullptr);

  // The MIME type (or 2.2 format) the cover's properties name for an image type; the
  // window names it as the ID3v2 version it saves would.
  std::function<QString(tags::TImageMIMEType)> ImageTypeName;
  // The decimal separator of the cover's size.
  QChar DecimalSeparator = u'.';

  // Empties every field, the item lists, the frames list and the property values; the
  // check boxes keep their state.
  void ClearAll();
  // Shows one file: replaces everything the panel shows with `data`.
  void ShowData(TEditorPanelData data);
  // The frames list and the properties of the file shown again, in the language now
  // applied: their words (frame kinds, channel mode, units) come from it.
  void ShowLanguageTexts();
  // The genre choices, sorted without regard to case; the text typed stays.
  void FillGenreList(QStringList genres);
  // What the panel holds, as a save takes it: the fields, the memos and the item lists;
  // and which fields the check boxes mark for a save into several files.
  TEditorValues Values() const;
  TEditorChecks Checks() const;
  void SetChecks(const std::array<bool, kEditorBoxCount>& checks);
  // The caption the panel shows for a write-this-field box's field, in the language
  // applied ("Album"; the Cover Art tab's for the picture).
  QString FieldCaption(TEditorField field) const;
  // Names the controls no label names (the write-this-field boxes, the totals, the
  // up-downs) after their field, for screen readers; again after a language change.
  void UpdateAccessibleNames();
  // Whether the user typed into a field (or chose from a drop-down) since the file was
  // shown or the panel cleared: an edit a save has not taken yet.
  bool Modified() const { return Modified_; }
  void SetModified(bool modified) { Modified_ = modified; }

  // Shows item `index` of its list in the memo or the cover view; the up-downs step
  // through them and the edit dialogs show item 0 after replacing a list.
  void ShowComment(int index);
  void ShowLyrics(int index);
  void ShowPicture(int index);
  // The cover view after ListPictures was replaced (the cover dialog's OK): the item at
  // the up-down's position, a position past the end moved to the last item; an empty
  // list empties the view and the up-down.
  void ShowPictures();
  // The up-down's range and hint ("Frame %d of %d") for a list of `count` items.
  void UpdateUpDown(QSpinBox* upDown, int count);

  // The items of the file shown, in tag order; the edit dialogs replace them.
  std::vector<TID3Comments> ListComments;
  std::vector<TID3Lyrics> ListLyrics;
  std::vector<TID3Pictures> ListPictures;

  QTabWidget* pcTagEditor;
  QComboBox* edTrack;
  QComboBox* edTrackTotal;
  QLineEdit* edDisk;
  QLineEdit* edDiskTotal;
  QLineEdit* edTitle;
  QLineEdit* edArtist;
  QLineEdit* edAlbum;
  QLineEdit* edYear;
  QLineEdit* edBPM;
  QComboBox* edGenre;
  QPlainTextEdit* edComment;
  QSpinBox* udComments;
  QLineEdit* edComposer;
  QLineEdit* edLyricist;
  QLineEdit* edPublisher;
  QLineEdit* edCopyright;
  QLineEdit* edEncodedBy;
  QLineEdit* edRemixedBy;
  QLineEdit* edSubtitle;
  QLineEdit* edTrackLength;
  QLineEdit* edISRC;
  QPlainTextEdit* edLyrics;
  QSpinBox* udLyrics;
  QLabel* edCover;
  QLineEdit* edCoverDescription;
  QComboBox* edCoverType;
  QSpinBox* udCovers;
  TListViewExt* lvAllFrames;
  QTableWidget* sgFileInformation;
  // Under the properties: what the ID3v2 reader had to read around, when anything.
  QLabel* lbReadWarnings;
  // The line that introduces those warnings, in the language shown.
  void SetReadWarningCaption(const QString& caption);
  // The write-this-field boxes in the order of kEditorBoxControls.
  std::array<QCheckBox*, kEditorBoxCount> EditorBoxes{};

 private:
  void SetValues(TEditorValues values);
  void SetFileInformation(int row, int column, const QString& text);
  // Typing into a field, or choosing from its drop-down, ticks the field's box: what the
  // user changed is what a save into several files writes.
  void TickOnEdit();

  const TLangResource& Language_;
  bool Modified_ = false;
  // What ShowLanguageTexts shows again.
  std::vector<TFrameListRow> ShownFrames_;
  TFileInformation ShownInformation_;
  QString ReadWarningCaption_;
  void ShowReadWarnings();
  // The genre text of the file shown, as stored: edGenre shows its names, and a save of
  // the field as shown writes this back unchanged.
  QString StoredGenre_;
  QLabel* lbTypeValue_ = nullptr;
  QLabel* lbDimensionsValue_ = nullptr;
  QLabel* lbSizeValue_ = nullptr;
};

}  // namespace app
