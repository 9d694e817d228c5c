#include "quendal/ui/widgets/AccessibleWheel.h"

#include "quendal/ui/widgets/ControlAccessibility.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <cmath>

namespace quendal::ui {

AccessibleWheel::AccessibleWheel(RotaryWheelWidget* wheel)
    : QAccessibleWidget(wheel, QAccessible::Dial)
{
}

RotaryWheelWidget* AccessibleWheel::wheelWidget() const
{
    return static_cast<RotaryWheelWidget*>(widget());
}

void* AccessibleWheel::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleWheel::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QString::number(wheelAccessibleValue(wheelWidget()->wheel()).toDouble(), 'f', 0);
    }
    return QAccessibleWidget::text(t);
}

QVariant AccessibleWheel::currentValue() const
{
    return wheelAccessibleValue(wheelWidget()->wheel());
}

void AccessibleWheel::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const double target = value.toDouble(&ok);
    if (!ok || !std::isfinite(target)) {
        return;
    }
    controls::RotaryControlClass& wheel = wheelWidget()->wheel();
    const double turn = std::remainder(target - wheel.position(), 360.0); // the shorter way
    const auto steps = static_cast<std::int64_t>(std::lround(turn));
    if (steps != 0) {
        wheel.moveBy(steps);
    }
}

QVariant AccessibleWheel::maximumValue() const
{
    return QVariant::fromValue(360.0);
}

QVariant AccessibleWheel::minimumValue() const
{
    return QVariant::fromValue(0.0);
}

QVariant AccessibleWheel::minimumStepSize() const
{
    return QVariant::fromValue(1.0);
}

} // namespace quendal::ui
