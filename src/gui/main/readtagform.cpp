/*
 * Builds the folder-load progress window on the shared progress form, passing its object, caption,
 * label and bar names.
 */
#include "readtagform.h"

namespace app {

// The two fields copy the base's Label and Bar pointers, which are read only after the base is
// constructed.
TReadTagForm::TReadTagForm(QWidget* owner, TLanguageFile language, QString pattern)
    : TProgressForm(owner, "TReadTagForm", "Reading tags from the files", "lbReadingTag", "pbReadTag",
                    std::move(pattern), std::move(language)),
      lbReadingTag(Label),
      pbReadTag(Bar) {}

}  // namespace app
