#pragma once

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QWheelEvent>
#include <QWidget>

#include <gmock/gmock.h>

#include <vector>

namespace quendal::ui::testing {

// Each value as a matcher that allows for rounding, for comparing reported positions.
inline std::vector<::testing::Matcher<double>> near(const std::vector<double>& values)
{
    std::vector<::testing::Matcher<double>> matchers;
    for (const double v : values) {
        matchers.push_back(::testing::DoubleNear(v, 1e-9));
    }
    return matchers;
}

// A plain square picture for a button's face.
inline QIcon solidPicture(QColor colour)
{
    QPixmap pixmap(21, 21);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The colour the user sees at a pixel of a widget's grab.
inline QColor pixelAt(QWidget* widget, QPoint at)
{
    return widget->grab().toImage().pixelColor(at);
}

// A real wheel event delivered to the widget, as a mouse wheel or a touchpad sends it;
// inverted as Qt marks it under reversed ("natural") scrolling.
inline void sendWheel(QWidget* widget, QPoint at, int angleDeltaY, bool inverted = false)
{
    const QPointF local(at);
    QWheelEvent event(local, QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, angleDeltaY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(widget, &event);
}

// Counts the paint events each widget receives while it is installed.
class PaintCounter final : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int count(const QObject* widget) const { return counts_.value(widget, 0); }
    QList<const QObject*> painted() const { return counts_.keys(); }
    void clear() { counts_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++counts_[watched];
        }
        return false;
    }

private:
    QHash<const QObject*, int> counts_;
};

// Runs every pending repaint now, as the event loop would on its next turn.
inline void flushRepaints()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

} // namespace quendal::ui::testing
