// The list view with many rows: filling, sorting by each kind of column, the selection
// helpers and painting one screen, each timed once on a fresh order.
// Usage: list_bench [ROWS]   (default 100,000)

#include <cstdio>
#include <random>
#include <string>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QPixmap>

#include "application.h"
#include "filerow.h"
#include "filelistmodel.h"

namespace {

// Rows that look like a large library: names, sizes, artists, durations and dates.
std::vector<app::TFileRow> MakeRows(int count) {
  // A fixed seed makes every run sort and paint the same rows.
  std::mt19937 random(7);
  std::vector<app::TFileRow> rows;
  rows.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    app::TFileRow row;
    auto& t = row.Cells;
    // One random value feeds every column: r = 1234 gives "47 - Track 1234.mp3", size 2001234,
    // "Artist 237" and duration "10:34".
    const unsigned r = random();
    t[app::fcFileName] = QStringLiteral("%1 - Track %2.mp3").arg(r % 99 + 1, 2, 10, QLatin1Char('0')).arg(r % 100003);
    t[app::fcFileSize] = QString::number(2000000 + r % 9000000);
    t[app::fcArtist] = QStringLiteral("Artist %1").arg(r % 997);
    t[app::fcDuration] =
        QStringLiteral("%1:%2").arg(r % 12, 2, 10, QLatin1Char('0')).arg(r % 60, 2, 10, QLatin1Char('0'));
    t[app::fcDate] = QStringLiteral("%1/%2/20%3 %4:%5")
                         .arg(r % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(r % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(r % 25, 2, 10, QLatin1Char('0'))
                         .arg(r % 24, 2, 10, QLatin1Char('0'))
                         .arg(r % 60, 2, 10, QLatin1Char('0'));
    row.ImageIndex = 2;
    row.Data = app::TFileData{double(r % 600), i, t[app::fcFileName], 0, {}};
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::stoi(argv[1]) : 100000;
  // This applies only when QT_QPA_PLATFORM is unset or empty, so the bench runs without a display
  // while a platform the user chose is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TApplication application(argc, argv);
  // The file list itself, showing the five columns the rows fill.
  app::TFileListView list;
  // Every other column is hidden so that painting covers only the five columns the rows fill.
  for (int column = 0; column < app::kFileColumnCount; ++column)
    list.SetColumnVisible(column, column == app::fcFileName || column == app::fcFileSize || column == app::fcArtist ||
                                      column == app::fcDuration || column == app::fcDate);
  list.resize(900, 600);
  list.show();
  // Lets the first show and layout finish before any step is timed.
  QApplication::processEvents();

  QElapsedTimer clock;
  // Each step's time includes the events it queued, because processEvents runs inside the timed
  // region.
  const auto step = [&](const char* name, auto&& work) {
    clock.start();
    work();
    QApplication::processEvents();
    std::printf("%-32s %9.1f ms\n", name, double(clock.nsecsElapsed()) / 1e6);
  };
  std::vector<app::TFileRow> rows = MakeRows(count);
  std::printf("%d rows\n", count);
  // The rows are moved into the model, so the local vector is not used again.
  step("fill", [&] { list.Model()->AddRows(std::move(rows)); });
  // The order is set first so that the sorts which follow use it.
  list.SetSortOrder(app::soAscending);
  step("sort by name (text, no case)", [&] { list.SetSortColumn(app::fcFileName); });
  step("sort by size (numeric)", [&] { list.SetSortColumn(app::fcFileSize); });
  step("sort by duration (time)", [&] { list.SetSortColumn(app::fcDuration); });
  step("sort by date (date and time)", [&] { list.SetSortColumn(app::fcDate); });
  // Emits the header's click signal for the column already sorted, so the view runs its own click
  // handling as if the user had clicked.
  step("header click: descending", [&] { emit list.header()->sectionClicked(app::fcDate); });
  step("select all", [&] { list.SelectAll(); });
  // Sorts on a new column while every row is selected.
  step("sort with all selected", [&] { list.SetSortColumn(app::fcArtist); });
  step("invert selection", [&] { list.InvertSelection(); });
  step("unselect all", [&] { list.UnselectAll(); });
  // grab renders the visible widget into a pixmap; the image itself is discarded.
  step("paint one screen", [&] { (void)list.grab(); });
  step("scroll to the end and paint", [&] {
    // Moves to the last rows so that the grab paints a screen far from the top.
    list.scrollToBottom();
    (void)list.grab();
  });
  return 0;
}
