#include "quendal/ui/widgets/DragControlWidget.h"

#include "quendal/ui/widgets/ControlAccessibility.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QWheelEvent>

namespace quendal::ui {

DragControlWidget::DragControlWidget(int angleDeltaPerStep, QSize size, QWidget* parent)
    : QWidget(parent), steps_(angleDeltaPerStep)
{
    installControlAccessibility();
    setFixedSize(size);
    // Keys play the desk through the window; a lever or wheel never holds them itself.
    setFocusPolicy(Qt::NoFocus);
}

void DragControlWidget::stepTowardUser(int steps)
{
    if (steps != 0) {
        wheelTowardUser(steps);
    }
}

void DragControlWidget::announceValue()
{
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, accessibleValue());
        QAccessible::updateAccessibility(&event);
    }
}

void DragControlWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // the desk's context menu, not a drag
        return;
    }
    dragging_ = true;
    pressAt(event->position().toPoint());
}

void DragControlWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        event->ignore();
        return;
    }
    dragTo(event->position().toPoint());
}

void DragControlWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = false;
    releaseAt(event->position().toPoint());
}

void DragControlWidget::wheelEvent(QWheelEvent* event)
{
    const long long away = WheelStepAccumulator::awayFromUser(event->angleDelta().y(), event->inverted());
    stepTowardUser(steps_.take(away));
    // Used here, so a parent that scrolls never gets it as well.
    event->accept();
}

} // namespace quendal::ui
