#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::output::artnet {
namespace {

using testsupport::ArtNetSocketTest;
using testsupport::Bytes;
using testsupport::NodeReply;
using testsupport::outputNode;

// Connected, with one node whose only output is the wanted port address and is selected.
// Keep-alive is at its default, once a second.
class ArtNetKeepAlive : public ArtNetSocketTest {
protected:
    void SetUp() override
    {
        connectAndForgetPoll();
        reply(node);
        ASSERT_EQ(socket.DMXdestinationIndex(), 0);
        takeEvents();
    }

    void write(std::int64_t channel, std::uint8_t level) { socket.setDMXvalues(channel, Bytes{level}); }

    // Moves the clock on in steps, the node answering in each, so that it never times out.
    void advanceWithNodeAnswering(std::int64_t totalMs, std::int64_t stepMs = 100)
    {
        for (std::int64_t done = 0; done < totalMs; done += stepMs) {
            reply(node);
            clock.advanceMs(std::min(stepMs, totalMs - done));
        }
    }

    std::vector<std::uint8_t> sequences() const
    {
        std::vector<std::uint8_t> result;
        for (const auto& frame : frames()) {
            result.push_back(frame.data[12]);
        }
        return result;
    }

    // The frame as it must go out again: the same bytes with the next sequence number.
    static Bytes withSequence(Bytes frame, std::uint8_t sequence)
    {
        frame[12] = sequence;
        return frame;
    }

    NodeReply node = outputNode(10);
};

TEST_F(ArtNetKeepAlive, ResendsTheLastFrameAfterOneSecondOfQuiet)
{
    write(1, 200);
    ASSERT_EQ(frames().size(), 1u);
    const Bytes first = frames()[0].data;

    clock.advanceMs(999);
    EXPECT_EQ(frames().size(), 1u);
    clock.advanceMs(1);

    ASSERT_EQ(frames().size(), 2u);
    EXPECT_EQ(frames()[1].address, "2.0.0.10");
    EXPECT_EQ(frames()[1].port, 6454);
    EXPECT_EQ(frames()[1].data, withSequence(first, 2));

    advanceWithNodeAnswering(3000);
    EXPECT_EQ(sequences(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(frames().back().data, withSequence(first, 5));
}

TEST_F(ArtNetKeepAlive, NoResendWhileChangesFlowAndTheQuietCountsFromTheLastChange)
{
    for (std::uint8_t level = 1; level <= 10; ++level) {
        write(1, level);
        advanceWithNodeAnswering(400);
    }
    ASSERT_EQ(frames().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(frames()[i].data[18], i + 1) << "frame " << i; // channel 1
    }

    // The last change went out 400 ms ago.
    advanceWithNodeAnswering(599, 1);
    EXPECT_EQ(frames().size(), 10u);
    clock.advanceMs(1);
    ASSERT_EQ(frames().size(), 11u);
    EXPECT_EQ(frames()[10].data, withSequence(frames()[9].data, 11));
}

TEST_F(ArtNetKeepAlive, AChangeJustAfterAResendWaitsOutThe25msSpacing)
{
    write(1, 10);
    clock.advanceMs(1000);
    ASSERT_EQ(frames().size(), 2u); // the resend

    clock.advanceMs(5);
    write(1, 11);
    EXPECT_EQ(frames().size(), 2u);
    clock.advanceMs(19);
    EXPECT_EQ(frames().size(), 2u);
    clock.advanceMs(1); // 25 ms after the resend

    ASSERT_EQ(frames().size(), 3u);
    EXPECT_EQ(frames()[2].data[12], 3);  // sequence
    EXPECT_EQ(frames()[2].data[18], 11); // channel 1

    // The next resend is a second after the change, not after the resend before it.
    clock.advanceMs(999);
    EXPECT_EQ(frames().size(), 3u);
    clock.advanceMs(1);
    EXPECT_EQ(frames().size(), 4u);
}

TEST_F(ArtNetKeepAlive, OffSendsOnlyOnChange)
{
    EXPECT_TRUE(socket.setKeepAlivePeriodMs(0));
    write(1, 10);

    advanceWithNodeAnswering(10'000);

    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ArtNetKeepAlive, SwitchedOffWhileWaitingNothingMoreGoesOut)
{
    write(1, 10);
    clock.advanceMs(500);

    socket.setKeepAlivePeriodMs(0);
    advanceWithNodeAnswering(5000);

    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(ArtNetKeepAlive, ANewPeriodCountsFromTheLastFrame)
{
    ASSERT_TRUE(socket.setKeepAlivePeriodMs(4000));
    write(1, 10);
    advanceWithNodeAnswering(3999, 1);
    EXPECT_EQ(frames().size(), 1u);
    clock.advanceMs(1);
    ASSERT_EQ(frames().size(), 2u);

    advanceWithNodeAnswering(1500);
    ASSERT_TRUE(socket.setKeepAlivePeriodMs(2000)); // due 500 ms from now
    advanceWithNodeAnswering(499, 1);
    EXPECT_EQ(frames().size(), 2u);
    clock.advanceMs(1);
    ASSERT_EQ(frames().size(), 3u);

    advanceWithNodeAnswering(1500);
    ASSERT_TRUE(socket.setKeepAlivePeriodMs(1000)); // already overdue: at the next turn
    EXPECT_EQ(frames().size(), 3u);
    clock.runDue();
    EXPECT_EQ(frames().size(), 4u);
}

TEST_F(ArtNetKeepAlive, PeriodsShorterThanTheFrameSpacingAreRefused)
{
    socket.debugMode = true;
    for (const std::int64_t refused : {-1, 1, 24}) {
        EXPECT_FALSE(socket.setKeepAlivePeriodMs(refused)) << refused;
    }
    EXPECT_EQ(socket.keepAlivePeriodMs(), 1000);
    EXPECT_EQ(takeEvents(), std::vector<std::string>(3, "QZerror 0 setKeepAlivePeriodMs: invalid period passed."));

    EXPECT_TRUE(socket.setKeepAlivePeriodMs(25));
    write(1, 10);
    clock.advanceMs(25);
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ArtNetKeepAlive, NothingIsHeldBeforeTheFirstFrame)
{
    // An owner that only discovers nodes never writes: a selected destination gets nothing.
    advanceWithNodeAnswering(5000);

    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(clock.activeTimerCount(), 1); // the poll cycle alone
}

TEST_F(ArtNetKeepAlive, DisconnectStopsIt)
{
    write(1, 10);
    clock.advanceMs(500);

    socket.disconnect();
    clock.advanceMs(5000);

    EXPECT_EQ(frames().size(), 1u);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(ArtNetKeepAlive, AfterAReconnectTheLevelsAreHeldOnceTheDestinationIsBack)
{
    write(1, 10);
    socket.disconnect();
    clock.advanceMs(5000);
    connectAndForgetPoll();

    clock.advanceMs(1000); // no destination yet
    EXPECT_TRUE(frames().empty());
    reply(node);
    clock.advanceMs(999);
    EXPECT_TRUE(frames().empty());
    clock.advanceMs(1);

    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].data[12], 2);  // the sequence goes on
    EXPECT_EQ(frames()[0].data[18], 10); // channel 1
}

TEST_F(ArtNetKeepAlive, WaitsWithoutADestinationAndHoldsTheLevelsOnTheOneSelectedNext)
{
    write(1, 10);
    socket.setDMXdestinationUniverse(4); // nothing has it: no destination
    ASSERT_EQ(socket.DMXdestinationIndex(), -1);
    write(2, 20); // fills the buffer only

    advanceWithNodeAnswering(3000);
    EXPECT_EQ(frames().size(), 1u);

    NodeReply other = outputNode(11);
    other.swOut[0] = 4;
    reply(other); // selected by the socket itself, with nobody writing
    ASSERT_EQ(socket.DMXdestinationIndex(), 1);
    clock.advanceMs(1000);

    ASSERT_EQ(frames().size(), 2u);
    const testing::SentDatagram held = frames()[1];
    EXPECT_EQ(held.address, "2.0.0.11");
    EXPECT_EQ(held.data[14], 0x04); // SubUni: Universe 4
    EXPECT_EQ(Bytes(held.data.begin() + 18, held.data.begin() + 20), (Bytes{10, 20}));
}

TEST_F(ArtNetKeepAlive, ARecurringSendErrorIsReportedOnceNotOnEveryResend)
{
    write(1, 10);
    endpoint.failSends(101, "Network unreachable");

    advanceWithNodeAnswering(5000);

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 101 Runtime exception 101: Network unreachable"}));
}

TEST_F(ArtNetKeepAlive, AnErrorHandlerThatDisconnectsStopsIt)
{
    write(1, 10);
    endpoint.failSends(101, "Network unreachable");
    socket.events().QZerror = [this](const std::string&, std::int64_t) { socket.disconnect(); };

    clock.advanceMs(1000); // the resend fails

    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace quendal::output::artnet
