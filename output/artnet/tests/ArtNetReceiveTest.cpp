/*
 * Drives the socket's receive path and lifecycle through a fake endpoint and a fake clock. The
 * ArtNetReceive fixture connects and discards the connect poll before each test, so sent() holds
 * only what the test caused. Receive tests check the answer to another controller's poll, the
 * version check, the skipping of the socket's own broadcasts and the owner's
 * debugArtNetPacketReceived hook. They also check dispatch of DMX and other opcodes to events and
 * that malformed datagrams change nothing. The lifecycle tests use ArtNetSocketTest directly and
 * cover binding, the poll timer, receive-buffer size, bind and socket errors, sending while
 * unbound, and the events at construction and destruction.
 */
#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;

using testsupport::ArtNetSocketTest;
using testsupport::artPollFromController;
using testsupport::Bytes;
using testsupport::makePollReply;
using testsupport::outputNode;

class ArtNetReceive : public ArtNetSocketTest {
protected:
    void SetUp() override { connectAndForgetPoll(); }
};

TEST_F(ArtNetReceive, PollFromAnotherControllerIsAnsweredWithOneReply)
{
    // These handlers supply the names written into the reply at offsets 26 and 44.
    socket.events().returnShortName = [] { return std::string("Desk"); };
    socket.events().returnLongName = [] { return std::string("Quendal"); };

    endpoint.inject("2.0.0.50", 6454, artPollFromController());

    ASSERT_EQ(endpoint.sent().size(), 1u);
    const auto& reply = endpoint.sent()[0];
    EXPECT_EQ(reply.address, "2.255.255.255");
    EXPECT_EQ(reply.port, 6454);
    ASSERT_EQ(reply.data.size(), 239u);
    // Bytes 8 to 13 hold the OpPollReply opcode followed by the local address 2.0.0.1.
    EXPECT_EQ(Bytes(reply.data.begin() + 8, reply.data.begin() + 14), (Bytes{0x00, 0x21, 2, 0, 0, 1}));
    // The names are read up to their first zero byte, so each is written NUL-terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply.data[26])), "Desk");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&reply.data[44])), "Quendal");
    // Answering a poll raises no events.
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ArtNetReceive, ReplyToPollWithoutNameHandlersHasEmptyNames)
{
    endpoint.inject("2.0.0.50", 6454, artPollFromController());

    ASSERT_EQ(endpoint.sent().size(), 1u);
    const auto& data = endpoint.sent()[0].data;
    // Without name handlers, both name fields, offsets 26 to 107, are all zero.
    EXPECT_TRUE(std::all_of(data.begin() + 26, data.begin() + 108, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(ArtNetReceive, LocalAddressThatIsNotAnIPaddressIsReportedAndSentAsZero)
{
    endpoint.setLocalAddress("localhost");

    endpoint.inject("2.0.0.50", 6454, artPollFromController());

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 0 Invalid IP Address detected in IPAddressStringToBinary"}));
    ASSERT_EQ(endpoint.sent().size(), 1u);
    EXPECT_EQ(Bytes(endpoint.sent()[0].data.begin() + 10, endpoint.sent()[0].data.begin() + 14), (Bytes{0, 0, 0, 0}));
}

TEST_F(ArtNetReceive, OldProtocolVersionDroppedOnlyWhileStrict)
{
    // debugMode makes the dropped version-13 poll raise a diagnostic. Turning strictness off lets
    // the same poll be answered.
    socket.debugMode = true;
    endpoint.inject("2.0.0.50", 6454, artPollFromController(13));
    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{
                                "QZerror 0 Packet recieved with ArtNet version number below 14 - ignoring this, as "
                                "required by the ArtNet specification."}));

    socket.strictlyEnforceArtNetVersion = false;
    endpoint.inject("2.0.0.50", 6454, artPollFromController(13));
    EXPECT_EQ(endpoint.sent().size(), 1u);
}

TEST_F(ArtNetReceive, PollReplyWithVersionLikeBytesIsStillProcessed)
{
    auto node = outputNode(10);
    // The version check must skip poll replies, since their bytes 10 and 11 are an IP. Otherwise a
    // node at 0.13.x.x would be dropped.
    node.ip = {0, 13, 0, 10}; // offsets 10-11 read as ProtVerHi 0, ProtVerLo 13
    endpoint.inject("2.0.0.10", 6454, makePollReply(node));

    EXPECT_EQ(socket.nodeCount(), 1);
    EXPECT_EQ(socket.nodeIPaddress(0), "0.13.0.10");
}

// Datagrams from one of the socket's own addresses on port 6454 are dropped before the hook is
// offered them. From any other port, the same address is handled.
TEST_F(ArtNetReceive, OwnBroadcastsAreNotProcessed)
{
    bool offered = false;
    socket.events().debugArtNetPacketReceived = [&offered](opCode, std::span<const std::uint8_t>) {
        offered = true;
        return false;
    };
    endpoint.addOwnAddress("192.0.2.7");

    endpoint.inject("2.0.0.1", 6454, artPollFromController());   // our local address
    endpoint.inject("192.0.2.7", 6454, artPollFromController()); // another of our interfaces
    EXPECT_FALSE(offered);
    EXPECT_TRUE(endpoint.sent().empty());

    // Another program on this machine polls from its own port and gets an answer.
    endpoint.inject("2.0.0.1", 50000, artPollFromController());
    EXPECT_TRUE(offered);
    EXPECT_EQ(endpoint.sent().size(), 1u);
}

// Own addresses are re-read once per poll: once at connect and once more for each of the two timed
// polls, never per datagram.
TEST_F(ArtNetReceive, OwnAddressesAreReadAgainAtEveryPollAndNotPerDatagram)
{
    const int atConnect = endpoint.ownAddressRefreshes();
    EXPECT_EQ(atConnect, 1) << "the poll at connect reads them";
    for (int i = 0; i < 50; ++i)
        endpoint.inject("2.0.0.10", 6454, makePollReply(outputNode(10)));
    EXPECT_EQ(endpoint.ownAddressRefreshes(), atConnect);

    clock.advanceMs(2000);
    clock.advanceMs(2000);
    EXPECT_EQ(polls().size(), 2u);
    EXPECT_EQ(endpoint.ownAddressRefreshes(), atConnect + 2);
}

// The hook sees each packet's opcode and data first. Returning true consumes it, so the first poll
// goes unanswered, and returning false lets normal handling send the reply.
TEST_F(ArtNetReceive, OwnerCanTakeAPacketBeforeItIsHandled)
{
    std::vector<std::pair<opCode, std::size_t>> offered;
    bool take = true;
    socket.events().debugArtNetPacketReceived = [&](opCode code, std::span<const std::uint8_t> d) {
        offered.emplace_back(code, d.size());
        return take;
    };

    endpoint.inject("2.0.0.50", 6454, artPollFromController());
    EXPECT_TRUE(endpoint.sent().empty());

    take = false;
    endpoint.inject("2.0.0.50", 6454, artPollFromController());
    EXPECT_EQ(endpoint.sent().size(), 1u);
    EXPECT_EQ(offered, (std::vector<std::pair<opCode, std::size_t>>{{opCode::OpPoll, 12}, {opCode::OpPoll, 12}}));
}

// The ID must end in a zero byte, so a 1 at byte 7 fails the check before the hook is offered the
// packet.
TEST_F(ArtNetReceive, ByteSevenNotZeroIsNotArtNet)
{
    bool offered = false;
    socket.events().debugArtNetPacketReceived = [&offered](opCode, std::span<const std::uint8_t>) {
        offered = true;
        return false;
    };
    Bytes poll = artPollFromController();
    poll[7] = 0x01;

    endpoint.inject("2.0.0.50", 6454, poll);

    EXPECT_FALSE(offered);
    EXPECT_TRUE(endpoint.sent().empty());
}

// Opcodes are little-endian at bytes 8 and 9. 0x5000 goes to unhandledDMXpacketReceived and 0x5200
// to unhandledArtNetPacketReceived as OpSync, each with the bytes from offset 12 on, {7, 0, 0x23,
// 1} and {0xAA}.
TEST_F(ArtNetReceive, DmxAndOtherPacketsGoToTheirEventsFromOffsetTwelve)
{
    Bytes dmxData;
    std::vector<std::pair<opCode, Bytes>> other;
    socket.events().unhandledDMXpacketReceived = [&](std::span<const std::uint8_t> d) { dmxData.assign(d.begin(), d.end()); };
    socket.events().unhandledArtNetPacketReceived = [&](opCode code, std::span<const std::uint8_t> d) {
        other.emplace_back(code, Bytes(d.begin(), d.end()));
    };

    endpoint.inject("2.0.0.50", 6454, Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 7, 0, 0x23, 1});
    endpoint.inject("2.0.0.50", 6454, Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x52, 0, 14, 0xAA});

    EXPECT_EQ(dmxData, (Bytes{7, 0, 0x23, 1}));
    EXPECT_EQ(other, (std::vector<std::pair<opCode, Bytes>>{{opCode::OpSync, Bytes{0xAA}}}));
}

// An unknown opcode is dropped silently. Only under debugMode does it raise its two diagnostics,
// and it never reaches the unhandled-packet event.
TEST_F(ArtNetReceive, UnknownOpCodeIsOnlyADiagnostic)
{
    const Bytes unknown{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x50, 0x00, 0, 14};
    bool unhandledRaised = false;
    socket.events().unhandledArtNetPacketReceived = [&](opCode, std::span<const std::uint8_t>) { unhandledRaised = true; };

    endpoint.inject("2.0.0.50", 6454, unknown);
    EXPECT_TRUE(takeEvents().empty());

    socket.debugMode = true;
    endpoint.inject("2.0.0.50", 6454, unknown);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 0 Unknown opCode in getOpCode method.",
                                                      "QZerror 0 Unrecognised OpCode in DataAvailable event."}));
    EXPECT_FALSE(unhandledRaised);
}

// One readiness event drains all three datagrams: two nodes are added, one poll is answered and
// nothing stays pending.
TEST_F(ArtNetReceive, EveryWaitingDatagramIsReadInOneEvent)
{
    endpoint.injectBatch({{"2.0.0.10", 6454, makePollReply(outputNode(10))},
                          {"2.0.0.50", 6454, artPollFromController()},
                          {"2.0.0.11", 6454, makePollReply(outputNode(11))}});

    EXPECT_EQ(socket.nodeCount(), 2);
    EXPECT_EQ(endpoint.sent().size(), 1u);
    EXPECT_FALSE(endpoint.hasPendingDatagram());
}

struct JunkCase {
    const char* name;
    Bytes datagram;
};

// Byte 18 is set to 0x7F before cutting, so any read of that byte by a partial parse would show up
// as moved destinations.
Bytes truncatedReply(std::size_t size)
{
    Bytes reply = makePollReply(outputNode(10, 4));
    reply[18] = 0x7F; // a Net that would move node 10's destinations if it were read
    reply.resize(size);
    return reply;
}

// Pads a valid 2-output reply to 4000 bytes with 0xEE to check that extra length is tolerated.
Bytes oversizedReply()
{
    Bytes reply = makePollReply(outputNode(12, 2));
    reply.resize(4000, 0xEE);
    return reply;
}

// Inherits ArtNetReceive's SetUp, so each junk case starts connected with its connect poll
// discarded.
class ArtNetJunk : public ArtNetReceive, public ::testing::WithParamInterface<JunkCase> {};

// Sets up one node with two destinations and index 1 selected, then snapshots both entries and
// clears events and sends. Whatever the junk is, none of this may change, and no event or datagram
// may follow.
TEST_P(ArtNetJunk, LeavesNodesDestinationsAndSelectionAlone)
{
    reply(outputNode(10, 2));
    socket.setDMXdestinationIndex(1);
    const auto destinations = std::vector{socket.DMXdestination(0), socket.DMXdestination(1)};
    takeEvents();
    endpoint.takeSent();

    endpoint.inject("2.0.0.10", 6454, GetParam().datagram);

    EXPECT_EQ(socket.nodeCount(), 1);
    ASSERT_EQ(socket.DMXdestinationCount(), 2);
    EXPECT_EQ(socket.DMXdestination(0), destinations[0]);
    EXPECT_EQ(socket.DMXdestination(1), destinations[1]);
    EXPECT_EQ(socket.DMXdestinationIndex(), 1);
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(endpoint.sent().empty());
}

// Replies of 12, 13 and 193 bytes are rejected, and the next test shows 194 is the shortest one
// accepted.
INSTANTIATE_TEST_SUITE_P(
    ArtNet, ArtNetJunk,
    ::testing::Values(JunkCase{"Empty", {}},
                      JunkCase{"Runt", Bytes{'A', 'r', 't'}},
                      JunkCase{"ElevenByteReplyHeader", Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x21, 2}},
                      JunkCase{"ReplyHeaderOnly", truncatedReply(12)},
                      JunkCase{"ReplyCutBeforeAddressEnds", truncatedReply(13)},
                      JunkCase{"ReplyCutBeforeLastSwOut", truncatedReply(193)},
                      JunkCase{"RandomBytes", Bytes(600, 0xA5)},
                      JunkCase{"DmxFromNode", Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14}}),
    quendal::testing::caseName);

TEST_F(ArtNetReceive, OversizedReplyIsAccepted)
{
    endpoint.inject("2.0.0.12", 6454, oversizedReply());

    EXPECT_EQ(socket.nodeCount(), 1);
    EXPECT_EQ(socket.DMXdestinationCount(), 2);
}

// At 194 bytes the last SwOut is present, so all four ports are listed and port 3 gets universe 3.
TEST_F(ArtNetReceive, ShortestCompleteReplyIsAccepted)
{
    endpoint.inject("2.0.0.10", 6454, truncatedReply(194));

    EXPECT_EQ(socket.nodeCount(), 1);
    EXPECT_EQ(socket.DMXdestinationCount(), 4);
    EXPECT_EQ(socket.DMXdestination(3).universe, 3);
}

// --- lifecycle and socket errors ---

TEST_F(ArtNetSocketTest, ConnectBindsPollsAndRepeatsEveryTwoSeconds)
{
    ASSERT_TRUE(socket.connect());

    EXPECT_EQ(endpoint.boundAddress(), "0.0.0.0");
    EXPECT_EQ(endpoint.localPort(), 6454);
    ASSERT_EQ(endpoint.sent().size(), 1u);
    EXPECT_EQ(endpoint.sent()[0].address, "2.255.255.255");
    EXPECT_EQ(endpoint.sent()[0].port, 6454);
    EXPECT_EQ(endpoint.sent()[0].data, (Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0x48, 0x10}));

    clock.advanceMs(1999);
    EXPECT_EQ(polls().size(), 1u);
    clock.advanceMs(1);
    EXPECT_EQ(polls().size(), 2u);
    clock.advanceMs(4000);
    EXPECT_EQ(polls().size(), 4u);
}

TEST_F(ArtNetSocketTest, ConnectAsksForAReceiveBufferThatHoldsABurstOfReplies)
{
    // The receive buffer size is 0 before connecting. Connect asks for 2 MiB and reports what the
    // endpoint actually granted.
    EXPECT_EQ(socket.receiveBufferBytes(), 0);
    endpoint.limitReceiveBuffer(425984); // what Linux grants under its usual cap

    ASSERT_TRUE(socket.connect());

    EXPECT_EQ(endpoint.requestedReceiveBufferBytes(), 2 * 1024 * 1024);
    EXPECT_EQ(socket.receiveBufferBytes(), 425984);
}

TEST_F(ArtNetSocketTest, BindFailureIsReportedAndLeavesTheSocketIdle)
{
    // A failed bind makes connect return false with the code and text in QZerror. No timer is
    // started, so nothing is sent or raised later.
    endpoint.failNextBind(10048, "Address already in use");

    EXPECT_FALSE(socket.connect());

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 10048 Runtime exception 10048: Address already in use"}));
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    clock.advanceMs(5000);
    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_TRUE(takeEvents().empty());
}

// A repeat of the same code within 2 s of its last occurrence is held back, even if that
// occurrence was itself held back. So code 5 is raised at 0 and held at 1.5 and 3.0 s. Code 7 gets
// through at 3.0, and again at 5.0 s, a full 2 s later.
TEST_F(ArtNetSocketTest, RecurringSocketErrorIsReportedOncePerTwoSeconds)
{
    endpoint.raiseError(5, "Host unreachable");
    clock.advanceMs(1500);
    endpoint.raiseError(5, "Host unreachable"); // 1.5 s after the last: held back
    clock.advanceMs(1500);
    endpoint.raiseError(5, "Host unreachable"); // 1.5 s after the held-back one: still held back
    endpoint.raiseError(7, "Network down");     // a different error always gets through
    clock.advanceMs(2000);
    endpoint.raiseError(7, "Network down"); // a full 2 s later

    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 5 Runtime exception 5: Host unreachable",
                                                      "QZerror 7 Runtime exception 7: Network down",
                                                      "QZerror 7 Runtime exception 7: Network down"}));
}

TEST_F(ArtNetSocketTest, NothingIsSentWhileUnbound)
{
    socket.debugMode = true;

    // While unbound, sendPoll raises a diagnostic under debugMode, sendPollReply is silent and
    // neither sends.
    socket.sendPoll();
    socket.sendPollReply();

    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"QZerror 0 SendPoll: cQZArtNetSocket couldn't connect."}));
}

TEST(ArtNetSocketLifetime, OpenAtConstructionClosingAtDestruction)
{
    testing::FakeClock clock;
    testing::FakeDatagramEndpoint endpoint;
    std::vector<std::string> seen;
    cQZArtNetSocketEvents events;
    events.open = [&seen] { seen.push_back("open"); };
    events.closing = [&seen] { seen.push_back("closing"); };
    {
        // open is raised inside the constructor. Leaving the block raises closing, unbinds the
        // endpoint and cancels every timer.
        cQZArtNetSocket_monoport socket(endpoint, clock, clock, clock, {}, events);
        EXPECT_EQ(seen, (std::vector<std::string>{"open"}));
        ASSERT_TRUE(socket.connect());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "closing"}));
    EXPECT_FALSE(endpoint.isBound());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    endpoint.raiseError(1, "after the socket is gone"); // must not reach the destroyed socket
}

} // namespace
} // namespace quendal::output::artnet
