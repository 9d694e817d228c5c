/*
 * Tests node discovery on the Art-Net socket. Poll replies built by the test support are fed in,
 * and a simulated clock drives the 2 s poll cycle and the sweeps that drop silent nodes. Each test
 * then checks the node list, the destination list, the selection and the recorded event strings.
 * The fixture starts every test connected, and its helper flattens the destination list so that
 * order can be checked in one comparison.
 */
#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;

using testsupport::ArtNetSocketTest;
using testsupport::Bytes;
using testsupport::makePollReply;
using testsupport::NodeReply;
using testsupport::outputNode;
using Events = std::vector<std::string>;

class ArtNetDiscovery : public ArtNetSocketTest {
protected:
    void SetUp() override { connectAndForgetPoll(); }

    // Produces one "IP/outputNumber" string per destination, in index order, so list order and
    // content are checked together.
    std::vector<std::string> destinationAddresses() const
    {
        std::vector<std::string> result;
        for (std::int64_t i = 0; i < socket.DMXdestinationCount(); ++i) {
            const auto d = socket.DMXdestination(i);
            result.push_back(d.IPaddress + "/" + std::to_string(d.outputNumber));
        }
        return result;
    }
};

// Node 10 brings one output. Node 11 then brings two output ports (type 0x80) and two non-outputs.
// Its destinations must follow node 10's, in port order.
TEST_F(ArtNetDiscovery, OutputPortsBecomeDestinationsInPortOrderAfterEarlierNodes)
{
    reply(outputNode(10, 1));
    NodeReply node = outputNode(11);
    node.netSwitch = 2;
    node.subSwitch = 0x13;
    node.portTypes = {0x80, 0x80, 0x00, 0x00};
    node.swOut = {0x25, 0x06, 0x07, 0x08};
    node.longName = "Stage left";
    // Drops the events from node 10's reply so that only those caused by node 11 are compared.
    takeEvents();

    reply(node);

    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.10/0", "2.0.0.11/0", "2.0.0.11/1"}));
    // Index 2 is node 11's second port. The expected record pairs net switch 2, sub switch 0x13
    // seen as 3, universe 6 from swOut[1] = 0x06, and output number 1.
    EXPECT_EQ(socket.DMXdestination(2), (DMXdestinationType{"2.0.0.11", "Stage left", 2, 3, 6, 1}));
    // Node 10's port 0 is 0:0:0, the wanted port address, so the selection stays put.
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange 0"}));
    EXPECT_EQ(socket.nodeCount(), 2);
    EXPECT_EQ(socket.nodeLongName(1), "Stage left");
    EXPECT_EQ(socket.nodeShortName(1), "node");
}

// 0x80 and 127 count as outputs; 126 and 0x40 do not, so only ports 0 and 1 become destinations.
TEST_F(ArtNetDiscovery, OnlyPortTypesAbove126AreOutputs)
{
    NodeReply node = outputNode(10);
    node.portTypes = {0x80, 127, 126, 0x40};

    reply(node);

    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.10/0", "2.0.0.10/1"}));
}

// A byte-identical reply from a known node must neither raise events nor duplicate its
// destinations.
TEST_F(ArtNetDiscovery, RepeatedIdenticalReplyRaisesNothing)
{
    reply(outputNode(10, 2));
    takeEvents();

    reply(outputNode(10, 2));

    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(socket.DMXdestinationCount(), 2);
}

TEST_F(ArtNetDiscovery, NewUniverseOnAKnownNodeUpdatesItsDestination)
{
    NodeReply node = outputNode(10, 2);
    reply(node);
    takeEvents();

    node.swOut[1] = 0x39; // low four bits: universe 9
    reply(node);

    EXPECT_EQ(socket.DMXdestination(1).universe, 9);
    // The changed destination is reported by its index before the node list change.
    EXPECT_EQ(takeEvents(), (Events{"dataChange 1", "nodesChange"}));
}

// A name change alters the stored node reply but not the destination record, which raises only
// nodesChange.
TEST_F(ArtNetDiscovery, ChangedNameOnlyReplacesTheStoredReply)
{
    NodeReply node = outputNode(10);
    reply(node);
    takeEvents();

    node.longName = "Renamed";
    reply(node);

    EXPECT_EQ(takeEvents(), (Events{"nodesChange"}));
    EXPECT_EQ(socket.nodeLongName(0), "Renamed");
    EXPECT_EQ(socket.DMXdestination(0).nodeName, "Node 10"); // kept from first sight
}

// 200 nodes each send a 65507-byte datagram, the largest IPv4 UDP payload, padded past a normal
// reply with 0xAA.
TEST_F(ArtNetDiscovery, LargestPossibleRepliesAreStoredOnlyAsFarAsAStandardReply)
{
    constexpr int kNodes = 200;
    constexpr std::size_t kLargestUdpPayload = 65507;
    const auto hugeReply = [](int node, std::uint8_t tail) {
        // 2.0.0.10 up, clear of the socket's own 2.0.0.1.
        NodeReply reply = outputNode(static_cast<std::uint8_t>(10 + node % 200));
        reply.ip[2] = static_cast<std::uint8_t>(node / 200);
        Bytes packet = makePollReply(reply);
        packet.resize(kLargestUdpPayload, tail);
        return std::pair{reply.address(), packet};
    };
    for (int node = 0; node < kNodes; ++node) {
        auto [address, packet] = hugeReply(node, 0xAA);
        endpoint.inject(address, 6454, std::move(packet));
    }
    ASSERT_EQ(socket.nodeCount(), kNodes);
    // Memory held for replies is bounded by a standard stored reply per node, whatever the
    // datagram size.
    EXPECT_LE(socket.storedNodeReplyBytes(), kNodes * kStoredPollReplySize);
    EXPECT_EQ(socket.nodeLongName(kNodes - 1), "Node 209");

    // Nothing beyond a standard reply is read, so a change there is no change at all.
    takeEvents();
    // Node 0 again, differing only in the padding (0x55), must count as an unchanged reply.
    auto [address, packet] = hugeReply(0, 0x55);
    endpoint.inject(address, 6454, std::move(packet));
    EXPECT_TRUE(takeEvents().empty());
}

// Marking port 2 as an output on a known node does not add a destination while the node stays
// listed.
TEST_F(ArtNetDiscovery, PortThatBecomesAnOutputWaitsUntilTheNodeIsSeenAgain)
{
    NodeReply node = outputNode(10, 1);
    reply(node);
    node.portTypes[2] = 0x80;
    reply(node);
    EXPECT_EQ(socket.DMXdestinationCount(), 1);

    clock.advanceMs(4000); // no replies: timed out at the 4 s sweep
    ASSERT_EQ(socket.nodeCount(), 0);
    reply(node);

    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.10/0", "2.0.0.10/2"}));
}

TEST_F(ArtNetDiscovery, SweepDropsNodesSilentForMoreThanThreeSeconds)
{
    clock.advanceMs(500);
    reply(outputNode(10)); // 3.5 s old at the 4 s sweep
    clock.advanceMs(600);
    reply(outputNode(11)); // 2.9 s old at the 4 s sweep
    clock.advanceMs(900);  // the 2 s sweep keeps both
    ASSERT_EQ(socket.nodeCount(), 2);
    takeEvents();

    // The clock reaches 4 s in total (500 + 600 + 900 + 2000), the sweep that removes node 10.
    clock.advanceMs(2000);

    EXPECT_EQ(socket.nodeCount(), 1);
    EXPECT_EQ(socket.nodeIPaddress(0), "2.0.0.11");
    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.11/0"}));
    // Node 10 held the selection; node 11's port has the same port address and takes over.
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange 0"}));
}

// Both replies land at 0.1 s and node 11 answers again at 2.1 s. At the 4 s sweep node 10 is 3.9 s
// old and is dropped. Its later reply appends it after node 11.
TEST_F(ArtNetDiscovery, NodeMissingOnePollIsDroppedAndComesBackAtTheEnd)
{
    clock.advanceMs(100);
    reply(outputNode(10));
    reply(outputNode(11));
    clock.advanceMs(2000); // poll at 2 s: only node 11 answers
    reply(outputNode(11));
    clock.advanceMs(1900); // sweep at 4 s: node 10 last heard 3.9 s ago

    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.11/0"}));

    reply(outputNode(10));

    EXPECT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.11/0", "2.0.0.10/0"}));
}

// A 100-byte reply at 2 s does not refresh node 10. At the 4 s sweep its last full reply is 4 s
// old, so it is dropped.
TEST_F(ArtNetDiscovery, ShortReplyDoesNotKeepANodeAlive)
{
    reply(outputNode(10));
    auto truncated = testsupport::makePollReply(outputNode(10));
    truncated.resize(100);
    clock.advanceMs(2000);
    endpoint.inject("2.0.0.10", 6454, truncated);

    clock.advanceMs(2000);

    EXPECT_EQ(socket.nodeCount(), 0);
}

// Node 21 is selected at index 1. Removing node 20 shifts it to index 0. Only listChange 0
// follows, no selectionChange, and frames still go to node 21 rather than node 22 on the same port
// address.
TEST_F(ArtNetDiscovery, SweepKeepsFramesOnTheSameDestinationWhenAnEarlierOneGoes)
{
    reply(outputNode(20, 1, 0)); // 0:0:0, goes away
    clock.advanceMs(1500);
    reply(outputNode(21, 1, 1)); // 0:1:0, the user's pick
    reply(outputNode(22, 1, 1)); // 0:1:0 as well
    socket.setDMXdestinationIndex(1);
    takeEvents();

    clock.advanceMs(2500); // sweep at 4 s: node 20 is 4 s old, nodes 21 and 22 are 2.5 s old

    ASSERT_EQ(destinationAddresses(), (std::vector<std::string>{"2.0.0.21/0", "2.0.0.22/0"}));
    EXPECT_EQ(socket.DMXdestinationIndex(), 0);
    EXPECT_EQ(socket.DMXdestinationIPaddress(), "2.0.0.21");
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange 0"}));

    // Clears earlier datagrams so that frames() holds only the frame caused by setDMXvalues.
    endpoint.takeSent();
    socket.setDMXvalues(1, std::vector<std::uint8_t>{1});
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].address, "2.0.0.21");
}

// Node 11 sits on 0:5:0, which does not match the wanted port address. When node 10 times out,
// nothing can take the selection, so it becomes -1.
TEST_F(ArtNetDiscovery, SelectionGoesToMinusOneWhenTheSelectedNodeTimesOutAlone)
{
    reply(outputNode(10));
    clock.advanceMs(1500);
    reply(outputNode(11, 1, 5)); // 0:5:0, not wanted
    takeEvents();

    clock.advanceMs(2500);

    EXPECT_EQ(socket.DMXdestinationIndex(), -1);
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange -1"}));
}

// Node 12 has no outputs yet still yields its own nodesChange/listChange pair, giving three pairs
// for three nodes. Every timer is stopped afterwards.
TEST_F(ArtNetDiscovery, DisconnectForgetsEveryNodeWithEventsPerNode)
{
    reply(outputNode(10, 2));
    reply(outputNode(11, 1));
    reply(outputNode(12, 0));
    socket.setDMXdestinationIndex(2);
    takeEvents();

    socket.disconnect();

    EXPECT_EQ(socket.nodeCount(), 0);
    EXPECT_EQ(socket.DMXdestinationCount(), 0);
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "nodesChange", "listChange -1", "nodesChange",
                                    "listChange -1"}));
    EXPECT_EQ(socket.DMXdestinationIndex(), 2); // kept, as is the wanted port address
    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

// The nodesChange handler disconnects in the middle of the sweep that removes both nodes; the
// socket must still end empty.
TEST_F(ArtNetDiscovery, DisconnectFromInsideAnEventIsSafe)
{
    reply(outputNode(10, 2));
    reply(outputNode(11, 2));
    socket.events().nodesChange = [this] { socket.disconnect(); };
    clock.advanceMs(4000); // both time out; the first removal disconnects

    EXPECT_EQ(socket.nodeCount(), 0);
    EXPECT_EQ(socket.DMXdestinationCount(), 0);
}

// After reconnecting, one poll goes out at once and the next follows 2 s later.
TEST_F(ArtNetDiscovery, ReconnectStartsTheCycleAgain)
{
    socket.disconnect();
    endpoint.takeSent();

    ASSERT_TRUE(socket.connect());
    reply(outputNode(10));

    EXPECT_EQ(polls().size(), 1u);
    EXPECT_EQ(socket.DMXdestinationCount(), 1);
    clock.advanceMs(2000);
    EXPECT_EQ(polls().size(), 2u);
}

// Each case holds a name for the test name, a member pointer to one node query, and the message
// its error event must carry.
struct NodeQueryCase {
    const char* name;
    std::string (cQZArtNetSocket_monoport::*query)(std::int64_t) const;
    const char* message;
};

class ArtNetNodeQuery : public ArtNetDiscovery, public ::testing::WithParamInterface<NodeQueryCase> {};

// With one node, indices -1 and 1 are out of range. Each call returns "Error" and raises one
// QZerror with code 0 without debugMode, while index 0 raises nothing, hence exactly two events.
TEST_P(ArtNetNodeQuery, BadIndexIsAnErrorEvenWithDiagnosticsOff)
{
    reply(outputNode(10));
    takeEvents();
    const NodeQueryCase& t = GetParam();

    EXPECT_EQ((socket.*t.query)(-1), "Error");
    EXPECT_EQ((socket.*t.query)(1), "Error");
    EXPECT_NE((socket.*t.query)(0), "Error");

    const std::string expected = std::string("QZerror 0 ") + t.message;
    EXPECT_EQ(takeEvents(), (Events{expected, expected}));
}

INSTANTIATE_TEST_SUITE_P(
    ArtNet, ArtNetNodeQuery,
    ::testing::Values(
        NodeQueryCase{"IPaddress", &cQZArtNetSocket_monoport::nodeIPaddress, "nodeIPaddress: invalid node index passed."},
        NodeQueryCase{"ShortName", &cQZArtNetSocket_monoport::nodeShortName, "nodeShortName: invalid node index passed."},
        NodeQueryCase{"LongName", &cQZArtNetSocket_monoport::nodeLongName, "nodeLongName: invalid node index passed."}),
    quendal::testing::caseName);

// With no destinations, DMXdestination(0) returns a record named "Error" with zero fields. The
// selection queries return "" or -1, and only DMXdestination raises an error event.
TEST_F(ArtNetDiscovery, DestinationQueriesWithoutASelection)
{
    socket.debugMode = true;

    EXPECT_EQ(socket.DMXdestination(0), (DMXdestinationType{"", "Error", 0, 0, 0, 0}));
    EXPECT_EQ(socket.DMXdestinationIPaddress(), "");
    EXPECT_EQ(socket.DMXdestinationName(), "");
    EXPECT_EQ(socket.DMXdestinationOutputNumber(), -1);
    EXPECT_EQ(takeEvents(), (Events{"QZerror 0 DMXdestination: invalid index passed."}));
}

TEST_F(ArtNetDiscovery, DestinationQueriesOfTheSelection)
{
    reply(outputNode(10, 2));
    socket.setDMXdestinationIndex(1);

    EXPECT_EQ(socket.DMXdestinationIPaddress(), "2.0.0.10");
    EXPECT_EQ(socket.DMXdestinationName(), "Node 10");
    EXPECT_EQ(socket.DMXdestinationOutputNumber(), 1);
}

// The reply from byte 10 onward is passed with port 4, one past the four ports the node describes,
// so an empty record and an error event result.
TEST_F(ArtNetDiscovery, InvalidPortNumberGivesAnEmptyRecord)
{
    socket.debugMode = true;
    const auto packet = testsupport::makePollReply(outputNode(10));

    EXPECT_EQ(socket.getDMXdestinationTypeFromNode(std::span(packet).subspan(10), 4), DMXdestinationType{});
    EXPECT_EQ(takeEvents(), (Events{"QZerror 0 getDMXdestinationTypeFromNode: invalid port number."}));
}

} // namespace
} // namespace quendal::output::artnet
