/*
 * Checks how the network chosen with setNetwork, a broadcast address plus a reply address, steers
 * where polls and poll replies go and which IP a reply carries. The fixture adds three helpers.
 * tenNetNode builds a node on the chosen network, pollAddresses lists where recorded polls went,
 * and answerAPoll plays another controller's poll and returns the one datagram sent back. The
 * tests cover choosing before connecting and falling back to the endpoint's own address when the
 * reply address is empty. They also cover a change while connected, which clears the nodes, polls
 * again and restarts the poll timer, and a repeat call, which is a no-op. A change of reply
 * address alone keeps the nodes, and a nodesChange handler may disconnect in the middle of a
 * change.
 */
#include "ArtNetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quendal::output::artnet {
namespace {

using testsupport::artPollFromController;
using testsupport::ArtNetSocketTest;
using testsupport::Bytes;
using testsupport::NodeReply;
using testsupport::outputNode;
using Events = std::vector<std::string>;

// The socket's endpoint says 2.0.0.1; the chosen network is 10.77.0.0/16.
class ArtNetNetwork : public ArtNetSocketTest {
protected:
    // Keeps outputNode's ports and only moves the IP, so lastOctet 10 gives a node at 10.77.0.10.
    static NodeReply tenNetNode(std::uint8_t lastOctet)
    {
        NodeReply node = outputNode(lastOctet);
        node.ip = {10, 77, 0, lastOctet};
        return node;
    }

    // Collects the destination address of each poll in the order polls() gives them, so a test can
    // see which broadcast address was used.
    std::vector<std::string> pollAddresses() const
    {
        std::vector<std::string> result;
        for (const auto& poll : polls()) {
            result.push_back(poll.address);
        }
        return result;
    }

    // The first 16 bytes of the reply to another controller's poll, and where it went.
    testing::SentDatagram answerAPoll()
    {
        // Drains whatever was sent before, so the only datagram left afterwards is the answer to
        // this poll.
        endpoint.takeSent();
        endpoint.inject("10.77.0.50", 6454, artPollFromController());
        const auto sent = endpoint.takeSent();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function. An empty
        // result returns a default datagram, so the caller's own checks fail instead of reading
        // past the end.
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? testing::SentDatagram{} : sent.front();
    }
};

TEST_F(ArtNetNetwork, ChosenBeforeConnectingPollsAndRepliesGoThere)
{
    // Choosing a network before connecting only stores it; nothing is sent until connect.
    socket.setNetwork("10.77.255.255", "10.77.0.1");
    EXPECT_TRUE(endpoint.sent().empty());

    ASSERT_TRUE(socket.connect());
    // The poll sent at connect goes to the chosen broadcast address, not the endpoint's default
    // 2.255.255.255.
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"10.77.255.255"}));

    const testing::SentDatagram reply = answerAPoll();
    EXPECT_EQ(reply.address, "10.77.255.255");
    EXPECT_EQ(reply.port, 6454);
    ASSERT_EQ(reply.data.size(), 239u);
    EXPECT_EQ(Bytes(reply.data.begin(), reply.data.begin() + 16), (Bytes{
                                                                       'A', 'r', 't', '-', 'N', 'e', 't', 0x00, // ID
                                                                       0x00, 0x21,      // OpPollReply
                                                                       10, 77, 0, 1,    // IP address: the chosen one
                                                                       0x36, 0x19,      // port 6454, little-endian
                                                                   }));
}

TEST_F(ArtNetNetwork, WithoutAReplyAddressTheEndpointsOwnIsGiven)
{
    // An empty reply address keeps the chosen broadcast as the destination, but the IP field falls
    // back to the endpoint's local address 2.0.0.1.
    socket.setNetwork("10.77.255.255", "");
    connectAndForgetPoll();

    const testing::SentDatagram reply = answerAPoll();

    EXPECT_EQ(reply.address, "10.77.255.255");
    // Bytes 10 to 13 of a poll reply are the IP field.
    EXPECT_EQ(Bytes(reply.data.begin() + 10, reply.data.begin() + 14), (Bytes{2, 0, 0, 1}));
}

TEST_F(ArtNetNetwork, ANewNetworkWhileConnectedRebuildsTheListFromAFreshPoll)
{
    connectAndForgetPoll();
    reply(outputNode(10));
    reply(outputNode(11));
    ASSERT_EQ(socket.DMXdestinationIndex(), 0);
    takeEvents();
    // 700 ms into the two-second cycle. If the old timer kept its phase, the next poll would come
    // 1300 ms later, so the checks at 1999 and 2000 ms show the cycle restarted at the change.
    clock.advanceMs(700);

    socket.setNetwork("10.77.255.255", "10.77.0.1");

    // The two known nodes both go, giving two nodesChange/listChange pairs, and the selection
    // drops to -1 without a separate selectionChange.
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "nodesChange", "listChange -1"}));
    EXPECT_EQ(socket.nodeCount(), 0);
    EXPECT_EQ(socket.DMXdestinationIndex(), -1);
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"10.77.255.255"}));

    // The poll cycle starts again from the change.
    clock.advanceMs(1999);
    // The fresh poll at the change is the first entry; the next comes a full 2000 ms after it.
    EXPECT_EQ(polls().size(), 1u);
    clock.advanceMs(1);
    EXPECT_EQ(polls().size(), 2u);

    reply(tenNetNode(10));
    // The first node heard on the new network is listed and selected at index 0, as happened on
    // the old network.
    EXPECT_EQ(takeEvents(), (Events{"nodesChange", "listChange -1", "selectionChange 0"}));
    EXPECT_EQ(socket.DMXdestinationIPaddress(), "10.77.0.10");
}

TEST_F(ArtNetNetwork, TheSameNetworkAgainChangesNothing)
{
    socket.setNetwork("10.77.255.255", "10.77.0.1");
    connectAndForgetPoll();
    reply(tenNetNode(10));
    takeEvents();

    // Both addresses match the stored ones, so no events are raised, no poll is sent and the list
    // stays as it was.
    socket.setNetwork("10.77.255.255", "10.77.0.1");

    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_EQ(socket.DMXdestinationCount(), 1);
}

TEST_F(ArtNetNetwork, ANewReplyAddressAloneKeepsTheNodes)
{
    socket.setNetwork("10.77.255.255", "10.77.0.1");
    connectAndForgetPoll();
    reply(tenNetNode(10));
    takeEvents();

    // Only the reply address differs. The nodes, the selection and the poll cycle stay, and only
    // the IP in later poll replies changes.
    socket.setNetwork("10.77.255.255", "10.77.0.2");

    EXPECT_TRUE(takeEvents().empty());
    EXPECT_TRUE(endpoint.sent().empty());
    EXPECT_EQ(socket.DMXdestinationIndex(), 0);
    const testing::SentDatagram reply = answerAPoll();
    EXPECT_EQ(Bytes(reply.data.begin() + 10, reply.data.begin() + 14), (Bytes{10, 77, 0, 2}));
}

TEST_F(ArtNetNetwork, AHandlerThatDisconnectsDuringTheChangeEndsIt)
{
    connectAndForgetPoll();
    reply(outputNode(10));
    reply(outputNode(11));
    // nodesChange fires while the old nodes are being cleared, so this disconnects in the middle
    // of the change.
    socket.events().nodesChange = [this] { socket.disconnect(); };

    socket.setNetwork("10.77.255.255", "10.77.0.1");

    EXPECT_FALSE(socket.isConnected());
    EXPECT_EQ(socket.nodeCount(), 0);
    // The change stops there. No poll goes to the new network and every timer is cancelled, so
    // none is left running after the disconnect.
    EXPECT_TRUE(polls().empty());
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace quendal::output::artnet
