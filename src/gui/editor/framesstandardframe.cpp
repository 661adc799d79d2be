#include "framesstandardframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "entrylisteditor.h"
#include "textlisteditor.h"

namespace app {

namespace {

// Splits "7/12" into 7 and 12; "7/12/3" into 7 and 12/3. The core's read splits
// already: a whole text is split here only when it came unsplit.
void ShowPair(const QString& number, const QString& total, QString& first, QString& second) {
  first = number;
  second = total;
  const qsizetype slash = number.indexOf(u'/');
  if (slash >= 0 && total.isEmpty()) {
    first = number.left(slash);
    second = number.mid(slash + 1);
  }
}

}  // namespace

TFramesStandardFrame::TFramesStandardFrame(QWidget* parent) : TFramesPage("TFramesStandardFrame", parent) {
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  edTitle = Named(new QLineEdit(this), "edTitle");
  edArtist = Named(new QLineEdit(this), "edArtist");
  edAlbum = Named(new QLineEdit(this), "edAlbum");
  edTrack = Named(new QComboBox(this), "edTrack");
  edTrack->setEditable(true);
  edTrackTotal = Named(new QComboBox(this), "edTrackTotal");
  edTrackTotal->setEditable(true);
  edDisk = Named(new QLineEdit(this), "edDisk");
  edDisk->setValidator(digits);
  edDiskTotal = Named(new QLineEdit(this), "edDiskTotal");
  edDiskTotal->setValidator(digits);
  edYear = Named(new QLineEdit(this), "edYear");
  edBPM = Named(new QLineEdit(this), "edBPM");
  edBPM->setValidator(digits);
  edGenre = Named(new QComboBox(this), "edGenre");
  edGenre->setEditable(true);
  lbTitle = NewLabel("lbTitle", QStringLiteral("Title"), edTitle);
  lbArtist = NewLabel("lbArtist", QStringLiteral("Artist"), edArtist);
  lbAlbum = NewLabel("lbAlbum", QStringLiteral("Album"), edAlbum);
  lbTrack = NewLabel("lbTrack", QStringLiteral("Track Number"), edTrack);
  lbDisk = NewLabel("lbDisk", QStringLiteral("Disk Number"), edDisk);
  lbYear = NewLabel("lbYear", QStringLiteral("Year"), edYear);
  lbBPM = NewLabel("lbBPM", QStringLiteral("BPM"), edBPM);
  lbGenre = NewLabel("lbGenre", QStringLiteral("Genre"), edGenre);
  cbxTitle = AddBox(xfTitle, "cbxTitle", {edTitle}, lbTitle);
  cbxArtist = AddBox(xfArtist, "cbxArtist", {edArtist}, lbArtist);
  cbxAlbum = AddBox(xfAlbum, "cbxAlbum", {edAlbum}, lbAlbum);
  cbxTrack = AddBox(xfTrack, "cbxTrack", {edTrack, edTrackTotal}, lbTrack);
  cbxDisk = AddBox(xfDisk, "cbxDisk", {edDisk, edDiskTotal}, lbDisk);
  cbxYear = AddBox(xfYear, "cbxYear", {edYear}, lbYear);
  cbxBPM = AddBox(xfBPM, "cbxBPM", {edBPM}, lbBPM);
  cbxGenre = AddBox(xfGenre, "cbxGenre", {edGenre}, lbGenre);

  Comments = Named(new TTextListEditor(TTextListNames::Comments(), this), "Comments");
  // The box enables the list's entry fields and Load, Add, Edit and Delete; Save and
  // the list stay usable.
  cbxComment = AddBox(xfComment, "cbxComment",
                      std::vector<QWidget*>{Comments->edLanguage, Comments->edDescription, Comments->edText,
                                            Comments->btLoad, Comments->btAdd, Comments->btEdit, Comments->btDelete},
                      Comments->lbText);

  auto* upper = Named(new QGroupBox(this), "gbStandard");
  auto* grid = new QGridLayout(upper);
  // Eight lines and the comments share the page's height.
  grid->setVerticalSpacing(2);
  grid->setContentsMargins(6, 4, 6, 4);
  const auto pair = [this](QWidget* first, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->addWidget(first, 1);
    row->addWidget(new QLabel(QStringLiteral("/"), this));
    row->addWidget(second, 1);
    return row;
  };
  int line = 0;
  const auto add = [&](QLabel* label, QWidget* control, QLayout* controls, QCheckBox* box) {
    grid->addWidget(label, line, 0);
    if (control) grid->addWidget(control, line, 1);
    else grid->addLayout(controls, line, 1);
    grid->addWidget(box, line, 2);
    ++line;
  };
  add(lbTitle, edTitle, nullptr, cbxTitle);
  add(lbArtist, edArtist, nullptr, cbxArtist);
  add(lbAlbum, edAlbum, nullptr, cbxAlbum);
  add(lbTrack, nullptr, pair(edTrack, edTrackTotal), cbxTrack);
  add(lbDisk, nullptr, pair(edDisk, edDiskTotal), cbxDisk);
  add(lbYear, edYear, nullptr, cbxYear);
  add(lbBPM, edBPM, nullptr, cbxBPM);
  add(lbGenre, edGenre, nullptr, cbxGenre);
  grid->setColumnStretch(1, 1);
  auto* lower = Named(new QGroupBox(this), "gbComments");
  auto* lowerLayout = new QHBoxLayout(lower);
  lowerLayout->addWidget(Comments, 1);
  lowerLayout->addWidget(cbxComment, 0, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(upper);
  layout->addWidget(lower, 1);

  // Every box starts unticked, its controls disabled, until the window ticks it.
  for (const TExtendedField field : Fields()) SetTicked(field, false);
  UpdateAccessibleNames();
}

void TFramesStandardFrame::SetItemLists(const QStringList& tracks, const QStringList& totals, QStringList genres) {
  const auto refill = [](QComboBox* box, const QStringList& items) {
    // The text shown stays: the lists arrive before or after the values.
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
  };
  refill(edTrack, tracks);
  refill(edTrackTotal, totals);
  genres.sort(Qt::CaseInsensitive);
  refill(edGenre, genres);
}

void TFramesStandardFrame::ShowValues(const TExtendedValues& values) {
  const auto& t = values.Texts;
  edTitle->setText(t[xfTitle]);
  edArtist->setText(t[xfArtist]);
  edAlbum->setText(t[xfAlbum]);
  QString first, second;
  ShowPair(t[xfTrack], values.TrackTotal, first, second);
  edTrack->setEditText(first);
  edTrackTotal->setEditText(second);
  ShowPair(t[xfDisk], values.DiskTotal, first, second);
  // The digits-only edits take what the tag holds, as it is: an unchanged save keeps it.
  edDisk->setText(first);
  edDiskTotal->setText(second);
  edYear->setText(t[xfYear]);
  edBPM->setText(t[xfBPM]);
  edGenre->setEditText(t[xfGenre]);
  Comments->SetItems(values.Comments);
  // Row 0 shows the first comment in the text box; the ID3v1 comment fills it when the
  // list gave nothing.
  if (Comments->Text().isEmpty()) Comments->SetText(values.CommentMemo);
}

void TFramesStandardFrame::TakeValues(TExtendedValues& values) const {
  auto& t = values.Texts;
  t[xfTitle] = edTitle->text();
  t[xfArtist] = edArtist->text();
  t[xfAlbum] = edAlbum->text();
  t[xfTrack] = edTrack->currentText();
  values.TrackTotal = edTrackTotal->currentText();
  t[xfDisk] = edDisk->text();
  values.DiskTotal = edDiskTotal->text();
  t[xfYear] = edYear->text();
  t[xfBPM] = edBPM->text();
  t[xfGenre] = edGenre->currentText();
  values.Comments = Comments->Items();
  values.CommentMemo = Comments->Text();
}

void TFramesStandardFrame::UpdateAccessibleNames() {
  TFramesPage::UpdateAccessibleNames();
  // The totals have no label of their own: they are named after their number's.
  const auto total = [](QLabel* label) {
    QString name = label->text();
    name.remove(u'&');
    return name + QStringLiteral(" /");
  };
  edTrackTotal->setAccessibleName(total(lbTrack));
  edDiskTotal->setAccessibleName(total(lbDisk));
  // The comment list's icon buttons are named by their hints, which the language replaces.
  NameAfterHints({Comments->btLoad, Comments->btSave, Comments->btAdd, Comments->btEdit, Comments->btDelete});
}

}  // namespace app
