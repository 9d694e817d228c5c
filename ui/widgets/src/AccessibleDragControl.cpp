#include "quendal/ui/widgets/AccessibleDragControl.h"

#include "quendal/ui/widgets/DragControlWidget.h"

#include <utility>

namespace quendal::ui {

AccessibleDragControl::AccessibleDragControl(DragControlWidget* control, QAccessible::Role role, Range range)
    : QAccessibleWidget(control, role), range_(std::move(range))
{
}

DragControlWidget* AccessibleDragControl::control() const
{
    return static_cast<DragControlWidget*>(widget());
}

void* AccessibleDragControl::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface) {
        return static_cast<QAccessibleValueInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleDragControl::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        return QString::number(currentValue().toDouble(), 'f', 0);
    }
    return QAccessibleWidget::text(t);
}

QStringList AccessibleDragControl::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled()) {
        names << increaseAction() << decreaseAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void AccessibleDragControl::doAction(const QString& actionName)
{
    if (!widget()->isEnabled()) {
        return;
    }
    if (actionName == increaseAction()) {
        control()->stepTowardUser(range_.towardUserPerIncrease);
    } else if (actionName == decreaseAction()) {
        control()->stepTowardUser(-range_.towardUserPerIncrease);
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QVariant AccessibleDragControl::currentValue() const
{
    return control()->accessibleValue();
}

} // namespace quendal::ui
