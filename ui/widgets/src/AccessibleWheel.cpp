#include "quendal/ui/widgets/AccessibleWheel.h"

#include "quendal/ui/widgets/RotaryWheelWidget.h"

namespace quendal::ui {

AccessibleWheel::AccessibleWheel(RotaryWheelWidget* wheel)
    : AccessibleDragControl(wheel, QAccessible::Dial,
                            // The angle grows counter-clockwise, which is away from the user.
                            Range{QVariant::fromValue(0.0), QVariant::fromValue(360.0), QVariant::fromValue(1.0),
                                  -RotaryWheelWidget::kDegreesPerNotch})
{
}

void AccessibleWheel::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const double target = value.toDouble(&ok);
    if (ok) {
        static_cast<RotaryWheelWidget*>(control())->turnTo(target);
    }
}

} // namespace quendal::ui
