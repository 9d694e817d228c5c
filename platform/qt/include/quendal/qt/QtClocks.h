#pragma once

#include "quendal/platform/Clock.h"

#include <QElapsedTimer>

namespace quendal {

// Microseconds since this clock was made, from the system's steady clock.
class QtMonotonicClock final : public MonotonicClock {
public:
    QtMonotonicClock();
    std::int64_t nowMicroseconds() const override;

private:
    QElapsedTimer elapsed_;
};

class QtWallClock final : public WallClock {
public:
    double nowSeconds() const override;
};

} // namespace quendal
