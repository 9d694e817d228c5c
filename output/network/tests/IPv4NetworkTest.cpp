/*
 * Checks the IPv4 helpers with a table of netmasks for directed broadcasts, including the prefixes
 * that must give none. It then checks the strict parser's accepted and rejected texts, printing,
 * and the prefix length of contiguous and holed netmasks.
 */
#include "quendal/output/network/IPv4Network.h"
#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quendal::output::network {
namespace {

using quendal::testing::PrintTo;

struct BroadcastCase {
    const char* name;
    const char* address;
    const char* netmask;
    // Empty when the pair must give no broadcast address.
    std::optional<std::string> broadcast;
};

class DirectedBroadcast : public ::testing::TestWithParam<BroadcastCase> {};

TEST_P(DirectedBroadcast, IsTheAddressWithEveryHostBitSet)
{
    EXPECT_EQ(directedBroadcastAddress(GetParam().address, GetParam().netmask), GetParam().broadcast);
}

INSTANTIATE_TEST_SUITE_P(
    IPv4Network, DirectedBroadcast,
    ::testing::Values(
        BroadcastCase{"Slash8", "10.1.2.3", "255.0.0.0", "10.255.255.255"},
        BroadcastCase{"Slash8ArtNetPrimary", "2.0.0.1", "255.0.0.0", "2.255.255.255"},
        BroadcastCase{"Slash16", "10.77.0.1", "255.255.0.0", "10.77.255.255"},
        BroadcastCase{"Slash24", "192.168.1.10", "255.255.255.0", "192.168.1.255"},
        BroadcastCase{"Slash30", "192.0.2.5", "255.255.255.252", "192.0.2.7"},
        BroadcastCase{"Slash20NotOnAnOctet", "172.16.33.9", "255.255.240.0", "172.16.47.255"},
        BroadcastCase{"Slash1", "10.0.0.1", "128.0.0.0", "127.255.255.255"},
        // A /31 link and a /32 host have no broadcast; /0 would reach every network at once.
        BroadcastCase{"Slash31HasNone", "192.0.2.4", "255.255.255.254", std::nullopt},
        BroadcastCase{"Slash32HasNone", "192.0.2.4", "255.255.255.255", std::nullopt},
        BroadcastCase{"Slash0HasNone", "192.0.2.4", "0.0.0.0", std::nullopt},
        BroadcastCase{"HolesInTheNetmask", "10.1.2.3", "255.0.255.0", std::nullopt},
        BroadcastCase{"NetmaskThatIsNoAddress", "10.1.2.3", "24", std::nullopt},
        BroadcastCase{"AddressThatIsNoAddress", "10.1.2", "255.0.0.0", std::nullopt}),
    quendal::testing::caseName);

TEST(IPv4Network, ParsesOnlyFourPlainOctets)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> value;
    };
    // The rejects cover too few and too many parts, an empty part, a leading zero, an octet over
    // 255, a fourth digit, surrounding spaces and a sign.
    const Case cases[] = {
        {"0.0.0.0", 0u},         {"255.255.255.255", 0xFFFF'FFFFu}, {"10.77.0.1", 0x0A4D'0001u},
        {"", std::nullopt},      {"1.2.3", std::nullopt},           {"1.2.3.4.5", std::nullopt},
        {"1..2.3", std::nullopt}, {"01.2.3.4", std::nullopt},       {"1.2.3.256", std::nullopt},
        {"1.2.3.1000", std::nullopt}, {" 1.2.3.4", std::nullopt},   {"1.2.3.4 ", std::nullopt},
        {"+1.2.3.4", std::nullopt},
    };
    for (const Case& c : cases) {
        // The streamed text names the failing case, since the loop shares one check.
        EXPECT_EQ(parseIPv4(c.text), c.value) << "'" << c.text << "'";
    }
    EXPECT_EQ(dottedIPv4(0x0A4D'FFFFu), "10.77.255.255");
}

TEST(IPv4Network, PrefixLengthOnlyForContiguousNetmasks)
{
    // Zero ones counts as contiguous, so an all-zero mask gives 0 rather than nothing.
    EXPECT_EQ(netmaskPrefixLength(0x0000'0000u), 0);
    EXPECT_EQ(netmaskPrefixLength(0xFF00'0000u), 8);
    EXPECT_EQ(netmaskPrefixLength(0xFFFF'FFFCu), 30);
    EXPECT_EQ(netmaskPrefixLength(0xFFFF'FFFFu), 32);
    EXPECT_EQ(netmaskPrefixLength(0xFF00'FF00u), std::nullopt);
    // Its top bit is clear, so it counts no ones, yet it differs from the empty mask and is
    // refused.
    EXPECT_EQ(netmaskPrefixLength(0x00FF'FFFFu), std::nullopt);
}

} // namespace
} // namespace quendal::output::network
