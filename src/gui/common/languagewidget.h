#pragma once
// Applying a language file to a window: every catalogue element of the window's class
// reads its key and the text goes onto the control of that object name, found among the
// window's descendants (QActions included, and the window's own actions()). A dialog
// open over the window, though its child, is a window of its own and is left alone;
// menus, tool bars and dock widgets belong to the window.
//
// What each kind of element sets, so that windows build their controls to match:
// - caption:
//     QAction                      setText and setIconText
//     a page of a QTabWidget       its tab's text
//     an object with the dynamic property "tabIndex" (int)
//                                  the text of that tab of a QTabBar: the one in the
//                                  object's dynamic property "tabBar" (a QObject*), or
//                                  else the nearest QTabBar around the object
//     QAbstractButton, QLabel, QLineEdit
//                                  setText
//     QPlainTextEdit, QTextEdit    setPlainText
//     QGroupBox, QMenu             setTitle
//     QToolBar, QDockWidget        setWindowTitle
//     anything else                its "text" property, if it has one
//   When no object has the name, a tab of a QTabBar whose tabData() is the name gets it.
// - hint: setToolTip; QActions also setStatusTip.
// - label: setText of the QLabel whose buddy() is the control.
// - column N: the model's horizontal header N (setHeaderData with Qt::DisplayRole) of a
//   QTreeView, QTableView, TListViewExt or any other item view; a section the user sizes
//   (QHeaderView::Interactive) then grows to what the caption needs (FitSectionToCaption),
//   unless the header's dynamic property kKeepColumnWidths is true.
// - item N: QComboBox::setItemText(N); in a QGroupBox, the N-th QRadioButton inside it;
//   QListWidget item N; QToolBox item N; tab N of a QTabWidget or QTabBar.
// - cell C R: the QTableWidget item at row R, column C (made when missing); any other
//   item view: its model's data at (R, C).
// - window caption: setWindowTitle of the window itself.
// - group title N: QToolBox item N, or the title of a QGroupBox or QDockWidget.
// An element whose control does not exist (a page not built yet, a column or item out
// of range) is skipped. Message elements are the language module's, never a window's.
//
// The extended tag editor applies its own class and then each page's class
// ("TFramesStandardFrame", ...) to that page, and "TTabMenuFrame" to its page buttons.

#include <QString>

#include "langcatalogue.h"
#include "langfile.h"

class QHeaderView;
class QWidget;

namespace app {

// A header whose widths were restored from the store (the user's own) sets this dynamic
// property to true: applying a language then leaves its widths as they are.
inline constexpr char kKeepColumnWidths[] = "keepColumnWidths";

// The width a horizontal header's section needs to show its caption whole: the style's
// size of the text with its margins, and room for the sort arrow where the section shows
// one now.
int SectionCaptionWidth(const QHeaderView* header, int logical);
// Widens a shown section that the user sizes to SectionCaptionWidth; a wider section, a
// hidden one and one its view sizes itself stay as they are.
void FitSectionToCaption(QHeaderView* header, int logical);

// With ldBuiltInText a key the file lacks gives the element's built-in English text
// back; with ldCurrentText it leaves the control as it is. Returns how many of the
// class's elements the window has (found and applied, or left as they are).
int ApplyLanguage(QWidget* window, const QString& windowClass, const TLanguageFile& file,
                  TLanguageDefault rule);
// The same with the class's own rule: built-in text for "TMainForm", current text else.
int ApplyLanguage(QWidget* window, const QString& windowClass, const TLanguageFile& file);

}  // namespace app
