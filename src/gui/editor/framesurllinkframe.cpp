/*
 * Builds a page of six single-URL fields and two URL lists, official artist and commercial
 * information, each with its label and check box registered in the page base. Each list is run by
 * a TEntryListEditor that works its tree view together with its entry field, and the page's add,
 * edit, delete and select handlers only forward to it. ShowValues keeps a copy of the shown values
 * in Held_. The leave handlers and TakeValues both pass each single field's text and its held text
 * through StoredURLText, so an edit shows, once left, what TakeValues returns. List URLs travel as
 * Latin-1 bytes both ways.
 */
#include "framesurllinkframe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "entrylisteditor.h"

namespace app {

namespace {

// These hints serve the buttons of both lists, and UpdateAccessibleNames names the buttons after
// them.
const QString kURLsAdd = QStringLiteral("Add a new URL to the list of the URLs");
const QString kURLsEdit = QStringLiteral("Edit selected URL");
const QString kURLsDelete = QStringLiteral("Delete URL from the list of the URLs");

// Drops every '&', doubled ones included, to make a label's caption into a plain name.
QString WithoutAccelerator(QString text) {
  text.remove(u'&');
  return text;
}

}  // namespace

TFramesUrlLinkFrame::TFramesUrlLinkFrame(QWidget* parent) : TFramesPage("TFramesUrlLinkFrame", parent) {
  const auto edit = [this](const char* name) { return Named(new QLineEdit(this), name); };
  // Makes a one-column tree view. The 40-pixel minimum keeps a view from collapsing when the two
  // stretched rows share little height.
  const auto list = [this](const char* name, const QString& column) {
    auto* view = Named(new QTreeWidget(this), name);
    view->setHeaderLabels({column});
    view->setMinimumHeight(40);
    return view;
  };
  edOfficialAudioFile = edit("edOfficialAudioFile");
  edOfficialArtist = edit("edOfficialArtist");
  lvOfficialArtist = list("lvOfficialArtist", QStringLiteral("Artist URL"));
  btAddOfficialArtist = NewEntryButton(this, "btAddOfficialArtist", ebAdd, kURLsAdd);
  btEditOfficialArtist = NewEntryButton(this, "btEditOfficialArtist", ebEdit, kURLsEdit);
  btDeleteOfficialArtist = NewEntryButton(this, "btDeleteOfficialArtist", ebDelete, kURLsDelete);
  edOfficialAudioSource = edit("edOfficialAudioSource");
  edOfficialRadioStation = edit("edOfficialRadioStation");
  edOfficialPublisher = edit("edOfficialPublisher");
  edPayment = edit("edPayment");
  edCopyrightInformation = edit("edCopyrightInformation");
  edCommercialInformation = edit("edCommercialInformation");
  lvCommercialInformation = list("lvCommercialInformation", QStringLiteral("Commercial URL"));
  btAddCommercialInformation = NewEntryButton(this, "btAddCommercialInformation", ebAdd, kURLsAdd);
  btEditCommercialInformation = NewEntryButton(this, "btEditCommercialInformation", ebEdit, kURLsEdit);
  btDeleteCommercialInformation = NewEntryButton(this, "btDeleteCommercialInformation", ebDelete, kURLsDelete);

  // A list's label takes the list's entry field as buddy, not its tree view.
  lbOfficialAudioFile = NewLabel("lbOfficialAudioFile", QStringLiteral("Audio File URL"), edOfficialAudioFile);
  lbOfficialArtist = NewLabel("lbOfficialArtist", QStringLiteral("Artist URL"), edOfficialArtist);
  lbOfficialAudioSource = NewLabel("lbOfficialAudioSource", QStringLiteral("Audio Source URL"), edOfficialAudioSource);
  lbOfficialRadioStation =
      NewLabel("lbOfficialRadioStation", QStringLiteral("Radio Station URL"), edOfficialRadioStation);
  lbOfficialPublisher = NewLabel("lbOfficialPublisher", QStringLiteral("Publisher URL"), edOfficialPublisher);
  lbPayment = NewLabel("lbPayment", QStringLiteral("Payment URL"), edPayment);
  lbCopyrightInformation =
      NewLabel("lbCopyrightInformation", QStringLiteral("Copyright URL"), edCopyrightInformation);
  lbCommercialInformation =
      NewLabel("lbCommercialInformation", QStringLiteral("Commercial URL"), edCommercialInformation);

  cbxOfficialAudioFile = AddBox(xfAudioFileURL, "cbxOfficialAudioFile", {edOfficialAudioFile}, lbOfficialAudioFile);
  // A list's box enables its entry field and buttons; the list stays readable.
  cbxOfficialArtist =
      AddBox(xfArtistURLs, "cbxOfficialArtist",
             {edOfficialArtist, btAddOfficialArtist, btEditOfficialArtist, btDeleteOfficialArtist}, lbOfficialArtist);
  cbxOfficialAudioSource =
      AddBox(xfAudioSourceURL, "cbxOfficialAudioSource", {edOfficialAudioSource}, lbOfficialAudioSource);
  cbxOfficialRadioStation =
      AddBox(xfRadioStationURL, "cbxOfficialRadioStation", {edOfficialRadioStation}, lbOfficialRadioStation);
  cbxOfficialPublisher = AddBox(xfPublisherURL, "cbxOfficialPublisher", {edOfficialPublisher}, lbOfficialPublisher);
  cbxPayment = AddBox(xfPaymentURL, "cbxPayment", {edPayment}, lbPayment);
  cbxCopyrightInformation =
      AddBox(xfCopyrightURL, "cbxCopyrightInformation", {edCopyrightInformation}, lbCopyrightInformation);
  cbxCommercialInformation = AddBox(xfCommercialURLs, "cbxCommercialInformation",
                                    {edCommercialInformation, btAddCommercialInformation, btEditCommercialInformation,
                                     btDeleteCommercialInformation},
                                    lbCommercialInformation);

  OfficialArtists_ =
      new TEntryListEditor(lvOfficialArtist, nullptr, edOfficialArtist, TEntryListEditor::vkURL, this);
  // This English warning stays until SetMessages gives a non-empty replacement.
  OfficialArtists_->SetEmptyValueWarning(
      QStringLiteral("You have not entered a value for the official artist webpage field."));
  CommercialInfos_ =
      new TEntryListEditor(lvCommercialInformation, nullptr, edCommercialInformation, TEntryListEditor::vkURL, this);
  CommercialInfos_->SetEmptyValueWarning(
      QStringLiteral("You have not entered a value for the commercial information webpage field."));
  // Each button click goes to a page slot that forwards to the matching editor.
  connect(btAddOfficialArtist, &QToolButton::clicked, this, &TFramesUrlLinkFrame::btAddOfficialArtistClick);
  connect(btEditOfficialArtist, &QToolButton::clicked, this, &TFramesUrlLinkFrame::btEditOfficialArtistClick);
  connect(btDeleteOfficialArtist, &QToolButton::clicked, this, &TFramesUrlLinkFrame::btDeleteOfficialArtistClick);
  connect(btAddCommercialInformation, &QToolButton::clicked, this,
          &TFramesUrlLinkFrame::btAddCommercialInformationClick);
  connect(btEditCommercialInformation, &QToolButton::clicked, this,
          &TFramesUrlLinkFrame::btEditCommercialInformationClick);
  connect(btDeleteCommercialInformation, &QToolButton::clicked, this,
          &TFramesUrlLinkFrame::btDeleteCommercialInformationClick);
  // A single field shows, once left, what its frame will store: a character the frame
  // cannot hold appears percent-encoded rather than vanishing at the save.
  for (const TSingleField& single : Singles()) {
    QLineEdit* field = single.Edit;
    const TExtendedField kind = single.Field;
    // The handler captures the edit and its field by value and reads Held_ only when the edit is
    // left. It therefore compares with the values of the latest ShowValues, not with those at
    // construction.
    connect(field, &QLineEdit::editingFinished, this, [this, field, kind] {
      const QString stored = StoredURLText(field->text(), Held_.Texts[size_t(kind)]);
      // setText does not emit textEdited, so the rewrite does not tick the box by itself. The
      // comparison skips it when nothing changes.
      if (stored != field->text()) field->setText(stored);
    });
  }

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(3);
  int line = 0;
  const auto add = [&](QLabel* label, QWidget* control, QCheckBox* box) {
    grid->addWidget(label, line, 0);
    grid->addWidget(control, line, 1);
    grid->addWidget(box, line, 2);
    ++line;
  };
  // A list takes two grid lines. The first holds the label, the entry field with its buttons in a
  // gapless row, and the box. The second holds the tree view alone in column 1 and is stretched,
  // so the two views share the spare height.
  const auto addList = [&](QLabel* label, QLineEdit* field, std::initializer_list<QToolButton*> buttons,
                           QTreeWidget* view, QCheckBox* box) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(field, 1);
    for (QToolButton* b : buttons) row->addWidget(b);
    grid->addWidget(label, line, 0);
    grid->addLayout(row, line, 1);
    grid->addWidget(box, line, 2);
    ++line;
    grid->addWidget(view, line, 1);
    grid->setRowStretch(line, 1);
    ++line;
  };
  add(lbOfficialAudioFile, edOfficialAudioFile, cbxOfficialAudioFile);
  addList(lbOfficialArtist, edOfficialArtist, {btAddOfficialArtist, btEditOfficialArtist, btDeleteOfficialArtist},
          lvOfficialArtist, cbxOfficialArtist);
  add(lbOfficialAudioSource, edOfficialAudioSource, cbxOfficialAudioSource);
  add(lbOfficialRadioStation, edOfficialRadioStation, cbxOfficialRadioStation);
  add(lbOfficialPublisher, edOfficialPublisher, cbxOfficialPublisher);
  add(lbPayment, edPayment, cbxPayment);
  add(lbCopyrightInformation, edCopyrightInformation, cbxCopyrightInformation);
  addList(lbCommercialInformation, edCommercialInformation,
          {btAddCommercialInformation, btEditCommercialInformation, btDeleteCommercialInformation},
          lvCommercialInformation, cbxCommercialInformation);
  grid->setColumnStretch(1, 1);

  // Every box starts unticked, its controls disabled, until the window ticks it.
  for (const TExtendedField field : Fields()) SetTicked(field, false);
  UpdateAccessibleNames();
}

// Pairs each of the six single fields with its edit, in layout order. The leave handlers,
// ShowValues and TakeValues all walk this list.
std::vector<TFramesUrlLinkFrame::TSingleField> TFramesUrlLinkFrame::Singles() const {
  return {{xfAudioFileURL, edOfficialAudioFile},       {xfAudioSourceURL, edOfficialAudioSource},
          {xfRadioStationURL, edOfficialRadioStation}, {xfPublisherURL, edOfficialPublisher},
          {xfPaymentURL, edPayment},                   {xfCopyrightURL, edCopyrightInformation}};
}

// An empty text keeps that editor's current warning.
void TFramesUrlLinkFrame::SetMessages(const QString& artistWarning, const QString& commercialWarning) {
  if (!artistWarning.isEmpty()) OfficialArtists_->SetEmptyValueWarning(artistWarning);
  if (!commercialWarning.isEmpty()) CommercialInfos_->SetEmptyValueWarning(commercialWarning);
}

void TFramesUrlLinkFrame::ShowValues(const TExtendedValues& values) {
  // The copy is read later by the leave handlers and TakeValues as each single field's held text.
  Held_ = values;
  for (const TSingleField& single : Singles()) single.Edit->setText(values.Texts[size_t(single.Field)]);
  // A URL is shown as the bytes its frame holds, one character per byte.
  std::vector<TListEntry> artists, commercial;
  // Each entry's first member stays empty and the URL goes in Value. fromLatin1 maps every byte to
  // one character, so no byte is dropped.
  for (const TID3OfficialArtist& a : values.OfficialArtists) artists.push_back({{}, QString::fromLatin1(a.Url)});
  for (const TID3CommercialInfo& c : values.CommercialInfos) commercial.push_back({{}, QString::fromLatin1(c.Url)});
  OfficialArtists_->SetEntries(std::move(artists));
  CommercialInfos_->SetEntries(std::move(commercial));
}

void TFramesUrlLinkFrame::TakeValues(TExtendedValues& values) const {
  for (const TSingleField& single : Singles()) {
    const QString& kept = Held_.Texts[size_t(single.Field)];
    // Passing the held text gives the same result the leave handler would show, even if the edit
    // was never left.
    values.Texts[size_t(single.Field)] = StoredURLText(single.Edit->text(), kept);
  }
  values.OfficialArtists.clear();
  // Both lists are rebuilt from the editors. QString::toLatin1 writes one byte per character and
  // turns a character above U+00FF into '?'.
  for (const TListEntry& e : OfficialArtists_->Entries()) values.OfficialArtists.push_back({e.Value.toLatin1()});
  values.CommercialInfos.clear();
  for (const TListEntry& e : CommercialInfos_->Entries()) values.CommercialInfos.push_back({e.Value.toLatin1()});
}

// Forwarders to the two list editors; only the button ones are connected in the constructor.
void TFramesUrlLinkFrame::lvOfficialArtistSelectItem(bool selected) { OfficialArtists_->SelectItem(selected); }
void TFramesUrlLinkFrame::lvCommercialInformationSelectItem(bool selected) { CommercialInfos_->SelectItem(selected); }
void TFramesUrlLinkFrame::btAddOfficialArtistClick() { OfficialArtists_->AddClick(); }
void TFramesUrlLinkFrame::btEditOfficialArtistClick() { OfficialArtists_->EditClick(); }
void TFramesUrlLinkFrame::btDeleteOfficialArtistClick() { OfficialArtists_->DeleteClick(); }
void TFramesUrlLinkFrame::btAddCommercialInformationClick() { CommercialInfos_->AddClick(); }
void TFramesUrlLinkFrame::btEditCommercialInformationClick() { CommercialInfos_->EditClick(); }
void TFramesUrlLinkFrame::btDeleteCommercialInformationClick() { CommercialInfos_->DeleteClick(); }

void TFramesUrlLinkFrame::UpdateAccessibleNames() {
  // The base names the boxes first. The two tree views and six icon buttons are not in the base's
  // map, so they are named here.
  TFramesPage::UpdateAccessibleNames();
  // The lists are named after their label; the icon buttons after their hint.
  lvOfficialArtist->setAccessibleName(WithoutAccelerator(lbOfficialArtist->text()));
  lvCommercialInformation->setAccessibleName(WithoutAccelerator(lbCommercialInformation->text()));
  NameAfterHints({btAddOfficialArtist, btEditOfficialArtist, btDeleteOfficialArtist, btAddCommercialInformation,
                  btEditCommercialInformation, btDeleteCommercialInformation});
}

}  // namespace app
