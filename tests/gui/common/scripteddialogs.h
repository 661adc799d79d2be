#pragma once
// A dialog seam for window tests: every box and chooser is recorded and answered at
// once from a script, so no test waits on a real modal window.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QDialog>

#include <gtest/gtest.h>

#include "modaldialog.h"

namespace testutil {

class TScriptedDialogs : public app::TDialogSeam {
 public:
  std::vector<app::TBoxRequest> Boxes;
  std::vector<app::TFolderRequest> FolderRequests;
  std::deque<bool> BoxAnswers;        // the answer of each box; empty: Yes/OK
  std::deque<QString> FolderAnswers;  // empty: Cancel
  std::deque<app::TBoxAnswer> AskAnswers;  // the answer of each Yes/No/Cancel question; empty: Cancel

  bool Box(QWidget*, const app::TBoxRequest& request) override {
    Boxes.push_back(request);
    if (BoxAnswers.empty()) return true;
    const bool answer = BoxAnswers.front();
    BoxAnswers.pop_front();
    return answer;
  }
  app::TBoxAnswer Ask(QWidget*, const app::TBoxRequest& request) override {
    Boxes.push_back(request);
    if (AskAnswers.empty()) return app::baCancel;
    const app::TBoxAnswer answer = AskAnswers.front();
    AskAnswers.pop_front();
    return answer;
  }
  // The questions with buttons of their own, and their answers; empty: the escape
  // button, without "for all".
  std::vector<app::TChoiceRequest> ChoiceRequests;
  std::deque<app::TChoiceAnswer> ChoiceAnswers;
  app::TChoiceAnswer Choose(QWidget*, const app::TChoiceRequest& request) override {
    ChoiceRequests.push_back(request);
    if (ChoiceAnswers.empty()) return {request.EscapeButton, false};
    const app::TChoiceAnswer answer = ChoiceAnswers.front();
    ChoiceAnswers.pop_front();
    return answer;
  }
  QString ChooseFolder(QWidget*, const app::TFolderRequest& request) override {
    FolderRequests.push_back(request);
    if (FolderAnswers.empty()) return {};
    QString answer = FolderAnswers.front();
    FolderAnswers.pop_front();
    return answer;
  }
  QString OpenFileName(QWidget*, const app::TFileRequest&) override {
    ADD_FAILURE() << "unexpected open-file chooser";
    return {};
  }
  std::vector<app::TFileRequest> SaveRequests;
  std::deque<QString> SaveAnswers;  // the file chosen, an empty one for Cancel
  QString SaveFileName(QWidget*, const app::TFileRequest& request) override {
    SaveRequests.push_back(request);
    if (SaveAnswers.empty()) {
      ADD_FAILURE() << "unexpected save-file chooser";
      return {};
    }
    QString answer = SaveAnswers.front();
    SaveAnswers.pop_front();
    return answer;
  }
  // The choosers that offer a choice beside the file (the text encoding): each request,
  // and the answers (an empty path for Cancel) with the choice made.
  std::vector<app::TFileRequest> OpenRequests;
  std::deque<app::TFileAnswer> OpenChoiceAnswers;
  std::deque<app::TFileAnswer> SaveChoiceAnswers;
  app::TFileAnswer OpenFileChoice(QWidget*, const app::TFileRequest& request) override {
    OpenRequests.push_back(request);
    if (OpenChoiceAnswers.empty()) {
      ADD_FAILURE() << "unexpected open-file chooser";
      return {{}, request.Choice};
    }
    app::TFileAnswer answer = OpenChoiceAnswers.front();
    OpenChoiceAnswers.pop_front();
    return answer;
  }
  app::TFileAnswer SaveFileChoice(QWidget*, const app::TFileRequest& request) override {
    SaveRequests.push_back(request);
    if (SaveChoiceAnswers.empty()) {
      ADD_FAILURE() << "unexpected save-file chooser";
      return {{}, request.Choice};
    }
    app::TFileAnswer answer = SaveChoiceAnswers.front();
    SaveChoiceAnswers.pop_front();
    return answer;
  }
  std::vector<QColor> ColorRequests;        // the colour each chooser started at
  std::deque<std::optional<QColor>> ColorAnswers;  // empty: Cancel
  std::optional<QColor> ChooseColor(QWidget*, const QColor& initial, const QString&) override {
    ColorRequests.push_back(initial);
    if (ColorAnswers.empty()) return std::nullopt;
    const std::optional<QColor> answer = ColorAnswers.front();
    ColorAnswers.pop_front();
    return answer;
  }
  // The program's own dialogs (RunDialog): the function that answers each, setting its
  // controls and pressing a button, in place of the nested loop of exec(); a dialog
  // opened without one is a failure, answered with Cancel.
  std::function<int(QDialog&)> ExecDialog;
  int Exec(QDialog& dialog) override {
    if (ExecDialog) return ExecDialog(dialog);
    ADD_FAILURE() << "unexpected dialog " << dialog.objectName().toStdString();
    return QDialog::Rejected;
  }
  std::vector<QUrl> OpenedUrls;
  std::deque<bool> OpenUrlAnswers;  // whether a viewer took each page; empty: taken
  bool OpenUrl(const QUrl& url) override {
    OpenedUrls.push_back(url);
    if (OpenUrlAnswers.empty()) return true;
    const bool answer = OpenUrlAnswers.front();
    OpenUrlAnswers.pop_front();
    return answer;
  }
};

// Installs a scripted seam for as long as it lives.
class TDialogScript {
 public:
  TDialogScript() {
    auto seam = std::make_unique<TScriptedDialogs>();
    Seam_ = seam.get();
    Previous_ = app::SetDialogs(std::move(seam));
  }
  ~TDialogScript() { app::SetDialogs(std::move(Previous_)); }
  TScriptedDialogs* operator->() { return Seam_; }
  TScriptedDialogs& operator*() { return *Seam_; }

 private:
  TScriptedDialogs* Seam_;
  std::unique_ptr<app::TDialogSeam> Previous_;
};

}  // namespace testutil
