#include "quendal/testing/NamedCases.h"
#include "DeskFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::desk {
namespace {

using quendal::testing::PrintTo;

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

struct ClutchCase {
    std::string name;
    ClutchGearing gearing;
    std::int64_t lever1;
    std::int64_t lever3;
};

class GrandMasterStep : public DeskFixture, public ::testing::WithParamInterface<ClutchCase> {};

TEST_P(GrandMasterStep, DrivesTheRedShaftThroughItsClutchAndMovesOnlyLockedLevers)
{
    const ClutchCase& c = GetParam();
    setLevers({{1, 100}, {2, 20}, {3, 50}, {4, 30}});
    lockDimmers({1, 3});
    desk.clutchButton_Action(1, c.gearing);

    desk.GMwheel().moveBy(-14); // clockwise

    EXPECT_EQ(desk.slider(1).value(), c.lever1);
    EXPECT_EQ(desk.slider(2).value(), 20);
    EXPECT_EQ(desk.slider(3).value(), c.lever3);
    EXPECT_EQ(desk.slider(4).value(), 30);
    EXPECT_EQ(lamps.level(1), c.lever1);
    EXPECT_EQ(lamps.level(3), c.lever3);
}

INSTANTIATE_TEST_SUITE_P(Clutches, GrandMasterStep,
                         ::testing::Values(ClutchCase{"Up", ClutchGearing::up, 110, 60},
                                           ClutchCase{"Down", ClutchGearing::down, 90, 40},
                                           ClutchCase{"Free", ClutchGearing::free, 100, 50}),
                         quendal::testing::caseName);

struct ShaftCase {
    std::string name;
    std::int64_t start;
    double delta;
    std::int64_t result;
    bool asserted;
};

class ShaftStep : public DeskFixture, public ::testing::WithParamInterface<ShaftCase> {};

TEST_P(ShaftStep, MovesALockedLeverByDeltaOver14TruncatedTowardZero)
{
    const ShaftCase& c = GetParam();
    desk.setOutputStatus(OutputStatusType::lanBox);
    setLevers({{14, c.start}});
    lockDimmers({14});

    desk.shaftWheel_rotate(4, c.delta);

    EXPECT_EQ(desk.slider(14).value(), c.result);
    EXPECT_EQ(output.calls.size(), c.asserted ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ShaftStep,
    ::testing::Values(ShaftCase{"ClockwiseRaisesByWholePart", 100, -4.0, 102, true},
                      ShaftCase{"CounterClockwiseLowersRoundedUp", 100, 4.0, 97, true},
                      ShaftCase{"FractionalClockwise", 100, -3.7, 102, true},
                      ShaftCase{"FractionalCounterClockwise", 100, 3.7, 97, true},
                      ShaftCase{"TooSmallToRaise", 100, -1.0, 100, false},
                      ShaftCase{"ClampsAtTheTop", 254, -14.0, 255, true},
                      ShaftCase{"ClampsAtTheBottom", 3, 14.0, 0, true},
                      // Already at the end: the lever still reports, so the dimmer is asserted.
                      ShaftCase{"PushedPastTheTopStillAsserts", 255, -14.0, 255, true}),
    quendal::testing::caseName);

TEST_F(DeskFixture, ShaftWheelTurnMovesEveryLockedLeverOfItsBankFromItsOwnLevel)
{
    desk.setOutputStatus(OutputStatusType::lanBox);
    setLevers({{5, 0}, {6, 250}, {7, 100}});
    lockDimmers({5, 6, 7});
    desk.shaftWheel(2).moveBy(-14);
    EXPECT_EQ(desk.slider(5).value(), 10);
    EXPECT_EQ(desk.slider(6).value(), 255);
    EXPECT_EQ(desk.slider(7).value(), 110);
    EXPECT_EQ(output.calls, (std::vector<testing::OutputCall>{testing::lanBoxWrite(5, 10), testing::lanBoxWrite(6, 255),
                                                             testing::lanBoxWrite(7, 110)}));
}

TEST_F(DeskFixture, GrandMasterDropsTheFractionOfEachStep)
{
    desk.clutchButton_Action(1, ClutchGearing::up);
    desk.clutchButton_Action(2, ClutchGearing::down);
    desk.GMwheel_rotate(2.9);
    EXPECT_EQ(desk.shaftWheel(1).position(), 2.0);
    EXPECT_EQ(desk.shaftWheel(2).position(), -2.0);
    desk.GMwheel_rotate(-2.9);
    EXPECT_EQ(desk.shaftWheel(1).position(), 0.0);
    EXPECT_EQ(desk.shaftWheel(2).position(), 0.0);
}

TEST_F(DeskFixture, EngagedShaftMovesItsLeversOnlyOnceItHasReceivedItsThreshold)
{
    setLevers({{1, 100}});
    lockDimmers({1});
    desk.clutchButton_Action(1, ClutchGearing::up);
    desk.GMwheel_rotate(3.6);
    EXPECT_EQ(desk.slider(1).value(), 100);
    desk.GMwheel_rotate(3.6);
    EXPECT_EQ(desk.slider(1).value(), 95); // 100 - 6 / 1.4
}

TEST_F(DeskFixture, GrandMasterAndTheShaftsItDroveEachReportTheirGesture)
{
    desk.clutchButton_Action(1, ClutchGearing::up);
    desk.clutchButton_Action(3, ClutchGearing::down);
    forgetRecords();
    desk.GMwheel().moveBy(-180);
    clock.advanceMs(599);
    EXPECT_TRUE(log.lines.empty());
    clock.advanceMs(1);
    EXPECT_THAT(log.lines, UnorderedElementsAre("Grand master: rotated .50 turns",
                                                "Red shaft: rotated .50 turns",
                                                "Blue shaft: rotated -.50 turns"));
}

TEST_F(DeskFixture, HalfTurnOfTheGrandMasterByMouseLogsItsTurnsOnRelease)
{
    controls::RotaryControlClass& gm = desk.GMwheel();
    gm.handleMouseDown(90, 50);
    gm.handleMouseDrag(50, 90); // 270: a quarter clockwise
    gm.handleMouseDrag(10, 50); // 180
    gm.handleMouseUp(10, 50);
    gm.handleMouseDown(10, 50);
    gm.handleMouseDrag(50, 90);
    gm.handleMouseDrag(90, 50);
    gm.handleMouseUp(90, 50);
    EXPECT_THAT(log.lines, ElementsAre("Grand master: rotated .50 turns", "Grand master: rotated -.50 turns"));
}

TEST_F(DeskFixture, EachShaftWheelLogsWithItsOwnPrefix)
{
    const std::vector<std::string> expected = {
        "Red shaft: rotated .25 turns",   "Green shaft: rotated .25 turns", "Blue shaft: rotated .25 turns",
        "White shaft: rotated .25 turns", "Aux 1 shaft: rotated .25 turns", "Aux 2 shaft: rotated .25 turns",
    };
    for (int b = 1; b <= kBankCount; ++b) {
        desk.shaftWheel(b).moveBy(-90);
        clock.advanceMs(600);
    }
    EXPECT_EQ(log.lines, expected);
}

struct GearingLineCase {
    std::string name;
    int bank;
    ClutchGearing gearing;
    std::string line;
};

class ClutchSelection : public DeskFixture, public ::testing::WithParamInterface<GearingLineCase> {};

TEST_P(ClutchSelection, StoresTheGearingAndLogsOneLine)
{
    const GearingLineCase& c = GetParam();
    desk.clutchButton_Action(c.bank, c.gearing);
    EXPECT_EQ(desk.clutch(c.bank), c.gearing);
    EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ClutchSelection,
    ::testing::Values(GearingLineCase{"RedUp", 1, ClutchGearing::up, "Red shaft: gearing set to 'up'"},
                      GearingLineCase{"GreenDown", 2, ClutchGearing::down, "Green shaft: gearing set to 'down'"},
                      GearingLineCase{"WhiteFree", 4, ClutchGearing::free, "White shaft: gearing set to 'free'"},
                      GearingLineCase{"Aux1Up", 5, ClutchGearing::up, "Aux 1 shaft: gearing set to 'up'"},
                      GearingLineCase{"Aux2Down", 6, ClutchGearing::down, "Aux 2 shaft: gearing set to 'down'"}),
    quendal::testing::caseName);

TEST_F(DeskFixture, LockLogsItsNewStateAndLeavesTheLeverAlone)
{
    desk.setOutputStatus(OutputStatusType::lanBox);
    std::vector<int> viewUpdates;
    desk.lockChanged = [&](int n) { viewUpdates.push_back(n); };
    desk.lockType_Action(5, true);
    desk.lockType_Action(5, false);
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 5 locked on", "Dimmer 5 lock released"));
    EXPECT_EQ(viewUpdates, (std::vector<int>{5, 5}));
    EXPECT_TRUE(output.calls.empty());
}

} // namespace
} // namespace quendal::desk
