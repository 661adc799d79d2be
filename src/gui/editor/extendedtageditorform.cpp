#include "extendedtageditorform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "okcancelrow.h"
#include "coverlisteditor.h"
#include "framescoverframe.h"
#include "framesextendedframe.h"
#include "frameslyricsframe.h"
#include "framesoriginalframe.h"
#include "framesstandardframe.h"
#include "framesurllinkframe.h"
#include "framesuserdefinedframe.h"
#include "langcatalogue.h"
#include "languagewidget.h"
#include "messageformat.h"
#include "modaldialog.h"
#include "tabmenuframe.h"
#include "textlisteditor.h"

namespace app {

namespace {

constexpr int kClientWidth = 820;
constexpr int kClientHeight = 503;
constexpr int kNavigationWidth = 185;

}  // namespace

TExtendedTagEditorForm::TExtendedTagEditorForm(QWidget* owner, TExtendedEditorSetup setup)
    : QDialog(owner), Setup_(std::move(setup)) {
  setObjectName(QStringLiteral("ExtendedTagEditorForm"));
  setWindowTitle(QStringLiteral("Extended Tags Editor"));
  setFixedSize(kClientWidth, kClientHeight);
  setSizeGripEnabled(false);

  // The navigation bar: one group, "Frames", that folds away on a click of its title.
  fbTabMenu = new QGroupBox(QStringLiteral("Frames"), this);
  fbTabMenu->setObjectName(QStringLiteral("fbTabMenu"));
  fbTabMenu->setCheckable(true);
  fbTabMenu->setChecked(true);
  fbTabMenu->setFixedWidth(kNavigationWidth);
  TabMenu = new TTabMenuFrame(fbTabMenu);
  auto* groupLayout = new QVBoxLayout(fbTabMenu);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  groupLayout->addWidget(TabMenu);
  // Folded, the group keeps its place; its buttons go out of sight.
  connect(fbTabMenu, &QGroupBox::toggled, TabMenu, &QWidget::setVisible);
  connect(TabMenu, &TTabMenuFrame::PageClicked, this, &TExtendedTagEditorForm::PageButtonClick);

  lbSection = new QLabel(this);
  lbSection->setObjectName(QStringLiteral("lbSection"));
  QFont font = lbSection->font();
  font.setPointSizeF(font.pointSizeF() * 1.6);
  font.setBold(true);
  font.setItalic(true);
  lbSection->setFont(font);
  pnFrames = new QWidget(this);
  pnFrames->setObjectName(QStringLiteral("pnFrames"));
  auto* pages = new QGridLayout(pnFrames);
  pages->setContentsMargins(0, 0, 0, 0);

  const TOkCancelRow buttons = MakeOkCancelRow(this, QStringLiteral("Save"), "btSave");
  btSave = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btSave, &QPushButton::clicked, this, &TExtendedTagEditorForm::btSaveClick);

  auto* right = new QVBoxLayout;
  right->addWidget(lbSection);
  right->addWidget(pnFrames, 1);
  right->addLayout(buttons.Layout);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(fbTabMenu);
  layout->addLayout(right, 1);
}

TExtendedTagEditorForm::~TExtendedTagEditorForm() = default;

void TExtendedTagEditorForm::showEvent(QShowEvent* event) {
  FormShow();
  if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TExtendedTagEditorForm::FormShow() {
  if (Shown_) return;
  Shown_ = true;
  // 1. The pages, each placed once.
  FramesStandard = new TFramesStandardFrame;
  FramesExtended = new TFramesExtendedFrame;
  FramesLyrics = new TFramesLyricsFrame;
  FramesCover = new TFramesCoverFrame;
  FramesOriginal = new TFramesOriginalFrame;
  FramesUrlLink = new TFramesUrlLinkFrame;
  FramesUserDefined = new TFramesUserDefinedFrame;
  Pages_ = {FramesStandard, FramesExtended, FramesLyrics, FramesCover, FramesOriginal, FramesUrlLink, FramesUserDefined};
  for (TFramesPage* page : Pages_) PrepareFrame(page);
  // 2.-4. The item lists, the languages, the code page of text files.
  FramesStandard->SetItemLists(Setup_.Tracks, Setup_.TrackTotals, Setup_.Genres);
  for (TTextListEditor* list : {FramesStandard->Comments, FramesLyrics->Lyrics}) {
    list->SelectLanguage(Setup_.DefaultLanguageIndex >= 0 ? Setup_.DefaultLanguageIndex
                                                          : list->Languages().DefaultIndex());
    list->SetCodePage(Setup_.CodePage);
  }
  FramesStandard->Comments->SetMessages(Setup_.EmptyCommentWarning, Setup_.ReplacePattern);
  // The other pages' warnings, from the language applied (English where it has none).
  const auto message = [this](int key) {
    TLangSection section;
    if (!MessageSection(key, &section)) return QString();
    return Setup_.Language.Value(LangSectionName(section), key, EnglishMessage(key));
  };
  FramesLyrics->Lyrics->SetMessages(message(90027), Setup_.ReplacePattern);
  FramesUrlLink->SetMessages(message(90041), message(90042));
  FramesUserDefined->SetMessages(message(90030), message(90029));
  FramesCover->Covers->SetTexts(Setup_.Cover);
  // 5. The values of the first selected file.
  for (TFramesPage* page : Pages_) page->ShowValues(Setup_.Read.Values);
  // 6. The default ticks; a tick by program is a click.
  const bool allRead = Setup_.Selection.Files() > 0;
  const TExtendedChecks checks = allRead ? Setup_.Selection.DefaultChecks()
                                         : DefaultExtendedChecks(Setup_.SelectedCount, Setup_.Read.ID3v2Read);
  for (TFramesPage* page : Pages_)
    for (const TExtendedField field : page->Fields()) {
      page->SetTicked(field, checks[size_t(field)]);
      if (allRead && !Setup_.Selection.Same(field)) page->MarkDiffering(field, Setup_.DifferingText);
    }
  // 7. The language, to the window, its pages and the page buttons.
  ApplyLanguageToAll();
  // 8. The Standard page in front.
  PageButtonClick(epStandard);
}

void TExtendedTagEditorForm::ApplyLanguageToAll() {
  ApplyLanguage(this, QStringLiteral("TExtendedTagEditorForm"), Setup_.Language);
  for (TFramesPage* page : Pages_) {
    ApplyLanguage(page, page->LanguageClass(), Setup_.Language);
    page->UpdateAccessibleNames();
  }
  ApplyLanguage(TabMenu, QStringLiteral("TTabMenuFrame"), Setup_.Language);
  for (int page = 0; page < kExtendedPageCount; ++page) {
    QString name = TabMenu->Button(page)->text();
    name.remove(u'&');
    TabMenu->Button(page)->setAccessibleName(name);
  }
}

void TExtendedTagEditorForm::PrepareFrame(TFramesPage* page) {
  page->hide();
  page->setParent(pnFrames);
  static_cast<QGridLayout*>(pnFrames->layout())->addWidget(page, 0, 0);
  page->hide();
}

void TExtendedTagEditorForm::PageButtonClick(int page) {
  if (page < 0 || page >= kExtendedPageCount || !Pages_[size_t(page)]) return;
  if (Current_) Previous_ = Current_;
  Current_ = Pages_[size_t(page)];
  UpdateFrame(TabMenu->Button(page));
}

void TExtendedTagEditorForm::UpdateFrame(QAbstractButton* sender) {
  if (!Current_) return;
  if (sender) {
    sender->setChecked(true);
    QString caption = sender->text();
    caption.remove(u'&');
    lbSection->setText(caption);
    SButtonIndex = TabMenu->Group->id(sender);
  }
  if (Previous_ && Previous_ != Current_) Previous_->hide();
  Current_->show();
}

TExtendedValues TExtendedTagEditorForm::Values() const {
  // What no page shows (none yet before the first show) stays as read.
  TExtendedValues values = Setup_.Read.Values;
  for (TFramesPage* page : Pages_)
    if (page) page->TakeValues(values);
  return values;
}

QString TExtendedTagEditorForm::FieldCaption(TExtendedField field) const {
  const TFramesPage* page = Pages_[size_t(ExtendedFields()[size_t(field)].Page)];
  return page ? page->FieldCaption(field) : QString::fromLatin1(ExtendedFields()[size_t(field)].Property);
}

TExtendedChecks TExtendedTagEditorForm::Checks() const {
  TExtendedChecks checks{};
  for (TFramesPage* page : Pages_)
    if (page)
      for (const TExtendedField field : page->Fields()) checks[size_t(field)] = page->Ticked(field);
  return checks;
}

void TExtendedTagEditorForm::btSaveClick() {
  FormShow();
  // A picture loaded on the Cover art page but not added is asked about first, while the
  // pictures are to be written; Cancel keeps the window as it is.
  if (FramesCover && FramesCover->cbxPicture->isChecked() && !FramesCover->Covers->ResolveLoadedPicture()) return;
  TExtendedResult result{Values(), Checks()};
  // Declined, nothing is written and the window stays as it is: the edits are the
  // user's to keep saving or to cancel. Overwriting what several files hold differently,
  // or emptying what they hold, is asked about whatever ConfirmSavingTags says, with No
  // the answer Enter gives.
  QStringList losses;
  if (Setup_.Selection.Files() > 1)
    for (const TExtendedSelection::TLoss& loss : Setup_.Selection.Losses(result.Values, result.Checks))
      losses << FormatMessage(Setup_.FilesPattern, {FieldCaption(loss.Field), QString::number(loss.Files)});
  if (!losses.isEmpty()) {
    if (!ConfirmLossBox(this, FormatMessage(Setup_.LossPattern, {losses.join(QStringLiteral(", "))}))) return;
  } else if (Setup_.ConfirmSavingTags &&
             !ConfirmBox(this, FormatMessage(Setup_.ConfirmPattern, {QString::number(Setup_.SelectedCount)}))) {
    return;
  }
  if (Setup_.Save && !Setup_.Save(result)) return;
  Result_ = std::move(result);
  accept();
}

}  // namespace app
