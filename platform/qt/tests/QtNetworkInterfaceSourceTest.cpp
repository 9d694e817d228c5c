#include "quendal/qt/QtNetworkInterfaceSource.h"

#include <gtest/gtest.h>

#include <algorithm>

// Only reads the machine's interface list; nothing is sent anywhere.
namespace quendal {
namespace {

bool looksDottedIPv4(const std::string& text)
{
    return std::count(text.begin(), text.end(), '.') == 3 && text.find(':') == std::string::npos;
}

TEST(QtNetworkInterfaceSource, DescribesTheLoopbackInterfaceAsTheSystemHasIt)
{
    const std::vector<NetworkInterfaceInfo> interfaces = QtNetworkInterfaceSource().interfaces();

    const auto loopback = std::find_if(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceInfo& i) {
        return std::find(i.ipv4Addresses.begin(), i.ipv4Addresses.end(),
                         NetworkInterfaceAddress{"127.0.0.1", "255.0.0.0"})
               != i.ipv4Addresses.end();
    });
    ASSERT_NE(loopback, interfaces.end()) << "no interface holds 127.0.0.1/8";
    EXPECT_TRUE(loopback->isLoopBack);
    EXPECT_TRUE(loopback->isUp);
    EXPECT_FALSE(loopback->canBroadcast);
    EXPECT_FALSE(loopback->name.empty());
    EXPECT_FALSE(loopback->displayName.empty());
}

TEST(QtNetworkInterfaceSource, KeepsOnlyIPv4AddressesWithTheirNetmasks)
{
    for (const NetworkInterfaceInfo& netInterface : QtNetworkInterfaceSource().interfaces()) {
        for (const NetworkInterfaceAddress& entry : netInterface.ipv4Addresses) {
            EXPECT_TRUE(looksDottedIPv4(entry.address)) << netInterface.name << " " << entry.address;
            EXPECT_TRUE(looksDottedIPv4(entry.netmask)) << netInterface.name << " " << entry.netmask;
        }
    }
}

} // namespace
} // namespace quendal
