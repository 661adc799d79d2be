#pragma once
// The dialog of Create Playlist: the options of an M3U, M3U8 or PLS playlist of the main
// list's rows (or only the selected ones) and the mask of its proposed name. Create asks
// for the file, asks before replacing one, and writes it through the core; the dialog
// closes once a file was chosen, and stays open when the write fails. The four choices
// go into its settings group whenever it closes.

#include <vector>

#include <QDialog>
#include <QString>

#include "langfile.h"
#include "playlist.h"
#include "toolsettings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {

// What the dialog is given of the main window: every row, which are selected, the cells
// the name's variables take from the first row, and the folder open in the window.
struct TPlaylistSource {
  std::vector<TPlaylistEntry> Entries;  // every row of the list, in list order
  std::vector<bool> Selected;           // per entry
  QString Artist;                       // of the first row (%1)
  QString Album;                        // %2
  QString Year;                         // %3
  QString Folder;                       // where the save-file chooser starts
};

class TPlaylistForm : public QDialog {
  Q_OBJECT
 public:
  // The options and the name's mask come from `settings`.
  TPlaylistForm(QWidget* owner, TPlaylistSource source, TPlaylistSettings settings, TLanguageFile language = {});

  // The options and the mask as the dialog left them when it closed; the ones it was
  // given until then.
  const TPlaylistSettings& Settings() const { return Settings_; }

  // The messages in the window's language: the warning when "Only selected files" finds
  // none, and the question before replacing a file (its "%s" the file).
  QString NoFilesSelectedText = QStringLiteral("No files selected!");
  QString ReplacePattern = QStringLiteral("File %s already exists. Do you really want to replace it?");

  // The name proposed for the playlist from the mask and the first row.
  QString ProposedName() const;
  // The playlist written, empty while none was.
  QString Written() const { return Written_; }

  // btCreate: chooses the file and writes the playlist.
  void Create();
  // btHelp: the dialog's help page.
  void Help();

  QCheckBox* cbxExtendedM3U;
  QCheckBox* cbxRelativePathname;
  QCheckBox* cbxSelectedFiles;
  QLabel* lbPlaylistName;
  QLineEdit* edPlaylistName;
  QLabel* lbVariableHint;
  QPushButton* btCreate;
  QPushButton* btCancel;
  QPushButton* btHelp;

 protected:
  void done(int result) override;

 private:
  TPlaylistSource Source_;
  TPlaylistSettings Settings_;
  TLanguageFile Language_;
  QString Written_;
  bool Persisted_ = false;
};

// The filter of the save-file chooser (M3U, M3U8, PLS) and the format a chosen file's
// extension names; M3U, the first filter's, for any other extension.
QString PlaylistFilter();
TPlaylistFormat PlaylistFormatOfFile(const QString& file);

}  // namespace app
