#pragma once

#include <QAccessibleWidget>

namespace quendal::ui {

class DimmerLeverWidget;

// A lever as a slider from 0 to 255. Setting the value moves the lever as a program would:
// the dimmer is asserted, and nothing is reported as a finished gesture.
class AccessibleLever final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleLever(DimmerLeverWidget* lever);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    DimmerLeverWidget* lever() const;
};

} // namespace quendal::ui
