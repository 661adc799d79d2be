// Every text the window shows comes from the language file. A pseudo-language puts each
// text of the catalogue behind a marker; the window in that language, every dialog it
// opens and every box it tells something in (the core's own refusals and failures
// included) must then show no text without the marker, data aside: file names, tag
// values, numbers, the program's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "langtemplate.h"
#include "editorpanelframe.h"
#include "listviewext.h"
#include "mainform.h"
#include "mainformparts.h"
#include "mp3builder.h"
#include "scripteddialogs.h"
#include "testutil.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;

const QString kMarker = QStringLiteral("\u00a4");

// Texts that may stay as they are, each with why: the whole text matches the pattern.
struct TAllowed {
  const char* Pattern;
  const char* Why;
};
const TAllowed kAllowed[] = {
    {"Sonivex", "the program's name (the error boxes' caption), the same in every language"},
    {".+ \\[[a-z]{3}\\]", "ISO 639 names: ICU names them in the interface language, of which a pseudo-language has none"},
    {"ID3v1|ID3v2|ID3v1 \\+ ID3v2", "the names of the tags, the same in every language"},
    {"ISO-8859-1 \\(ANSI\\)|UTF-16|UTF-16BE|UTF-8", "the names of the text encodings, the same in every language"},
    {"[A-G]", "a musical key's letter alone, as every language writes it"},
    {"Windows-125[0-9]|KOI8-R|ISO-8859-[0-9]+", "the names of the code pages, the same in every language"},
    {"Copyright \u00a9 [0-9]{4} .+", "the copyright line the program file carries: a year and a name"},
};

bool Allowed(const QString& text) {
  for (const TAllowed& a : kAllowed)
    if (QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(a.Pattern))).match(text).hasMatch())
      return true;
  return false;
}

class PseudoLanguage : public TToolsTest {
 protected:
  void SetUp() override {
    Put("a.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Alpha"}, {"TPE1", "Band"}}), mp3::Frames(4),
                           mp3::V1Tag({"Alpha", "Band", "", "", "", 0, 255})}));
    Put("b.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Beta"}}), mp3::Frames(4)}));
    Put("c.mp3", mp3::OtherFormats().front().Content);  // a picture named .mp3
    const std::string languages = Root.Path() + "/Languages";
    std::filesystem::create_directories(languages);
    const QByteArray pseudo = app::MakePseudoLanguageFile(kMarker, QStringLiteral("Pseudo"));
    testutil::WriteFile(languages + "/Pseudo.lng", testutil::Bytes(pseudo.begin(), pseudo.end()));
    Open();
    Form->Language().SetLanguagesFolder(Q(languages));
    Form->Language().SetLanguage(QStringLiteral("Pseudo"));
    Form->ApplyMainLanguage();
    Form->show();
    QApplication::processEvents();
    Data << Q(Root.Path()) << Q(Music()) << QDir::toNativeSeparators(Q(Music()));
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) Data << Q(MusicFile(name)) << QString::fromLatin1(name);
    Data << QStringLiteral("Alpha") << QStringLiteral("Band") << QStringLiteral("Beta");
  }

  // What is left of a text once the data in it is taken out.
  QString WithoutData(QString text) const {
    for (const QString& data : Data) text.remove(data);
    return text;
  }
  // True for a text a user reads that does not come from the language file.
  bool Escaped(const QString& text) const {
    if (text.contains(kMarker)) return false;
    bool letters = false;
    for (const QChar c : WithoutData(text)) letters = letters || c.isLetter();
    return letters && !Allowed(text);
  }
  void Check(const QObject* where, const QString& what, const QString& text) {
    QString control;
    for (const QObject* o = where; o && control.isEmpty(); o = o->parent()) control = o->objectName();
    const QString line = control + u'/' + what + QStringLiteral(": \"") + text + u'"';
    if (Escaped(text) && !Found.contains(line)) Found << line;
  }

  // Every text `window` shows: captions, labels, buttons, boxes, group titles, tabs,
  // column titles, list entries, hints, actions and menus.
  void CheckWindow(QWidget* window) {
    Check(window, QStringLiteral("window title"), window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->isWindow()) Check(w, QStringLiteral("window title"), w->windowTitle());
      if (!w->toolTip().isEmpty()) Check(w, QStringLiteral("hint"), w->toolTip());
      if (auto* button = qobject_cast<QAbstractButton*>(w)) Check(w, QStringLiteral("caption"), button->text());
      if (auto* label = qobject_cast<QLabel*>(w)) Check(w, QStringLiteral("label"), label->text());
      if (auto* group = qobject_cast<QGroupBox*>(w)) Check(w, QStringLiteral("group title"), group->title());
      if (auto* menu = qobject_cast<QMenu*>(w)) Check(w, QStringLiteral("menu title"), menu->title());
      if (auto* tabs = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i) Check(w, QStringLiteral("tab"), tabs->tabText(i));
      if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
        for (int i = 0; i < combo->count(); ++i) Check(w, QStringLiteral("item"), combo->itemText(i));
      // Column titles, of the columns shown under a header shown.
      // A header's titles are its view's.
      if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model() && !qobject_cast<QHeaderView*>(w)) {
        auto* tree = qobject_cast<QTreeView*>(w);
        auto* table = qobject_cast<QTableView*>(w);
        const bool headerShown = !(tree && tree->isHeaderHidden()) && !(table && table->horizontalHeader()->isHidden());
        for (int c = 0; headerShown && c < view->model()->columnCount(); ++c)
          if (!(tree && tree->isColumnHidden(c)) && !(table && table->isColumnHidden(c)))
            Check(w, QStringLiteral("column"), view->model()->headerData(c, Qt::Horizontal).toString());
      }
      // The properties grid: its label columns (the others hold the file's values).
      if (auto* grid = qobject_cast<QTableWidget*>(w); grid && grid->objectName() == QLatin1String("sgFileInformation"))
        for (int r = 0; r < grid->rowCount(); ++r)
          for (int c : {0, 2})
            if (grid->item(r, c)) Check(w, QStringLiteral("cell"), grid->item(r, c)->text());
    }
    for (QAction* action : window->findChildren<QAction*>()) {
      if (action->isSeparator() || action->objectName().isEmpty()) continue;
      Check(action, QStringLiteral("action"), action->text());
      Check(action, QStringLiteral("hint"), action->toolTip());
    }
  }

  void CheckBoxes() {
    for (const app::TBoxRequest& box : Dialogs->Boxes) {
      Check(nullptr, QStringLiteral("box caption"), box.Caption);
      for (const QString& line : box.Text.split(u'\n')) Check(nullptr, QStringLiteral("box"), line);
    }
    for (const app::TChoiceRequest& choice : Dialogs->ChoiceRequests) {
      Check(nullptr, QStringLiteral("question caption"), choice.Caption);
      Check(nullptr, QStringLiteral("question"), choice.Text);
      for (const app::TChoiceButton& b : choice.Buttons) Check(nullptr, QStringLiteral("question button"), b.Text);
    }
    for (const app::TFolderRequest& r : Dialogs->FolderRequests) {
      Check(nullptr, QStringLiteral("folder chooser"), r.Title);
      Check(nullptr, QStringLiteral("folder chooser"), r.Status);
    }
  }

  QStringList Data;
  QStringList Found;
};

TEST_F(PseudoLanguage, TheWindowAndEveryDialogShowOnlyTextsOfTheLanguageFile) {
  Select({0});
  CheckWindow(Form.get());
  // Every page of the editor panel, as a user clicks through them.
  for (QTabWidget* tabs : Form->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      CheckWindow(Form.get());
    }

  int opened = 0;
  Dialogs->ExecDialog = [&](QDialog& dialog) {
    ++opened;
    dialog.show();
    QApplication::processEvents();
    CheckWindow(&dialog);
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>())
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        CheckWindow(&dialog);
      }
    dialog.done(QDialog::Rejected);
    return int(QDialog::Rejected);
  };
  Select({0, 1});
  const char* dialogs[] = {"aSettings",     "aAbout",           "aSelectSkin",     "aShowHistoryList",
                           "aCreatePlaylist", "aNumberingTracks", "aGetTags",        "aRenameFiles",
                           "aSynchronizeTags", "aExtendedTagsEdit", "aEditComment",  "aEditLyrics",
                           "aEditCoverArt"};
  for (const char* action : dialogs) {
    SCOPED_TRACE(action);
    const int before = opened;
    testutil::FindAction(*Form, action)->trigger();
    EXPECT_EQ(opened, before + 1);
  }
  Dialogs->ExecDialog = nullptr;
  CheckBoxes();
  EXPECT_TRUE(Found.isEmpty()) << Found.join(u'\n').toStdString();
}

TEST_F(PseudoLanguage, TheCoresRefusalsAndFailuresComeInTheLanguage) {
  Form->SetEventInterval(0);
  const auto save = [&](const char* box, const char* edit, const QString& value) {
    for (const char* name : app::kEditorBoxControls) Form->findChild<QCheckBox*>(name)->setChecked(false);
    Form->findChild<QCheckBox*>(box)->setChecked(true);
    // The track is an editable drop-down, the title a line.
    if (auto* combo = Form->findChild<QComboBox*>(edit)) combo->setEditText(value);
    else Form->findChild<QLineEdit*>(edit)->setText(value);
    testutil::FindAction(*Form, "aSaveTag")->trigger();
    QApplication::processEvents();
  };
  // A track ID3v1 cannot hold, in two files.
  Select({0, 1});
  save("cbxTrack", "edTrack", QStringLiteral("300"));
  // A file that holds no MPEG audio.
  Select({2});
  save("cbxTitle", "edTitle", QStringLiteral("Gamma"));
  // A text the ID3v1 code page cannot hold, refused.
  Form->ChangeSettings([&](app::TMainSettings& s) { s.V1Text = 1; });
  Select({0});
  save("cbxTitle", "edTitle", QStringLiteral("\u0416\u0443\u043a"));
  // A copy into a "folder" that is a file: no file can be made in it.
  Select({1});
  Dialogs->FolderAnswers.push_back(Q(MusicFile("a.mp3")));
  testutil::FindAction(*Form, "aCopyFilesToFolder")->trigger();
  QApplication::processEvents();
  // A question whose Yes loses data, answered No.
  Dialogs->BoxAnswers.push_back(false);
  testutil::FindAction(*Form, "aDeleteFiles")->trigger();
  QApplication::processEvents();

  ASSERT_GE(Dialogs->Boxes.size(), 4u);
  QStringList texts;
  for (const app::TBoxRequest& box : Dialogs->Boxes) texts << box.Caption + QStringLiteral(" | ") + box.Text;
  const QString all = texts.join(u'\n');
  // The provoked messages were there to be checked, each behind its marker.
  for (const char* english : {"is not an MPEG audio file", "is not a valid integer value", "cannot hold in",
                              "Cannot create a file in", "files could not be written", "Do you really want to delete"})
    EXPECT_TRUE(all.contains(QString::fromLatin1(english))) << english << "\n" << all.toStdString();
  CheckBoxes();
  EXPECT_TRUE(Found.isEmpty()) << Found.join(u'\n').toStdString() << "\n" << all.toStdString();
}

}  // namespace
