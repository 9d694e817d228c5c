#include "PanelRig.h"

namespace quendal::output::panel {
namespace {

using output::artnet::testsupport::outputNode;

// A node with DMX outputs on ports 0..outputs-1, at Net net, Sub-Net subnet, universes
// 0, 1, ... on those ports.
NodeReply node(std::uint8_t lastOctet, int outputs, std::uint8_t net = 0, std::uint8_t subnet = 0)
{
    NodeReply reply = outputNode(lastOctet, outputs, subnet);
    reply.netSwitch = net;
    return reply;
}

class DestinationListTest : public PanelTest {
protected:
    DestinationListTest()
    {
        pressArtNet();
        forgetSent();
    }
};

TEST_F(DestinationListTest, EachOutputPortBecomesOneRowOfSixColumnsInPlainDecimal)
{
    settings.values["artnet.universe"] = "9"; // so that nothing is selected by itself
    restart();
    pressArtNet();

    reply(node(10, 2, 1, 2));
    reply(node(11, 1));

    EXPECT_EQ(view().rows, (std::vector<DestinationRow>{{"2.0.0.10", "Node 10", "0", "1", "2", "0"},
                                                        {"2.0.0.10", "Node 10", "1", "1", "2", "1"},
                                                        {"2.0.0.11", "Node 11", "0", "0", "0", "0"}}));
    EXPECT_EQ(view().selectedRow, -1);
}

TEST_F(DestinationListTest, AListIndexPastTheLastRowLeavesTheListWithoutASelection)
{
    settings.values["artnet.universe"] = "9";
    restart();
    pressArtNet();
    reply(node(10, 2));
    ASSERT_EQ(rig().artNet.DMXdestinationCount(), 2);
    forgetSent();
    view().rowSelections.clear();

    rig().artNet.events().DMXdestinationsListChange(2); // as the socket raises it

    EXPECT_EQ(view().rows.size(), 2u);
    EXPECT_EQ(view().selectedRow, -1);
    EXPECT_TRUE(view().rowSelections.empty());
    EXPECT_EQ(rig().artNet.DMXdestinationIndex(), -1);
    settle();
    EXPECT_TRUE(frames().empty());
}

// The list's own selection event follows a selection the panel made; the selection logic
// must still run once, so the destination gets one whole-universe frame, not two.
TEST_F(DestinationListTest, ADestinationThePanelSelectsReceivesTheWholeUniverseOnce)
{
    setLever(3, 33);

    reply(node(10, 1)); // port address 0:0:0, the wanted one

    EXPECT_EQ(view().selectedRow, 0);
    EXPECT_EQ(view().rowSelections, (std::vector<std::int64_t>{0}));
    settle();
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, "2.0.0.10");
    EXPECT_EQ(channels(sent[0])[2], 33);
}

// Rebuilding the list drops its selection; selecting the same row again counts as a change,
// so the selection stays shown and the selected destination is sent the universe again,
// also with a view that does not report the cleared selection back.
TEST_F(DestinationListTest, AnotherNodeAppearingKeepsTheSelectionShown)
{
    view().echoDestinationSelection = nullptr;
    reply(node(10, 1));
    settle();
    forgetSent();

    reply(node(11, 1, 0, 5));

    EXPECT_EQ(view().rows.size(), 2u);
    EXPECT_EQ(view().selectedRow, 0);
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].address, "2.0.0.10");
}

TEST_F(DestinationListTest, PickingARowMakesItsPortAddressTheWantedOneAndSendsItTheUniverse)
{
    reply(node(10, 2, 0, 4)); // universes 0:4:0 and 0:4:1; neither is wanted yet
    ASSERT_EQ(view().selectedRow, -1);
    setLever(1, 200);
    forgetSent();

    panel().artNet().DMXdestinationsLB_Change(1); // the user clicks the second row

    EXPECT_EQ(rig().artNet.DMXdestinationIndex(), 1);
    EXPECT_EQ(rig().artNet.DMXdestinationNet(), 0);
    EXPECT_EQ(rig().artNet.DMXdestinationSubnet(), 4);
    EXPECT_EQ(rig().artNet.DMXdestinationUniverse(), 1);
    settle();
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& frame = sent[0].data;
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 18),
              (Bytes{'A', 'r', 't', '-', 'N', 'e', 't', 0, // ID
                     0x00, 0x50,                           // OpDmx, little-endian
                     0x00, 0x0E,                           // protocol version 14
                     frame[12],                            // sequence, counted by the socket
                     0x00,                                 // physical port
                     0x41,                                 // Sub-Net 4, Universe 1
                     0x00,                                 // Net 0
                     0x02, 0x00}));                        // 512 channels, big-endian
    EXPECT_EQ(channels(sent[0])[0], 200);
}

TEST_F(DestinationListTest, ClickingTheSelectedRowAgainChangesNothing)
{
    reply(node(10, 1));
    settle();
    forgetSent();

    panel().artNet().DMXdestinationsLB_Change(0);
    settle();

    EXPECT_TRUE(frames().empty());
}

TEST_F(DestinationListTest, ANewPortAddressOfAKnownPortRewritesItsLastThreeCells)
{
    reply(node(10, 2));
    NodeReply changed = node(10, 2);
    changed.swOut[1] = 7;

    reply(changed);

    EXPECT_EQ(view().rows, (std::vector<DestinationRow>{{"2.0.0.10", "Node 10", "0", "0", "0", "0"},
                                                        {"2.0.0.10", "Node 10", "1", "0", "0", "7"}}));
}

TEST_F(DestinationListTest, WhenNoDestinationHasTheWantedPortAddressTheSelectionIsCleared)
{
    reply(node(10, 1));
    ASSERT_EQ(view().selectedRow, 0);
    forgetSent();

    NodeReply repatched = node(10, 1);
    repatched.swOut[0] = 5; // the only port moves away from the wanted 0:0:0
    reply(repatched);

    EXPECT_EQ(view().selectedRow, -1);
    EXPECT_EQ(rig().artNet.DMXdestinationIndex(), -1);
}

TEST_F(DestinationListTest, DisconnectingEmptiesTheList)
{
    reply(node(10, 2));

    panel().artNet().BevelButtonConnectArtNet_Action();

    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(view().selectedRow, -1);
}

// After a restart the remembered port address is loaded, and the first destination with
// it is selected the moment it is discovered, receiving the whole universe at once.
TEST_F(DestinationListTest, ARestartReselectsTheRememberedPortAddressAndSendsItTheWholeUniverse)
{
    reply(node(10, 2, 0, 3)); // node A: ports 0 and 1 on 0:3:0 and 0:3:1
    panel().artNet().DMXdestinationsLB_Change(1);
    ASSERT_EQ(rig().artNet.DMXdestinationUniverse(), 1);
    panel().windowClosing();

    restart();
    EXPECT_EQ(rig().artNet.DMXdestinationNet(), 0);
    EXPECT_EQ(rig().artNet.DMXdestinationSubnet(), 3);
    EXPECT_EQ(rig().artNet.DMXdestinationUniverse(), 1);
    setLever(2, 128);
    setLever(24, 255);
    pressArtNet();
    reply(node(11, 1)); // another node on 0:0:0 comes first and is not taken
    EXPECT_EQ(view().selectedRow, -1);
    forgetSent();

    reply(node(10, 2, 0, 3));

    EXPECT_EQ(view().selectedRow, 2);
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u) << "sent at once, not deferred";
    EXPECT_EQ(sent[0].address, "2.0.0.10");
    EXPECT_EQ(sent[0].data[14], 0x31); // Sub-Net 3, Universe 1
    Bytes expected(512, 0);
    expected[1] = 128;
    expected[23] = 255;
    EXPECT_EQ(channels(sent[0]), expected);
}

} // namespace
} // namespace quendal::output::panel
