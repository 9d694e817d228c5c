#include "DeskFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::desk {
namespace {

using testing::lanBoxWrite;
using testing::OutputCall;
using ::testing::ElementsAre;

// A desk sending to a connected LanBox, so every assertion shows up as one channel write.
class Contactors : public DeskFixture {
protected:
    Contactors() { desk.setOutputStatus(OutputStatusType::lanBox); }

    std::vector<bool> switchesDown(int e) const
    {
        const auto* dim = desk.dimSwitch(e);
        return {desk.onSwitch(e).isDown(), dim != nullptr && dim->isDown(), desk.offSwitch(e).isDown()};
    }

    std::vector<std::int64_t> allAsserted() const
    {
        return {lamps.levels().begin() + 1, lamps.levels().end()};
    }
};

TEST_F(Contactors, UserClickOnOnLeavesOnlyOnDownAssertsFullAndLogs)
{
    desk.onSwitch(3).userClick();
    EXPECT_EQ(switchesDown(3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(output.calls, std::vector<OutputCall>{lanBoxWrite(3, 255)});
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 3 switched to 'on'"));
}

TEST_F(Contactors, UserClickOnTheSwitchAlreadyDownKeepsItDownAndAssertsAndLogsAgain)
{
    desk.onSwitch(3).userClick();
    forgetRecords();
    desk.onSwitch(3).userClick(); // the toggle flips it up; the handler puts it back
    EXPECT_EQ(switchesDown(3), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(output.calls, std::vector<OutputCall>{lanBoxWrite(3, 255)});
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 3 switched to 'on'"));
}

TEST_F(Contactors, ProgrammaticClickGoesThroughTheSameHandlerWithoutTheFlip)
{
    desk.slider(8).setValue(120);
    forgetRecords();
    desk.offSwitch(8).click();
    EXPECT_EQ(switchesDown(8), (std::vector<bool>{false, false, true}));
    desk.dimSwitch(8)->click();
    EXPECT_EQ(switchesDown(8), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(output.calls, (std::vector<OutputCall>{lanBoxWrite(8, 0), lanBoxWrite(8, 120)}));
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 8 switched to 'off'", "Dimmer 8 switched to 'dim'"));
}

TEST_F(Contactors, ShaftOffAssertsItsFourDimmersInOrderThenLogsAndKeepsTheirOwnContactors)
{
    desk.onSwitch(2).userClick();
    forgetRecords();
    desk.offSwitch(25).userClick();
    EXPECT_EQ(switchesDown(25), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(output.calls, (std::vector<OutputCall>{lanBoxWrite(1, 0), lanBoxWrite(2, 0), lanBoxWrite(3, 0),
                                                     lanBoxWrite(4, 0)}));
    EXPECT_THAT(log.lines, ElementsAre("Red shaft contactor switch 'off'"));
    EXPECT_EQ(desk.contactorPosition(2), ContactorPosition::on);

    desk.onSwitch(25).userClick();
    EXPECT_EQ(lamps.level(2), 255);
    EXPECT_EQ(log.lines.back(), "Red shaft contactor switch 'on'");
}

TEST_F(Contactors, ShaftAndMasterLinesNameTheirContactor)
{
    const std::vector<std::string> expected = {
        "Green shaft contactor switch 'off'", "White shaft contactor switch 'off'",
        "Aux 1 shaft contactor switch 'off'", "Aux 2 shaft contactor switch 'on'",
        "Blue shaft contactor switch 'on'",   "Master contactor switch 'off'",
    };
    desk.offSwitch(26).userClick();
    desk.offSwitch(28).userClick();
    desk.offSwitch(29).userClick();
    desk.onSwitch(30).userClick();
    desk.onSwitch(27).userClick();
    desk.offSwitch(31).userClick();
    EXPECT_EQ(log.lines, expected);
}

TEST_F(Contactors, MasterBackOnRestoresEachDimmerFromItsShaftAndItsOwnState)
{
    setLevers({{1, 10}, {5, 50}, {6, 60}, {24, 240}});
    desk.onSwitch(7).userClick();
    desk.offSwitch(31).userClick();
    EXPECT_EQ(allAsserted(), std::vector<std::int64_t>(24, 0));

    desk.offSwitch(26).userClick();
    forgetRecords();
    desk.onSwitch(31).userClick();

    ASSERT_EQ(output.calls.size(), 24u);
    for (int n = 1; n <= kDimmerCount; ++n) {
        EXPECT_EQ(output.calls[static_cast<std::size_t>(n - 1)].channel, n);
    }
    EXPECT_EQ(lamps.level(1), 10);
    EXPECT_EQ(lamps.level(5), 0);
    EXPECT_EQ(lamps.level(6), 0);
    EXPECT_EQ(lamps.level(7), 0);
    EXPECT_EQ(lamps.level(24), 240);
    EXPECT_THAT(log.lines, ElementsAre("Master contactor switch 'on'"));
}

TEST_F(Contactors, ContextMenuOffersTheNineItemsWhereverTheClickWas)
{
    std::vector<ContextMenuItem> here;
    std::vector<ContextMenuItem> there;
    EXPECT_TRUE(desk.Event_ConstructContextualMenu(here, 0, 0));
    EXPECT_TRUE(desk.Event_ConstructContextualMenu(there, 700, 300));
    ASSERT_EQ(here.size(), 9u);
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < here.size(); ++i) {
        EXPECT_EQ(here[i].text, there[i].text);
        tags.push_back(here[i].tag);
    }
    EXPECT_THAT(tags, ElementsAre("dim.lever.all", "lock.all", "unlock.all", "full.all", "dim.all", "off.all",
                                  "up.all", "free.all", "down.all"));
    EXPECT_EQ(here[0].text, "Set All Dimmer Levers to Off");
    EXPECT_EQ(here[3].text, "Set All Dimmer Contactors to Full");
    EXPECT_EQ(here[8].text, "Set All Clutches to Down");
}

TEST_F(Contactors, FullAllLogs24LinesFromDimmer1AndRespectsTheBlackouts)
{
    desk.offSwitch(27).userClick();
    forgetRecords();
    EXPECT_TRUE(desk.Event_ContextualMenuAction("full.all"));
    ASSERT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(log.lines.front(), "Dimmer 1 switched to 'on'");
    EXPECT_EQ(log.lines.back(), "Dimmer 24 switched to 'on'");
    for (int n = 1; n <= kDimmerCount; ++n) {
        EXPECT_EQ(lamps.level(n), bankOfDimmer(n) == 3 ? 0 : 255) << n;
        EXPECT_EQ(desk.contactorPosition(n), ContactorPosition::on) << n;
    }
    EXPECT_EQ(desk.contactorPosition(27), ContactorPosition::off);
    EXPECT_EQ(desk.contactorPosition(31), ContactorPosition::on);
}

TEST_F(Contactors, DimAllAndOffAllClickEveryDimmerInTurn)
{
    desk.Event_ContextualMenuAction("off.all");
    EXPECT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(log.lines[6], "Dimmer 7 switched to 'off'");
    forgetRecords();
    desk.Event_ContextualMenuAction("dim.all");
    EXPECT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(log.lines[0], "Dimmer 1 switched to 'dim'");
    for (int n = 1; n <= kDimmerCount; ++n) {
        EXPECT_EQ(switchesDown(n), (std::vector<bool>{false, true, false})) << n;
    }
}

TEST_F(Contactors, LeversToOffAssertsTheMovedLeversSilentlyAndAnOnDimmerStaysFull)
{
    setLevers({{2, 100}, {7, 200}, {20, 30}});
    desk.onSwitch(7).userClick();
    forgetRecords();
    desk.Event_ContextualMenuAction("dim.lever.all");
    EXPECT_EQ(output.calls, (std::vector<OutputCall>{lanBoxWrite(2, 0), lanBoxWrite(7, 255), lanBoxWrite(20, 0)}));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(lamps.level(7), 255);
}

TEST_F(Contactors, LockAndClutchActionsChangeStateOnlyInTheirOrder)
{
    std::vector<int> clutchOrder;
    desk.clutchChanged = [&](int b) { clutchOrder.push_back(b); };
    desk.Event_ContextualMenuAction("up.all");
    EXPECT_EQ(clutchOrder, (std::vector<int>{5, 6, 3, 2, 1, 4})); // Aux 1, Aux 2, Blue, Green, Red, White
    for (int b = 1; b <= kBankCount; ++b) {
        EXPECT_EQ(desk.clutch(b), ClutchGearing::up) << b;
    }
    desk.Event_ContextualMenuAction("down.all");
    EXPECT_EQ(desk.clutch(4), ClutchGearing::down);
    desk.Event_ContextualMenuAction("free.all");
    EXPECT_EQ(desk.clutch(4), ClutchGearing::free);

    desk.Event_ContextualMenuAction("lock.all");
    for (int n = 1; n <= kDimmerCount; ++n) {
        EXPECT_TRUE(desk.lock(n)) << n;
    }
    desk.Event_ContextualMenuAction("unlock.all");
    EXPECT_FALSE(desk.lock(13));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(output.calls.empty());
}

TEST_F(Contactors, UnknownMenuTagDoesNothingButIsAccepted)
{
    EXPECT_TRUE(desk.Event_ContextualMenuAction("full.al"));
    EXPECT_TRUE(desk.Event_ContextualMenuAction(""));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(output.calls.empty());
}

} // namespace
} // namespace quendal::desk
