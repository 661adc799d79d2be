#pragma once
// The dialog of Numbering Tracks ("Auto numbering tracks"): the first number, whether
// the total is added and with which value, and whether numbers get leading zeros. It
// only chooses; the main window numbers the selected files through its batch. The three
// choices it keeps go into its settings group whenever it closes, also on Cancel.

#include <optional>

#include <QDialog>

#include "langfile.h"
#include "numbering.h"
#include "toolsettings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace app {

class TNumberingTracksForm : public QDialog {
  Q_OBJECT
 public:
  // `selectedCount` is the total offered (the number of selected rows); the start and
  // the two options come from `settings`.
  TNumberingTracksForm(QWidget* owner, int selectedCount, TNumberingSettings settings, TLanguageFile language = {});

  // The start and the two options as the dialog left them when it closed; the ones it
  // was given until then.
  const TNumberingSettings& Settings() const { return Settings_; }

  // The options as the controls show them now.
  TNumberingOptions Options() const;
  // The options once OK was pressed; empty before that and after Cancel.
  std::optional<TNumberingOptions> Choice() const { return Choice_; }

  QLabel* lbBeginTrackNumber;
  QSpinBox* edBeginTrackNumber;  // the edit with its up-down (udBeginTrackNumber)
  QCheckBox* cbxTotalCountTracks;
  QSpinBox* edTotalCountTracks;  // the edit with its up-down (udTotalCountTracks)
  QCheckBox* cbxLeadingZero;
  QPushButton* btOK;
  QPushButton* btCancel;

 protected:
  void done(int result) override;

 private:
  void Confirm();
  // The total's edit has no label of its own: it is named after its box.
  void UpdateAccessibleNames();

  TNumberingSettings Settings_;
  TLanguageFile Language_;
  std::optional<TNumberingOptions> Choice_;
  bool Persisted_ = false;
};

}  // namespace app
