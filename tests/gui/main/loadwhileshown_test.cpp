// The window while a long folder load runs: its rows are painted as they come and can be
// scrolled but not selected, Cancel keeps what was read consistent, the final order and
// totals are those of a load without batches, and the list is usable afterwards. The
// files are read through a file system that waits before every open until the test has
// seen what it looks for, so the load is still running when the test looks.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../tools/toolsfixture.h"
#include "editorpanelframe.h"
#include "fileio.h"
#include "gatedfilesystem.h"
#include "mainformparts.h"
#include "readtagform.h"

namespace {

using namespace toolstest;
using testutil::TGatedFileSystem;

// Counts the paints of a widget.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Paints() const { return Paints_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints_;
    return QObject::eventFilter(watched, event);
  }

 private:
  int Paints_ = 0;
};

mp3::Bytes Song(const std::string& title, const std::string& artist) {
  return mp3::Cat({mp3::V2Tag({{"TIT2", title}, {"TPE1", artist}}), mp3::Frames(2)});
}

class LoadWhileShownTest : public TToolsTest {
 protected:
  LoadWhileShownTest() : CacheDir_("SONIVEX_CACHE_DIR", Root.Path() + "/cache") {}
  // More than a row batch's time (50 ms): each file read hands its row over.
  TGatedFileSystem Disk{std::chrono::milliseconds(60)};

  void Make(int count) {
    for (int i = 0; i < count; ++i) Put(Name(i), Song("Title " + std::to_string(i % 7), "Artist"));
  }
  static std::string Name(int i) {
    std::string n = std::to_string(i);
    return std::string(3 - n.size(), '0') + n + ".mp3";
  }
  void MakeForm() {
    Form = std::make_unique<app::TMainForm>(Q(Root.File("Sonivex.ini")), nullptr, Disk);
    Form->resize(900, 600);
    Form->show();
  }
  // Runs `look` every few milliseconds while the load runs until it returns true; then
  // the disk no longer waits.
  void WhileLoading(const std::function<bool()>& look) {
    auto* timer = new QTimer(Form.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [this, timer, look] {
      if (!Form->Loading() || !look()) return;
      timer->stop();
      Disk.Unblock();
    });
    timer->start();
  }
  // The rows, totals and panels agree with each other and with the position of each row.
  void ExpectConsistent() {
    const app::TFileListModel& model = *testutil::FileList(*Form)->Model();
    int64_t size = 0;
    double time = 0;
    for (int row = 0; row < model.Count(); ++row) {
      const app::TFileData* data = Form->FileData(row);
      EXPECT_EQ(data->ItemIndex, row);
      EXPECT_EQ(data->Path, Q(Music()) + u'/' + model.Row(row).Cells[app::fcFileName]);
      size += data->Size;
      time += data->Duration;
    }
    EXPECT_EQ(Form->Totals().TotalSize, size);
    EXPECT_DOUBLE_EQ(Form->Totals().TotalTime, time);
    EXPECT_EQ(testutil::PanelText(*Form, 0), QStringLiteral("Total files: %1").arg(model.Count()));
  }

  TEnvironment CacheDir_;
};

TEST_F(LoadWhileShownTest, RowsArePaintedAndScrollWhileTheLoadRunsAndTheListIsUsableAfterwards) {
  const int count = 40;
  Make(count);
  MakeForm();
  app::TFileListView& list = *testutil::FileList(*Form);
  TPaintCounter paints(list.viewport());
  struct {
    bool Seen = false;
    int Rows = 0;
    bool UpdatesEnabled = false, Enabled = false, ScrollBarEnabled = false, EditorEnabled = true;
    int SelectedAfterClick = -1;
    bool HeaderClickable = true;
  } during;
  int paintsWithRows = -1;
  WhileLoading([&] {
    if (list.Model()->Count() == 0) return false;
    if (paintsWithRows < 0) {
      paintsWithRows = paints.Paints();  // the paints up to the first rows
      return false;
    }
    if (paints.Paints() == paintsWithRows) return false;  // not yet painted with rows
    during.Seen = true;
    during.Rows = list.Model()->Count();
    during.UpdatesEnabled = list.updatesEnabled();
    during.Enabled = list.isEnabled();
    during.ScrollBarEnabled = list.verticalScrollBar()->isEnabled();
    during.EditorEnabled = Form->findChild<app::TEditorPanelFrame*>()->isEnabled();
    during.HeaderClickable = list.header()->sectionsClickable();
    // A click on a row selects nothing while the rows come: selecting would read the file.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
    during.SelectedAfterClick = list.SelectedCount();
    return true;
  });
  Form->SelectFolder(Q(Music()));

  EXPECT_TRUE(during.Seen) << "no rows were painted while the load ran";
  EXPECT_GT(during.Rows, 0);
  EXPECT_LT(during.Rows, count);
  EXPECT_TRUE(during.UpdatesEnabled);
  EXPECT_TRUE(during.Enabled);
  EXPECT_TRUE(during.ScrollBarEnabled);
  EXPECT_FALSE(during.EditorEnabled);
  EXPECT_FALSE(during.HeaderClickable);
  EXPECT_EQ(during.SelectedAfterClick, 0);

  ASSERT_EQ(list.Model()->Count(), count);
  EXPECT_FALSE(Form->Loading());
  EXPECT_FALSE(list.BrowseOnly());
  EXPECT_TRUE(list.header()->sectionsClickable());
  EXPECT_TRUE(Form->findChild<app::TEditorPanelFrame*>()->isEnabled());
  EXPECT_TRUE(testutil::FindAction(*Form, "aRefreshFiles")->isEnabled());
  ExpectConsistent();
  // Usable again: a click selects its row and the panel shows the file.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(2, 0)).center());
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
  EXPECT_EQ(testutil::PanelText(*Form, 1), "Selected files: 1");
  EXPECT_EQ(Form->findChild<QLineEdit*>(QStringLiteral("edTitle"))->text(), "Title 2");
}

TEST_F(LoadWhileShownTest, CancelWhileTheRowsComeKeepsWhatWasReadConsistent) {
  const int count = 30;
  Make(count);
  MakeForm();
  WhileLoading([&] {
    if (testutil::FileList(*Form)->Model()->Count() == 0) return false;
    Form->findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm"))->btCancel->click();
    return true;
  });
  Form->SelectFolder(Q(Music()));
  EXPECT_FALSE(Form->Loading());
  EXPECT_EQ(Form->findChild<app::TReadTagForm*>(QStringLiteral("ReadTagForm")), nullptr);
  const int rows = testutil::FileList(*Form)->Model()->Count();
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, count);
  ExpectConsistent();
  // The files read are the first ones the search found, sorted by name.
  std::vector<app::TFileRecord> found;
  std::vector<app::TScanMessage> messages;
  app::FindFiles(Q(Music()), u"*.mp3", false, 2, found, messages);
  ASSERT_EQ(found.size(), size_t(count));
  QStringList firstFound;
  for (int i = 0; i < rows; ++i) firstFound << found[size_t(i)].Name;
  firstFound.sort();
  QStringList names;
  for (int row = 0; row < rows; ++row) names << Cell(row, app::fcFileName);
  EXPECT_EQ(names, firstFound);
}

// Closing the window while the files are read gives up the load after the file at hand;
// the window closes once the load is over.
TEST_F(LoadWhileShownTest, ClosingTheWindowWhileTheRowsComeCancelsTheLoadThenCloses) {
  const int count = 30;
  Make(count);
  MakeForm();
  WhileLoading([&] {
    if (testutil::FileList(*Form)->Model()->Count() == 0) return false;
    Form->close();
    return true;
  });
  Form->SelectFolder(Q(Music()));
  EXPECT_FALSE(Form->Loading());
  EXPECT_LT(testutil::FileList(*Form)->Model()->Count(), count);
  ExpectConsistent();
  QCoreApplication::processEvents();  // the close waits in the queue until the load is over
  EXPECT_FALSE(Form->isVisible());
}

// The list's final order, whatever order the rows came in (the cached ones first), is the
// order a load without batches sorts its rows into, and the totals are its totals.
struct TOrderCase {
  const char* Name;
  app::TFileColumn Column;
  app::TSortOrder Order;
};

class LoadOrderTest : public LoadWhileShownTest, public testing::WithParamInterface<TOrderCase> {};

TEST_P(LoadOrderTest, TheFinalOrderAndTotalsAreThoseOfALoadWithoutBatches) {
  const TOrderCase& c = GetParam();
  Disk.Unblock();  // no waiting: the order is what is looked at
  // Every other file is known to the cache, so the rows come cached ones first, then
  // the others as they are read.
  for (int i = 0; i < 24; i += 2) Put(Name(i), Song("Title " + std::to_string(i % 5), "Artist " + std::to_string(i % 3)));
  std::this_thread::sleep_for(std::chrono::milliseconds(120));  // older than the cache's racy window
  MakeForm();
  Form->SelectFolder(Q(Music()));
  ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), 12);
  for (int i = 1; i < 24; i += 2) Put(Name(i), Song("Title " + std::to_string(i % 5), "Artist " + std::to_string(i % 3)));
  testutil::FileList(*Form)->SetSortOrder(c.Order);
  testutil::FileList(*Form)->SetSortColumn(c.Column);
  int batches = 0;
  QObject::connect(testutil::FileList(*Form)->Model(), &QAbstractItemModel::rowsInserted, [&] { ++batches; });
  testutil::FindAction(*Form, "aRefreshFiles")->trigger();

  app::TLoadOptions options;
  options.ReadTag = Form->Settings().ReadTag;
  options.SortColumn = c.Column;
  options.SortOrder = c.Order;
  app::TFileReader reader;
  const app::TFolderLoadResult expected = app::LoadFolder(Q(Music()), options, reader);
  ASSERT_EQ(testutil::FileList(*Form)->Model()->Count(), int(expected.Rows.size()));
  EXPECT_GE(batches, 1);
  for (size_t row = 0; row < expected.Rows.size(); ++row) {
    EXPECT_EQ(RowPath(int(row)), expected.Rows[row].Data.Path) << row;
    EXPECT_EQ(Form->FileData(int(row))->ItemIndex, expected.Rows[row].Data.ItemIndex) << row;
    EXPECT_EQ(Cell(int(row), c.Column), expected.Rows[row].Cells[size_t(c.Column)]) << row;
  }
  EXPECT_EQ(Form->Totals().TotalSize, expected.Totals.TotalSize);
  EXPECT_DOUBLE_EQ(Form->Totals().TotalTime, expected.Totals.TotalTime);
  EXPECT_EQ(testutil::FileList(*Form)->SortColumn(), int(c.Column));
  if (c.Order != app::soNone) {
    EXPECT_EQ(testutil::FileList(*Form)->header()->sortIndicatorSection(), int(c.Column));
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, LoadOrderTest,
                         testing::Values(TOrderCase{"NameAscending", app::fcFileName, app::soAscending},
                                         TOrderCase{"TitleAscending", app::fcTitle, app::soAscending},
                                         TOrderCase{"ArtistDescending", app::fcArtist, app::soDescending},
                                         TOrderCase{"Unsorted", app::fcTitle, app::soNone}),
                         [](const testing::TestParamInfo<TOrderCase>& info) { return info.param.Name; });

}  // namespace
