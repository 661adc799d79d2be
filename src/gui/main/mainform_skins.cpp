// The main window's skin dialog (aSelectSkin): the dialog previews on its own and, on
// OK, hands back the folder and the skin; the window's manager takes them and re-skins
// the application at once when skins are on.

#include <QAction>

#include "langcatalogue.h"
#include "mainform.h"
#include "selectskinform.h"

namespace app {

void TMainForm::ConnectSkinActions() {
  connect(Action("aSelectSkin"), &QAction::triggered, this, &TMainForm::SelectSkin);
}

void TMainForm::SelectSkin() {
  std::optional<TSkinChoice> choice;
  {
    TSelectSkinForm dialog(this, SkinManager, LangResource.LoadLanguageFile(),
                           {LangResource.Message(30091), LangResource.Message(30086)});
    RunDialog(dialog);
    choice = dialog.Choice();
  }
  if (!choice) return;  // Cancel changes nothing
  SkinManager.SetSkinDirectory(choice->Folder);
  SkinManager.SetSkinName(choice->Name);
  // A skin chosen while the stored one could not be found shows now when skins are on
  // (the dialog lists only skins it found, built-in ones even for a folder that does not
  // exist); with skins off it waits for them to be switched on. The settings follow the
  // manager, so the settings dialog hands back what was chosen here.
  if (Settings.UseSkins && !SkinManager.Active() && SkinManager.HasSkin(SkinManager.SkinName()))
    SkinManager.SetActive(true);
  StoreSkinValues(SkinManager, Settings);
}

}  // namespace app
