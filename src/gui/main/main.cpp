// The desktop program: one main window on the user's last folder.

#include "application.h"
#include "mainform.h"

int main(int argc, char** argv) {
  app::TApplication application(argc, argv);
  app::InstallTagErrorBox();
  app::TMainForm form;
  form.show();
  form.Start();
  return application.exec();
}
