// The three batch progress windows: their names and texts, the bar, Cancel.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "progressforms.h"

namespace {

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
    EXPECT_EQ(form->Bar->value(), 58);
    form->SetProgress(0, 0);
    EXPECT_EQ(form->Bar->value(), 0);
    form->ShowCentred();
    EXPECT_LE((form->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_FALSE(form->Cancelled());
    form->btCancel->click();
    EXPECT_TRUE(form->Cancelled());
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
}

TEST(ProgressForms, ATranslatedPatternIsFilledInAndClosingCancels) {
  QWidget owner;
  app::TSaveTagForm form(&owner, QStringLiteral("Datei %d von %d wird geschrieben"));
  form.SetProgress(2, 3);
  EXPECT_EQ(form.Label->text(), "Datei 2 von 3 wird geschrieben");
  EXPECT_EQ(form.Bar->value(), 67);
  form.ShowCentred();
  form.close();
  EXPECT_TRUE(form.Cancelled());
}

}  // namespace
