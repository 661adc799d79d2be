/*
 * Helpers and an editor for the list pages. StoredURLText decides what URL text gets stored,
 * NewEntryButton makes the icon buttons and NameAfterHints names them after their hints.
 * TEntryListEditor links a tree list to an optional description edit and a value edit, and keeps
 * Entries_ in step with the rows, so that row i shows Entries_[i]. Selecting exactly one row
 * copies its entry into the edits. Add, Edit and Delete change Entries_ and the rows together.
 */
#include "entrylisteditor.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "modaldialog.h"
#include "urltext.h"

namespace app {

QString StoredURLText(const QString& typed, const QString& kept) {
  // An unchanged URL goes back as it was read: a byte the code page shows as another
  // character (0x80 as the euro sign) must not come back percent-encoded.
  if (typed == kept) return kept;
  // Each byte URLFrameBytes returns becomes one character from 0 to 255, because fromLatin1 maps
  // bytes one to one.
  return QString::fromLatin1(URLFrameBytes(typed));
}

QToolButton* NewEntryButton(QWidget* parent, const char* name, TEntryButton kind, const QString& hint) {
  // The icons of the comment list's buttons: the pages look alike.
  static constexpr QStyle::StandardPixmap kIcons[] = {QStyle::SP_FileDialogNewFolder,
                                                      QStyle::SP_FileDialogDetailedView, QStyle::SP_TrashIcon};
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  // kind indexes kIcons, so it must be one of its three positions.
  button->setIcon(parent->style()->standardIcon(kIcons[kind]));
  button->setToolTip(hint);
  // The name is set from the hint when the button is made; NameAfterHints sets it again once the
  // hints are translated.
  button->setAccessibleName(hint);
  button->setAutoRaise(true);
  return button;
}

void NameAfterHints(std::initializer_list<QToolButton*> buttons) {
  // A button with an empty hint keeps the name it already has.
  for (QToolButton* button : buttons)
    if (!button->toolTip().isEmpty()) button->setAccessibleName(button->toolTip());
}

TEntryListEditor::TEntryListEditor(QTreeWidget* list, QLineEdit* description, QLineEdit* value, TValueKind kind,
                                   QWidget* owner)
    : QObject(owner), List_(list), Description_(description), Value_(value), Kind_(kind), Owner_(owner) {
  // With a description edit the list has two columns (description, then value); without one it has
  // the value column only.
  List_->setColumnCount(Description_ ? 2 : 1);
  List_->setRootIsDecorated(false);
  List_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Rows cannot be edited in place: every change goes through the edits and the buttons.
  List_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(List_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) { SelectItem(!selected.isEmpty()); });
}

void TEntryListEditor::SetEntries(std::vector<TListEntry> entries) {
  List_->clear();
  Entries_ = std::move(entries);
  for (size_t i = 0; i < Entries_.size(); ++i) {
    new QTreeWidgetItem(List_);
    // ShowRow needs the row's item to exist, so the item is created first.
    ShowRow(int(i));
  }
  if (Entries_.empty()) ClearFields();
  else List_->topLevelItem(0)->setSelected(true);
}

void TEntryListEditor::ShowRow(int row) {
  QTreeWidgetItem* item = List_->topLevelItem(row);
  // The caller must pass a row that is below both Entries_.size() and the item count.
  const TListEntry& entry = Entries_[size_t(row)];
  if (Description_) {
    item->setText(0, entry.Description);
    item->setText(1, entry.Value);
  } else {
    item->setText(0, entry.Value);
  }
}

QList<int> TEntryListEditor::SelectedRows() const {
  QList<int> rows;
  for (int row = 0; row < List_->topLevelItemCount(); ++row)
    if (List_->topLevelItem(row)->isSelected()) rows << row;
  return rows;
}

void TEntryListEditor::ClearFields() {
  if (Description_) Description_->clear();
  Value_->clear();
}

QString TEntryListEditor::TypedValue(const QString& kept) const {
  return Kind_ == vkURL ? StoredURLText(Value_->text(), kept) : Value_->text();
}

void TEntryListEditor::SelectItem(bool selected) {
  const QList<int> rows = SelectedRows();
  // The edits are filled only when this change selected something and exactly one row is selected
  // in the end; any other case clears them.
  if (selected && rows.size() == 1) {
    const TListEntry& entry = Entries_[size_t(rows.first())];
    if (Description_) Description_->setText(entry.Description);
    Value_->setText(entry.Value);
    return;
  }
  ClearFields();
}

void TEntryListEditor::AddClick() {
  // An empty value adds nothing, and unlike Edit it shows no warning.
  if (Value_->text().isEmpty()) return;
  // The description may be empty.
  Entries_.push_back({Description_ ? Description_->text() : QString(), TypedValue({})});
  new QTreeWidgetItem(List_);
  ShowRow(int(Entries_.size()) - 1);
  ClearFields();
  const QList<int> rows = SelectedRows();
  // Deselecting the first selected row leaves the new row as the next entry point; it also fires
  // SelectItem, which clears the edits again.
  if (!rows.isEmpty()) List_->topLevelItem(rows.first())->setSelected(false);
}

void TEntryListEditor::EditClick() {
  const QList<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  if (Value_->text().isEmpty()) {
    WarningBox(Owner_, EmptyValueWarning_);
    return;
  }
  TListEntry& entry = Entries_[size_t(rows.first())];
  if (Description_) entry.Description = Description_->text();
  // The old stored value is passed as kept, so URL text saved unchanged keeps its bytes as they
  // were read.
  entry.Value = TypedValue(entry.Value);
  ShowRow(rows.first());
  // The field shows what is stored, percent-encoded where it had to be.
  Value_->setText(entry.Value);
}

void TEntryListEditor::DeleteClick() {
  const QList<int> rows = SelectedRows();
  if (rows.isEmpty()) return;
  // Rows are erased from the highest down so the lower indices stay valid. With rows 1 and 3,
  // erasing 1 first would shift row 3 to 2 and the wrong entry would go.
  for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
    Entries_.erase(Entries_.begin() + *row);
    // takeTopLevelItem only detaches the row, so the item is deleted here.
    delete List_->takeTopLevelItem(*row);
  }
  ClearFields();
}

}  // namespace app
