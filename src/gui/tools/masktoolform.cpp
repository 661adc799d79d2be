#include "masktoolform.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include "helppage.h"
#include "languagewidget.h"
#include "modaldialog.h"
#include "widgetnames.h"

namespace app {

namespace {

const char* const kPlaceholderNames[10] = {"btEnumerate", "btArtist", "btTitle",   "btAlbum",    "btYear",
                                           "btGenre",     "btTrack",  "btComment", "btComposer", "btDisk"};
const char* const kPlaceholderCaptions[10] = {"Enumerate (%0)", "Artist (%1)",  "Title (%2)",
                                              "Album (%3)",     "Year (%4)",    "Genre (%5)",
                                              "Track (%6)",     "Comment (%7)", "Composer (%8)",
                                              "Disk (%9)"};

}  // namespace

TMaskToolForm::TMaskToolForm(QWidget* owner, const char* maskName, const QString& maskLabel, QString helpTopic,
                             TLanguageFile language)
    : QDialog(owner), Language_(std::move(language)), HelpTopic_(std::move(helpTopic)) {
  MaskBox = Named(new QComboBox(this), maskName);
  MaskBox->setEditable(true);
  // A mask joins the list only through Save mask, never by pressing Enter.
  MaskBox->setInsertPolicy(QComboBox::NoInsert);
  MaskBox->setMinimumContentsLength(24);
  // The drop-down holds the focus for its edit field and hands its focus events on to
  // it directly: the drop-down's are the ones to watch.
  MaskBox->installEventFilter(this);
  lbMask = Named(new QLabel(maskLabel, this), "lbMask");
  lbMask->setBuddy(MaskBox);
  // Icon buttons beside the mask, as small as their icons; their hints say what they do.
  btSaveMask = Named(new QToolButton(this), "btSaveMask");
  btSaveMask->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  btSaveMask->setToolTip(QStringLiteral("Save current mask"));
  btDeleteMask = Named(new QToolButton(this), "btDeleteMask");
  btDeleteMask->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  btDeleteMask->setToolTip(QStringLiteral("Delete current mask"));
  btClose = Named(new QPushButton(QStringLiteral("Close"), this), "btClose");
  btHelp = Named(new QPushButton(QStringLiteral("Help"), this), "btHelp");
  btClose->setAutoDefault(false);
  btHelp->setAutoDefault(false);
  connect(MaskBox, &QComboBox::editTextChanged, this, [this] { Recompute(); });
  connect(btSaveMask, &QPushButton::clicked, this, &TMaskToolForm::SaveMask);
  connect(btDeleteMask, &QPushButton::clicked, this, &TMaskToolForm::DeleteMask);
  connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btHelp, &QPushButton::clicked, this, &TMaskToolForm::Help);
}

QLineEdit* TMaskToolForm::MaskEdit() const { return MaskBox->lineEdit(); }

QString TMaskToolForm::Mask() const { return MaskBox->currentText(); }

std::vector<QPushButton*> TMaskToolForm::MakePlaceholderButtons(const std::vector<int>& digits) {
  std::vector<QPushButton*> buttons;
  for (const int digit : digits) {
    auto* button = Named(new QPushButton(QString::fromLatin1(kPlaceholderCaptions[digit]), this),
                         kPlaceholderNames[digit]);
    button->setProperty("tag", digit);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, digit] { InsertPlaceholder(digit); });
    buttons.push_back(button);
  }
  return buttons;
}

QHBoxLayout* TMaskToolForm::MaskRow() {
  auto* row = new QHBoxLayout;
  row->addWidget(lbMask);
  row->addWidget(MaskBox, 1);
  row->addWidget(btSaveMask);
  row->addWidget(btDeleteMask);
  return row;
}

QGridLayout* TMaskToolForm::PlaceholderGrid(const std::vector<QPushButton*>& buttons) {
  auto* grid = new QGridLayout;
  for (size_t i = 0; i < buttons.size(); ++i) grid->addWidget(buttons[i], int(i / 5), int(i % 5));
  return grid;
}

void TMaskToolForm::MakeFileList(const QStringList& columns, const std::vector<int>& widths) {
  lvFileList = Named(new QTreeWidget(this), "lvFileList");
  lvFileList->setColumnCount(int(columns.size()));
  lvFileList->setHeaderLabels(columns);
  lvFileList->setRootIsDecorated(false);
  lvFileList->setUniformRowHeights(true);
  lvFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lvFileList->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvFileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvFileList->header()->setStretchLastSection(false);
  lvFileList->header()->setSectionsMovable(false);
  for (size_t i = 0; i < widths.size(); ++i) lvFileList->header()->resizeSection(int(i), widths[i]);
}

void TMaskToolForm::ApplyGeometry(const TWindowPlacement& window, int width, int height) {
  QSize size(width, height);
  if (window.Width && window.Height)
    size = QSize(*window.Width, *window.Height).expandedTo(minimumSizeHint()).expandedTo(QSize(200, 150));
  resize(size);
  if (window.Left && window.Top) {
    move(*window.Left, *window.Top);
  } else if (const QScreen* screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())) {
    QRect frame(QPoint(), size);
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  if (window.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMaskToolForm::ApplyMasks(const std::optional<QStringList>& masks) {
  if (!masks) return;
  MaskBox->addItems(*masks);
  if (!masks->isEmpty()) MaskBox->setCurrentIndex(0);
  // The list may hold only an empty mask: the preview starts from it all the same.
  Recompute();
}

void TMaskToolForm::ApplyColumnWidths(std::span<const std::optional<int>> widths) {
  for (int i = 0; i < int(widths.size()) && i < lvFileList->columnCount(); ++i)
    if (const std::optional<int>& width = widths[size_t(i)]) {
      lvFileList->header()->resizeSection(i, std::max(0, *width));
      // The user's widths stay as they were left; the language fits only the program's own.
      lvFileList->header()->setProperty(kKeepColumnWidths, true);
    }
}

void TMaskToolForm::TakeMaskState(std::optional<QStringList>& masks, std::span<std::optional<int>> widths,
                                  TWindowPlacement& window) const {
  // The mask shown is the last one used: it goes to the top, to be shown next time.
  QStringList list;
  for (int i = 0; i < MaskBox->count(); ++i) list << MaskBox->itemText(i);
  const qsizetype shown = list.indexOf(Mask());
  if (shown > 0) list.move(shown, 0);
  masks = list;
  for (int i = 0; i < int(widths.size()) && i < lvFileList->columnCount(); ++i)
    widths[size_t(i)] = lvFileList->header()->sectionSize(i);
  window.Maximized = isMaximized();
  const QRect bounds = window.Maximized ? normalGeometry() : QRect(pos(), size());
  window.Left = bounds.x();
  window.Top = bounds.y();
  window.Width = bounds.width();
  window.Height = bounds.height();
}

void TMaskToolForm::ApplyDialogLanguage(const QString& windowClass) {
  ApplyLanguage(this, windowClass, Language_);
  // The two icon buttons say what they do in their hints; the list is the dialog's.
  btSaveMask->setAccessibleName(btSaveMask->toolTip());
  btDeleteMask->setAccessibleName(btDeleteMask->toolTip());
  lvFileList->setAccessibleName(windowTitle());
}

void TMaskToolForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A skin lets a push button shrink to its own least width, and a stored or default
  // width made for shorter captions would then cut the placeholder buttons' captions
  // ("Titelnummer (%6)"): the dialog opens as wide as its rows ask.
  if (layout() && width() < layout()->sizeHint().width()) resize(layout()->sizeHint().width(), height());
}

void TMaskToolForm::done(int result) {
  // Close, the window's close box and Escape all end here: the values are kept once.
  if (!Persisted_) {
    Persisted_ = true;
    Persist();
  }
  QDialog::done(result);
}

bool TMaskToolForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MaskBox) {
    QLineEdit* edit = MaskBox->lineEdit();
    if (event->type() == QEvent::FocusOut) {
      // Seen before the field takes its selection away: a placeholder button pressed
      // next still replaces what was selected.
      MaskLeft_ = true;
      LeftCursor_ = edit->cursorPosition();
      LeftSelectionStart_ = edit->selectionStart();
      LeftSelectionLength_ = int(edit->selectedText().size());
    } else if (event->type() == QEvent::FocusIn) {
      MaskLeft_ = false;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TMaskToolForm::InsertPlaceholder(int digit) {
  QLineEdit* edit = MaskBox->lineEdit();
  if (MaskLeft_ && !MaskBox->hasFocus()) {
    const int length = int(edit->text().size());
    if (LeftSelectionStart_ >= 0 && LeftSelectionLength_ > 0 && LeftSelectionStart_ + LeftSelectionLength_ <= length)
      edit->setSelection(LeftSelectionStart_, LeftSelectionLength_);
    else
      edit->setCursorPosition(std::min(LeftCursor_, length));
  }
  // insert() replaces the selection and leaves the caret after the code; the changed
  // text recomputes the preview.
  edit->insert(u'%' + QString::number(digit));
  MaskLeft_ = false;
  MaskBox->setFocus();
}

void TMaskToolForm::SaveMask() {
  const QString mask = Mask();
  if (mask.isEmpty()) return;
  if (MaskBox->findText(mask, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  MaskBox->addItem(mask);
  MaskBox->setCurrentIndex(MaskBox->count() - 1);
}

void TMaskToolForm::DeleteMask() {
  // The mask shown is the selected one when the list holds it; a mask being typed that
  // the list lacks deletes nothing.
  const int index = MaskBox->findText(Mask(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) return;
  const QString typed = Mask();
  MaskBox->removeItem(index);
  // The mask stays in the field: only the list forgets it.
  MaskBox->setEditText(typed);
}

void TMaskToolForm::Help() { OpenHelpPage(this, HelpTopic_, Language_); }

}  // namespace app
