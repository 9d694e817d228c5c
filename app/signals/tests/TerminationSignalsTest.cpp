#include "quendal/app/TerminationSignals.h"
#include "quendal/app/testing/EventWait.h"
#include "quendal/testing/NamedCases.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace quendal::app {
namespace {

using quendal::testing::PrintTo;

struct CaughtSignal {
    std::string name;
    int number;
};

class TerminationSignalsCase : public ::testing::TestWithParam<CaughtSignal> {};

TEST_P(TerminationSignalsCase, ArrivesAsAQtSignalOnTheEventLoop)
{
    TerminationSignals caught;
    ASSERT_TRUE(caught.isCatching());
    QSignalSpy received(&caught, &TerminationSignals::received);

    ASSERT_EQ(std::raise(GetParam().number), 0);
    // The handler only wrote to the pipe: nothing is heard until the event loop runs.
    EXPECT_EQ(received.count(), 0);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() > 0; }));
    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received.front().front().toInt(), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(EachCaughtSignal, TerminationSignalsCase,
                         ::testing::Values(CaughtSignal{"SIGTERM", SIGTERM}, CaughtSignal{"SIGINT", SIGINT},
                                           CaughtSignal{"SIGHUP", SIGHUP}),
                         quendal::testing::caseName);

TEST(TerminationSignals, SeveralSignalsBeforeTheLoopRunsAreAllHeardInOrder)
{
    TerminationSignals caught;
    QSignalSpy received(&caught, &TerminationSignals::received);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    ASSERT_TRUE(testing::processEventsUntil([&] { return received.count() == 2; }));
    EXPECT_EQ(received[0].front().toInt(), SIGHUP);
    EXPECT_EQ(received[1].front().toInt(), SIGTERM);
}

TEST(TerminationSignals, GivesThePreviousHandlingBackWhenDestroyed)
{
    struct sigaction before {};
    sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals caught;
        struct sigaction during {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminationSignals, ASecondCatcherStandsAsideWhileTheFirstExists)
{
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.isCatching());
    EXPECT_FALSE(second.isCatching());
    QSignalSpy heardByFirst(&first, &TerminationSignals::received);
    std::raise(SIGINT);
    EXPECT_TRUE(testing::processEventsUntil([&] { return heardByFirst.count() == 1; }));
}

} // namespace
} // namespace quendal::app
