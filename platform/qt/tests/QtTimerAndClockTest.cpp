#include "quendal/qt/QtClocks.h"
#include "quendal/qt/QtTimerFactory.h"
#include "quendal/qt/testing/ProcessEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace quendal {
namespace {

using testing::processEventsUntil;

class QtTimers : public ::testing::Test {
protected:
    // Timers fire in deadline order, so a later marker timer shows what happened before it.
    std::unique_ptr<Timer> marker(std::int64_t periodMs, std::vector<std::string>& events)
    {
        auto timer = factory_.createTimer();
        timer->setCallback([&events] { events.push_back("marker"); });
        timer->startSingleShot(periodMs);
        return timer;
    }

    QtTimerFactory factory_;
};

TEST_F(QtTimers, SingleShotFiresOnceFromTheEventLoopNeverFromStart)
{
    std::vector<std::string> events;
    auto timer = factory_.createTimer();
    timer->setCallback([&] { events.push_back("fired"); });

    timer->startSingleShot(0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(timer->isActive());

    auto later = marker(30, events);
    ASSERT_TRUE(processEventsUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"fired", "marker"}));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(QtTimers, StartingARunningSingleShotRestartsItsPeriod)
{
    std::vector<std::string> events;
    auto gesture = factory_.createTimer();
    gesture->setCallback([&] { events.push_back("gesture"); });
    auto restarter = factory_.createTimer();
    restarter->setCallback([&] { gesture->startSingleShot(100); });

    gesture->startSingleShot(100);
    restarter->startSingleShot(60); // the gesture is now due at about 160 ms, not 100 ms
    auto between = marker(130, events);

    ASSERT_TRUE(processEventsUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"marker", "gesture"}));
}

TEST_F(QtTimers, RepeatingTimerFiresUntilStopped)
{
    int fired = 0;
    auto timer = factory_.createTimer();
    timer->setCallback([&] {
        if (++fired == 3) {
            timer->stop();
        }
    });
    timer->startRepeating(5);

    ASSERT_TRUE(processEventsUntil([&] { return fired >= 3; }));
    EXPECT_FALSE(timer->isActive());
    std::vector<std::string> events;
    auto after = marker(40, events);
    ASSERT_TRUE(processEventsUntil([&] { return !events.empty(); }));
    EXPECT_EQ(fired, 3);
}

TEST_F(QtTimers, ATimerMayBeDestroyedByItsOwnCallback)
{
    bool fired = false;
    std::unique_ptr<Timer> timer = factory_.createTimer();
    timer->setCallback([&] {
        fired = true;
        timer.reset();
    });
    timer->startSingleShot(0);

    ASSERT_TRUE(processEventsUntil([&] { return fired; }));
    EXPECT_EQ(timer, nullptr);
}

TEST(QtClocks, MonotonicClockMovesWithTheEventLoopsTimers)
{
    QtMonotonicClock clock;
    QtTimerFactory factory;
    bool fired = false;
    auto timer = factory.createTimer();
    timer->setCallback([&] { fired = true; });
    const std::int64_t before = clock.nowMicroseconds();

    timer->startSingleShot(20);
    ASSERT_TRUE(processEventsUntil([&] { return fired; }));

    // A timer may be rounded to the millisecond, never fire a whole millisecond early.
    EXPECT_GE(clock.nowMicroseconds() - before, 19'000);
}

TEST(QtClocks, WallClockCountsSecondsSince1970)
{
    QtWallClock clock;
    const double expected = std::chrono::duration<double>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LT(std::abs(clock.nowSeconds() - expected), 1.0);
}

} // namespace
} // namespace quendal
