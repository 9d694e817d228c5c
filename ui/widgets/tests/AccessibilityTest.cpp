#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include "quendal/testing/FakeClock.h"

#include <QAccessible>
#include <QAccessibleValueInterface>

#include <gtest/gtest.h>

namespace quendal::ui {
namespace {

TEST(ControlAccessibility, LeverIsASliderFrom0To255WhoseValueIsTheLevel)
{
    quendal::testing::FakeClock clock;
    controls::cDimmer lever(25, 80, clock);
    DimmerLeverWidget widget(lever);
    widget.setAccessibleName("Dimmer 1 lever");
    lever.setValue(140);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), "Dimmer 1 lever");
    EXPECT_EQ(a->text(QAccessible::Value), "140");
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 140);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 255);

    int changes = 0;
    lever.valueChanged = [&changes] { ++changes; };
    value->setCurrentValue(300);
    EXPECT_EQ(lever.value(), 255) << "the lever clamps what a tool sets";
    EXPECT_EQ(changes, 1);
}

TEST(ControlAccessibility, WheelIsADialWhoseValueIsTheKnobAngle)
{
    quendal::testing::FakeClock clock;
    controls::RotaryControlClass wheel(100, 100, clock);
    RotaryWheelWidget widget(wheel);
    widget.setAccessibleName("Grand master wheel");
    std::vector<double> rotations;
    wheel.rotate = [&rotations](double d) { rotations.push_back(d); };

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&widget);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Dial);
    EXPECT_EQ(a->text(QAccessible::Name), "Grand master wheel");
    QAccessibleValueInterface* value = a->valueInterface();
    ASSERT_NE(value, nullptr);

    wheel.moveBy(-30); // past a whole turn the angle still reads 0..360
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 330.0);
    EXPECT_EQ(a->text(QAccessible::Value), "330");

    value->setCurrentValue(10.0); // the shorter way: 40 degrees counter-clockwise
    EXPECT_EQ(rotations, (std::vector<double>{-30.0, 40.0}));
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 10.0);
}

} // namespace
} // namespace quendal::ui
