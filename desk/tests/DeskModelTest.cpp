#include "quendal/testing/NamedCases.h"
#include "DeskFixture.h"

#include "quendal/desk/DeskLayout.h"
#include "quendal/desk/ToolTips.h"
#include "quendal/desk/TurnsFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::desk {
namespace {

using quendal::testing::PrintTo;

using DeskStart = DeskFixture;

TEST_F(DeskStart, DimmersOnDimAtZeroUnlockedWithDarkLampsAndNothingSent)
{
    for (int n = 1; n <= kDimmerCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(desk.slider(n).value(), 0);
        EXPECT_FALSE(desk.lock(n));
        EXPECT_EQ(desk.contactorPosition(n), ContactorPosition::dim);
        EXPECT_FALSE(desk.onSwitch(n).isDown());
        ASSERT_NE(desk.dimSwitch(n), nullptr);
        EXPECT_TRUE(desk.dimSwitch(n)->isDown());
        EXPECT_FALSE(desk.offSwitch(n).isDown());
        EXPECT_EQ(lamps.level(n), 0);
        EXPECT_EQ(lamps.lampFill(n), (RgbColor{0, 0, 0}));
        EXPECT_EQ(desk.slider(n).paint().handleFill, bankInfo(bankOfDimmer(n)).colour);
    }
    EXPECT_EQ(desk.outputStatus(), OutputStatusType::notConnected);
    EXPECT_TRUE(output.calls.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DeskStart, ClutchesFreeAndShaftAndMasterContactorsOnWithoutDimSwitch)
{
    for (int b = 1; b <= kBankCount; ++b) {
        EXPECT_EQ(desk.clutch(b), ClutchGearing::free) << b;
    }
    for (int e = kFirstShaftContactor; e <= kMasterContactor; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(desk.dimSwitch(e), nullptr);
        EXPECT_TRUE(desk.onSwitch(e).isDown());
        EXPECT_FALSE(desk.offSwitch(e).isDown());
        EXPECT_EQ(desk.contactorPosition(e), ContactorPosition::on);
    }
    EXPECT_THROW(desk.onSwitch(0), std::out_of_range);
    EXPECT_THROW(desk.slider(25), std::out_of_range);
}

TEST_F(DeskStart, WheelsHaveTheirSizesAndBankKnobColours)
{
    EXPECT_EQ(desk.GMwheel().width(), 100);
    EXPECT_EQ(desk.GMwheel().knobColor(), controls::RotaryControlClass::kDarkShadowColor);
    for (int b = 1; b <= kBankCount; ++b) {
        EXPECT_EQ(desk.shaftWheel(b).width(), 62) << b;
        EXPECT_EQ(desk.shaftWheel(b).height(), 62) << b;
        EXPECT_EQ(desk.shaftWheel(b).knobColor(), bankInfo(b).colour) << b;
    }
}

TEST(DeskLayout, LastDimmerOfAux2SitsInTheBottomRightCorner)
{
    const BankInfo& aux2 = bankInfo(6);
    const std::vector<DimmerWidgetsLayout> bank =
        buildDimmerBank(aux2.firstDimmer, aux2.lastDimmer, aux2.colour, aux2.originLeft, aux2.originTop);
    ASSERT_EQ(bank.size(), 4u);
    const DimmerWidgetsLayout& d24 = bank.back();
    EXPECT_EQ(d24.dimmer, 24);
    EXPECT_EQ(d24.onSwitch, (IntRect{482, 408, 25, 25}));
    EXPECT_EQ(d24.dimSwitch, (IntRect{482, 432, 25, 25}));
    EXPECT_EQ(d24.offSwitch, (IntRect{482, 456, 25, 25}));
    EXPECT_EQ(d24.slider, (IntRect{482, 483, 25, 80}));
    EXPECT_EQ(d24.lock, (IntRect{485, 564, 19, 19}));
    EXPECT_EQ(d24.tab, (IntRect{482, 586, 25, 15}));
    EXPECT_EQ(d24.dimmerLabel, (IntRect{483, 587, 23, 13}));
    EXPECT_EQ(d24.labelText, "24");
}

TEST(DeskLayout, NumbersAreWhiteOnTheBlackAuxTabsAndBlackElsewhere)
{
    for (const BankInfo& bank : bankTable()) {
        const auto widgets =
            buildDimmerBank(bank.firstDimmer, bank.lastDimmer, bank.colour, bank.originLeft, bank.originTop);
        const RgbColor expected = bank.number >= 5 ? RgbColor{255, 255, 255} : RgbColor{0, 0, 0};
        for (const DimmerWidgetsLayout& w : widgets) {
            EXPECT_EQ(w.tabFill, bank.colour) << w.dimmer;
            EXPECT_EQ(w.labelTextColor, expected) << w.dimmer;
        }
    }
    EXPECT_EQ(bankInfo(4).colour, (RgbColor{255, 255, 255}));
}

TEST(DeskLayout, ShaftAndMasterSwitchesSitOnTheirPlatesWithATwoPixelMargin)
{
    const auto& contactors = shaftAndMasterContactors();
    const auto& plates = blackoutPlates();
    for (std::size_t i = 0; i < contactors.size(); ++i) {
        SCOPED_TRACE(contactors[i].index);
        EXPECT_EQ(contactors[i].index, plates[i].contactor);
        EXPECT_EQ(contactors[i].onSwitch.left, plates[i].bounds.left + 2);
        EXPECT_EQ(contactors[i].onSwitch.top, plates[i].bounds.top + 2);
        EXPECT_EQ(contactors[i].offSwitch.top, plates[i].bounds.top + 26);
    }
    EXPECT_EQ(contactors.back().onSwitch, (IntRect{243, 278, 25, 25}));
    EXPECT_FALSE(plates.back().fill.has_value());
}

TEST(DeskLayout, LampsFormSixRowsOfFourInBankColours)
{
    const LampLayout first = lampLayout(1);
    EXPECT_EQ(first.ring, (IntRect{635, 84, 44, 44}));
    EXPECT_EQ(first.lamp, (IntRect{637, 86, 40, 40}));
    EXPECT_EQ(first.label, (IntRect{635, 126, 44, 32}));
    EXPECT_EQ(first.outline, (RgbColor{255, 100, 100}));

    const LampLayout last = lampLayout(24);
    EXPECT_EQ(last.ring, (IntRect{833, 509, 44, 44}));
    EXPECT_EQ(last.labelText, "24");
    EXPECT_EQ(last.outline, (RgbColor{0, 0, 0}));
    EXPECT_EQ(lampLayout(16).outline, (RgbColor{255, 255, 255}));
}

struct TipCase {
    std::string name;
    DeskControl control;
    std::string text;
};

class DeskToolTips : public DeskFixture, public ::testing::WithParamInterface<TipCase> {};

TEST_P(DeskToolTips, ShowsTheControlsTipTenPixelsRightAndBelowThePointer)
{
    const TipCase& c = GetParam();
    EXPECT_EQ(toolTipText(c.control), c.text);
    desk.controlMouseEnter(c.control, 300, 200);
    if (c.text.empty()) {
        EXPECT_TRUE(toolTips.shown.empty());
    } else {
        EXPECT_EQ(toolTips.shown, (std::vector<testing::RecordingToolTips::Shown>{{c.text, 310, 210}}));
    }

    toolTips.shown.clear();
    toolTips.enabled = false;
    desk.controlMouseEnter(c.control, 300, 200);
    EXPECT_TRUE(toolTips.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DeskToolTips,
    ::testing::Values(
        TipCase{"GrandMaster", {DeskControlKind::grandMasterWheel, 0}, "Grand Master"},
        TipCase{"RedWheel", {DeskControlKind::shaftWheel, 1}, "Red Shaft Master"},
        TipCase{"Aux1Wheel", {DeskControlKind::shaftWheel, 5}, "Aux1 Shaft Master"},
        TipCase{"Aux2Clutch", {DeskControlKind::clutchGroupBox, 6}, "Aux2 Shaft clutch"},
        TipCase{"WhiteClutch", {DeskControlKind::clutchGroupBox, 4}, "White Shaft clutch"},
        TipCase{"Lock", {DeskControlKind::lock, 17}, "Lock to shaft master"},
        TipCase{"OnSwitch24", {DeskControlKind::onSwitch, 24}, "Full on"},
        TipCase{"DimSwitch", {DeskControlKind::dimSwitch, 1}, "Dimmer"},
        TipCase{"OffSwitch", {DeskControlKind::offSwitch, 9}, "Off"},
        TipCase{"ShaftOnSwitchHasNone", {DeskControlKind::onSwitch, 25}, ""},
        TipCase{"MasterOffSwitchHasNone", {DeskControlKind::offSwitch, 31}, ""},
        TipCase{"RedPlate", {DeskControlKind::blackoutPlate, 1}, "Red Shaft BO Switch"},
        TipCase{"MasterPlate", {DeskControlKind::blackoutPlate, 7}, "Master BO Switch"}),
    quendal::testing::caseName);

TEST(TurnsFormat, WritesSignOnlyWhenNegativeNoLeadingZeroAndTwoDecimals)
{
    struct Case {
        double turns;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1.5, "1.50"},  {-0.25, "-.25"}, {0.0, ".00"},   {12.0, "12.00"}, {0.5, ".50"},
        {-0.5, "-.50"}, {0.004, ".00"},  {-0.004, ".00"}, {0.996, "1.00"}, {-3.14159, "-3.14"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatTurns(c.turns), c.text) << c.turns;
    }
}

} // namespace
} // namespace quendal::desk
