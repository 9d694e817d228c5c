// Measures how long one mouse event on the desk takes from delivery to the repainted lamps,
// paint included, on the views as the user sees them. Prints figures; it checks nothing.
//
//   ui_input_to_lamp_measure [events]     (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "quendal/desk/Desk.h"
#include "quendal/desk/LampLevels.h"
#include "quendal/desk/testing/DeskFakes.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/ui/desk/DeskView.h"
#include "quendal/ui/tabs/StageView.h"
#include "quendal/ui/widgets/DimmerLeverWidget.h"
#include "quendal/ui/widgets/RotaryWheelWidget.h"
#include "quendal/ui/widgets/WindowPixelLayout.h"

#include <QApplication>

#include <time.h>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using namespace quendal;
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

// Counts channel writes and keeps nothing, like a socket that only frames the level; a
// recording output would grow without end and time its own reallocations.
class CountingOutput final : public desk::DeskOutput {
public:
    long writes = 0;

    bool isLanBoxConnected() const override { return true; }
    void setDMXvalue(std::int64_t /*channel*/, std::int64_t /*value*/) override { ++writes; }
    void setDMXvalues(std::int64_t /*startChannel*/, std::span<const std::uint8_t> /*values*/) override { ++writes; }
};

QIcon picture(QColor colour)
{
    QPixmap pixmap(21, 21);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The desk and the Stage tab in one content area, as the main window shows them.
struct DeskOnScreen {
    DeskOnScreen() : desk(clock, desk::DeskPorts{output, levels, log, preferences, toolTips})
    {
        desk.setOutputStatus(desk::OutputStatusType::artNet);
        content.setFixedSize(1000, 635);
        ui::WindowPixelLayout::markWindowOrigin(&content);
        deskView = new ui::DeskView(desk, {picture(Qt::yellow), picture(Qt::cyan), picture(Qt::darkGray)}, &content);
        stage = new ui::StageView(levels, &content);
        stage->setGeometry(533, 45, 446, 568);
        content.show();
        settle();
    }

    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }

    testing::FakeClock clock; // no timer fires while measuring
    CountingOutput output;
    desk::LampLevels levels;
    desk::testing::RecordingEventLog log;
    desk::testing::MapPreferences preferences;
    desk::testing::RecordingToolTips toolTips;
    desk::Desk desk;
    QWidget content;
    ui::DeskView* deskView = nullptr;
    ui::StageView* stage = nullptr;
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

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    double mean = 0;
};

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

struct Figures {
    Percentiles wall;
    Percentiles cpu;
    double paintsPerEvent = 0;
    std::size_t slowestEvent = 0; // by CPU time; 0 is the first event after the press
};

// Times `events` drag events on widget, alternating between two points, each measured from
// delivery until every repaint it caused has been painted.
Figures measureDrag(QWidget* widget, QPoint pressAt, QPoint a, QPoint b, int events,
                    const std::function<void()>& untimedEvery100 = {})
{
    PaintCount counter;
    send(widget, QEvent::MouseButtonPress, pressAt);
    DeskOnScreen::settle();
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
            DeskOnScreen::settle();
            untimedPaints += counter.paints - before;
        }
        const double cpuStart = threadCpuMicros();
        const auto start = Clock::now();
        send(widget, QEvent::MouseMove, i % 2 == 0 ? a : b);
        DeskOnScreen::settle();
        wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        cpu.push_back(threadCpuMicros() - cpuStart);
    }
    qApp->removeEventFilter(&counter);
    send(widget, QEvent::MouseButtonRelease, b);
    DeskOnScreen::settle();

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int events = argc > 1 ? std::max(100, std::atoi(argv[1])) : 5000;
    std::printf("platform %s, %d events each\n", qPrintable(QApplication::platformName()), events);

    {
        DeskOnScreen s;
        s.desk.slider(1).setValue(128);
        // 10 pixels each way: about 38 levels, the handle and the lamp change every event.
        const Figures f = measureDrag(s.deskView->lever(1), QPoint(12, 40), QPoint(12, 30), QPoint(12, 40), events);
        print("lever drag event -> lever and its lamp repainted", f, "p99 < 2000 us");
    }
    {
        DeskOnScreen s;
        s.desk.Event_ContextualMenuAction("up.all");
        s.desk.Event_ContextualMenuAction("lock.all");
        // Lowering steps round up and raising ones down, so the levers drift down; they are
        // put back, untimed, before they could reach the end of their travel.
        const auto levelAllAt128 = [&s] {
            for (int n = 1; n <= desk::kDimmerCount; ++n) {
                s.desk.slider(n).setValue(128);
            }
        };
        // The knob swings between 0 and about 11 degrees: every shaft turns, every lever moves.
        const Figures f = measureDrag(s.deskView->wheel(0), QPoint(99, 50), QPoint(99, 40), QPoint(99, 50), events,
                                      levelAllAt128);
        print("grand master drag event, 6 clutches up, 24 locked levers -> all repainted", f, "< 4000 us");
        std::printf("  levers still inside their travel: lever 1 at %lld, lever 24 at %lld\n",
                    static_cast<long long>(s.desk.slider(1).value()), static_cast<long long>(s.desk.slider(24).value()));
    }
    return 0;
}
