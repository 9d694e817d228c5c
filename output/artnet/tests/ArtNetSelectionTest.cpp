/*
 * Tests how the socket picks its DMX destination from the wanted net, subnet and universe. The
 * first matching destination is chosen, unless the node the user last picked has a match. Picking
 * an index directly rewrites the wanted port address to that destination's. Setters given the
 * current value do nothing, and out-of-range values are refused, with a diagnostic under
 * debugMode. A reply that moves a known node's port re-selects, and the owner may set the index
 * from inside the list-change event. The fixture connects and discards the connect poll before
 * each test.
 */
#include "quendal/testing/NamedCases.h"
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

namespace quendal::output::artnet {
namespace {

using quendal::testing::PrintTo;

using testsupport::ArtNetSocketTest;
using testsupport::NodeReply;
using testsupport::outputNode;
using Events = std::vector<std::string>;

class ArtNetSelection : public ArtNetSocketTest {
protected:
    void SetUp() override { connectAndForgetPoll(); }
};

TEST_F(ArtNetSelection, WantedPortAddressPicksItsDestinationAndTheUsersPickResetsIt)
{
    // Wanting universe 1 before any node exists, so only B's 0:0:1 at index 1 matches.
    socket.setDMXdestinationUniverse(1);
    reply(outputNode(10, 1)); // A: 0:0:0
    NodeReply b = outputNode(11, 1);
    b.swOut[0] = 1; // B: 0:0:1
    reply(b);
    EXPECT_EQ(socket.DMXdestinationIndex(), 1);
    takeEvents();

    // Picking A's entry copies its 0:0:0 into the wanted port address, with one selectionChange
    // and no other event.
    socket.setDMXdestinationIndex(0);

    EXPECT_EQ(takeEvents(), (Events{"selectionChange 0"}));
    EXPECT_EQ(socket.DMXdestinationUniverse(), 0);
    EXPECT_EQ(socket.DMXdestinationIPaddress(), "2.0.0.10");
}

// A holds indices 0-1 and B holds 2-3, both with 0:0:0 and 0:0:1.
TEST_F(ArtNetSelection, PreferredNodeWinsOverAnEarlierOneWithTheSamePortAddress)
{
    reply(outputNode(10, 2)); // A: 0:0:0 and 0:0:1
    reply(outputNode(11, 2)); // B: 0:0:0 and 0:0:1
    socket.setDMXdestinationIndex(2); // the user picks B, port 0
    takeEvents();

    // Both 1 and 3 match 0:0:1, but B was the user's pick, so 3 wins over the earlier 1.
    socket.setDMXdestinationUniverse(1);

    EXPECT_EQ(socket.DMXdestinationIndex(), 3);
    EXPECT_EQ(socket.DMXdestinationIPaddress(), "2.0.0.11");
    EXPECT_EQ(takeEvents(), (Events{"selectionChange 3"}));
}

// Net 9 matches nothing. Each reply and the subnet change still re-select and raise
// selectionChange -1, although the index does not move.
TEST_F(ArtNetSelection, WithoutAMatchEveryReselectionRaisesMinusOne)
{
    socket.setDMXdestinationNet(9);
    reply(outputNode(10));
    reply(outputNode(11));
    socket.setDMXdestinationSubnet(4);

    EXPECT_EQ(socket.DMXdestinationIndex(), -1);
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange -1", "nodesChange",
                                    "listChange -1", "selectionChange -1", "selectionChange -1"}));
}

TEST_F(ArtNetSelection, SetterWithTheCurrentValueDoesNothing)
{
    socket.setDMXdestinationNet(9);
    reply(outputNode(10));
    takeEvents();

    // Both values equal the current ones, so the second setDMXdestinationIndex(-1) is a no-op
    // here. The bad-setter cases refuse -1 only when a destination is selected.
    socket.setDMXdestinationNet(9);
    socket.setDMXdestinationIndex(-1);

    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(ArtNetSelection, PickingTheCurrentSelectionRaisesNothing)
{
    reply(outputNode(10, 2));
    ASSERT_EQ(socket.DMXdestinationIndex(), 0);
    takeEvents();

    // Re-picking the selected index raises nothing.
    socket.setDMXdestinationIndex(0);

    EXPECT_TRUE(takeEvents().empty());
}

// Each case names a setter through a member pointer, a value it must refuse and the diagnostic
// expected for it.
struct BadSetterCase {
    const char* name;
    void (cQZArtNetSocket_monoport::*setter)(std::int64_t);
    std::int64_t value;
    const char* diagnostic;
};

class ArtNetBadSetter : public ArtNetSelection, public ::testing::WithParamInterface<BadSetterCase> {};

TEST_P(ArtNetBadSetter, ChangesNothing)
{
    reply(outputNode(10, 2));
    socket.setDMXdestinationIndex(1);
    takeEvents();
    const BadSetterCase& t = GetParam();

    (socket.*t.setter)(t.value);
    socket.debugMode = true;
    (socket.*t.setter)(t.value);

    EXPECT_EQ(socket.DMXdestinationIndex(), 1);
    EXPECT_EQ(socket.DMXdestinationNet(), 0);
    EXPECT_EQ(socket.DMXdestinationSubnet(), 0);
    EXPECT_EQ(socket.DMXdestinationUniverse(), 1);
    EXPECT_EQ(takeEvents(), (Events{std::string("QZerror 0 ") + t.diagnostic}));
}

// Net 128, subnet 16 and universe 16 are refused, along with negative and far too large values. An
// index of 2 is past the end of a two-entry list.
INSTANTIATE_TEST_SUITE_P(
    ArtNet, ArtNetBadSetter,
    ::testing::Values(
        BadSetterCase{"Net128", &cQZArtNetSocket_monoport::setDMXdestinationNet, 128,
                      "DMXdestinationNet:set : invalid value passed."},
        BadSetterCase{"NetNegative", &cQZArtNetSocket_monoport::setDMXdestinationNet, -1,
                      "DMXdestinationNet:set : invalid value passed."},
        BadSetterCase{"Subnet16", &cQZArtNetSocket_monoport::setDMXdestinationSubnet, 16,
                      "DMXdestinationSubnet:set : invalid value passed."},
        BadSetterCase{"Universe16", &cQZArtNetSocket_monoport::setDMXdestinationUniverse, 16,
                      "DMXdestinationUniverse:set : invalid value passed."},
        BadSetterCase{"UniverseHuge", &cQZArtNetSocket_monoport::setDMXdestinationUniverse, 1LL << 40,
                      "DMXdestinationUniverse:set : invalid value passed."},
        BadSetterCase{"IndexPastTheEnd", &cQZArtNetSocket_monoport::setDMXdestinationIndex, 2,
                      "DMXdestinationIndex:set : invalid index value passed."},
        BadSetterCase{"IndexMinusOne", &cQZArtNetSocket_monoport::setDMXdestinationIndex, -1,
                      "DMXdestinationIndex:set : invalid index value passed."}),
    quendal::testing::caseName);

TEST_F(ArtNetSelection, KnownNodeMovingToTheWantedUniverseIsReselected)
{
    // Wanting universe 5 while the node has only 0:0:0 and 0:0:1 leaves nothing selected.
    socket.setDMXdestinationUniverse(5);
    NodeReply node = outputNode(10, 2);
    reply(node);
    ASSERT_EQ(socket.DMXdestinationIndex(), -1);
    takeEvents();

    node.swOut[1] = 5;
    // The node's second reply moves port 1 to universe 5, which selects index 1. The events come
    // in the order selectionChange 1, dataChange 1, nodesChange.
    reply(node);

    EXPECT_EQ(socket.DMXdestinationIndex(), 1);
    EXPECT_EQ(takeEvents(), (Events{"selectionChange 1", "dataChange 1", "nodesChange"}));
}

TEST_F(ArtNetSelection, OwnerMayPickFromInsideTheListEvent)
{
    // Runs during the list event. With three outputs it picks index 2, and the wanted universe
    // follows to 2.
    socket.events().DMXdestinationsListChange = [this](std::int64_t) {
        if (socket.DMXdestinationCount() > 1) {
            socket.setDMXdestinationIndex(socket.DMXdestinationCount() - 1);
        }
    };

    reply(outputNode(10, 3));

    EXPECT_EQ(socket.DMXdestinationIndex(), 2);
    EXPECT_EQ(socket.DMXdestinationUniverse(), 2);
}

} // namespace
} // namespace quendal::output::artnet
