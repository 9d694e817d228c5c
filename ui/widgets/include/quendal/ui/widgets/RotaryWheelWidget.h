#pragma once

#include "quendal/controls/RotaryControlClass.h"
#include "quendal/ui/widgets/WheelStepAccumulator.h"

#include <QWidget>

namespace quendal::ui {

// The hand wheel on screen: paints the wheel's outline, spoke and knob from the model and
// forwards the mouse to it. The model decides when a movement is worth a repaint.
class RotaryWheelWidget final : public QWidget {
    Q_OBJECT

public:
    // One mouse-wheel notch (15 degrees of rotation) turns the wheel 15 degrees.
    static constexpr int kAngleDeltaPerDegree = 8;

    explicit RotaryWheelWidget(controls::RotaryControlClass& wheel, QWidget* parent = nullptr);
    ~RotaryWheelWidget() override;

    controls::RotaryControlClass& wheel() const { return wheel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void modelMoved();

    controls::RotaryControlClass& wheel_;
    WheelStepAccumulator degrees_{kAngleDeltaPerDegree};
    bool dragging_ = false;
};

} // namespace quendal::ui
