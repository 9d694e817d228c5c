#pragma once

#include "quendal/controls/RotaryControlClass.h"
#include "quendal/ui/widgets/DragControlWidget.h"

namespace quendal::ui {

// The hand wheel on screen: paints the wheel's outline, spoke and knob from the model and
// forwards the mouse to it. The model decides when a movement is worth a repaint.
class RotaryWheelWidget final : public DragControlWidget {
    Q_OBJECT

public:
    // One mouse-wheel notch (15 degrees of rotation) turns the wheel 15 degrees.
    static constexpr int kAngleDeltaPerDegree = 8;
    static constexpr int kDegreesPerNotch = 15;

    explicit RotaryWheelWidget(controls::RotaryControlClass& wheel, QWidget* parent = nullptr);
    ~RotaryWheelWidget() override;

    controls::RotaryControlClass& wheel() const { return wheel_; }

    // The knob angle in degrees counter-clockwise from pointing right, brought into 0 to
    // 360 (the wheel itself keeps counting past a turn).
    QVariant accessibleValue() const override;
    // Turns the shorter way to an angle in whole degrees, as the mouse wheel turns it.
    void turnTo(double angle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void pressAt(QPoint at) override;
    void dragTo(QPoint at) override;
    void releaseAt(QPoint at) override;
    void wheelTowardUser(int degrees) override;

private:
    void modelMoved();

    controls::RotaryControlClass& wheel_;
};

} // namespace quendal::ui
