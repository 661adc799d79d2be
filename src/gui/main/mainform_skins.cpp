// The main window's skin dialog (aSelectSkin): the dialog previews on its own and, on
// OK, hands back the folder and the skin; the window's manager takes them and re-skins
// the application at once when skins are on.

#include <QAction>

#include "langcatalogue.h"
#include "mainform.h"
#include "selectskinform.h"

namespace app {

void TMainForm::ConnectSkinActions() {
  connect(Act(aSelectSkin), &QAction::triggered, this, &TMainForm::SelectSkin);
}

void TMainForm::SelectSkin() {
  std::optional<TSkinChoice> choice;
  {
    TSelectSkinForm dialog(this, SkinManager_, LangResource_.LoadLanguageFile(),
                           {LangResource_.Message(30091), LangResource_.Message(30086)});
    RunDialog(dialog);
    choice = dialog.Choice();
  }
  if (!choice) return;  // Cancel changes nothing
  SkinManager_.SetSkinDirectory(choice->Folder);
  SkinManager_.SetSkinName(choice->Name);
  // A skin chosen while the stored one could not be found shows now when skins are on
  // (the dialog lists only skins it found, built-in ones even for a folder that does not
  // exist); with skins off it waits for them to be switched on. The settings follow the
  // manager, so the settings dialog hands back what was chosen here.
  if (Settings_.UseSkins && !SkinManager_.Active() && SkinManager_.HasSkin(SkinManager_.SkinName()))
    SkinManager_.SetActive(true);
  StoreSkinValues(SkinManager_, Settings_);
}

}  // namespace app
