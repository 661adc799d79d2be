// The desktop program: one main window on the user's last folder, playing through the
// desktop's sound output.

#include <cstdio>
#include <cstring>

#include "application.h"
#include "mainform.h"
#include "qtaudioengine.h"
#include "versionresource.h"

SONIVEX_VERSION_RESOURCE("sonivex", "Sonivex MP3 tag editor");

int main(int argc, char** argv) {
  // Answered before any window exists, so they work without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("sonivex " SONIVEX_VERSION " (commit " SONIVEX_COMMIT ")");
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::puts(
          "Usage: sonivex [OPTIONS]\n"
          "\n"
          "Sonivex, an MP3 tag editor and music manager: opens the last folder in its window.\n"
          "\n"
          "Options:\n"
          "  -h, --help     Show this help and exit.\n"
          "  --version      Show the version and exit.\n"
          "\n"
          "Qt's own options (such as -platform offscreen) are accepted too.\n"
          "The command-line companion for scripts is sonivex-cli.");
      return 0;
    }
  }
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
