// The read progress window: rounding of the bar, the label, Cancel, its window kind.

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "readtagform.h"

namespace {

// One expected reading: with Done of Total files read, the bar should show Percent.
struct TProgressCase {
  int Done, Total, Percent;
};

TEST(ReadTagForm, BarIsTheRoundedShareAndTheLabelCountsFiles) {
  QWidget owner;
  app::TReadTagForm form(&owner);
  // Halves round up and the rest to nearest: 1 of 3 (33.3) gives 33, 2 of 3 (66.7) gives 67, 1 of
  // 200 (exactly 0.5) gives 1, 1 of 201 (0.497) gives 0, and a total of zero must give 0.
  for (const TProgressCase& c : {TProgressCase{1, 3, 33}, {2, 3, 67}, {1, 200, 1}, {1, 201, 0}, {10, 10, 100}, {0, 0, 0}}) {
    form.SetProgress(c.Done, c.Total);
    EXPECT_EQ(form.pbReadTag->value(), c.Percent) << c.Done << " of " << c.Total;
  }
  form.SetProgress(7, 12);
  EXPECT_EQ(form.lbReadingTag->text(), "Reading metadata of file 7 of 12");
}

TEST(ReadTagForm, CancelAndClosingBothCancel) {
  QWidget owner;
  {
    app::TReadTagForm form(&owner);
    EXPECT_FALSE(form.Cancelled());
    // Clicking Cancel has to both mark the form cancelled and end it as rejected.
    form.btCancel->click();
    EXPECT_TRUE(form.Cancelled());
    EXPECT_EQ(form.result(), QDialog::Rejected);
  }
  // A second form, shown and then closed by the window itself, must count as cancelled just as the
  // button does.
  app::TReadTagForm form(&owner);
  form.ShowCentred();
  form.close();
  EXPECT_TRUE(form.Cancelled());
}

TEST(ReadTagForm, StaysOnTopWithoutTakingTheFocus) {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  owner.show();
  app::TReadTagForm form(&owner);
  EXPECT_EQ(form.windowTitle(), "Reading tags from the files");
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  // The form appears without activating, so the owner keeps the keyboard, and it is not modal, so
  // the owner stays usable.
  EXPECT_TRUE(form.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_FALSE(form.isModal());
  form.ShowCentred();
  EXPECT_TRUE(form.isVisible());
  // The form's centre may differ from its owner's by at most two pixels, counted across and down
  // together.
  EXPECT_LE((form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2)
      << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.frameGeometry().width() << "x"
      << form.frameGeometry().height() << " in " << owner.frameGeometry().x() << "," << owner.frameGeometry().y() << " "
      << owner.frameGeometry().width() << "x" << owner.frameGeometry().height();
}

}  // namespace
