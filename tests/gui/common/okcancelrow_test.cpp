// The dialogs' OK and Cancel row: the names tests and the language files know the
// buttons by, which one Enter presses, and what each does to the dialog.

#include <gtest/gtest.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "okcancelrow.h"

namespace {

struct TRowCase {
  const char* Name;
  QString Text;     // empty: the default "OK"
  const char* OKName;
};

TEST(OkCancelRow, NamesTheButtonsAndMakesTheConfirmingOneTheDefault) {
  const std::vector<TRowCase> cases = {
      {"plain", QString(), "btOK"},
      {"a button that says what it does", QStringLiteral("Synchronize"), "btSynchronize"},
  };
  for (const TRowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QDialog dialog;
    const app::TOkCancelRow row =
        c.Text.isEmpty() ? app::MakeOkCancelRow(&dialog) : app::MakeOkCancelRow(&dialog, c.Text, c.OKName);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(row.Layout);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QString::fromLatin1(c.OKName)), row.OK);
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btCancel")), row.Cancel);
    EXPECT_EQ(row.OK->text(), c.Text.isEmpty() ? QStringLiteral("OK") : c.Text);
    EXPECT_EQ(row.Cancel->text(), "Cancel");
    EXPECT_TRUE(row.OK->isDefault());
    EXPECT_FALSE(row.Cancel->isDefault());
    // The buttons stand on the right, the confirming one first.
    ASSERT_EQ(row.Layout->count(), 3);
    EXPECT_EQ(row.Layout->itemAt(1)->widget(), row.OK);
    EXPECT_EQ(row.Layout->itemAt(2)->widget(), row.Cancel);
  }
}

TEST(OkCancelRow, CancelRejectsAndTheConfirmingButtonIsTheDialogsOwn) {
  QDialog dialog;
  const app::TOkCancelRow row = app::MakeOkCancelRow(&dialog);
  dialog.show();
  // OK does nothing of itself: the dialog connects what it checks before it accepts.
  row.OK->click();
  EXPECT_TRUE(dialog.isVisible());
  row.Cancel->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
