#pragma once
// The progress windows of the batch operations (saving, pasting, removing tags): modeless,
// on top, centred on the main window, shown without taking the focus. Cancel ends the
// batch after the file at hand. They differ only in their names and texts. Each is what
// the batch runner reports to: progress, the events, Cancel.

#include <QDialog>

#include "batchrunner.h"
#include "langfile.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace app {

class TProgressForm : public QDialog, public TBatchProgress {
  Q_OBJECT
 public:
  // `formClass` is the window's name in the language files; `labelName` and `barName`
  // name its label and bar; `pattern` is the progress text ("... file %d of %d").
  TProgressForm(QWidget* owner, const char* formClass, const char* caption, const char* labelName,
                const char* barName, QString pattern, TLanguageFile language);

  // Shows the window centred on its owner without activating it.
  void ShowCentred();
  // Bar = done / total x 100 rounded; the label is the pattern with done and total.
  void SetProgress(int done, int total) override;
  // Pending events of the whole program, so the bar paints and Cancel is pressed.
  void RunEvents() override;
  // True once Cancel was pressed (the window's result is then Cancel).
  bool Cancelled() const override { return Cancelled_; }

  QLabel* Label;
  QProgressBar* Bar;
  QPushButton* btCancel;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  static constexpr int kWidth = 360;  // the least width, enough for English
  QString FormClass_;
  QString Pattern_;
  bool Cancelled_ = false;
  TLanguageFile Language_;
};

// "Write tags to files": saving, synchronising.
class TSaveTagForm : public TProgressForm {
  Q_OBJECT
 public:
  TSaveTagForm(QWidget* owner, QString pattern = QStringLiteral("Writing metadata to file %d of %d"),
               TLanguageFile language = {});
};

// "Pasting tag to files".
class TPasteTagForm : public TProgressForm {
  Q_OBJECT
 public:
  TPasteTagForm(QWidget* owner, QString pattern = QStringLiteral("Pasting metadata to file %d of %d"),
                TLanguageFile language = {});
};

// "Removing tags from files".
class TRemoveTagForm : public TProgressForm {
  Q_OBJECT
 public:
  TRemoveTagForm(QWidget* owner, QString pattern = QStringLiteral("Removing metadata from file %d of %d"),
                 TLanguageFile language = {});
};

}  // namespace app
