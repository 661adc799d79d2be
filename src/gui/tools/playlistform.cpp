/*
 * Provides the playlist file filter, picks a playlist format from a file's suffix, and implements
 * the Create playlist dialog. The dialog is filled from TPlaylistSettings. Create picks the
 * entries, asks for a target file through Dialogs(), confirms an overwrite, and writes with the
 * format that the chosen suffix implies. Written_ records the file only after a successful write.
 * done copies the four choices back into Settings_ once, whichever way the dialog closes.
 */
#include "playlistform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "helppage.h"
#include "languagewidget.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "langcatalogue.h"
#include "langresource.h"
#include "okcancelrow.h"
#include "widgetnames.h"

namespace app {

// M3U comes first, matching the default suffix and the proposed extension that Create gives the
// chooser.
QString PlaylistFilter() {
  return LanguageText(kMessageFilterM3U) + QStringLiteral(" (*.m3u);;") + LanguageText(kMessageFilterM3U8) +
         QStringLiteral(" (*.m3u8);;") + LanguageText(kMessageFilterPLS) + QStringLiteral(" (*.pls)");
}

// The suffix is lowercased, so "LIST.M3U8" gives pfM3U8; any other suffix, or none, falls back to
// pfM3U.
TPlaylistFormat PlaylistFormatOfFile(const QString& file) {
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (suffix == QLatin1String(PlaylistExtension(pfM3U8))) return pfM3U8;
  if (suffix == QLatin1String(PlaylistExtension(pfPLS))) return pfPLS;
  return pfM3U;
}

TPlaylistForm::TPlaylistForm(QWidget* owner, TPlaylistSource source, TPlaylistSettings settings,
                             TLanguageFile language)
    : QDialog(owner), Source_(std::move(source)), Settings_(std::move(settings)), Language_(std::move(language)) {
  setObjectName(QStringLiteral("PlaylistForm"));
  setWindowTitle(QStringLiteral("Create playlist"));
  cbxExtendedM3U = Named(new QCheckBox(QStringLiteral("Add extended M3U directives"), this), "cbxExtendedM3U");
  cbxRelativePathname = Named(new QCheckBox(QStringLiteral("Use relative pathname"), this), "cbxRelativePathname");
  cbxSelectedFiles = Named(new QCheckBox(QStringLiteral("Only selected files"), this), "cbxSelectedFiles");
  lbPlaylistName = Named(new QLabel(QStringLiteral("Playlist name"), this), "lbPlaylistName");
  edPlaylistName = Named(new QLineEdit(this), "edPlaylistName");
  lbPlaylistName->setBuddy(edPlaylistName);
  lbVariableHint = Named(
      new QLabel(QStringLiteral("Possible file name variables: %1 - artist; %2 - album; %3 - year."), this),
      "lbVariableHint");
  lbVariableHint->setWordWrap(true);
  // The OK button of the shared row is captioned Create and named btCreate.
  const TOkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("Create"), "btCreate");
  btCreate = buttons.OK;
  btCancel = buttons.Cancel;
  btHelp = Named(new QPushButton(QStringLiteral("Help"), this), "btHelp");
  btHelp->setAutoDefault(false);
  connect(btCreate, &QPushButton::clicked, this, &TPlaylistForm::Create);
  connect(btHelp, &QPushButton::clicked, this, &TPlaylistForm::Help);
  // Help goes at the start of the button row, before Create and Cancel.
  buttons.Layout->insertWidget(0, btHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(cbxExtendedM3U);
  layout->addWidget(cbxRelativePathname);
  layout->addWidget(cbxSelectedFiles);
  layout->addSpacing(6);
  layout->addWidget(lbPlaylistName);
  layout->addWidget(edPlaylistName);
  layout->addWidget(lbVariableHint);
  layout->addStretch(1);
  layout->addLayout(buttons.Layout);
  setSizeGripEnabled(false);
  // The width starts at 360, and the height is whatever the layout asks for.
  resize(360, sizeHint().height());

  cbxExtendedM3U->setChecked(Settings_.WriteExtendedM3U);
  cbxRelativePathname->setChecked(Settings_.WriteRelativePath);
  cbxSelectedFiles->setChecked(Settings_.WriteSelectedFiles);
  edPlaylistName->setText(Settings_.PlaylistName);

  // The language is applied last so that it replaces the English captions set above.
  ApplyLanguage(this, QStringLiteral("TPlaylistForm"), Language_);
}

QString TPlaylistForm::ProposedName() const {
  // The typed name is expanded with the source's artist, album and year, the variables the hint
  // lists.
  return ProposedPlaylistName(edPlaylistName->text(), Source_.Artist, Source_.Album, Source_.Year);
}

void TPlaylistForm::Create() {
  const bool onlySelected = cbxSelectedFiles->isChecked();
  std::vector<TPlaylistEntry> entries;
  // Selected runs parallel to Entries by index, and an entry past its end counts as unselected:
  // with 5 entries and Selected {true, false, true}, entries 0 and 2 are kept.
  for (size_t i = 0; i < Source_.Entries.size(); ++i)
    if (!onlySelected || (i < Source_.Selected.size() && Source_.Selected[i])) entries.push_back(Source_.Entries[i]);
  // The warning applies only to the selected-files case. With the box unchecked, an empty Entries
  // still goes on to the chooser.
  if (onlySelected && entries.empty()) {
    WarningBox(this, NoFilesSelectedText);
    return;
  }
  // The chooser starts in the folder open in the window, with the proposed name and the
  // first filter's extension; its own default suffix completes a name typed without one.
  TFileRequest request;
  request.Title = windowTitle();
  // The proposed name gets the M3U extension and is joined to the source folder.
  request.Folder = QDir(Source_.Folder).filePath(ProposedName() + u'.' + QLatin1String(PlaylistExtension(pfM3U)));
  request.Filter = PlaylistFilter();
  request.DefaultSuffix = QLatin1String(PlaylistExtension(pfM3U));
  const QString file = Dialogs().SaveFileName(this, request);
  // An empty name means the chooser was cancelled: the dialog stays open and nothing is written.
  if (file.isEmpty()) return;
  if (QFileInfo::exists(file)) {
    // When the application has no display name, the question box falls back to a fixed caption.
    const QString caption = QApplication::applicationDisplayName().isEmpty() ? QStringLiteral("Sonivex")
                                                                             : QApplication::applicationDisplayName();
    const QString question = FormatMessage(ReplacePattern, {QDir::toNativeSeparators(file)});
    if (!Dialogs().Box(this, {bkConfirm, caption, question})) {
      // Declined: nothing is written, and the dialog has done its part.
      accept();
      return;
    }
  }
  TPlaylistOptions options;
  options.Extended = cbxExtendedM3U->isChecked();
  options.Relative = cbxRelativePathname->isChecked();
  // The folder passed to the writer is the one the playlist itself goes to, alongside the
  // relative-path option.
  options.Folder = QFileInfo(file).absolutePath();
  // A failure is shown as the application shows any; the old playlist, if any, is
  // whole, and the dialog stays for another place.
  if (!CatchToErrorBox(this, [&] { WritePlaylist(file, PlaylistFormatOfFile(file), entries, options); })) return;
  // Written_ is set only here, so a declined overwrite or a failed write leaves it unset.
  Written_ = file;
  accept();
}

void TPlaylistForm::Help() { OpenHelpPage(this, QStringLiteral("create_playlist.html"), Language_); }

void TPlaylistForm::done(int result) {
  // Create, Cancel, the close box and Escape all end here: the choices are kept once.
  if (!Persisted_) {
    Persisted_ = true;
    // The name is kept as typed, before its variables are expanded.
    Settings_.WriteExtendedM3U = cbxExtendedM3U->isChecked();
    Settings_.WriteRelativePath = cbxRelativePathname->isChecked();
    Settings_.WriteSelectedFiles = cbxSelectedFiles->isChecked();
    Settings_.PlaylistName = edPlaylistName->text();
  }
  QDialog::done(result);
}

}  // namespace app
