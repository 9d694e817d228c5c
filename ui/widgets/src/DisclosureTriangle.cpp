#include "quendal/ui/widgets/DisclosureTriangle.h"

#include "quendal/ui/widgets/ControlAccessibility.h"

#include <QPainter>
#include <QPolygonF>

namespace quendal::ui {

namespace {

constexpr int kSide = 18;
// The triangle's half height and its depth, within the 18-pixel square.
constexpr qreal kHalfHeight = 5.0;
constexpr qreal kDepth = 8.0;

} // namespace

DisclosureTriangle::DisclosureTriangle(QWidget* parent) : QAbstractButton(parent)
{
    // A tool's press folds the window at once, as a click does, not on a later timer.
    routeAccessibleActionsThroughClick(*this);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize DisclosureTriangle::sizeHint() const
{
    return {kSide, kSide};
}

void DisclosureTriangle::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Set: the tip points right, where the folded part comes back from.
    const qreal direction = isChecked() ? 1.0 : -1.0;
    const qreal tipX = centre.x() + direction * kDepth / 2;
    const qreal baseX = centre.x() - direction * kDepth / 2;
    const QPolygonF triangle{QPointF(tipX, centre.y()), QPointF(baseX, centre.y() - kHalfHeight),
                             QPointF(baseX, centre.y() + kHalfHeight)};
    const QColor ink = palette().color(isDown() ? QPalette::Highlight : QPalette::WindowText);
    p.setPen(QPen(ink, 1.0));
    p.setBrush(isDown() ? ink : palette().color(QPalette::Mid));
    p.drawPolygon(triangle);
}

} // namespace quendal::ui
