// The folder load of the main window under the offscreen platform, as the scan
// benchmark measures it: the window is built first, then the clock runs from the start
// of LoadFolder to the sorted, counted list.
// Usage: window_load ROOT                    prints "load_seconds S rows N"
//                                            and "rss_kb K": resident memory after the load
//        window_load ROOT --cancel-after MS  presses Cancel MS ms into the load and
//                                            prints "cancel_latency_ms L rows N"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "application.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "readtagform.h"

namespace {

// The resident memory of this process now, in KB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--cancel-after") == 0)) {
    std::fprintf(stderr, "usage: window_load ROOT [--cancel-after MS]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TApplication application(argc, argv);
  QTemporaryDir settings;
  app::TMainForm form(settings.filePath(QStringLiteral("Sonivex.ini")));
  auto* list = form.findChild<app::TListViewExt*>(QStringLiteral("lvFileList"));
  form.ChangeSettings([](app::TMainSettings& s) { s.SearchSubDir = true; });
  form.show();
  QApplication::processEvents();
  const QString root = QString::fromLocal8Bit(argv[1]);

  QElapsedTimer clock;
  if (argc == 4) {
    const int after = std::stoi(argv[3]);
    qint64 pressedAt = -1;
    QTimer::singleShot(after, &form, [&] {
      if (auto* progress = form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm"))) {
        pressedAt = clock.nsecsElapsed();
        progress->btCancel->click();
      }
    });
    clock.start();
    form.LoadFolder(root);
    const qint64 end = clock.nsecsElapsed();
    if (pressedAt < 0) {
      std::fprintf(stderr, "window_load: the load ended before Cancel was pressed\n");
      return 1;
    }
    std::printf("cancel_latency_ms %.1f rows %d\n", double(end - pressedAt) / 1e6, list->Model()->Count());
    return 0;
  }
  clock.start();
  form.LoadFolder(root);
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  std::printf("load_seconds %.3f rows %d rss_kb %ld\n", seconds, list->Model()->Count(), ResidentKb());
  return 0;
}
