// The editor panel's frame: builds the six tabs with their named controls, shows what
// the core's editor model read of a file and gives back what a save takes.

#include "editorpanelframe.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "genretext.h"
#include "langcatalogue.h"
#include "languagewidget.h"
#include "listviewext.h"
#include "messageformat.h"

namespace app {

namespace {

// The picture area of tab Cover Art, in pixels.
constexpr int kCoverSize = 195;
// The properties grid: 4 columns of 140, 9 rows of 20.
constexpr int kInfoColumns = 4;
// The row count is shared by the grid, the label table of the constructor and the cells that
// FileInformationCells returns, which are all indexed by the same row number.
constexpr int kInfoRows = kInformationRows;

// An up-down control: the arrows alone step through a list. The position is 0-based and
// means nothing to the user, so no number is shown; the hint tells "Frame %d of %d".
class TUpDown : public QSpinBox {
 public:
  // The range stays 0..0 until UpdateUpDown sets it from the item count. Without focus and with a
  // read-only edit, the position changes only through the arrows, never by typing.
  explicit TUpDown(QWidget* parent) : QSpinBox(parent) {
    setRange(0, 0);
    setFixedSize(22, 34);
    setFocusPolicy(Qt::NoFocus);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->setReadOnly(true);
  }

 protected:
  // Every value shows as empty text, so the box is only its arrows. The position reaches the user
  // through the tooltip that UpdateUpDown writes.
  QString textFromValue(int) const override { return {}; }
};

// The decoder to use for a picture's data; nullptr for what is not shown (TIFF, unknown).
const char* ImageFormat(tags::TImageMIMEType type) {
  // Gives the format name that QImage::loadFromData takes, for example mtPng gives "PNG". For
  // nullptr, ShowPicture decodes nothing and the preview stays empty.
  switch (type) {
    case tags::mtBitmap: return "BMP";
    case tags::mtJpeg: return "JPG";
    case tags::mtGif: return "GIF";
    case tags::mtPng: return "PNG";
    default: return nullptr;
  }
}

// The object name is what the language step finds the label by. The text is the Latin-1 source
// caption, shown until a language replaces it.
QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// A label that names `field`: the field's accessible name follows the label's text in
// every language.
QLabel* Label(QWidget* parent, const char* name, const char* text, QWidget* field) {
  QLabel* label = Label(parent, name, text);
  label->setBuddy(field);
  return label;
}

// The validator accepts an empty text and any run of 0-9. So "12a" cannot be typed, but a cleared
// field is still accepted.
QLineEdit* Edit(QWidget* parent, const char* name, bool digitsOnly = false) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (digitsOnly)
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

// Whether the user may type a value of their own is set by `editable`. The list choices stay fixed
// either way.
QComboBox* DropDown(QWidget* parent, const char* name, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(editable);
  // A typed value is a value of this file, not a new choice for every file.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

// The memos are read-only. Comments and lyrics change through their Edit actions and the up-downs,
// not by typing in the panel.
QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  return memo;
}

// The button's object name is the action's name plus "Button", so "aEditComment" gives
// "aEditCommentButton". setDefaultAction makes the button's text, enabled state and click follow
// the shared action.
QToolButton* ActionButton(QWidget* parent, QAction* action) {
  auto* button = new QToolButton(parent);
  button->setObjectName(action->objectName() + QStringLiteral("Button"));
  button->setDefaultAction(action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// Every tab gets the same tight margins and spacing from here.
QGridLayout* PageGrid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  return grid;
}

}  // namespace

// Builds the tabs in the order General, Extended, Lyrics, Cover Art, Frames and Properties.
// `action` looks up the window's actions by name, so the panel's buttons trigger those same
// actions. The constructor ends by wiring the ticks, naming the controls and clearing, so the
// panel starts empty and unmodified.
TEditorPanelFrame::TEditorPanelFrame(const TLangResource& language, const std::function<QAction*(const char*)>& action,
                                     QWidget* parent)
    : QFrame(parent), Language_(language) {
  setObjectName(QStringLiteral("EditorPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcTagEditor = new QTabWidget(this);
  layout->addWidget(pcTagEditor);
  pcTagEditor->setObjectName(QStringLiteral("pcTagEditor"));
  pcTagEditor->setMinimumHeight(120);
  // A tab's caption is the English source text until the language step replaces it by object name.
  const auto page = [this](const char* name, const char* caption) {
    auto* p = new QWidget(pcTagEditor);
    p->setObjectName(QString::fromLatin1(name));
    pcTagEditor->addTab(p, QString::fromLatin1(caption));
    return p;
  };
  // The box takes its object name from kEditorBoxControls and is stored in EditorBoxes at the same
  // TEditorField index. That shared index is what lets Checks and SetChecks treat the boxes as an
  // array in field order.
  const auto box = [this](QWidget* parent, TEditorField field) {
    auto* b = new QCheckBox(parent);
    b->setObjectName(QString::fromLatin1(kEditorBoxControls[size_t(field)]));
    EditorBoxes[size_t(field)] = b;
    return b;
  };
  // Gives an up-down a name for the language and accessibility steps. Its range and hint come
  // later from UpdateUpDown.
  const auto upDown = [](QWidget* parent, const char* name) {
    auto* u = new TUpDown(parent);
    u->setObjectName(QString::fromLatin1(name));
    return u;
  };

  // General: the common fields on the left, disk, year, BPM and genre on the right, the
  // comment across the bottom.
  QWidget* general = page("tsGeneral", "General");
  QGridLayout* g = PageGrid(general);
  edTrack = DropDown(general, "edTrack", true);
  edTrackTotal = DropDown(general, "edTrackTotal", true);
  for (QComboBox* track : {edTrack, edTrackTotal}) {
    // Each choice is zero-padded to two digits, so 7 is listed as "07" and the list runs from "01"
    // to "99".
    for (int n = 1; n <= 99; ++n) track->addItem(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
    // A validator only on digits: the total may be typed as well as chosen, but not as text.
    track->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), track));
    // The choices are a shortcut, not a rule: a typed "7" is track 7, never completed to
    // "70", the first choice that starts with it, when the field is left.
    track->setCompleter(nullptr);
    // Both track boxes are kept narrow so the pair fits the label's row.
    track->setMaximumWidth(60);
  }
  // The number and its total sit side by side. rowLayout makes the label name the first one,
  // edTrack.
  auto* trackPair = new QHBoxLayout;
  trackPair->setSpacing(2);
  trackPair->addWidget(edTrack);
  trackPair->addWidget(edTrackTotal);
  trackPair->addStretch(1);
  // The disk number and total are plain digit-only edits with no list of choices.
  edDisk = Edit(general, "edDisk", true);
  edDiskTotal = Edit(general, "edDiskTotal", true);
  auto* diskPair = new QHBoxLayout;
  diskPair->setSpacing(2);
  for (QLineEdit* disk : {edDisk, edDiskTotal}) {
    disk->setMaximumWidth(60);
    diskPair->addWidget(disk);
  }
  diskPair->addStretch(1);
  edTitle = Edit(general, "edTitle");
  edArtist = Edit(general, "edArtist");
  edAlbum = Edit(general, "edAlbum");
  edYear = Edit(general, "edYear");
  // BPM takes digits only, while Year takes any text.
  edBPM = Edit(general, "edBPM", true);
  edGenre = DropDown(general, "edGenre", true);
  edComment = Memo(general, "edComment");
  udComments = upDown(general, "udComments");

  // Places the check box in column c, the label in c+1 and the field in c+2, so the left half uses
  // columns 0-2 and the right half 3-5. The buddy gives the field its accessible name and lets the
  // label's mnemonic focus it.
  const auto row = [&](QGridLayout* grid, int r, int c, QCheckBox* check, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    grid->addWidget(check, r, c);
    grid->addWidget(label, r, c + 1);
    grid->addWidget(field, r, c + 2);
  };
  // A row whose field is a pair or a field with a button: the label names the first.
  const auto rowLayout = [&](QGridLayout* grid, int r, int c, QCheckBox* check, QLabel* label, QLayout* field) {
    // The layout's first item must be a widget: edTrack, edDisk and edTrackLength are first in
    // their layouts.
    label->setBuddy(field->itemAt(0)->widget());
    grid->addWidget(check, r, c);
    grid->addWidget(label, r, c + 1);
    grid->addLayout(field, r, c + 2);
  };
  // The left half holds rows 0-3: track, title, artist and album.
  rowLayout(g, 0, 0, box(general, efTrack), Label(general, "lbTrack", "Track Number"), trackPair);
  row(g, 1, 0, box(general, efTitle), Label(general, "lbTitle", "Title"), edTitle);
  row(g, 2, 0, box(general, efArtist), Label(general, "lbArtist", "Artist"), edArtist);
  row(g, 3, 0, box(general, efAlbum), Label(general, "lbAlbum", "Album"), edAlbum);
  // The right half starts at column 3: disk, year, BPM and genre.
  rowLayout(g, 0, 3, box(general, efDisk), Label(general, "lbDisk", "Disk Number"), diskPair);
  row(g, 1, 3, box(general, efYear), Label(general, "lbYear", "Year"), edYear);
  row(g, 2, 3, box(general, efBPM), Label(general, "lbBPM", "BPM"), edBPM);
  row(g, 3, 3, box(general, efGenre), Label(general, "lbGenre", "Genre"), edGenre);
  // The box and label of row 4 align to the top, because the memo beside them grows with the row.
  g->addWidget(box(general, efComment), 4, 0, Qt::AlignTop);
  g->addWidget(Label(general, "lbComment", "Comment", edComment), 4, 1, Qt::AlignTop);
  auto* comment = new QHBoxLayout;
  comment->setSpacing(2);
  comment->addWidget(edComment, 1);
  auto* commentSide = new QVBoxLayout;
  commentSide->addWidget(udComments);
  commentSide->addWidget(ActionButton(general, action("aEditComment")));
  commentSide->addStretch(1);
  comment->addLayout(commentSide);
  // The comment memo and its up-down and button span columns 2-5 under both halves.
  g->addLayout(comment, 4, 2, 1, 4);
  // The two field columns share the extra width 3:2. Row 4 takes all the extra height, so the
  // comment memo grows with the panel.
  g->setColumnStretch(2, 3);
  g->setColumnStretch(5, 2);
  g->setRowStretch(4, 1);

  // Extended: the ID3v2-only texts in two columns.
  QWidget* extended = page("tsExtended", "Extended");
  QGridLayout* x = PageGrid(extended);
  edComposer = Edit(extended, "edComposer");
  edLyricist = Edit(extended, "edLyricist");
  edPublisher = Edit(extended, "edPublisher");
  edCopyright = Edit(extended, "edCopyright");
  edEncodedBy = Edit(extended, "edEncodedBy");
  edRemixedBy = Edit(extended, "edRemixedBy");
  edSubtitle = Edit(extended, "edSubtitle");
  // The track length takes digits only. The button beside it runs aGetTrackLength.
  edTrackLength = Edit(extended, "edTrackLength", true);
  edISRC = Edit(extended, "edISRC");
  row(x, 0, 0, box(extended, efComposer), Label(extended, "lbComposer", "Composer"), edComposer);
  row(x, 1, 0, box(extended, efLyricist), Label(extended, "lbLyricist", "Lyricist"), edLyricist);
  row(x, 2, 0, box(extended, efPublisher), Label(extended, "lbPublisher", "Publisher"), edPublisher);
  row(x, 3, 0, box(extended, efCopyright), Label(extended, "lbCopyright", "Copyright"), edCopyright);
  row(x, 4, 0, box(extended, efEncodedBy), Label(extended, "lbEncodedBy", "Encoded By"), edEncodedBy);
  row(x, 0, 3, box(extended, efRemixedBy), Label(extended, "lbRemixedBy", "Remixed By"), edRemixedBy);
  row(x, 1, 3, box(extended, efSubtitle), Label(extended, "lbSubtitle", "Subtitle"), edSubtitle);
  auto* length = new QHBoxLayout;
  length->setSpacing(2);
  length->addWidget(edTrackLength, 1);
  length->addWidget(ActionButton(extended, action("aGetTrackLength")));
  rowLayout(x, 2, 3, box(extended, efTrackLength), Label(extended, "lbTrackLength", "Track Length"), length);
  row(x, 3, 3, box(extended, efISRC), Label(extended, "lbISRC", "ISRC"), edISRC);
  // Both field columns share the width equally. The empty row 5 takes the spare height, so the
  // rows stay packed at the top.
  x->setColumnStretch(2, 1);
  x->setColumnStretch(5, 1);
  x->setRowStretch(5, 1);

  // Lyrics: the memo with its up-down and Edit.
  QWidget* lyrics = page("tsLyrics", "Lyrics");
  QGridLayout* l = PageGrid(lyrics);
  edLyrics = Memo(lyrics, "edLyrics");
  udLyrics = upDown(lyrics, "udLyrics");
  l->addWidget(box(lyrics, efLyrics), 0, 0, Qt::AlignTop);
  l->addWidget(Label(lyrics, "lbLyrics", "Lyrics", edLyrics), 0, 1, Qt::AlignTop);
  // The memo spans rows 0-2 in column 2. The up-down sits above the Edit button in column 3, and
  // row 2 absorbs the extra height.
  l->addWidget(edLyrics, 0, 2, 3, 1);
  l->addWidget(udLyrics, 0, 3);
  l->addWidget(ActionButton(lyrics, action("aEditLyrics")), 1, 3);
  l->setColumnStretch(2, 1);
  l->setRowStretch(2, 1);

  // Cover Art: the picture on the left, its fields and properties beside it.
  QWidget* cover = page("tsCoverArt", "Cover Art");
  QGridLayout* c = PageGrid(cover);
  edCover = new QLabel(cover);
  edCover->setObjectName(QStringLiteral("edCover"));
  // The preview is fixed at kCoverSize square. ShowPicture scales larger pictures down to fit this
  // area.
  edCover->setFixedSize(kCoverSize, kCoverSize);
  edCover->setAlignment(Qt::AlignCenter);
  edCover->setFrameShape(QFrame::StyledPanel);
  edCoverDescription = Edit(cover, "edCoverDescription");
  edCoverDescription->setReadOnly(true);
  // The type shows what the picture is; the cover dialog changes it, so the panel's
  // drop-down only displays it.
  edCoverType = DropDown(cover, "edCoverType", false);
  // Items are added in the order of tags::PictureTypeNames, so an item's index is the picture
  // type's number. ShowPicture selects by the type and ShowLanguageTexts renames by
  // kPictureTypeKey plus the index, and both depend on this.
  for (const char* name : tags::PictureTypeNames) edCoverType->addItem(QString::fromLatin1(name));
  // Index -1 shows no type until a picture is shown.
  edCoverType->setCurrentIndex(-1);
  edCoverType->setEnabled(false);
  udCovers = upDown(cover, "udCovers");
  // The preview spans rows 0-4 of column 0, with the fields and properties in columns 1-2 beside
  // it.
  c->addWidget(edCover, 0, 0, 5, 1, Qt::AlignTop);
  auto* coverTop = new QHBoxLayout;
  // The top row holds the Picture check box, the up-down and the Edit Cover Art button.
  coverTop->addWidget(box(cover, efPicture));
  coverTop->addWidget(udCovers);
  coverTop->addWidget(ActionButton(cover, action("aEditCoverArt")));
  coverTop->addStretch(1);
  c->addLayout(coverTop, 0, 1, 1, 2);
  c->addWidget(Label(cover, "lbCoverDescription", "Cover Description", edCoverDescription), 1, 1);
  c->addWidget(edCoverDescription, 1, 2);
  c->addWidget(Label(cover, "lbCoverType", "Cover Type", edCoverType), 2, 1);
  c->addWidget(edCoverType, 2, 2);
  auto* properties = new QGroupBox(QStringLiteral("Cover Information"), cover);
  properties->setObjectName(QStringLiteral("gbCoverProperties"));
  auto* p = new QGridLayout(properties);
  p->setContentsMargins(6, 2, 6, 2);
  p->setVerticalSpacing(1);
  // The value labels start empty. ShowPicture fills them, and ClearAll and ShowPictures empty
  // them.
  lbTypeValue_ = Label(properties, "lbTypeValue", "");
  lbDimensionsValue_ = Label(properties, "lbDimensionsValue", "");
  lbSizeValue_ = Label(properties, "lbSizeValue", "");
  p->addWidget(Label(properties, "lbType", "Image type"), 0, 0);
  p->addWidget(lbTypeValue_, 0, 1);
  p->addWidget(Label(properties, "lbDimensions", "Dimensions"), 1, 0);
  p->addWidget(lbDimensionsValue_, 1, 1);
  p->addWidget(Label(properties, "lbSize", "Image size"), 2, 0);
  p->addWidget(lbSizeValue_, 2, 1);
  p->setColumnStretch(1, 1);
  c->addWidget(properties, 3, 1, 1, 2);
  c->setColumnStretch(2, 1);
  // Row 4, below the properties, takes the extra height so everything stays at the top.
  c->setRowStretch(4, 1);

  // Frames: every frame of the ID3v2 tag, with Delete Frames on its menu and on Del.
  QWidget* frames = page("tsFrames", "Frames");
  auto* f = new QVBoxLayout(frames);
  f->setContentsMargins(2, 2, 2, 2);
  lvAllFrames = new TListViewExt(frames);
  lvAllFrames->setObjectName(QStringLiteral("lvAllFrames"));
  lvAllFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The number and size columns sort numerically, so frame "10" follows "9" instead of "1".
  lvAllFrames->AddColumn({QStringLiteral("\u2116"), 40, Qt::AlignLeft, smNumeric});
  lvAllFrames->AddColumn({QStringLiteral("Name"), 70, Qt::AlignLeft, smAlphaNoCase});
  lvAllFrames->AddColumn({QStringLiteral("Frame description"), 340, Qt::AlignLeft, smAlphaNoCase});
  lvAllFrames->AddColumn({QStringLiteral("Size"), 85, Qt::AlignRight, smNumeric});
  lvAllFrames->SetSortOrder(soAscending);
  // "№" with the sort arrow beside it needs more than the number column's 40 pixels.
  for (int column = 0; column < lvAllFrames->ColumnCount(); ++column)
    FitSectionToCaption(lvAllFrames->header(), column);
  // With a custom policy, the list emits customContextMenuRequested rather than showing a default
  // menu.
  lvAllFrames->setContextMenuPolicy(Qt::CustomContextMenu);
  QAction* deleteFrames = action("aDeleteFrames");
  deleteFrames->setShortcut(QKeySequence(Qt::Key_Delete));
  // Del deletes frames only while the frames list has the focus: elsewhere it is the
  // key of the edits and of the file list.
  deleteFrames->setShortcutContext(Qt::WidgetShortcut);
  // The action must belong to the list itself for the widget-context shortcut to fire there.
  lvAllFrames->addAction(deleteFrames);
  f->addWidget(lvAllFrames);

  // Properties: the stream's values in a fixed grid of label and value pairs.
  QWidget* info = page("tsProperties", "Properties");
  auto* i = new QVBoxLayout(info);
  i->setContentsMargins(2, 2, 2, 2);
  // Columns 0 and 2 hold labels, and columns 1 and 3 hold the matching values.
  sgFileInformation = new QTableWidget(kInfoRows, kInfoColumns, info);
  sgFileInformation->setObjectName(QStringLiteral("sgFileInformation"));
  // With the headers hidden and scrolling, editing, selection and focus turned off, the table
  // reads as a static grid.
  sgFileInformation->horizontalHeader()->hide();
  sgFileInformation->verticalHeader()->hide();
  sgFileInformation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgFileInformation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  sgFileInformation->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgFileInformation->setSelectionMode(QAbstractItemView::NoSelection);
  sgFileInformation->setWordWrap(false);
  sgFileInformation->setFocusPolicy(Qt::NoFocus);
  // Labels as wide as their longest text in the language shown, the values share the
  // rest: fixed widths cut "Urheberrechtlich geschützt".
  for (int column = 0; column < kInfoColumns; ++column)
    sgFileInformation->horizontalHeader()->setSectionResizeMode(
        column, column % 2 == 0 ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
  // Every cell gets an item now, so item(r, c) in SetFileInformation and in the label loop below
  // always has one to write to.
  for (int r = 0; r < kInfoRows; ++r) {
    sgFileInformation->setRowHeight(r, 20);
    for (int column = 0; column < kInfoColumns; ++column) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      sgFileInformation->setItem(r, column, item);
    }
  }
  // The labels; the language step puts the active language's texts in.
  static const char* const kLabels[2][kInfoRows] = {
      {"File size", "Tag size", "Header found at", "MPEG type", "Total frames", "Bitrate", "Sampling rate",
       "Playtime", "Duration (ms)"},
      {"Frame size", "Channel mode", "Emphasis", "CRC", "Private", "Copyrighted", "Original", "ID3v1", "ID3v2"}};
  // The first list of labels goes into column 0 and the second into column 2, row by row.
  for (int r = 0; r < kInfoRows; ++r) {
    sgFileInformation->item(r, 0)->setText(QString::fromLatin1(kLabels[0][r]));
    sgFileInformation->item(r, 2)->setText(QString::fromLatin1(kLabels[1][r]));
  }
  i->addWidget(sgFileInformation);
  // The read-warnings label is plain text, so warning text is never read as markup. It is
  // selectable for copying, and ShowReadWarnings shows it only when there are warnings.
  lbReadWarnings = new QLabel(info);
  lbReadWarnings->setObjectName(QStringLiteral("lbReadWarnings"));
  lbReadWarnings->setWordWrap(true);
  lbReadWarnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbReadWarnings->setTextFormat(Qt::PlainText);
  lbReadWarnings->hide();
  i->addWidget(lbReadWarnings);

  // Each arrow step shows the item at the new 0-based position. UpdateUpDown and ClearAll block
  // these signals, so their own range and value changes call nothing back.
  connect(udComments, &QSpinBox::valueChanged, this, [this](int index) { ShowComment(index); });
  connect(udLyrics, &QSpinBox::valueChanged, this, [this](int index) { ShowLyrics(index); });
  connect(udCovers, &QSpinBox::valueChanged, this, [this](int index) { ShowPicture(index); });
  // TickOnEdit needs every edit built. ClearAll comes last so the panel starts empty with
  // Modified_ false.
  TickOnEdit();
  UpdateAccessibleNames();
  ClearAll();
}

void TEditorPanelFrame::SetChecks(const std::array<bool, kEditorBoxCount>& checks) {
  // Each flag goes to the box at the same field index. No tick slot listens to the boxes, so
  // Modified_ is left as it is.
  for (size_t i = 0; i < EditorBoxes.size(); ++i) EditorBoxes[i]->setChecked(checks[i]);
}

// Keeps what the field shows across a new list. The text is saved, the sorted list
// (case-insensitive) replaces the old one with no item chosen, and the text is put back. A typed
// "rock" stays even when the new list lacks it.
void TEditorPanelFrame::FillGenreList(QStringList genres) {
  const QString current = edGenre->currentText();
  genres.sort(Qt::CaseInsensitive);
  const QSignalBlocker block(edGenre);
  edGenre->clear();
  edGenre->addItems(genres);
  edGenre->setCurrentIndex(-1);
  edGenre->setEditText(current);
}

void TEditorPanelFrame::UpdateUpDown(QSpinBox* upDown, int count) {
  const QSignalBlocker block(upDown);
  // max keeps the range at 0..0 for an empty list. With signals blocked, a value clamped by the
  // new range shows nothing.
  upDown->setRange(0, std::max(0, count - 1));
  // The hint is the message filled with the 1-based position and the count: position 2 of 5 items
  // gives "3" and "5". With no items the hint is empty.
  upDown->setToolTip(count > 0 ? FormatMessage(Language_.Message(30080),
                                               {QString::number(upDown->value() + 1), QString::number(count)})
                               : QString());
}

// Empties every field, list, value cell and stored file datum, and resets Modified_.
void TEditorPanelFrame::ClearAll() {
  Modified_ = false;
  StoredGenre_.clear();
  for (QComboBox* box : {edTrack, edTrackTotal, edGenre}) {
    // Index -1 before the empty text, so no list item stays chosen behind the empty field.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
  }
  for (QLineEdit* edit : {edDisk, edDiskTotal, edTitle, edArtist, edAlbum, edYear, edBPM, edComposer, edCopyright,
                          edEncodedBy, edPublisher, edRemixedBy, edSubtitle, edTrackLength, edISRC, edLyricist,
                          edCoverDescription})
    edit->clear();
  edComment->clear();
  edLyrics->clear();
  edCoverType->setCurrentIndex(-1);
  edCover->clear();
  for (QLabel* value : {lbTypeValue_, lbDimensionsValue_, lbSizeValue_}) value->clear();
  ListComments.clear();
  ListLyrics.clear();
  ListPictures.clear();
  for (QSpinBox* upDown : {udComments, udLyrics, udCovers}) {
    const QSignalBlocker block(upDown);
    // Value 0 is set with signals blocked, then the range drops to 0..0 and the hint is cleared.
    upDown->setValue(0);
    UpdateUpDown(upDown, 0);
  }
  // Only the value columns 1 and 3 are emptied. The labels in columns 0 and 2 stay.
  for (int r = 0; r < kInfoRows; ++r) {
    SetFileInformation(r, 1, QString());
    SetFileInformation(r, 3, QString());
  }
  lvAllFrames->Model()->Clear();
  // With no frames and no information left, a later ShowLanguageTexts returns early and leaves the
  // emptied list and grid alone. ShowReadWarnings then hides the label.
  ShownFrames_.clear();
  ShownInformation_ = {};
  ShowReadWarnings();
}

// The caption is kept for every later ShowReadWarnings and applied to what is shown now.
void TEditorPanelFrame::SetReadWarningCaption(const QString& caption) {
  ReadWarningCaption_ = caption;
  ShowReadWarnings();
}

void TEditorPanelFrame::ShowReadWarnings() {
  const QStringList& warnings = ShownInformation_.ReadWarnings;
  lbReadWarnings->setVisible(!warnings.isEmpty());
  // The caption and each warning take one line each, so two warnings make three lines. The
  // accessible name copies the text so the warnings are read out too.
  lbReadWarnings->setText(warnings.isEmpty() ? QString() : ReadWarningCaption_ + u'\n' + warnings.join(u'\n'));
  lbReadWarnings->setAccessibleName(lbReadWarnings->text());
}

void TEditorPanelFrame::SetFileInformation(int row, int column, const QString& text) {
  sgFileInformation->item(row, column)->setText(text);
}

// ClearAll comes first so nothing of the previous file remains. The frames and information are
// stored before ShowLanguageTexts, which builds the list and the grid from them. The values come
// last, and Modified_ ends false.
void TEditorPanelFrame::ShowData(TEditorPanelData data) {
  ClearAll();
  ShownFrames_ = std::move(data.Frames);
  ShownInformation_ = data.Information;
  ShowReadWarnings();
  ShowLanguageTexts();
  SetValues(std::move(data.Values));
}

// Can run again after a change of language, since it rebuilds everything from the stored data. A
// cover type whose message is empty keeps its current name.
void TEditorPanelFrame::ShowLanguageTexts() {
  for (int type = 0; type < edCoverType->count(); ++type) {
    const QString name = Language_.Message(kPictureTypeKey + type);
    if (!name.isEmpty()) edCoverType->setItemText(type, name);
  }
  // When nothing was read (no frames, no valid stream and no ID3v1 version), the list and grid
  // stay empty.
  if (ShownFrames_.empty() && !ShownInformation_.StreamValid && ShownInformation_.ID3v1Version.isEmpty()) return;
  if (!ShownFrames_.empty()) {
    std::vector<TListItemExt> rows;
    rows.reserve(ShownFrames_.size());
    for (const TFrameListRow& frame : ShownFrames_) {
      TListItemExt item;
      // The frame's 0-based position in the tag stays with the row, so sorting never loses which
      // frame a row is.
      item.Value = frame.Number - 1;  // the frame's position in the tag, whatever the list's order
      // The description is the message for the frame's kind in the current language, or the
      // frame's own description when that message is empty.
      const QString description = Language_.Message(kFrameDescriptionKey + frame.Kind);
      item.Texts = {QString::number(frame.Number), frame.Name, description.isEmpty() ? frame.Description : description,
                    QString::number(frame.Size)};
      rows.push_back(std::move(item));
    }
    // The rows are replaced whole, and MakeSort reapplies the list's sort column and order to
    // them.
    lvAllFrames->Model()->SetItems(std::move(rows));
    lvAllFrames->MakeSort();
  }
  TInformationUnits units;
  units.Bytes = Language_.Message(30073);
  units.HeaderAt = Language_.Message(kMessageHeaderAtByte);
  units.Kbps = Language_.Message(30075);
  units.Hz = Language_.Message(30076);
  units.Yes = Language_.Message(30077);
  units.No = Language_.Message(30078);
  // Emphases is indexed by the same k, so it must be at least as long as ChannelModes.
  for (size_t k = 0; k < units.ChannelModes.size(); ++k) {
    units.ChannelModes[k] = Language_.Message(kChannelModeKey + int(k));
    units.Emphases[k] = Language_.Message(kEmphasisKey + int(k));
  }
  // Each row gives two formatted values: [0] goes into column 1 and [1] into column 3, beside
  // their labels.
  const TInformationCells cells = FileInformationCells(ShownInformation_, units);
  for (int r = 0; r < kInfoRows; ++r) {
    SetFileInformation(r, 1, cells[size_t(r)][0]);
    SetFileInformation(r, 3, cells[size_t(r)][1]);
  }
}

void TEditorPanelFrame::SetValues(TEditorValues values) {
  const auto comboText = [](QComboBox* box, const QString& text) {
    // Index -1 and then the text, so a stored "7" shows as "7" and is not snapped to the choice
    // "07".
    box->setCurrentIndex(-1);
    box->setEditText(text);
  };
  comboText(edTrack, values.Track);
  comboText(edTrackTotal, values.TrackTotal);
  // The raw stored genre is kept apart from the shown text. Values gives GenreToStore both of
  // them.
  StoredGenre_ = values.Genre;
  comboText(edGenre, ShownGenre(values.Genre));
  // The pointers refer to members of `values`, which lives for the whole call, and the edits read
  // them before the lists are moved out below.
  const std::pair<QLineEdit*, const QString*> edits[] = {
      {edDisk, &values.Disk},           {edDiskTotal, &values.DiskTotal},     {edTitle, &values.Title},
      {edArtist, &values.Artist},       {edAlbum, &values.Album},             {edYear, &values.Year},
      {edBPM, &values.BPM},             {edComposer, &values.Composer},       {edLyricist, &values.Lyricist},
      {edPublisher, &values.Publisher}, {edCopyright, &values.Copyright},     {edEncodedBy, &values.EncodedBy},
      {edRemixedBy, &values.RemixedBy}, {edSubtitle, &values.Subtitle},       {edTrackLength, &values.TrackLength},
      {edISRC, &values.ISRC}};
  for (const auto& [edit, text] : edits) edit->setText(*text);
  ListComments = std::move(values.Comments);
  ListLyrics = std::move(values.Lyrics);
  ListPictures = std::move(values.Pictures);
  // Without items the memo holds what the tags gave it (the ID3v1 comment); with items
  // it shows the one at the up-down's position.
  edComment->setPlainText(values.CommentMemo);
  edLyrics->setPlainText(values.LyricsMemo);
  // The ranges are set before any item is shown. After ClearAll the value is 0, so the first
  // comment, lyric and picture are shown.
  UpdateUpDown(udComments, int(ListComments.size()));
  UpdateUpDown(udLyrics, int(ListLyrics.size()));
  UpdateUpDown(udCovers, int(ListPictures.size()));
  // Only a non-empty list replaces the memo. Otherwise the memo keeps the memo text set just
  // above.
  if (!ListComments.empty()) ShowComment(udComments->value());
  if (!ListLyrics.empty()) ShowLyrics(udLyrics->value());
  if (!ListPictures.empty()) ShowPicture(udCovers->value());
}

void TEditorPanelFrame::ShowComment(int index) {
  // An index outside the list is ignored, as can happen with 0 from an empty list's 0..0 range.
  // After a valid step the hint is refreshed with the new position.
  if (index < 0 || index >= int(ListComments.size())) return;
  edComment->setPlainText(ListComments[size_t(index)].Content);
  UpdateUpDown(udComments, int(ListComments.size()));
}

void TEditorPanelFrame::ShowLyrics(int index) {
  // Same as ShowComment, for the lyrics memo and its up-down.
  if (index < 0 || index >= int(ListLyrics.size())) return;
  edLyrics->setPlainText(ListLyrics[size_t(index)].Content);
  UpdateUpDown(udLyrics, int(ListLyrics.size()));
}

// Fills the description, type, preview and the three property values from one listed picture, then
// refreshes the up-down hint.
void TEditorPanelFrame::ShowPicture(int index) {
  if (index < 0 || index >= int(ListPictures.size())) return;
  const TID3Pictures& picture = ListPictures[size_t(index)];
  edCoverDescription->setText(picture.Description);
  // A type byte above the names (the engine keeps it) shows as "Other".
  edCoverType->setCurrentIndex(int(picture.PictureType) < edCoverType->count() ? int(picture.PictureType) : 0);
  QImage image;
  // The image stays null when no decoder applies or the bytes do not decode. The preview is then
  // cleared, while the dimensions line is still written from the null image's width and height,
  // which are 0.
  if (const char* format = ImageFormat(picture.ImageType)) image.loadFromData(picture.PictureData, format);
  if (image.isNull()) {
    edCover->clear();
  } else {
    QPixmap pixmap = QPixmap::fromImage(image);
    // Proportionally down to the picture area; a small picture stays as it is.
    if (pixmap.width() > kCoverSize || pixmap.height() > kCoverSize)
      pixmap = pixmap.scaled(kCoverSize, kCoverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    edCover->setPixmap(pixmap);
  }
  // ImageTypeName is a callable that may be empty. When it is, the type value is left blank.
  lbTypeValue_->setText(ImageTypeName ? ImageTypeName(picture.ImageType) : QString());
  lbDimensionsValue_->setText(
      FormatMessage(Language_.Message(kMessagePictureDimensions), {QString::number(image.width()), QString::number(image.height())}));
  // The size in kilobytes is given to two decimals, so 1536 bytes gives "1.50". The point is then
  // swapped for DecimalSeparator, "1,50" with a comma, before the size message formats it.
  QString kilobytes = QString::number(double(picture.PictureData.size()) / 1024.0, 'f', 2);
  kilobytes.replace(u'.', DecimalSeparator);
  lbSizeValue_->setText(FormatMessage(Language_.Message(30079), {kilobytes}));
  UpdateUpDown(udCovers, int(ListPictures.size()));
}

// Shows ListPictures again after it changed. An empty list clears the fields, selects type 0 and
// resets the up-down. Otherwise the position is clamped to the last picture (4 with 3 pictures
// gives 2) with signals blocked, and ShowPicture runs once directly.
void TEditorPanelFrame::ShowPictures() {
  if (ListPictures.empty()) {
    edCoverDescription->clear();
    edCoverType->setCurrentIndex(0);
    edCover->clear();
    for (QLabel* value : {lbTypeValue_, lbDimensionsValue_, lbSizeValue_}) value->clear();
    const QSignalBlocker block(udCovers);
    udCovers->setValue(0);
    UpdateUpDown(udCovers, 0);
  } else {
    const int count = int(ListPictures.size());
    const int position = std::min(udCovers->value(), count - 1);
    {
      const QSignalBlocker block(udCovers);
      udCovers->setRange(0, count - 1);
      udCovers->setValue(position);
    }
    ShowPicture(position);
  }
  udCovers->update();
}

// Reads what the widgets hold now. currentText gives a typed combo value as typed, and the three
// lists are returned as held, not read from the memos.
TEditorValues TEditorPanelFrame::Values() const {
  TEditorValues v;
  v.Track = edTrack->currentText();
  v.TrackTotal = edTrackTotal->currentText();
  v.Disk = edDisk->text();
  v.DiskTotal = edDiskTotal->text();
  v.Title = edTitle->text();
  v.Artist = edArtist->text();
  v.Album = edAlbum->text();
  v.Year = edYear->text();
  v.BPM = edBPM->text();
  v.Genre = GenreToStore(edGenre->currentText(), StoredGenre_);
  v.Composer = edComposer->text();
  v.Lyricist = edLyricist->text();
  v.Publisher = edPublisher->text();
  v.Copyright = edCopyright->text();
  v.EncodedBy = edEncodedBy->text();
  v.RemixedBy = edRemixedBy->text();
  v.Subtitle = edSubtitle->text();
  v.TrackLength = edTrackLength->text();
  v.ISRC = edISRC->text();
  v.CommentMemo = edComment->toPlainText();
  v.LyricsMemo = edLyrics->toPlainText();
  v.Comments = ListComments;
  v.Lyrics = ListLyrics;
  v.Pictures = ListPictures;
  return v;
}

TEditorChecks TEditorPanelFrame::Checks() const {
  TEditorChecks checks{};
  // Reads the boxes in field order, one per TEditorField index.
  for (size_t i = 0; i < checks.size(); ++i) checks[i] = EditorBoxes[i]->isChecked();
  return checks;
}

void TEditorPanelFrame::TickOnEdit() {
  // Only the user's own edits: textEdited and activated are not sent when a file is
  // shown or the panel is cleared.
  const auto tick = [this](TEditorField field) {
    return [this, field] {
      EditorBoxes[size_t(field)]->setChecked(true);
      Modified_ = true;
    };
  };
  const std::pair<QLineEdit*, TEditorField> edits[] = {
      {edDisk, efDisk},           {edDiskTotal, efDisk},           {edTitle, efTitle},
      {edArtist, efArtist},       {edAlbum, efAlbum},              {edYear, efYear},
      {edBPM, efBPM},             {edComposer, efComposer},        {edLyricist, efLyricist},
      {edPublisher, efPublisher}, {edCopyright, efCopyright},      {edEncodedBy, efEncodedBy},
      {edRemixedBy, efRemixedBy}, {edSubtitle, efSubtitle},        {edTrackLength, efTrackLength},
      {edISRC, efISRC}};
  for (const auto& [edit, field] : edits) connect(edit, &QLineEdit::textEdited, this, tick(field));
  const std::pair<QComboBox*, TEditorField> boxes[] = {
      {edTrack, efTrack}, {edTrackTotal, efTrack}, {edGenre, efGenre}};
  for (const auto& [box, field] : boxes) {
    // The combo's edit reports typing and activated reports a choice from the list, and either one
    // ticks the field. The memos have no tick, since they are changed only through their actions.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, tick(field));
    connect(box, &QComboBox::activated, this, tick(field));
  }
}

QString TEditorPanelFrame::FieldCaption(TEditorField field) const {
  // The labels are listed in TEditorField order. A nullptr entry takes the Cover Art tab's caption
  // instead, since that field has no label of its own.
  static const char* const kLabels[] = {
      "lbTrack",     "lbDisk",      "lbTitle",     "lbArtist",   "lbAlbum",       "lbYear",   "lbBPM",
      "lbGenre",     "lbComment",   "lbComposer",  "lbCopyright", "lbEncodedBy",  "lbPublisher",
      "lbRemixedBy", "lbSubtitle",  "lbTrackLength", "lbISRC",   "lbLyricist",    "lbLyrics", nullptr};
  static_assert(std::size(kLabels) == kEditorBoxCount, "one label per write-this-field box");
  QString caption;
  if (const char* name = kLabels[size_t(field)]) {
    if (const auto* label = findChild<QLabel*>(QString::fromLatin1(name))) caption = label->text();
  } else if (const auto* page = findChild<QWidget*>(QStringLiteral("tsCoverArt"))) {
    caption = pcTagEditor->tabText(pcTagEditor->indexOf(const_cast<QWidget*>(page)));
  }
  // A label's mnemonic marker is no part of its name; "&&" is a literal ampersand.
  caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  caption.remove(u'&');
  caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  if (caption.endsWith(u':')) caption.chop(1);
  return caption.trimmed();
}

// Names each write-this-field box by its field's caption. The two total fields get the total
// message filled with the track or disk caption, and each up-down is named after its field. The
// captions are read from the labels and the tab, so they follow the language shown.
void TEditorPanelFrame::UpdateAccessibleNames() {
  for (size_t field = 0; field < EditorBoxes.size(); ++field)
    EditorBoxes[field]->setAccessibleName(FieldCaption(TEditorField(field)));
  const QString total = Language_.Message(kMessageTotalOf);
  edTrackTotal->setAccessibleName(FormatMessage(total, {FieldCaption(efTrack)}));
  edDiskTotal->setAccessibleName(FormatMessage(total, {FieldCaption(efDisk)}));
  udComments->setAccessibleName(FieldCaption(efComment));
  udLyrics->setAccessibleName(FieldCaption(efLyrics));
  udCovers->setAccessibleName(FieldCaption(efPicture));
}

}  // namespace app
