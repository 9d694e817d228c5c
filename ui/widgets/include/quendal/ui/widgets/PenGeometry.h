#pragma once

#include "quendal/controls/Geometry.h"

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QRectF>

// The desk's drawings were made with pens that hang right of and below the point they draw
// at, and with outlines that stay inside the shape's bounds. Qt's pens are centred on the
// path, so each conversion shifts by half the pen.
namespace quendal::ui {

inline QColor toQColor(controls::RgbColor c)
{
    return QColor(c.red, c.green, c.blue);
}

inline QRectF toQRectF(const controls::DoubleRect& r)
{
    return QRectF(r.left, r.top, r.width, r.height);
}

inline QRect toQRect(const controls::IntRect& r)
{
    return QRect(static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.width),
                 static_cast<int>(r.height));
}

// The path along which a pen of this width strokes an outline lying inside bounds.
inline QRectF outlineInside(const QRectF& bounds, qreal penWidth)
{
    const qreal half = penWidth / 2.0;
    return bounds.adjusted(half, half, -half, -half);
}

// A line drawn with a hanging pen of this width, as a centred pen must stroke it.
inline QLineF hangingPenLine(const controls::DoubleLine& line, qreal penWidth)
{
    const qreal half = penWidth / 2.0;
    return QLineF(line.x1 + half, line.y1 + half, line.x2 + half, line.y2 + half);
}

} // namespace quendal::ui
