// The three batch progress windows: their names and texts, the bar, Cancel.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "progressforms.h"

namespace {

// One form class per row: how to build it on an owner, its window title, the object names of its
// label and bar, and the label text expected after SetProgress(7, 12).
struct TFormCase {
  const char* Name;
  std::function<std::unique_ptr<app::TProgressForm>(QWidget*)> Make;
  const char* Caption;
  const char* Label;
  const char* Bar;
  const char* SevenOfTwelve;
};

const TFormCase kForms[] = {
    {"Save", [](QWidget* o) { return std::make_unique<app::TSaveTagForm>(o); }, "Write tags to files",
     "lbWritingTag", "pbSaveTag", "Writing metadata to file 7 of 12"},
    {"Paste", [](QWidget* o) { return std::make_unique<app::TPasteTagForm>(o); }, "Pasting tag to files",
     "lbPastingTag", "pbPasteTag", "Pasting metadata to file 7 of 12"},
    {"Remove", [](QWidget* o) { return std::make_unique<app::TRemoveTagForm>(o); }, "Removing tags from files",
     "lbRemovingTag", "pbRemoveTag", "Removing metadata from file 7 of 12"},
};

TEST(ProgressForms, NamesTextsBarAndCancel) {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  owner.show();
  for (const TFormCase& c : kForms) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<app::TProgressForm> form = c.Make(&owner);
    EXPECT_EQ(form->windowTitle(), c.Caption);
    ASSERT_EQ(form->findChild<QLabel*>(c.Label), form->Label);
    ASSERT_EQ(form->findChild<QProgressBar*>(c.Bar), form->Bar);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(form->isModal());
    form->SetProgress(7, 12);
    EXPECT_EQ(form->Label->text(), c.SevenOfTwelve);
    // The bar reads the rounded percentage: 7 * 100 / 12 = 58.3 gives 58, and 2 * 100 / 3 = 66.7
    // below gives 67, so the value is rounded, not cut off.
    EXPECT_EQ(form->Bar->value(), 58);
    // A total of zero leaves the bar at 0.
    form->SetProgress(0, 0);
    EXPECT_EQ(form->Bar->value(), 0);
    form->ShowCentred();
    // Centred over the owner to within 2 pixels, counted across and down together.
    EXPECT_LE((form->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_FALSE(form->Cancelled());
    form->btCancel->click();
    EXPECT_TRUE(form->Cancelled());
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
}

// A pattern passed to the constructor replaces the default text, its two %d filled in order with
// the count and the total.
TEST(ProgressForms, ATranslatedPatternIsFilledInAndClosingCancels) {
  QWidget owner;
  app::TSaveTagForm form(&owner, QStringLiteral("Datei %d von %d wird geschrieben"));
  form.SetProgress(2, 3);
  EXPECT_EQ(form.Label->text(), "Datei 2 von 3 wird geschrieben");
  EXPECT_EQ(form.Bar->value(), 67);
  form.ShowCentred();
  // Closing the window counts the same as Cancel.
  form.close();
  EXPECT_TRUE(form.Cancelled());
}

// A progress window is what the batch runner reports to: the count shows, the events
// it lets run bring a press on Cancel, and the run ends after the file at hand.
TEST(ProgressForms, TheRunnerShowsItsCountAndEndsOnItsCancel) {
  QWidget owner;
  app::TPasteTagForm form(&owner);
  form.ShowCentred();
  app::TBatchRunner runner;
  runner.SetProgress(&form);
  // An interval of 0 lets the runner handle pending events between items, so the queued click
  // arrives before the run is over.
  runner.SetEventInterval(0);
  std::vector<QString> labels;
  const std::vector<app::TBatchItem> items = {{"a.mp3", 0}, {"b.mp3", 1}, {"c.mp3", 2}, {"d.mp3", 3}};
  const app::TBatchResult result = runner.Run(items, [&](const app::TBatchItem& item) {
    labels.push_back(form.Label->text());
    // A press that arrives while file b is written is seen with the next events.
    if (item.Id == 1) QTimer::singleShot(0, form.btCancel, &QPushButton::click);
  });
  // The label shows the count before each file: 0 for a. The click queued during b still lets c
  // through, so three are done and only d is skipped.
  EXPECT_EQ(labels, (std::vector<QString>{"Pasting metadata to file 0 of 4", "Pasting metadata to file 1 of 4",
                                          "Pasting metadata to file 2 of 4"}));
  EXPECT_EQ(result.Done, 3);
  EXPECT_EQ(result.Skipped, 1);
  EXPECT_TRUE(result.Cancelled);
}

}  // namespace
