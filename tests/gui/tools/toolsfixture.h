#pragma once
// The main window over a temporary folder of small MP3 files, for the file-name tools'
// dialogs: the files, the selection, the dialog answered by a function instead of a
// nested loop, and the accessibility walk every dialog gets.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

#include "listviewext.h"
#include "filelistmodel.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"

namespace toolstest {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

// An environment variable set for as long as the object lives.
class TEnvironment {
 public:
  TEnvironment(const char* name, const std::string& value)
      : Name_(name), Had_(qEnvironmentVariableIsSet(name)), Old_(qgetenv(name)) {
    qputenv(name, QByteArray::fromStdString(value));
  }
  ~TEnvironment() {
    if (Had_) qputenv(Name_, Old_);
    else qunsetenv(Name_);
  }

 private:
  const char* Name_;
  bool Had_;
  QByteArray Old_;
};

class TToolsTest : public testing::Test {
 protected:
  std::string Music() const { return Root.Path() + "/music"; }
  std::string MusicFile(const std::string& name) const { return Music() + "/" + name; }
  void Put(const std::string& name, const mp3::Bytes& content) {
    std::filesystem::create_directories(Music());
    testutil::WriteFile(MusicFile(name), content);
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(MusicFile(name)); }

  app::TMainForm& Open() {
    Form = std::make_unique<app::TMainForm>(Q(Root.File("Sonivex.ini")));
    Form->SetEventInterval(0);
    Form->SelectFolder(Q(Music()));
    return *Form;
  }
  void Select(std::initializer_list<int> rows) {
    testutil::FileList(*Form)->UnselectAll();
    for (int row : rows) testutil::FileList(*Form)->SetSelected(row, true);
  }
  QString Cell(int row, app::TFileColumn column) const { return testutil::FileList(*Form)->Model()->Row(row).Cells[column]; }
  QString RowPath(int row) const { return Form->FileData(row)->Path; }
  // Runs the action with `answer` as the dialog's whole life; gives back how often a
  // dialog was opened.
  template <class TDialog>
  int Run(const char* action, const std::function<void(TDialog&)>& answer) {
    int opened = 0;
    Dialogs->ExecDialog = [&](QDialog& dialog) {
      ++opened;
      auto* typed = dynamic_cast<TDialog*>(&dialog);
      EXPECT_TRUE(typed);
      if (typed) answer(*typed);
      // Closed as Close would close it, if the answer left it open.
      dialog.done(QDialog::Rejected);
      return dialog.result();
    };
    testutil::FindAction(*Form, action)->trigger();
    Dialogs->ExecDialog = nullptr;
    return opened;
  }

  testutil::TTempFolder Root;
  testutil::TDialogScript Dialogs;
  std::unique_ptr<app::TMainForm> Form;
};

// Parts Qt builds inside another control are announced as that control.
inline bool InsideAnotherControl(const QWidget* widget) {
  for (const QObject* parent = widget->parent(); parent; parent = parent->parent())
    if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent) ||
        qobject_cast<const QHeaderView*>(parent) || qobject_cast<const QScrollBar*>(parent))
      return true;
  return false;
}

// The controls of `dialog` a user reaches without an accessible name or an object name.
inline QStringList Unnamed(QWidget& dialog) {
  QStringList unnamed;
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QHeaderView*>(widget) || InsideAnotherControl(widget))
      continue;
    const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                         qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
                         qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget);
    if (!control) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (widget->objectName().isEmpty() || !accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                 : widget->objectName());
  }
  return unnamed;
}

}  // namespace toolstest
