#pragma once
// TTextListEditor: the list editor of language-tagged texts (comments, unsynchronised
// lyrics). A language list, a description, a text box and a list view of the entries
// (language code, description, text) with Load, Save, Add, Edit and Delete. The entries
// live in the editor; the page or dialog that holds it hands them in and takes them out.
// Object names, captions, hints and messages come from TTextListNames, so the comment
// list and the lyrics list are one widget with two sets of names.

#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "codepagetables.h"
#include "iso639.h"
#include "tagitems.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;

namespace app {

struct TTextListNames {
  // Object names: the labels, the controls they name, the list view and the buttons.
  QString LanguageLabel, Language, DescriptionLabel, Description, TextLabel, Text, List;
  QString Load, Save, Add, Edit, Delete;
  // Captions of the three labels and the list view's columns (language, description, text).
  QString LanguageCaption, DescriptionCaption, TextCaption;
  QStringList Columns;
  // The buttons' hints.
  QString LoadHint, SaveHint, AddHint, EditHint, DeleteHint;
  // Edit with an empty text: "You have not entered a value for the comment field."
  QString EmptyTextWarning;
  // Before replacing a file: "File %s already exists. Do you really want to replace it?"
  QString ReplacePattern = QStringLiteral("File %s already exists. Do you really want to replace it?");

  // The Standard page's comment list (edCommentLanguage, lvCommentsList, btAddComment, ...).
  static TTextListNames Comments();
  // The Lyrics page's list (edLyricsLanguage, lvLyricsList, btAddLyrics, ...).
  static TTextListNames Lyrics();
};

class TTextListEditor : public QWidget {
  Q_OBJECT
 public:
  explicit TTextListEditor(TTextListNames names, QWidget* parent = nullptr);

  // The entries, row i being entry i. Setting them selects row 0 when there is one.
  void SetItems(std::vector<TID3Comments> items);
  const std::vector<TID3Comments>& Items() const { return Items_; }
  std::vector<TID3Lyrics> LyricsItems() const;
  void SetLyricsItems(const std::vector<TID3Lyrics>& items);

  // Selects language entry `index` of the table (the user's default frame language).
  void SelectLanguage(int index);
  // The code page "ANSI" text files are read and written in.
  void SetCodePage(tags::TCodePage page) { CodePage_ = page; }
  // The language list, the description, the text and Load, Add, Edit and Delete follow
  // the field's check box; Save and the list stay usable.
  void SetEditable(bool editable);
  // The text box on its own: the ID3v1 comment when this is the comment list.
  QString Text() const;
  void SetText(const QString& text);
  // The messages in the language applied.
  void SetMessages(const QString& emptyTextWarning, const QString& replacePattern);

  // The language table the list shows (its default position is eng).
  const tags::TISO_639_2& Languages() const { return Languages_; }

  // The handlers of the buttons and of the list's selection.
  void AddClick();
  void EditClick();
  void DeleteClick();
  void LoadClick();
  void SaveClick();

  QLabel* lbLanguage;
  QComboBox* edLanguage;
  QLabel* lbDescription;
  QLineEdit* edDescription;
  QLabel* lbText;
  QPlainTextEdit* edText;
  QTreeWidget* lvList;
  QToolButton* btLoad;
  QToolButton* btSave;
  QToolButton* btAdd;
  QToolButton* btEdit;
  QToolButton* btDelete;

 private:
  void SelectionChanged(bool selected);
  void AppendRow(const TID3Comments& item);
  void UpdateRow(int row);
  QList<int> SelectedRows() const;
  int EnglishIndex() const { return Languages_.DefaultIndex(); }

  TTextListNames Names_;
  tags::TISO_639_2 Languages_;
  std::vector<TID3Comments> Items_;
  tags::TCodePage CodePage_ = tags::kDefaultCodePage;
};

}  // namespace app
