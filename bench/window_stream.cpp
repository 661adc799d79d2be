// The main window while a long folder load runs, under the offscreen platform: how soon
// the first rows are painted, how long the event loop is ever held up, and how soon
// Cancel ends the load. The window is built and shown first; the clock starts with
// LoadFolder. The cache lives where SONIVEX_CACHE_DIR says (the script gives each run a
// folder of its own, empty for a first open, filled for a second); --no-cache turns it
// off in the window's settings.
//
// Usage: window_stream ROOT [options]
//   --open-ms MS       every open of a file waits MS milliseconds first (a cold disk)
//   --first-rows       stop (Cancel) once the first rows are painted; prints
//                      "first_rows_ms T rows_found N"
//   --cancel-after MS  press Cancel MS ms into the load; prints "cancel_latency_ms L"
//   --no-cache         load without the tag cache
//   --reload           load the folder once before the clock starts, so the measured load
//                      first frees a full list (F5 on a loaded folder)
//   --idle S           load nothing: the window idles S seconds with the same pulse, the
//                      floor of the pauses a busy machine gives any program's loop
// Always prints "load_seconds S rows N max_gap_ms G gaps_over_50ms K ticks T": the
// longest time between two ticks of a 1 ms timer from the start of LoadFolder until
// 300 ms after its return (the list's layout and paint of the sorted rows come then),
// and how many gaps were longer than 50 ms. WINDOW_STREAM_TRACE=1 names each gap over
// 25 ms on stderr.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "application.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "readtagform.h"
#include "sleepingfilesystem.h"

namespace {

// Notes the first paint of the list's viewport while it holds rows.
class TFirstRowsPaint : public QObject {
 public:
  TFirstRowsPaint(app::TListViewExt& list, const QElapsedTimer& clock) : List_(list), Clock_(clock) {
    list.viewport()->installEventFilter(this);
  }
  qint64 At() const { return At_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && At_ < 0 && Clock_.isValid() && List_.Rows()->Count() > 0)
      At_ = Clock_.nsecsElapsed();
    return QObject::eventFilter(watched, event);
  }

 private:
  app::TListViewExt& List_;
  const QElapsedTimer& Clock_;
  qint64 At_ = -1;
};

void PressCancel(app::TMainForm& form) {
  if (auto* progress = form.findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm"))) progress->btCancel->click();
  else form.CancelLoad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_stream ROOT [--open-ms MS] [--first-rows] [--cancel-after MS] [--no-cache]\n");
    return 2;
  }
  double openMs = 0;
  bool firstRows = false, noCache = false, reload = false;
  int cancelAfter = -1;
  double idle = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--open-ms") == 0 && i + 1 < argc) openMs = std::stod(argv[++i]);
    else if (std::strcmp(argv[i], "--first-rows") == 0) firstRows = true;
    else if (std::strcmp(argv[i], "--cancel-after") == 0 && i + 1 < argc) cancelAfter = std::stoi(argv[++i]);
    else if (std::strcmp(argv[i], "--no-cache") == 0) noCache = true;
    else if (std::strcmp(argv[i], "--reload") == 0) reload = true;
    else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idle = std::stod(argv[++i]);
    else {
      std::fprintf(stderr, "window_stream: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TApplication application(argc, argv);
  QTemporaryDir settings;
  const QString ini = settings.filePath(QStringLiteral("Sonivex.ini"));
  if (noCache) QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("UseTagCache"), 0);
  bench::TSleepingFileSystem slow(std::chrono::microseconds(qint64(openMs * 1000)));
  app::TMainForm form(ini, nullptr, slow);
  auto* list = form.findChild<app::TListViewExt*>(QStringLiteral("lvFileList"));
  form.ChangeSettings([](app::TMainSettings& s) { s.SearchSubDir = true; });
  form.resize(1000, 700);
  form.show();
  QApplication::processEvents();
  const QString root = QString::fromLocal8Bit(argv[1]);
  if (reload) form.LoadFolder(root);

  QElapsedTimer clock;
  TFirstRowsPaint firstPaint(*list, clock);
  // The event loop's pulse: a 1 ms timer; the longest time between two of its ticks is
  // the longest the window could not answer.
  qint64 lastTick = 0, maxGap = 0;
  int ticks = 0, longGaps = 0;
  const auto tick = [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 gap = now - lastTick;
    if (gap > maxGap) maxGap = gap;
    if (gap > 50'000'000) ++longGaps;
    if (gap > 25'000'000 && qEnvironmentVariableIsSet("WINDOW_STREAM_TRACE"))
      std::fprintf(stderr, "gap %.1f ms at %.3f s, %d rows, loading %d\n", double(gap) / 1e6, double(now) / 1e9,
                   list->Model()->Count(), int(form.Loading()));
    lastTick = now;
    ++ticks;
  };
  QTimer pulse;
  pulse.setTimerType(Qt::PreciseTimer);
  pulse.setInterval(1);
  QObject::connect(&pulse, &QTimer::timeout, tick);

  qint64 cancelledAt = -1;
  QTimer watcher;  // presses Cancel once its moment has come
  watcher.setInterval(1);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (cancelledAt >= 0 || !form.Loading()) return;
    const bool now = firstRows ? firstPaint.At() >= 0 : clock.nsecsElapsed() >= qint64(cancelAfter) * 1'000'000;
    if (!now) return;
    cancelledAt = clock.nsecsElapsed();
    PressCancel(form);
  });
  if (firstRows || cancelAfter >= 0) watcher.start();

  pulse.start();
  clock.start();
  if (idle >= 0) {
    QEventLoop idling;
    QTimer::singleShot(int(idle * 1000), &idling, &QEventLoop::quit);
    idling.exec();
  } else {
    form.LoadFolder(root);
  }
  const qint64 end = clock.nsecsElapsed();
  watcher.stop();
  // What the list does once the load has returned (its layout of the rows in their new
  // order, the first paint of the sorted list) holds the loop up as well: the pulse
  // goes on for a moment.
  QEventLoop settle;
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  pulse.stop();

  if (firstRows) {
    if (firstPaint.At() < 0) {
      std::fprintf(stderr, "window_stream: no rows were painted before the load ended\n");
      return 1;
    }
    std::printf("first_rows_ms %.1f ", double(firstPaint.At()) / 1e6);
  }
  if (cancelAfter >= 0 || firstRows) {
    if (cancelledAt < 0) {
      std::fprintf(stderr, "window_stream: the load ended before Cancel was pressed\n");
      return 1;
    }
    std::printf("cancel_latency_ms %.1f ", double(end - cancelledAt) / 1e6);
  }
  std::printf("load_seconds %.3f rows %d max_gap_ms %.1f gaps_over_50ms %d ticks %d\n", double(end) / 1e9,
              list->Model()->Count(), double(maxGap) / 1e6, longGaps, ticks);
  return 0;
}
