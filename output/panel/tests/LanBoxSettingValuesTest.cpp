#include "quendal/output/panel/LanBoxSettingValues.h"

#include "quendal/testing/NamedCases.h"

#include <gtest/gtest.h>

#include <limits>

namespace quendal::output::panel {
namespace {

using quendal::testing::PrintTo;

struct AddressCase {
    const char* name;
    const char* text;
    bool plain;
};

class PlainAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PlainAddressTest, OnlyFourDecimalOctetsAreAnAddress)
{
    EXPECT_EQ(isPlainIPv4Address(GetParam().text), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainAddressTest,
                         ::testing::Values(AddressCase{"Default", "192.168.1.77", true},
                                           AddressCase{"AllZero", "0.0.0.0", true},
                                           AddressCase{"AllHighest", "255.255.255.255", true},
                                           AddressCase{"Loopback", "127.0.0.1", true},
                                           AddressCase{"Empty", "", false},
                                           AddressCase{"ThreeOctets", "10.0.0", false},
                                           AddressCase{"FiveOctets", "10.0.0.1.2", false},
                                           AddressCase{"TrailingPoint", "10.0.0.1.", false},
                                           AddressCase{"EmptyOctet", "10..0.1", false},
                                           AddressCase{"OctetAbove255", "10.0.0.256", false},
                                           AddressCase{"FourDigits", "10.0.0.1000", false},
                                           AddressCase{"LeadingZero", "10.0.0.01", false},
                                           AddressCase{"WithPort", "10.0.0.1:4777", false},
                                           AddressCase{"WithMask", "10.0.0.1/24", false},
                                           AddressCase{"Space", " 10.0.0.1", false},
                                           AddressCase{"HostName", "lanbox", false},
                                           AddressCase{"Sign", "+10.0.0.1", false}));

struct StoredPortCase {
    const char* name;
    const char* text;
    std::int64_t value;
};

class PortFieldValueTest : public ::testing::TestWithParam<StoredPortCase> {};

TEST_P(PortFieldValueTest, TheLeadingNumberTruncated)
{
    EXPECT_EQ(portFieldValue(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PortFieldValueTest,
    ::testing::Values(StoredPortCase{"Digits", "4777", 4777},
                      StoredPortCase{"Empty", "", 0},
                      StoredPortCase{"NoNumber", "port", 0},
                      StoredPortCase{"TrailingText", "80abc", 80},
                      StoredPortCase{"Fraction", "12.9", 12},
                      StoredPortCase{"NegativeFraction", "-3.9", -3},
                      StoredPortCase{"LeadingSpaces", "  42", 42},
                      StoredPortCase{"TooManyDigits", "99999999999999999999999",
                                   std::numeric_limits<std::int64_t>::max()}));

TEST(LanBoxPortTest, OneTo65535AreUsable)
{
    EXPECT_FALSE(isUsableLanBoxPort(-1));
    EXPECT_FALSE(isUsableLanBoxPort(0));
    EXPECT_TRUE(isUsableLanBoxPort(1));
    EXPECT_TRUE(isUsableLanBoxPort(65535));
    EXPECT_FALSE(isUsableLanBoxPort(65536));
}

} // namespace
} // namespace quendal::output::panel
