#pragma once
// TFramesPage: what the extended tag editor's seven pages share. Each page shows its
// fields of TExtendedValues, gives them back, and has one check box per field: a ticked
// box enables the field's controls and marks the field for writing into every selected
// file. The window treats every page alike through this class.

#include <map>
#include <vector>

#include <QString>
#include <QWidget>

#include "extendedtags.h"

class QCheckBox;
class QLabel;

namespace app {

class TFramesPage : public QWidget {
  Q_OBJECT
 public:
  // `languageClass` is the page's name in the language files ("TFramesStandardFrame").
  TFramesPage(const char* languageClass, QWidget* parent = nullptr);

  QString LanguageClass() const { return LanguageClass_; }

  // Shows the page's fields of `values`; the rest is not the page's.
  virtual void ShowValues(const TExtendedValues& values) = 0;
  // Puts the page's fields, as shown now, into `values`.
  virtual void TakeValues(TExtendedValues& values) const = 0;

  // The check box of `field`; nullptr when the field is on another page.
  QCheckBox* Box(TExtendedField field) const;
  // The fields on this page, in TExtendedField order.
  std::vector<TExtendedField> Fields() const;
  // Ticks or unticks the box as a click would: its controls follow, whatever the box
  // showed before.
  void SetTicked(TExtendedField field, bool on);
  bool Ticked(TExtendedField field) const;

  // Names the boxes after their field's label (screen readers); again after a change
  // of language.
  virtual void UpdateAccessibleNames();

 protected:
  // A field's box: `controls` are enabled exactly while it is ticked; `label` names it.
  QCheckBox* AddBox(TExtendedField field, const char* name, std::vector<QWidget*> controls, QLabel* label);
  // The click of a box (cbxTitleClick and its siblings).
  void BoxClick(TExtendedField field);
  // Named child `name` of `widget`, for building.
  template <class T>
  static T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  }
  QLabel* NewLabel(const char* name, const QString& caption, QWidget* buddy);

 private:
  struct TBox {
    QCheckBox* Box;
    std::vector<QWidget*> Controls;
    QLabel* Label;
  };
  QString LanguageClass_;
  std::map<TExtendedField, TBox> Boxes_;
};

}  // namespace app
