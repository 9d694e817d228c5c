/*
 * Checks which interfaces become rows of the Network pop-up and how each row's caption, stored
 * name, broadcast and local address are derived. It also checks how rowOf maps stored names back.
 * Interfaces come from the fake source's ethernet and loopback builders. One parameterised suite
 * spoils a good interface in each way that must keep it off the list.
 */
#include "quendal/output/network/ArtNetNetworkChoices.h"
#include "quendal/testing/FakeNetworkInterfaceSource.h"
#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace quendal::output::network {

// Lets gtest print a whole row when an equality check fails, instead of raw bytes.
void PrintTo(const ArtNetNetworkChoice& c, std::ostream* out)
{
    *out << "{" << c.caption << ", stored " << c.storedName << ", to " << c.broadcastAddress << ", as "
         << c.localAddress << "}";
}

namespace {

using quendal::testing::FakeNetworkInterfaceSource;
using quendal::testing::PrintTo;
using Rows = std::vector<ArtNetNetworkChoice>;

NetworkInterfaceInfo ethernet(std::string name, std::string address, std::string netmask)
{
    return FakeNetworkInterfaceSource::ethernet(std::move(name), std::move(address), std::move(netmask));
}

// The primary row as it reads when no listed interface has a 2.x.x.x address: its local address
// stays empty.
const ArtNetNetworkChoice kPrimary{"2.x.x.x (Art-Net primary)", "Art-Net primary", "2.255.255.255", ""};

TEST(ArtNetNetworkChoices, ThePrimaryNetworkFirstThenEachInterfaceWithItsDirectedBroadcast)
{
    const ArtNetNetworkChoices choices({ethernet("eth0", "10.77.0.1", "255.255.0.0"),
                                        ethernet("eth1", "192.168.1.10", "255.255.255.0"),
                                        ethernet("usb0", "192.0.2.5", "255.255.255.252")});

    EXPECT_EQ(choices.rows(), (Rows{kPrimary,
                                    {"eth0 (10.77.0.1/16)", "eth0", "10.77.255.255", "10.77.0.1"},
                                    {"eth1 (192.168.1.10/24)", "eth1", "192.168.1.255", "192.168.1.10"},
                                    {"usb0 (192.0.2.5/30)", "usb0", "192.0.2.7", "192.0.2.5"}}));
}

TEST(ArtNetNetworkChoices, WithNoInterfaceOnlyThePrimaryNetworkIsOffered)
{
    EXPECT_EQ(ArtNetNetworkChoices({}).rows(), Rows{kPrimary});
}

TEST(ArtNetNetworkChoices, ThePrimaryNetworksBroadcastAddressCanBePointedElsewhereForTests)
{
    // Only the primary row takes the override; interface rows still send to their own directed
    // broadcast.
    const ArtNetNetworkChoices choices({ethernet("eth0", "10.77.0.1", "255.255.0.0")}, "127.0.0.2");
    EXPECT_EQ(choices.rows()[0], (ArtNetNetworkChoice{"2.x.x.x (Art-Net primary)", "Art-Net primary", "127.0.0.2", ""}));
    EXPECT_EQ(choices.rows()[1].broadcastAddress, "10.77.255.255");
}

TEST(ArtNetNetworkChoices, ThePrimaryNetworksRepliesGiveTheMachinesOwn2xAddress)
{
    const ArtNetNetworkChoices choices({ethernet("eth0", "192.168.1.10", "255.255.255.0"),
                                        ethernet("eth1", "2.0.0.100", "255.0.0.0"),
                                        ethernet("eth2", "2.0.0.200", "255.0.0.0")});

    EXPECT_EQ(choices.rows()[0].localAddress, "2.0.0.100");
    EXPECT_EQ(choices.rows()[0].broadcastAddress, "2.255.255.255");
    // eth1 still gets its own row, at index 2 behind eth0, sending to the same 2.255.255.255.
    EXPECT_EQ(choices.rows()[2], (ArtNetNetworkChoice{"eth1 (2.0.0.100/8)", "eth1", "2.255.255.255", "2.0.0.100"}));
}

TEST(ArtNetNetworkChoices, ShowsTheNameAPersonKnowsAndStoresTheSystemsName)
{
    NetworkInterfaceInfo netInterface = ethernet("ethernet_32769", "10.0.0.5", "255.0.0.0");
    netInterface.displayName = "Ethernet 2";

    const ArtNetNetworkChoices choices({netInterface});

    ASSERT_EQ(choices.rows().size(), 2u);
    // The caption takes the display name, while the stored name, and so rowOf, use the system
    // name.
    EXPECT_EQ(choices.rows()[1].caption, "Ethernet 2 (10.0.0.5/8)");
    EXPECT_EQ(choices.rows()[1].storedName, "ethernet_32769");
}

TEST(ArtNetNetworkChoices, AnInterfaceWithSeveralAddressesOffersItsFirstWithABroadcast)
{
    NetworkInterfaceInfo netInterface = ethernet("eth0", "192.0.2.9", "255.255.255.255");
    netInterface.ipv4Addresses.push_back({"10.77.0.1", "255.255.0.0"});
    netInterface.ipv4Addresses.push_back({"192.168.1.10", "255.255.255.0"});

    const ArtNetNetworkChoices choices({netInterface});

    EXPECT_EQ(choices.rows(), (Rows{kPrimary, {"eth0 (10.77.0.1/16)", "eth0", "10.77.255.255", "10.77.0.1"}}));
}

struct SkippedCase {
    const char* name;
    // Turns the good eth9 interface into one that must not be offered.
    std::function<void(NetworkInterfaceInfo&)> spoil;
};

class SkippedInterface : public ::testing::TestWithParam<SkippedCase> {};

TEST_P(SkippedInterface, IsNotOffered)
{
    NetworkInterfaceInfo spoiled = ethernet("eth9", "10.9.0.1", "255.255.0.0");
    GetParam().spoil(spoiled);

    // eth0 stays offered as a control, so the row count shows that eth9 alone was dropped.
    const ArtNetNetworkChoices choices({ethernet("eth0", "10.77.0.1", "255.255.0.0"), spoiled});

    ASSERT_EQ(choices.rows().size(), 2u);
    EXPECT_EQ(choices.rows()[1].storedName, "eth0");
    EXPECT_EQ(choices.rowOf("eth9"), std::nullopt);
}

// Each case spoils one thing; the /31 and /32 cases pass every flag check and are dropped only
// because firstUsableAddress finds no broadcast there.
INSTANTIATE_TEST_SUITE_P(
    ArtNetNetworkChoices, SkippedInterface,
    ::testing::Values(
        SkippedCase{"Loopback",
                    [](NetworkInterfaceInfo& i) {
                        // The loopback flag alone must exclude it, with the name and broadcast
                        // flag set to look like a good interface.
                        i = FakeNetworkInterfaceSource::loopback();
                        i.name = "eth9";
                        i.canBroadcast = true; // even if a system said so
                    }},
        SkippedCase{"PointToPoint",
                    [](NetworkInterfaceInfo& i) {
                        i.isPointToPoint = true; // a VPN tunnel, whatever else it claims
                    }},
        SkippedCase{"Down", [](NetworkInterfaceInfo& i) { i.isUp = false; }},
        SkippedCase{"UnableToBroadcast", [](NetworkInterfaceInfo& i) { i.canBroadcast = false; }},
        SkippedCase{"WithoutAnIPv4Address", [](NetworkInterfaceInfo& i) { i.ipv4Addresses.clear(); }},
        SkippedCase{"OnlyASlash31Link",
                    [](NetworkInterfaceInfo& i) { i.ipv4Addresses[0].netmask = "255.255.255.254"; }},
        SkippedCase{"OnlyASlash32Host",
                    [](NetworkInterfaceInfo& i) { i.ipv4Addresses[0].netmask = "255.255.255.255"; }},
        SkippedCase{"WithoutAName", [](NetworkInterfaceInfo& i) { i.name.clear(); }}),
    quendal::testing::caseName);

TEST(ArtNetNetworkChoices, AStoredNameFindsItsRow)
{
    // The loopback listed first yields no row, so eth0 is row 1 and eth1 row 2.
    const ArtNetNetworkChoices choices({FakeNetworkInterfaceSource::loopback(),
                                        ethernet("eth0", "10.77.0.1", "255.255.0.0"),
                                        ethernet("eth1", "192.168.1.10", "255.255.255.0")});

    EXPECT_EQ(choices.rowOf("eth1"), 2u);
    EXPECT_EQ(choices.rowOf("eth0"), 1u);
    EXPECT_EQ(choices.rowOf(kArtNetPrimaryNetworkName), 0u);
    EXPECT_EQ(choices.rowOf(""), 0u);
    EXPECT_EQ(choices.rowOf("lo"), std::nullopt);
    EXPECT_EQ(choices.rowOf("wlan0"), std::nullopt);
    // Names match exactly, so a differently cased name finds nothing.
    EXPECT_EQ(choices.rowOf("ETH0"), std::nullopt);
}

} // namespace
} // namespace quendal::output::network
