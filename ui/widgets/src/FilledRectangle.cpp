#include "quendal/ui/widgets/FilledRectangle.h"

#include <QPainter>

namespace quendal::ui {

FilledRectangle::FilledRectangle(QColor fill, std::optional<QColor> border, QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border)
{
    // Every pixel is painted, so Qt need not paint what lies beneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRectangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (border_) {
        p.setPen(*border_);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace quendal::ui
