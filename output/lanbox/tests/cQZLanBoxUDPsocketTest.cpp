#include "quendal/output/lanbox/cQZLanBoxUDPsocket.h"
#include "quendal/testing/NamedCases.h"
#include "quendal/testing/FakeDatagramEndpoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quendal::output::lanbox {
namespace {

using quendal::testing::PrintTo;

using Bytes = std::vector<std::uint8_t>;
using testing::FakeDatagramEndpoint;
using testing::SentDatagram;

constexpr std::uint16_t kPort = 4777;

class LanBoxSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        socket_.setErrorHandler([this](const SocketError& error) { errors_.push_back(error); });
    }

    // The sequence number of a sent message, big-endian at offset 2.
    static int sequenceOf(const SentDatagram& sent) { return (sent.data.at(2) << 8) | sent.data.at(3); }

    FakeDatagramEndpoint endpoint_;
    cQZLanBoxUDPsocket socket_{endpoint_, "127.0.0.1", kPort, "127.0.0.1"};
    std::vector<SocketError> errors_;
};

TEST_F(LanBoxSocket, FreshSocketSendsOneTwelveByteChannelWriteToTheLanBox)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(5, 200);

    ASSERT_EQ(endpoint_.sent().size(), 1u);
    const SentDatagram& sent = endpoint_.sent()[0];
    EXPECT_EQ(sent.address, "127.0.0.1");
    EXPECT_EQ(sent.port, kPort);
    const Bytes expected{
        0xC0, 0xB7, // packet header
        0x00, 0x01, // sequence number: the first message
        0xCA, 0xFE, // message code: channel write
        0x00, 0x07, // length: code, length, channel and level
        0x00, 0x05, // channel 5
        0xC8,       // level 200
        0x00,       // padding, not counted in the length
    };
    EXPECT_EQ(sent.data, expected);
    EXPECT_EQ(socket_.packetsSent(), 1);
}

struct LevelCase {
    std::string name;
    std::int64_t level;
    std::uint8_t sent;
};

class LanBoxLevel : public LanBoxSocket, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LanBoxLevel, IsClampedToADMXLevel)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(5, GetParam().level);
    ASSERT_EQ(endpoint_.sent().size(), 1u);
    EXPECT_EQ(endpoint_.sent()[0].data.at(10), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LanBoxLevel,
    ::testing::Values(LevelCase{"AboveFull", 300, 0xFF}, LevelCase{"Negative", -4, 0x00},
                      LevelCase{"Full", 255, 0xFF}, LevelCase{"Zero", 0, 0x00},
                      LevelCase{"Largest", std::numeric_limits<std::int64_t>::max(), 0xFF},
                      LevelCase{"Smallest", std::numeric_limits<std::int64_t>::min(), 0x00}),
    quendal::testing::caseName);

struct ChannelCase {
    std::string name;
    std::int64_t channel;
    bool sent;
    std::uint8_t high = 0; // the channel field when sent
    std::uint8_t low = 0;
};

class LanBoxChannel : public LanBoxSocket, public ::testing::WithParamInterface<ChannelCase> {};

// A channel outside 1-512 sends nothing, yet the next message shows its number used up.
TEST_P(LanBoxChannel, OutsideOneTo512SendsNothingButUsesASequenceNumber)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(GetParam().channel, 100);
    socket_.setDMXvalue(7, 1);

    const std::vector<SentDatagram>& sent = endpoint_.sent();
    ASSERT_EQ(sent.size(), GetParam().sent ? 2u : 1u);
    EXPECT_EQ(sequenceOf(sent.back()), 2);
    if (GetParam().sent) {
        EXPECT_EQ(sent[0].data.at(8), GetParam().high);
        EXPECT_EQ(sent[0].data.at(9), GetParam().low);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, LanBoxChannel,
    ::testing::Values(ChannelCase{"First", 1, true, 0x00, 0x01}, ChannelCase{"Last", 512, true, 0x02, 0x00},
                      ChannelCase{"Zero", 0, false}, ChannelCase{"PastLast", 513, false},
                      ChannelCase{"Negative", -1, false},
                      ChannelCase{"WouldWrapToChannel1In16Bits", 65537, false}),
    quendal::testing::caseName);

TEST_F(LanBoxSocket, SequenceNumberWrapsToZeroAtThe65536thMessage)
{
    ASSERT_TRUE(socket_.connect());
    for (int i = 0; i < 65535; ++i) {
        socket_.setDMXvalue(0, 0); // built, not sent
    }
    EXPECT_EQ(socket_.packetsSent(), 65535);

    socket_.setDMXvalue(1, 9);
    socket_.setDMXvalue(1, 9);

    ASSERT_EQ(endpoint_.sent().size(), 2u);
    EXPECT_EQ(sequenceOf(endpoint_.sent()[0]), 0);
    EXPECT_EQ(sequenceOf(endpoint_.sent()[1]), 1);
    EXPECT_EQ(socket_.packetsSent(), 1);
}

TEST_F(LanBoxSocket, MultiChannelMessagesCarryTheirOwnLengthAndShareTheSequence)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(10, Bytes{0x01, 0x02, 0x03});
    socket_.setDMXvalue(512, Bytes{0xAA});
    socket_.setDMXvalue(3, 4);

    ASSERT_EQ(endpoint_.sent().size(), 3u);
    const Bytes three{
        0xC0, 0xB7,       // packet header
        0x00, 0x01,       // sequence number
        0xCA, 0xFE,       // message code
        0x00, 0x09,       // length: three levels + 6
        0x00, 0x0A,       // first channel 10
        0x01, 0x02, 0x03, // levels of channels 10, 11, 12
    };
    EXPECT_EQ(endpoint_.sent()[0].data, three);
    const Bytes one{
        0xC0, 0xB7, // packet header
        0x00, 0x02, // sequence number
        0xCA, 0xFE, // message code
        0x00, 0x07, // length: one level + 6
        0x02, 0x00, // first channel 512
        0xAA,       // level
    };
    EXPECT_EQ(endpoint_.sent()[1].data, one);
    EXPECT_EQ(sequenceOf(endpoint_.sent()[2]), 3);
}

TEST_F(LanBoxSocket, MultiChannelMessageOutsideTheChannelsSendsNothingButUsesASequenceNumber)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(0, Bytes{0x01, 0x02});
    socket_.setDMXvalue(513, Bytes{0x01});
    socket_.setDMXvalue(1, 1);

    ASSERT_EQ(endpoint_.sent().size(), 1u);
    EXPECT_EQ(sequenceOf(endpoint_.sent()[0]), 3);
}

TEST_F(LanBoxSocket, AddressAndPortChangesWhileBoundTakeEffectWithTheNextMessage)
{
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(1, 1);
    socket_.setDestinationAddress("127.0.0.9");
    socket_.setDMXvalue(1, 2);
    socket_.setPort(5000);
    socket_.setDMXvalue(1, 3);

    const std::vector<SentDatagram>& sent = endpoint_.sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].address, "127.0.0.1");
    EXPECT_EQ(sent[1].address, "127.0.0.9");
    EXPECT_EQ(sent[1].port, kPort);
    EXPECT_EQ(sent[2].port, 5000);
    EXPECT_EQ(endpoint_.localPort(), kPort); // still bound where it was until the next connect
}

TEST_F(LanBoxSocket, PortsOutsideTheUDPRangeAreIgnored)
{
    socket_.setPort(70000);
    EXPECT_EQ(socket_.port(), kPort);
    socket_.setPort(-1);
    EXPECT_EQ(socket_.port(), kPort);
    socket_.setPort(0);
    EXPECT_EQ(socket_.port(), 0);
}

TEST_F(LanBoxSocket, UnboundSocketSendsAndReportsNothingAndKeepsCountingAcrossReconnects)
{
    EXPECT_FALSE(socket_.isConnected());
    socket_.setDMXvalue(1, 1);
    socket_.setDMXvalue(1, Bytes{0x01});
    EXPECT_TRUE(endpoint_.sent().empty());

    ASSERT_TRUE(socket_.connect());
    EXPECT_TRUE(socket_.isConnected());
    EXPECT_EQ(endpoint_.boundAddress(), "127.0.0.1");
    EXPECT_EQ(endpoint_.localPort(), kPort);
    socket_.setDMXvalue(1, 1);
    socket_.disconnect();
    EXPECT_FALSE(socket_.isConnected());
    socket_.setDMXvalue(1, 1);
    ASSERT_TRUE(socket_.connect());
    socket_.setDMXvalue(1, 1);

    const std::vector<SentDatagram>& sent = endpoint_.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sequenceOf(sent[0]), 3);
    EXPECT_EQ(sequenceOf(sent[1]), 5);
    EXPECT_TRUE(errors_.empty());
}

TEST(LanBoxSocketConstruction, DefaultsComeFromTheNetworkDefaultsAndOpenIsRaisedOnce)
{
    FakeDatagramEndpoint endpoint;
    int opened = 0;
    cQZLanBoxUDPsocket socket(endpoint, kLanBoxDefaultAddress, kLanBoxDefaultPort, kLanBoxBindAddress,
                              [&] { ++opened; });

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(socket.destinationAddress(), "192.168.1.77");
    EXPECT_EQ(socket.port(), 4777);
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(socket.packetsSent(), 0);
    ASSERT_TRUE(socket.connect());
    EXPECT_EQ(endpoint.boundAddress(), "0.0.0.0");
    EXPECT_EQ(endpoint.localPort(), 4777);
}

TEST_F(LanBoxSocket, SocketErrorsReachTheOwnerUnchangedAndStayUntilTheNextConnect)
{
    ASSERT_TRUE(socket_.connect());
    endpoint_.raiseError(7, "Network unreachable");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].number, 7);
    EXPECT_EQ(errors_[0].message, "Network unreachable");
    EXPECT_EQ(socket_.lastErrorCode(), 7);

    ASSERT_TRUE(socket_.connect());
    EXPECT_EQ(socket_.lastErrorCode(), 0);

    endpoint_.failSends(6, "Datagram was too large to send");
    socket_.setDMXvalue(1, 0);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[1].number, 6);
    EXPECT_EQ(errors_[1].message, "Datagram was too large to send");
    EXPECT_EQ(socket_.lastErrorCode(), 6);
}

TEST_F(LanBoxSocket, FailedBindIsReportedAndLeavesTheSocketUnbound)
{
    endpoint_.failNextBind(8, "The bound address is already in use");

    EXPECT_FALSE(socket_.connect());

    EXPECT_FALSE(socket_.isConnected());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].message, "The bound address is already in use");
    EXPECT_EQ(socket_.lastErrorCode(), 8);
}

TEST(LanBoxSocketLifetime, DestructionClosesTheEndpointAndStopsForwardingItsErrors)
{
    FakeDatagramEndpoint endpoint;
    int errors = 0;
    {
        cQZLanBoxUDPsocket socket(endpoint, "127.0.0.1");
        socket.setErrorHandler([&](const SocketError&) { ++errors; });
        ASSERT_TRUE(socket.connect());
    }
    EXPECT_FALSE(endpoint.isBound());
    endpoint.raiseError(1, "late");
    EXPECT_EQ(errors, 0);
}

} // namespace
} // namespace quendal::output::lanbox
