#pragma once
// TEntryListEditor: the list editor the URL links and User defined pages repeat four
// times (official artist pages, commercial pages, user URLs, user texts). A list view
// whose row i is entry i, one value field (a URL or a text) and, for the user lists, a
// description field; Add, Edit and Delete. The page owns the controls and places them;
// this object only does what the buttons and the selection do to the entries.
//
// A URL entry holds the bytes its web frame stores, as QString::fromLatin1 of them (a
// lossless view: one character per byte), and shows them as such. A URL typed with a
// character a web frame cannot hold is stored percent-encoded (URLFrameBytes), and the
// row shows that form, so the user sees what goes into the file; an entry left as it
// was keeps its bytes exactly.

#include <initializer_list>
#include <vector>

#include <QList>
#include <QObject>
#include <QString>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace app {

struct TListEntry {
  QString Description;
  QString Value;
};

// What a web frame stores for `typed`: `kept` itself when the text was not changed
// (its bytes, as read), otherwise the text with every character ISO-8859-1 lacks
// percent-encoded. Both as the Latin-1 view of the frame's bytes.
QString StoredURLText(const QString& typed, const QString& kept = {});

// The icon buttons of a list, with their hint as tool tip and accessible name.
enum TEntryButton { ebAdd, ebEdit, ebDelete };
QToolButton* NewEntryButton(QWidget* parent, const char* name, TEntryButton kind, const QString& hint);
// Names icon buttons after their hints again, once a language has set the hints.
void NameAfterHints(std::initializer_list<QToolButton*> buttons);

class TEntryListEditor : public QObject {
  Q_OBJECT
 public:
  enum TValueKind { vkText, vkURL };

  // `description` may be null (the official artist and commercial lists have none).
  // The list view gets one column per field; the page names and captions them.
  TEntryListEditor(QTreeWidget* list, QLineEdit* description, QLineEdit* value, TValueKind kind,
                   QWidget* owner);

  // The entries, row i being entry i; setting them selects row 0 when there is one.
  void SetEntries(std::vector<TListEntry> entries);
  const std::vector<TListEntry>& Entries() const { return Entries_; }
  // Edit with an empty value field: "You have not entered a value for the URL field."
  void SetEmptyValueWarning(const QString& text) { EmptyValueWarning_ = text; }
  QString EmptyValueWarning() const { return EmptyValueWarning_; }

  // The selection's handler (lv...SelectItem): one row selected shows it in the entry
  // fields; anything else empties them.
  void SelectItem(bool selected);
  // The buttons' handlers.
  void AddClick();
  void EditClick();
  void DeleteClick();

 private:
  void ShowRow(int row);
  QList<int> SelectedRows() const;
  void ClearFields();
  QString TypedValue(const QString& kept) const;

  QTreeWidget* List_;
  QLineEdit* Description_;
  QLineEdit* Value_;
  TValueKind Kind_;
  QWidget* Owner_;
  std::vector<TListEntry> Entries_;
  QString EmptyValueWarning_;
};

}  // namespace app
