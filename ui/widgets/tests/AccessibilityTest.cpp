/*
 * Drives the lever and wheel controls through Qt's accessibility interfaces. It checks that they
 * report their role, range, value and step actions, and that a tool's set, increase or decrease
 * moves the model just as a drag or wheel notch would. It then checks that buttons, both ours and
 * Qt's once routed by routeAccessibleActionsThroughClick, turn the toggle and press actions into
 * one ordinary click. Each parameterised case names the control or button kind and the numbers
 * expected. DragControlOnScreen and ButtonOnScreen build the widget and record what its model
 * reports.
 */
#include "DragControlOnScreen.h"
#include "WidgetTestSupport.h"
#include "quendal/testing/NamedCases.h"
#include "quendal/ui/widgets/ContactorButton.h"
#include "quendal/ui/widgets/ControlAccessibility.h"
#include "quendal/ui/widgets/DisclosureTriangle.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quendal::ui {
namespace {

using testing::solidPicture;

using quendal::testing::PrintTo;
using testing::DragControlOnScreen;
using testing::DragKind;
using testing::near;
using ::testing::DoubleNear;
using ::testing::ElementsAreArray;
using ::testing::Matcher;

// ---- The lever and the wheel

struct SaysCase {
    std::string name;
    DragKind kind;
    QAccessible::Role role;
    double minimum;
    double maximum;
    double start; // as a program puts it
    // Differs from start only for the wheel, whose position is folded into 0 to 360.
    double value; // as tools read it
    QString valueText;
};

class DragControlSays : public ::testing::TestWithParam<SaysCase> {};

TEST_P(DragControlSays, ItsRoleRangeAndValue)
{
    const SaysCase& c = GetParam();
    DragControlOnScreen s(c.kind);
    s.widget().setAccessibleName("Control under test");
    // startAt runs the stop timer out and clears the records, so only the reading is left over
    // from the setup.
    s.startAt(c.start);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&s.widget());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), c.role);
    EXPECT_EQ(a->text(QAccessible::Name), "Control under test");
    EXPECT_EQ(a->text(QAccessible::Value), c.valueText);
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    // The value interface's number must agree with the Value text checked above.
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum);
    // IsSupersetOf lets the interface offer more actions than these two.
    ASSERT_NE(a->actionInterface(), nullptr);
    EXPECT_THAT(a->actionInterface()->actionNames(),
                ::testing::IsSupersetOf({QAccessibleActionInterface::increaseAction(),
                                         QAccessibleActionInterface::decreaseAction()}));
}

INSTANTIATE_TEST_SUITE_P(
    BothControls, DragControlSays,
    ::testing::Values(SaysCase{"LeverIsASliderWhoseValueIsTheLevel", DragKind::lever, QAccessible::Slider, 0, 255,
                               140, 140, "140"},
                      // Past a whole turn the angle still reads 0 to 360.
                      SaysCase{"WheelIsADialWhoseValueIsTheKnobAngle", DragKind::wheel, QAccessible::Dial, 0, 360,
                               -30, 330, "330"}),
    quendal::testing::caseName);

enum class ValueAction { set, increase, decrease };

struct ValueCase {
    std::string name;
    DragKind kind;
    double start;
    ValueAction action;
    // Used only by set; increase and decrease ignore it, so those cases pass 0.
    double argument; // for set
    // Lever levels at each valueChanged, or wheel rotate deltas.
    std::vector<double> reports;
    double reading;
    // Stops seen before the clock moves. A gesture that ends at once shows here; one still running
    // shows only in stops.
    std::vector<double> stopsAtOnce;
    std::vector<double> stops; // once the stop timer has run out
};

class DragControlAccessibleValue : public ::testing::TestWithParam<ValueCase> {};

// A tool's change takes the user's path: the model moves and reports as under the pointer
// or the mouse wheel.
TEST_P(DragControlAccessibleValue, MovesTheModelAsTheUsersGestureWould)
{
    const ValueCase& c = GetParam();
    DragControlOnScreen s(c.kind);
    s.startAt(c.start);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&s.widget());
    ASSERT_NE(a, nullptr);

    // Each action goes through the interface a screen reader would use, not through the widget's
    // own slots.
    switch (c.action) {
    case ValueAction::set: a->valueInterface()->setCurrentValue(c.argument); break;
    case ValueAction::increase: a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction()); break;
    case ValueAction::decrease: a->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction()); break;
    }
    // Lever stops are out of ten. Setting 77 from 0 stops at once at 3, since 77 of 255 is about 3
    // of 10. Setting 5 from 0 stays at 0 of ten, so no stop comes at all.
    EXPECT_THAT(s.reports, ElementsAreArray(near(c.reports)));
    // This is the lever's level or the wheel's raw, unfolded position, so a wheel decrease from 0
    // reads -15.
    EXPECT_DOUBLE_EQ(s.reading(), c.reading);
    EXPECT_THAT(s.stops, ElementsAreArray(near(c.stopsAtOnce)));

    // Advancing the fake clock by the stop period lets the stop timer fire without waiting in real
    // time.
    s.clock.advanceMs(s.stopPeriodMs());
    // The wheel's set and notches stop only here, after the timer. A set from -30 to 10 reports a
    // 40 degree delta, reads 10 and stops at -40/360 turns, the turn count having the opposite
    // sign to the position.
    EXPECT_THAT(s.stops, ElementsAreArray(near(c.stops)));
}

// One increase is one notch of the mouse wheel: the lever a step up (toward the user), the
// wheel 15 degrees counter-clockwise, its angle growing.
INSTANTIATE_TEST_SUITE_P(
    BothControls, DragControlAccessibleValue,
    ::testing::Values(
        // A set value is a whole gesture: reported at once, as at a drag's release.
        ValueCase{"LeverSetIsAGestureEndingAtOnce", DragKind::lever, 0, ValueAction::set, 77, {77}, 77, {3}, {3}},
        ValueCase{"LeverSetIsClamped", DragKind::lever, 140, ValueAction::set, 300, {255}, 255, {10}, {10}},
        ValueCase{"LeverSetWithinTheReportedBandReportsNothing", DragKind::lever, 0, ValueAction::set, 5, {5}, 5, {},
                  {}},
        ValueCase{"LeverIncreaseIsANotchTowardTheUser", DragKind::lever, 100, ValueAction::increase, 0, {103}, 103,
                  {}, {4}},
        ValueCase{"LeverDecreaseIsANotchAway", DragKind::lever, 100, ValueAction::decrease, 0, {96}, 96, {}, {4}},
        // From 330 (position -30) to 10 the shorter way is 40 degrees counter-clockwise.
        ValueCase{"WheelSetTurnsTheShorterWay", DragKind::wheel, -30, ValueAction::set, 10, {40}, 10, {},
                  {-40.0 / 360}},
        ValueCase{"WheelSetNotANumberTurnsNothing", DragKind::wheel, 0, ValueAction::set,
                  std::numeric_limits<double>::quiet_NaN(), {}, 0, {}, {}},
        ValueCase{"WheelIncreaseIsANotchCounterClockwise", DragKind::wheel, 0, ValueAction::increase, 0, {15}, 15, {},
                  {-15.0 / 360}},
        ValueCase{"WheelDecreaseIsANotchClockwise", DragKind::wheel, 0, ValueAction::decrease, 0, {-15}, -15, {},
                  {15.0 / 360}}),
    quendal::testing::caseName);

// ---- Buttons whose handlers listen to the click

// A button of one kind, routed (ours route themselves), with its clicks counted; a
// contactor also counts the model's clicked events with the state each saw.
struct ButtonOnScreen {
    // Any kind other than contactor, triangle, push or check becomes a radio button.
    explicit ButtonOnScreen(const std::string& kind, bool checked)
    {
        if (kind == "contactor") {
            model.setDown(checked);
            // Records the down state the model shows when its clicked callback runs, to tell
            // whether it flipped first.
            model.clicked = [this] { modelClicksSawDown.push_back(model.isDown()); };
            button = std::make_unique<ContactorButton>(model, solidPicture(Qt::yellow));
        } else if (kind == "triangle") {
            button = std::make_unique<DisclosureTriangle>();
            button->setChecked(checked);
        } else {
            if (kind == "push") {
                button = std::make_unique<QPushButton>("&Connect");
                button->setCheckable(true);
            } else if (kind == "check") {
                button = std::make_unique<QCheckBox>();
            } else {
                button = std::make_unique<QRadioButton>("Up");
            }
            routeAccessibleActionsThroughClick(*button);
            button->setChecked(checked);
        }
        // The spy counts only clicked, which setChecked above does not emit, so it starts at zero.
        clicks = std::make_unique<QSignalSpy>(button.get(), &QAbstractButton::clicked);
        button->show();
    }

    // Declared before button, so it is destroyed after the button built on it.
    controls::cClickableBevelButton model;
    std::vector<bool> modelClicksSawDown;
    std::unique_ptr<QAbstractButton> button;
    std::unique_ptr<QSignalSpy> clicks;
};

struct ButtonCase {
    std::string name;
    std::string kind;
    bool checkedBefore;
    QString action;
    bool checkedAfter;
};

class AccessibleButtonAction : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(AccessibleButtonAction, IsAClick)
{
    const ButtonCase& c = GetParam();
    ButtonOnScreen b(c.kind, c.checkedBefore);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b.button.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    // Every kind, radio button and check box included, must offer toggle.
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    a->actionInterface()->doAction(c.action);

    // doAction must click synchronously, with no event loop run in between.
    EXPECT_EQ(b.clicks->count(), 1) << "clicked, at once";
    EXPECT_EQ(b.button->isChecked(), c.checkedAfter);
    EXPECT_EQ(a->state().checked, c.checkedAfter);
    if (c.kind == "contactor") {
        // The model's clicked callback saw the new state, so the model flipped before calling it.
        EXPECT_EQ(b.modelClicksSawDown, std::vector<bool>{c.checkedAfter}) << "the model flipped, then its click";
        EXPECT_EQ(b.model.isDown(), c.checkedAfter);
    }
}

const QString kToggle = QAccessibleActionInterface::toggleAction();
const QString kPress = QAccessibleActionInterface::pressAction();

// The press cases show that press flips a checked state just as toggle does.
INSTANTIATE_TEST_SUITE_P(Kinds, AccessibleButtonAction,
                         ::testing::Values(ButtonCase{"ContactorToggle", "contactor", false, kToggle, true},
                                           ButtonCase{"ContactorPress", "contactor", false, kPress, true},
                                           ButtonCase{"ContactorToggleWhileDown", "contactor", true, kToggle, false},
                                           ButtonCase{"PushButtonToggle", "push", false, kToggle, true},
                                           ButtonCase{"PushButtonPress", "push", true, kPress, false},
                                           ButtonCase{"CheckBoxToggle", "check", false, kToggle, true},
                                           ButtonCase{"CheckBoxPress", "check", true, kPress, false},
                                           ButtonCase{"DisclosureTrianglePress", "triangle", false, kPress, true},
                                           ButtonCase{"DisclosureTriangleToggle", "triangle", true, kToggle, false},
                                           ButtonCase{"RadioToggle", "radio", false, kToggle, true},
                                           // A click on the selected radio button keeps it selected.
                                           ButtonCase{"RadioToggleWhileSelected", "radio", true, kToggle, true}),
                         quendal::testing::caseName);

TEST(AccessibleButton, ReadsAsQtsButtonsRead)
{
    ButtonOnScreen push("push", true);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(push.button.get());
    EXPECT_EQ(a->role(), QAccessible::CheckBox) << "a checkable push button latches";
    EXPECT_EQ(a->text(QAccessible::Name), "Connect") << "without the mnemonic's mark";
    EXPECT_TRUE(a->state().checkable);
    EXPECT_TRUE(a->state().checked);
    // A name set later replaces the caption-derived name on the same interface.
    push.button->setAccessibleName("Connect Art-Net");
    EXPECT_EQ(a->text(QAccessible::Name), "Connect Art-Net");

    ButtonOnScreen radio("radio", false);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(radio.button.get())->role(), QAccessible::RadioButton);
}

TEST(AccessibleButton, DisabledButtonIgnoresTheToolAsItIgnoresTheMouse)
{
    ButtonOnScreen b("contactor", false);
    b.button->setEnabled(false);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b.button.get());
    // A disabled button drops toggle from its actions and ignores doAction, leaving the model and
    // the spy untouched.
    EXPECT_FALSE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(b.clicks->count(), 0);
    EXPECT_FALSE(b.model.isDown());
    EXPECT_TRUE(b.modelClicksSawDown.empty());
}

// Qt makes a button's interface as soon as its caption is set; routing must replace it.
TEST(AccessibleButton, InterfaceMadeBeforeTheRoutingIsReplaced)
{
    QPushButton button("Connect");
    button.setCheckable(true);
    // This query makes and caches Qt's own interface before routing.
    ASSERT_NE(QAccessible::queryAccessibleInterface(&button), nullptr);
    routeAccessibleActionsThroughClick(button);
    // Made after routing, so only the action's click is counted.
    const QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QAccessible::queryAccessibleInterface(&button)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(button.isChecked());
}

} // namespace
} // namespace quendal::ui
