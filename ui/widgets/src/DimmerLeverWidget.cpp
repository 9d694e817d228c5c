#include "quendal/ui/widgets/DimmerLeverWidget.h"

#include "quendal/ui/widgets/ControlAccessibility.h"
#include "quendal/ui/widgets/PenGeometry.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace quendal::ui {

DimmerLeverWidget::DimmerLeverWidget(controls::cDimmer& dimmer, QWidget* parent)
    : QWidget(parent), dimmer_(dimmer)
{
    installControlAccessibility();
    setFixedSize(static_cast<int>(dimmer_.width()), static_cast<int>(dimmer_.height()));
    setFocusPolicy(Qt::NoFocus);
    // The lever paints every pixel itself, so a handle move costs no repaint of the desk
    // beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    dimmer_.repaintRequested = [this] { modelRepaintRequested(); };
}

DimmerLeverWidget::~DimmerLeverWidget()
{
    dimmer_.repaintRequested = nullptr;
}

QRect DimmerLeverWidget::handleRect(const controls::DimmerDrawing& d, std::int64_t centreY)
{
    // Centred on the pixel (centre x, centre y): an odd size has a middle pixel.
    const auto w = static_cast<int>(d.handleWidth);
    const auto h = static_cast<int>(d.handleHeight);
    return QRect(static_cast<int>(d.handleCentreX) - w / 2, static_cast<int>(centreY) - h / 2, w, h);
}

void DimmerLeverWidget::modelRepaintRequested()
{
    const controls::DimmerDrawing d = dimmer_.paint();
    if (dimmer_.handlePosition() == dimmer_.oldHandlePosition()) {
        update(); // a release: the whole lever
    } else {
        update(handleRect(d, dimmer_.oldHandlePosition()) | handleRect(d, dimmer_.handlePosition()));
    }
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, QVariant::fromValue(static_cast<int>(dimmer_.value())));
        QAccessible::updateAccessibility(&event);
    }
}

void DimmerLeverWidget::paintEvent(QPaintEvent* /*event*/)
{
    const controls::DimmerDrawing d = dimmer_.paint();
    const QColor pen = toQColor(d.penColor);

    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline of a w x h rectangle covers pixels 0..w-1.
    p.drawRect(toQRect(d.outline).adjusted(0, 0, -1, -1));
    p.fillRect(toQRect(d.track), pen);
    for (const controls::IntLine& mark : d.scale) {
        p.drawLine(static_cast<int>(mark.x1), static_cast<int>(mark.y1), static_cast<int>(mark.x2),
                   static_cast<int>(mark.y2));
    }
    const QRect handle = handleRect(d, d.handleCentreY);
    p.fillRect(handle, toQColor(d.handleFill));
    p.setPen(toQColor(d.handleBorder));
    p.drawRect(handle.adjusted(0, 0, -1, -1));
}

void DimmerLeverWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = true;
    const QPoint at = event->position().toPoint();
    dimmer_.handleMouseDown(at.x(), at.y());
}

void DimmerLeverWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_) {
        event->ignore();
        return;
    }
    const QPoint at = event->position().toPoint();
    dimmer_.handleMouseDrag(at.x(), at.y());
}

void DimmerLeverWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    dragging_ = false;
    const QPoint at = event->position().toPoint();
    dimmer_.handleMouseUp(at.x(), at.y());
}

void DimmerLeverWidget::wheelEvent(QWheelEvent* event)
{
    const long long away = WheelStepAccumulator::awayFromUser(event->angleDelta().y(), event->inverted());
    const int towardUser = steps_.take(away);
    if (towardUser != 0) {
        dimmer_.handleMouseWheel(towardUser);
    }
    event->accept();
}

} // namespace quendal::ui
