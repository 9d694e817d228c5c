#include "PanelRig.h"

namespace quendal::output::panel {
namespace {

using output::artnet::testsupport::artPollFromController;
using output::artnet::testsupport::outputNode;
using quendal::testing::FakeNetworkInterfaceSource;

constexpr const char* kPrimary = "2.x.x.x (Art-Net primary)";

// A node on the 10.77.0.0/16 network, output 0:0:0.
NodeReply tenNetNode(std::uint8_t lastOctet)
{
    NodeReply node = outputNode(lastOctet);
    node.ip = {10, 77, 0, lastOctet};
    return node;
}

// The machine has a loopback interface, a VPN tunnel, eth0 on 2.0.0.0/8 and eth1 on
// 10.77.0.0/16.
class ArtNetNetworkChoiceTest : public PanelTest {
protected:
    ArtNetNetworkChoiceTest()
    {
        NetworkInterfaceInfo tunnel = FakeNetworkInterfaceSource::ethernet("tun0", "10.8.0.2", "255.255.255.0");
        tunnel.isPointToPoint = true;
        networks.list = {FakeNetworkInterfaceSource::loopback(), tunnel,
                         FakeNetworkInterfaceSource::ethernet("eth0", "2.0.0.100", "255.0.0.0"),
                         FakeNetworkInterfaceSource::ethernet("eth1", "10.77.0.1", "255.255.0.0")};
        restart();
    }

    std::vector<std::string> pollAddresses()
    {
        std::vector<std::string> result;
        for (const SentDatagram& d : rig().artNetEndpoint.sent()) {
            if (d.data.size() == 14 && d.data[9] == 0x20) {
                result.push_back(d.address);
            }
        }
        return result;
    }

    // Another controller polls; our reply's destination and the address it gives.
    std::pair<std::string, Bytes> answerAPoll()
    {
        forgetSent();
        rig().artNetEndpoint.inject("10.77.0.50", 6454, artPollFromController());
        const auto sent = rig().artNetEndpoint.takeSent();
        if (sent.size() != 1 || sent[0].data.size() != 239) {
            ADD_FAILURE() << "expected one ArtPollReply, got " << sent.size() << " datagrams";
            return {};
        }
        return {sent[0].address, Bytes(sent[0].data.begin() + 10, sent[0].data.begin() + 14)};
    }
};

TEST_F(ArtNetNetworkChoiceTest, ThePopUpOffersThePrimaryNetworkThenEachBroadcastInterface)
{
    EXPECT_EQ(view().networkRows, (std::vector<std::string>{kPrimary, "eth0 (2.0.0.100/8)", "eth1 (10.77.0.1/16)"}));
    EXPECT_EQ(view().selectedNetworkRow, 0);
    EXPECT_EQ(view().networkNote, "");
    EXPECT_FALSE(settings.hasKey("artnet.network")) << "reading writes nothing";
}

TEST_F(ArtNetNetworkChoiceTest, ThePrimaryNetworkPollsTwoDotBroadcastAndRepliesWithTheMachines2xAddress)
{
    pressArtNet();

    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"2.255.255.255"}));
    EXPECT_EQ(answerAPoll(), (std::pair<std::string, Bytes>{"2.255.255.255", {2, 0, 0, 100}}));
}

TEST_F(ArtNetNetworkChoiceTest, ThePrimaryRowPollsWhereverTheSocketWasPointedSoTestsStayOnLoopback)
{
    artNetConfig.broadcastAddress = "127.0.0.2";
    restart();
    pressArtNet();
    panel().artNet().PopupMenuArtNetNetwork_Change(2);
    panel().artNet().PopupMenuArtNetNetwork_Change(0);

    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"127.0.0.2", "10.77.255.255", "127.0.0.2"}));
    EXPECT_EQ(view().networkRows.front(), kPrimary);
}

TEST_F(ArtNetNetworkChoiceTest, AChoiceIsStoredByNameAndUsedAtTheNextConnect)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);

    EXPECT_EQ(settings.values.at("artnet.network"), "eth1");
    EXPECT_TRUE(rig().artNetEndpoint.sent().empty());

    pressArtNet();
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"10.77.255.255"}));
    EXPECT_EQ(answerAPoll(), (std::pair<std::string, Bytes>{"10.77.255.255", {10, 77, 0, 1}}));
}

TEST_F(ArtNetNetworkChoiceTest, TheStoredChoiceIsRestoredAtStartUp)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);

    restart();

    EXPECT_EQ(view().selectedNetworkRow, 2);
    EXPECT_EQ(view().networkNote, "");
    EXPECT_EQ(panel().artNet().artNetNetwork().broadcastAddress, "10.77.255.255");
    EXPECT_EQ(settings.values.at("artnet.network"), "eth1");
}

TEST_F(ArtNetNetworkChoiceTest, ChoosingThePrimaryNetworkAgainStoresItsOwnName)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);

    panel().artNet().PopupMenuArtNetNetwork_Change(0);

    // Never an empty value: the preferences store reads an empty element as broken.
    EXPECT_EQ(settings.values.at("artnet.network"), "Art-Net primary");
    restart();
    EXPECT_EQ(view().selectedNetworkRow, 0);
    EXPECT_EQ(view().networkNote, "");
}

TEST_F(ArtNetNetworkChoiceTest, AChoiceWhileLiveRebuildsTheDestinationsFromAFreshPollAndSendsThere)
{
    pressArtNet();
    reply(outputNode(10));
    setLever(1, 200);
    settle();
    ASSERT_EQ(view().rows.size(), 1u);
    forgetSent();

    panel().artNet().PopupMenuArtNetNetwork_Change(2);

    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(view().selectedRow, -1);
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"10.77.255.255"}));
    EXPECT_EQ(panel().outputStatus(), desk::OutputStatusType::artNet) << "the output stays live";

    reply(tenNetNode(10));
    EXPECT_EQ(view().rows, (std::vector<DestinationRow>{{"10.77.0.10", "Node 10", "0", "0", "0", "0"}}));
    EXPECT_EQ(view().selectedRow, 0);
    settle();
    const auto sent = frames();
    ASSERT_EQ(sent.size(), 1u) << "the whole universe at once, to the new node only";
    EXPECT_EQ(sent[0].address, "10.77.0.10");
    EXPECT_EQ(channels(sent[0])[0], 200);
}

TEST_F(ArtNetNetworkChoiceTest, AnInterfaceGoneAtStartUpFallsBackToThePrimaryNetworkWithANote)
{
    settings.values["artnet.network"] = "eth2";
    restart();

    EXPECT_EQ(view().selectedNetworkRow, 0);
    EXPECT_EQ(view().networkNote, "Interface \"eth2\" is not available: using 2.x.x.x (Art-Net primary).");
    EXPECT_TRUE(dialogs().shown.empty());
    EXPECT_EQ(settings.values.at("artnet.network"), "eth2") << "kept for when it is back";

    dialogs().willAnswer(DialogAnswer::action);
    panel().artNet().BevelButtonConnectArtNet_Action();
    EXPECT_EQ(dialogs().shown.size(), 1u) << "the warning only";
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"2.255.255.255"}));
}

TEST_F(ArtNetNetworkChoiceTest, AnInterfaceThatComesBackIsUsedOnceThePopUpIsRefreshed)
{
    settings.values["artnet.network"] = "eth2";
    restart();

    networks.list.push_back(FakeNetworkInterfaceSource::ethernet("eth2", "192.168.1.10", "255.255.255.0"));
    panel().artNet().refreshArtNetNetworks();

    EXPECT_EQ(view().networkRows.back(), "eth2 (192.168.1.10/24)");
    EXPECT_EQ(view().selectedNetworkRow, 3);
    EXPECT_EQ(view().networkNote, "");
    EXPECT_EQ(panel().artNet().artNetNetwork().broadcastAddress, "192.168.1.255");
}

TEST_F(ArtNetNetworkChoiceTest, ChoosingAnotherRowClearsTheNote)
{
    settings.values["artnet.network"] = "eth2";
    restart();

    panel().artNet().PopupMenuArtNetNetwork_Change(1);

    EXPECT_EQ(view().networkNote, "");
    EXPECT_EQ(settings.values.at("artnet.network"), "eth0");
}

TEST_F(ArtNetNetworkChoiceTest, AnAbsurdStoredNameMakesAShortOneLineNote)
{
    settings.values["artnet.network"] = "line\none" + std::string(100, 'x');
    restart();

    EXPECT_EQ(view().networkNote, "Interface \"line one" + std::string(24, 'x')
                                      + "...\" is not available: using 2.x.x.x (Art-Net primary).");
}

TEST_F(ArtNetNetworkChoiceTest, ConnectingReadsTheInterfacesAgain)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);
    networks.list.back().ipv4Addresses[0] = {"10.88.0.1", "255.255.0.0"}; // a new lease

    pressArtNet();

    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"10.88.255.255"}));
    EXPECT_EQ(view().networkRows.back(), "eth1 (10.88.0.1/16)");
}

// The pop-up passes through other rows while the panel refills it; none of them may
// count as a choice, or the destinations would be rebuilt each time it opens.
TEST_F(ArtNetNetworkChoiceTest, ARefreshWhileLiveWithNothingChangedKeepsTheDestinations)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);
    pressArtNet();
    reply(tenNetNode(10));
    ASSERT_EQ(view().selectedRow, 0);
    forgetSent();

    panel().artNet().refreshArtNetNetworks();

    EXPECT_EQ(view().rows.size(), 1u);
    EXPECT_EQ(view().selectedRow, 0);
    EXPECT_EQ(view().selectedNetworkRow, 2);
    EXPECT_TRUE(pollAddresses().empty());
}

TEST_F(ArtNetNetworkChoiceTest, AnInterfaceGoneWhileLiveFallsBackAtTheNextRefresh)
{
    panel().artNet().PopupMenuArtNetNetwork_Change(2);
    pressArtNet();
    reply(tenNetNode(10));
    forgetSent();

    networks.list.pop_back();
    panel().artNet().refreshArtNetNetworks();

    EXPECT_EQ(view().networkNote, "Interface \"eth1\" is not available: using 2.x.x.x (Art-Net primary).");
    EXPECT_TRUE(view().rows.empty());
    EXPECT_EQ(pollAddresses(), (std::vector<std::string>{"2.255.255.255"}));
    EXPECT_EQ(settings.values.at("artnet.network"), "eth1");
}

TEST_F(ArtNetNetworkChoiceTest, RowsThatAreNoChoiceChangeNothing)
{
    for (const std::int64_t row : {-1, 3, 0}) {
        panel().artNet().PopupMenuArtNetNetwork_Change(row);
    }

    EXPECT_FALSE(settings.hasKey("artnet.network"));
    EXPECT_EQ(view().selectedNetworkRow, 0);
}

} // namespace
} // namespace quendal::output::panel
