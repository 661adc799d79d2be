// The editor panel on its own, without a main window: what typing into its fields does
// to the values a save takes.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "editorpanelframe.h"
#include "langresource.h"

namespace {

// A panel with actions of its own, shown so that focus and keys behave as in the window.
struct TPanel {
  TPanel() {
    Host = std::make_unique<QWidget>();
    Frame = new app::TEditorPanelFrame(
        Language,
        [this](const char* name) {
          QAction*& action = Actions[name];
          if (!action) {
            action = new QAction(QString::fromLatin1(name), Host.get());
            action->setObjectName(QString::fromLatin1(name));
          }
          return action;
        },
        Host.get());
    Host->resize(900, 400);
    Host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
  }
  // Types `text` into `box` and then moves the focus away, as a user going on to the
  // next field does.
  void TypeAndLeave(QComboBox* box, const QString& text) {
    box->setFocus();
    box->lineEdit()->clear();
    QTest::keyClicks(box, text);
    Frame->edTitle->setFocus();
    QCoreApplication::processEvents();
  }

  app::TLangResource Language;
  std::map<std::string, QAction*> Actions;
  std::unique_ptr<QWidget> Host;
  app::TEditorPanelFrame* Frame = nullptr;
};

// The track drop-downs offer 01-99, yet a typed number is the user's: "7" must not be
// completed to "70", the first choice that starts with it, when the field is left.
TEST(EditorPanelFrame, ATypedTrackStaysAsTyped) {
  TPanel panel;
  const struct {
    const char* typed;
  } cases[] = {{"7"}, {"1"}, {"9"}, {"07"}, {"123"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    panel.TypeAndLeave(panel.Frame->edTrack, QString::fromLatin1(c.typed));
    panel.TypeAndLeave(panel.Frame->edTrackTotal, QString::fromLatin1(c.typed));
    EXPECT_EQ(panel.Frame->edTrack->currentText(), QString::fromLatin1(c.typed));
    EXPECT_EQ(panel.Frame->edTrackTotal->currentText(), QString::fromLatin1(c.typed));
    const app::TEditorValues values = panel.Frame->Values();
    EXPECT_EQ(values.Track, QString::fromLatin1(c.typed));
    EXPECT_EQ(values.TrackTotal, QString::fromLatin1(c.typed));
  }
}

// Choosing from the list still works.
TEST(EditorPanelFrame, ATrackChosenFromTheListIsTaken) {
  TPanel panel;
  panel.Frame->edTrack->setCurrentIndex(6);
  EXPECT_EQ(panel.Frame->Values().Track, QStringLiteral("07"));
}

// Typing into a field, or choosing from a drop-down, ticks that field's write-this-field
// box; a file shown or the panel cleared ticks nothing.
TEST(EditorPanelFrame, TypingIntoAFieldTicksItsBox) {
  TPanel panel;
  app::TEditorPanelFrame* f = panel.Frame;
  const struct {
    QWidget* field;
    app::TEditorField box;
  } cases[] = {{f->edTitle, app::efTitle},         {f->edAlbum, app::efAlbum},
               {f->edDiskTotal, app::efDisk},      {f->edYear, app::efYear},
               {f->edComposer, app::efComposer},   {f->edTrackLength, app::efTrackLength},
               {f->edTrackTotal, app::efTrack},    {f->edGenre, app::efGenre}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field->objectName().toStdString());
    f->SetChecks({});
    c.field->setFocus();
    QTest::keyClicks(c.field, QStringLiteral("1"));
    const app::TEditorChecks checks = f->Checks();
    for (size_t i = 0; i < checks.size(); ++i) EXPECT_EQ(checks[i], i == size_t(c.box)) << i;
  }

  f->SetChecks({});
  f->edGenre->activated(0);  // a choice from the list, as a click sends it
  EXPECT_TRUE(f->Checks()[app::efGenre]);

  f->SetChecks({});
  app::TEditorPanelData data;
  data.Values.Title = "Shown";
  data.Values.Track = "3";
  data.Values.Genre = "Rock";
  f->ShowData(data);
  f->ClearAll();
  EXPECT_EQ(f->Checks(), app::TEditorChecks{});
}

// The captions the confirmation names fields by are the panel's own.
TEST(EditorPanelFrame, FieldCaptionsAreThePanelsLabels) {
  TPanel panel;
  EXPECT_EQ(panel.Frame->FieldCaption(app::efAlbum), "Album");
  EXPECT_EQ(panel.Frame->FieldCaption(app::efTrack), "Track Number");
  EXPECT_EQ(panel.Frame->FieldCaption(app::efPicture), "Cover Art");
  for (int field = 0; field < app::kEditorBoxCount; ++field)
    EXPECT_FALSE(panel.Frame->FieldCaption(app::TEditorField(field)).isEmpty()) << field;
}

}  // namespace
