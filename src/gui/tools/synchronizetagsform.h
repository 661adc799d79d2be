#pragma once
// The dialog of Synchronize Tags: the direction of the copy (ID3v1 to ID3v2 or back) and
// whether existing tags are overwritten. It only chooses; the main window copies.

#include <QDialog>

#include "langfile.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace app {

// The main window's values the dialog reads when it opens and sets when it is confirmed.
struct TSynchronizeChoice {
  bool& TagsSynchronize;  // false on opening; true once Synchronize was pressed
  bool& TagsOverwrite;
  int& TagsTypeSynch;  // 0: ID3v1 to ID3v2, 1: ID3v2 to ID3v1
};

class TSynchronizeTagsForm : public QDialog {
  Q_OBJECT
 public:
  TSynchronizeTagsForm(QWidget* owner, TSynchronizeChoice choice, TLanguageFile language = {});

  QRadioButton* rbCopyV1ToV2;
  QRadioButton* rbCopyV2ToV1;
  QCheckBox* cbxOverwriteTags;
  QPushButton* btSynchronize;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Synchronize();

  TSynchronizeChoice Choice_;
  TLanguageFile Language_;
};

}  // namespace app
