#include "selectskinform.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "langcatalogue.h"
#include "languagewidget.h"
#include "okcancelrow.h"
#include "windowplacement.h"
#include "modaldialog.h"
#include "skinpreviewform.h"
#include "widgetnames.h"

namespace app {

namespace {

// The folder chooser's texts among the messages.
constexpr int kBrowseTitleKey = 30091;
constexpr int kBrowseStatusKey = 30086;

}  // namespace

TSelectSkinForm::TSelectSkinForm(QWidget* owner, const TSkinManager& mainManager, TLanguageFile language,
                                 TSkinFolderTexts folderTexts)
    : QDialog(owner), Main_(mainManager), Language_(std::move(language)), FolderTexts_(std::move(folderTexts)) {
  // The copy must never re-skin the application.
  Main_.OnChange = nullptr;
  if (FolderTexts_.Title.isEmpty()) FolderTexts_.Title = EnglishMessage(kBrowseTitleKey);
  if (FolderTexts_.Status.isEmpty()) FolderTexts_.Status = EnglishMessage(kBrowseStatusKey);
  setObjectName(QStringLiteral("SelectSkinForm"));
  setWindowTitle(QStringLiteral("Select skin"));
  // A fixed border with only a close box.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  lbDirectorySkins = Named(new QLabel(QStringLiteral("Directory with skins:"), this), "lbDirectorySkins");
  edDirectorySkin = Named(new QLineEdit(this), "edDirectorySkin");
  lbDirectorySkins->setBuddy(edDirectorySkin);
  aDirectorySkinBrowse = Named(new QAction(style()->standardIcon(QStyle::SP_DirOpenIcon), FolderTexts_.Title, this),
                               "aDirectorySkinBrowse");
  aDirectorySkinBrowse->setToolTip(FolderTexts_.Title);
  edDirectorySkin->addAction(aDirectorySkinBrowse, QLineEdit::TrailingPosition);
  // The field makes a button for the action; it gets a name of its own, and the action's
  // text as its accessible name.
  for (QToolButton* button : edDirectorySkin->findChildren<QToolButton*>())
    if (button->defaultAction() == aDirectorySkinBrowse) button->setObjectName(QStringLiteral("btDirectorySkinBrowse"));
  lbxSkinList = Named(new QListWidget(this), "lbxSkinList");
  lbxSkinList->setSelectionMode(QAbstractItemView::SingleSelection);
  lbxSkinList->setAccessibleName(windowTitle());
  pSkinPreview = Named(new QGroupBox(QStringLiteral("Skin preview"), this), "pSkinPreview");
  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  btOK->setEnabled(false);

  connect(edDirectorySkin, &QLineEdit::textChanged, this, &TSelectSkinForm::edDirectorySkinChange);
  connect(aDirectorySkinBrowse, &QAction::triggered, this, &TSelectSkinForm::edDirectorySkinRightButtonClick);
  connect(lbxSkinList, &QListWidget::itemSelectionChanged, this, &TSelectSkinForm::lbxSkinListClick);
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* previewLayout = new QVBoxLayout(pSkinPreview);
  previewLayout->setContentsMargins(6, 6, 6, 6);
  auto* lists = new QHBoxLayout;
  lists->addWidget(lbxSkinList, 2);
  lists->addWidget(pSkinPreview, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbDirectorySkins);
  layout->addWidget(edDirectorySkin);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons.Layout);
  // Room for the preview's sample controls and its status bar of 250 pixels.
  pSkinPreview->setMinimumSize(300, 240);
  lbxSkinList->setMinimumWidth(170);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TSelectSkinForm::~TSelectSkinForm() = default;

QString TSelectSkinForm::SelectedSkin() const {
  const QList<QListWidgetItem*> selected = lbxSkinList->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

void TSelectSkinForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  if (!Centred_) {
    Centred_ = true;
    CentreOnOwner(*this);
  }
}

void TSelectSkinForm::FormShow() {
  if (!Preview_) {
    Preview_ = new TSkinPreviewForm(pSkinPreview, Language_);
    pSkinPreview->layout()->addWidget(Preview_);
    Preview_->hide();
  }
  // Setting the field runs the directory change, also when the text is the same.
  if (edDirectorySkin->text() == Main_.SkinDirectory())
    edDirectorySkinChange();
  else
    edDirectorySkin->setText(Main_.SkinDirectory());
  ApplyLanguage(this, QStringLiteral("TSelectSkinForm"), Language_);
  ApplyLanguage(Preview_, QStringLiteral("TSkinPreviewForm"), Language_);
  aDirectorySkinBrowse->setText(FolderTexts_.Title);
  aDirectorySkinBrowse->setToolTip(FolderTexts_.Title);
  if (auto* button = edDirectorySkin->findChild<QToolButton*>(QStringLiteral("btDirectorySkinBrowse")))
    button->setAccessibleName(FolderTexts_.Title);
  // The list has no label of its own: it is named by what it is for, the window's
  // caption ("Select skin"); the field is named by its label.
  lbxSkinList->setAccessibleName(windowTitle());
}

void TSelectSkinForm::edDirectorySkinChange() {
  if (!Preview_) return;  // before the first showing there is nothing to fill
  TSkinManager& preview = Preview_->PreviewManager;
  preview.SetSkinDirectory(edDirectorySkin->text());
  preview.SetBuiltInSkins(Main_.BuiltInSkins());
  preview.SetUserSkinsFolder(Main_.UserSkinsFolder());
  {
    const QSignalBlocker blocker(lbxSkinList);
    lbxSkinList->clear();
    lbxSkinList->addItems(preview.SkinNames());
    // Until a skin is chosen in this dialog, the current one is preselected.
    if (!btOK->isEnabled() && !Main_.SkinName().isEmpty()) {
      const QList<QListWidgetItem*> found = lbxSkinList->findItems(Main_.SkinName(), Qt::MatchExactly);
      if (!found.isEmpty()) lbxSkinList->setCurrentItem(found.first());
    }
  }
  btOK->setEnabled(!lbxSkinList->selectedItems().isEmpty());
  if (btOK->isEnabled()) {
    lbxSkinListClick();
  } else {
    SetPreviewVisible(false);
    preview.SetActive(false);
  }
}

void TSelectSkinForm::edDirectorySkinRightButtonClick() {
  const QString chosen =
      Dialogs().ChooseFolder(this, {FolderTexts_.Title, FolderTexts_.Status, edDirectorySkin->text()});
  if (chosen.isEmpty()) return;  // Cancel keeps the field
  edDirectorySkin->setText(chosen);
}

void TSelectSkinForm::lbxSkinListClick() {
  const QString name = SelectedSkin();
  if (name.isEmpty()) {
    btOK->setEnabled(false);
  } else {
    Preview_->PreviewManager.SetSkinName(name);
    Preview_->PreviewManager.SetActive(true);
    btOK->setEnabled(true);
  }
  SetPreviewVisible(btOK->isEnabled());
}

void TSelectSkinForm::SetPreviewVisible(bool visible) {
  if (Preview_) Preview_->setVisible(visible);
}

void TSelectSkinForm::done(int result) {
  // FormClose: OK hands back the folder and the skin; the window gives them to the
  // application's manager, which re-skins the program at once when skinning is on.
  if (result == QDialog::Accepted && btOK->isEnabled()) Choice_ = TSkinChoice{edDirectorySkin->text(), SelectedSkin()};
  QDialog::done(result);
}

}  // namespace app
