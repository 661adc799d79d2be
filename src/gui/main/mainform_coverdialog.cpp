// The main window's Edit Cover dialog: it edits a copy of the editor panel's pictures,
// and OK puts the edited list back into the panel, which shows it. Nothing is written
// here: the pictures reach the files with the panel's next save.

#include <algorithm>

#include <QAction>
#include <QCheckBox>

#include "coverlisteditor.h"
#include "editcoverform.h"
#include "editorpanelframe.h"
#include "langcatalogue.h"
#include "mainform.h"

namespace app {

namespace {

bool SamePictures(const std::vector<TID3Pictures>& a, const std::vector<TID3Pictures>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TID3Pictures& x, const TID3Pictures& y) {
    return x.Description == y.Description && x.ImageType == y.ImageType && x.PictureType == y.PictureType &&
           x.PictureData == y.PictureData && x.MIMEType == y.MIMEType;
  });
}

}  // namespace

TCoverListTexts TMainForm::CoverTexts() const {
  TCoverListTexts texts;
  texts.NoPictureWarning = LangResource_.Message(90028);
  texts.ReplacePattern = LangResource_.Message(90015);
  texts.SizePattern = LangResource_.Message(30079);
  texts.DecimalSeparator = DecimalSeparator_;
  texts.CoverFileName = LangResource_.Message(90017);
  texts.AddLoadedQuestion = LangResource_.Message(kMessageAddLoadedCover);
  texts.Format22 = Settings_.VersionToSave == int(tags::ive2_2);
  return texts;
}

void TMainForm::EditCoverArt() {
  TEditCoverForm dialog(this, Editor_->ListPictures, CoverTexts(), LangResource_.LoadLanguageFile());
  RunDialog(dialog);
  if (!dialog.Result()) return;
  std::vector<TID3Pictures> pictures = *dialog.Result();
  // A changed list is the user's edit, as typing into a field is: its box is ticked, so
  // a save into several files writes it, and leaving the file asks to save it first.
  const bool changed = !SamePictures(pictures, Editor_->ListPictures);
  Editor_->ListPictures = std::move(pictures);
  Editor_->ShowPictures();
  if (!changed) return;
  Editor_->EditorBoxes[efPicture]->setChecked(true);
  Editor_->SetModified(true);
}

}  // namespace app
