#include "DeskViewFixture.h"

#include "quendal/ui/desk/ClutchGroupBox.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

namespace quendal::ui {
namespace {

using desk::testing::lanBoxWrite;
using desk::testing::OutputCall;
using ::testing::ElementsAre;

class DeskViewPlay : public DeskViewFixture {};

TEST_F(DeskViewPlay, LeverDraggedOnePixelUpFrom100Reads103AndAssertsIt)
{
    desk.slider(1).setValue(100);
    forgetRecords();
    DimmerLeverWidget* lever = view.lever(1);
    QTest::mousePress(lever, Qt::LeftButton, {}, QPoint(12, 40));
    QTest::mouseMove(lever, QPoint(12, 39));
    QTest::mouseRelease(lever, Qt::LeftButton, {}, QPoint(12, 39));
    EXPECT_EQ(desk.slider(1).value(), 103);
    EXPECT_EQ(output.calls, std::vector<OutputCall>{lanBoxWrite(1, 103)});
    EXPECT_EQ(lamps.level(1), 103);
}

TEST_F(DeskViewPlay, ShaftWheelDraggedPastItsThresholdTurnsOnlyTheLockedLevers)
{
    QTest::mouseClick(view.lock(1), Qt::LeftButton);
    QTest::mouseClick(view.lock(3), Qt::LeftButton);
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 1 locked on", "Dimmer 3 locked on"));
    for (const auto& [n, v] : {std::pair{1, 100}, {2, 100}, {3, 50}, {4, 50}}) {
        desk.slider(n).setValue(v);
    }
    forgetRecords();

    RotaryWheelWidget* red = view.wheel(1);
    QTest::mousePress(red, Qt::LeftButton, {}, QPoint(61, 31));
    QTest::mouseMove(red, QPoint(61, 32)); // under 2 degrees: held back
    EXPECT_TRUE(output.calls.empty());
    QTest::mouseMove(red, QPoint(61, 39)); // about 15 degrees clockwise
    QTest::mouseRelease(red, Qt::LeftButton, {}, QPoint(61, 39));

    EXPECT_EQ(desk.slider(1).value(), 110);
    EXPECT_EQ(desk.slider(2).value(), 100);
    EXPECT_EQ(desk.slider(3).value(), 60);
    EXPECT_EQ(desk.slider(4).value(), 50);
    EXPECT_EQ(output.calls, (std::vector<OutputCall>{lanBoxWrite(1, 110), lanBoxWrite(3, 60)}));
    EXPECT_THAT(log.lines, ElementsAre("Red shaft: rotated .04 turns"));
}

TEST_F(DeskViewPlay, ClickOnADimmersOffSwitchSwitchesItOffAssertsAndLogs)
{
    desk.slider(5).setValue(180);
    forgetRecords();
    QTest::mouseClick(view.offSwitch(5), Qt::LeftButton, {}, QPoint(12, 12));

    EXPECT_EQ(desk.contactorPosition(5), desk::ContactorPosition::off);
    EXPECT_TRUE(view.offSwitch(5)->isChecked());
    EXPECT_FALSE(view.dimSwitch(5)->isChecked());
    EXPECT_FALSE(view.onSwitch(5)->isChecked());
    EXPECT_EQ(output.calls, std::vector<OutputCall>{lanBoxWrite(5, 0)});
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 5 switched to 'off'"));

    forgetRecords();
    QTest::mouseClick(view.offSwitch(5), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(view.offSwitch(5)->isChecked()) << "a click on the switch already down leaves it down";
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 5 switched to 'off'"));
}

TEST_F(DeskViewPlay, MasterOffBlacksOutEveryDimmerAndOnRestoresThem)
{
    QTest::mouseClick(view.onSwitch(7), Qt::LeftButton, {}, QPoint(12, 12));
    forgetRecords();
    QTest::mouseClick(view.offSwitch(31), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(output.calls.size(), 24u);
    EXPECT_EQ(lamps.level(7), 0);
    EXPECT_FALSE(view.onSwitch(31)->isChecked());
    QTest::mouseClick(view.onSwitch(31), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(lamps.level(7), 255);
    EXPECT_THAT(log.lines, ElementsAre("Master contactor switch 'off'", "Master contactor switch 'on'"));
}

TEST_F(DeskViewPlay, ClutchRadioLogsOnlyARealNewSelection)
{
    QRadioButton* down = view.clutchButton(2, desk::ClutchGearing::down);
    QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(desk.clutch(2), desk::ClutchGearing::down);
    QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(8, 8)); // already selected
    EXPECT_THAT(log.lines, ElementsAre("Green shaft: gearing set to 'down'"));
    EXPECT_FALSE(view.clutchButton(2, desk::ClutchGearing::free)->isChecked());
}

TEST_F(DeskViewPlay, LockUntickedByTheUserReleasesIt)
{
    QTest::mouseClick(view.lock(7), Qt::LeftButton);
    QTest::mouseClick(view.lock(7), Qt::LeftButton);
    EXPECT_FALSE(desk.lock(7));
    EXPECT_THAT(log.lines, ElementsAre("Dimmer 7 locked on", "Dimmer 7 lock released"));
}

TEST_F(DeskViewPlay, ClicksLeaveTheKeyboardFocusWhereItWas)
{
    auto* text = new QLineEdit(&view); // stands for the text area that holds the focus
    text->setGeometry(0, 610, 100, 20);
    text->show();
    QApplication::setActiveWindow(&view);
    text->setFocus();
    ASSERT_TRUE(text->hasFocus());
    QTest::mouseClick(view.lock(2), Qt::LeftButton);
    QTest::mouseClick(view.clutchButton(1, desk::ClutchGearing::up), Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(view.onSwitch(2), Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseClick(view.lever(2), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(text->hasFocus());
}

} // namespace
} // namespace quendal::ui
