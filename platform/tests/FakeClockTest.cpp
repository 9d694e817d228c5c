#include "quendal/testing/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quendal::testing {
namespace {

TEST(FakeClock, OneShotFiresOnceAtItsDeadlineAndRestartMovesIt)
{
    FakeClock clock;
    auto timer = clock.createTimer();
    std::vector<std::int64_t> firedAt;
    timer->setCallback([&] { firedAt.push_back(clock.nowMicroseconds()); });
    const std::int64_t t0 = clock.nowMicroseconds();

    timer->startSingleShot(600);
    clock.advanceMs(400);
    timer->startSingleShot(600); // restart: due 600 ms after this point
    clock.advanceMs(599);
    EXPECT_TRUE(firedAt.empty());
    clock.advanceMs(1);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_EQ(firedAt[0], t0 + 1'000'000);
    EXPECT_FALSE(timer->isActive());
    clock.advanceMs(5000);
    EXPECT_EQ(firedAt.size(), 1u);
}

TEST(FakeClock, RepeatingTimerFiresEveryPeriodWithinOneAdvance)
{
    FakeClock clock;
    auto timer = clock.createTimer();
    int fired = 0;
    timer->setCallback([&] { ++fired; });
    timer->startRepeating(2000);
    clock.advanceMs(6999);
    EXPECT_EQ(fired, 3);
    timer->stop();
    clock.advanceMs(10000);
    EXPECT_EQ(fired, 3);
}

TEST(FakeClock, DueTimersRunInDeadlineOrderAndSeeTheirOwnTime)
{
    FakeClock clock;
    std::vector<std::string> log;
    auto a = clock.createTimer();
    auto b = clock.createTimer();
    a->setCallback([&] { log.push_back("a@" + std::to_string(clock.nowMicroseconds() / 1000)); });
    b->setCallback([&] { log.push_back("b@" + std::to_string(clock.nowMicroseconds() / 1000)); });
    const std::int64_t baseMs = clock.nowMicroseconds() / 1000;
    a->startSingleShot(30);
    b->startSingleShot(10);
    clock.advanceMs(100);
    EXPECT_EQ(log, (std::vector<std::string>{"b@" + std::to_string(baseMs + 10),
                                             "a@" + std::to_string(baseMs + 30)}));
}

TEST(FakeClock, ZeroDelayRunsAtRunDueAndCallbacksMayDestroyTimers)
{
    FakeClock clock;
    std::unique_ptr<Timer> victim = clock.createTimer();
    auto killer = clock.createTimer();
    bool victimFired = false;
    victim->setCallback([&] { victimFired = true; });
    killer->setCallback([&] { victim.reset(); });
    killer->startSingleShot(0);
    victim->startSingleShot(0);
    clock.runDue();
    EXPECT_FALSE(victimFired);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(FakeClock, WallClockMovesWithMonotonicTime)
{
    FakeClock clock;
    clock.setWallSeconds(1000.0);
    clock.advanceMs(3500);
    EXPECT_DOUBLE_EQ(clock.nowSeconds(), 1003.5);
}

} // namespace
} // namespace quendal::testing
