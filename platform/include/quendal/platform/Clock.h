#pragma once

#include <cstdint>

namespace quendal {

// Steady time for spacing frames; never jumps when the wall clock is set.
class MonotonicClock {
public:
    virtual ~MonotonicClock() = default;
    virtual std::int64_t nowMicroseconds() const = 0;
};

// Seconds since 1970, as the node time-outs and error rate limit record them.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double nowSeconds() const = 0;
};

} // namespace quendal
