#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace quendal::output::artnet {
namespace {

using testsupport::ArtNetSocketTest;
using testsupport::NodeReply;
using testsupport::outputNode;
using testsupport::spoofedNode;
using Events = std::vector<std::string>;

ArtNetSocketConfig productionSpacing()
{
    ArtNetSocketConfig config;
    config.listChangeSpacingMs = 250;
    return config;
}

class ArtNetListChangeSpacing : public ArtNetSocketTest {
protected:
    explicit ArtNetListChangeSpacing(ArtNetSocketConfig config = productionSpacing())
        : ArtNetSocketTest(std::move(config))
    {
    }
    void SetUp() override
    {
        connectAndForgetPoll();
        takeEvents();
    }

    long count(const Events& seen, const std::string& prefix) const
    {
        return std::count_if(seen.begin(), seen.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    }
};

TEST_F(ArtNetListChangeSpacing, AChangeAfterQuietGoesOutAtOnceLaterOnesOnceWhenTheSpacingHasPassed)
{
    reply(outputNode(10));
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange 0"}));

    clock.advanceMs(100);
    reply(outputNode(11));
    reply(outputNode(12));
    EXPECT_TRUE(takeEvents().empty());
    clock.advanceMs(149);
    EXPECT_TRUE(takeEvents().empty());
    clock.advanceMs(1);
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange 0"}));
    EXPECT_EQ(socket.DMXdestinationCount(), 3);

    clock.advanceMs(250);
    reply(outputNode(13));
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange 0"}));
}

// Removals move destinations down the list, so the owner hears of a sweep at once, once,
// with the selection as it is after every removal, even within the spacing.
TEST_F(ArtNetListChangeSpacing, ASweepIsToldAtOnceInOnePairWithTheSelectionAfterItsRemovals)
{
    socket.setDMXdestinationUniverse(1);
    reply(outputNode(10, 2)); // destinations 0, 1
    reply(outputNode(12, 2)); // 2, 3
    reply(outputNode(11, 2)); // 4, 5
    clock.advanceMs(300);
    socket.setDMXdestinationIndex(5);
    clock.advanceMs(2000);
    reply(outputNode(11, 2));
    reply(outputNode(13, 1)); // within the spacing: pending when the sweep comes
    takeEvents();

    clock.advanceMs(1700); // the sweep at 4 s: nodes 10 and 12 are gone, 11 and 13 are not

    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange 1"}));
    EXPECT_EQ(socket.DMXdestination(1).IPaddress, "2.0.0.11");
    EXPECT_EQ(socket.DMXdestinationCount(), 3);
    clock.advanceMs(1000);
    EXPECT_TRUE(takeEvents().empty()) << "nothing was left pending";
}

TEST_F(ArtNetListChangeSpacing, DisconnectShowsTheEmptyListAtOnceAndDropsWhatWasPending)
{
    reply(outputNode(10));
    reply(outputNode(11));
    takeEvents();

    socket.disconnect();
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1"}));
    clock.advanceMs(1000);
    EXPECT_TRUE(takeEvents().empty());
}

// 20,000 replies, each from another node address, at 5,000 a second for four seconds: the
// flood that once kept the desk busy for minutes. Its cost shows in what it makes happen:
// list changes, listed nodes and stored replies stay bounded, however many nodes answer.
TEST_F(ArtNetListChangeSpacing, AFloodOfDistinctNodesCostsBoundedEventsAndMemory)
{
    constexpr std::uint32_t kReplies = 20000;
    constexpr std::int64_t kReplyIntervalUs = 200;
    const auto cap = static_cast<std::int64_t>(socket.destinationCap());
    ASSERT_EQ(cap, 1024);

    for (std::uint32_t n = 1; n <= kReplies; ++n) {
        reply(spoofedNode(n));
        clock.advanceMicroseconds(kReplyIntervalUs);
        if (n == kReplies / 2) {
            // Two seconds in, the first sweep has passed and every listed node is recent.
            EXPECT_EQ(socket.DMXdestinationCount(), cap);
            EXPECT_EQ(socket.nodeCount(), cap);
            EXPECT_EQ(socket.unlistedNodeCount(), kReplies / 2 - cap);
            EXPECT_LE(socket.storedNodeReplyBytes(), static_cast<std::size_t>(cap) * kStoredPollReplySize);
        }
    }
    clock.advanceMs(250);

    const Events seen = takeEvents();
    // Four seconds at one list change per 250 ms, the one at the start and one per sweep.
    EXPECT_LE(count(seen, "listChange"), 20);
    EXPECT_GE(count(seen, "listChange"), 8); // the owner still hears the list as it changes
    EXPECT_LE(count(seen, "nodesChange"), 20);
    // The sweep at 4 s dropped the nodes listed first and the unlisted ones quiet since 1 s.
    EXPECT_EQ(socket.DMXdestinationCount(), 0);
    EXPECT_NEAR(static_cast<double>(socket.unlistedNodeCount()), 15000.0, 1.0);

    // With room again, the next node is listed and selected, and frames go to it.
    reply(spoofedNode(kReplies + 1));
    EXPECT_EQ(socket.DMXdestinationCount(), 1);
    EXPECT_EQ(socket.DMXdestinationIndex(), 0);
    endpoint.takeSent();
    const std::uint8_t level[] = {200};
    socket.setDMXvalues(1, level);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].address, spoofedNode(kReplies + 1).address());
}

class ArtNetSmallCap : public ArtNetListChangeSpacing {
protected:
    ArtNetSmallCap() : ArtNetListChangeSpacing(smallCap()) {}
    static ArtNetSocketConfig smallCap()
    {
        ArtNetSocketConfig config = productionSpacing();
        config.destinationCap = 2;
        return config;
    }
};

TEST_F(ArtNetSmallCap, NodesPastTheCapAreCountedUntilTheyFallQuiet)
{
    reply(outputNode(10, 2));
    reply(outputNode(11, 1));
    clock.advanceMs(250);
    EXPECT_EQ(socket.DMXdestinationCount(), 2);
    EXPECT_EQ(socket.unlistedNodeCount(), 1);
    // The owner hears of the count through a list change.
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange 0", "listChange 0"}));

    reply(outputNode(11, 1));
    EXPECT_EQ(socket.unlistedNodeCount(), 1);
    EXPECT_TRUE(takeEvents().empty());

    clock.advanceMs(4000); // past the sweep at 4 s: node 10 and the unlisted node 11 are quiet
    EXPECT_EQ(socket.DMXdestinationCount(), 0);
    EXPECT_EQ(socket.unlistedNodeCount(), 0);
}

} // namespace
} // namespace quendal::output::artnet
