#pragma once
// The main window as a test reaches it: its actions, controls and menus by their object
// names, as the accessibility walk and a user's script reach them, never through the
// window's members. Each lookup fails the test when the name is not there.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QString>

#include "editorpanelframe.h"
#include "filelistmodel.h"
#include "listviewext.h"
#include "mainform.h"

namespace testutil {

// The control (or menu, timer, action) of `window` named `name`.
template <class T>
T* Part(const QObject& window, const char* name) {
  T* part = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(part, nullptr) << "no " << name;
  return part;
}

// The window's action `name` ("aSaveTag"): triggering it is choosing it.
inline QAction* FindAction(const QObject& window, const char* name) { return Part<QAction>(window, name); }

inline app::TFileListView* FileList(const QObject& window) { return Part<app::TFileListView>(window, "lvFileList"); }
inline app::TEditorPanelFrame* EditorPanel(const QObject& window) {
  return Part<app::TEditorPanelFrame>(window, "EditorPanel");
}

// The status bar's cell `panel` (0 to 5) as it reads.
inline QString PanelText(const QObject& window, int panel) {
  return Part<QLabel>(window, QStringLiteral("StatusPanel%1").arg(panel).toLatin1().constData())->text();
}
// The status bar's line on what the last save, Get Tags, Copy Tag or undone renaming
// did; empty while it is hidden.
inline QString ResultLine(const QObject& window) {
  const QLabel* line = Part<QLabel>(window, "StatusResult");
  return line->isHidden() ? QString() : line->text();
}

}  // namespace testutil
