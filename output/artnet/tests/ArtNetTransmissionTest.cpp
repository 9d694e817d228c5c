#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;

using testsupport::ArtNetSocketTest;
using testsupport::Bytes;
using testsupport::NodeReply;
using testsupport::outputNode;

// Connected, with one node whose only output is the wanted port address, and the first
// frame long past so the next write goes out at once.
class ArtNetTransmission : public ArtNetSocketTest {
protected:
    void SetUp() override
    {
        connectAndForgetPoll();
        reply(outputNode(10));
        ASSERT_EQ(socket.DMXdestinationIndex(), 0);
        takeEvents();
    }

    void write(std::int64_t channel, std::uint8_t level) { socket.setDMXvalues(channel, Bytes{level}); }

    Bytes lastFrame() const
    {
        const auto sent = frames();
        return sent.empty() ? Bytes{} : sent.back().data;
    }
};

TEST_F(ArtNetTransmission, FrameCarriesHeaderPortAddressAndAllChannels)
{
    NodeReply node = outputNode(20);
    node.netSwitch = 1;
    node.subSwitch = 2;
    node.swOut[0] = 3;
    reply(node);
    socket.setDMXdestinationIndex(1);

    write(1, 0xFF);

    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].address, "2.0.0.20");
    EXPECT_EQ(frames()[0].port, 6454);
    Bytes expected{
        'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
        0x00, 0x50,                              // OpDMX, little-endian
        0x00, 0x0E,                              // ProtVerHi, ProtVerLo 14
        0x01,                                    // Sequence: first frame
        0x00,                                    // Physical
        0x23,                                    // SubUni: Sub-Net 2, Universe 3
        0x01,                                    // Net 1
        0x02, 0x00,                              // Length 512, high byte first
        0xFF,                                    // channel 1
    };
    expected.resize(530, 0x00); // channels 2-512
    EXPECT_EQ(lastFrame(), expected);
}

TEST_F(ArtNetTransmission, WritesWithin25msShareOneDeferredFrame)
{
    write(1, 10); // long after any frame: at once
    ASSERT_EQ(frames().size(), 1u);

    clock.advanceMs(5);
    write(2, 20); // 5 ms later: deferred by 20 ms
    clock.advanceMs(10);
    write(3, 30); // only updates the buffer
    clock.advanceMs(9);
    EXPECT_EQ(frames().size(), 1u);

    clock.advanceMs(1); // 25 ms after the first frame

    ASSERT_EQ(frames().size(), 2u);
    const Bytes frame = lastFrame();
    EXPECT_EQ(Bytes(frame.begin() + 18, frame.begin() + 21), (Bytes{10, 20, 30}));
    EXPECT_FALSE(socket.isSendDMXdataWaiting());
}

TEST_F(ArtNetTransmission, WriteAlmost25msLaterIsSentAtTheNextTurnOfTheLoop)
{
    write(1, 10);
    clock.advanceMicroseconds(24'600);

    write(1, 11);
    EXPECT_EQ(frames().size(), 1u); // never from inside the write

    clock.runDue();
    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ArtNetTransmission, SequenceRunsOneTo255AndSkipsZero)
{
    std::vector<std::uint8_t> sequences;
    for (int i = 0; i < 257; ++i) {
        if (i % 40 == 0) {
            reply(outputNode(10)); // keeps the node from timing out
        }
        write(1, static_cast<std::uint8_t>(i));
        clock.advanceMs(25);
    }
    for (const auto& frame : frames()) {
        sequences.push_back(frame.data[12]);
    }

    ASSERT_EQ(sequences.size(), 257u);
    EXPECT_EQ(sequences[0], 1);
    EXPECT_EQ(sequences[254], 255);
    EXPECT_EQ(sequences[255], 1);
    EXPECT_EQ(sequences[256], 2);
}

TEST_F(ArtNetTransmission, SequenceContinuesAcrossReconnects)
{
    write(1, 1);
    write(1, 2);
    clock.advanceMs(25);
    socket.disconnect();
    connectAndForgetPoll();
    reply(outputNode(10));
    clock.advanceMs(25);

    write(1, 3);

    EXPECT_EQ(lastFrame()[12], 3);
    EXPECT_EQ(lastFrame()[18], 3);
}

struct ChannelRangeCase {
    const char* name;
    std::int64_t start;
    std::size_t count;
    std::vector<std::int64_t> expectedWritten; // channels that end up non-zero
};

class ArtNetChannelRange : public ArtNetTransmission, public ::testing::WithParamInterface<ChannelRangeCase> {};

TEST_P(ArtNetChannelRange, OnlyChannelBytesAreEverWritten)
{
    const ChannelRangeCase& t = GetParam();

    socket.setDMXvalues(t.start, Bytes(t.count, 0x77));

    std::vector<std::int64_t> written;
    for (std::int64_t ch = 1; ch <= 512; ++ch) {
        if (socket.DMXchannelValue(ch) != 0) {
            written.push_back(ch);
        }
    }
    EXPECT_EQ(written, t.expectedWritten);
    ASSERT_EQ(frames().size(), 1u);
    const Bytes frame = lastFrame();
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 18),
              (Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 0, 0x00, 0x00, 0x02, 0x00}));
}

std::vector<std::int64_t> channels(std::int64_t first, std::int64_t last)
{
    std::vector<std::int64_t> result;
    for (std::int64_t ch = first; ch <= last; ++ch) {
        result.push_back(ch);
    }
    return result;
}

INSTANTIATE_TEST_SUITE_P(
    ArtNet, ArtNetChannelRange,
    ::testing::Values(ChannelRangeCase{"LastChannelDropsTheOverflow", 512, 2, {512}},
                      ChannelRangeCase{"WholeUniverse", 1, 512, channels(1, 512)},
                      ChannelRangeCase{"MoreThanAUniverse", 1, 600, channels(1, 512)},
                      ChannelRangeCase{"StartZeroLosesTheFirstValue", 0, 3, {1, 2}},
                      ChannelRangeCase{"NegativeStartKeepsWhatLandsOnChannels", -5, 10, {1, 2, 3, 4}},
                      ChannelRangeCase{"LowestStart", std::numeric_limits<std::int64_t>::min(), 600, {}},
                      ChannelRangeCase{"PastTheLastChannel", 513, 4, {}},
                      ChannelRangeCase{"HighestStart", std::numeric_limits<std::int64_t>::max(), 4, {}},
                      ChannelRangeCase{"NoValues", 1, 0, {}}),
    quendal::testing::caseName);

TEST_F(ArtNetTransmission, ChannelQueries)
{
    write(1, 200);
    write(512, 7);

    EXPECT_EQ(socket.DMXchannelValue(1), 200);
    EXPECT_EQ(socket.DMXchannelValue(512), 7);
    EXPECT_EQ(socket.DMXchannelValue(0), 0);
    EXPECT_EQ(socket.DMXchannelValue(513), 0);
    const auto all = socket.DMXallChannelValues();
    ASSERT_EQ(all.size(), 512u);
    EXPECT_EQ(all.front(), 200);
    EXPECT_EQ(all.back(), 7);
}

TEST_F(ArtNetTransmission, LevelsWrittenWithoutADestinationGoOutWithTheNextFrame)
{
    socket.setDMXdestinationUniverse(4); // nothing matches: selection -1
    takeEvents();
    endpoint.takeSent();

    write(1, 50);
    clock.advanceMs(100);
    write(2, 60);
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(takeEvents().empty());

    NodeReply node = outputNode(11);
    node.swOut[0] = 4;
    reply(node);
    write(3, 70);

    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].address, "2.0.0.11");
    const Bytes frame = lastFrame();
    EXPECT_EQ(Bytes(frame.begin() + 18, frame.begin() + 21), (Bytes{50, 60, 70}));
}

TEST_F(ArtNetTransmission, DeferredSendWithNobodyToSendToDoesNotBlockLaterWrites)
{
    write(1, 1);
    clock.advanceMs(5);
    write(1, 2); // deferred
    socket.disconnect();
    clock.advanceMs(20); // the deferred send finds the socket closed
    EXPECT_FALSE(socket.isSendDMXdataWaiting());

    connectAndForgetPoll();
    reply(outputNode(10));
    write(1, 3);

    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(lastFrame()[18], 3);
}

TEST_F(ArtNetTransmission, RefusedSendsAreDiagnosticsOnly)
{
    socket.debugMode = true;
    socket.setDMXdestinationNet(3);
    takeEvents();
    write(1, 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 0 setDMXvalues: invalid DMXselectedDestinationIndex "
                                                      "or no available DMXdestinations."}));
    clock.advanceMs(25);
    socket.disconnect();
    takeEvents();

    write(1, 2);

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 0 setDMXvalues: cQZArtNetSocket not connected."}));
    EXPECT_TRUE(frames().empty());
    EXPECT_EQ(socket.DMXchannelValue(1), 2);
}

TEST_F(ArtNetTransmission, DirectSendTakesOverAPendingDeferredOne)
{
    write(1, 1);
    clock.advanceMs(5);
    write(1, 2);

    socket.sendDMXdata();
    clock.advanceMs(100);

    EXPECT_EQ(frames().size(), 2u);
}

TEST_F(ArtNetTransmission, SendErrorsGoThroughTheErrorEvent)
{
    endpoint.failSends(101, "Network unreachable");

    write(1, 1);

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 101 Runtime exception 101: Network unreachable"}));
}

} // namespace
} // namespace quendal::output::artnet
