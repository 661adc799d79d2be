#include "coverlisteditor.h"

#include <algorithm>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "messageformat.h"
#include "modaldialog.h"
#include "picturefiles.h"
#include "textfiles.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "widgetnames.h"

namespace app {

namespace {

// The picture box, in pixels: a larger picture is scaled down proportionally to fit.
constexpr int kPreviewSize = 150;
enum TCoverColumn : int { ccDescription, ccCoverType, ccImageType, ccFileSize };

// A chooser's filter line: the kind's name in the published language, its patterns.
QString FilterLine(int key, const char* patterns) { return LanguageText(key) + QLatin1String(patterns); }

QString OpenFilter() {
  return FilterLine(kMessageFilterAll, " (*.bmp *.gif *.jpg *.jpeg *.png);;") +
         FilterLine(kMessageFilterBitmaps, " (*.bmp);;") + FilterLine(kMessageFilterGif, " (*.gif);;") +
         FilterLine(kMessageFilterJpeg, " (*.jpg *.jpeg);;") + FilterLine(kMessageFilterPng, " (*.png)");
}

// The save chooser's one filter line for a kind.
QString SaveFilter(tags::TImageMIMEType type) {
  switch (type) {
    case tags::mtBitmap: return FilterLine(kMessageFilterBitmaps, " (*.bmp)");
    case tags::mtGif: return FilterLine(kMessageFilterGif, " (*.gif)");
    case tags::mtJpeg: return FilterLine(kMessageFilterJpeg, " (*.jpg)");
    case tags::mtPng: return FilterLine(kMessageFilterPng, " (*.png)");
    case tags::mtTiff: return FilterLine(kMessageFilterTiff, " (*.tif)");
    case tags::mtUnknown: break;
  }
  return FilterLine(kMessageFilterAllFiles, " (*)");
}

// The decoder of a kind the preview shows; nullptr for TIFF and unknown kinds.
const char* DecoderFormat(tags::TImageMIMEType type) {
  switch (type) {
    case tags::mtBitmap: return "bmp";
    case tags::mtJpeg: return "jpeg";
    case tags::mtGif: return "gif";
    case tags::mtPng: return "png";
    default: return nullptr;
  }
}

// Decodes `data` as `type`; a null image and the codec's message when it cannot.
QImage Decode(const QByteArray& data, tags::TImageMIMEType type, QString* error = nullptr) {
  QByteArray bytes = data;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  const char* format = DecoderFormat(type);
  QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
  // Only the four kinds the editors take: the reader must not guess another one.
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull() && error) *error = reader.errorString();
  return image;
}

QString WithoutAccelerator(QString text) {
  text.remove(u'&');
  if (text.endsWith(u':')) text.chop(1);
  return text.trimmed();
}

}  // namespace

TCoverListEditor::TCoverListEditor(QWidget* parent) : QWidget(parent) {
  pCover = Named(new QFrame(this), "pCover");
  pCover->setFrameShape(QFrame::StyledPanel);
  edCover = Named(new QLabel(pCover), "edCover");
  edCover->setFixedSize(kPreviewSize, kPreviewSize);
  edCover->setAlignment(Qt::AlignCenter);
  auto* coverLayout = new QVBoxLayout(pCover);
  coverLayout->setContentsMargins(2, 2, 2, 2);
  coverLayout->addWidget(edCover);

  lbCoverDescription = Named(new QLabel(QStringLiteral("Cover Description"), this), "lbCoverDescription");
  edCoverDescription = Named(new QLineEdit(this), "edCoverDescription");
  lbCoverDescription->setBuddy(edCoverDescription);
  lbCoverType = Named(new QLabel(QStringLiteral("Cover Type"), this), "lbCoverType");
  edCoverType = Named(new QComboBox(this), "edCoverType");
  // The types in the published language; the list keeps the engine's order of type bytes.
  for (size_t type = 0; type < tags::PictureTypeNames.size(); ++type)
    edCoverType->addItem(LanguageText(kPictureTypeKey + int(type)));
  edCoverType->setCurrentIndex(0);
  lbCoverType->setBuddy(edCoverType);
  // The user's own choice of a type replaces a type byte the names lack.
  connect(edCoverType, &QComboBox::activated, this, [this] {
    KeptType_ = -1;
    UpdateAddedRow();
  });
  // A picture listed at its load takes what the user types for it as it is typed.
  connect(edCoverDescription, &QLineEdit::textEdited, this, &TCoverListEditor::UpdateAddedRow);

  gbCoverProperties = Named(new QGroupBox(QStringLiteral("Cover Properties"), this), "gbCoverProperties");
  lbType = Named(new QLabel(QStringLiteral("Image Type"), gbCoverProperties), "lbType");
  lbImageType = Named(new QLabel(gbCoverProperties), "lbImageType");
  lbDimensions = Named(new QLabel(QStringLiteral("Dimensions"), gbCoverProperties), "lbDimensions");
  lbImageDimensions = Named(new QLabel(gbCoverProperties), "lbImageDimensions");
  lbSize = Named(new QLabel(QStringLiteral("File Size"), gbCoverProperties), "lbSize");
  lbImageSize = Named(new QLabel(gbCoverProperties), "lbImageSize");
  auto* properties = new QGridLayout(gbCoverProperties);
  properties->addWidget(lbType, 0, 0);
  properties->addWidget(lbImageType, 0, 1);
  properties->addWidget(lbDimensions, 1, 0);
  properties->addWidget(lbImageDimensions, 1, 1);
  properties->addWidget(lbSize, 2, 0);
  properties->addWidget(lbImageSize, 2, 1);
  properties->setColumnStretch(1, 1);

  lvCoverList = Named(new QTreeWidget(this), "lvCoverList");
  lvCoverList->setColumnCount(4);
  lvCoverList->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Cover Type"),
                                QStringLiteral("Image Type"), QStringLiteral("File Size")});
  lvCoverList->headerItem()->setTextAlignment(ccFileSize, Qt::AlignRight | Qt::AlignVCenter);
  lvCoverList->setRootIsDecorated(false);
  lvCoverList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvCoverList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvCoverList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvCoverList->setColumnWidth(ccDescription, 140);
  lvCoverList->setColumnWidth(ccCoverType, 140);

  const auto button = [&](const char* name, const char* hint, QStyle::StandardPixmap icon) {
    auto* b = Named(new QToolButton(this), name);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(true);
    return b;
  };
  btLoadCover = button("btLoadCover", "Load cover from a file", QStyle::SP_DialogOpenButton);
  btSaveCover = button("btSaveCover", "Save cover into a new file", QStyle::SP_DialogSaveButton);
  btAddCover = button("btAddCover", "Add a new cover to the list of the covers", QStyle::SP_FileDialogNewFolder);
  btEditCover = button("btEditCover", "Edit selected cover", QStyle::SP_FileDialogDetailedView);
  btDeleteCover = button("btDeleteCover", "Delete cover from the list of the covers", QStyle::SP_TrashIcon);
  connect(btLoadCover, &QToolButton::clicked, this, &TCoverListEditor::LoadClick);
  connect(btSaveCover, &QToolButton::clicked, this, &TCoverListEditor::SaveClick);
  connect(btAddCover, &QToolButton::clicked, this, &TCoverListEditor::AddClick);
  connect(btEditCover, &QToolButton::clicked, this, &TCoverListEditor::EditClick);
  connect(btDeleteCover, &QToolButton::clicked, this, &TCoverListEditor::DeleteClick);
  connect(lvCoverList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) { SelectionChanged(!selected.isEmpty()); });

  // The picture on the left, its fields and properties beside it; the list with its
  // buttons below.
  auto* fields = new QGridLayout;
  fields->addWidget(lbCoverDescription, 0, 0);
  fields->addWidget(edCoverDescription, 0, 1);
  fields->addWidget(lbCoverType, 1, 0);
  fields->addWidget(edCoverType, 1, 1);
  fields->addWidget(gbCoverProperties, 2, 0, 1, 2);
  fields->setColumnStretch(1, 1);
  fields->setRowStretch(3, 1);
  auto* upper = new QHBoxLayout;
  upper->addWidget(pCover, 0, Qt::AlignTop);
  upper->addLayout(fields, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  for (QToolButton* b : {btLoadCover, btSaveCover, btAddCover, btEditCover, btDeleteCover}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(lvCoverList, 1);
  lower->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(upper);
  layout->addLayout(lower, 1);
  lvCoverList->setMinimumHeight(60);
  UpdateAccessibleNames();
}

void TCoverListEditor::SetItems(std::vector<TID3Pictures> items) {
  lvCoverList->clear();
  Listed_.clear();
  Aside_.clear();
  ClearPreview();
  for (TID3Pictures& item : items) {
    if (item.PictureData.isEmpty()) {
      Aside_.emplace_back(Listed_.size(), std::move(item));
      continue;
    }
    Listed_.push_back(std::move(item));
    AppendRow();
  }
  if (!Listed_.empty()) lvCoverList->topLevelItem(0)->setSelected(true);
}

std::vector<TID3Pictures> TCoverListEditor::Items() const {
  std::vector<TID3Pictures> items;
  auto aside = Aside_.begin();
  for (size_t i = 0; i <= Listed_.size(); ++i) {
    for (; aside != Aside_.end() && (aside->first <= i || i == Listed_.size()); ++aside) items.push_back(aside->second);
    if (i < Listed_.size()) items.push_back(Listed_[i]);
  }
  return items;
}

void TCoverListEditor::SetTexts(const TCoverListTexts& texts) {
  Texts_ = texts;
  for (int row = 0; row < lvCoverList->topLevelItemCount(); ++row) UpdateRow(row);
  if (HasPicture_) {
    lbImageType->setText(ImageTypeText(Picture_.Type, Texts_.Format22));
    lbImageSize->setText(PictureSizeText(Picture_.Data.size(), Texts_.SizePattern, Texts_.DecimalSeparator));
  }
  UpdateAccessibleNames();
}

void TCoverListEditor::SetEditable(bool editable) {
  for (QWidget* w : std::initializer_list<QWidget*>{edCoverDescription, edCoverType, btLoadCover, btAddCover,
                                                    btEditCover, btDeleteCover})
    w->setEnabled(editable);
}

void TCoverListEditor::UpdateAccessibleNames() {
  for (QToolButton* b : {btLoadCover, btSaveCover, btAddCover, btEditCover, btDeleteCover})
    b->setAccessibleName(b->toolTip());
  lbImageType->setAccessibleName(WithoutAccelerator(lbType->text()));
  lbImageDimensions->setAccessibleName(WithoutAccelerator(lbDimensions->text()));
  lbImageSize->setAccessibleName(WithoutAccelerator(lbSize->text()));
  edCover->setAccessibleName(Texts_.CoverFileName);
  lvCoverList->setAccessibleName(Texts_.CoverFileName);
}

QString TCoverListEditor::TypeName(tags::TID3v2PictureType type) const {
  // A type byte above the names (the engine keeps it) is shown as "Other".
  const size_t index = size_t(type) < tags::PictureTypeNames.size() ? size_t(type) : 0;
  return edCoverType->itemText(int(index));
}

void TCoverListEditor::AppendRow() {
  auto* row = new QTreeWidgetItem(lvCoverList);
  row->setTextAlignment(ccFileSize, Qt::AlignRight | Qt::AlignVCenter);
  UpdateRow(lvCoverList->indexOfTopLevelItem(row));
}

void TCoverListEditor::UpdateRow(int row) {
  QTreeWidgetItem* cells = lvCoverList->topLevelItem(row);
  const TID3Pictures& record = Listed_[size_t(row)];
  cells->setText(ccDescription, record.Description);
  cells->setText(ccCoverType, TypeName(record.PictureType));
  cells->setText(ccImageType, ImageTypeText(record.ImageType, Texts_.Format22));
  cells->setText(ccFileSize, PictureSizeText(record.PictureData.size(), Texts_.SizePattern, Texts_.DecimalSeparator));
}

QList<int> TCoverListEditor::SelectedRows() const {
  QList<int> rows;
  for (int row = 0; row < lvCoverList->topLevelItemCount(); ++row)
    if (lvCoverList->topLevelItem(row)->isSelected()) rows << row;
  return rows;
}

void TCoverListEditor::ClearPreview() {
  edCoverDescription->clear();
  edCoverType->setCurrentIndex(0);
  edCover->clear();
  for (QLabel* value : {lbImageType, lbImageDimensions, lbImageSize}) value->clear();
  Picture_ = {};
  HasPicture_ = false;
  KeptType_ = -1;
  Unadded_ = false;
  AddedRow_ = -1;
}

void TCoverListEditor::UpdateAddedRow() {
  if (AddedRow_ < 0 || size_t(AddedRow_) >= Listed_.size()) return;
  FillRecord(Listed_[size_t(AddedRow_)]);
  UpdateRow(AddedRow_);
}

bool TCoverListEditor::ResolveLoadedPicture() {
  UpdateAddedRow();
  if (!Unadded_) return true;
  switch (YesNoCancelBox(this, Texts_.AddLoadedQuestion)) {
    case baYes: AddClick(); return true;
    case baNo: Unadded_ = false; return true;
    case baCancel: break;
  }
  return false;
}

void TCoverListEditor::ShowPicture(const TPicture& picture) {
  Picture_ = picture;
  HasPicture_ = true;
  // A picture the preview cannot show (TIFF, WebP, a link, damaged bytes) shows nothing,
  // and its record and bytes stay as they are.
  const QImage image = Decode(picture.Data, picture.Type);
  if (image.isNull()) {
    edCover->clear();
    lbImageDimensions->clear();
  } else {
    QPixmap pixmap = QPixmap::fromImage(image);
    if (pixmap.width() > edCover->width() || pixmap.height() > edCover->height())
      pixmap = pixmap.scaled(edCover->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    edCover->setPixmap(pixmap);
    lbImageDimensions->setText(
        LanguageFormat(kMessagePictureDimensions, {QString::number(image.width()), QString::number(image.height())}));
  }
  lbImageType->setText(ImageTypeText(picture.Type, Texts_.Format22));
  lbImageSize->setText(PictureSizeText(picture.Data.size(), Texts_.SizePattern, Texts_.DecimalSeparator));
}

void TCoverListEditor::SelectionChanged(bool selected) {
  const QList<int> rows = SelectedRows();
  ClearPreview();
  if (!selected || rows.size() != 1) return;
  const TID3Pictures& record = Listed_[size_t(rows.first())];
  edCoverDescription->setText(record.Description);
  if (size_t(record.PictureType) < tags::PictureTypeNames.size()) {
    edCoverType->setCurrentIndex(int(record.PictureType));
  } else {
    edCoverType->setCurrentIndex(0);
    KeptType_ = int(record.PictureType);
  }
  ShowPicture({record.PictureData, record.ImageType, record.MIMEType});
}

void TCoverListEditor::FillRecord(TID3Pictures& record) const {
  record.Description = edCoverDescription->text();
  record.PictureType = tags::TID3v2PictureType(KeptType_ >= 0 ? KeptType_ : std::max(0, edCoverType->currentIndex()));
  // The bytes at hand as they are: those of the record when its picture was not
  // replaced (with its stored MIME type), those of the file loaded otherwise.
  record.PictureData = Picture_.Data;
  record.ImageType = Picture_.Type;
  record.MIMEType = Picture_.MIMEType;
}

void TCoverListEditor::AddClick() {
  if (!HasPicture_) return;
  if (AddedRow_ >= 0) {
    // Listed already, at its load: Add only takes the fields and clears the preview.
    UpdateAddedRow();
  } else {
    TID3Pictures record;
    FillRecord(record);
    Listed_.push_back(record);
    AppendRow();
  }
  ClearPreview();
  const QList<int> rows = SelectedRows();
  if (!rows.isEmpty()) lvCoverList->topLevelItem(rows.first())->setSelected(false);
}

void TCoverListEditor::EditClick() {
  const QList<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  if (!HasPicture_) {
    WarningBox(this, Texts_.NoPictureWarning);
    return;
  }
  FillRecord(Listed_[size_t(rows.first())]);
  UpdateRow(rows.first());
  // A loaded picture put into the selected row is in the list now.
  Unadded_ = false;
}

void TCoverListEditor::DeleteClick() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
    Listed_.erase(Listed_.begin() + *row);
    delete lvCoverList->takeTopLevelItem(*row);
  }
  ClearPreview();
}

void TCoverListEditor::LoadClick() {
  TFileRequest request;
  request.Filter = OpenFilter();
  const TFileAnswer answer = Dialogs().OpenFileChoice(this, request);
  if (answer.Path.isEmpty()) return;
  QByteArray bytes;
  if (!CatchToErrorBox(this, [&] { bytes = LoadPictureFile(answer.Path); })) return;
  // The kind is the content's: a PNG named .jpg is a PNG, and its bytes are kept as the
  // file holds them.
  const tags::TImageMIMEType type = PictureContentType(bytes);
  QString error;
  if (Decode(bytes, type, &error).isNull()) {
    // The codec's own message; the picture at hand stays as it was.
    ErrorBox(this, QDir::toNativeSeparators(answer.Path) + QStringLiteral(": ") + error);
    return;
  }
  // What was typed for a picture listed at its load stays with it.
  UpdateAddedRow();
  ShowPicture({bytes, type, {}});
  AddedRow_ = -1;
  Unadded_ = true;
  if (!Listed_.empty()) return;
  // The first picture of a tag is its cover: listed at once, so OK does not leave it
  // out, as the front cover unless the user chose a type before.
  if (edCoverType->currentIndex() <= 0 && KeptType_ < 0) edCoverType->setCurrentIndex(int(tags::ptCoverFront));
  TID3Pictures record;
  FillRecord(record);
  Listed_.push_back(std::move(record));
  AppendRow();
  AddedRow_ = int(Listed_.size()) - 1;
  Unadded_ = false;
}

void TCoverListEditor::SaveClick() {
  if (!HasPicture_) return;
  const QString suffix = PictureFileSuffix(Picture_.Type);
  TFileRequest request;
  // The description may come from any tag: nothing in it may steer the file elsewhere.
  request.Folder = ProposedFileName(edCoverDescription->text(), Texts_.CoverFileName);
  if (!suffix.isEmpty()) request.Folder += u'.' + suffix;
  request.Filter = SaveFilter(Picture_.Type);
  request.DefaultSuffix = suffix;
  const TFileAnswer answer = Dialogs().SaveFileChoice(this, request);
  if (answer.Path.isEmpty()) return;
  if (QFileInfo::exists(answer.Path) &&
      !Dialogs().Box(this, {bkConfirm, QStringLiteral("Warning"),
                            FormatMessage(Texts_.ReplacePattern, {QDir::toNativeSeparators(answer.Path)})}))
    return;
  const QByteArray data = Picture_.Data;
  CatchToErrorBox(this, [&] { SavePictureFile(answer.Path, data); });
}

}  // namespace app
