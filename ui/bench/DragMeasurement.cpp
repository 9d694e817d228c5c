#include "DragMeasurement.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace quendal::measure {

namespace {

using Clock = std::chrono::steady_clock;

// Counts paints, so the figures can say what each event repainted.
class PaintCount final : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

void send(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The time this thread spent running, which the other processes on a shared machine do
// not inflate.
double threadCpuMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}


Percentiles percentiles(std::vector<double> micros)
{
    std::sort(micros.begin(), micros.end());
    const auto at = [&micros](double q) {
        return micros[static_cast<std::size_t>(std::ceil(q * static_cast<double>(micros.size()))) - 1];
    };
    double sum = 0;
    for (const double m : micros) {
        sum += m;
    }
    return {at(0.50), at(0.99), micros.back(), sum / static_cast<double>(micros.size())};
}


} // namespace

void settleEvents()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// Times `events` drag events on widget, alternating between two points, each measured from
// delivery until every repaint it caused has been painted.
Figures measureDrag(QWidget* widget, QPoint pressAt, QPoint a, QPoint b, int events,
                    const std::function<void()>& untimedEvery100)
{
    PaintCount counter;
    send(widget, QEvent::MouseButtonPress, pressAt);
    settleEvents();
    qApp->installEventFilter(&counter);
    std::vector<double> wall;
    std::vector<double> cpu;
    wall.reserve(static_cast<std::size_t>(events));
    cpu.reserve(static_cast<std::size_t>(events));
    long untimedPaints = 0;
    for (int i = 0; i < events; ++i) {
        if (untimedEvery100 && i % 100 == 0) {
            const long before = counter.paints;
            untimedEvery100();
            settleEvents();
            untimedPaints += counter.paints - before;
        }
        const double cpuStart = threadCpuMicros();
        const auto start = Clock::now();
        send(widget, QEvent::MouseMove, i % 2 == 0 ? a : b);
        settleEvents();
        wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        cpu.push_back(threadCpuMicros() - cpuStart);
    }
    qApp->removeEventFilter(&counter);
    send(widget, QEvent::MouseButtonRelease, b);
    settleEvents();

    Figures f;
    f.slowestEvent = static_cast<std::size_t>(std::max_element(cpu.begin(), cpu.end()) - cpu.begin());
    f.wall = percentiles(std::move(wall));
    f.cpu = percentiles(std::move(cpu));
    f.paintsPerEvent = static_cast<double>(counter.paints - untimedPaints) / events;
    return f;
}

void print(const char* what, const Figures& f, const char* goal)
{
    std::printf("%s (goal: %s), %.1f widget paints per event, slowest is event %zu\n", what, goal,
                f.paintsPerEvent, f.slowestEvent);
    for (const auto& [name, p] : {std::pair{"wall clock", f.wall}, std::pair{"thread CPU", f.cpu}}) {
        std::printf("  %-10s  p50 %7.1f us  p99 %7.1f us  max %8.1f us  mean %7.1f us\n", name, p.p50, p.p99, p.max,
                    p.mean);
    }
}

} // namespace quendal::measure
