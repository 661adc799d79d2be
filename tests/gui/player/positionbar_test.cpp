// The position bar and its thumb: clicks on the bar jump, a drag of the thumb moves it
// within the bar and asks for one seek when let go.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "positionbar.h"

namespace app {
namespace {

// As the main window sets it up: 280 x 12, the thumb shown while something plays.
class PositionBar : public testing::Test {
 protected:
  void SetUp() override {
    Bar.resize(280, 12);
    Bar.show();
    Bar.Thumb()->show();
    QCoreApplication::processEvents();
  }

  // The thumb's own coordinates of a point on the bar, as the thumb stands now.
  QPoint OnThumb(int barX) const { return Bar.Thumb()->mapFrom(&Bar, QPoint(barX, 6)); }

  TPositionBar Bar;
};

TEST_F(PositionBar, ThumbAndNames) {
  TPositionBar fresh;
  QWidget* thumb = fresh.Thumb();
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->parentWidget(), &fresh);
  EXPECT_EQ(thumb->objectName(), QStringLiteral("TrackPos"));
  EXPECT_EQ(thumb->size(), QSize(16, 9));
  EXPECT_TRUE(thumb->isHidden());
  EXPECT_EQ(thumb->accessibleName(), QStringLiteral("Position"));
  EXPECT_EQ(fresh.accessibleName(), QStringLiteral("Playback position"));
  EXPECT_FALSE(fresh.Dragging());

  EXPECT_EQ(Bar.Travel(), 264);
  EXPECT_EQ(Bar.ThumbLeft(), 0);
  EXPECT_EQ(Bar.Thumb()->y(), 1);  // (12 - 9) / 2
}

TEST_F(PositionBar, SetThumbLeftClampsToTheTravel) {
  const std::vector<std::pair<int, int>> cases = {{-5, 0}, {0, 0}, {100, 100}, {264, 264}, {265, 264}, {1000, 264}};
  for (const auto& [wanted, left] : cases) {
    Bar.SetThumbLeft(wanted);
    EXPECT_EQ(Bar.ThumbLeft(), left) << wanted;
    EXPECT_EQ(Bar.Thumb()->y(), 1) << wanted;
  }
}

TEST_F(PositionBar, ResizingKeepsTheThumbInsideAndCentred) {
  Bar.SetThumbLeft(200);
  Bar.resize(100, 20);
  QCoreApplication::processEvents();
  EXPECT_EQ(Bar.Travel(), 84);
  EXPECT_EQ(Bar.ThumbLeft(), 84);
  EXPECT_EQ(Bar.Thumb()->y(), 5);
}

struct TClickCase {
  std::string Name;
  bool Seekable;
  Qt::MouseButton Button;
  int X;
  int Seek;  // the thumb's new left and the seek asked for; -1: nothing happens
};

void PrintTo(const TClickCase& c, std::ostream* os) {
  *os << c.Name;
}

class PositionBarClicks : public PositionBar, public testing::WithParamInterface<TClickCase> {};

// The thumb's right edge goes under the pointer: left = x - 16, clamped to 0 .. 264.
TEST_P(PositionBarClicks, OnTheBar) {
  const TClickCase& c = GetParam();
  Bar.SetSeekable(c.Seekable);
  Bar.SetThumbLeft(50);
  QSignalSpy seeks(&Bar, &TPositionBar::SeekRequested);
  QTest::mousePress(&Bar, c.Button, Qt::NoModifier, QPoint(c.X, 6));
  QTest::mouseRelease(&Bar, c.Button, Qt::NoModifier, QPoint(c.X, 6));
  if (c.Seek < 0) {
    EXPECT_EQ(seeks.count(), 0);
    EXPECT_EQ(Bar.ThumbLeft(), 50);
  } else {
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.at(0).at(0).toInt(), c.Seek);
    EXPECT_EQ(Bar.ThumbLeft(), c.Seek);
  }
  EXPECT_FALSE(Bar.Dragging());
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionBarClicks,
                         testing::Values(TClickCase{"NotSeekable", false, Qt::LeftButton, 10, -1},
                                         TClickCase{"NotSeekableFurtherRight", false, Qt::LeftButton, 200, -1},
                                         TClickCase{"NearTheStartSeeksToTheStart", true, Qt::LeftButton, 10, 0},
                                         TClickCase{"AtTheThumbsWidth", true, Qt::LeftButton, 16, 0},
                                         TClickCase{"FurtherRight", true, Qt::LeftButton, 100, 84},
                                         TClickCase{"AtTheRightEnd", true, Qt::LeftButton, 279, 263},
                                         TClickCase{"RightButton", true, Qt::RightButton, 100, -1}),
                         [](const testing::TestParamInfo<TClickCase>& info) { return info.param.Name; });

// Grabbed 5 pixels inside, the thumb's left follows the pointer at pointer - 5, clamped;
// a single seek comes when the button is let go.
TEST_F(PositionBar, DraggingTheThumb) {
  Bar.SetThumbLeft(50);
  QSignalSpy seeks(&Bar, &TPositionBar::SeekRequested);
  QWidget* thumb = Bar.Thumb();
  QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, OnThumb(55));
  EXPECT_TRUE(Bar.Dragging());
  EXPECT_EQ(Bar.ThumbLeft(), 50);

  const std::vector<std::pair<int, int>> steps = {{75, 70}, {400, 264}, {-100, 0}, {30, 25}, {150, 145}};
  for (const auto& [pointer, left] : steps) {
    QTest::mouseMove(thumb, OnThumb(pointer));
    EXPECT_EQ(Bar.ThumbLeft(), left) << pointer;
    EXPECT_TRUE(Bar.Dragging());
    EXPECT_EQ(Bar.Thumb()->y(), 1);
  }
  EXPECT_EQ(seeks.count(), 0);

  QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, OnThumb(150));
  EXPECT_FALSE(Bar.Dragging());
  ASSERT_EQ(seeks.count(), 1);
  EXPECT_EQ(seeks.at(0).at(0).toInt(), 145);
  EXPECT_EQ(Bar.ThumbLeft(), 145);

  // Once let go, moving over it and letting go again do nothing.
  QMouseEvent move(QEvent::MouseMove, QPointF(OnThumb(10)), QPointF(thumb->mapToGlobal(OnThumb(10))), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(thumb, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(OnThumb(10)), QPointF(thumb->mapToGlobal(OnThumb(10))),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(thumb, &release);
  EXPECT_EQ(Bar.ThumbLeft(), 145);
  EXPECT_EQ(seeks.count(), 1);
}

// Dragging does not depend on the bar being seekable: the window decides what a seek does.
TEST_F(PositionBar, AnyButtonEndsTheDrag) {
  QSignalSpy seeks(&Bar, &TPositionBar::SeekRequested);
  QWidget* thumb = Bar.Thumb();
  QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, OnThumb(8));
  QTest::mouseMove(thumb, OnThumb(40));
  QTest::mouseRelease(thumb, Qt::RightButton, Qt::NoModifier, OnThumb(40));
  EXPECT_FALSE(Bar.Dragging());
  ASSERT_EQ(seeks.count(), 1);
  EXPECT_EQ(seeks.at(0).at(0).toInt(), 32);
  QTest::mouseRelease(thumb, Qt::LeftButton, Qt::NoModifier, OnThumb(40));
  EXPECT_EQ(seeks.count(), 1);
}

TEST_F(PositionBar, OnlyTheLeftButtonGrabsTheThumb) {
  QSignalSpy seeks(&Bar, &TPositionBar::SeekRequested);
  QWidget* thumb = Bar.Thumb();
  QTest::mousePress(thumb, Qt::RightButton, Qt::NoModifier, OnThumb(8));
  EXPECT_FALSE(Bar.Dragging());
  QTest::mouseMove(thumb, OnThumb(60));
  EXPECT_EQ(Bar.ThumbLeft(), 0);
  QTest::mouseRelease(thumb, Qt::RightButton, Qt::NoModifier, OnThumb(60));
  EXPECT_EQ(seeks.count(), 0);
}

// The window hides the thumb when the track ends; a drag under way then ends without a
// seek, so the next track's thumb is not held back.
TEST_F(PositionBar, HidingTheThumbEndsADrag) {
  QSignalSpy seeks(&Bar, &TPositionBar::SeekRequested);
  QWidget* thumb = Bar.Thumb();
  QTest::mousePress(thumb, Qt::LeftButton, Qt::NoModifier, OnThumb(8));
  ASSERT_TRUE(Bar.Dragging());
  thumb->hide();
  EXPECT_FALSE(Bar.Dragging());
  EXPECT_EQ(seeks.count(), 0);
  // Let go (on the bar), so the test's pointer holds no button for later tests.
  QTest::mouseRelease(&Bar, Qt::LeftButton, Qt::NoModifier, QPoint(20, 6));
  EXPECT_EQ(seeks.count(), 0);
}

}  // namespace
}  // namespace app
