#include "DeskViewFixture.h"

#include "quendal/testing/NamedCases.h"
#include "quendal/ui/desk/ClutchGroupBox.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Assistive tools act on every kind of desk control through the same code a click or a
// drag runs: the desk's handler runs once, the view shows what the desk holds.
namespace quendal::ui {
namespace {

using desk::ClutchGearing;
using quendal::testing::PrintTo;
using ::testing::UnorderedElementsAreArray;

// Where the view and the desk disagree, and any contactor not down on exactly one switch.
std::vector<std::string> disagreements(const DeskView& view, const desk::Desk& desk)
{
    std::vector<std::string> found;
    for (int e = 1; e <= desk::kSwitchIndexCount; ++e) {
        int down = 0;
        for (const auto& [name, button] : {std::pair{"on", view.onSwitch(e)}, std::pair{"dim", view.dimSwitch(e)},
                                           std::pair{"off", view.offSwitch(e)}}) {
            if (button == nullptr) {
                continue;
            }
            down += button->model().isDown() ? 1 : 0;
            if (button->isChecked() != button->model().isDown()) {
                found.push_back("switch " + std::to_string(e) + " " + name);
            }
        }
        if (down != 1) {
            found.push_back("contactor " + std::to_string(e) + " has " + std::to_string(down) + " switches down");
        }
    }
    for (int n = 1; n <= desk::kDimmerCount; ++n) {
        if (view.lock(n)->isChecked() != desk.lock(n)) {
            found.push_back("lock " + std::to_string(n));
        }
    }
    for (int bank = 1; bank <= desk::kBankCount; ++bank) {
        for (const ClutchGearing g : {ClutchGearing::up, ClutchGearing::free, ClutchGearing::down}) {
            if (view.clutchButton(bank, g)->isChecked() != (desk.clutch(bank) == g)) {
                found.push_back("clutch " + std::to_string(bank));
            }
        }
    }
    return found;
}

void clickAt(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

enum class Act { press, toggle, setValue, increase, decrease };

struct ActionCase {
    std::string name;
    // What the user did before, by mouse and program, on the view and its desk.
    std::function<void(DeskView&, desk::Desk&)> before;
    std::function<QWidget*(const DeskView&)> control;
    Act act;
    double value;                               // for setValue
    std::vector<std::string> log;               // including what a gesture reports at its end
    std::vector<std::pair<int, std::int64_t>> lamps;
};

class DeskAccessibleAction : public DeskViewFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(DeskAccessibleAction, RunsWhatTheMouseRuns)
{
    const ActionCase& c = GetParam();
    if (c.before) {
        c.before(view, desk);
    }
    forgetRecords();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.control(view));
    ASSERT_NE(a, nullptr);
    switch (c.act) {
    case Act::press: a->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); break;
    case Act::toggle: a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); break;
    case Act::setValue: a->valueInterface()->setCurrentValue(c.value); break;
    case Act::increase: a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); break;
    case Act::decrease: a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); break;
    }
    // Every gesture's end, the wheels' the longest.
    clock.advanceMs(controls::RotaryControlClass::kStopTimerPeriodMs);

    EXPECT_THAT(log.lines, UnorderedElementsAreArray(c.log));
    for (const auto& [dimmer, level] : c.lamps) {
        EXPECT_EQ(lamps.level(dimmer), level) << "dimmer " << dimmer;
    }
    EXPECT_THAT(disagreements(view, desk), ::testing::IsEmpty());
}

const auto onSwitchOf = [](int e) { return [e](const DeskView& v) -> QWidget* { return v.onSwitch(e); }; };
const auto dimSwitchOf = [](int e) { return [e](const DeskView& v) -> QWidget* { return v.dimSwitch(e); }; };
const auto offSwitchOf = [](int e) { return [e](const DeskView& v) -> QWidget* { return v.offSwitch(e); }; };
const auto lockOf = [](int n) { return [n](const DeskView& v) -> QWidget* { return v.lock(n); }; };
const auto leverOf = [](int n) { return [n](const DeskView& v) -> QWidget* { return v.lever(n); }; };
const auto wheelOf = [](int w) { return [w](const DeskView& v) -> QWidget* { return v.wheel(w); }; };
const auto clutchOf = [](int bank, ClutchGearing g) {
    return [bank, g](const DeskView& v) -> QWidget* { return v.clutchButton(bank, g); };
};

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfControl, DeskAccessibleAction,
    ::testing::Values(
        // Dimmer 2 starts on "dim" with its lever at 0.
        ActionCase{"DimmerOnSwitchToggled", nullptr, onSwitchOf(2), Act::toggle, 0,
                   {"Dimmer 2 switched to 'on'"}, {{2, 255}}},
        ActionCase{"DimmerOnSwitchPressed", nullptr, onSwitchOf(2), Act::press, 0,
                   {"Dimmer 2 switched to 'on'"}, {{2, 255}}},
        ActionCase{"DimmerDimSwitchPressedWhileOn",
                   [](DeskView& v, desk::Desk& d) {
                       d.slider(4).setValue(100);
                       clickAt(v.onSwitch(4), {12, 12});
                   },
                   dimSwitchOf(4), Act::press, 0, {"Dimmer 4 switched to 'dim'"}, {{4, 100}}},
        // A toggle on the switch already down leaves it down, as a click does.
        ActionCase{"DimmerDimSwitchToggledWhileDown", [](DeskView&, desk::Desk& d) { d.slider(6).setValue(50); },
                   dimSwitchOf(6), Act::toggle, 0, {"Dimmer 6 switched to 'dim'"}, {{6, 50}}},
        ActionCase{"DimmerOffSwitchToggled", [](DeskView&, desk::Desk& d) { d.slider(5).setValue(180); },
                   offSwitchOf(5), Act::toggle, 0, {"Dimmer 5 switched to 'off'"}, {{5, 0}}},
        ActionCase{"ShaftOnSwitchToggledAfterOff",
                   [](DeskView& v, desk::Desk& d) {
                       d.slider(1).setValue(120);
                       clickAt(v.offSwitch(25), {12, 12});
                   },
                   onSwitchOf(25), Act::toggle, 0, {"Red shaft contactor switch 'on'"}, {{1, 120}, {4, 0}}},
        ActionCase{"MasterOffSwitchPressed", [](DeskView&, desk::Desk& d) { d.slider(7).setValue(90); },
                   offSwitchOf(31), Act::press, 0, {"Master contactor switch 'off'"}, {{7, 0}, {24, 0}}},
        ActionCase{"ClutchToggled", nullptr, clutchOf(2, ClutchGearing::up), Act::toggle, 0,
                   {"Green shaft: gearing set to 'up'"}, {}},
        ActionCase{"ClutchPressed", nullptr, clutchOf(6, ClutchGearing::down), Act::press, 0,
                   {"Aux 2 shaft: gearing set to 'down'"}, {}},
        // The selected gearing stays selected and is not set again.
        ActionCase{"SelectedClutchPressed", nullptr, clutchOf(3, ClutchGearing::free), Act::press, 0, {}, {}},
        ActionCase{"LockToggled", nullptr, lockOf(7), Act::toggle, 0, {"Dimmer 7 locked on"}, {}},
        ActionCase{"LockPressedWhileLocked", [](DeskView& v, desk::Desk&) { clickAt(v.lock(8), {9, 9}); }, lockOf(8),
                   Act::press, 0, {"Dimmer 8 lock released"}, {}},
        // A set level is a whole gesture: asserted, then its reading logged as after a drag.
        ActionCase{"LeverSet", nullptr, leverOf(9), Act::setValue, 77, {"Dimmer 9 set to 3"}, {{9, 77}}},
        ActionCase{"LeverIncreased", [](DeskView&, desk::Desk& d) { d.slider(9).setValue(100); }, leverOf(9),
                   Act::increase, 0, {"Dimmer 9 set to 4"}, {{9, 103}}},
        ActionCase{"LeverDecreasedOnAnOnSwitch",
                   [](DeskView& v, desk::Desk& d) {
                       d.slider(10).setValue(100);
                       clickAt(v.onSwitch(10), {12, 12});
                   },
                   leverOf(10), Act::decrease, 0, {"Dimmer 10 set to 4"}, {{10, 255}}},
        // 15 degrees clockwise raises a locked lever by 15 / 1.4 levels.
        ActionCase{"ShaftWheelSet",
                   [](DeskView& v, desk::Desk& d) {
                       clickAt(v.lock(1), {9, 9});
                       d.slider(1).setValue(100);
                       d.slider(2).setValue(100);
                   },
                   wheelOf(1), Act::setValue, 345, {"Red shaft: rotated .04 turns"}, {{1, 110}, {2, 100}}},
        ActionCase{"GrandMasterIncreasedDrivesAShaftInUp",
                   [](DeskView& v, desk::Desk& d) {
                       clickAt(v.clutchButton(1, ClutchGearing::up), {8, 8});
                       clickAt(v.lock(1), {9, 9});
                       d.slider(1).setValue(100);
                   },
                   wheelOf(0), Act::increase, 0,
                   {"Grand master: rotated -.04 turns", "Red shaft: rotated -.04 turns"}, {{1, 89}}}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::ui
