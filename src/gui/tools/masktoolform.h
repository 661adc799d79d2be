#pragma once
// What the two file-name dialogs (tags from names, names from tags) share: the mask
// drop-down with its saved masks, the buttons that save and delete a mask, the buttons
// that put a placeholder at the caret, the preview list, Help and Close, and the
// geometry and list widths they keep between openings (in their settings group, which
// the main window reads and writes). Each dialog builds its own layout from these parts
// and computes its own preview.

#include <optional>
#include <span>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "langfile.h"
#include "mainsettings.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace app {

class TMaskToolForm : public QDialog {
  Q_OBJECT
 public:
  // The mask drop-down's edit field.
  QLineEdit* MaskEdit() const;
  // The mask as typed.
  QString Mask() const;

  // Puts "%<digit>" at the caret of the mask, over the selection when there is one,
  // and leaves the caret after it.
  void InsertPlaceholder(int digit);
  // The mask typed, added at the end of the list unless it is empty or already there.
  void SaveMask();
  // The mask shown taken out of the list (the field keeps it).
  void DeleteMask();
  // The dialog's help page.
  void Help();

  QComboBox* MaskBox;  // cbFileNameMask or cbRenameMask
  QLabel* lbMask;
  QToolButton* btSaveMask;
  QToolButton* btDeleteMask;
  QTreeWidget* lvFileList;
  QPushButton* btClose;
  QPushButton* btHelp;

 protected:
  // `maskName` is the object name of the mask drop-down, `maskLabel` its label's text;
  // `helpTopic` the page Help opens.
  TMaskToolForm(QWidget* owner, const char* maskName, const QString& maskLabel, QString helpTopic,
                TLanguageFile language);

  // The placeholder buttons for `digits` (each "%" and its digit), as the design names
  // them; pressing one puts its code at the caret.
  std::vector<QPushButton*> MakePlaceholderButtons(const std::vector<int>& digits);
  // The preview list with its columns and their widths.
  void MakeFileList(const QStringList& columns, const std::vector<int>& widths);
  // The rows both dialogs begin with: the mask with its label and its two buttons, and
  // the placeholder buttons five to a row.
  QHBoxLayout* MaskRow();
  static QGridLayout* PlaceholderGrid(const std::vector<QPushButton*>& buttons);
  // The kept geometry; before anything was kept `width` by `height`, centred on the
  // desktop.
  void ApplyGeometry(const TWindowPlacement& window, int width, int height);
  // The saved masks; the first becomes the mask shown. Nothing when none were kept.
  void ApplyMasks(const std::optional<QStringList>& masks);
  // The column widths of the preview in column order; an empty one keeps the program's.
  void ApplyColumnWidths(std::span<const std::optional<int>> widths);
  // Every kept value of the base as the dialog shows it now: the masks (the one shown
  // first when it is in the list), the widths, the geometry.
  void TakeMaskState(std::optional<QStringList>& masks, std::span<std::optional<int>> widths,
                     TWindowPlacement& window) const;

  // Applies the dialog's language, then names what a label cannot.
  void ApplyDialogLanguage(const QString& windowClass);

  // The preview from the mask and the options as they are now.
  virtual void Recompute() = 0;
  // Called once, when the dialog closes in any way: the dialog's values go into the
  // settings group it hands back.
  virtual void Persist() = 0;

  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  TLanguageFile Language_;

 private:
  QString HelpTopic_;
  bool Persisted_ = false;
  // Where the caret and the selection of the mask were when it lost the focus to a
  // button: the edit field forgets its selection then.
  bool MaskLeft_ = false;
  int LeftCursor_ = 0;
  int LeftSelectionStart_ = -1;
  int LeftSelectionLength_ = 0;
};

}  // namespace app
