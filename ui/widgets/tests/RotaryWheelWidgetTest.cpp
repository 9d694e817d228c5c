#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include "WidgetTestSupport.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/testing/NamedCases.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;
using testing::pixelAt;
using testing::sendWheel;

// A shaft-sized wheel (62 x 62) in its widget, with its reports recorded.
struct WheelOnScreen {
    explicit WheelOnScreen(int side = 62) : wheel(side, side, clock), widget(wheel)
    {
        wheel.rotate = [this](double delta) { rotations.push_back(delta); };
        wheel.valueHasStoppedChanging = [this] { stoppedTurns.push_back(wheel.noofTurns()); };
        widget.show();
    }

    quendal::testing::FakeClock clock;
    controls::RotaryControlClass wheel;
    RotaryWheelWidget widget;
    std::vector<double> rotations;
    std::vector<double> stoppedTurns;
};

TEST(RotaryWheelWidget, DragFromRightToTopTurnsAQuarterCounterClockwise)
{
    WheelOnScreen s;
    QTest::mousePress(&s.widget, Qt::LeftButton, {}, QPoint(60, 31));
    QTest::mouseMove(&s.widget, QPoint(31, 2));
    QTest::mouseRelease(&s.widget, Qt::LeftButton, {}, QPoint(31, 2));
    ASSERT_EQ(s.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(s.rotations[0], 90.0);
    ASSERT_EQ(s.stoppedTurns.size(), 1u);
    EXPECT_DOUBLE_EQ(s.stoppedTurns[0], -0.25); // turns count clockwise positive
}

TEST(RotaryWheelWidget, MovementBelowTheThresholdIsHeldBackNotLost)
{
    WheelOnScreen s;
    QTest::mousePress(&s.widget, Qt::LeftButton, {}, QPoint(61, 31));
    QTest::mouseMove(&s.widget, QPoint(61, 30)); // about 1.9 degrees
    EXPECT_TRUE(s.rotations.empty());
    QTest::mouseMove(&s.widget, QPoint(61, 28)); // about 5.7 degrees in all
    ASSERT_EQ(s.rotations.size(), 1u);
    EXPECT_GT(s.rotations[0], s.wheel.smallestMove());
    QTest::mouseRelease(&s.widget, Qt::LeftButton, {}, QPoint(61, 28));
}

struct WheelNotchCase {
    std::string name;
    std::vector<int> angleDeltas;
    std::vector<double> rotations;
    double position;
};

class RotaryWheelNotches : public ::testing::TestWithParam<WheelNotchCase> {};

TEST_P(RotaryWheelNotches, NotchIsFifteenDegrees)
{
    const WheelNotchCase& c = GetParam();
    WheelOnScreen s;
    for (const int delta : c.angleDeltas) {
        sendWheel(&s.widget, QPoint(31, 31), delta);
    }
    EXPECT_EQ(s.rotations, c.rotations);
    EXPECT_DOUBLE_EQ(s.wheel.position(), c.position);
}

// Away from the user is counter-clockwise, the way the top of a wheel under the finger goes.
INSTANTIATE_TEST_SUITE_P(Cases, RotaryWheelNotches,
                         ::testing::Values(WheelNotchCase{"AwayTurnsCounterClockwise", {120}, {15.0}, 15.0},
                                           WheelNotchCase{"TowardTurnsClockwise", {-120}, {-15.0}, -15.0},
                                           // 2 degrees each, below the 62-pixel wheel's 3.7 alone
                                           WheelNotchCase{"SmallDeltasAddUp", {16, 16}, {4.0}, 4.0},
                                           // 1.5 degrees each: whole degrees go on, halves wait
                                           WheelNotchCase{"PartDegreesAreKept", {12, 12, 12, 12}, {4.0}, 6.0}),
                         quendal::testing::caseName);

TEST(RotaryWheelWidget, ReversedScrollingStillTurnsTheWheelWithTheFinger)
{
    WheelOnScreen s;
    sendWheel(&s.widget, QPoint(31, 31), 120, true); // toward the user
    EXPECT_EQ(s.rotations, std::vector<double>{-15.0});
}

TEST(RotaryWheelWidget, WheelGestureEndsWhenTheStopTimerRunsOut)
{
    WheelOnScreen s;
    sendWheel(&s.widget, QPoint(31, 31), -120);
    sendWheel(&s.widget, QPoint(31, 31), -120);
    EXPECT_TRUE(s.stoppedTurns.empty());
    s.clock.advanceMs(controls::RotaryControlClass::kStopTimerPeriodMs);
    ASSERT_EQ(s.stoppedTurns.size(), 1u);
    EXPECT_NEAR(s.stoppedTurns[0], 30.0 / 360.0, 1e-9);
}

TEST(RotaryWheelWidget, PaintsTheKnobWhereThePositionPutsIt)
{
    WheelOnScreen s;
    s.wheel.setKnobColor({255, 100, 100});
    const QColor shadow(0x40, 0x40, 0x40);
    // At 0 degrees the knob is 21 pixels right of the centre (31, 31).
    EXPECT_EQ(pixelAt(&s.widget, {52, 31}), QColor(255, 100, 100));
    EXPECT_EQ(pixelAt(&s.widget, {40, 30}), shadow) << "the spoke";
    EXPECT_EQ(pixelAt(&s.widget, {31, 31}), shadow) << "the hub";

    s.wheel.moveBy(90);
    // At 90 degrees the knob is above the centre: knobY = trunc(21 sin(90 x 3.14 / 180)) = 20.
    EXPECT_EQ(pixelAt(&s.widget, {31, 11}), QColor(255, 100, 100));
    EXPECT_NE(pixelAt(&s.widget, {52, 31}), QColor(255, 100, 100)) << "the old knob is gone";
}

TEST(RotaryWheelWidget, OutlineFollowsTheControlsEdge)
{
    WheelOnScreen s(100);
    const QImage image = s.widget.grab().toImage();
    // The outline's darkest pixel on the left edge's middle row lies in its first column.
    EXPECT_LT(image.pixelColor(0, 50).lightness(), 200);
    EXPECT_GT(image.pixelColor(2, 50).lightness(), 200);
}

} // namespace
} // namespace quendal::ui
