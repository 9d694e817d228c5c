#include "PanelRig.h"

#include "quendal/testing/NamedCases.h"

namespace quendal::output::panel {
namespace {

using desk::OutputStatusType;
using quendal::testing::FakeNetworkInterfaceSource;
using quendal::testing::PrintTo;

struct DestinationCase {
    const char* name;
    const char* address;
    // The explanation's first sentence; empty for an address of one host, which is used.
    const char* why;
};

constexpr const char* kAdvice = " A LanBox is one device: enter its own address in the address field and connect again.";

// A LanBox takes every datagram as commands for itself, so an address that reaches many
// devices, or none, is refused at connect and nothing at all is sent: no level, and no
// zeroing when the program ends. Whether an address is a network's broadcast or its own
// address depends on this machine's networks, listed here.
class LanBoxDestinationTest : public PanelTest, public ::testing::WithParamInterface<DestinationCase> {
protected:
    LanBoxDestinationTest()
    {
        NetworkInterfaceInfo down = FakeNetworkInterfaceSource::ethernet("eth2", "172.16.0.5", "255.255.0.0");
        down.isUp = false;
        networks.list = {FakeNetworkInterfaceSource::loopback(),
                         FakeNetworkInterfaceSource::ethernet("eth0", "192.168.1.10", "255.255.255.0"),
                         FakeNetworkInterfaceSource::ethernet("eth1", "2.0.0.5", "255.0.0.0"),
                         FakeNetworkInterfaceSource::ethernet("wlan0", "10.0.0.7", "255.255.254.0"),
                         FakeNetworkInterfaceSource::ethernet("ptp0", "100.64.0.1", "255.255.255.254"),
                         down};
    }

    bool refused() const { return *GetParam().why != '\0'; }
};

TEST_P(LanBoxDestinationTest, AnAddressThatIsNotOneDeviceIsRefusedAndNothingIsSent)
{
    settings.values["lanbox.ip.address"] = GetParam().address;
    restart();

    pressLanBox();
    setLever(1, 255);
    panel().windowClosing();

    const auto& sent = rig().lanBoxEndpoint.sent();
    if (!refused()) {
        EXPECT_EQ(dialogs().shown.size(), 1u) << "the warning alone";
        ASSERT_FALSE(sent.empty());
        for (const SentDatagram& datagram : sent) {
            EXPECT_EQ(datagram.address, GetParam().address);
        }
        return;
    }
    ASSERT_EQ(dialogs().shown.size(), 2u);
    EXPECT_EQ(dialogs().shown[1],
              (DialogRequest{DialogIcon::none, "Invalid LanBox IP address: \"" + std::string(GetParam().address) + "\"",
                             GetParam().why + std::string(kAdvice), "OK", "", ""}));
    EXPECT_TRUE(sent.empty()) << sent.size() << " datagrams, the first to " << sent.front().address;
    EXPECT_FALSE(rig().lanBox.isConnected());
    EXPECT_EQ(panel().outputStatus(), OutputStatusType::notConnected);
    EXPECT_EQ(view().lanBoxButton, (ConnectButtonLook{"Connect", false, false}));
    EXPECT_EQ(settings.values.at("lanbox.ip.address"), GetParam().address) << "kept for the user to correct";
}

// Bound at start-up by "lanbox.always.connect": the same check, before anything is bound.
TEST_P(LanBoxDestinationTest, AlwaysConnectBindsOnlyForOneDevice)
{
    settings.values["lanbox.ip.address"] = GetParam().address;
    settings.values["lanbox.always.connect"] = "1";
    restart();

    EXPECT_EQ(rig().lanBox.isConnected(), !refused());
    EXPECT_EQ(dialogs().shown.size(), refused() ? 1u : 0u);
    EXPECT_TRUE(rig().lanBoxEndpoint.sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LanBoxDestinationTest,
    ::testing::Values(
        DestinationCase{"LimitedBroadcast", "255.255.255.255",
                        "255.255.255.255 is the broadcast address: every level would go to every device on the "
                        "network."},
        DestinationCase{"ArtNetPrimaryBroadcast", "2.255.255.255",
                        "2.255.255.255 is the broadcast address of the network on eth1 (2.0.0.0/8): every level "
                        "would go to every device on that network."},
        DestinationCase{"BroadcastOfASlash24", "192.168.1.255",
                        "192.168.1.255 is the broadcast address of the network on eth0 (192.168.1.0/24): every "
                        "level would go to every device on that network."},
        DestinationCase{"BroadcastOfASlash23", "10.0.1.255",
                        "10.0.1.255 is the broadcast address of the network on wlan0 (10.0.0.0/23): every level "
                        "would go to every device on that network."},
        DestinationCase{"BroadcastOfAnInterfaceThatIsDown", "172.16.255.255",
                        "172.16.255.255 is the broadcast address of the network on eth2 (172.16.0.0/16): every "
                        "level would go to every device on that network."},
        DestinationCase{"LoopbackBroadcast", "127.255.255.255",
                        "127.255.255.255 is the broadcast address of the network on lo (127.0.0.0/8): every level "
                        "would go to every device on that network."},
        DestinationCase{"NetworkAddress", "192.168.1.0",
                        "192.168.1.0 is the address of the network on eth0 (192.168.1.0/24) itself, not of a "
                        "device on it."},
        DestinationCase{"MulticastLowest", "224.0.0.1",
                        "224.0.0.1 is a multicast address (224.0.0.0 to 239.255.255.255): every level would go to "
                        "every device that listens to it."},
        DestinationCase{"MulticastHighest", "239.255.255.255",
                        "239.255.255.255 is a multicast address (224.0.0.0 to 239.255.255.255): every level would "
                        "go to every device that listens to it."},
        DestinationCase{"Unspecified", "0.0.0.0", "0.0.0.0 stands for no address in particular: no device has it."},
        DestinationCase{"HostOnASlash24", "192.168.1.77", ""},
        DestinationCase{"HostEndingIn255OnASlash23", "10.0.0.255", ""},
        DestinationCase{"HostEndingIn0OnASlash23", "10.0.1.0", ""},
        DestinationCase{"BothEndsOfAPointToPointLink", "100.64.0.0", ""},
        DestinationCase{"BelowMulticast", "223.255.255.254", ""},
        DestinationCase{"OnNoNetworkOfThisMachine", "192.0.2.255", ""}),
    quendal::testing::caseName);

} // namespace
} // namespace quendal::output::panel
