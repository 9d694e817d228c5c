#include "quendal/ui/widgets/FilledRectangle.h"

#include <QPainter>

namespace quendal::ui {

FilledRectangle::FilledRectangle(QColor fill, std::optional<QColor> border, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border)
{
    // Every pixel is painted, so Qt need not paint what lies beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRectangle::setBorderWidth(int pixels)
{
    borderWidth_ = qMax(1, pixels);
    update();
}

void FilledRectangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (border_) {
        // Each edge as a band inside the rectangle, so a wide border keeps the outer size.
        const QRect r = rect();
        const int w = qMin(borderWidth_, qMin(r.width(), r.height()) / 2 + 1);
        p.fillRect(QRect(r.left(), r.top(), r.width(), w), *border_);
        p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), *border_);
        p.fillRect(QRect(r.left(), r.top(), w, r.height()), *border_);
        p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), *border_);
    }
}

} // namespace quendal::ui
