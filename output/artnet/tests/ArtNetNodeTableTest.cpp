/*
 * Unit tests of ArtNetNodeTable on its own. They check how parsed poll replies are admitted, how
 * each node's output ports become entries in one destination list kept in node order, and how
 * look-ups by address and port follow removals. They also check the port-address counts and
 * searches, refreshes, the cap on listed destinations with its count of unlisted nodes, and clear.
 * Reply builds the bytes the way the socket hands them over, add feeds one to the table with a
 * timestamp, and destinations renders the list as "ip/port net:subnet:universe" for comparison.
 */
#include "quendal/artnet/ArtNetNodeTable.h"
#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;
using testsupport::Bytes;
using testsupport::makePollReply;
using testsupport::NodeReply;
using testsupport::outputNode;

// The reply buffer a node's ArtPollReply gives the table: the packet from the IP address on.
struct Reply {
    // data is a view into raw, so raw must stay declared before it. A Reply should also not be
    // copied, since the copy's span would still point at the original's bytes.
    explicit Reply(const NodeReply& node) : raw(makePollReply(node)), data(std::span(raw).subspan(10))
    {
        // Dereferences without a check, so every reply built here must parse.
        parsed = *codec::parsePollReply(data);
    }
    Bytes raw;
    std::span<const std::uint8_t> data;
    codec::PollReply parsed;
};

// Turns the first `outputs` of the four ports into outputs (0x80) and clears the rest, so outputs
// 2 gives {0x80, 0x80, 0, 0}. The spoofed node n sits at 10.0.0.n, as the later test on node 3
// shows.
NodeReply spoofed(std::uint32_t n, int outputs = 1)
{
    NodeReply node = testsupport::spoofedNode(n);
    for (std::size_t p = 0; p < 4; ++p) {
        node.portTypes[p] = static_cast<int>(p) < outputs ? std::uint8_t{0x80} : std::uint8_t{0};
    }
    return node;
}

// Builds the reply locally and hands its parsed form and raw view to addNode. The result is the
// table's admission verdict, and now defaults to 100.0.
ArtNetNodeTable::Admission add(ArtNetNodeTable& table, const NodeReply& node, double now = 100.0)
{
    const Reply reply(node);
    return table.addNode(reply.parsed, reply.data, now);
}

std::vector<std::string> destinations(const ArtNetNodeTable& table)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < table.destinationCount(); ++i) {
        const DMXdestinationType& d = table.destination(i);
        result.push_back(d.IPaddress + "/" + std::to_string(d.outputNumber) + " " + std::to_string(d.net) + ":"
                         + std::to_string(d.subnet) + ":" + std::to_string(d.universe));
    }
    return result;
}

// Net 2, subSwitch 0x13 and SwOut 0x25 and 0x17 come out as 2:3:5 and 2:3:7, so only the low
// nibble of each switch is used. Ports of type 0 are not listed, while ports of type 0x80 and 0xC0
// are.
TEST(ArtNetNodeTable, AReplyIsReadOnceIntoTheNodeAndItsOutputPorts)
{
    ArtNetNodeTable table;
    NodeReply node = outputNode(11);
    node.netSwitch = 2;
    node.subSwitch = 0x13;
    node.portTypes = {0x80, 0x00, 0xC0, 0x00};
    node.swOut = {0x25, 0x06, 0x17, 0x08};
    node.shortName = "SL";
    node.longName = "Stage left";

    ASSERT_EQ(add(table, node, 42.5), ArtNetNodeTable::Admission::added);

    ASSERT_EQ(table.nodeCount(), 1u);
    const ArtNetNode& stored = table.node(0);
    EXPECT_EQ(stored.addressText, "2.0.0.11");
    EXPECT_EQ(stored.reply.shortName, "SL");
    EXPECT_EQ(stored.reply.longName, "Stage left");
    EXPECT_EQ(stored.lastReplied, 42.5);
    // The stored size is the fixed kStoredPollReplySize, whatever the reply's length.
    EXPECT_EQ(stored.storedReplySize, kStoredPollReplySize);
    EXPECT_EQ(destinations(table), (std::vector<std::string>{"2.0.0.11/0 2:3:5", "2.0.0.11/2 2:3:7"}));
    // destinationOf maps (node address, port) to the list index. Port 2 is the second listed
    // entry, so it is at 1, and port 1 is not an output, so it has none.
    EXPECT_EQ(table.destinationOf(stored.reply.address, 2), 1u);
    EXPECT_FALSE(table.destinationOf(stored.reply.address, 1).has_value());
}

// With 2, 3 and 2 outputs, the destinations are at 0-1, 2-4 and 5-6. Removing node 1 reports first
// 2 and count 3, and node 12's entries drop to 2-3.
TEST(ArtNetNodeTable, RemovingANodeTakesItsDestinationsAndMovesLaterOnesDown)
{
    ArtNetNodeTable table;
    add(table, outputNode(10, 2));
    add(table, outputNode(11, 3));
    add(table, outputNode(12, 2));
    const std::uint32_t twelve = table.node(2).reply.address;

    const ArtNetNodeTable::RemovedRange removed = table.removeNode(1);

    EXPECT_EQ(removed.first, 2u);
    EXPECT_EQ(removed.count, 3u);
    EXPECT_EQ(destinations(table), (std::vector<std::string>{"2.0.0.10/0 0:0:0", "2.0.0.10/1 0:0:1",
                                                             "2.0.0.12/0 0:0:0", "2.0.0.12/1 0:0:1"}));
    // The look-up by address follows the move.
    EXPECT_EQ(table.destinationOf(twelve, 1), 3u);
    EXPECT_FALSE(table.contains(Reply(outputNode(11)).parsed.address));
    // Only node 11 had a third output at 0:0:2, so the count falls to 0 with it. 0:0:1 is still
    // held by nodes 10 and 12.
    EXPECT_EQ(table.countWithPortAddress(0, 0, 2), 0u);
    EXPECT_EQ(table.countWithPortAddress(0, 0, 1), 2u);
}

// refreshNode reports false for a byte-identical reply and true for a changed one. Either way it
// stamps lastReplied, and it never rebuilds the destinations.
TEST(ArtNetNodeTable, ARefreshTellsAChangedReplyFromARepeatAndLeavesTheDestinationsAlone)
{
    ArtNetNodeTable table;
    NodeReply node = outputNode(10, 1);
    add(table, node, 1.0);
    const Reply same(node);

    EXPECT_FALSE(table.refreshNode(same.parsed, same.data, 2.0));
    EXPECT_EQ(table.node(0).lastReplied, 2.0);

    node.portTypes[1] = 0x80; // a port that became an output is not listed until rediscovery
    node.longName = "Renamed";
    const Reply changed(node);
    // The changed reply replaces the stored one, yet the list keeps its single entry.
    EXPECT_TRUE(table.refreshNode(changed.parsed, changed.data, 3.0));
    EXPECT_EQ(table.node(0).reply.longName, "Renamed");
    EXPECT_EQ(table.destinationCount(), 1u);
}

// Both nodes have 0:0:0 at ports 0 and 1, giving indices 0 to 3. The search takes the first match
// unless the given node has one.
TEST(ArtNetNodeTable, PortAddressSearchPrefersTheGivenNodeAndKeepsItsCountsThroughChanges)
{
    ArtNetNodeTable table;
    add(table, outputNode(10, 2));
    add(table, outputNode(11, 2));

    EXPECT_EQ(table.firstWithPortAddress(0, 0, 1, ""), 1u);
    EXPECT_EQ(table.firstWithPortAddress(0, 0, 1, "2.0.0.11"), 3u);
    EXPECT_FALSE(table.firstWithPortAddress(0, 0, 5, "2.0.0.11").has_value());

    // Retargets destination 0 to 0:0:5 and moves the counts with it. 0:0:0 then only counts node
    // 11's port 0, and 0:0:5 is found at index 0.
    table.setDestinationPortAddress(0, 0, 0, 5);
    EXPECT_EQ(table.countWithPortAddress(0, 0, 5), 1u);
    EXPECT_EQ(table.countWithPortAddress(0, 0, 0), 1u);
    EXPECT_EQ(table.firstWithPortAddress(0, 0, 5, ""), 0u);
}

// One case for the cap test, with the cap given to the constructor, the outputs of each node added
// in order and the expected listed nodes, destinations and unlisted nodes.
struct CapCase {
    const char* name;
    std::size_t cap;
    std::vector<int> outputsPerNode;
    std::size_t listedNodes;
    std::size_t destinations;
    std::size_t unlisted;
};

class ArtNetNodeTableCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(ArtNetNodeTableCap, NodesPastTheCapAreCountedNotListed)
{
    const CapCase& c = GetParam();
    ArtNetNodeTable table(c.cap);
    for (std::size_t i = 0; i < c.outputsPerNode.size(); ++i) {
        add(table, spoofed(static_cast<std::uint32_t>(i + 1), c.outputsPerNode[i]));
    }
    EXPECT_EQ(table.nodeCount(), c.listedNodes);
    EXPECT_EQ(table.destinationCount(), c.destinations);
    EXPECT_EQ(table.unlistedCount(), c.unlisted);
}

// Trace for WholeNodesOnly with cap 4: 2 outputs make 2 entries and 1 more makes 3. The 4-output
// node would reach 7, so it is unlisted, and the last 1-output node brings the list to 4. For
// NodesWithoutOutputs the cap of 2 limits the count of listed nodes even with no destinations.
INSTANTIATE_TEST_SUITE_P(
    ArtNet, ArtNetNodeTableCap,
    ::testing::Values(CapCase{"ExactlyFull", 4, {1, 1, 2}, 3, 4, 0},
                      CapCase{"OneOutputPast", 4, {1, 1, 2, 1}, 3, 4, 1},
                      // A node is listed whole or not at all; a smaller one after it still fits.
                      CapCase{"WholeNodesOnly", 4, {2, 1, 4, 1}, 3, 4, 1},
                      // Nodes without outputs are held to the same number.
                      CapCase{"NodesWithoutOutputs", 2, {0, 0, 0, 1}, 2, 0, 2}),
    quendal::testing::caseName);

// The cap of 1 is filled by node 1, so nodes 2 and 3 are only counted. A repeat from node 2 does
// not count it twice.
TEST(ArtNetNodeTable, AnUnlistedNodeIsCountedOnceAndListedWhenRoomIsMadeBeforeItFallsQuiet)
{
    ArtNetNodeTable table(1);
    add(table, spoofed(1), 10.0);
    add(table, spoofed(2), 10.0);
    add(table, spoofed(2), 11.0); // a repeat from the same unlisted node
    add(table, spoofed(3), 12.0);
    EXPECT_EQ(table.unlistedCount(), 2u);

    // Drops unlisted nodes silent for longer than 3.0 at time 14.5. Node 2 was last heard 3.5 ago
    // and goes, while node 3, heard 2.5 ago, stays. The result says whether any went.
    EXPECT_TRUE(table.forgetQuietUnlisted(14.5, 3.0)); // node 2, last heard at 11
    EXPECT_EQ(table.unlistedCount(), 1u);
    EXPECT_FALSE(table.forgetQuietUnlisted(14.5, 3.0));

    // Removing the only listed node frees the cap, so node 3's next reply is admitted and leaves
    // the unlisted count.
    table.removeNode(0);
    EXPECT_EQ(add(table, spoofed(3), 15.0), ArtNetNodeTable::Admission::added);
    EXPECT_EQ(table.unlistedCount(), 0u);
    EXPECT_EQ(table.node(0).addressText, "10.0.0.3");
}

// clear also resets the unlisted count, the port-address counts and the stored reply bytes, not
// just the lists.
TEST(ArtNetNodeTable, ClearForgetsEverythingIncludingTheCounts)
{
    ArtNetNodeTable table(1);
    add(table, outputNode(10));
    add(table, outputNode(11));
    table.clear();
    EXPECT_EQ(table.nodeCount(), 0u);
    EXPECT_EQ(table.destinationCount(), 0u);
    EXPECT_EQ(table.unlistedCount(), 0u);
    EXPECT_EQ(table.countWithPortAddress(0, 0, 0), 0u);
    EXPECT_EQ(table.storedReplyBytes(), 0u);
}

} // namespace
} // namespace quendal::output::artnet
