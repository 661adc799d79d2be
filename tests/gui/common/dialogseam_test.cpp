// The program's own dialogs run through the dialog seam: a test's script answers them,
// and one opened with no answer ready fails the test instead of waiting on exec().

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>

#include "modaldialog.h"
#include "scripteddialogs.h"

namespace {

TEST(DialogSeam, TheScriptAnswersTheProgramsDialogs) {
  testutil::TDialogScript dialogs;
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("AskedForm"));
  int opened = 0;
  dialogs->ExecDialog = [&](QDialog& asked) {
    ++opened;
    EXPECT_EQ(&asked, &dialog);
    asked.accept();
    return asked.result();
  };
  EXPECT_EQ(app::RunDialog(dialog), QDialog::Accepted);
  EXPECT_EQ(opened, 1);
}

TEST(DialogSeam, ADialogNoScriptAnswersFailsAsCancelled) {
  testutil::TDialogScript dialogs;
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("UnexpectedForm"));
  int result = QDialog::Accepted;
  EXPECT_NONFATAL_FAILURE(result = app::RunDialog(dialog), "unexpected dialog UnexpectedForm");
  EXPECT_EQ(result, QDialog::Rejected);
}

}  // namespace
