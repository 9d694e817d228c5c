#include "quendal/ui/widgets/ControlAccessibility.h"

#include "quendal/ui/widgets/AccessibleLever.h"
#include "quendal/ui/widgets/AccessibleWheel.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAccessible>

#include <cmath>

namespace quendal::ui {

namespace {

QAccessibleInterface* controlAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* lever = qobject_cast<DimmerLeverWidget*>(object)) {
        return new AccessibleLever(lever);
    }
    if (auto* wheel = qobject_cast<RotaryWheelWidget*>(object)) {
        return new AccessibleWheel(wheel);
    }
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(controlAccessibleFactory);
        return true;
    }();
    (void)installed;
}

QVariant wheelAccessibleValue(const controls::RotaryControlClass& wheel)
{
    double angle = std::fmod(wheel.position(), 360.0);
    if (angle < 0) {
        angle += 360.0;
    }
    return QVariant::fromValue(angle);
}

} // namespace quendal::ui
