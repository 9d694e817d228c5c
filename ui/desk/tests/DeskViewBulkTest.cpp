#include "DeskViewFixture.h"

#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

namespace quendal::ui {
namespace {

using ::testing::ElementsAre;

// The desk's menu as the user meets it: a right click on the desk, then a click on an item.
class DeskContextMenu : public DeskViewFixture {
protected:
    QMenu* openMenuAt(QWidget* on, QPoint at)
    {
        // What Qt delivers to the widget under the pointer after a right click; the widget
        // passes it on to the desk unless it has a menu of its own.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, on->mapToGlobal(at));
        QApplication::sendEvent(on, &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    void choose(const QString& text)
    {
        QMenu* menu = openMenuAt(&view, QPoint(250, 600));
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        FAIL() << "no item " << text.toStdString();
    }

    static QStringList texts(const QMenu* menu)
    {
        QStringList result;
        for (const QAction* action : menu->actions()) {
            result << action->text();
        }
        return result;
    }
};

TEST_F(DeskContextMenu, OffersTheSameNineItemsWhereverTheClickWas)
{
    const QStringList expected = {"Set All Dimmer Levers to Off",      "Lock All Dimmers",
                                  "Unlock All Dimmers",                "Set All Dimmer Contactors to Full",
                                  "Set All Dimmer Contactors to Dim",  "Set All Dimmer Contactors to Off",
                                  "Set All Clutches to Up",            "Set All Clutches to Free",
                                  "Set All Clutches to Down"};
    using Place = std::pair<QWidget*, QPoint>;
    const std::vector<Place> places = {Place{&view, QPoint(250, 600)}, Place{view.lever(12), QPoint(12, 40)},
                                       Place{view.wheel(0), QPoint(50, 50)}, Place{view.onSwitch(31), QPoint(12, 12)},
                                       Place{view.lock(20), QPoint(9, 9)}};
    for (const auto& [widget, at] : places) {
        QMenu* menu = openMenuAt(widget, at);
        ASSERT_NE(menu, nullptr) << widget->accessibleName().toStdString();
        EXPECT_EQ(texts(menu), expected) << widget->accessibleName().toStdString();
        menu->close();
    }
}

TEST_F(DeskContextMenu, LockAllAndUnlockAllTickTheBoxesWithoutLogLines)
{
    choose("Lock All Dimmers");
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        EXPECT_TRUE(view.lock(n)->isChecked()) << n;
        EXPECT_TRUE(desk.lock(n)) << n;
    }
    choose("Unlock All Dimmers");
    EXPECT_FALSE(view.lock(24)->isChecked());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DeskContextMenu, ClutchActionsSelectTheRadioButtonsWithoutLogLines)
{
    choose("Set All Clutches to Up");
    for (int bank = 1; bank <= desk::kBankCount; ++bank) {
        EXPECT_TRUE(view.clutchButton(bank, desk::ClutchGearing::up)->isChecked()) << bank;
        EXPECT_FALSE(view.clutchButton(bank, desk::ClutchGearing::free)->isChecked()) << bank;
    }
    choose("Set All Clutches to Down");
    EXPECT_TRUE(view.clutchButton(4, desk::ClutchGearing::down)->isChecked());
    EXPECT_TRUE(log.lines.empty());

    // A user's choice after a bulk action is still a new selection, and logs.
    QTest::mouseClick(view.clutchButton(4, desk::ClutchGearing::free), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_THAT(log.lines, ElementsAre("White shaft: gearing set to 'free'"));
}

TEST_F(DeskContextMenu, ContactorActionsPressEverySwitchAndLogEachDimmer)
{
    choose("Set All Dimmer Contactors to Full");
    ASSERT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(log.lines.front(), "Dimmer 1 switched to 'on'");
    EXPECT_EQ(log.lines.back(), "Dimmer 24 switched to 'on'");
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        EXPECT_TRUE(view.onSwitch(n)->isChecked()) << n;
        EXPECT_FALSE(view.dimSwitch(n)->isChecked()) << n;
        EXPECT_EQ(lamps.level(n), 255) << n;
    }
    EXPECT_TRUE(view.onSwitch(25)->isChecked()) << "shaft contactors are left alone";
}

TEST_F(DeskContextMenu, ContactorActionWorksOnDisabledSwitchesToo)
{
    view.offSwitch(9)->setEnabled(false);
    choose("Set All Dimmer Contactors to Off");
    EXPECT_TRUE(view.offSwitch(9)->isChecked());
    EXPECT_EQ(desk.contactorPosition(9), desk::ContactorPosition::off);
}

TEST_F(DeskContextMenu, LeversToOffMovesEveryHandleAndKeepsAContactorOnAtFull)
{
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        desk.slider(n).setValue(200);
    }
    QTest::mouseClick(view.onSwitch(7), Qt::LeftButton, {}, QPoint(12, 12));
    forgetRecords();
    choose("Set All Dimmer Levers to Off");
    EXPECT_EQ(desk.slider(12).value(), 0);
    EXPECT_EQ(lamps.level(12), 0);
    EXPECT_EQ(lamps.level(7), 255);
    EXPECT_TRUE(log.lines.empty());
}

} // namespace
} // namespace quendal::ui
