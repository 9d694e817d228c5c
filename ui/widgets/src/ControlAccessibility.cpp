#include "quendal/ui/widgets/ControlAccessibility.h"

#include "quendal/ui/widgets/AccessibleClickButton.h"
#include "quendal/ui/widgets/AccessibleLever.h"
#include "quendal/ui/widgets/AccessibleWheel.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include <QAbstractButton>
#include <QAccessible>

namespace quendal::ui {

namespace {

// Marks the buttons whose accessible actions must click; a property, because the buttons
// are of Qt's own classes as well as ours.
constexpr const char* kClickOnAccessibleAction = "quendalClickOnAccessibleAction";

QAccessibleInterface* controlAccessibleFactory(const QString& /*className*/, QObject* object)
{
    if (auto* lever = qobject_cast<DimmerLeverWidget*>(object)) {
        return new AccessibleLever(lever);
    }
    if (auto* wheel = qobject_cast<RotaryWheelWidget*>(object)) {
        return new AccessibleWheel(wheel);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button != nullptr && button->property(kClickOnAccessibleAction).toBool()) {
        return new AccessibleClickButton(button);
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

void routeAccessibleActionsThroughClick(QAbstractButton& button)
{
    installControlAccessibility();
    button.setProperty(kClickOnAccessibleAction, true);
    // Qt keeps the first interface made for an object, and makes one as soon as a button's
    // caption or checkability is set, listening tool or not. That one would keep Qt's
    // toggle, so whatever is there now is dropped and the next query makes ours.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&button)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

} // namespace quendal::ui
