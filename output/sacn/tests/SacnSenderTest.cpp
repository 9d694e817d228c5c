#include "quendal/output/sacn/SacnSender.h"
#include "quendal/testing/FakeClock.h"
#include "quendal/testing/FakeDatagramEndpoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::output::sacn {
namespace {

using quendal::testing::FakeClock;
using quendal::testing::FakeDatagramEndpoint;
using quendal::testing::SentDatagram;

constexpr Cid kSenderCid{1, 2, 3, 4, 5, 6, 0x47, 8, 0x89, 10, 11, 12, 13, 14, 15, 16};

struct Frame {
    std::string address;
    DataPacket packet;
};

class SacnSenderTest : public ::testing::Test {
protected:
    SacnSenderTest()
        : sender(endpoint, clock, clock, kSenderCid, "Quendal on test",
                 {[this](const std::string& message, std::int64_t) { errors.push_back(message); }})
    {
        sender.setDestination({"10.0.0.5", "", kSacnPort});
    }

    // The data frames sent since the last call, decoded; discovery packets are counted.
    std::vector<Frame> takeFrames()
    {
        std::vector<Frame> frames;
        for (const SentDatagram& sent : endpoint.takeSent()) {
            EXPECT_EQ(sent.port, kSacnPort);
            if (auto data = decodeDataPacket(sent.data); data.packet) {
                frames.push_back({sent.address, *data.packet});
                continue;
            }
            const auto discovery = decodeDiscoveryPacket(sent.data);
            if (!discovery.packet) {
                ADD_FAILURE() << "neither data nor discovery (" << sent.data.size() << " bytes to " << sent.address
                              << "): " << discovery.fault;
                continue;
            }
            EXPECT_EQ(discovery.packet->universes, std::vector<std::uint16_t>{sender.universe()});
            discoveries.push_back(sent.address);
        }
        return frames;
    }

    void setLevel(std::int64_t channel, std::uint8_t level)
    {
        const std::uint8_t values[] = {level};
        sender.setDMXvalues(channel, values);
    }

    FakeClock clock;
    FakeDatagramEndpoint endpoint;
    std::vector<std::string> errors;
    std::vector<std::string> discoveries;
    SacnSender sender;
};

TEST_F(SacnSenderTest, MulticastsOutOfTheChosenInterfaceToTheUniverseGroup)
{
    ASSERT_TRUE(sender.setUniverse(258));
    ASSERT_TRUE(sender.connect());
    EXPECT_EQ(endpoint.multicastInterface(), "10.0.0.5");
    setLevel(1, 255);

    const auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].address, "239.255.1.2");
    EXPECT_EQ(frames[0].packet.universe, 258);
    EXPECT_EQ(frames[0].packet.cid, kSenderCid);
    EXPECT_EQ(frames[0].packet.sourceName, "Quendal on test");
    EXPECT_EQ(frames[0].packet.priority, kDefaultPriority);
    EXPECT_EQ(frames[0].packet.levels.size(), 512u);
    EXPECT_EQ(frames[0].packet.levels[0], 255);
    EXPECT_EQ(discoveries, std::vector<std::string>{"239.255.250.214"});
}

TEST_F(SacnSenderTest, UnicastGoesToTheTypedHostAndNeedsNoInterface)
{
    sender.setDestination({"", "127.0.0.1", 55680});
    ASSERT_TRUE(sender.connect());
    setLevel(3, 9);
    const auto sent = endpoint.takeSent();
    ASSERT_FALSE(sent.empty());
    for (const auto& datagram : sent) {
        EXPECT_EQ(datagram.address, "127.0.0.1");
        EXPECT_EQ(datagram.port, 55680);
    }
    EXPECT_TRUE(endpoint.multicastInterface().empty());
}

TEST_F(SacnSenderTest, RefusesToMulticastWithoutAnInterfaceItCanUse)
{
    sender.setDestination({"", "", kSacnPort});
    EXPECT_FALSE(sender.connect());
    EXPECT_FALSE(endpoint.isBound());

    sender.setDestination({"10.9.9.9", "", kSacnPort});
    endpoint.refuseMulticastInterface("10.9.9.9");
    EXPECT_FALSE(sender.connect());
    EXPECT_FALSE(endpoint.isBound());
    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SacnSenderTest, BurstOfChangesKeepsTwentyFiveMillisecondsApartAndEndsOnTheNewestLevels)
{
    ASSERT_TRUE(sender.connect());
    takeFrames();
    std::vector<std::int64_t> sendTimesUs;
    std::uint8_t last = 0;
    for (int i = 0; i < 200; ++i) { // 1 kHz of changes for 200 ms
        last = static_cast<std::uint8_t>(i);
        setLevel(1, last);
        for (const auto& frame : takeFrames()) {
            static_cast<void>(frame);
            sendTimesUs.push_back(clock.nowMicroseconds());
        }
        clock.advanceMs(1);
        for (const auto& frame : takeFrames()) {
            static_cast<void>(frame);
            sendTimesUs.push_back(clock.nowMicroseconds());
        }
    }
    clock.advanceMs(30);
    const auto tail = takeFrames();
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail.back().packet.levels[0], last);

    ASSERT_GE(sendTimesUs.size(), 8u);
    EXPECT_LE(sendTimesUs.size(), 9u); // 200 ms / 25 ms, plus the first at once
    for (std::size_t i = 1; i < sendTimesUs.size(); ++i)
        EXPECT_GE(sendTimesUs[i] - sendTimesUs[i - 1], SacnSender::kMinimumSpacingUs);
}

TEST_F(SacnSenderTest, RepeatsTheLastFrameAtTheKeepAlivePeriodAndOffMeansOneSecond)
{
    sender.setKeepAlivePeriodMs(0);
    EXPECT_EQ(sender.keepAlivePeriodMs(), 1000);
    sender.setKeepAlivePeriodMs(2000);
    ASSERT_TRUE(sender.connect());
    setLevel(5, 77);
    ASSERT_EQ(takeFrames().size(), 1u);

    clock.advanceMs(1999);
    EXPECT_TRUE(takeFrames().empty());
    clock.advanceMs(1);
    auto repeated = takeFrames();
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0].packet.levels[4], 77);
    clock.advanceMs(2000);
    EXPECT_EQ(takeFrames().size(), 1u);

    // A change restarts the period from its own frame.
    clock.advanceMs(500);
    setLevel(5, 78);
    ASSERT_EQ(takeFrames().size(), 1u);
    clock.advanceMs(1999);
    EXPECT_TRUE(takeFrames().empty());
}

TEST_F(SacnSenderTest, AnnouncesTheUniverseEveryTenSecondsWhileConnected)
{
    ASSERT_TRUE(sender.setUniverse(7));
    ASSERT_TRUE(sender.connect());
    takeFrames();
    EXPECT_EQ(discoveries.size(), 1u);
    clock.advanceMs(30'000);
    takeFrames();
    EXPECT_EQ(discoveries.size(), 4u);

    sender.disconnect();
    takeFrames();
    clock.advanceMs(30'000);
    takeFrames();
    EXPECT_EQ(discoveries.size(), 4u);
}

TEST_F(SacnSenderTest, DisconnectSendsZerosThenThreeTerminatedPacketsAndStops)
{
    ASSERT_TRUE(sender.connect());
    setLevel(1, 200);
    setLevel(2, 100); // deferred: spacing
    takeFrames();
    sender.disconnect();

    const auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].packet.options & kOptionStreamTerminated, 0);
    for (const auto& frame : frames)
        EXPECT_EQ(frame.packet.levels, std::vector<std::uint8_t>(512, 0));
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].packet.options & kOptionStreamTerminated, kOptionStreamTerminated);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(frames[i].packet.sequence - frames[i - 1].packet.sequence), 1);
    EXPECT_FALSE(endpoint.isBound());
    EXPECT_FALSE(sender.isConnected());

    clock.advanceMs(20'000);
    EXPECT_TRUE(endpoint.sent().empty()); // no keep-alive, no discovery, no deferred frame
}

TEST_F(SacnSenderTest, SequenceRunsPerUniverseAndWraps)
{
    ASSERT_TRUE(sender.connect());
    for (int i = 0; i < 300; ++i) {
        setLevel(1, static_cast<std::uint8_t>((i + 1) % 2));
        clock.advanceMs(25);
    }
    auto frames = takeFrames();
    ASSERT_EQ(frames.size(), 300u);
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].packet.sequence, static_cast<std::uint8_t>(i)) << i;

    // Another universe starts its own count; the first one's terminated packets go on from
    // where its count stood.
    ASSERT_TRUE(sender.setUniverse(2));
    clock.advanceMs(25);
    frames = takeFrames();
    ASSERT_EQ(frames.size(), 5u); // zeros and three terminated on 1, then the new universe's frame
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frames[static_cast<std::size_t>(i)].packet.universe, 1);
        EXPECT_EQ(frames[static_cast<std::size_t>(i)].packet.sequence, static_cast<std::uint8_t>(300 + i));
    }
    EXPECT_EQ(frames[4].packet.universe, 2);
    EXPECT_EQ(frames[4].packet.sequence, 0);
}

TEST_F(SacnSenderTest, RefusesUniversesAndPrioritiesOutsideTheirRanges)
{
    for (const std::int64_t universe : {std::int64_t{0}, std::int64_t{64000}, std::int64_t{64214}, std::int64_t{-1},
                                        INT64_MAX})
        EXPECT_FALSE(sender.setUniverse(universe)) << universe;
    EXPECT_EQ(sender.universe(), 1);
    EXPECT_TRUE(sender.setUniverse(63999));

    for (const std::int64_t priority : {std::int64_t{-1}, std::int64_t{201}, INT64_MIN})
        EXPECT_FALSE(sender.setPriority(priority)) << priority;
    EXPECT_EQ(sender.priority(), kDefaultPriority);
    EXPECT_TRUE(sender.setPriority(0));
    EXPECT_TRUE(sender.setPriority(200));
}

TEST_F(SacnSenderTest, ChannelsOutsideTheUniverseAreIgnoredWithoutOverflow)
{
    const std::uint8_t values[] = {1, 2, 3};
    sender.setDMXvalues(511, values);
    EXPECT_EQ(sender.channelValue(511), 1);
    EXPECT_EQ(sender.channelValue(512), 2);
    sender.setDMXvalues(-1, values);
    EXPECT_EQ(sender.channelValue(1), 3);
    sender.setDMXvalues(INT64_MAX, values);
    sender.setDMXvalues(INT64_MIN, values);
    EXPECT_EQ(sender.channelValue(1), 3);
}

TEST_F(SacnSenderTest, ASendFailureIsReportedOncePerRun)
{
    ASSERT_TRUE(sender.connect());
    errors.clear();
    endpoint.failSends(101, "Network is unreachable");
    for (int i = 0; i < 5; ++i) {
        setLevel(1, static_cast<std::uint8_t>(i + 1));
        clock.advanceMs(30);
    }
    EXPECT_EQ(errors.size(), 1u);
    endpoint.clearSendFailure();
    setLevel(1, 99);
    endpoint.failSends(101, "Network is unreachable");
    clock.advanceMs(30);
    setLevel(1, 98);
    EXPECT_EQ(errors.size(), 2u);
}

} // namespace
} // namespace quendal::output::sacn
