#include "framespage.h"

#include <QCheckBox>
#include <QLabel>

namespace app {

TFramesPage::TFramesPage(const char* languageClass, QWidget* parent)
    : QWidget(parent), LanguageClass_(QString::fromLatin1(languageClass)) {
  setObjectName(LanguageClass_);
}

QCheckBox* TFramesPage::Box(TExtendedField field) const {
  const auto it = Boxes_.find(field);
  return it == Boxes_.end() ? nullptr : it->second.Box;
}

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
  BoxClick(field);
}

bool TFramesPage::Ticked(TExtendedField field) const {
  QCheckBox* box = Box(field);
  return box && box->isChecked();
}

QCheckBox* TFramesPage::AddBox(TExtendedField field, const char* name, std::vector<QWidget*> controls, QLabel* label) {
  auto* box = Named(new QCheckBox(this), name);
  Boxes_[field] = {box, std::move(controls), label};
  connect(box, &QCheckBox::toggled, this, [this, field] { BoxClick(field); });
  return box;
}

void TFramesPage::BoxClick(TExtendedField field) {
  const auto it = Boxes_.find(field);
  if (it == Boxes_.end()) return;
  for (QWidget* control : it->second.Controls) control->setEnabled(it->second.Box->isChecked());
}

QLabel* TFramesPage::NewLabel(const char* name, const QString& caption, QWidget* buddy) {
  auto* label = Named(new QLabel(caption, this), name);
  label->setBuddy(buddy);
  return label;
}

void TFramesPage::UpdateAccessibleNames() {
  for (auto& [field, box] : Boxes_) {
    QString name = box.Label ? box.Label->text() : box.Box->text();
    name.remove(u'&');
    if (!name.isEmpty()) box.Box->setAccessibleName(name);
  }
}

}  // namespace app
