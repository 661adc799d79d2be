#pragma once
// The dialog of Get Tags ("Get tags from file names"): a mask such as "%6. %1 - %2"
// splits each selected file's name into tag values, shown in a preview; Save hands the
// rows to the main window, which writes them through its batch. The dialog stays open
// and Save may be pressed again.

#include <functional>
#include <vector>

#include "gettags.h"
#include "masktoolform.h"
#include "toolsettings.h"

namespace app {

class TGetTagsForm : public TMaskToolForm {
  Q_OBJECT
 public:
  // One preview row per path, in order, captioned with `captions` (the names the main
  // list shows). The masks, widths and geometry come from `settings`.
  TGetTagsForm(QWidget* owner, QStringList paths, QStringList captions, TGetTagsSettings settings,
               TLanguageFile language = {});

  // The masks, widths and geometry as the dialog left them when it closed; the ones it
  // was given until then.
  const TGetTagsSettings& Settings() const { return Settings_; }

  // The rows as the mask splits them now.
  const std::vector<TGetTagsRow>& Rows() const { return Rows_; }
  // What Save does with the rows: the main window writes them into their files.
  std::function<void(const std::vector<TGetTagsRow>&)> OnSave;

  QPushButton* btSave;
  std::vector<QPushButton*> PlaceholderButtons;  // btArtist ... btDisk

 protected:
  void Recompute() override;
  void Persist() override;

 private:
  void Save();

  QStringList Paths_;
  std::vector<TGetTagsRow> Rows_;
  TGetTagsSettings Settings_;
};

}  // namespace app
