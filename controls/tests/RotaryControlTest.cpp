#include "quendal/controls/RotaryControlClass.h"
#include "quendal/testing/NamedCases.h"
#include "quendal/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quendal::controls {
namespace {

using quendal::testing::PrintTo;

using quendal::testing::FakeClock;

// A wheel with its events recorded.
struct WheelFixture {
    explicit WheelFixture(std::int64_t side) : wheel(side, side, clock)
    {
        wheel.rotate = [this](double d) { rotations.push_back(d); };
        wheel.valueHasStoppedChanging = [this] { turnsAtStop.push_back(wheel.noofTurns()); };
        wheel.repaintRequested = [this] { ++repaints; };
    }

    // Drags to the pixel at angle degrees (real geometry) on a circle around the centre.
    void dragToAngle(double degrees)
    {
        const double half = static_cast<double>(wheel.width()) / 2.0;
        const double rad = degrees * M_PI / 180.0;
        wheel.handleMouseDrag(static_cast<std::int64_t>(std::lround(half + 40.0 * std::cos(rad))),
                              static_cast<std::int64_t>(std::lround(half - 40.0 * std::sin(rad))));
    }

    FakeClock clock;
    RotaryControlClass wheel;
    std::vector<double> rotations;
    std::vector<double> turnsAtStop;
    int repaints = 0;
};

struct OpeningCase {
    std::string name;
    std::int64_t side;
    std::int64_t radius;
    double smallestMove;
};

class RotaryOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(RotaryOpening, DerivesRadiusThresholdAndKnobFromSize)
{
    const OpeningCase& c = GetParam();
    FakeClock clock;
    RotaryControlClass wheel(c.side, c.side, clock);
    EXPECT_EQ(wheel.radius(), c.radius);
    EXPECT_NEAR(wheel.smallestMove(), c.smallestMove, 0.001);
    EXPECT_EQ(wheel.oldX(), c.radius);
    EXPECT_EQ(wheel.oldY(), 0);
    EXPECT_EQ(wheel.position(), 0.0);
    EXPECT_EQ(wheel.noofTurns(), 0.0);
    EXPECT_EQ(wheel.knobColor(), RotaryControlClass::kDarkShadowColor);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RotaryOpening,
                         ::testing::Values(OpeningCase{"ShaftWheel", 62, 21, 3.697},
                                           OpeningCase{"GrandMaster", 100, 40, 2.293}),
                         quendal::testing::caseName);

TEST(RotaryControl, ShaftWheelHoldsBackStepsBelowItsThresholdUntilTheyAddUp)
{
    WheelFixture f(62);
    f.wheel.moveBy(3);
    EXPECT_TRUE(f.rotations.empty());
    EXPECT_EQ(f.repaints, 0);
    EXPECT_EQ(f.wheel.oldPosition(), 0.0);
    f.wheel.moveBy(3);
    ASSERT_EQ(f.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(f.rotations[0], 6.0);
    EXPECT_EQ(f.repaints, 1);
    EXPECT_DOUBLE_EQ(f.wheel.oldPosition(), 6.0);
}

TEST(RotaryControl, GrandMasterReportsThreeDegreesAtOnce)
{
    WheelFixture f(100);
    f.wheel.moveBy(3);
    ASSERT_EQ(f.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(f.rotations[0], 3.0);
}

struct WrapCase {
    std::string name;
    std::int64_t steps;
    double delta;
};

class RotaryWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(RotaryWrap, ReportsTheShortestEquivalentTurnAndKeepsThePositionUnwrapped)
{
    const WrapCase& c = GetParam();
    WheelFixture f(100);
    f.wheel.moveBy(c.steps);
    ASSERT_EQ(f.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(f.rotations[0], c.delta);
    EXPECT_DOUBLE_EQ(f.wheel.position(), static_cast<double>(c.steps));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RotaryWrap,
    ::testing::Values(WrapCase{"FourHundred", 400, 40.0}, WrapCase{"HalfTurnStaysPositive", 180, 180.0},
                      WrapCase{"HalfTurnStaysNegative", -180, -180.0},
                      WrapCase{"JustOverHalf", 181, -179.0}, WrapCase{"OneAndAHalfTurns", 540, 180.0},
                      // A huge keyboard step (from a stored sensitivity) must not hang the wrap.
                      WrapCase{"Huge", 1'000'000'000'000'000, -80.0},
                      WrapCase{"Largest", std::numeric_limits<std::int64_t>::max(), 8.0}),
    quendal::testing::caseName);

TEST(RotaryControl, DragAfterAnUnwrappedStepTakesTheShortWayBack)
{
    WheelFixture f(100);
    f.wheel.moveBy(400);
    f.wheel.handleMouseDown(90, 27);
    f.wheel.handleMouseDrag(90, 27); // dx 40, dy 23: about 30 degrees
    ASSERT_EQ(f.rotations.size(), 2u);
    EXPECT_NEAR(f.wheel.position(), 30.0, 0.2);
    EXPECT_NEAR(f.rotations[1], -10.0, 0.2);
}

TEST(RotaryControl, DragAcrossZeroReportsTheShortTurnBothWays)
{
    WheelFixture f(100);
    f.wheel.handleMouseDown(90, 57);
    f.wheel.handleMouseDrag(90, 57); // about 350
    f.wheel.handleMouseDrag(90, 43); // about 10
    f.wheel.handleMouseDrag(90, 57); // about 350 again
    ASSERT_EQ(f.rotations.size(), 3u);
    EXPECT_NEAR(f.rotations[0], -10.0, 0.2);
    EXPECT_NEAR(f.rotations[1], 20.0, 0.2);
    EXPECT_NEAR(f.rotations[2], -20.0, 0.2);
}

struct AxisCase {
    std::string name;
    std::int64_t x;
    std::int64_t y;
    double position;
};

class RotaryAxisDrag : public ::testing::TestWithParam<AxisCase> {};

TEST_P(RotaryAxisDrag, PointsOnTheAxesGiveExactAngles)
{
    const AxisCase& c = GetParam();
    WheelFixture f(100);
    f.wheel.moveBy(45); // start away from every axis
    f.wheel.handleMouseDrag(c.x, c.y);
    EXPECT_EQ(f.wheel.position(), c.position);
}

INSTANTIATE_TEST_SUITE_P(Axes, RotaryAxisDrag,
                         ::testing::Values(AxisCase{"Above", 50, 10, 90.0},
                                           AxisCase{"Below", 50, 90, 270.0},
                                           AxisCase{"Left", 10, 50, 180.0},
                                           AxisCase{"Right", 90, 50, 0.0}),
                         quendal::testing::caseName);

TEST(RotaryControl, DragOntoTheCentreChangesNothing)
{
    WheelFixture f(100);
    f.wheel.moveBy(45);
    f.wheel.handleMouseDrag(50, 50);
    EXPECT_EQ(f.wheel.position(), 45.0);
    EXPECT_EQ(f.rotations.size(), 1u);
}

TEST(RotaryControl, FullClockwiseDragCountsOneTurnAndReleaseResetsIt)
{
    WheelFixture f(100);
    f.wheel.handleMouseDown(90, 50);
    for (int angle = -30; angle >= -360; angle -= 30) {
        f.dragToAngle(angle);
    }
    f.wheel.handleMouseUp(90, 50);
    ASSERT_EQ(f.turnsAtStop.size(), 1u);
    EXPECT_NEAR(f.turnsAtStop[0], 1.0, 0.01);
    EXPECT_EQ(f.wheel.noofTurns(), 0.0);
}

TEST(RotaryControl, PressAndReleaseWithoutMovingReportsZeroTurns)
{
    WheelFixture f(62);
    std::vector<std::pair<std::int64_t, std::int64_t>> presses;
    f.wheel.mouseDown = [&](std::int64_t x, std::int64_t y) { presses.emplace_back(x, y); };
    f.wheel.moveBy(-90); // turns from an earlier gesture must not leak into this one
    f.wheel.handleMouseDown(12, 34);
    f.wheel.handleMouseUp(12, 34);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], std::make_pair(std::int64_t{12}, std::int64_t{34}));
    ASSERT_EQ(f.turnsAtStop.size(), 1u);
    EXPECT_EQ(f.turnsAtStop[0], 0.0);
}

TEST(RotaryControl, StopReportFollowsTheLastStepBy600Ms)
{
    WheelFixture f(100);
    f.wheel.moveBy(-90);
    f.clock.advanceMs(400);
    f.wheel.moveBy(-90);
    f.clock.advanceMs(599);
    EXPECT_TRUE(f.turnsAtStop.empty());
    f.clock.advanceMs(1);
    ASSERT_EQ(f.turnsAtStop.size(), 1u);
    EXPECT_DOUBLE_EQ(f.turnsAtStop[0], 0.5);
    EXPECT_EQ(f.wheel.noofTurns(), 0.0);
    EXPECT_FALSE(f.wheel.isStopTimerArmed());
    f.clock.advanceMs(5000);
    EXPECT_EQ(f.turnsAtStop.size(), 1u);
}

TEST(RotaryControl, MouseWheelTurnsClockwiseTowardTheUserAndIsNotHandled)
{
    WheelFixture f(100);
    EXPECT_FALSE(f.wheel.handleMouseWheel(0));
    EXPECT_FALSE(f.wheel.isStopTimerArmed());
    EXPECT_TRUE(f.rotations.empty());

    EXPECT_FALSE(f.wheel.handleMouseWheel(5));
    ASSERT_EQ(f.rotations.size(), 1u);
    EXPECT_DOUBLE_EQ(f.rotations[0], -5.0);
    EXPECT_TRUE(f.wheel.isStopTimerArmed());
}

TEST(RotaryControl, DrawUsesPiAs314AndTheLastDrawnKnobBecomesTheOneToErase)
{
    WheelFixture f(62);
    f.wheel.setKnobColor({255, 100, 100});
    f.wheel.draw(); // shown once: knob at (21, 0)
    f.wheel.moveBy(90);
    const RotaryKnobDrawing first = f.wheel.draw();
    // sin(1.57) * 21 is just below 21.
    EXPECT_EQ(f.wheel.knobX(), 0);
    EXPECT_EQ(f.wheel.knobY(), 20);
    EXPECT_EQ(first.eraseKnob, (DoubleRect{44, 23, 16, 16}));
    EXPECT_EQ(first.eraseSpoke, (DoubleLine{30, 30, 51, 30}));
    EXPECT_EQ(first.hub, (DoubleRect{29, 29, 5, 5}));
    EXPECT_EQ(first.spoke, (DoubleLine{30, 30, 30, 10}));
    EXPECT_EQ(first.knobRim, (DoubleRect{25, 5, 12, 12}));
    EXPECT_EQ(first.knob, (DoubleRect{26, 6, 10, 10}));
    EXPECT_EQ(first.knobColor, (RgbColor{255, 100, 100}));
    EXPECT_EQ(f.wheel.outlineOval(), (DoubleRect{0, 0, 62, 62}));

    f.wheel.moveBy(90);
    EXPECT_EQ(f.wheel.oldX(), 0);
    EXPECT_EQ(f.wheel.oldY(), 20);
}

} // namespace
} // namespace quendal::controls
