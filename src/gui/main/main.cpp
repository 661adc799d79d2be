// The desktop program: one main window on the user's last folder, playing through the
// desktop's sound output.

#include "application.h"
#include "mainform.h"
#include "qtaudioengine.h"

int main(int argc, char** argv) {
  app::TApplication application(argc, argv);
  app::InstallTagErrorBox();
  app::SetAudioEngineFactory([] { return std::make_unique<app::TQtAudioEngine>(); });
  app::TMainForm form;
  // A start that cannot go on has said why in a box; the run fails.
  if (form.FatalStartError()) return 1;
  form.show();
  form.Start();
  return application.exec();
}
