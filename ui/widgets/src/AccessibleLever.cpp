#include "quendal/ui/widgets/AccessibleLever.h"

#include "quendal/controls/cDimmer.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"

namespace quendal::ui {

AccessibleLever::AccessibleLever(DimmerLeverWidget* lever)
    : QAccessibleWidget(lever, QAccessible::Slider)
{
}

DimmerLeverWidget* AccessibleLever::lever() const
{
    return static_cast<DimmerLeverWidget*>(widget());
}

void* AccessibleLever::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleLever::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QString::number(lever()->dimmer().value());
    }
    return QAccessibleWidget::text(t);
}

QVariant AccessibleLever::currentValue() const
{
    return QVariant::fromValue(static_cast<int>(lever()->dimmer().value()));
}

void AccessibleLever::setCurrentValue(const QVariant& value)
{
    bool ok = false;
    const qlonglong v = value.toLongLong(&ok);
    if (ok) {
        lever()->dimmer().setValue(v); // the lever clamps
    }
}

QVariant AccessibleLever::maximumValue() const
{
    return QVariant::fromValue(static_cast<int>(controls::cDimmer::kMaxLevel));
}

QVariant AccessibleLever::minimumValue() const
{
    return QVariant::fromValue(0);
}

QVariant AccessibleLever::minimumStepSize() const
{
    return QVariant::fromValue(1);
}

} // namespace quendal::ui
