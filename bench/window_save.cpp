// Save Tags of the main window under the offscreen platform, as the save benchmark
// measures it: the folder is loaded and every row selected first; then the clock runs
// from the trigger of aSaveTag with only Album checked to the end of the batch.
// Usage: window_save ROOT ALBUM                    prints "save_seconds S rows N"
//        window_save ROOT ALBUM --cancel-after MS  presses Cancel MS ms into the save
//                                                  and prints "cancel_latency_ms L"
// The window writes the ID3v2 tag only (WriteTag 1), as `sonivex-cli set` does.

#include <cstdio>
#include <cstring>
#include <string>

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "application.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "progressforms.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--cancel-after") == 0)) {
    std::fprintf(stderr, "usage: window_save ROOT ALBUM [--cancel-after MS]\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TApplication application(argc, argv);
  QTemporaryDir settings;
  app::TMainForm form(settings.filePath(QStringLiteral("Sonivex.ini")));
  auto* list = form.findChild<app::TListViewExt*>(QStringLiteral("lvFileList"));
  form.ChangeSettings([](app::TMainSettings& s) {
    s.SearchSubDir = true;
    s.WriteTag = app::rtID3v2;
    s.ConfirmSavingTags = false;
  });
  form.show();
  QApplication::processEvents();
  form.LoadFolder(QString::fromLocal8Bit(argv[1]));
  list->SelectAll();
  QApplication::processEvents();
  auto* album = form.findChild<QLineEdit*>(QStringLiteral("edAlbum"));
  auto* checkAlbum = form.findChild<QCheckBox*>(QStringLiteral("cbxAlbum"));
  QAction* save = form.findChild<QAction*>(QStringLiteral("aSaveTag"));
  if (!album || !checkAlbum || !save) {
    std::fprintf(stderr, "window_save: the window lacks edAlbum, cbxAlbum or aSaveTag\n");
    return 1;
  }
  for (QCheckBox* box : form.findChildren<QCheckBox*>())
    if (box->objectName().startsWith(QStringLiteral("cbx"))) box->setChecked(box == checkAlbum);
  album->setText(QString::fromLocal8Bit(argv[2]));
  const int rows = list->SelectedCount();

  QElapsedTimer clock;
  if (argc == 5) {
    qint64 pressedAt = -1;
    QTimer::singleShot(std::stoi(argv[4]), &form, [&] {
      if (auto* progress = form.findChild<app::TSaveTagForm*>()) {
        pressedAt = clock.nsecsElapsed();
        progress->btCancel->click();
      }
    });
    clock.start();
    save->trigger();
    const qint64 end = clock.nsecsElapsed();
    if (pressedAt < 0) {
      std::fprintf(stderr, "window_save: the save ended before Cancel was pressed\n");
      return 1;
    }
    std::printf("cancel_latency_ms %.1f\n", double(end - pressedAt) / 1e6);
    return 0;
  }
  clock.start();
  save->trigger();
  std::printf("save_seconds %.3f rows %d\n", double(clock.nsecsElapsed()) / 1e9, rows);
  return 0;
}
