/*
 * Paints a rectangle filling the widget, with a one-pixel antialiased border and rounded corners.
 * cornerSize is a corner's full width and height, halved into radii, so 16 by 10 gives radii of 8
 * and 5.
 */
#include "quendal/ui/widgets/RoundRectangle.h"

#include "quendal/ui/widgets/PenGeometry.h"

#include <QPainter>

namespace quendal::ui {

RoundRectangle::RoundRectangle(QSize cornerSize, QColor fill, QColor border, QWidget* parent)
    : QWidget(parent), cornerSize_(cornerSize), fill_(fill), border_(border)
{
}

void RoundRectangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(outlineInside(QRectF(rect()), 1), cornerSize_.width() / 2.0, cornerSize_.height() / 2.0);
}

} // namespace quendal::ui
