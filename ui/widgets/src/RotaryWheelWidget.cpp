/*
 * Shows a RotaryControlClass model as a dial. Pointer presses, drags, releases and wheel notches
 * go straight to the model's handlers, and the model's repaintRequested callback comes back as a
 * repaint plus a value announcement. For accessibility, the knob position is read folded into 0 to
 * 360, and a new angle is set through turnTo, which turns the shorter way in whole steps. The
 * model is held by reference, so it must outlive the widget.
 */
#include "quendal/ui/widgets/RotaryWheelWidget.h"

#include "quendal/ui/widgets/PenGeometry.h"

#include <QPainter>

#include <cmath>

namespace quendal::ui {

RotaryWheelWidget::RotaryWheelWidget(controls::RotaryControlClass& wheel, QWidget* parent)
    : DragControlWidget(kAngleDeltaPerDegree, QSize(static_cast<int>(wheel.width()), static_cast<int>(wheel.height())),
                        parent),
      wheel_(wheel)
{
    // The callback captures this, and the destructor clears it so the model cannot call into a
    // destroyed widget.
    wheel_.repaintRequested = [this] { modelMoved(); };
}

RotaryWheelWidget::~RotaryWheelWidget()
{
    wheel_.repaintRequested = nullptr;
}

void RotaryWheelWidget::modelMoved()
{
    update();
    announceValue();
}

QVariant RotaryWheelWidget::accessibleValue() const
{
    // fmod keeps the sign of the position: -30 stays -30 and is lifted to 330, while 725 gives 5.
    double angle = std::fmod(wheel_.position(), 360.0);
    if (angle < 0) {
        angle += 360.0;
    }
    return QVariant::fromValue(angle);
}

void RotaryWheelWidget::turnTo(double angle)
{
    // NaN or infinity would give no meaningful turn, so nothing moves.
    if (!std::isfinite(angle)) {
        return;
    }
    // remainder gives a value from -180 to 180: from position -30 to angle 10 it gives 40, which
    // becomes stepTowardUser(-40).
    const double turn = std::remainder(angle - wheel_.position(), 360.0); // the shorter way
    // Counter-clockwise is away from the user.
    stepTowardUser(-static_cast<int>(std::lround(turn)));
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
    // The erase comes before the new hub and spoke, so it never covers them.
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

void RotaryWheelWidget::pressAt(QPoint at)
{
    wheel_.handleMouseDown(at.x(), at.y());
}

void RotaryWheelWidget::dragTo(QPoint at)
{
    wheel_.handleMouseDrag(at.x(), at.y());
}

void RotaryWheelWidget::releaseAt(QPoint at)
{
    wheel_.handleMouseUp(at.x(), at.y());
}

void RotaryWheelWidget::wheelTowardUser(int degrees)
{
    wheel_.handleMouseWheel(degrees);
}

} // namespace quendal::ui
