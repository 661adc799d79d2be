// The extended list view: sorting by the seven methods, header clicks, row colours,
// selection helpers, moving rows, hidden columns, the header menu and resize events.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "listsort.h"
#include "listviewext.h"

namespace {

using app::TListItemExt;
using app::TListViewExt;

// A list of one text column with the given sort method, filled with `keys`; each row
// carries its original position as its data object.
void Fill(TListViewExt& list, app::TSortMethod method, const QStringList& keys) {
  list.AddColumn({QStringLiteral("Key"), 100, Qt::AlignLeft, method});
  list.AddColumn({QStringLiteral("Other"), 60, Qt::AlignLeft, app::smAlphaNoCase});
  std::vector<TListItemExt> items;
  for (int i = 0; i < keys.size(); ++i) items.push_back({{keys[i], QString::number(i)}, -1, i, {}});
  list.Model()->SetItems(std::move(items));
}

// Reads the texts straight from the model row by row, so the result is the model's order, which is
// what every sort and move check below compares.
QStringList Column(const TListViewExt& list, int column = 0) {
  QStringList texts;
  for (int row = 0; row < list.Model()->Count(); ++row) texts << list.Model()->Item(row).Texts[column];
  return texts;
}

// One case of the sort table: the method for the key column, the keys as filled, and the ascending
// order. Descending is checked as the exact reverse of that order, so each case uses keys the
// method is expected to rank apart.
struct TSortCase {
  const char* Name;
  app::TSortMethod Method;
  QStringList Keys;
  QStringList Ascending;
};

class SortMethods : public testing::TestWithParam<TSortCase> {};

// SetSortOrder alone sorts at once, on sort column 0, which the list has when Fill has set none.
TEST_P(SortMethods, AscendingThenDescending) {
  const TSortCase& c = GetParam();
  TListViewExt list;
  Fill(list, c.Method, c.Keys);
  list.SetSortOrder(app::soAscending);
  EXPECT_EQ(Column(list), c.Ascending);
  list.SetSortOrder(app::soDescending);
  QStringList descending = c.Ascending;
  std::reverse(descending.begin(), descending.end());
  EXPECT_EQ(Column(list), descending);
}

// Each instance is named after its Name field. Expected orders, traced: as text "10" < "100" <
// "9", since '1' < '9' decides first; "abc" ranks as 0, between -2 and 5; "59:59" comes before
// "01:00:00", so time parts are not compared as text; case-sensitive puts "A", "B" before "a",
// "b"; "31/12/2023" comes before "01/01/2024", so dates are compared by value; "2/10" comes before
// "2/12" on the total when the numbers tie, and "" comes first and "x" last.
INSTANTIATE_TEST_SUITE_P(
    ListViewExt, SortMethods,
    testing::Values(
        TSortCase{"NumericByValue", app::smNumeric, {"10", "9", "100"}, {"9", "10", "100"}},
        TSortCase{"TextOfDigits", app::smAlphaNoCase, {"10", "9", "100"}, {"10", "100", "9"}},
        TSortCase{"NumericBeyond32Bits", app::smNumeric, {"3000000000", "100"}, {"100", "3000000000"}},
        TSortCase{"NumericUnparsableIsZero", app::smNumeric, {"5", "abc", "-2"}, {"-2", "abc", "5"}},
        TSortCase{"TimeMinutes", app::smTime, {"01:00", "00:59"}, {"00:59", "01:00"}},
        TSortCase{"TimeHoursAfterMinutes", app::smTime, {"01:00:00", "59:59"}, {"59:59", "01:00:00"}},
        TSortCase{"NoCaseAsciiOnly", app::smAlphaNoCase, {"b", "A", "a2", "B1"}, {"A", "a2", "b", "B1"}},
        TSortCase{"CaseSensitive", app::smAlphabetic, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        TSortCase{"DateChronological", app::smDateTime, {"02/01/2024 10:00", "31/12/2023 23:59", "01/01/2024 00:00"},
                  {"31/12/2023 23:59", "01/01/2024 00:00", "02/01/2024 10:00"}},
        TSortCase{"FloatValues", app::smFloat, {"2.5", "10", "-1.25"}, {"-1.25", "2.5", "10"}},
        TSortCase{"NumberAndTotal", app::smNumberAndTotal, {"10/12", "2/12", "1/12", "2/10", "x", ""},
                  {"", "1/12", "2/10", "2/12", "10/12", "x"}}),
    [](const testing::TestParamInfo<TSortCase>& info) { return std::string(info.param.Name); });

// The file list's own columns: a click on Track or Disk orders "number/total" by number,
// then total, where text order put "10/12" before "2/12".
TEST(ListViewExt, TheFileListsTrackAndDiskColumnsSortByNumberThenTotal) {
  TListViewExt list;
  // Uses the real file list's columns, each with its own caption, width and sort method, rather
  // than the two columns of Fill.
  for (const app::TFileColumnInfo& column : app::FileListColumns())
    list.AddColumn({QString::fromLatin1(column.Caption), column.Width, Qt::AlignLeft, column.SortMethod});
  const QStringList numbers = {"10/12", "2/12", "1/12", "11/12", "", "2/10"};
  std::vector<TListItemExt> items;
  for (int i = 0; i < numbers.size(); ++i) {
    QStringList texts;
    // Every column gets an empty text first so that indexing by the fc constants stays in range.
    for (int c = 0; c < app::kFileColumnCount; ++c) texts << QString();
    texts[app::fcFileName] = QString::number(i);
    // Track and Disk hold the same value, so the loop checks both with one expected order.
    texts[app::fcTrack] = texts[app::fcDisk] = numbers[i];
    items.push_back({texts, -1, i, {}});
  }
  list.Model()->SetItems(std::move(items));
  // Descending is set before any click. The first click on a new column keeps this order, as the
  // asserts below require.
  list.SetSortOrder(app::soDescending);  // a click on a new column keeps the order
  for (int column : {app::fcTrack, app::fcDisk}) {
    // Emitting sectionClicked drives the list's click handling directly, without showing the
    // widget or simulating the mouse.
    emit list.header()->sectionClicked(column);
    ASSERT_EQ(list.SortColumn(), column);
    ASSERT_EQ(list.SortOrder(), app::soDescending);
    // Descending by number gives "11/12" then "10/12". Within the tied number 2, "2/12" comes
    // before "2/10" on the total. The empty text comes last.
    EXPECT_EQ(Column(list, column), (QStringList{"11/12", "10/12", "2/12", "2/10", "1/12", ""})) << column;
    emit list.header()->sectionClicked(column);
    EXPECT_EQ(Column(list, column), (QStringList{"", "1/12", "2/10", "2/12", "10/12", "11/12"})) << column;
    // The second click left this column ascending. Descending is set again so that the click on
    // the next column starts from the same state.
    list.SetSortOrder(app::soDescending);
  }
}

TEST(ListViewExt, HeaderClicksFlipTheSortedColumnAndKeepTheOrderForAnother) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"2", "3", "1"});
  list.SetSortOrder(app::soAscending);
  QHeaderView* header = list.header();
  // Column 0 is already the sorted column, so the click flips ascending to descending.
  emit header->sectionClicked(0);
  EXPECT_EQ(list.SortOrder(), app::soDescending);
  EXPECT_EQ(Column(list), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  emit header->sectionClicked(0);
  EXPECT_EQ(list.SortOrder(), app::soAscending);
  EXPECT_EQ(Column(list), (QStringList{"1", "2", "3"}));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 0);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  // Another column: same order, new key (the row numbers 0, 1, 2 of the fill).
  emit header->sectionClicked(1);
  EXPECT_EQ(list.SortColumn(), 1);
  EXPECT_EQ(list.SortOrder(), app::soAscending);
  // Column 1 holds the fill indices "0", "1", "2", so sorting it ascending returns the rows in
  // fill order.
  EXPECT_EQ(Column(list, 1), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(header->sortIndicatorSection(), 1);
}

TEST(ListViewExt, ARealClickOnTheHeaderSorts) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"2", "3", "1"});
  list.SetSortOrder(app::soAscending);
  // The list is sized and shown so that the header is laid out and has real section geometry to
  // click in.
  list.resize(400, 300);
  list.show();
  QHeaderView* header = list.header();
  // The point is the middle of section 0 in viewport coordinates. The click is sent to the
  // header's viewport, which receives the header's mouse events.
  const QPoint middle(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  EXPECT_EQ(list.SortOrder(), app::soDescending);
  EXPECT_EQ(Column(list), (QStringList{"3", "2", "1"}));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// With soNone, a click only changes the sort column: rows keep their fill order and no indicator
// appears.
TEST(ListViewExt, WithoutASortOrderClicksChangeTheColumnOnly) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"2", "3", "1"});
  emit list.header()->sectionClicked(0);
  EXPECT_EQ(list.SortOrder(), app::soNone);
  EXPECT_EQ(Column(list), (QStringList{"2", "3", "1"}));
  EXPECT_FALSE(list.header()->isSortIndicatorShown());
}

TEST(ListViewExt, SortColumnOutsideTheColumnsIsAnError) {
  TListViewExt empty;
  // A list with no columns ignores any sort column index instead of raising an error.
  EXPECT_NO_THROW(empty.SetSortColumn(5));  // no columns: nothing happens
  TListViewExt list;
  Fill(list, app::smNumeric, {"1"});
  // -1 and 2 both lie outside the two columns of Fill. Each must raise EListError with this exact
  // message.
  for (int bad : {-1, 2}) {
    try {
      list.SetSortColumn(bad);
      ADD_FAILURE() << "no error for column " << bad;
    } catch (const app::EListError& e) {
      EXPECT_STREQ(e.what(), "Invalid column index");
    }
  }
  // The rejected calls leave the sort column where it was.
  EXPECT_EQ(list.SortColumn(), 0);
}

TEST(ListViewExt, RowsAddedLaterWaitForMakeSort) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"5", "1"});
  list.SetSortOrder(app::soAscending);
  // AddItem appends the row at the end even though a sort order is set. Only the explicit MakeSort
  // below puts "3" in its place.
  list.Model()->AddItem({{"3", "x"}, -1, {}, {}});
  EXPECT_EQ(Column(list), (QStringList{"1", "5", "3"}));
  list.MakeSort();
  EXPECT_EQ(Column(list), (QStringList{"1", "3", "5"}));
}

TEST(ListViewExt, SelectionAndDataStayWithTheirRowsThroughASort) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"30", "10", "20"});
  // Row 0 ("30") is selected and row 2 ("20") is made current. After the ascending sort the rows
  // are 10, 20, 30. So "30" must be selected at row 2, still carry Value 0, and "20" must be
  // current at row 1.
  list.SetSelected(0, true);  // "30"
  list.selectionModel()->setCurrentIndex(list.Model()->index(2, 0), QItemSelectionModel::NoUpdate);  // "20"
  list.SetSortOrder(app::soAscending);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list.Model()->Item(2).Texts[0], "30");
  EXPECT_EQ(list.Model()->Item(2).Value, 0);
  EXPECT_EQ(list.currentIndex().row(), 1);
}

// A sort whose order was worked out elsewhere (a load's last step does that on another
// thread) ends as MakeSort ends: the same rows in the same places, selection and focus
// on their rows, the header showing the sort.
TEST(ListViewExt, MakeSortWithAnOrderWorkedOutElsewhereEndsAsMakeSort) {
  // The repeated "10" checks that equal keys keep their relative order under both ways of sorting.
  const QStringList keys{"30", "10", "20", "10"};
  TListViewExt sorted, viaOrder;
  for (TListViewExt* list : {&sorted, &viaOrder}) {
    // The order is set while the list has no columns, so the rows are still in fill order when
    // MakeSort is called.
    list->SetSortOrder(app::soDescending);  // no columns yet: nothing is sorted
    Fill(*list, app::smNumeric, keys);
    list->SetSelected(0, true);  // "30"
    // Row 3, the second "10", is made current. In the descending result it must still be at row 3.
    list->selectionModel()->setCurrentIndex(list->Model()->index(3, 0), QItemSelectionModel::NoUpdate);
  }
  sorted.MakeSort();
  // SortPermutation works out the order from the column-0 keys alone, and MakeSortWith applies it.
  // This is the path used when the order is computed away from the view.
  viaOrder.MakeSortWith(app::SortPermutation(viaOrder.Model()->SortKeys(0), app::smNumeric, app::soDescending));
  EXPECT_EQ(Column(viaOrder, 1), Column(sorted, 1));
  // Descending 30, 20, 10, 10 gives fill indices 0, 2, 1, 3. The two "10" rows keep their fill
  // order 1 then 3.
  EXPECT_EQ(Column(viaOrder, 1), (QStringList{"0", "2", "1", "3"}));  // equal keys keep their order
  for (TListViewExt* list : {&sorted, &viaOrder}) {
    EXPECT_EQ(list->SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(list->currentIndex().row(), 3);
    EXPECT_EQ(list->Model()->Item(1).Value, 2);
    EXPECT_TRUE(list->header()->isSortIndicatorShown());
    EXPECT_EQ(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  }
  // A two-entry order for a four-row model is rejected with EListError.
  EXPECT_THROW(viaOrder.Model()->Reorder({0, 1}), app::EListError);
}

// While a load fills the list it can be looked at and scrolled, nothing more.
TEST(ListViewExt, BrowseOnlyScrollsButTakesNoSelectionSortOrMenu) {
  TListViewExt list;
  QStringList keys;
  // 300 rows keyed 300 down to 1 give enough rows to scroll in a 200-pixel-high view.
  for (int i = 0; i < 300; ++i) keys << QString::number(300 - i);
  Fill(list, app::smNumeric, keys);
  list.SetSortOrder(app::soNone);
  list.resize(300, 200);
  list.show();
  QMenu menu;
  int menus = 0;
  // The menu counts each showing and closes itself through a queued call, so the event loop that
  // showing starts can return.
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++menus;
    QMetaObject::invokeMethod(&menu, &QMenu::close, Qt::QueuedConnection);
  });
  list.SetHeaderPopupMenu(&menu);
  int rowMenus = 0;
  // With this policy, a right-click on the rows emits customContextMenuRequested, which is counted
  // in rowMenus.
  list.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&list, &QWidget::customContextMenuRequested, [&] { ++rowMenus; });

  list.SetBrowseOnly(true);
  const QPoint firstRow = list.visualRect(list.Model()->index(0, 0)).center();
  // In browse-only mode, a click and a double-click on a row must neither select it nor make it
  // current.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, firstRow);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, firstRow);
  EXPECT_EQ(list.SelectedCount(), 0);
  EXPECT_FALSE(list.currentIndex().isValid());
  // Paging and arrow keys must still scroll the view, but must not set a current row.
  QTest::keyClick(&list, Qt::Key_PageDown);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_GT(list.verticalScrollBar()->value(), 0);
  EXPECT_FALSE(list.currentIndex().isValid());
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);  // select all
  EXPECT_EQ(list.SelectedCount(), 0);
  QHeaderView* header = list.header();
  const QPoint middle(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  EXPECT_EQ(Column(list, 1).first(), "0");  // not sorted
  // The same event objects are sent again after browse-only is switched off, to show that the
  // header menu returns.
  QContextMenuEvent onHeader(QContextMenuEvent::Mouse, QPoint(5, 5), header->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(header->viewport(), &onHeader);
  QContextMenuEvent onRows(QContextMenuEvent::Mouse, firstRow, list.viewport()->mapToGlobal(firstRow));
  QApplication::sendEvent(list.viewport(), &onRows);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(rowMenus, 0);

  // With browse-only off, the same actions work again: a click selects the row scrolled into view,
  // the header menu shows once, and a header click flips the order.
  list.SetBrowseOnly(false);
  list.scrollTo(list.Model()->index(150, 0));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.Model()->index(150, 0)).center());
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{150});
  QApplication::sendEvent(header->viewport(), &onHeader);
  EXPECT_EQ(menus, 1);
  list.SetSortOrder(app::soAscending);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  EXPECT_EQ(list.SortOrder(), app::soDescending);
}

TEST(ListViewExt, RowColoursAlternateFromTheEvenColour) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1", "2", "3"});
  const QColor odd(Qt::yellow), even(Qt::cyan);
  // Colours are read from the model's BackgroundRole data for column 1, not from painted pixels.
  const auto background = [&](int row) { return list.Model()->index(row, 1).data(Qt::BackgroundRole); };
  // While row colours are switched off, the model gives no background data at all.
  list.SetRowColor({false, odd, even});
  EXPECT_FALSE(background(0).isValid());
  list.SetRowColor({true, odd, even});
  // Rows are counted from 0, so rows 0 and 2 take the even colour and row 1 takes the odd colour.
  EXPECT_EQ(background(0).value<QColor>(), even);
  EXPECT_EQ(background(1).value<QColor>(), odd);
  EXPECT_EQ(background(2).value<QColor>(), even);
}

TEST(ListViewExt, SelectAllUnselectAllInvert) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1", "2", "3", "4"});
  list.SetSelected(1, true);
  list.selectionModel()->setCurrentIndex(list.Model()->index(1, 0), QItemSelectionModel::NoUpdate);
  // Inverting flips every row's selection but leaves the current row where it was.
  list.InvertSelection();
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(list.currentIndex().row(), 1);  // focus unchanged
  list.SelectAll();
  EXPECT_EQ(list.SelectedCount(), 4);
  // UnselectAll also clears the current index, so no focus mark remains.
  list.UnselectAll();
  EXPECT_EQ(list.SelectedCount(), 0);
  EXPECT_FALSE(list.currentIndex().isValid());  // no focus mark left
  // With nothing selected, inverting selects all four rows.
  list.InvertSelection();
  EXPECT_EQ(list.SelectedCount(), 4);
}

TEST(ListViewExt, MoveUpAndDownAtTheEndsChangeNothing) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"a", "b", "c"});
  // Moving the first row up, the last row down, or a row outside the list returns the given row
  // unchanged. The rows are not reordered and nothing is selected.
  EXPECT_EQ(list.MoveUp(0, true), 0);
  EXPECT_EQ(list.MoveDown(2, true), 2);
  EXPECT_EQ(list.MoveUp(7, true), 7);
  EXPECT_EQ(Column(list), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(list.SelectedCount(), 0);
}

TEST(ListViewExt, MovedRowTakesItsTextsDataAndSelection) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"a", "b", "c", "d"});
  list.SetSelected(0, true);
  // Row 2 ("c") swaps with "d" and the call returns its new row, 3. With the second argument true,
  // the moved row is added to the selection and made current. Its Value of 2 moves with it.
  EXPECT_EQ(list.MoveDown(2, true), 3);
  EXPECT_EQ(Column(list), (QStringList{"a", "b", "d", "c"}));
  EXPECT_EQ(list.Model()->Item(3).Value, 2);
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 3}));
  EXPECT_EQ(list.currentIndex().row(), 3);

  // Without focus the row moves and keeps its own state: "a" stays selected.
  EXPECT_EQ(list.MoveDown(0, false), 1);
  EXPECT_EQ(Column(list), (QStringList{"b", "a", "d", "c"}));
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(list.MoveUp(1, false), 0);
  EXPECT_EQ(Column(list), (QStringList{"a", "b", "d", "c"}));
}

TEST(ListViewExt, SelectNextAndPreviousMoveASingleSelection) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"a", "b", "c"});
  // With no selected row, there is nothing to move from, and the call returns -1.
  EXPECT_EQ(list.SelectNextItem(true), -1);  // nothing selected
  list.SetSelected(0, true);
  EXPECT_EQ(list.SelectNextItem(true), 1);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(list.currentIndex().row(), 1);
  EXPECT_EQ(list.SelectNextItem(false), 2);
  // At the last row the call returns that row, and the selection stays there.
  EXPECT_EQ(list.SelectNextItem(false), 2);  // the last row: no move
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(list.SelectPreviousItem(true), 1);
  EXPECT_EQ(list.SelectPreviousItem(true), 0);
  EXPECT_EQ(list.SelectPreviousItem(true), 0);
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
}

TEST(ListViewExt, HiddenColumnIsLockedAndKeepsItsWidth) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1"});
  // The width is set before hiding so that the check after showing the column again can tell
  // whether it was kept.
  list.header()->resizeSection(1, 77);
  list.SetColumnVisible(1, false);
  EXPECT_TRUE(list.header()->isSectionHidden(1));
  // A hidden section is made Fixed so it cannot be resized. Showing it again restores Interactive.
  EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Fixed);
  EXPECT_FALSE(list.ExtendedColumns()[1].Visible);
  list.SetColumnVisible(1, true);
  EXPECT_FALSE(list.header()->isSectionHidden(1));
  EXPECT_EQ(list.header()->sectionResizeMode(1), QHeaderView::Interactive);
  EXPECT_EQ(list.header()->sectionSize(1), 77);
}

TEST(ListViewExt, ExtendedColumnsFollowInsertAndDelete) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1"});
  list.SetSortOrder(app::soAscending);
  // The sort column is the index column. Inserting a column at 0 moves it to 2, and each existing
  // row gets an empty text in the new column.
  list.SetSortColumn(1);
  list.InsertColumn(0, {QStringLiteral("First"), 40, Qt::AlignRight, app::smTime});
  ASSERT_EQ(list.ColumnCount(), 3);
  EXPECT_EQ(list.ExtendedColumns()[0].SortMethod, app::smTime);
  EXPECT_EQ(list.ExtendedColumns()[1].SortMethod, app::smNumeric);
  EXPECT_EQ(list.SortColumn(), 2);  // still the same column
  EXPECT_EQ(list.Model()->Item(0).Texts, (QStringList{"", "1", "0"}));
  list.DeleteColumn(0);
  EXPECT_EQ(list.ExtendedColumns()[0].SortMethod, app::smNumeric);
  EXPECT_EQ(list.SortColumn(), 1);
  EXPECT_EQ(list.Model()->Item(0).Texts, (QStringList{"1", "0"}));
}

TEST(ListViewExt, RightClickOnTheHeaderShowsItsMenu) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1"});
  list.show();
  QContextMenuEvent none(QContextMenuEvent::Mouse, QPoint(5, 5), list.header()->mapToGlobal(QPoint(5, 5)));
  // With no header menu assigned, the right-click is ignored.
  QApplication::sendEvent(list.header()->viewport(), &none);  // no menu assigned: nothing happens

  QMenu menu;
  menu.addAction(QStringLiteral("Columns"));
  int shown = 0;
  QObject::connect(&menu, &QMenu::aboutToShow, [&] {
    ++shown;
    QMetaObject::invokeMethod(&menu, &QMenu::close, Qt::QueuedConnection);
  });
  list.SetHeaderPopupMenu(&menu);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), list.header()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list.header()->viewport(), &click);
  EXPECT_EQ(shown, 1);
}

TEST(ListViewExt, DraggingADividerReportsBeginResizingEnd) {
  TListViewExt list;
  Fill(list, app::smNumeric, {"1"});
  list.resize(400, 200);
  list.show();
  // The test waits for the window to be exposed so that the header has its real geometry before
  // the drag.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QSignalSpy begin(&list, &TListViewExt::OnColumnBeginResize);
  QSignalSpy resizing(&list, &TListViewExt::OnColumnResizing);
  QSignalSpy end(&list, &TListViewExt::OnColumnEndResize);

  // A resize made by the program must emit none of the three drag signals.
  list.header()->resizeSection(0, 120);  // the program's own resize is no user drag
  EXPECT_EQ(begin.count() + resizing.count() + end.count(), 0);

  QWidget* viewport = list.header()->viewport();
  const int y = list.header()->height() / 2;
  // The x position is the last pixel of section 0, on its right divider, where a press starts a
  // resize rather than a click.
  const int divider = list.header()->sectionViewportPosition(0) + list.header()->sectionSize(0) - 1;
  QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(divider, y));
  // The left button is marked as held in the move event, so the header treats the move as a drag
  // of the divider.
  QMouseEvent move(QEvent::MouseMove, QPointF(divider + 30, y), viewport->mapToGlobal(QPointF(divider + 30, y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(divider + 30, y));
  ASSERT_EQ(begin.count(), 1);
  EXPECT_EQ(begin[0][0].toInt(), 0);
  ASSERT_GE(resizing.count(), 1);
  // The last resizing signal's second argument must equal the section's final width after the
  // 30-pixel drag.
  EXPECT_EQ(resizing.last()[1].toInt(), list.header()->sectionSize(0));
  EXPECT_GT(list.header()->sectionSize(0), 120);
  EXPECT_EQ(end.count(), 1);
}

TEST(ListViewExt, SelectedIconsKeepTheirColours) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  app::TListModel model;
  // A bare model with no view: the row's second field is 0, and its decoration comes from the icon
  // given to SetIcons.
  model.SetIcons({QIcon(red)});
  model.InsertColumn(0, QStringLiteral("Name"), Qt::AlignLeft);
  model.AddItem({{"x"}, 0, {}, {}});
  const QIcon icon = model.index(0, 0).data(Qt::DecorationRole).value<QIcon>();
  // The centre pixel of the icon drawn in Selected mode must still be pure red, so selection puts
  // no tint on the icon.
  EXPECT_EQ(icon.pixmap(16, QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
