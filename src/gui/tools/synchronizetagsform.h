#pragma once
// The dialog of Synchronize Tags: the direction of the copy (ID3v1 to ID3v2 or back) and
// whether existing tags are overwritten. It only chooses; the main window copies.

#include <optional>

#include <QDialog>

#include "langfile.h"
#include "tagoperations.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace app {

// What the dialog shows when it opens and hands back when it is confirmed.
struct TSynchronizeChoice {
  bool Overwrite = true;
  TSyncDirection Direction = sdV2ToV1;
  bool operator==(const TSynchronizeChoice&) const = default;
};

class TSynchronizeTagsForm : public QDialog {
  Q_OBJECT
 public:
  TSynchronizeTagsForm(QWidget* owner, TSynchronizeChoice choice, TLanguageFile language = {});

  // The choice once Synchronize was pressed; empty before that and after Cancel.
  std::optional<TSynchronizeChoice> Choice() const { return Choice_; }

  QRadioButton* rbCopyV1ToV2;
  QRadioButton* rbCopyV2ToV1;
  QCheckBox* cbxOverwriteTags;
  QPushButton* btSynchronize;
  QPushButton* btCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Synchronize();

  std::optional<TSynchronizeChoice> Choice_;
  TLanguageFile Language_;
};

}  // namespace app
