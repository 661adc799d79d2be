#include "recentfoldersform.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "langcatalogue.h"
#include "languagewidget.h"
#include "okcancelrow.h"
#include "widgetnames.h"
#include "windowplacement.h"
#include "modaldialog.h"

namespace app {

namespace {

// The question of Clear in the messages of the catalogue.
constexpr int kClearQuestionKey = 90002;

}  // namespace

TRecentFoldersForm::TRecentFoldersForm(QWidget* owner, TRecentFolders history, TLanguageFile language,
                                       QString clearQuestion)
    : QDialog(owner),
      History_(std::move(history)),
      Language_(std::move(language)),
      ClearQuestion_(clearQuestion.isEmpty() ? EnglishMessage(kClearQuestionKey) : std::move(clearQuestion)) {
  setObjectName(QStringLiteral("RecentFoldersForm"));
  setWindowTitle(QStringLiteral("Recent folders"));
  // Only a close button in the caption: no help button, nothing to shrink it to.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setMinimumSize(500, 338);

  gbManageRecentFolders =
      Named(new QGroupBox(QStringLiteral("Manage recent folders"), this), "gbManageRecentFolders");
  lbxRecentFolders = Named(new QListWidget(gbManageRecentFolders), "lbxRecentFolders");
  lbxRecentFolders->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Each entry shows its path as it is, "&" included (a list item has no access key),
  // and keeps it as its data.
  for (const QString& folder : History_.Folders()) {
    auto* item = new QListWidgetItem(folder, lbxRecentFolders);
    item->setData(Qt::UserRole, folder);
    item->setToolTip(folder);
  }
  btDelete = Named(new QPushButton(QStringLiteral("Delete"), gbManageRecentFolders), "btDelete");
  btClear = Named(new QPushButton(QStringLiteral("Clear"), gbManageRecentFolders), "btClear");

  // The list's pop-up menu and the Del key do what the buttons do.
  aDeleteItem = Named(new QAction(btDelete->text(), this), "aDeleteItem");
  aDeleteItem->setShortcut(QKeySequence::Delete);
  aDeleteItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  aClearItems = Named(new QAction(btClear->text(), this), "aClearItems");
  lbxRecentFolders->addAction(aDeleteItem);
  pmRecentFolders = Named(new QMenu(this), "pmRecentFolders");
  pmRecentFolders->addAction(aDeleteItem);
  pmRecentFolders->addAction(aClearItems);
  lbxRecentFolders->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lbxRecentFolders, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    pmRecentFolders->popup(lbxRecentFolders->viewport()->mapToGlobal(pos));
  });
  connect(aDeleteItem, &QAction::triggered, this, &TRecentFoldersForm::DeleteItems);
  connect(aClearItems, &QAction::triggered, this, &TRecentFoldersForm::ClearItems);
  connect(btDelete, &QPushButton::clicked, aDeleteItem, &QAction::trigger);
  connect(btClear, &QPushButton::clicked, aClearItems, &QAction::trigger);
  connect(lbxRecentFolders, &QListWidget::itemSelectionChanged, this, &TRecentFoldersForm::UpdateButtons);

  lbNumberFolders = Named(new QLabel(QStringLiteral("Number of folders:"), this), "lbNumberFolders");
  edNumberFolders = Named(new QSpinBox(this), "edNumberFolders");
  edNumberFolders->setRange(TRecentFolders::kMinFolders, TRecentFolders::kMaxFolders);
  edNumberFolders->setValue(History_.Maximum());
  lbNumberFolders->setBuddy(edNumberFolders);

  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btOK, &QPushButton::clicked, this, &TRecentFoldersForm::Confirm);

  auto* side = new QVBoxLayout;
  side->addWidget(btDelete);
  side->addWidget(btClear);
  side->addStretch(1);
  auto* group = new QHBoxLayout(gbManageRecentFolders);
  group->addWidget(lbxRecentFolders, 1);
  group->addLayout(side);
  auto* number = new QHBoxLayout;
  number->addWidget(lbNumberFolders);
  number->addWidget(edNumberFolders);
  number->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbManageRecentFolders, 1);
  layout->addLayout(number);
  layout->addLayout(buttons.Layout);
  resize(minimumSize());
  UpdateButtons();
}

QStringList TRecentFoldersForm::Folders() const {
  QStringList folders;
  for (int i = 0; i < lbxRecentFolders->count(); ++i)
    folders << lbxRecentFolders->item(i)->data(Qt::UserRole).toString();
  return folders;
}

void TRecentFoldersForm::showEvent(QShowEvent* event) {
  ApplyLanguage(this, QStringLiteral("TRecentFoldersForm"), Language_);
  // The pop-up menu says what the buttons say; the list is named by its group.
  aDeleteItem->setText(btDelete->text());
  aClearItems->setText(btClear->text());
  lbxRecentFolders->setAccessibleName(gbManageRecentFolders->title());
  QDialog::showEvent(event);
  if (!Centred_) {
    Centred_ = true;
    CentreOnOwner(*this);
  }
}

void TRecentFoldersForm::DeleteItems() {
  const QList<QListWidgetItem*> selected = lbxRecentFolders->selectedItems();
  for (QListWidgetItem* item : selected) delete item;
  UpdateButtons();
}

void TRecentFoldersForm::ClearItems() {
  if (lbxRecentFolders->count() == 0 || !ConfirmBox(this, ClearQuestion_)) return;
  lbxRecentFolders->clear();
  UpdateButtons();
}

void TRecentFoldersForm::UpdateButtons() {
  const bool selected = !lbxRecentFolders->selectedItems().isEmpty();
  btDelete->setEnabled(selected);
  aDeleteItem->setEnabled(selected);
  btClear->setEnabled(lbxRecentFolders->count() > 0);
  aClearItems->setEnabled(lbxRecentFolders->count() > 0);
}

void TRecentFoldersForm::Confirm() {
  // The list as the user left it replaces the history; a lower number applies at the
  // next folder opened, as it would had the list been longer all along.
  Result_ = TRecentFolders(Folders(), edNumberFolders->value());
  accept();
}

}  // namespace app
