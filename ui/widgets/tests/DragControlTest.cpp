#include "DragControlOnScreen.h"
#include "WidgetTestSupport.h"
#include "quendal/testing/NamedCases.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the lever and the wheel share, one table over both: the pointer's press, drag and
// release, the mouse wheel's notches (also under reversed scrolling), and wheel events kept
// from the parent.
namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;
using testing::DragControlOnScreen;
using testing::DragKind;
using testing::near;
using testing::sendWheel;
using ::testing::DoubleNear;
using ::testing::ElementsAreArray;
using ::testing::Matcher;

struct Pointer {
    Qt::MouseButton button;
    QPoint press;
    std::vector<QPoint> moves;
};

struct DragCase {
    std::string name;
    DragKind kind;
    double start;
    Pointer pointer;
    std::vector<double> reports; // while dragging
    double reading;
    std::vector<double> stops; // at the release
};

class DragControlDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragControlDrag, PressDragReleaseMovesTheModelAndEndsTheGestureAtTheRelease)
{
    const DragCase& c = GetParam();
    DragControlOnScreen s(c.kind);
    s.startAt(c.start);
    QWidget* w = &s.widget();
    QTest::mousePress(w, c.pointer.button, {}, c.pointer.press);
    QPoint last = c.pointer.press;
    for (const QPoint at : c.pointer.moves) {
        QTest::mouseMove(w, at);
        last = at;
    }
    EXPECT_THAT(s.reports, ElementsAreArray(near(c.reports)));
    EXPECT_TRUE(s.stops.empty()) << "a gesture ends at the release, not before";
    QTest::mouseRelease(w, c.pointer.button, {}, last);
    EXPECT_DOUBLE_EQ(s.reading(), c.reading);
    EXPECT_THAT(s.stops, ElementsAreArray(near(c.stops)));
}

INSTANTIATE_TEST_SUITE_P(
    BothControls, DragControlDrag,
    ::testing::Values(
        // 255 / 67 levels a pixel, the whole part taken.
        DragCase{"LeverOnePixelUpFrom100Reads103", DragKind::lever, 100,
                 {Qt::LeftButton, {12, 40}, {{12, 39}}}, {103}, 103, {4}},
        DragCase{"LeverPressAnywhereDragsRelatively", DragKind::lever, 0,
                 {Qt::LeftButton, {3, 75}, {{3, 41}, {3, 2}}}, {129, 255}, 255, {10}},
        DragCase{"LeverRightButtonDoesNotDrag", DragKind::lever, 100,
                 {Qt::RightButton, {12, 40}, {{12, 20}}}, {}, 100, {}},
        // From pointing right to pointing up is a quarter counter-clockwise; turns count
        // clockwise positive.
        DragCase{"WheelRightToTopTurnsAQuarter", DragKind::wheel, 0,
                 {Qt::LeftButton, {60, 31}, {{31, 2}}}, {90}, 90, {-0.25}},
        DragCase{"WheelPressAndReleaseEndsAnEmptyGesture", DragKind::wheel, 0,
                 {Qt::LeftButton, {60, 31}, {}}, {}, 0, {0}},
        DragCase{"WheelRightButtonDoesNotTurn", DragKind::wheel, 0,
                 {Qt::RightButton, {60, 31}, {{31, 2}}}, {}, 0, {}}),
    quendal::testing::caseName);

class DragControlPointer : public ::testing::TestWithParam<DragKind> {};

TEST_P(DragControlPointer, MovingWithoutAPressMovesNothing)
{
    DragControlOnScreen s(GetParam());
    s.startAt(s.kind() == DragKind::lever ? 100 : 0);
    QTest::mouseMove(&s.widget(), QPoint(12, 2));
    QTest::mouseMove(&s.widget(), QPoint(3, 30));
    EXPECT_TRUE(s.reports.empty());
    EXPECT_DOUBLE_EQ(s.reading(), s.kind() == DragKind::lever ? 100 : 0);
}

TEST_P(DragControlPointer, AClickLeavesTheKeyboardWhereItWas)
{
    DragControlOnScreen s(GetParam());
    QTest::mouseClick(&s.widget(), Qt::LeftButton, {}, s.centre());
    EXPECT_EQ(s.widget().focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(s.widget().hasFocus());
}

INSTANTIATE_TEST_SUITE_P(BothControls, DragControlPointer, ::testing::Values(DragKind::lever, DragKind::wheel),
                         ::testing::PrintToStringParamName());

struct Notch {
    int angleDelta;
    bool inverted = false; // as Qt marks it under reversed ("natural") scrolling
};

struct WheelCase {
    std::string name;
    DragKind kind;
    double start;
    std::vector<Notch> notches;
    std::vector<double> reports;
    double reading;
    std::vector<double> stops; // when the stop timer runs out
};

class DragControlWheel : public ::testing::TestWithParam<WheelCase> {};

TEST_P(DragControlWheel, NotchesStepTheModelAndTheSeriesEndsWhenTheStopTimerRunsOut)
{
    const WheelCase& c = GetParam();
    DragControlOnScreen s(c.kind);
    s.startAt(c.start);
    for (const Notch& n : c.notches) {
        sendWheel(&s.widget(), s.centre(), n.angleDelta, n.inverted);
    }
    EXPECT_THAT(s.reports, ElementsAreArray(near(c.reports)));
    EXPECT_DOUBLE_EQ(s.reading(), c.reading);
    EXPECT_EQ(s.parentWheelEvents, 0) << "every wheel event is the control's, even one too small to step";

    s.clock.advanceMs(s.stopPeriodMs() - 1);
    EXPECT_TRUE(s.stops.empty());
    s.clock.advanceMs(1);
    EXPECT_THAT(s.stops, ElementsAreArray(near(c.stops)));
}

// Qt's deltas are positive away from the user. The lever steps up toward the user, 255 / 67
// levels a notch with the fraction dropped; the wheel turns 15 degrees a notch, clockwise
// (negative) toward the user. Under reversed scrolling Qt reports a turn toward the user
// as a positive delta, marked inverted.
INSTANTIATE_TEST_SUITE_P(
    BothControls, DragControlWheel,
    ::testing::Values(
        WheelCase{"LeverNotchTowardTheUserRaises", DragKind::lever, 100, {{-120}}, {103}, 103, {4}},
        WheelCase{"LeverNotchAwayLowers", DragKind::lever, 100, {{120}}, {96}, 96, {4}},
        WheelCase{"LeverHalfNotchesAddUpToOneStep", DragKind::lever, 100, {{-60}, {-60}}, {103}, 103, {4}},
        WheelCase{"LeverHalfNotchAloneDoesNothing", DragKind::lever, 100, {{-60}}, {}, 100, {}},
        WheelCase{"LeverThreeNotchesInOneEvent", DragKind::lever, 100, {{-360}}, {111}, 111, {4}},
        WheelCase{"LeverStopsAtTheTop", DragKind::lever, 254, {{-120}}, {255}, 255, {10}},
        WheelCase{"LeverReversedScrollingFollowsTheFinger", DragKind::lever, 100, {{120, true}}, {103}, 103, {4}},
        WheelCase{"LeverSeriesReportsOnceAtItsEnd", DragKind::lever, 100,
                  {{-120}, {-120}, {-120}, {-120}, {-120}, {-120}, {-120}, {-120}, {-120}, {-120}},
                  {103, 106, 109, 112, 115, 118, 121, 124, 127, 130}, 130, {5}},
        WheelCase{"WheelAwayTurnsCounterClockwise", DragKind::wheel, 0, {{120}}, {15}, 15, {-15.0 / 360}},
        WheelCase{"WheelTowardTurnsClockwise", DragKind::wheel, 0, {{-120}}, {-15}, -15, {15.0 / 360}},
        WheelCase{"WheelTwoNotchesAreOneGesture", DragKind::wheel, 0, {{-120}, {-120}}, {-15, -15}, -30,
                  {30.0 / 360}},
        // 2 degrees each, below the 62-pixel wheel's 3.7 alone.
        WheelCase{"WheelSmallDeltasAddUp", DragKind::wheel, 0, {{16}, {16}}, {4}, 4, {-4.0 / 360}},
        // 1.5 degrees each: whole degrees go on, halves wait.
        WheelCase{"WheelPartDegreesAreKept", DragKind::wheel, 0, {{12}, {12}, {12}, {12}}, {4}, 6, {-4.0 / 360}},
        WheelCase{"WheelReversedScrollingFollowsTheFinger", DragKind::wheel, 0, {{120, true}}, {-15}, -15,
                  {15.0 / 360}}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::ui
