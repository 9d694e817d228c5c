#include "quendal/qt/QtClocks.h"

#include <QDateTime>

namespace quendal {

QtMonotonicClock::QtMonotonicClock()
{
    elapsed_.start();
}

std::int64_t QtMonotonicClock::nowMicroseconds() const
{
    return elapsed_.nsecsElapsed() / 1000;
}

double QtWallClock::nowSeconds() const
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace quendal
