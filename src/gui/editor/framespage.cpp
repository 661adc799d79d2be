/*
 * Keeps a map from each TExtendedField to its check box, the controls it governs and the label
 * that names it. AddBox fills the map and connects the box's toggle to BoxClick, which enables or
 * disables a list field's controls by the box's state. For other fields, AddBox connects the
 * controls' user edits to ticking the box. The remaining methods look fields up in the same map,
 * so a field must be registered through AddBox before they can see it.
 */
#include "framespage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace app {

TFramesPage::TFramesPage(const char* languageClass, QWidget* parent)
    : QWidget(parent), LanguageClass_(QString::fromLatin1(languageClass)) {
  setObjectName(LanguageClass_);
}

QCheckBox* TFramesPage::Box(TExtendedField field) const {
  const auto it = Boxes_.find(field);
  // Fields on other pages give nullptr, which Ticked and SetTicked turn into false and a no-op.
  return it == Boxes_.end() ? nullptr : it->second.Box;
}

// std::map walks its keys in order, so the fields come out sorted by enum value, not in the order
// AddBox added them.
std::vector<TExtendedField> TFramesPage::Fields() const {
  std::vector<TExtendedField> fields;
  for (const auto& [field, box] : Boxes_) fields.push_back(field);
  return fields;
}

void TFramesPage::SetTicked(TExtendedField field, bool on) {
  QCheckBox* box = Box(field);
  if (!box) return;
  // A box already in that state sends no signal: the click's effect is applied anyway.
  const QSignalBlocker quiet(box);
  box->setChecked(on);
  // The blocker keeps the toggled connection from running BoxClick as well, so it runs exactly
  // once, here.
  BoxClick(field);
}

bool TFramesPage::Ticked(TExtendedField field) const {
  QCheckBox* box = Box(field);
  return box && box->isChecked();
}

QCheckBox* TFramesPage::AddBox(TExtendedField field, const char* name, std::vector<QWidget*> controls, QLabel* label) {
  auto* box = Named(new QCheckBox(this), name);
  Boxes_[field] = {box, std::move(controls), label};
  // Any toggle, by the user or by setChecked, reapplies the enabled state of the controls.
  connect(box, &QCheckBox::toggled, this, [this, field] { BoxClick(field); });
  if (!IsList(field)) {
    // Only the user's own edits: textEdited and activated are not sent when the
    // window fills the page.
    const auto tick = [box] { box->setChecked(true); };
    // The controls are read back from the map because `controls` was moved into it.
    for (QWidget* control : Boxes_[field].Controls) {
      if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textEdited, box, tick);
      } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        connect(list, &QComboBox::activated, box, tick);
        // An editable combo box also ticks on typing into its line edit. A non-editable one has no
        // line edit and ticks only on activated.
        if (list->lineEdit()) connect(list->lineEdit(), &QLineEdit::textEdited, box, tick);
      }
    }
  }
  return box;
}

bool TFramesPage::IsList(TExtendedField field) {
  switch (ExtendedFields()[size_t(field)].Kind) {
    case xkComments:
    case xkLyrics:
    case xkPictures:
    case xkURLList:
    case xkUserURLs:
    case xkUserTexts: return true;
    default: return false;
  }
}

void TFramesPage::BoxClick(TExtendedField field) {
  const auto it = Boxes_.find(field);
  // Single-value fields return here, so their controls stay enabled whatever the box shows.
  if (it == Boxes_.end() || !IsList(field)) return;
  for (QWidget* control : it->second.Controls) control->setEnabled(it->second.Box->isChecked());
}

QLabel* TFramesPage::NewLabel(const char* name, const QString& caption, QWidget* buddy) {
  auto* label = Named(new QLabel(caption, this), name);
  label->setBuddy(buddy);
  return label;
}

void TFramesPage::MarkDiffering(TExtendedField field, const QString& text) {
  const auto it = Boxes_.find(field);
  if (it == Boxes_.end()) return;
  for (QWidget* control : it->second.Controls) {
    // The text is a placeholder, seen only while a control is empty. A combo box without a line
    // edit shows none, but the tip and description still carry it.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setPlaceholderText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setPlaceholderText(text);
    else if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit())
      list->lineEdit()->setPlaceholderText(text);
  }
  it->second.Box->setToolTip(text);
  it->second.Box->setAccessibleDescription(text);
}

QString TFramesPage::FieldCaption(TExtendedField field) const {
  const auto it = Boxes_.find(field);
  if (it == Boxes_.end()) return {};
  // The label wins over the box's own text. Example: "Rock && &Roll:" becomes "Rock \x01 &Roll:",
  // then "Rock \x01 Roll:", then "Rock & Roll:", and "Rock & Roll" once the colon goes.
  QString name = it->second.Label ? it->second.Label->text() : it->second.Box->text();
  // A mnemonic marker is no part of the name; "&&" is a literal ampersand.
  name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  name.remove(u'&');
  name.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  // The colon is checked before trimming, so "Year: " ends as "Year:".
  if (name.endsWith(u':')) name.chop(1);
  return name.trimmed();
}

void TFramesPage::UpdateAccessibleNames() {
  for (auto& [field, box] : Boxes_) {
    QString name = box.Label ? box.Label->text() : box.Box->text();
    name.remove(u'&');
    // An empty name leaves the box's earlier accessible name in place.
    if (!name.isEmpty()) box.Box->setAccessibleName(name);
  }
}

}  // namespace app
