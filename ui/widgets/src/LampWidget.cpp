#include "quendal/ui/widgets/LampWidget.h"

#include "quendal/ui/widgets/PenGeometry.h"

#include <QPainter>

namespace quendal::ui {

namespace {

const QColor kRingFill = Qt::white;
const QColor kRingRimColour(128, 128, 128);

} // namespace

LampWidget::LampWidget(QColor outline, QPoint lampOffset, QWidget* parent)
    : QWidget(parent), outline_(outline), lampOffset_(lampOffset)
{
    setFixedSize(kRingSide, kRingSide);
}

void LampWidget::setFill(QColor fill)
{
    if (fill == fill_) {
        return;
    }
    fill_ = fill;
    update(lampRect());
}

void LampWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(kRingFill);
    p.drawEllipse(ring);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRingRimColour, kRingRim));
    p.drawEllipse(outlineInside(ring, kRingRim));

    const QRectF lamp(lampRect());
    p.setPen(Qt::NoPen);
    p.setBrush(fill_);
    p.drawEllipse(lamp);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline_, kLampOutline));
    p.drawEllipse(outlineInside(lamp, kLampOutline));
}

} // namespace quendal::ui
