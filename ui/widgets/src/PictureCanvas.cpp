#include "quendal/ui/widgets/PictureCanvas.h"

#include <QPainter>

#include <utility>

namespace quendal::ui {

PictureCanvas::PictureCanvas(QIcon picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
{
}

void PictureCanvas::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    // The icon chooses the file (1x, 2x or 3x) that suits the screen's pixel ratio.
    picture_.paint(&p, rect(), Qt::AlignCenter);
}

} // namespace quendal::ui
