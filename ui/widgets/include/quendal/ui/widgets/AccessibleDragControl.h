#pragma once

#include <QAccessibleWidget>

namespace quendal::ui {

class DragControlWidget;

// What the lever and the wheel share for assistive tools: a value between two ends, read
// from the control, and the increase and decrease actions, each one mouse-wheel notch, so a
// tool moves the model exactly as the wheel under the pointer would. A subclass gives the
// role, the ends and what setting a value does.
class AccessibleDragControl : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    struct Range {
        QVariant minimum;
        QVariant maximum;
        QVariant minimumStep;
        // Steps toward the user (DragControlWidget::stepTowardUser) that raise the value
        // by one notch.
        int towardUserPerIncrease = 1;
    };

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    QVariant currentValue() const override;
    QVariant maximumValue() const override { return range_.maximum; }
    QVariant minimumValue() const override { return range_.minimum; }
    QVariant minimumStepSize() const override { return range_.minimumStep; }

protected:
    AccessibleDragControl(DragControlWidget* control, QAccessible::Role role, Range range);
    DragControlWidget* control() const;

private:
    Range range_;
};

} // namespace quendal::ui
