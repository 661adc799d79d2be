/*
 * Builds the User defined page as two groups, URL above text, each laid out by PlaceGroup. Each
 * group's list, description line and value line are handed to a TEntryListEditor, and every button
 * and selection slot of the page forwards to that editor. The page itself only converts between
 * TExtendedValues and list entries, in ShowValues and TakeValues. URLs travel as bytes: ShowValues
 * widens each byte to one character and TakeValues narrows each character back, so a URL read and
 * left alone returns byte for byte. The tick box of each group enables or disables its lines and
 * buttons.
 */
#include "framesuserdefinedframe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "entrylisteditor.h"

namespace app {

namespace {

// Removes every '&' so a label's mnemonic marker is not spoken, e.g. "User &URL" gives "User URL";
// a doubled "&&" loses both characters.
QString WithoutAccelerator(QString text) {
  text.remove(u'&');
  return text;
}

// One group: the description and value lines with the box beside them, the buttons,
// and the list under them.
void PlaceGroup(QGroupBox* group, QLabel* descriptionLabel, QLineEdit* description, QLabel* valueLabel,
                QLineEdit* value, std::initializer_list<QToolButton*> buttons, QTreeWidget* list, QCheckBox* box) {
  // Row 2 and column 1 take all the stretch, so extra height goes to the list and extra width to
  // the lines; the box sits alone in column 2 of row 0.
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setVerticalSpacing(3);
  grid->addWidget(descriptionLabel, 0, 0);
  grid->addWidget(description, 0, 1);
  grid->addWidget(box, 0, 2);
  grid->addWidget(valueLabel, 1, 0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  // Stretch 1 on the value line with zero spacing keeps the three buttons at their own width,
  // flush against its right edge.
  row->addWidget(value, 1);
  for (QToolButton* b : buttons) row->addWidget(b);
  grid->addLayout(row, 1, 1);
  grid->addWidget(list, 2, 1);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
}

}  // namespace

TFramesUserDefinedFrame::TFramesUserDefinedFrame(QWidget* parent) : TFramesPage("TFramesUserDefinedFrame", parent) {
  // Both lists share this setup: the first column is always "Description" and the second is named
  // by `value`; the minimum height of 40 keeps a list from shrinking to nothing on a short page.
  const auto list = [this](const char* name, const QString& value) {
    auto* view = Named(new QTreeWidget(this), name);
    view->setHeaderLabels({QStringLiteral("Description"), value});
    view->setMinimumHeight(40);
    return view;
  };
  gbUserUrl = Named(new QGroupBox(this), "gbUserUrl");
  edUserUrlDescription = Named(new QLineEdit(this), "edUserUrlDescription");
  edUserUrl = Named(new QLineEdit(this), "edUserUrl");
  lvUserUrlList = list("lvUserUrlList", QStringLiteral("User URL"));
  btAddUrl = NewEntryButton(this, "btAddUrl", ebAdd, QStringLiteral("Add a new URL to the list of the user URLs"));
  btEditUrl = NewEntryButton(this, "btEditUrl", ebEdit, QStringLiteral("Edit selected URL"));
  btDeleteUrl =
      NewEntryButton(this, "btDeleteUrl", ebDelete, QStringLiteral("Delete URL from the list of the user URLs"));
  gbUserText = Named(new QGroupBox(this), "gbUserText");
  edUserTextDescription = Named(new QLineEdit(this), "edUserTextDescription");
  edUserText = Named(new QLineEdit(this), "edUserText");
  lvUserTextList = list("lvUserTextList", QStringLiteral("User Defined Text"));
  btAddText = NewEntryButton(this, "btAddText", ebAdd, QStringLiteral("Add a new text to the list of the user text"));
  btEditText = NewEntryButton(this, "btEditText", ebEdit, QStringLiteral("Edit selected text"));
  btDeleteText =
      NewEntryButton(this, "btDeleteText", ebDelete, QStringLiteral("Delete text from the list of the user text"));
  // NewLabel is handed the line it labels, so each line has to exist before its label is made.
  lbUserUrlDescription = NewLabel("lbUserUrlDescription", QStringLiteral("URL Description"), edUserUrlDescription);
  lbUserUrl = NewLabel("lbUserUrl", QStringLiteral("User URL"), edUserUrl);
  lbUserTextDescription =
      NewLabel("lbUserTextDescription", QStringLiteral("Text Description"), edUserTextDescription);
  lbUserText = NewLabel("lbUserText", QStringLiteral("User Defined Text"), edUserText);

  // The box governs the two lines and the three buttons; the list is not in the set.
  cbxUserUrl = AddBox(xfUserURLs, "cbxUserUrl", {edUserUrlDescription, edUserUrl, btAddUrl, btEditUrl, btDeleteUrl},
                      lbUserUrl);
  cbxUserText = AddBox(xfUserTexts, "cbxUserText",
                       {edUserTextDescription, edUserText, btAddText, btEditText, btDeleteText}, lbUserText);

  // Each editor takes over one list with its description and value lines; vkURL and vkText pick
  // the kind of value. The English warnings set here hold until SetMessages supplies others.
  UserURLs_ = new TEntryListEditor(lvUserUrlList, edUserUrlDescription, edUserUrl, TEntryListEditor::vkURL, this);
  UserURLs_->SetEmptyValueWarning(QStringLiteral("You have not entered a value for the URL field."));
  UserTexts_ =
      new TEntryListEditor(lvUserTextList, edUserTextDescription, edUserText, TEntryListEditor::vkText, this);
  UserTexts_->SetEmptyValueWarning(QStringLiteral("You have not entered a value for the text field."));
  connect(btAddUrl, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btAddUrlClick);
  connect(btEditUrl, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btEditUrlClick);
  connect(btDeleteUrl, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btDeleteUrlClick);
  connect(btAddText, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btAddTextClick);
  connect(btEditText, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btEditTextClick);
  connect(btDeleteText, &QToolButton::clicked, this, &TFramesUserDefinedFrame::btDeleteTextClick);

  // The buttons are placed in the order given, so Add, Edit and Delete appear left to right after
  // the value line.
  PlaceGroup(gbUserUrl, lbUserUrlDescription, edUserUrlDescription, lbUserUrl, edUserUrl,
             {btAddUrl, btEditUrl, btDeleteUrl}, lvUserUrlList, cbxUserUrl);
  PlaceGroup(gbUserText, lbUserTextDescription, edUserTextDescription, lbUserText, edUserText,
             {btAddText, btEditText, btDeleteText}, lvUserTextList, cbxUserText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // Equal stretch makes the two groups share any extra height evenly.
  layout->addWidget(gbUserUrl, 1);
  layout->addWidget(gbUserText, 1);

  // Every box starts unticked, its controls disabled, until the window ticks it.
  for (const TExtendedField field : Fields()) SetTicked(field, false);
  // Runs once here so the lists and buttons carry names before any language is applied; being
  // public and an override, it can run again after the labels change.
  UpdateAccessibleNames();
}

// An empty string keeps the warning already set, so a missing translation leaves the English text
// in place.
void TFramesUserDefinedFrame::SetMessages(const QString& urlWarning, const QString& textWarning) {
  if (!urlWarning.isEmpty()) UserURLs_->SetEmptyValueWarning(urlWarning);
  if (!textWarning.isEmpty()) UserTexts_->SetEmptyValueWarning(textWarning);
}

void TFramesUserDefinedFrame::ShowValues(const TExtendedValues& values) {
  // Both lists are replaced wholesale through SetEntries; nothing shown earlier survives.
  std::vector<TListEntry> urls, texts;
  // A URL is shown as the bytes its frame holds, one character per byte.
  for (const TID3UserUrl& u : values.UserURLs) urls.push_back({u.Description, QString::fromLatin1(u.Url)});
  // Descriptions and texts are Unicode already and pass through unchanged.
  for (const TID3UserText& t : values.UserTexts) texts.push_back({t.Description, t.Text});
  UserURLs_->SetEntries(std::move(urls));
  UserTexts_->SetEntries(std::move(texts));
}

void TFramesUserDefinedFrame::TakeValues(TExtendedValues& values) const {
  // Cleared first so `values` carries exactly the rows of each list; an empty list yields no
  // frames of that kind.
  values.UserURLs.clear();
  // The inverse of fromLatin1 in ShowValues: each character up to U+00FF becomes that single byte.
  for (const TListEntry& e : UserURLs_->Entries()) values.UserURLs.push_back({e.Description, e.Value.toLatin1()});
  values.UserTexts.clear();
  for (const TListEntry& e : UserTexts_->Entries()) values.UserTexts.push_back({e.Description, e.Value});
}

// Each of these slots is a one-line delegation; the list editors hold all the behaviour.
void TFramesUserDefinedFrame::lvUserUrlListSelectItem(bool selected) { UserURLs_->SelectItem(selected); }
void TFramesUserDefinedFrame::lvUserTextListSelectItem(bool selected) { UserTexts_->SelectItem(selected); }
void TFramesUserDefinedFrame::btAddUrlClick() { UserURLs_->AddClick(); }
void TFramesUserDefinedFrame::btEditUrlClick() { UserURLs_->EditClick(); }
void TFramesUserDefinedFrame::btDeleteUrlClick() { UserURLs_->DeleteClick(); }
void TFramesUserDefinedFrame::btAddTextClick() { UserTexts_->AddClick(); }
void TFramesUserDefinedFrame::btEditTextClick() { UserTexts_->EditClick(); }
void TFramesUserDefinedFrame::btDeleteTextClick() { UserTexts_->DeleteClick(); }

void TFramesUserDefinedFrame::UpdateAccessibleNames() {
  // The base names are set first, and the lines below then give the lists and buttons their own
  // names.
  TFramesPage::UpdateAccessibleNames();
  // The lists are named after their value's label; the icon buttons after their hint.
  lvUserUrlList->setAccessibleName(WithoutAccelerator(lbUserUrl->text()));
  lvUserTextList->setAccessibleName(WithoutAccelerator(lbUserText->text()));
  NameAfterHints({btAddUrl, btEditUrl, btDeleteUrl, btAddText, btEditText, btDeleteText});
}

}  // namespace app
