// Create Playlist through the main window: the proposed name, the save-file chooser and
// the replace question through the dialog seam, the file written and read back, a write
// that fails, and the choices kept between openings.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "mainformparts.h"
#include "playlistform.h"
#include "toolsfixture.h"

namespace {

using namespace toolstest;
using app::TPlaylistForm;

const std::string kSubfolder = "Альбом 音楽";

class PlaylistFormTest : public TToolsTest {
 protected:
  void SetUp() override {
    Put("Звезда.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "Band"}, {"TIT2", "Star"}}), mp3::Frames(3)}));
    Put("plain.mp3", mp3::Frames(3));
    std::filesystem::create_directories(std::filesystem::path(MusicFile(kSubfolder)));
    Put(kSubfolder + "/歌.mp3", mp3::Cat({mp3::V2Tag({{"TIT2", "Song"}}), mp3::Frames(3)}));
  }
  // The list with the subfolder's files too.
  app::TMainForm& OpenWithSubfolders() {
    Open();
    testutil::FindAction(*Form, "aSearchSubfolders")->trigger();
    EXPECT_TRUE(Form->Settings().SearchSubDir);
    return *Form;
  }
  // Runs Create Playlist with `answer`; the chooser answers `file`.
  void Create(const QString& file, const std::function<void(TPlaylistForm&)>& set = {}) {
    Dialogs->SaveAnswers.push_back(file);
    EXPECT_EQ(Run<TPlaylistForm>("aCreatePlaylist",
                                 [&](TPlaylistForm& dialog) {
                                   if (set) set(dialog);
                                   dialog.btCreate->click();
                                 }),
              1);
  }
  QStringList RowPaths() const {
    QStringList paths;
    for (int row = 0; row < testutil::FileList(*Form)->Model()->Count(); ++row) paths << RowPath(row);
    return paths;
  }
};

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  return f.readAll();
}

// The lines of a playlist whose every line ends in CR LF; fails on a bare LF or CR.
QStringList Lines(QByteArray bytes) {
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
  lines.removeLast();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
  return lines;
}

// An M3U8 of every row, written beside the music and into a folder of its own: a BOM, CR
// LF, and each location, relative to the playlist's folder, finds its row's file.
TEST_F(PlaylistFormTest, AnM3U8OfEveryRowFindsEachFileFromWhereverItIsWritten) {
  OpenWithSubfolders();
  ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 3);
  const QStringList paths = RowPaths();
  std::filesystem::create_directories(Root.Path() + "/lists");
  for (const QString& file : {Q(MusicFile("all.m3u8")), Q(Root.Path() + "/lists/все 全部.m3u8")}) {
    SCOPED_TRACE(file.toStdString());
    Dialogs->Boxes.clear();
    Create(file);
    EXPECT_TRUE(Dialogs->Boxes.empty()) << Dialogs->Boxes.front().Text.toStdString();
    QByteArray bytes = ReadAll(file);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = Lines(bytes.mid(3));
    ASSERT_EQ(lines.size(), 1 + 2 * paths.size()) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], "#EXTM3U");
    const QDir folder = QFileInfo(file).dir();
    for (int i = 0; i < paths.size(); ++i) {
      EXPECT_TRUE(lines[1 + 2 * i].startsWith(QStringLiteral("#EXTINF:0,"))) << lines[1 + 2 * i].toStdString();
      const QString location = lines[2 + 2 * i];
      EXPECT_FALSE(QDir::isAbsolutePath(location)) << location.toStdString();
      EXPECT_EQ(QFileInfo(folder.filePath(location)).canonicalFilePath(), QFileInfo(paths[i]).canonicalFilePath())
          << location.toStdString();
    }
    // The entries' titles: artist and title, a title alone, the name without extension.
    const QStringList titles = lines.filter(QStringLiteral("#EXTINF"));
    EXPECT_TRUE(titles.contains(QStringLiteral("#EXTINF:0,Band - Star"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("#EXTINF:0,Song"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("#EXTINF:0,plain"))) << titles.join(u'|').toStdString();
  }
  // The subfolder's file is found through it from beside the music.
  const QString inFolder = QString::fromUtf8(ReadAll(Q(MusicFile("all.m3u8"))));
  EXPECT_TRUE(inFolder.contains(Q(kSubfolder + "/歌.mp3"))) << inFolder.toStdString();
}

// Only the selected rows, in list order; no row selected: a warning, and the dialog
// waits for another choice.
TEST_F(PlaylistFormTest, OnlySelectedFilesWritesTheSelectedRowsAndWarnsWithoutAny) {
  OpenWithSubfolders();
  const QStringList paths = RowPaths();
  Select({});
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    QSignalSpy closed(&dialog, &QDialog::finished);
    dialog.cbxSelectedFiles->setChecked(true);
    dialog.btCreate->click();
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkWarning);
    EXPECT_EQ(Dialogs->Boxes[0].Caption, "Warning");
    EXPECT_EQ(Dialogs->Boxes[0].Text, "No files selected!");
    EXPECT_TRUE(Dialogs->SaveRequests.empty());
    EXPECT_EQ(closed.count(), 0);
  });
  Dialogs->Boxes.clear();
  Select({0, 2});
  const QString file = Q(MusicFile("selected.pls"));
  Create(file);  // the option was kept from the dialog before
  EXPECT_TRUE(Dialogs->Boxes.empty());
  const QStringList lines = Lines(ReadAll(file));
  ASSERT_EQ(lines.size(), 9) << lines.join(u'|').toStdString();
  EXPECT_EQ(lines[0], "[playlist]");
  EXPECT_EQ(lines[1], QStringLiteral("File1=") + paths[0]);
  EXPECT_EQ(lines[4], QStringLiteral("File2=") + paths[2]);
  EXPECT_EQ(lines[6], "Length2=0");
  EXPECT_EQ(lines[7], "NumberOfEntries=2");
  EXPECT_EQ(lines[8], "Version=2");
}

// An existing file is replaced only on Yes; No writes nothing and closes the dialog.
TEST_F(PlaylistFormTest, AnExistingPlaylistIsReplacedOnlyWhenTheUserSaysYes) {
  OpenWithSubfolders();
  const QString file = Q(MusicFile("old.m3u"));
  testutil::WriteFile(file.toStdString(), mp3::Text("old\r\n"));
  Dialogs->BoxAnswers = {false};
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    QSignalSpy closed(&dialog, &QDialog::finished);
    Dialogs->SaveAnswers.push_back(file);
    dialog.btCreate->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(dialog.Written(), "");
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkConfirm);
  EXPECT_EQ(Dialogs->Boxes[0].Text,
            QStringLiteral("File %1 already exists. Do you really want to replace it?").arg(file));
  EXPECT_EQ(ReadAll(file), "old\r\n");

  Dialogs->Boxes.clear();
  Dialogs->BoxAnswers = {true};
  Create(file, [](TPlaylistForm& dialog) { dialog.cbxExtendedM3U->setChecked(false); });
  EXPECT_EQ(Dialogs->Boxes.size(), 1u);
  const QStringList lines = Lines(ReadAll(file));
  EXPECT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
  EXPECT_FALSE(lines.contains(QStringLiteral("old")));
  EXPECT_FALSE(ReadAll(file).startsWith("\xEF\xBB\xBF"));  // M3U: no byte order mark
}

// A write that fails is shown in an error box; the dialog stays open and what was at
// the place stays whole. A cancelled chooser leaves the dialog open too.
TEST_F(PlaylistFormTest, AFailedWriteIsShownAndTheDialogStaysOpen) {
  OpenWithSubfolders();
  const QString target = Q(MusicFile("taken.m3u8"));
  std::filesystem::create_directories(target.toStdString());
  testutil::WriteFile(target.toStdString() + "/inside.txt", mp3::Text("kept"));
  Dialogs->BoxAnswers = {true};
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    QSignalSpy closed(&dialog, &QDialog::finished);
    Dialogs->SaveAnswers.push_back(QString());  // Cancel
    dialog.btCreate->click();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    Dialogs->SaveAnswers.push_back(target);
    dialog.btCreate->click();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_EQ(Dialogs->Boxes.size(), 2u);  // the replace question, then the error
    EXPECT_EQ(Dialogs->Boxes[1].Kind, app::bkError);
    EXPECT_TRUE(Dialogs->Boxes[1].Text.contains(QStringLiteral("taken.m3u8"))) << Dialogs->Boxes[1].Text.toStdString();
    EXPECT_EQ(dialog.Written(), "");
    // Another place then succeeds from the same dialog.
    Dialogs->SaveAnswers.push_back(Q(MusicFile("good.m3u8")));
    dialog.btCreate->click();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(dialog.Written(), Q(MusicFile("good.m3u8")));
  });
  EXPECT_TRUE(std::filesystem::is_directory(target.toStdString()));
  EXPECT_EQ(testutil::ReadFile(target.toStdString() + "/inside.txt"), mp3::Text("kept"));
  EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("inside.txt")});
  // No temporary file was left beside it.
  EXPECT_EQ(QDir(Q(Music())).entryList({QStringLiteral("*taken*")}, QDir::AllEntries | QDir::Hidden),
            QStringList{QStringLiteral("taken.m3u8")});
}

// The chooser starts in the folder open in the window with the name the mask proposes
// from the first row, whatever is selected.
TEST_F(PlaylistFormTest, TheChooserProposesTheNameOfTheFirstRowInTheOpenFolder) {
  Put("0 first.mp3", mp3::Cat({mp3::V2Tag({{"TPE1", "AC/DC"}, {"TALB", "Live"}, {"TYER", "1999"}}), mp3::Frames(3)}));
  Open();
  ASSERT_EQ(Cell(0, app::fcFileName), "0 first.mp3");
  Select({1});
  const struct {
    const char* Mask;
    const char* Name;
  } cases[] = {{"%1: %2", "ACDC Live"}, {"%3 - %2", "1999 - Live"}, {"", "Playlist"}, {"<%9>", "%9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mask);
    Dialogs->SaveRequests.clear();
    Dialogs->SaveAnswers.push_back(QString());
    Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
      dialog.edPlaylistName->setText(QString::fromUtf8(c.Mask));
      EXPECT_EQ(dialog.ProposedName(), c.Name);
      dialog.btCreate->click();
    });
    ASSERT_EQ(Dialogs->SaveRequests.size(), 1u);
    const app::TFileRequest& request = Dialogs->SaveRequests[0];
    EXPECT_EQ(request.Folder, Q(Music()) + u'/' + QString::fromUtf8(c.Name) + QStringLiteral(".m3u"));
    EXPECT_EQ(request.Filter, "M3U playlist (*.m3u);;M3U8 playlist (*.m3u8);;PLS playlist (*.pls)");
    EXPECT_EQ(request.DefaultSuffix, "m3u");
    EXPECT_EQ(request.Title, "Create playlist");
  }
}

TEST_F(PlaylistFormTest, TheChoicesAreKeptWheneverTheDialogCloses) {
  Open();
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Create playlist");
    EXPECT_TRUE(dialog.cbxExtendedM3U->isChecked());
    EXPECT_TRUE(dialog.cbxRelativePathname->isChecked());
    EXPECT_FALSE(dialog.cbxSelectedFiles->isChecked());
    EXPECT_EQ(dialog.edPlaylistName->text(), "%1 - %2");
    EXPECT_TRUE(dialog.btCreate->isDefault());
    dialog.cbxExtendedM3U->setChecked(false);
    dialog.cbxRelativePathname->setChecked(false);
    dialog.cbxSelectedFiles->setChecked(true);
    dialog.edPlaylistName->setText(QStringLiteral("%3 mix"));
    dialog.btCancel->click();
  });
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    EXPECT_FALSE(dialog.cbxExtendedM3U->isChecked());
    EXPECT_FALSE(dialog.cbxRelativePathname->isChecked());
    EXPECT_TRUE(dialog.cbxSelectedFiles->isChecked());
    EXPECT_EQ(dialog.edPlaylistName->text(), "%3 mix");
    dialog.cbxSelectedFiles->setChecked(false);
  });
  // A created playlist keeps the choices it was made with: full paths, no header.
  Select({});
  const QString file = Q(MusicFile("full.m3u"));
  Create(file);
  const QStringList lines = Lines(ReadAll(file));
  EXPECT_EQ(lines, RowPaths());
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    EXPECT_FALSE(dialog.cbxSelectedFiles->isChecked());
    EXPECT_FALSE(dialog.cbxExtendedM3U->isChecked());
  });
}

TEST_F(PlaylistFormTest, AnEmptyListNeverOpensTheDialog) {
  std::filesystem::create_directories(Root.Path() + "/empty");
  Open();
  Form->SelectFolder(Q(Root.Path() + "/empty"));
  ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 0);
  EXPECT_EQ(Run<QDialog>("aCreatePlaylist", [](QDialog&) {}), 0);
  EXPECT_TRUE(Dialogs->Boxes.empty());
}

// Without a browser, Help says which file its page is, in the interface language.
TEST_F(PlaylistFormTest, HelpWithoutABrowserNamesThePagesFile) {
  Open();
  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  Form->ApplyMainLanguage();
  Dialogs->OpenUrlAnswers = {false};
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) { dialog.btHelp->click(); });
  ASSERT_EQ(Dialogs->OpenedUrls.size(), 1u);
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Kind, app::bkInformation);
  EXPECT_EQ(Dialogs->Boxes[0].Text,
            "Es wurde kein Programm gefunden, das die Hilfe anzeigt. Die Hilfeseite ist die Datei " +
                QDir::toNativeSeparators(Dialogs->OpenedUrls[0].toLocalFile()) +
                QStringLiteral(": \u00d6ffnen Sie sie in einem Webbrowser."));
}

TEST_F(PlaylistFormTest, EveryControlHasANameHelpOpensItsPageAndTheDialogSpeaksTheInterfaceLanguage) {
  Open();
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    dialog.show();
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
    for (const char* name : {"cbxExtendedM3U", "cbxRelativePathname", "cbxSelectedFiles", "edPlaylistName",
                             "lbVariableHint", "btCreate", "btCancel", "btHelp"})
      EXPECT_TRUE(dialog.findChild<QWidget*>(QString::fromLatin1(name))) << name;
    EXPECT_EQ(dialog.lbPlaylistName->buddy(), dialog.edPlaylistName);
    dialog.btHelp->click();
  });
  ASSERT_EQ(Dialogs->OpenedUrls.size(), 1u);
  EXPECT_TRUE(Dialogs->OpenedUrls[0].toLocalFile().endsWith(QStringLiteral("/create_playlist.html")));

  Form->Language().SetLanguagesFolder(QStringLiteral(SONIVEX_LANGUAGES_DIR));
  Form->Language().SetLanguage(QStringLiteral("German"));
  Form->ApplyMainLanguage();
  const QString file = Q(MusicFile("x.m3u"));
  testutil::WriteFile(file.toStdString(), mp3::Text("old"));
  Dialogs->BoxAnswers = {false};
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Wiedergabeliste erstellen");
    EXPECT_EQ(dialog.cbxExtendedM3U->text(), "Erweiterte M3U-Direktiven hinzufügen");
    EXPECT_EQ(dialog.cbxRelativePathname->text(), "Relative Pfadnamen verwenden");
    EXPECT_EQ(dialog.cbxSelectedFiles->text(), "Nur ausgewählte Dateien");
    EXPECT_EQ(dialog.lbPlaylistName->text(), "Name der Wiedergabeliste");
    EXPECT_EQ(dialog.lbVariableHint->text(), "Mögliche Variablen im Dateinamen: %1 - Interpret; %2 - Album; %3 - Jahr.");
    EXPECT_EQ(dialog.btCreate->text(), "Erstellen");
    EXPECT_EQ(dialog.btHelp->text(), "Hilfe");
    dialog.show();
    EXPECT_EQ(Unnamed(dialog).join(u' ').toStdString(), "");
    Dialogs->SaveAnswers.push_back(file);
    dialog.btCreate->click();
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_TRUE(Dialogs->Boxes[0].Text.startsWith(QStringLiteral("Die Datei ") + file)) << Dialogs->Boxes[0].Text.toStdString();
  Select({});
  Dialogs->Boxes.clear();
  Run<TPlaylistForm>("aCreatePlaylist", [&](TPlaylistForm& dialog) {
    dialog.cbxSelectedFiles->setChecked(true);
    dialog.btCreate->click();
  });
  ASSERT_EQ(Dialogs->Boxes.size(), 1u);
  EXPECT_EQ(Dialogs->Boxes[0].Text, "Keine Dateien ausgewählt!");
}

}  // namespace
