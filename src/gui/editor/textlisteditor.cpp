/*
 * Builds a reusable editor for language-tagged text entries, used for comments or for lyrics
 * depending on the TTextListNames it is given. That struct supplies the object names, captions,
 * column headers, hints and empty-text warning. Items_ holds the entries as TID3Comments in the
 * order of lvList's rows, and every change updates both, so row n always shows Items_[n].
 * Selecting a single row copies it into the language box and the description and text fields; Add
 * appends those fields as a new entry, Edit writes them over the selected one, and Delete removes
 * every selected row. Lyrics are converted to and from TID3Comments, while Load and Save move the
 * text box's contents through a text file in a chosen encoding.
 */
#include "textlisteditor.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "messageformat.h"
#include "modaldialog.h"
#include "textfiles.h"
#include "langresource.h"
#include "langcatalogue.h"

namespace app {

namespace {

// Two entries in the file dialog's ";;" form: the translated text caption with *.txt, then the
// all-files caption with *.
QString TextFilter() {
  return LanguageText(kMessageFilterText) + QStringLiteral(" (*.txt);;") + LanguageText(kMessageFilterAllFiles) +
         QStringLiteral(" (*)");
}

QString WithoutAccelerator(QString text) {
  text.remove(u'&');
  return text;
}

}  // namespace

// Captions and hints here are English; only the empty-text warning, and the replace pattern that
// is not set here at all, can change later through SetMessages.
TTextListNames TTextListNames::Comments() {
  TTextListNames n;
  n.LanguageLabel = QStringLiteral("lbCommentLanguage");
  n.Language = QStringLiteral("edCommentLanguage");
  n.DescriptionLabel = QStringLiteral("lbCommentDescription");
  n.Description = QStringLiteral("edCommentDescription");
  n.TextLabel = QStringLiteral("lbComment");
  n.Text = QStringLiteral("edComment");
  n.List = QStringLiteral("lvCommentsList");
  n.Load = QStringLiteral("btLoadComment");
  n.Save = QStringLiteral("btSaveComment");
  n.Add = QStringLiteral("btAddComment");
  n.Edit = QStringLiteral("btEditComment");
  n.Delete = QStringLiteral("btDeleteComment");
  n.LanguageCaption = QStringLiteral("Language");
  n.DescriptionCaption = QStringLiteral("Comment Description");
  n.TextCaption = QStringLiteral("Comment");
  n.Columns = {QStringLiteral("Language"), QStringLiteral("Description"), QStringLiteral("Comment")};
  n.LoadHint = QStringLiteral("Load comment from a text file");
  n.SaveHint = QStringLiteral("Save comment into a new file");
  n.AddHint = QStringLiteral("Add a new comment to the list of the comments");
  n.EditHint = QStringLiteral("Edit selected comment");
  n.DeleteHint = QStringLiteral("Delete comment from the list of the comments");
  n.EmptyTextWarning = QStringLiteral("You have not entered a value for the comment field.");
  return n;
}

// Same fields as Comments, differing only in names, captions and hints.
TTextListNames TTextListNames::Lyrics() {
  TTextListNames n;
  n.LanguageLabel = QStringLiteral("lbLyricsLanguage");
  n.Language = QStringLiteral("edLyricsLanguage");
  n.DescriptionLabel = QStringLiteral("lbLyricsDescription");
  n.Description = QStringLiteral("edLyricsDescription");
  n.TextLabel = QStringLiteral("lbLyrics");
  n.Text = QStringLiteral("edLyrics");
  n.List = QStringLiteral("lvLyricsList");
  n.Load = QStringLiteral("btLoadLyrics");
  n.Save = QStringLiteral("btSaveLyrics");
  n.Add = QStringLiteral("btAddLyrics");
  n.Edit = QStringLiteral("btEditLyrics");
  n.Delete = QStringLiteral("btDeleteLyrics");
  n.LanguageCaption = QStringLiteral("Language");
  n.DescriptionCaption = QStringLiteral("Lyrics Description");
  n.TextCaption = QStringLiteral("Lyrics");
  n.Columns = {QStringLiteral("Language"), QStringLiteral("Description"), QStringLiteral("Lyrics")};
  n.LoadHint = QStringLiteral("Load lyrics from a text file");
  n.SaveHint = QStringLiteral("Save lyrics into a new file");
  n.AddHint = QStringLiteral("Add a new lyrics to the list of the lyrics");
  n.EditHint = QStringLiteral("Edit selected lyrics");
  n.DeleteHint = QStringLiteral("Delete lyrics from the list of the lyrics");
  n.EmptyTextWarning = QStringLiteral("You have not entered a value for the lyrics field.");
  return n;
}

TTextListEditor::TTextListEditor(TTextListNames names, QWidget* parent) : QWidget(parent), Names_(std::move(names)) {
  const auto named = [](auto* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
  };
  lbLanguage = named(new QLabel(Names_.LanguageCaption, this), Names_.LanguageLabel);
  edLanguage = named(new QComboBox(this), Names_.Language);
  // The combo box lists the entries of Languages_ in its index order, which is the order
  // CodeToIndex and IndexToCode use.
  edLanguage->addItems(LanguageCodeTexts(Languages_));
  edLanguage->setCurrentIndex(EnglishIndex());
  lbLanguage->setBuddy(edLanguage);
  lbDescription = named(new QLabel(Names_.DescriptionCaption, this), Names_.DescriptionLabel);
  edDescription = named(new QLineEdit(this), Names_.Description);
  lbDescription->setBuddy(edDescription);
  lbText = named(new QLabel(Names_.TextCaption, this), Names_.TextLabel);
  edText = named(new QPlainTextEdit(this), Names_.Text);
  // The scroll bar stays visible even for short texts.
  edText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lbText->setBuddy(edText);
  lvList = named(new QTreeWidget(this), Names_.List);
  lvList->setColumnCount(3);
  lvList->setHeaderLabels(Names_.Columns);
  lvList->setRootIsDecorated(false);
  // Extended selection lets Delete remove several rows at once, and with editing off the rows
  // change only through Items_.
  lvList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list is named after the text caption with any '&' removed, e.g. "Lyrics" for the lyrics
  // editor.
  lvList->setAccessibleName(WithoutAccelerator(Names_.TextCaption));

  // The hint serves as both tooltip and accessible name, because these buttons show only an icon.
  const auto button = [&](const QString& name, const QString& hint, QStyle::StandardPixmap icon) {
    auto* b = named(new QToolButton(this), name);
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
  };
  btLoad = button(Names_.Load, Names_.LoadHint, QStyle::SP_DialogOpenButton);
  btSave = button(Names_.Save, Names_.SaveHint, QStyle::SP_DialogSaveButton);
  btAdd = button(Names_.Add, Names_.AddHint, QStyle::SP_FileDialogNewFolder);
  btEdit = button(Names_.Edit, Names_.EditHint, QStyle::SP_FileDialogDetailedView);
  btDelete = button(Names_.Delete, Names_.DeleteHint, QStyle::SP_TrashIcon);
  connect(btLoad, &QToolButton::clicked, this, &TTextListEditor::LoadClick);
  connect(btSave, &QToolButton::clicked, this, &TTextListEditor::SaveClick);
  connect(btAdd, &QToolButton::clicked, this, &TTextListEditor::AddClick);
  connect(btEdit, &QToolButton::clicked, this, &TTextListEditor::EditClick);
  connect(btDelete, &QToolButton::clicked, this, &TTextListEditor::DeleteClick);
  // Only whether anything was newly selected is passed on, and SelectionChanged counts the rows
  // itself. So a Ctrl-click that deselects one of two selected rows sends false and clears the
  // fields, although one row is still selected.
  connect(lvList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) { SelectionChanged(!selected.isEmpty()); });

  // The entry fields on the left, the list with its buttons on the right: the page
  // above keeps its lines, and the list shows several rows.
  auto* fields = new QGridLayout;
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addWidget(lbLanguage, 0, 0);
  fields->addWidget(edLanguage, 0, 1);
  fields->addWidget(lbDescription, 1, 0);
  fields->addWidget(edDescription, 1, 1);
  // Top alignment keeps the caption beside the first line of the tall text box rather than at its
  // middle.
  fields->addWidget(lbText, 2, 0, Qt::AlignTop);
  fields->addWidget(edText, 2, 1);
  fields->setColumnStretch(1, 1);
  fields->setRowStretch(2, 1);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(0);
  for (QToolButton* b : {btLoad, btSave, btAdd, btEdit, btDelete}) buttons->addWidget(b);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The fields and the list share the width equally, and the buttons keep their own width.
  layout->addLayout(fields, 1);
  layout->addWidget(lvList, 1);
  // A minimum contents length of 12 stops the combo box from widening to fit its longest language
  // name.
  edLanguage->setMinimumContentsLength(12);
  edLanguage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  layout->addLayout(buttons);
  edText->setMinimumHeight(40);
  lvList->setMinimumHeight(40);
}

// Takes the entries by value and moves each into Items_. Selecting the first row fires the
// selection handler, which fills the fields with that entry.
void TTextListEditor::SetItems(std::vector<TID3Comments> items) {
  lvList->clear();
  Items_.clear();
  for (TID3Comments& item : items) {
    Items_.push_back(std::move(item));
    AppendRow(Items_.back());
  }
  if (!Items_.empty()) lvList->topLevelItem(0)->setSelected(true);
}

std::vector<TID3Lyrics> TTextListEditor::LyricsItems() const {
  std::vector<TID3Lyrics> out;
  // Each entry's content, description and language are copied into a lyrics record; the order of
  // entries is kept.
  for (const TID3Comments& item : Items_) out.push_back({item.Content, item.Description, item.Language});
  return out;
}

void TTextListEditor::SetLyricsItems(const std::vector<TID3Lyrics>& items) {
  std::vector<TID3Comments> comments;
  for (const TID3Lyrics& item : items) comments.push_back({item.Content, item.Description, item.Language});
  SetItems(std::move(comments));
}

// An index outside the box, -1 included, is ignored and leaves the current choice.
void TTextListEditor::SelectLanguage(int index) {
  if (index >= 0 && index < edLanguage->count()) edLanguage->setCurrentIndex(index);
}

// btSave and lvList are left out, so rows can still be selected and their text saved while editing
// is off.
void TTextListEditor::SetEditable(bool editable) {
  for (QWidget* w : std::initializer_list<QWidget*>{edLanguage, edDescription, edText, btLoad, btAdd, btEdit, btDelete})
    w->setEnabled(editable);
}

QString TTextListEditor::Text() const { return edText->toPlainText(); }

void TTextListEditor::SetText(const QString& text) { edText->setPlainText(text); }

// An empty argument keeps the current value, as on the user defined page.
void TTextListEditor::SetMessages(const QString& emptyTextWarning, const QString& replacePattern) {
  if (!emptyTextWarning.isEmpty()) Names_.EmptyTextWarning = emptyTextWarning;
  if (!replacePattern.isEmpty()) Names_.ReplacePattern = replacePattern;
}

// The language code is shown one character per byte.
void TTextListEditor::AppendRow(const TID3Comments& item) {
  auto* row = new QTreeWidgetItem(lvList);
  row->setText(0, QString::fromLatin1(item.Language));
  row->setText(1, item.Description);
  row->setText(2, item.Content);
}

// `row` must be valid in both Items_ and lvList.
void TTextListEditor::UpdateRow(int row) {
  QTreeWidgetItem* cells = lvList->topLevelItem(row);
  const TID3Comments& item = Items_[size_t(row)];
  cells->setText(0, QString::fromLatin1(item.Language));
  cells->setText(1, item.Description);
  cells->setText(2, item.Content);
}

// Scanning from the top yields the rows in ascending order, which DeleteClick relies on.
QList<int> TTextListEditor::SelectedRows() const {
  QList<int> rows;
  for (int row = 0; row < lvList->topLevelItemCount(); ++row)
    if (lvList->topLevelItem(row)->isSelected()) rows << row;
  return rows;
}

void TTextListEditor::SelectionChanged(bool selected) {
  const QList<int> rows = SelectedRows();
  // Only a single selected row fills the fields; no rows or several rows clear the description and
  // text but leave the language as it was.
  if (selected && rows.size() == 1) {
    const TID3Comments& item = Items_[size_t(rows.first())];
    // A code the table lacks leaves no language chosen: Edit then stores "XXX" unless
    // the user picks one.
    edLanguage->setCurrentIndex(Languages_.CodeToIndex(item.Language.toStdString()));
    edDescription->setText(item.Description);
    edText->setPlainText(item.Content);
    return;
  }
  edDescription->clear();
  edText->clear();
}

// An empty text is ignored here without a warning, unlike Edit.
void TTextListEditor::AddClick() {
  if (edText->toPlainText().isEmpty()) return;
  // With no language chosen, the new entry gets English.
  if (edLanguage->currentIndex() < 0) edLanguage->setCurrentIndex(EnglishIndex());
  TID3Comments item;
  item.Language = QByteArray::fromStdString(Languages_.IndexToCode(edLanguage->currentIndex()));
  item.Description = edDescription->text();
  item.Content = edText->toPlainText();
  Items_.push_back(item);
  AppendRow(item);
  edDescription->clear();
  edText->clear();
  // Only the first selected row is deselected; with exactly one row selected, none remain, so Edit
  // no longer points at an old entry.
  const QList<int> rows = SelectedRows();
  if (!rows.isEmpty()) lvList->topLevelItem(rows.first())->setSelected(false);
}

void TTextListEditor::EditClick() {
  const QList<int> rows = SelectedRows();
  // Edit needs exactly one selected row; with none or several it does nothing.
  if (rows.size() != 1) return;
  if (edText->toPlainText().isEmpty()) {
    WarningBox(this, Names_.EmptyTextWarning);
    return;
  }
  TID3Comments& item = Items_[size_t(rows.first())];
  // IndexToCode gives "XXX" when no language is chosen.
  item.Language = QByteArray::fromStdString(Languages_.IndexToCode(edLanguage->currentIndex()));
  // The row's cells are refreshed from the changed entry rather than from the fields, so list and
  // Items_ cannot differ.
  item.Description = edDescription->text();
  item.Content = edText->toPlainText();
  UpdateRow(rows.first());
}

void TTextListEditor::DeleteClick() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  // Rows are erased from last to first so that each erase leaves the indexes still to come
  // unchanged. For rows {1, 3}, row 3 goes first; erasing row 1 first would move the old row 3 to
  // index 2.
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
    Items_.erase(Items_.begin() + *row);
    // takeTopLevelItem hands over the row, so it is deleted here.
    delete lvList->takeTopLevelItem(*row);
  }
  // After a delete the language returns to English and both text fields are cleared, whatever was
  // selected.
  edLanguage->setCurrentIndex(EnglishIndex());
  edDescription->clear();
  edText->clear();
}

void TTextListEditor::LoadClick() {
  TFileRequest request;
  request.Filter = TextFilter();
  request.DefaultSuffix = QStringLiteral("txt");
  request.Choices = TextFileEncodingNames();
  // The dialog preselects teAnsi among the encoding names.
  request.Choice = teAnsi;
  const TFileAnswer answer = Dialogs().OpenFileChoice(this, request);
  // A cancelled dialog gives an empty path and nothing is loaded.
  if (answer.Path.isEmpty()) return;
  // The returned choice is clamped into the valid encodings, e.g. -1 gives encoding 0.
  const auto encoding = TTextFileEncoding(std::clamp(answer.Choice, 0, kTextFileEncodingCount - 1));
  // A file that cannot be read leaves the text box as it was.
  CatchToErrorBox(this, [&] { edText->setPlainText(LoadTextFile(answer.Path, encoding, CodePage_)); });
}

void TTextListEditor::SaveClick() {
  const QString text = edText->toPlainText();
  // An empty text box offers nothing to save, so no dialog opens.
  if (text.isEmpty()) return;
  TFileRequest request;
  // The proposed file name is built from the description and from the text label's caption without
  // '&'.
  request.Folder = ProposedFileName(edDescription->text(), WithoutAccelerator(lbText->text()));
  request.Filter = TextFilter();
  request.DefaultSuffix = QStringLiteral("txt");
  request.Choices = TextFileEncodingNames();
  request.Choice = teAnsi;
  const TFileAnswer answer = Dialogs().SaveFileChoice(this, request);
  if (answer.Path.isEmpty()) return;
  // An existing file is overwritten only after the user confirms; the message fills ReplacePattern
  // with the path in native separators.
  if (QFileInfo::exists(answer.Path) &&
      !Dialogs().Box(this, {bkConfirm, QStringLiteral("Warning"),
                            FormatMessage(Names_.ReplacePattern, {QDir::toNativeSeparators(answer.Path)})}))
    return;
  // The same clamp as in LoadClick keeps the choice within the encodings.
  const auto encoding = TTextFileEncoding(std::clamp(answer.Choice, 0, kTextFileEncodingCount - 1));
  // A text the encoding cannot hold is refused before anything is written; the box
  // names the encoding.
  CatchToErrorBox(this, [&] { SaveTextFile(answer.Path, text, encoding, CodePage_); });
}

}  // namespace app
