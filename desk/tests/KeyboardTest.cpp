#include "DeskFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::desk {
namespace {

using testing::artNetWrite;
using testing::OutputCall;

constexpr const char* kLeftArrow = "\x1C";
constexpr const char* kRightArrow = "\x1D";

class Keyboard : public DeskFixture {
protected:
    void setSensitivity(std::int64_t s) { preferences.values[kSensitivityKey] = s; }
};

struct KeyCase {
    std::string key;
    int wheel;
    double turn;
};

TEST_F(Keyboard, EachKeyTurnsItsWheelByTheStoredStep)
{
    setSensitivity(10);
    const std::vector<KeyCase> keys = {
        {kLeftArrow, 0, 10}, {kRightArrow, 0, -10}, {"q", 1, -10}, {"a", 1, 10}, {"w", 2, -10},
        {"s", 2, 10},        {"e", 3, -10},         {"d", 3, 10},  {"r", 4, -10}, {"f", 4, 10},
        {"t", 5, -10},       {"g", 5, 10},          {"y", 6, -10}, {"h", 6, 10},
    };
    for (const KeyCase& k : keys) {
        SCOPED_TRACE(k.key);
        const double before = desk.wheel(k.wheel).position();
        EXPECT_TRUE(desk.handleKeyDown(k.key, false));
        EXPECT_EQ(desk.wheel(k.wheel).position() - before, k.turn);
    }
    EXPECT_EQ(desk.asciiKeyCodes().size(), keys.size());
}

TEST_F(Keyboard, DefaultStepOfFiveRaisesLockedRedLeversBy3AndLowersThemBy4)
{
    setLevers({{1, 100}, {2, 100}});
    lockDimmers({1});
    EXPECT_TRUE(desk.handleKeyDown("q", false));
    EXPECT_EQ(desk.shaftWheel(1).position(), -5.0);
    EXPECT_EQ(desk.slider(1).value(), 103);
    EXPECT_TRUE(desk.handleKeyDown("a", false));
    EXPECT_EQ(desk.slider(1).value(), 99);
    EXPECT_EQ(desk.slider(2).value(), 100);
}

TEST_F(Keyboard, ShiftDividesTheStepByThreeTruncated)
{
    const std::vector<std::pair<std::int64_t, double>> steps = {
        {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {8, 2}, {9, 3}, {10, 3},
    };
    for (const auto& [sensitivity, step] : steps) {
        SCOPED_TRACE(sensitivity);
        setSensitivity(sensitivity);
        const double before = desk.GMwheel().position();
        EXPECT_TRUE(desk.handleKeyDown(kLeftArrow, true));
        EXPECT_EQ(desk.GMwheel().position() - before, step);
    }
}

TEST_F(Keyboard, FineGrandMasterStepsReachAnEngagedShaftOnlyWhenTheyAddUp)
{
    setSensitivity(5);
    setLevers({{1, 100}});
    lockDimmers({1});
    desk.clutchButton_Action(1, ClutchGearing::up);
    std::vector<double> gmTurns;
    desk.GMwheel().rotate = [&](double d) {
        gmTurns.push_back(d);
        desk.GMwheel_rotate(d);
    };
    for (int press = 0; press < 3; ++press) {
        desk.handleKeyDown(kRightArrow, true);
    }
    EXPECT_EQ(gmTurns, std::vector<double>{-3.0});
    EXPECT_EQ(desk.slider(1).value(), 100); // the red wheel holds back 3 degrees
    for (int press = 0; press < 3; ++press) {
        desk.handleKeyDown(kRightArrow, true);
    }
    EXPECT_EQ(desk.slider(1).value(), 104); // 100 + 6 / 1.4
}

TEST_F(Keyboard, ZeroStepTurnsNothingAndStillReportsTheGesture)
{
    setSensitivity(1);
    EXPECT_TRUE(desk.handleKeyDown(kRightArrow, true));
    EXPECT_EQ(desk.GMwheel().position(), 0.0);
    clock.advanceMs(600);
    EXPECT_THAT(log.lines, ::testing::ElementsAre("Grand master: rotated .00 turns"));
}

TEST_F(Keyboard, KeysOutsideTheTableAreLeftToTheWindow)
{
    for (const std::string key : {"Q", "A", "", "\b", "1", "\x1E", "\xC3\xA9"}) {
        EXPECT_FALSE(desk.handleKeyDown(key, false)) << key;
    }
    for (int w = 0; w < kWheelCount; ++w) {
        EXPECT_EQ(desk.wheel(w).position(), 0.0) << w;
        EXPECT_FALSE(desk.wheel(w).isStopTimerArmed()) << w;
    }
}

TEST_F(Keyboard, OnlyTheFirstCharacterCounts)
{
    EXPECT_TRUE(desk.handleKeyDown("qx", false));
    EXPECT_EQ(desk.shaftWheel(1).position(), -5.0);
}

TEST_F(Keyboard, StoredSensitivityOutsideTheSliderRangeIsUsedAsStored)
{
    setSensitivity(-3);
    desk.handleKeyDown("q", false);
    EXPECT_EQ(desk.shaftWheel(1).position(), 3.0);

    // Far beyond any slider position: the wheel must still report a sane turn at once.
    setLevers({{5, 100}});
    lockDimmers({5});
    setSensitivity(1'000'000'000'000'000);
    desk.handleKeyDown("s", false);
    EXPECT_EQ(desk.slider(5).value(), 157); // the wheel reports -80 degrees: 100 + 57.1
}

TEST_F(Keyboard, SliderWritesTheSensitivityTheNextKeyPressUses)
{
    EXPECT_EQ(desk.WheelSensitivitySlider_open(), 50);
    desk.WheelSensitivitySlider_valueChanged(100);
    EXPECT_EQ(preferences.values.at(kSensitivityKey), 10);
    desk.handleKeyDown("w", false);
    EXPECT_EQ(desk.shaftWheel(2).position(), -10.0);

    desk.WheelSensitivitySlider_valueChanged(14);
    EXPECT_EQ(preferences.values.at(kSensitivityKey), 1);
    setSensitivity(7);
    EXPECT_EQ(desk.WheelSensitivitySlider_open(), 70);
}

TEST_F(Keyboard, KeyPressRunsTheWholeChainToOutputAndLamps)
{
    desk.setOutputStatus(OutputStatusType::artNet);
    output.artNetStartAddressZeroBased = 10;
    setSensitivity(10);
    desk.Event_ContextualMenuAction("up.all");
    desk.Event_ContextualMenuAction("lock.all");
    forgetRecords();

    EXPECT_TRUE(desk.handleKeyDown(kRightArrow, false)); // clockwise: every bank rises by 7

    std::vector<OutputCall> expected;
    for (int n = 1; n <= kDimmerCount; ++n) {
        expected.push_back(artNetWrite(n + 10, {7}));
        EXPECT_EQ(lamps.level(n), 7) << n;
    }
    EXPECT_EQ(output.calls, expected);
    EXPECT_TRUE(log.lines.empty());
    clock.advanceMs(600);
    EXPECT_EQ(log.lines.size(), 7u); // the grand master and the six shafts it drove
}

} // namespace
} // namespace quendal::desk
