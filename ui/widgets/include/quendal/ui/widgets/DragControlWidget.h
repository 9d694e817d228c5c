#pragma once

#include "quendal/ui/widgets/WheelStepAccumulator.h"

#include <QVariant>
#include <QWidget>

namespace quendal::ui {

// What the lever and the wheel share on screen: a control that paints itself, follows a
// left-button drag from press to release, and turns the mouse wheel into whole steps of its
// own. The mouse is handled here once; a subclass only says what a press, a drag point, a
// release and a step do to its model, and how its value reads to assistive tools.
//
// Wheel events are always taken, so a scrolling parent never moves as well; reversed
// ("natural") scrolling is undone, because the control follows the finger as a slider does.
class DragControlWidget : public QWidget {
    Q_OBJECT

public:
    // The value as assistive tools read it.
    virtual QVariant accessibleValue() const = 0;

    // Whole steps toward the user, as the mouse wheel delivers them. Assistive tools'
    // increase and decrease come through here, so they move the model as a notch does.
    void stepTowardUser(int steps);

protected:
    // angleDeltaPerStep: Qt angle-delta units (eighths of a degree) that make one step.
    DragControlWidget(int angleDeltaPerStep, QSize size, QWidget* parent);

    virtual void pressAt(QPoint at) = 0;
    virtual void dragTo(QPoint at) = 0;
    virtual void releaseAt(QPoint at) = 0;
    virtual void wheelTowardUser(int steps) = 0;

    // Tells assistive tools the value moved; subclasses call it when their model reports a move.
    void announceValue();

    void mousePressEvent(QMouseEvent* event) final;
    void mouseMoveEvent(QMouseEvent* event) final;
    void mouseReleaseEvent(QMouseEvent* event) final;
    void wheelEvent(QWheelEvent* event) final;

private:
    WheelStepAccumulator steps_;
    bool dragging_ = false;
};

} // namespace quendal::ui
