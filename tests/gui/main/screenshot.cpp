// Takes a picture of the main window on a folder, for the README: the window as a user
// sees it on first start, with one row selected and its tags in the editor.
// Usage: sonivex-screenshot FOLDER OUTPUT.png   (run under a display, e.g. xvfb-run)
// SONIVEX_PLAY=1 plays while the picture is taken (needs a sound server); SONIVEX_PLAY=silent
// plays on the silent engine, so the Player page shows what plays without one.
// SONIVEX_DIALOG=aGetTags selects every row and takes the dialog that action opens
// instead, with SONIVEX_MASK typed into its mask.
// SONIVEX_SKINS="Black Box,Daylight,High Contrast" takes the window in each of those
// skins in turn and puts the pictures side by side, scaled to SONIVEX_SKIN_WIDTH pixels
// each (640 unless given).

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QComboBox>
#include <QDialog>

#include "application.h"
#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "modaldialog.h"
#include "qtaudioengine.h"
#include "skinmanager.h"
#include "versionresource.h"

// The picture shows what the program shows, its about box included.
SONIVEX_VERSION_RESOURCE("sonivex", "Sonivex MP3 tag editor");

namespace {

// The real boxes and choosers, except the program's own dialog the picture is taken of:
// it is shown, pictured and closed by `Answer` instead of waiting for a user.
class TAnsweredDialogs : public app::TDialogSeam {
 public:
  explicit TAnsweredDialogs(std::unique_ptr<app::TDialogSeam> real) : Real_(std::move(real)) {}
  std::function<int(QDialog&)> Answer;

  bool Box(QWidget* parent, const app::TBoxRequest& request) override { return Real().Box(parent, request); }
  app::TBoxAnswer Ask(QWidget* parent, const app::TBoxRequest& request) override { return Real().Ask(parent, request); }
  app::TChoiceAnswer Choose(QWidget* parent, const app::TChoiceRequest& request) override {
    return Real().Choose(parent, request);
  }
  QString ChooseFolder(QWidget* parent, const app::TFolderRequest& request) override {
    return Real().ChooseFolder(parent, request);
  }
  QString OpenFileName(QWidget* parent, const app::TFileRequest& request) override {
    return Real().OpenFileName(parent, request);
  }
  QString SaveFileName(QWidget* parent, const app::TFileRequest& request) override {
    return Real().SaveFileName(parent, request);
  }
  bool OpenUrl(const QUrl& url) override { return Real().OpenUrl(url); }
  int Exec(QDialog& dialog) override { return Answer ? Answer(dialog) : Real().Exec(dialog); }

 private:
  app::TDialogSeam& Real() { return *Real_; }
  std::unique_ptr<app::TDialogSeam> Real_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sonivex-screenshot FOLDER OUTPUT.png\n");
    return 2;
  }
  app::TApplication application(argc, argv);
  QTemporaryDir settings;
  const QString ini = settings.filePath(QStringLiteral("Sonivex.ini"));
  {
    QSettings store(ini, QSettings::IniFormat);
    store.setValue(QStringLiteral("LastFolder"), QString::fromLocal8Bit(argv[1]));
    store.setValue(QStringLiteral("SearchSubDir"), 1);
    // SONIVEX_LANGUAGE=German shows the window in that language file's words.
    if (const QString language = qEnvironmentVariable("SONIVEX_LANGUAGE"); !language.isEmpty())
      store.setValue(QStringLiteral("Language"), language);
  }
  // SONIVEX_PLAY=1 plays the selected row through the desktop's sound output and takes
  // the picture while it plays, the spectrum moving.
  // SONIVEX_PLAY=silent plays it on the silent engine instead, which needs no sound
  // server: the Player page shows what plays and its time, the spectrum stays still.
  const bool silent = qEnvironmentVariable("SONIVEX_PLAY") == QLatin1String("silent");
  const bool play = silent || qEnvironmentVariableIntValue("SONIVEX_PLAY") != 0;
  if (play && !silent) app::SetAudioEngineFactory([] { return std::make_unique<app::TQtAudioEngine>(); });
  app::TMainForm form(ini);
  form.show();
  form.Start();
  int status = 1;
  auto* list = form.findChild<app::TFileListView*>(QStringLiteral("lvFileList"));
  QTimer::singleShot(1500, &form, [&] {
    list->SetSelected(2, true);
    if (play) {
      form.findChild<QAction*>(QStringLiteral("aPlay"))->trigger();
      QTest::qWait(1500);
    }
    // SONIVEX_PAGES=tbsTools,tsProperties turns to those pages of the ribbon and the editor.
    for (const QString& name : qEnvironmentVariable("SONIVEX_PAGES").split(u',', Qt::SkipEmptyParts))
      for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
        if (QWidget* page = tabs->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly)) tabs->setCurrentWidget(page);
        else if (int i = tabs->indexOf(tabs->findChild<QWidget*>(name)); i >= 0) tabs->setCurrentIndex(i);
    QApplication::processEvents();
    if (const QString action = qEnvironmentVariable("SONIVEX_DIALOG"); !action.isEmpty()) {
      for (int row = 0; row < list->Model()->Count(); ++row) list->SetSelected(row, true);
      auto seam = std::make_unique<TAnsweredDialogs>(app::SetDialogs(nullptr));
      seam->Answer = [&](QDialog& dialog) {
        dialog.show();
        auto* mask = dialog.findChild<QComboBox*>();
        if (mask && mask->isEditable() && qEnvironmentVariableIsSet("SONIVEX_MASK"))
          mask->setEditText(qEnvironmentVariable("SONIVEX_MASK"));
        QTest::qWait(300);
        status = dialog.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        return int(QDialog::Rejected);
      };
      app::SetDialogs(std::move(seam));
      if (auto* a = form.findChild<QAction*>(action)) a->trigger();
      QApplication::quit();
      return;
    }
    if (const QStringList skins = qEnvironmentVariable("SONIVEX_SKINS").split(u',', Qt::SkipEmptyParts);
        !skins.isEmpty()) {
      const int width = qEnvironmentVariableIsSet("SONIVEX_SKIN_WIDTH") ? qEnvironmentVariableIntValue("SONIVEX_SKIN_WIDTH")
                                                                       : 640;
      const int gap = 12;
      QList<QImage> shots;
      for (const QString& skin : skins) {
        // The window's own manager re-skins the program at once, as the skin dialog's OK does.
        form.Skins().SetSkinName(skin.trimmed());
        app::ApplyUseSkins(form.Skins(), true);
        QTest::qWait(300);
        shots << form.grab().toImage().scaledToWidth(width, Qt::SmoothTransformation);
      }
      int height = 0;
      for (const QImage& shot : shots) height = std::max(height, shot.height());
      QImage joined(int(shots.size()) * width + (int(shots.size()) - 1) * gap, height, QImage::Format_ARGB32);
      joined.fill(Qt::transparent);
      QPainter painter(&joined);
      for (int i = 0; i < shots.size(); ++i) painter.drawImage(i * (width + gap), 0, shots[i]);
      painter.end();
      status = joined.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
      QApplication::quit();
      return;
    }
    status = form.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    QApplication::quit();
  });
  application.exec();
  return status;
}
