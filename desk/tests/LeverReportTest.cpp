#include "DeskFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace quendal::desk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LeverReports = DeskFixture;

TEST_F(LeverReports, DragToTheTopLogsTheNewReadingOnceOnRelease)
{
    controls::cDimmer& lever = desk.slider(3);
    lever.handleMouseDown(12, 73);
    lever.handleMouseDrag(12, 0);
    EXPECT_THAT(log.lines, IsEmpty());
    lever.handleMouseUp(12, 0);
    lever.handleMouseDown(12, 0);
    lever.handleMouseUp(12, 0);
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 3 set to 10"));
    EXPECT_EQ(lamps.level(3), 255);
}

TEST_F(LeverReports, SmallDragWithinTheSameReadingIsAssertedButNotLogged)
{
    desk.setOutputStatus(OutputStatusType::lanBox);
    controls::cDimmer& lever = desk.slider(3);
    lever.setValue(100);
    lever.handleMouseDown(12, 40);
    lever.handleMouseUp(12, 40);
    forgetRecords(); // "Dimmer 3 set to 4"

    lever.handleMouseDown(12, 40);
    lever.handleMouseDrag(12, 39);
    lever.handleMouseDrag(12, 37);
    lever.handleMouseUp(12, 37);
    EXPECT_EQ(lever.value(), 110);
    EXPECT_EQ(output.calls.size(), 2u);
    EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(LeverReports, ShaftMovesAreNotReportedUntilTheUserNextReleasesTheLever)
{
    lockDimmers({5});
    desk.shaftWheel(2).moveBy(-140); // +100
    desk.shaftWheel(2).moveBy(-140); // +100
    EXPECT_EQ(desk.slider(5).value(), 200);
    clock.advanceMs(1000);
    EXPECT_THAT(log.lines, ElementsAre("Green shaft: rotated .78 turns"));

    log.lines.clear();
    desk.slider(5).handleMouseDown(12, 20);
    desk.slider(5).handleMouseUp(12, 20);
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 5 set to 8"));
}

TEST_F(LeverReports, WheelStepsInQuickSuccessionGiveOneReportWhenTheTimerRunsOut)
{
    controls::cDimmer& lever = desk.slider(9);
    for (int step = 0; step < 3; ++step) {
        lever.handleMouseWheel(2);
        clock.advanceMs(100);
    }
    EXPECT_THAT(log.lines, IsEmpty());
    clock.advanceMs(100);
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 9 set to 1")); // 21 from three steps of 7
    clock.advanceMs(1000);
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
} // namespace quendal::desk
