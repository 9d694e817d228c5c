#pragma once

#include <QPoint>

#include <cstddef>
#include <functional>

class QWidget;

// Times mouse drags on a widget from the event's delivery until every repaint it caused has
// been painted, for the measuring programs. Prints figures; checks nothing.
namespace quendal::measure {

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    double mean = 0;
};

struct Figures {
    Percentiles wall;
    Percentiles cpu;
    double paintsPerEvent = 0;
    std::size_t slowestEvent = 0; // by CPU time; 0 is the first event after the press
};

// Delivers what is pending, paints included.
void settleEvents();

// Presses at pressAt, then times `events` moves alternating between a and b; every hundred
// events `untimedEvery100` runs outside the timing.
Figures measureDrag(QWidget* widget, QPoint pressAt, QPoint a, QPoint b, int events,
                    const std::function<void()>& untimedEvery100 = {});

void print(const char* what, const Figures& f, const char* goal);

} // namespace quendal::measure
