#pragma once

#include "quendal/platform/Clock.h"
#include "quendal/platform/Timer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quendal::testing {

// One simulated time line for tests: the monotonic clock, the wall clock and every timer
// made by this factory. Time moves only when a test calls advance*(); timers that fall due
// fire in deadline order, each seeing the clock at its own deadline.
class FakeClock final : public MonotonicClock, public WallClock, public TimerFactory {
public:
    FakeClock();
    ~FakeClock() override;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    std::int64_t nowMicroseconds() const override { return nowUs_; }
    double nowSeconds() const override;
    std::unique_ptr<Timer> createTimer() override;

    void advanceMicroseconds(std::int64_t us);
    void advanceMs(std::int64_t ms) { advanceMicroseconds(ms * 1000); }
    void advanceSeconds(double s) { advanceMicroseconds(static_cast<std::int64_t>(s * 1e6)); }
    // Runs what is due now without moving the clock (a 0 ms one-shot fires here).
    void runDue() { advanceMicroseconds(0); }
    // The wall clock reads wallSeconds now and moves with the monotonic clock from here on.
    void setWallSeconds(double wallSeconds);

    int activeTimerCount() const;

private:
    class FakeTimer;
    friend class FakeTimer;

    std::int64_t nowUs_ = 1'000'000'000; // well away from 0, as a real steady clock is
    double wallAtSet_ = 1'700'000'000.0;
    std::int64_t monoAtSet_ = 1'000'000'000;
    std::uint64_t nextSerial_ = 0;
    std::vector<FakeTimer*> timers_;
};

} // namespace quendal::testing
