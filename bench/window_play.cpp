// What playing costs the processor: the main window (offscreen) plays a file through the
// real sound output with the spectrum shown, and the process's processor time over a
// stretch of playing is set against the wall time of that stretch, as a share of one
// core. The floor is the same window idle over the same stretch.
// Usage: window_play FILE.mp3 [SECONDS]   (needs a sound server; scripts/bench-player
// starts a private one with a null sink)

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <QAction>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>

#include "application.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "qtaudioengine.h"

namespace {

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The share of one core the process used while the event loop ran for `ms`.
double CoreShare(int ms) {
  QElapsedTimer wall;
  const double before = ProcessSeconds();
  wall.start();
  QTest::qWait(ms);
  return (ProcessSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_play FILE.mp3 [SECONDS]\n");
    return 2;
  }
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
  app::TApplication application(argc, argv);
  app::SetAudioEngineFactory([] { return std::make_unique<app::TQtAudioEngine>(); });
  QTemporaryDir settings;
  app::TMainForm form(settings.filePath(QStringLiteral("Sonivex.ini")));
  auto* list = form.findChild<app::TListViewExt*>(QStringLiteral("lvFileList"));
  auto* ribbon = form.findChild<QTabWidget*>(QStringLiteral("pcRibbon"));
  form.show();
  const std::filesystem::path file(argv[1]);
  form.LoadFolder(QString::fromStdString(file.parent_path().string()));
  if (list->Model()->Count() < 1) {
    std::fprintf(stderr, "window_play: no file listed\n");
    return 1;
  }
  // The Player tab shown, as a user watching the spectrum has it.
  ribbon->setCurrentWidget(ribbon->findChild<QWidget*>(QStringLiteral("tbsPlayer")));
  QTest::qWait(500);
  const double idle = CoreShare(seconds * 1000);
  list->SetSelected(0, true);
  form.findChild<QAction*>(QStringLiteral("aPlay"))->trigger();
  if (form.Player().PlayerMode() != app::bpmPlay) {
    std::fprintf(stderr, "window_play: the file does not play (no sound server?)\n");
    return 1;
  }
  QTest::qWait(500);  // past the start
  const double playing = CoreShare(seconds * 1000);
  std::printf("window idle (floor)            %6.2f %% of one core\n", idle * 100);
  std::printf("playing, spectrum shown        %6.2f %% of one core  (target under 5 %%)\n", playing * 100);
  std::printf("playing over idle              %6.2f x\n", idle > 0 ? playing / idle : 0.0);
  form.findChild<QAction*>(QStringLiteral("aStopPlay"))->trigger();
  return 0;
}
