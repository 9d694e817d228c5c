#pragma once

#include <QAccessibleWidget>

namespace quendal::ui {

class RotaryWheelWidget;

// A wheel as a dial whose value is the knob angle, 0 to 360 degrees. Setting a value turns
// the wheel the shorter way to it in whole degrees, exactly as one key step would.
class AccessibleWheel final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleWheel(RotaryWheelWidget* wheel);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    RotaryWheelWidget* wheelWidget() const;
};

} // namespace quendal::ui
