#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include "quendal/ui/widgets/ControlAccessibility.h"
#include "quendal/ui/widgets/PenGeometry.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace quendal::ui {

RotaryWheelWidget::RotaryWheelWidget(controls::RotaryControlClass& wheel, QWidget* parent)
    : QWidget(parent), wheel_(wheel)
{
    installControlAccessibility();
    setFixedSize(static_cast<int>(wheel_.width()), static_cast<int>(wheel_.height()));
    // Keys play the desk through the window; a wheel never holds them itself.
    setFocusPolicy(Qt::NoFocus);
    wheel_.repaintRequested = [this] { modelMoved(); };
}

RotaryWheelWidget::~RotaryWheelWidget()
{
    wheel_.repaintRequested = nullptr;
}

void RotaryWheelWidget::modelMoved()
{
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, wheelAccessibleValue(wheel_));
        QAccessible::updateAccessibility(&event);
    }
}

void RotaryWheelWidget::paintEvent(QPaintEvent* /*event*/)
{
    const QColor shadow = toQColor(controls::RotaryControlClass::kDarkShadowColor);
    const QColor background = palette().color(backgroundRole());
    const controls::RotaryKnobDrawing d = wheel_.draw();

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shadow, 1));
    p.drawEllipse(outlineInside(toQRectF(wheel_.outlineOval()), 1));

    // Wipes the knob and spoke where they were last reported, as the desk has always drawn.
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawEllipse(toQRectF(d.eraseKnob));
    p.setPen(QPen(background, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(hangingPenLine(d.eraseSpoke, 2));

    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(toQRectF(d.hub));
    p.setPen(QPen(shadow, 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(hangingPenLine(d.spoke, 2));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(shadow, 1));
    p.drawEllipse(outlineInside(toQRectF(d.knobRim), 1));
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(d.knobColor));
    p.drawEllipse(toQRectF(d.knob));
}

void RotaryWheelWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore(); // the desk's context menu, not a turn
        return;
    }
    dragging_ = true;
    const QPoint at = event->position().toPoint();
    wheel_.handleMouseDown(at.x(), at.y());
}

void RotaryWheelWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    wheel_.handleMouseDrag(at.x(), at.y());
}

void RotaryWheelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = false;
    const QPoint at = event->position().toPoint();
    wheel_.handleMouseUp(at.x(), at.y());
}

void RotaryWheelWidget::wheelEvent(QWheelEvent* event)
{
    const long long away = WheelStepAccumulator::awayFromUser(event->angleDelta().y(), event->inverted());
    const int towardUser = degrees_.take(away);
    if (towardUser != 0) {
        wheel_.handleMouseWheel(towardUser);
    }
    // Used here, so a parent that scrolls never gets it as well.
    event->accept();
}

} // namespace quendal::ui
