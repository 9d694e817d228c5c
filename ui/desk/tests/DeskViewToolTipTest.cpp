// Pointer events go through the window system here, as a real pointer's do, so that Qt
// itself works out which controls the pointer entered.
#define QTEST_QPA_MOUSE_HANDLING

#include "DeskViewFixture.h"

#include "quendal/testing/NamedCases.h"
#include "quendal/ui/desk/ClutchGroupBox.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/FilledRectangle.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <string>

namespace quendal::ui {
namespace {

using quendal::testing::PrintTo;
using Shown = desk::testing::RecordingToolTips::Shown;

struct TipCase {
    std::string name;
    std::function<QWidget*(const DeskView&)> control;
    QPoint at;            // inside the control
    std::string tip;      // empty: none shown
};

// The pointer starts on the desk's bare background, away from every control (a window that
// opens under the pointer tells the control there that the pointer entered it).
class PointerOnDesk : public DeskViewFixture {
protected:
    PointerOnDesk()
    {
        QTest::mouseMove(&view, QPoint(250, 620));
        toolTips.shown.clear();
    }
};

class DeskToolTips : public PointerOnDesk, public ::testing::WithParamInterface<TipCase> {};

TEST_P(DeskToolTips, EnteringAControlShowsItsTipTenPixelsPastThePointer)
{
    const TipCase& c = GetParam();
    QWidget* control = c.control(view);
    QTest::mouseMove(control, c.at);
    const QPoint global = control->mapToGlobal(c.at);
    if (c.tip.empty()) {
        EXPECT_TRUE(toolTips.shown.empty());
    } else {
        ASSERT_FALSE(toolTips.shown.empty());
        EXPECT_EQ(toolTips.shown.back(), (Shown{c.tip, global.x() + 10, global.y() + 10}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, DeskToolTips,
    ::testing::Values(
        TipCase{"GrandMaster", [](const DeskView& v) { return v.wheel(0); }, {50, 50}, "Grand Master"},
        TipCase{"Aux1Wheel", [](const DeskView& v) { return v.wheel(5); }, {31, 31}, "Aux1 Shaft Master"},
        TipCase{"ClutchBoxByItsRadio",
                [](const DeskView& v) { return v.clutchButton(3, desk::ClutchGearing::down); }, {8, 8},
                "Blue Shaft clutch"},
        TipCase{"Lock", [](const DeskView& v) { return v.lock(7); }, {9, 9}, "Lock to shaft master"},
        TipCase{"OnSwitchOfDimmer24", [](const DeskView& v) { return v.onSwitch(24); }, {12, 12}, "Full on"},
        TipCase{"DimSwitch", [](const DeskView& v) { return v.dimSwitch(2); }, {12, 12}, "Dimmer"},
        TipCase{"OffSwitch", [](const DeskView& v) { return v.offSwitch(9); }, {12, 12}, "Off"},
        TipCase{"ShaftSwitchHasNone", [](const DeskView& v) { return v.onSwitch(25); }, {12, 12}, ""},
        TipCase{"PlateRimAroundIt", [](const DeskView& v) { return v.plate(1); }, {1, 1}, "Red Shaft BO Switch"},
        TipCase{"MasterPlate", [](const DeskView& v) { return v.plate(7); }, {1, 52}, "Master BO Switch"}),
    quendal::testing::caseName);

TEST_F(PointerOnDesk, NoToolTipWhileTipsAreSwitchedOff)
{
    toolTips.enabled = false;
    QTest::mouseMove(view.lock(3), QPoint(9, 9));
    QTest::mouseMove(view.wheel(2), QPoint(31, 31));
    EXPECT_TRUE(toolTips.shown.empty());
}

TEST_F(PointerOnDesk, MovingWithinAControlOrLeavingItShowsNothingMore)
{
    QTest::mouseMove(view.wheel(0), QPoint(50, 50));
    QTest::mouseMove(view.wheel(0), QPoint(60, 50));
    QTest::mouseMove(&view, QPoint(250, 620));
    EXPECT_EQ(toolTips.shown.size(), 1u);
}

TEST_F(PointerOnDesk, RightClickAnywhereOnTheDeskOpensItsMenu)
{
    QTest::mouseClick(view.lever(3), Qt::RightButton, {}, QPoint(12, 40));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().size(), 9);
    popup->close();
}

} // namespace
} // namespace quendal::ui
