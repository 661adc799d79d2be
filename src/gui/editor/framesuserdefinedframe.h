#pragma once
// The User defined page of the extended tag editor: the user-defined URL frames (WXXX)
// and text frames (TXXX), each a list of entries with a description, edited through a
// description field, a URL or text field and Add, Edit and Delete. The URL group is
// above the text group. A typed URL with a character a web frame cannot hold is stored
// percent-encoded; descriptions and texts are Unicode and kept as typed.

#include "framespage.h"

class QGroupBox;
class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace app {

class TEntryListEditor;

class TFramesUserDefinedFrame : public TFramesPage {
  Q_OBJECT
 public:
  explicit TFramesUserDefinedFrame(QWidget* parent = nullptr);

  void ShowValues(const TExtendedValues& values) override;
  void TakeValues(TExtendedValues& values) const override;
  // The warnings of Edit with an empty URL or text, in the language applied.
  void SetMessages(const QString& urlWarning, const QString& textWarning);
  void UpdateAccessibleNames() override;

  QGroupBox* gbUserUrl;
  QLabel* lbUserUrlDescription;
  QLineEdit* edUserUrlDescription;
  QLabel* lbUserUrl;
  QLineEdit* edUserUrl;
  QTreeWidget* lvUserUrlList;
  QToolButton* btAddUrl;
  QToolButton* btEditUrl;
  QToolButton* btDeleteUrl;
  QCheckBox* cbxUserUrl;
  QGroupBox* gbUserText;
  QLabel* lbUserTextDescription;
  QLineEdit* edUserTextDescription;
  QLabel* lbUserText;
  QLineEdit* edUserText;
  QTreeWidget* lvUserTextList;
  QToolButton* btAddText;
  QToolButton* btEditText;
  QToolButton* btDeleteText;
  QCheckBox* cbxUserText;

  void cbxUserUrlClick() { BoxClick(xfUserURLs); }
  void cbxUserTextClick() { BoxClick(xfUserTexts); }
  void lvUserUrlListSelectItem(bool selected);
  void lvUserTextListSelectItem(bool selected);
  void btAddUrlClick();
  void btEditUrlClick();
  void btDeleteUrlClick();
  void btAddTextClick();
  void btEditTextClick();
  void btDeleteTextClick();

 private:
  TEntryListEditor* UserURLs_;
  TEntryListEditor* UserTexts_;
};

}  // namespace app
