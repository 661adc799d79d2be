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
#include "widgetnames.h"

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

  // Shows that the selected files hold differing values of `field`: its fields say
  // `text` where a value would be, and so do the box's tip and description.
  void MarkDiffering(TExtendedField field, const QString& text);
  // The field's name as its label shows it ("Composer"), for messages.
  QString FieldCaption(TExtendedField field) const;

  // Names the boxes after their field's label (screen readers); again after a change
  // of language.
  virtual void UpdateAccessibleNames();

 protected:
  // A field's box; `label` names it. A list's `controls` (its entry fields and
  // buttons) are enabled exactly while the box is ticked; a single value's stay usable,
  // and typing into them, or choosing from their list, ticks the box: what the user
  // changed is what the save writes, as in the main window's panel.
  QCheckBox* AddBox(TExtendedField field, const char* name, std::vector<QWidget*> controls, QLabel* label);
  // The click of a box (cbxTitleClick and its siblings).
  void BoxClick(TExtendedField field);
  // The field is a list (comments, lyrics, pictures, links, user frames).
  static bool IsList(TExtendedField field);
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
