// The about box. It reads the version from the program file each time it opens, so a
// box never shows another build's number.

#include "aboutform.h"
#include "mainform.h"
#include "modaldialog.h"

namespace app {

void TMainForm::ShowAbout() {
  TAboutForm box(this, LangResource_.LoadLanguageFile());
  if (!box.Prepare()) {
    ErrorBox(this, box.Error());
    return;
  }
  RunDialog(box);
}

}  // namespace app
