#pragma once
// The progress window of a folder load: modeless, on top, centred on its owner, shown
// without taking the focus. Cancel ends the load after the file being read.

#include "progressforms.h"

namespace app {

class TReadTagForm : public TProgressForm {
  Q_OBJECT
 public:
  // `language` gives the window's texts each time it is shown, `pattern` the progress
  // text.
  explicit TReadTagForm(QWidget* owner, TLanguageFile language = {},
                        QString pattern = QStringLiteral("Reading metadata of file %d of %d"));

  // The label and the bar by their names in the window.
  QLabel* lbReadingTag;
  QProgressBar* pbReadTag;
};

}  // namespace app
