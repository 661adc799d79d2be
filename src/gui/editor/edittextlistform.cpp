/*
 * Builds the comment and lyrics list dialogs around one TTextListEditor. The constructor gives the
 * editor its starting language, code page, messages and a private copy of the items, and routes
 * the Delete button through the dialog. The first show applies the language and the screen-reader
 * names, and every show centres the dialog on its owner. OK stores the editor's items in Result_.
 * Lyrics go through the same dialog as comments: they are converted field by field (Content,
 * Description, Language) on the way in and back again in Lyrics().
 */
#include "edittextlistform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "okcancelrow.h"
#include "entrylisteditor.h"
#include "languagewidget.h"
#include "textlisteditor.h"

namespace app {

namespace {

// The client size is fixed by setFixedSize in the constructor, so the dialog cannot be resized.
constexpr int kClientWidth = 640;
constexpr int kClientHeight = 330;

TTextListNames DialogNames(TTextListNames names, const QString& languageCaption) {
  // The dialog names its language list after the kind of text: no page above says it.
  names.LanguageCaption = languageCaption;
  return names;
}

}  // namespace

TEditTextListForm::TEditTextListForm(QWidget* owner, const char* languageClass, const TTextListNames& names,
                                     const QString& caption, std::vector<TID3Comments> items, TEditTextListSetup setup)
    : QDialog(owner), LanguageClass_(QString::fromLatin1(languageClass)), Setup_(std::move(setup)) {
  // The object name is the class name without its first character: "TEditCommentForm" becomes
  // "EditCommentForm".
  setObjectName(LanguageClass_.mid(1));
  setWindowTitle(caption);
  setSizeGripEnabled(false);

  List = new TTextListEditor(names, this);
  List->setObjectName(QStringLiteral("List"));
  // FormCreate: the user's default frame language, the code page of text files, the
  // messages, then the private copy of the list with row 0 selected.
  List->SelectLanguage(Setup_.DefaultLanguageIndex >= 0 ? Setup_.DefaultLanguageIndex
                                                        : List->Languages().DefaultIndex());
  List->SetCodePage(Setup_.CodePage);
  List->SetMessages(Setup_.EmptyTextWarning, Setup_.ReplacePattern);
  // The items were taken by value, so the dialog edits its own copy and the caller's vector stays
  // as it was until OK.
  List->SetItems(std::move(items));
  // Delete is the dialog's own: it chooses the user's default language afterwards.
  disconnect(List->btDelete, &QToolButton::clicked, List, &TTextListEditor::DeleteClick);
  connect(List->btDelete, &QToolButton::clicked, this, &TEditTextListForm::btDeleteClick);

  const TOkCancelRow buttons = MakeOkCancelRow(this);
  btOK = buttons.OK;
  btCancel = buttons.Cancel;
  connect(btOK, &QPushButton::clicked, this, &TEditTextListForm::btOKClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(List, 1);
  layout->addLayout(buttons.Layout);
  setFixedSize(kClientWidth, kClientHeight);
}

void TEditTextListForm::showEvent(QShowEvent* event) {
  FormShow();
  // The top-left is the owner's frame centre minus the dialog's own centre: an owner centre of
  // (500,400) and a 640x330 rect centred at (319,164) give (181,236).
  if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TEditTextListForm::FormShow() {
  // This runs on the first show only, so showing the dialog again does not apply the language or
  // rename the controls a second time.
  if (Shown_) return;
  Shown_ = true;
  ApplyLanguage(this, LanguageClass_, Setup_.Language);
  // The icon buttons and the list are announced by their hint and label, as translated.
  NameAfterHints({List->btLoad, List->btSave, List->btAdd, List->btEdit, List->btDelete});
  QString name = List->lbText->text();
  // The accelerator marker is dropped so a screen reader does not read it out: "&Text" becomes
  // "Text".
  name.remove(u'&');
  List->lvList->setAccessibleName(name);
}

void TEditTextListForm::btOKClick() {
  // Result_ is set nowhere else, so after Cancel or the close box it stays nullopt.
  Result_ = List->Items();
  accept();
}

void TEditTextListForm::btDeleteClick() {
  // The selection is read before the delete runs; with nothing selected, the language choice is
  // left as it was.
  const bool selected = !List->lvList->selectedItems().isEmpty();
  List->DeleteClick();
  if (selected)
    List->SelectLanguage(Setup_.DefaultLanguageIndex >= 0 ? Setup_.DefaultLanguageIndex
                                                          : List->Languages().DefaultIndex());
}

TEditCommentForm::TEditCommentForm(QWidget* owner, const std::vector<TID3Comments>& comments, TEditTextListSetup setup)
    : TEditTextListForm(owner, "TEditCommentForm",
                        DialogNames(TTextListNames::Comments(), QStringLiteral("Comment Language")),
                        QStringLiteral("Edit Comment"), comments, std::move(setup)) {}

namespace {

// The lyrics keep their order and map one to one: three lyrics give three comments with the same
// Content, Description and Language.
std::vector<TID3Comments> AsComments(const std::vector<TID3Lyrics>& lyrics) {
  std::vector<TID3Comments> items;
  items.reserve(lyrics.size());
  for (const TID3Lyrics& l : lyrics) items.push_back({l.Content, l.Description, l.Language});
  return items;
}

}  // namespace

TEditLyricsForm::TEditLyricsForm(QWidget* owner, const std::vector<TID3Lyrics>& lyrics, TEditTextListSetup setup)
    : TEditTextListForm(owner, "TEditLyricsForm",
                        DialogNames(TTextListNames::Lyrics(), QStringLiteral("Lyrics Language")),
                        QStringLiteral("Edit Lyrics"), AsComments(lyrics), std::move(setup)) {}

std::optional<std::vector<TID3Lyrics>> TEditLyricsForm::Lyrics() const {
  // Before OK, or after Cancel, there is no list to convert.
  if (!Result()) return std::nullopt;
  std::vector<TID3Lyrics> lyrics;
  lyrics.reserve(Result()->size());
  // This reverses AsComments field by field, so lyrics that were not edited come back with the
  // same fields.
  for (const TID3Comments& c : *Result()) lyrics.push_back({c.Content, c.Description, c.Language});
  return lyrics;
}

}  // namespace app
